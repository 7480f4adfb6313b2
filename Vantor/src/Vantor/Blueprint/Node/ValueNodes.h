#pragma once

// Shared pieces of the pure data node kinds (arithmetic, comparison, cast,
// vector, interpolate, logic, numerical): the value type each pin type
// carries, type-string parsing for "<name>:<pin type>" strings, dispatch from
// a run-time pin type to a compile-time one, and script registration.

#include <cstdint>
#include <optional>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "Vantor/Blueprint/Node/Node.h"
#include "Vantor/NodeScript/NodeScript.h"

namespace Vantor
{
    // The value a pin of type P carries.
    template <PinType P>
    struct PinValueOf;
    template <> struct PinValueOf<PinType::Bool> { using type = bool; };
    template <> struct PinValueOf<PinType::Byte> { using type = uint8_t; };
    template <> struct PinValueOf<PinType::Int> { using type = int32_t; };
    template <> struct PinValueOf<PinType::Int64> { using type = int64_t; };
    template <> struct PinValueOf<PinType::Float> { using type = float; };
    template <> struct PinValueOf<PinType::String> { using type = std::string; };
    template <> struct PinValueOf<PinType::vec2> { using type = vek::Vector2<float>; };
    template <> struct PinValueOf<PinType::vec3> { using type = vek::Vector3<float>; };
    template <> struct PinValueOf<PinType::vec4> { using type = vek::Vector4<float>; };
    template <> struct PinValueOf<PinType::Entity> { using type = uint32_t; };
    template <> struct PinValueOf<PinType::Vector> { using type = NodeScript::EntitySet; };

    template <PinType P>
    using PinValue = typename PinValueOf<P>::type;

    template <PinType P>
    using PinTag = std::integral_constant<PinType, P>;

    // Calls visit(PinTag<P>{}) for the one P of the list equal to type; false
    // when type is not in the list.
    template <PinType... Ps, typename Visit>
    bool VisitPinType(PinType type, Visit&& visit)
    {
        return ((type == Ps ? (visit(PinTag<Ps>{}), true) : false) || ...);
    }

    // The parts of a type string "<variant>:<pin type>". A string that is not
    // two pieces, or whose pieces are not names of their tables, logs
    // "CreateNode {0} : typeinfo ({1}) corrupted" for the kind and gives nothing.
    template <typename KindNode, typename E>
    std::optional<std::pair<E, PinType>> ParseVariantAndPinType(const std::string& typeString)
    {
        const std::vector<std::string> pieces = Split(typeString, ":");
        if (pieces.size() == 2)
        {
            const std::optional<E> variant = EnumCast<E>(pieces[0]);
            const std::optional<PinType> type = EnumCast<PinType>(pieces[1]);
            if (variant && type)
                return std::pair{*variant, *type};
        }
        WarnCorruptedTypeInfo<KindNode>(typeString);
        return std::nullopt;
    }

    // "<variant name>:<pin type name>".
    template <typename E>
    std::string VariantAndPinTypeString(E variant, PinType type)
    {
        return std::string(EnumName(variant)) + ":" + std::string(EnumName(type));
    }

    // Registers a node's script with the node-script manager under (entity,
    // node); null stays null.
    NodeScript::INodeScript* RegisterNodeScript(uint32_t entity, uint32_t node, Scope<NodeScript::INodeScript> script);

    // A pure data script computing one value of type Out from the inputs In...
    template <typename Out, typename... In, typename Body>
    Scope<NodeScript::INodeScript> MakeValueScript(Body body)
    {
        return NodeScript::MakeConstexprScript<std::tuple<Out>(In...)>(
            [body](In... inputs) { return std::tuple<Out>(body(inputs...)); });
    }

    // Vectors component by component.
    template <typename V>
    inline constexpr int VectorWidth = 0;
    template <> inline constexpr int VectorWidth<vek::Vector2<float>> = 2;
    template <> inline constexpr int VectorWidth<vek::Vector3<float>> = 3;
    template <> inline constexpr int VectorWidth<vek::Vector4<float>> = 4;

    // The vector whose components are f(a.c, b.c).
    template <typename V, typename F>
    V MapComponents(const V& a, const V& b, F f)
    {
        if constexpr (VectorWidth<V> == 2)
            return V(f(a.x, b.x), f(a.y, b.y));
        else if constexpr (VectorWidth<V> == 3)
            return V(f(a.x, b.x), f(a.y, b.y), f(a.z, b.z));
        else
            return V(f(a.x, b.x), f(a.y, b.y), f(a.z, b.z), f(a.w, b.w));
    }

    // The sum of f(a.c, b.c) over the components, from the first to the last.
    template <typename V, typename F>
    float SumComponents(const V& a, const V& b, F f)
    {
        float sum = f(a.x, b.x) + f(a.y, b.y);
        if constexpr (VectorWidth<V> >= 3)
            sum += f(a.z, b.z);
        if constexpr (VectorWidth<V> >= 4)
            sum += f(a.w, b.w);
        return sum;
    }
}

namespace Vantor
{
    // One pin of a node kind's pin table.
    struct PinSpec
    {
        const char* Name;
        PinType Type;
    };

    // CreateNode of the kinds whose type string is one operation name: draws
    // the id, looks the name up ("CreateNode {0} : type {1} does not exist"
    // when unknown), gives null for END, and builds the node with name = the
    // type string and the pins pinsOf(operation) lists.
    template <typename KindNode, typename PinsOf>
    Scope<Node> CreateNamedOperationNode(const std::string& typeString, NodeCategory category, PinsOf pinsOf)
    {
        using E = typename KindNode::Type;
        const uint32_t id = GenerateElementID();
        const std::optional<E> operation = FindNodeVariant<KindNode, E>(typeString);
        if (!operation || *operation == E::END)
            return nullptr;
        auto node = CreateScope<KindNode>();
        node->ID = id;
        node->Category = category;
        node->Name = typeString;
        node->Operation = *operation;
        const auto [inputs, outputs] = pinsOf(*operation);
        for (const PinSpec& pin : inputs)
            node->AddInput(pin.Name, pin.Type);
        for (const PinSpec& pin : outputs)
            node->AddOutput(pin.Name, pin.Type);
        return node;
    }

    // The pins of one operation: inputs, then outputs.
    struct OperationPins
    {
        std::vector<PinSpec> Inputs;
        std::vector<PinSpec> Outputs;
    };
}
