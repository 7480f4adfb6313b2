#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "Vantor/Blueprint/Node/PinType.h"
#include "Vantor/Core.h"
#include "Vantor/Log.h"
#include "Vantor/Math/Vek.h"
#include "Vantor/Utilities/EnumNames.h"
#include "Vantor/Utilities/TypeName.h"

namespace Vantor
{
    class JsonWriter;

    namespace NodeScript
    {
        class INodeScript;
    }

    // The category of a node; the names are stored as "Category" in blueprint
    // files, so neither names nor numbers may change.
    enum class NodeCategory : int32_t
    {
        Cast = 0,
        Function,
        Variable,
        Group,
        Action,
        InputEvent,
        MouseEvent,
        GameEvent,
        Random,
        Numerical,
        Constants,
        Utility,
        Time,
        Conditional,
        Comparison,
        Logic,
        Arithmetic,
        Scene,
        Trig,
        Vector,
        Interpolate,
        Collision,
        Physics,
        Particles,
        Camera,
        Animation,
        Sprite,
        Entity,
        Button,
        Audio,
        GUI,
        AI,
        Gameplay,
        Health,
        END,
    };

    // The side of a node a pin is on.
    enum class PinKind : int32_t
    {
        Input = 0,
        Output = 1,
    };

    // One pin, owned by its node. Index numbers the data (non-Flow) pins of one
    // side in the order they were added; data links address script inputs and
    // outputs by it.
    struct Pin
    {
        uint32_t ID = 0;
        std::string Name;
        PinType Type = PinType::Flow;
        uint32_t NodeID = 0;
        uint8_t Index = 0;
        PinKind Kind = PinKind::Input;
        std::vector<uint32_t> Links; // kept by the editor; file reading leaves it empty
    };

    // A node of a blueprint graph: design-time data only. What it does at run
    // time is done by the script it creates for an entity.
    class Node
    {
    public:
        Node() = default;
        Node(const Node&) = delete;
        Node& operator=(const Node&) = delete;

        // Builds the node's script for the entity, registers it with the
        // node-script manager under (entity, node id) and returns the
        // registered script; null when the node has no script.
        virtual NodeScript::INodeScript* CreateScript(uint32_t entity) = 0;
        // The type string that re-creates an equal node through the kind's CreateNode.
        virtual std::string GetTypeInString() const = 0;
        virtual ~Node() = default;
        // Writes "Node": {"Name", "Size", "Position"}.
        virtual void Serialize(JsonWriter& writer) const;

        // Append a pin with a new element id; a data pin takes the next data index.
        void AddInput(std::string name, PinType type);
        void AddOutput(std::string name, PinType type);

        std::string Name;
        uint32_t ID = 0;
        NodeCategory Category = NodeCategory::Cast;
        std::vector<Pin> Inputs;
        std::vector<Pin> Outputs;
        uint8_t DataInputs = 0;
        uint8_t DataOutputs = 0;
        vek::Vector2<float> Size;     // Group nodes only
        vek::Vector2<float> Position; // on the editor canvas
    };

    // A new id for a node, pin or link from the blueprint manager's element id
    // manager; 0 (logged) when none can be had, which callers treat as a
    // failed creation.
    uint32_t GenerateElementID();

    // Splits a text at every occurrence of the delimiter, keeping empty pieces.
    std::vector<std::string> Split(std::string text, const std::string& delimiter);

    // For node kinds whose type string is one enumerator name of their Type:
    // the value of that name (END included), or nothing with the warning
    // "CreateNode {0} : type {1} does not exist" naming the kind's class.
    template <typename KindNode, typename E>
    std::optional<E> FindNodeVariant(const std::string& typeString)
    {
        if (std::optional<E> value = EnumCast<E>(typeString))
            return value;
        VANTOR_CORE_WARN("CreateNode {0} : type {1} does not exist", TypeName<KindNode>(), typeString);
        return std::nullopt;
    }

    // For node kinds whose type string carries pin types: the warning
    // "CreateNode {0} : typeinfo ({1}) corrupted" naming the kind's class.
    template <typename KindNode>
    void WarnCorruptedTypeInfo(const std::string& typeString)
    {
        VANTOR_CORE_WARN("CreateNode {0} : typeinfo ({1}) corrupted", TypeName<KindNode>(), typeString);
    }

    // Makes a node from the two texts a blueprint file stores for it: the
    // category's name and the type string. Null for an unknown category
    // ("No Category"), a category without a node kind, or a type string the
    // kind refuses.
    Scope<Node> NodeFactory(const std::string& category, const std::string& typeString);

    // The creation function of a node kind: its static CreateNode.
    using NodeCreator = Scope<Node> (*)(const std::string& typeString);

    // Sets the node kind that makes the nodes of a category (null removes it);
    // returns the one it replaces.
    NodeCreator RegisterNodeKind(NodeCategory category, NodeCreator creator);

    // Registers every node kind of the engine into the factory's table; runs
    // once, before the table is first used. Each family of node kinds adds
    // its one registration call to it.
    void RegisterNodeKinds();
}
