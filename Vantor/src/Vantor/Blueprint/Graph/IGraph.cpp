/*
 * Builds graphs from their saved form and wires the per-entity node scripts along their links.
 * Load makes each node anew from its stored category and type, then maps each stored pin id to the
 * id of the new node's pin at the same position when name and type still match. Links are rebuilt
 * through that map; a link whose end pins did not match is dropped. ConstructScript creates one
 * script per node for the entity. It then joins data links as script inputs and Flow links as
 * successors, taking a Conditional node's branch from the output pin's position.
 */
#include "Vantor/Blueprint/Graph/IGraph.h"

#include <unordered_map>

#include "Vantor/Log.h"
#include "Vantor/NodeScript/NodeScriptManager/NodeScriptManager.h"
#include "Vantor/Serializer/Public/JsonReader.h"

namespace Vantor
{
    namespace
    {
        using PinMap = std::unordered_map<uint32_t, uint32_t>; // stored id -> new id

        // Matches the stored pins of one side by position: a stored entry maps
        // its id when its name and type are those of the node's pin there.
        void MatchPins(JsonReader& reader, const char* side, const std::vector<Pin>& pins, PinMap& map)
        {
            size_t count = 0;
            reader.Member(side);
            reader.StartArray(&count);
            for (size_t j = 0; j < count && !reader.HasError(); ++j)
            {
                reader.StartObject();
                // Stored pins beyond the node's own pin count are closed unread, so their ids stay
                // unmapped and links to them are dropped.
                if (j < pins.size())
                {
                    uint32_t id = 0;
                    std::string name;
                    std::string type;
                    reader.Member("ID", id);
                    reader.Member("Name", name);
                    reader.Member("Type", type);
                    const Pin& pin = pins[j];
                    // A pin renamed or retyped at the same position stays unmapped. When a stored
                    // id occurs twice, try_emplace keeps the first mapping.
                    if (name == pin.Name && type == EnumName(pin.Type))
                        map.try_emplace(id, pin.ID);
                }
                reader.EndObject();
            }
            reader.EndArray();
        }

        // Searches each node's inputs, then its outputs. The result points into a node's pin
        // vector, which ConstructScript relies on to compute an output's index.
        const Pin* FindPin(const std::vector<Scope<Node>>& nodes, uint32_t id)
        {
            for (const Scope<Node>& node : nodes)
            {
                for (const Pin& pin : node->Inputs)
                    if (pin.ID == id)
                        return &pin;
                for (const Pin& pin : node->Outputs)
                    if (pin.ID == id)
                        return &pin;
            }
            return nullptr;
        }

        const Node* FindNode(const std::vector<Scope<Node>>& nodes, uint32_t id)
        {
            for (const Scope<Node>& node : nodes)
                if (node->ID == id)
                    return node.get();
            return nullptr;
        }
    }

    EventGraph::EventGraph() : IGraph(GraphType::Event, "Event Graph")
    {
        VANTOR_CORE_INFO("Event Graph created.");
    }

    FunctionGraph::FunctionGraph(std::string name) : IGraph(GraphType::Function, std::move(name))
    {
        VANTOR_CORE_INFO("Function Graph {0} created.", Name);
    }

    // An animation graph is a plain IGraph with the Animation type and its own name.
    Scope<IGraph> CreateAnimationGraph()
    {
        return CreateScope<IGraph>(GraphType::Animation, "Animation Graph");
    }

    Node* IGraph::AddNode(Scope<Node> node)
    {
        if (!node)
        {
            VANTOR_CORE_WARN("IGraph::AddNode - Invalid arguments!");
            return nullptr;
        }
        // The graph takes ownership; the returned pointer is how Load fills in the node after
        // adding it.
        return Nodes.emplace_back(std::move(node)).get();
    }

