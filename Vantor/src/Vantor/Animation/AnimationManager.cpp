/*
 * Keeps the registry of animation groups. It creates each group under a fresh id with a name no
 * other group holds, and it renames, extracts and clears groups. It also fills the registry from a
 * folder of JSON files. For each file, Load reads the document type, creates a group named after
 * the file's stem, then has the group reader fill it from the file's "AnimationGroup" member.
 */
#include "Vantor/Animation/AnimationManager.h"

#include <algorithm>
#include <utility>
#include <vector>

#include "Vantor/Log.h"
#include "Vantor/Profiler/Profiler.h"
#include "Vantor/Serializer/Public/JsonReader.h"
#include "Vantor/Serializer/Public/JsonSerializer.h"
#include "Vantor/Utilities/FileSystem.h"

namespace Vantor::System
{
    Scope<AnimationManager> g_AnimationManager;

    bool AnimationManager::HasAnimationGroup(AnimationGroupID id) const
    {
        // -1 is refused before the lookup, so it never counts as a group, whatever the map holds.
        return id != NULL_ANIMATION_GROUP && AnimationGroups.find(id) != AnimationGroups.end();
    }

    AnimationGroup* AnimationManager::GetAnimationGroup(AnimationGroupID id)
    {
        auto found = AnimationGroups.find(id);
        return found != AnimationGroups.end() ? &found->second : nullptr;
    }

    const AnimationGroup* AnimationManager::GetAnimationGroup(AnimationGroupID id) const
    {
        auto found = AnimationGroups.find(id);
        return found != AnimationGroups.end() ? &found->second : nullptr;
    }

    std::string AnimationManager::GetUniqueName(const std::string& name) const
    {
        // With no groups nothing can clash, so the scan is skipped.
        if (AnimationGroups.empty())
            return name;
        auto taken = [this](const std::string& candidate) {
            return std::any_of(AnimationGroups.begin(), AnimationGroups.end(),
                               [&candidate](const auto& entry) { return entry.second.Name == candidate; });
        };
        std::string candidate = name;
        // As with animation names: with "Hero" and "Hero1" taken, the result is "Hero2", and each
        // try scans every group.
        for (uint64_t n = 1; taken(candidate); ++n)
            candidate = name + std::to_string(n);
        return candidate;
    }

    AnimationGroupID AnimationManager::CreateAnimationGroup(const std::string& name)
    {
        // Post-increment: the first group gets 0 and NextID moves on, and Clear does not reset it.
        const AnimationGroupID id = NextID++;
        AnimationGroup group;
        group.Name = GetUniqueName(name);
        // insert_or_assign replaces any entry already under the id instead of leaving the new
        // group out.
        AnimationGroups.insert_or_assign(id, std::move(group));
        return id;
    }

    std::string AnimationManager::RenameAnimationGroup(AnimationGroupID id, const std::string& name)
    {
        AnimationGroup* group = HasAnimationGroup(id) ? GetAnimationGroup(id) : nullptr;
        if (group == nullptr)
            return {};
        // The early return on the group's own name keeps it from being suffixed against itself.
        // GetUniqueName would see "Hero" as taken and turn it into "Hero1".
        if (name.empty() || name == group->Name)
            return group->Name;
        group->Name = GetUniqueName(name);
        return group->Name;
    }

    AnimationManager::GroupMap::node_type AnimationManager::ExtractAnimationGroup(AnimationGroupID id)
    {
        // Pointers to the group obtained earlier stay valid and point into the returned node
        // handle.
        return AnimationGroups.extract(id);
    }

    void AnimationManager::Clear()
    {
        AnimationGroups.clear();
    }

    void AnimationManager::Load(const std::filesystem::path& folder)
    {
        VANTOR_PROFILE_SCOPE("ENGINE", "AnimationManager::Load");
        if (!Utilities::Exists(folder))
        {
            VANTOR_CORE_WARN("AnimationManager::Load - path : {0} does not exists!", folder.string());
            return;
        }

        std::vector<std::filesystem::directory_entry> entries;
        Utilities::ListFolder(folder, entries, "AnimationManager::Load");
        for (const std::filesystem::directory_entry& entry : entries)
        {
            // Only regular files are read: a sub-folder or anything else reads
            // as an empty text and is skipped with the warning below alone.
            std::string text;
            if (Utilities::IsRegularFile(entry.path()))
                text = JsonSerializer::GetJson(entry.path());
            JsonReader reader(std::move(text));
            if (reader.HasError())
            {
                VANTOR_CORE_WARN("AnimationManager::Load - Unable to read {0}, skipped", entry.path().string());
                continue;
            }

            // The type is checked before a group is created, so a file of another type leaves no
            // empty group behind.
            const std::string type = ReadDocumentType(reader);
            if (type != "AnimationGroup")
            {
                VANTOR_CORE_WARN("AnimationManager::Load - Type {0} is not an animation group, file skipped", type);
                continue;
            }

            const AnimationGroupID id = CreateAnimationGroup(entry.path().stem().string());
            // operator[] finds the group just created. The file's members overwrite its fields, so
            // a "Name" in the file replaces the stem.
            reader.Member("AnimationGroup", AnimationGroups[id]);
            reader.EndObject();
        }
    }
}
