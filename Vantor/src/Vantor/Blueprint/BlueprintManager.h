#pragma once

#include <filesystem>
#include <string>
#include <unordered_map>

#include "Vantor/Blueprint/Blueprint.h"
#include "Vantor/Core.h"
#include "Vantor/Utilities/IDManager.h"

namespace Vantor
{
    // The process-wide owner of every loaded blueprint, by id, and of the two
    // id managers: one for node, pin and link ids, one for blueprint ids.
    class BlueprintManager
    {
    public:
        // Reads every file of the project folder's "Blueprints" folder except
        // the global variable file "_var_meta", each under a new id. A file
        // that is not a blueprint is dropped with a warning and its id given back.
        void Load(const std::filesystem::path& projectFolder);

        // The blueprint under the id, or null.
        Blueprint* GetBlueprint(BlueprintID id) const;
        // The id of the first blueprint (in map order) with exactly that name, or -1.
        BlueprintID GetBlueprintID(const std::string& name) const;

        Utilities::IDManager<unsigned int> ElementIDs;
        Utilities::IDManager<unsigned int> BlueprintIDs;
        std::unordered_map<BlueprintID, Scope<Blueprint>> Blueprints;
    };

    extern Scope<BlueprintManager> g_BlueprintManager;
}
