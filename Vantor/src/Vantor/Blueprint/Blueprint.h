#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <unordered_map>
#include <vector>

#include "Vantor/Blueprint/BlueprintID.h"
#include "Vantor/Blueprint/Graph/IGraph.h"
#include "Vantor/Blueprint/Utilities/VariableData.h"
#include "Vantor/Core.h"

namespace Vantor
{
    // A visual script: named graphs and the templates of its local variables,
    // owned by the blueprint manager under its id.
    class Blueprint
    {
    public:
        // Empty: no name, no id, no templates, no graphs (filled by Load).
        Blueprint() = default;
        // As the editor makes one: a single Event graph, no templates.
        Blueprint(BlueprintID id, std::string name);

        // Reads a blueprint file: false when the text is not JSON or its
        // "Metadata"."Type" is not "Blueprint" (warned), true otherwise, also
        // when the file breaks off later. Graph 0 is an Event graph afterwards.
        bool Load(const std::filesystem::path& path);

        // Adds a template, the name made unique among the templates first when
        // it is empty or taken; returns the name used (empty on failure).
        template <typename T>
        std::string CreateVariable(T value, std::string name);

        // A name none of the templates has: the name, else the name followed by 1, 2, 3 ...
        std::string GetUniqueVariableName(const std::string& name) const;
        // Renames a template and the "Local:" nodes of this blueprint that use it;
        // returns the template's name afterwards.
        std::string RenameVariable(const std::string& current, std::string name);
        // Erases a template and the "Local:" nodes of this blueprint that use it.
        void DeleteVariable(const std::string& name);
        // Removes every node of every graph whose name is exactly the text.
        void RemoveNodesByName(const std::string& name);
        // Gives every node of every graph named exactly `from` the name `to`.
        void RenameNodes(const std::string& from, const std::string& to);

        std::string Name;
        BlueprintID ID = NULL_BLUEPRINT;
        std::unordered_map<std::string, Scope<VariableData>> Variables;
        std::vector<Scope<IGraph>> Graphs;

    private:
        std::string InsertVariable(Scope<VariableData> value, std::string name);
    };

    template <typename T>
    std::string Blueprint::CreateVariable(T value, std::string name)
    {
        return InsertVariable(CreateScope<VariableData>(std::move(value)), std::move(name));
    }
}
