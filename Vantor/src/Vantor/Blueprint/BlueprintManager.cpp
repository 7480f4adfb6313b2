/*
 * Keeps the loaded blueprints by id and turns a blueprint into scripts for one entity. Load gives
 * each file in the "Blueprints" folder a new id before reading it, and gives the id back if the
 * file is not a blueprint. Clear empties the map and resets both id managers together. Build
 * creates the entity's local variables from the templates first, then has every graph create and
 * wire its node scripts for that entity.
 */
#include "Vantor/Blueprint/BlueprintManager.h"

#include <vector>

#include "Vantor/Blueprint/Utilities/VariableManager.h"
#include "Vantor/Log.h"
#include "Vantor/Utilities/FileSystem.h"
#include "Vantor/Utilities/UniqueName.h"

namespace Vantor
{
    Scope<BlueprintManager> g_BlueprintManager;

    void BlueprintManager::Load(const std::filesystem::path& projectFolder)
    {
        const std::filesystem::path folder = projectFolder / "Blueprints";
        // A project without the folder loads nothing, and blueprints already in the map stay
        // there.
        if (!Utilities::Exists(folder))
            return;

        std::vector<std::filesystem::directory_entry> entries;
        Utilities::ListFolder(folder, entries, "BlueprintManager::Load");
        for (const std::filesystem::directory_entry& entry : entries)
        {
            // A file with the stem "_var_meta" is skipped whatever its extension.
            if (entry.path().stem() == "_var_meta")
                continue;

            // The blueprint is stored under its id before reading. On failure, both the id and the
            // map entry are undone, so no half-read blueprint remains.
            const BlueprintID id = BlueprintIDs.GenerateID();
            Blueprint* blueprint = (Blueprints[id] = CreateScope<Blueprint>()).get();
            blueprint->ID = id;
            if (!blueprint->Load(entry.path()))
            {
                VANTOR_CORE_WARN("{0} is corrupted! Blueprint not loaded", entry.path().filename().string());
                BlueprintIDs.RetrieveID(id);
                Blueprints.erase(id);
            }
        }
    }

    void BlueprintManager::Clear()
    {
        Blueprints.clear();
        ElementIDs.Reset();
        BlueprintIDs.Reset();
    }

    bool BlueprintManager::Build(BlueprintID id, uint32_t entity)
    {
        Blueprint* blueprint = GetBlueprint(id);
        if (!blueprint)
        {
            VANTOR_CORE_WARN("Blueprint with ID: {0} cannot be found! Script for Entity {1} not constructed",
                             static_cast<int32_t>(id), entity);
            return false;
        }
        // Without a variable manager, the templates are skipped but the graph scripts are still
        // built.
        if (g_VariableManager)
            for (const auto& [name, value] : blueprint->Variables)
                g_VariableManager->CreateLocalVariable(*value, entity, name);
        // Graphs are built in list order, so the Event graph at index 0 comes first for a loaded
        // blueprint.
        for (const Scope<IGraph>& graph : blueprint->Graphs)
            graph->ConstructScript(entity);
        return true;
    }

    Blueprint* BlueprintManager::GetBlueprint(BlueprintID id) const
    {
        auto found = Blueprints.find(id);
        return found != Blueprints.end() ? found->second.get() : nullptr;
    }

    BlueprintID BlueprintManager::GetBlueprintID(const std::string& name) const
    {
        // This is a linear scan. When two blueprints share a name, which one is found depends on
        // the unordered map's iteration order.
        for (const auto& [id, blueprint] : Blueprints)
            if (blueprint && blueprint->Name == name)
                return id;
        return NULL_BLUEPRINT;
    }

    std::pair<BlueprintID, Scope<Blueprint>> BlueprintManager::ExtractBlueprint(BlueprintID id)
    {
        auto node = Blueprints.extract(id);
        // The caller takes ownership. The id is not handed back to BlueprintIDs, so it stays
        // taken.
        if (node.empty())
            return {NULL_BLUEPRINT, nullptr};
        return {node.key(), std::move(node.mapped())};
    }

    std::string BlueprintManager::RenameBlueprint(BlueprintID id, const std::string& name)
    {
        Blueprint* blueprint = GetBlueprint(id);
        if (!blueprint)
            return {};
        // An empty name is refused and the current name is returned.
        if (name.empty() || name == blueprint->Name)
            return blueprint->Name;
        // For example, renaming to "Enemy" while another blueprint is named "Enemy" gives
        // "Enemy1".
        blueprint->Name = GetUniqueName(name);
        return blueprint->Name;
    }

    std::string BlueprintManager::GetUniqueName(const std::string& name) const
    {
        return Utilities::MakeUniqueName(name, [this](const std::string& candidate) {
            return GetBlueprintID(candidate) != NULL_BLUEPRINT;
        });
    }
}
