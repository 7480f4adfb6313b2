#pragma once

#include "Vantor/Animation/Animation.h"
#include "Vantor/Core.h"

#include <cstdint>
#include <filesystem>
#include <string>
#include <unordered_map>

namespace Vantor::System
{
    // The process-wide registry of animation groups. Groups are held by value
    // under ids from a running counter; an id is never given to another group,
    // so an animator naming a removed group finds nothing rather than a
    // stranger. Main thread only.
    class AnimationManager
    {
    public:
        using GroupMap = std::unordered_map<AnimationGroupID, AnimationGroup>;

        // False for -1 and for ids that are not in the map.
        bool HasAnimationGroup(AnimationGroupID id) const;
        // The group under the id, or null when there is none.
        AnimationGroup* GetAnimationGroup(AnimationGroupID id);
        const AnimationGroup* GetAnimationGroup(AnimationGroupID id) const;

        // A new empty group under a unique form of the name; returns its id.
        AnimationGroupID CreateAnimationGroup(const std::string& name);
        // The group's name afterwards: unchanged for an empty name or its own
        // name, else a unique form of the name. Empty for an unknown id.
        std::string RenameAnimationGroup(AnimationGroupID id, const std::string& name);
        // Takes the entry (id and group) out of the map; an empty entry for an
        // unknown id. The entry can be inserted back into AnimationGroups as it is.
        GroupMap::node_type ExtractAnimationGroup(AnimationGroupID id);
        // The name, or the name followed directly by 1, 2, ... until no group has it.
        std::string GetUniqueName(const std::string& name) const;

        // Reads every file of the folder as one animation group. Files that
        // cannot be read or are of another type are skipped with a warning.
        void Load(const std::filesystem::path& folder);
        // Drops every group (a project load replaces the last project's).
        // NextID runs on, so an id still held somewhere never names a later group.
        void Clear();

        uint32_t NextID = 0; // id of the next group created
        GroupMap AnimationGroups;
    };

    extern Scope<AnimationManager> g_AnimationManager;
}
