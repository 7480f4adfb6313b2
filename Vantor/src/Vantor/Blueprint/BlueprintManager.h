#pragma once

#include <filesystem>
#include <string>
#include <utility>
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
        // Drops every blueprint and makes every blueprint id and element id
        // free again at once (no "Retrieved ID" line per id), as when the
        // manager was made: a project load replaces the last project's
        // blueprints, whose nodes, pins and links held all the element ids.
        void Clear();

        // Builds the blueprint for the entity: its local variables from the
        // templates, then the scripts of every graph. False (warned) when no
        // blueprint has the id.
        bool Build(BlueprintID id, uint32_t entity);

        // The blueprint under the id, or null.
        Blueprint* GetBlueprint(BlueprintID id) const;
        // The id of the first blueprint (in map order) with exactly that name, or -1.
        BlueprintID GetBlueprintID(const std::string& name) const;
        // Takes the entry of the id out of the map, with its blueprint; an
        // absent id gives an empty entry.
        std::pair<BlueprintID, Scope<Blueprint>> ExtractBlueprint(BlueprintID id);
        // Gives the blueprint a new name, made unique among all loaded
        // blueprints (its own name counts); returns the name it has
        // afterwards, or empty text when no blueprint has the id.
        std::string RenameBlueprint(BlueprintID id, const std::string& name);
        // A name no loaded blueprint has: the name, else the name followed by 1, 2, 3 ...
        std::string GetUniqueName(const std::string& name) const;

        Utilities::IDManager<unsigned int> ElementIDs;
        Utilities::IDManager<unsigned int> BlueprintIDs;
        std::unordered_map<BlueprintID, Scope<Blueprint>> Blueprints;
    };

    extern Scope<BlueprintManager> g_BlueprintManager;
}
