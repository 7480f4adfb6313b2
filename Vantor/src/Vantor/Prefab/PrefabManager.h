#pragma once

#include <filesystem>
#include <string>
#include <unordered_map>

#include "Vantor/Core.h"
#include "Vantor/ECS/Entity.h"

namespace Vantor
{
    // The named template entities the game makes new entities from. A
    // template is an entity of the main world held outside the entity pool: no
    // parent, no children, never saved with a scene, and disabled, so that no
    // system processes it. Main thread only.
    class PrefabManager
    {
    public:
        bool HasPrefab(std::string name) const;
        // The template stored under the name, or null.
        ECS::Entity* GetPrefab(const std::string& name);
        // A new entity copied from the template (enabled, its Meta parent the
        // template), or a plain entity named "Default" for an unknown name. The
        // instance is not in the entity pool.
        ECS::Entity Instantiate(const std::string& name);
        // The name itself when no key has it, else the name followed directly
        // by 1, 2, ... whichever comes first that no key has.
        std::string GetUniqueName(const std::string& name) const;
        // Stores a disabled copy of the source under a unique form of its name;
        // returns the key (empty when no entity could be made).
        std::string CreatePrefab(const ECS::Entity& source);
        // A template with only the default Transform and Meta.
        std::string CreatePrefab(std::string name);
        // The template's name afterwards: the empty string for an empty new
        // name, the old name for an unknown one, else the new name made unique.
        std::string RenamePrefab(const std::string& oldName, const std::string& newName);
        // Adds a template for every prefab file of the folder, keyed by its file
        // name made unique. Other entries are skipped with a warning.
        void Load(const std::filesystem::path& folder);

        std::unordered_map<std::string, ECS::Entity> Prefabs;
    };

    extern Scope<PrefabManager> g_PrefabManager;
}
