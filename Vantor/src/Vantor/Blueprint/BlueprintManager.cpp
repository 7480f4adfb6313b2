#include "Vantor/Blueprint/BlueprintManager.h"

#include <vector>

#include "Vantor/Log.h"
#include "Vantor/Utilities/FileSystem.h"

namespace Vantor
{
    Scope<BlueprintManager> g_BlueprintManager;

    void BlueprintManager::Load(const std::filesystem::path& projectFolder)
    {
        const std::filesystem::path folder = projectFolder / "Blueprints";
        if (!Utilities::Exists(folder))
            return;

        std::vector<std::filesystem::directory_entry> entries;
        Utilities::ListFolder(folder, entries, "BlueprintManager::Load");
        for (const std::filesystem::directory_entry& entry : entries)
        {
            if (entry.path().stem() == "_var_meta")
                continue;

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

    Blueprint* BlueprintManager::GetBlueprint(BlueprintID id) const
    {
        auto found = Blueprints.find(id);
        return found != Blueprints.end() ? found->second.get() : nullptr;
    }

    BlueprintID BlueprintManager::GetBlueprintID(const std::string& name) const
    {
        for (const auto& [id, blueprint] : Blueprints)
            if (blueprint && blueprint->Name == name)
                return id;
        return NULL_BLUEPRINT;
    }
}
