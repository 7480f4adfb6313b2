#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "Vantor/Blueprint/Node/Link.h"
#include "Vantor/Blueprint/Node/Node.h"
#include "Vantor/Core.h"

namespace Vantor
{
    class JsonReader;

    // The kind of a graph; the names are stored as "GraphType" in blueprint files.
    enum class GraphType : int32_t
    {
        Event = 0,
        Function = 1,
        Animation = 2,
        Rubbish = 3,
    };

    // One graph of a blueprint: its nodes, which it owns, and the links
    // between their pins.
    class IGraph
    {
    public:
        IGraph() = default;
        IGraph(GraphType type, std::string name) : Type(type), Name(std::move(name)) {}
        virtual ~IGraph() = default;
        IGraph(const IGraph&) = delete;
        IGraph& operator=(const IGraph&) = delete;

        // Appends the node and returns it; a null node is warned and gives null.
        Node* AddNode(Scope<Node> node);

        // Reads a graph object ("Nodes", then "Links") with the reader on it.
        // Every node, pin and link read gets a fresh id; the stored pin ids
        // only reconnect the links.
        void Load(JsonReader& reader);

        // Builds every node's script for the entity and joins the scripts
        // along the links. Always true.
        bool ConstructScript(uint32_t entity);

        GraphType Type = GraphType::Rubbish;
        std::string Name;
        std::vector<Scope<Node>> Nodes;
        std::vector<Link> Links;
    };

    // The graph the events of a blueprint start from; graph 0 of every blueprint.
    class EventGraph final : public IGraph
    {
    public:
        EventGraph();
    };

    class FunctionGraph final : public IGraph
    {
    public:
        explicit FunctionGraph(std::string name);
    };

    // An animation graph is a plain graph of that type.
    Scope<IGraph> CreateAnimationGraph();
}
