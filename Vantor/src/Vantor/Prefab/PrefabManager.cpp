/*
 * Keeps the game's named template entities in the Prefabs map. Each key is made distinct by
 * GetUniqueName, and CreatePrefab and RenamePrefab also write it into the entity's Name. Templates
 * come from a copied entity, from a bare name, or from a folder of prefab files read by Load. Each
 * template is disabled once stored, and Instantiate hands out clones of it. GetPrefab returns a
 * pointer into the map, which stays valid while other keys are added, because insertion does not
 * move the map's elements.
 */
#include "Vantor/Prefab/PrefabManager.h"

#include <utility>
#include <vector>

#include "Vantor/ECS/ECSManager.h"
#include "Vantor/Log.h"
#include "Vantor/Serializer/Public/EntitySerializer.h"
#include "Vantor/Serializer/Public/JsonReader.h"
#include "Vantor/Serializer/Public/JsonSerializer.h"
#include "Vantor/Utilities/FileSystem.h"

namespace fs = std::filesystem;

namespace Vantor
{
    Scope<PrefabManager> g_PrefabManager;

    bool PrefabManager::HasPrefab(std::string name) const
    {
        return Prefabs.find(name) != Prefabs.end();
    }

    ECS::Entity* PrefabManager::GetPrefab(const std::string& name)
    {
        auto found = Prefabs.find(name);
        return found != Prefabs.end() ? &found->second : nullptr;
    }

    ECS::Entity PrefabManager::Instantiate(const std::string& name)
    {
        auto found = Prefabs.find(name);
        if (found != Prefabs.end())
            return found->second.Clone();
        // An unknown name yields a fresh entity named "Default" that is not stored in the map.
        return ECS::Entity("Default");
    }

    std::string PrefabManager::GetUniqueName(const std::string& name) const
    {
        if (Prefabs.find(name) == Prefabs.end())
            return name;
        // Tries suffixes in order until one is free: with keys "Rock" and "Rock1" stored, "Rock"
        // gives "Rock2".
        for (uint64_t n = 1;; ++n)
        {
            std::string candidate = name + std::to_string(n);
            if (Prefabs.find(candidate) == Prefabs.end())
                return candidate;
        }
    }

    std::string PrefabManager::CreatePrefab(const ECS::Entity& source)
    {
        ECS::Entity copy;
        copy = source;
        if (copy.ID == ECS::NULL_ENTITY)
            return {}; // no entity left: the handle reported it

        // A taken name is changed in the copy, so the key and the entity's Name stay equal:
        // copying "Tree" while "Tree" is stored gives key and Name "Tree1".
        std::string name = GetUniqueName(copy.Name);
        if (name != copy.Name)
            copy.Name = name;
        // Disabled before storing, so the template itself is never processed; the clones made by
        // Instantiate come out enabled.
        ECS::g_ECSManager->DisableEntity(copy.ID);
        Prefabs.emplace(name, std::move(copy));
        return name;
    }

    std::string PrefabManager::CreatePrefab(std::string name)
    {
        ECS::Entity source(std::move(name));
        return CreatePrefab(source);
    }

    std::string PrefabManager::RenamePrefab(const std::string& oldName, const std::string& newName)
    {
        if (newName.empty())
            return {};
        auto found = Prefabs.find(oldName);
        if (found == Prefabs.end())
            return oldName;
        if (found->second.Name == newName)
            return newName;

        // The unique name is chosen while the entry still stands under its old key.
        std::string unique = GetUniqueName(newName);
        // Example: renaming "Tree" to "Rock" while "Rock" is stored gives "Rock1", and the
        // entity's Name is set to match its new key.
        found->second.Name = unique;
        auto entry = Prefabs.extract(found);
        entry.key() = unique;
        Prefabs.insert(std::move(entry));
        return unique;
    }

    void PrefabManager::Load(const fs::path& folder)
    {
        if (!Utilities::Exists(folder))
        {
            VANTOR_CORE_WARN("PrefabManager::Load - path : {0} does not exists!", folder.string());
            return;
        }

        std::vector<fs::directory_entry> entries;
        Utilities::ListFolder(folder, entries, "PrefabManager::Load");
        for (const fs::directory_entry& entry : entries)
        {
            // Only regular files are read; a sub-folder or anything else is an
            // unreadable prefab file.
            std::string text;
            if (Utilities::IsRegularFile(entry.path()))
                text = JsonSerializer::GetJson(entry.path());
            JsonReader reader(std::move(text));
            if (reader.HasError())
            {
                VANTOR_CORE_WARN("PrefabManager::Load - Error reading prefab file at {0}", entry.path().string());
                continue;
            }

            const std::string type = ReadDocumentType(reader);
            if (type != "Prefab")
            {
                VANTOR_CORE_WARN("PrefabManager::Load - metatype [{0}] is not Prefab", type);
                continue;
            }

            // The key is the file name without its extension, made unique: "Tree.json" loaded
            // while "Tree" is stored becomes "Tree1", and the file is then read into that bare
            // template.
            const std::string key = CreatePrefab(entry.path().stem().string());
            // An empty key means no template was made, and the file is skipped.
            ECS::Entity* prefab = key.empty() ? nullptr : GetPrefab(key);
            if (!prefab)
                continue;
            reader & *prefab;
            reader.EndObject();
            // Adding the file's components enabled the template again.
            ECS::g_ECSManager->DisableEntity(prefab->ID);
        }
    }
}