    void IGraph::Load(JsonReader& reader)
    {
        // The map is local to this call, so a link can only join pins read in this same graph
        // entry.
        PinMap pins;
        reader.StartObject();

        size_t count = 0;
        reader.Member("Nodes");
        reader.StartArray(&count);
        for (size_t i = 0; i < count && !reader.HasError(); ++i)
        {
            std::string category;
            std::string type;
            reader.StartObject();
            reader.Member("Metadata");
            reader.StartObject();
            reader.Member("Category", category);
            reader.Member("Type", type);
            reader.EndObject();

            Scope<Node> made = NodeFactory(category, type);
            // An unknown node kind skips its whole entry, pins included, so every link to those
            // pins is dropped too.
            if (!made)
            {
                VANTOR_CORE_WARN("IGraph::Load - Unable to create a node of category : {0}, type : {1}", category,
                                 type);
                reader.EndObject();
                continue;
            }
            // Only Position, plus Size for "Group" nodes, comes from the file; everything else is
            // as NodeFactory made it.
            Node* node = AddNode(std::move(made));
            reader.Member("Node");
            reader.StartObject();
            reader.Member("Position", node->Position);
            if (category == "Group")
                reader.Member("Size", node->Size);
            reader.EndObject();
            // Inputs are matched before outputs, both into the same map.
            MatchPins(reader, "Input Pins", node->Inputs, pins);
            MatchPins(reader, "Output Pins", node->Outputs, pins);
            reader.EndObject();
        }
        reader.EndArray();

        count = 0;
        reader.Member("Links");
        reader.StartArray(&count);
        for (size_t i = 0; i < count && !reader.HasError(); ++i)
        {
            uint32_t start = 0;
            uint32_t end = 0;
            reader.StartObject();
            reader.Member("Start", start);
            reader.Member("End", end);
            reader.EndObject();
            auto from = pins.find(start);
            auto to = pins.find(end);
            // A link with either end unmapped is dropped without a warning.
            if (from == pins.end() || to == pins.end())
                continue;
            // Every loaded link gets 255 in all four colour channels.
            Link link(from->second, to->second, {255.0f, 255.0f, 255.0f, 255.0f});
            if (link.ID != 0) // no id was left for it (reported)
                Links.push_back(link);
        }
        reader.EndArray();
        reader.EndObject();
    }

    bool IGraph::ConstructScript(uint32_t entity)
    {
        using NodeScript::g_NodeScriptManager;
        // All scripts are created before any wiring, so GetScript can find both ends of each link.
        for (const Scope<Node>& node : Nodes)
            node->CreateScript(entity);
        // Without a node script manager, the scripts exist but are left unwired, and the method
        // still returns true.
        if (!g_NodeScriptManager)
            return true;

        for (const Link& link : Links)
        {
            const Pin* start = FindPin(Nodes, link.Start);
            const Pin* end = FindPin(Nodes, link.End);
            // Links to pins that no longer exist, such as those of nodes removed by
            // RemoveNodesByName, are skipped.
            if (!start || !end)
                continue;
            // Links join an output to an input, Flow to Flow or data to data;
            // another link (from a hand-made file) would address a script
            // input or successor that does not exist.
            const bool flow = start->Type == PinType::Flow;
            if (start->Kind != PinKind::Output || end->Kind != PinKind::Input || flow != (end->Type == PinType::Flow))
            {
                VANTOR_CORE_WARN("IGraph::ConstructScript - link {0} does not join an output to an input of its "
                                 "kind; not wired",
                                 link.ID);
                continue;
            }
            NodeScript::INodeScript* from = g_NodeScriptManager->GetScript(entity, start->NodeID);
            NodeScript::INodeScript* to = g_NodeScriptManager->GetScript(entity, end->NodeID);
            // A data link makes the end script read the start script's output. For example, output
            // 1 into input 2 gives SetInput(2, from, 1).
            if (!flow)
            {
                if (from && to)
                    to->SetInput(end->Index, from, start->Index);
                continue;
            }
            const Node* startNode = FindNode(Nodes, start->NodeID);
            if (!startNode)
            {
                VANTOR_CORE_WARN("IGraph::ConstructScript - Unable to find node when linking scripts");
                continue;
            }
            // Non-conditional nodes always use branch 0. For a Conditional node, the branch is the
            // start pin's offset within its node's Outputs: the third output gives branch 2.
            uint64_t branch = 0;
            if (startNode->Category == NodeCategory::Conditional)
                branch = static_cast<uint64_t>(start - startNode->Outputs.data());
            // When either script is missing, the link stays unwired without a warning.
            if (from && to)
                from->SetNext(to, branch);
        }
        return true;
    }
}
