/*
 * Loads a blueprint from its JSON file and keeps its local variable templates in step with the
 * nodes that use them. Load reads the "Variables" array into the template map, then the "Graphs"
 * array into graph objects, and each graph reads its own nodes and links. A template named X is
 * used by nodes named "Local:" followed by X. Renaming or deleting a template therefore walks
 * every graph and renames or removes the matching nodes.
 */
#include "Vantor/Blueprint/Blueprint.h"

#include <algorithm>

#include "Vantor/Log.h"
#include "Vantor/Serializer/Public/JsonReader.h"
#include "Vantor/Serializer/Public/JsonSerializer.h"
#include "Vantor/Utilities/UniqueName.h"

namespace Vantor
{
    Blueprint::Blueprint(BlueprintID id, std::string name) : Name(std::move(name)), ID(id)
    {
        // Gives the editor-made blueprint the Event graph that Load also puts at index 0.
        Graphs.push_back(CreateScope<EventGraph>());
    }

    bool Blueprint::Load(const std::filesystem::path& path)
    {
        JsonReader reader(JsonSerializer::GetJson(path));
        // On a parse failure the method returns before any member is read, so Name, Variables and
        // Graphs keep their previous contents.
        if (reader.HasError())
            return false;

        const std::string type = ReadDocumentType(reader);
        if (type != "Blueprint")
        {
            // An empty type is printed as "Empty" so that the warning still names something.
            VANTOR_CORE_WARN("Corrupted file: Type == {0} at {1}", type.empty() ? std::string("Empty") : type,
                             path.string());
            return false;
        }
        reader.Member("Name", Name);

        size_t count = 0;
        reader.Member("Variables");
        reader.StartArray(&count);
        // The loop stops at the first reader error; templates stored before it are kept and
        // loading goes on with the graphs.
        for (size_t i = 0; i < count && !reader.HasError(); ++i)
        {
            std::string entryType;
            reader.StartObject();
            reader.Member("Metadata");
            reader.StartObject();
            reader.Member("Type", entryType);
            reader.EndObject();
            // An entry whose metadata type is not "Variable" is closed without reading its Name or
            // Data, and nothing is stored.
            if (entryType != "Variable")
            {
                VANTOR_CORE_WARN("Blueprint::Load (Variables) - metatype for variable is invalid");
                reader.EndObject();
                continue;
            }
            std::string name;
            auto value = CreateScope<VariableData>();
            reader.Member("Name", name);
            reader.Member("Data", *value);
            reader.EndObject();
            // An error while reading Name or Data ends the loop before the half-read template is
            // stored.
            if (reader.HasError())
                break;
            // With a duplicate name, the first template read is kept and later ones are warned
            // about and dropped.
            if (Variables.contains(name))
                VANTOR_CORE_WARN("Unable to load Local Variable {0} in {1}: Variable already exists!", name, Name);
            else
                Variables.emplace(std::move(name), std::move(value));
        }
        reader.EndArray();

        // Resetting count means the loop runs zero times unless StartArray supplies a new count,
        // rather than reusing the variable count.
        count = 0;
        reader.Member("Graphs");
        reader.StartArray(&count);
        for (size_t i = 0; i < count && !reader.HasError(); ++i)
        {
            std::string graphType;
            reader.StartObject();
            reader.Member("Metadata");
            reader.StartObject();
            reader.Member("GraphType", graphType);
            reader.EndObject();

            // A known type appends a new graph, which the "Graph" member below fills. An unknown
            // type after an earlier graph falls through, so its nodes and links are added to the
            // last graph in the list.
            if (graphType == "Event")
                Graphs.push_back(CreateScope<EventGraph>());
            else if (graphType == "Function")
                Graphs.push_back(CreateScope<FunctionGraph>(""));
            else if (graphType == "Animation")
                Graphs.push_back(CreateAnimationGraph());
            else if (graphType == "Rubbish")
            {
                VANTOR_CORE_WARN("RUBBISH GRAPH");
                reader.EndObject();
                continue;
            }
            else if (Graphs.empty())
            {
                // An unknown type with no graph before it has nothing to be read into.
                VANTOR_CORE_WARN("Blueprint::Load - graph of unknown type {0} skipped in {1}", graphType, Name);
                reader.EndObject();
                continue;
            }

            // A graph entry without a "Graph" member still leaves its new, empty graph in the
            // list.
            if (reader.HasMember("Graph"))
            {
                reader.Member("Graph");
                Graphs.back()->Load(reader);
            }
            else
                VANTOR_CORE_WARN("JsonReader::Member - Unable to find member {0} when loading {1}", "Graph",
                                 TypeName<IGraph>());
            reader.EndObject();
        }
        reader.EndArray();
        reader.EndObject();

        // An Event graph is inserted at index 0 when no graph was read or the first one is of
        // another type; an Event graph further down the list is not moved.
        if (Graphs.empty() || Graphs.front()->Type != GraphType::Event)
            Graphs.insert(Graphs.begin(), CreateScope<EventGraph>());
        return true;
    }

    std::string Blueprint::GetUniqueVariableName(const std::string& name) const
    {
        // Only template names count as taken; node names are not checked.
        return Utilities::MakeUniqueName(name, [this](const std::string& candidate) { return Variables.contains(candidate); });
    }

    std::string Blueprint::InsertVariable(Scope<VariableData> value, std::string name)
    {
        // An empty or taken name is replaced. For example, with "Speed" and "Speed1" present,
        // "Speed" becomes "Speed2".
        if (name.empty() || Variables.contains(name))
            name = GetUniqueVariableName(name);
        // An empty result tells the caller that nothing was added.
        if (!Variables.emplace(name, std::move(value)).second)
        {
            VANTOR_CORE_WARN("Unable to create new variable");
            return {};
        }
        return name;
    }

    std::string Blueprint::RenameVariable(const std::string& current, std::string name)
    {
        auto found = Variables.find(current);
        // An unknown template, or a name equal to the current one, returns current and leaves
        // every node untouched.
        if (found == Variables.end() || name == current)
            return current;
        // The old name still counts as taken here: renaming "A" to "B" while "B" exists gives
        // "B1".
        name = GetUniqueVariableName(name);
        // A map key cannot change in place, so the value is moved out, the entry erased and the
        // same template stored again under the new key.
        Scope<VariableData> value = std::move(found->second);
        Variables.erase(found);
        Variables.emplace(name, std::move(value));

        // Only nodes named exactly "Local:" plus the old name follow the rename.
        RenameNodes("Local:" + current, "Local:" + name);
        return name;
    }

    void Blueprint::DeleteVariable(const std::string& name)
    {
        if (!Variables.contains(name))
        {
            VANTOR_CORE_WARN("Variable does not exist!");
            return;
        }
        if (Variables.erase(name) == 0)
        {
            VANTOR_CORE_WARN("Blueprint::DeleteVariable - Unable to delete local variable {0}", name);
            return;
        }
        // Links that pointed at the removed nodes' pins stay in each graph's Links;
        // ConstructScript skips them because FindPin no longer finds those pins.
        RemoveNodesByName("Local:" + name);
    }

    void Blueprint::RemoveNodesByName(const std::string& name)
    {
        for (const Scope<IGraph>& graph : Graphs)
            std::erase_if(graph->Nodes, [&name](const Scope<Node>& node) { return node->Name == name; });
    }

    void Blueprint::RenameNodes(const std::string& from, const std::string& to)
    {
        for (const Scope<IGraph>& graph : Graphs)
            for (const Scope<Node>& node : graph->Nodes)
                if (node->Name == from)
                    node->Name = to;
    }
}
