/*
 * Builds the vector nodes named by type strings of the form operation:width and gives each one its
 * script. CreateNode parses the string, keeps the operation and the requested width, and adds the
 * pins that operation needs. Width later reads the width back from those pins. CreateScript passes
 * that width to VisitWidth, which instantiates MakeScript for the matching vector pin type;
 * MakeScript picks one lambda per operation, and the result is registered under the entity and
 * node id. GetTypeInString rebuilds the string from Operation and Width.
 */
#include "Vantor/Blueprint/Node/VectorNode.h"

#include <algorithm>
#include <cmath>

#include "Vantor/Blueprint/Node/ValueNodes.h"

namespace Vantor
{
    namespace
    {
        using Op = VectorNode::Type;

        // Pin names by component index; Make's inputs and Break's outputs take the first n of
        // them, with n at most 4.
        constexpr const char* ComponentNames[] = {"x", "y", "z", "w"};

        // Length, Length2 and Normalize reuse this as Dot(v, v), so they follow the same component
        // walk.
        template <typename V>
        float Dot(const V& l, const V& r)
        {
            return SumComponents(l, r, [](float a, float b) { return a * b; });
        }

        // Distance takes the square root of this; Distance2 returns it as it is and skips the
        // root.
        template <typename V>
        float Distance2(const V& l, const V& r)
        {
            return SumComponents(l, r, [](float a, float b) { return (a - b) * (a - b); });
        }

        // p is the product of both squared lengths, so the quotient below is the cosine; for
        // example, l = (1, 0) and r = (0, 1) give p = 1 and a dot product of 0, so the result is
        // acos(0), a right angle in radians. p * p > 1e-10 means p > 1e-5, so a zero or near-zero
        // vector gives 0 and is never divided by.
        template <typename V>
        float Angle(const V& l, const V& r)
        {
            const float p = Dot(l, l) * Dot(r, r);
            if (p * p > 1e-10f)
                return std::acos(Dot(l, r) / std::sqrt(p));
            return 0.0f;
        }

        // Returns null for Cross and END; CreateNode gives such nodes no pins, so CreateScript
        // stops before it gets here.
        template <PinType P>
        Scope<NodeScript::INodeScript> MakeScript(Op operation)
        {
            using V = PinValue<P>;
            switch (operation)
            {
            case Op::Make:
                // VectorWidth is known at compile time, so only the branch whose constructor takes
                // V's own number of components is ever instantiated.
                if constexpr (VectorWidth<V> == 2)
                    return MakeValueScript<V, float, float>([](float x, float y) { return V(x, y); });
                else if constexpr (VectorWidth<V> == 3)
                    return MakeValueScript<V, float, float, float>(
                        [](float x, float y, float z) { return V(x, y, z); });
                else
                    return MakeValueScript<V, float, float, float, float>(
                        [](float x, float y, float z, float w) { return V(x, y, z, w); });
            // Returns the components as a tuple in x, y, z, w order, the same order as the Float
            // outputs that CreateNode adds.
            case Op::Break:
                if constexpr (VectorWidth<V> == 2)
                    return NodeScript::MakeConstexprScript<std::tuple<float, float>(V)>(
                        [](V v) { return std::tuple<float, float>(v.x, v.y); });
                else if constexpr (VectorWidth<V> == 3)
                    return NodeScript::MakeConstexprScript<std::tuple<float, float, float>(V)>(
                        [](V v) { return std::tuple<float, float, float>(v.x, v.y, v.z); });
                else
                    return NodeScript::MakeConstexprScript<std::tuple<float, float, float, float>(V)>(
                        [](V v) { return std::tuple<float, float, float, float>(v.x, v.y, v.z, v.w); });
            case Op::Dot:
                return MakeValueScript<float, V, V>([](V l, V r) { return Dot(l, r); });
            case Op::Normalize:
                return MakeValueScript<V, V>([](V v) {
                    const float k = 1.0f / std::sqrt(Dot(v, v));
                    return v * k;
                });
            case Op::Length:
                return MakeValueScript<float, V>([](V v) { return std::sqrt(Dot(v, v)); });
            case Op::Length2:
                return MakeValueScript<float, V>([](V v) { return Dot(v, v); });
            case Op::Distance:
                return MakeValueScript<float, V, V>([](V l, V r) { return std::sqrt(Distance2(l, r)); });
            case Op::Distance2:
                return MakeValueScript<float, V, V>([](V l, V r) { return Distance2(l, r); });
            case Op::Angle:
                return MakeValueScript<float, V, V>([](V l, V r) { return Angle(l, r); });
            case Op::Cross:
            case Op::END:
                break;
            }
            return nullptr;
        }

        template <typename Visit>
        bool VisitWidth(PinType type, Visit&& visit)
        {
            // CreateNode treats a false result as a width outside vec2 to vec4.
            return VisitPinType<PinType::vec2, PinType::vec3, PinType::vec4>(type, std::forward<Visit>(visit));
        }

        // Relies on vec2, vec3 and vec4 being consecutive in PinType: vec2 gives 2, vec3 gives 3
        // and vec4 gives vec2 + 2 = 4. It is only called once VisitWidth has accepted the width.
        int ComponentCount(PinType width) { return static_cast<int>(width) - static_cast<int>(PinType::vec2) + 2; }
    }

    Scope<Node> VectorNode::CreateNode(const std::string& typeString)
    {
        const uint32_t id = GenerateElementID();
        const auto parsed = ParseVariantAndPinType<VectorNode, Type>(typeString);
        if (!parsed)
            return nullptr;
        const auto [operation, width] = *parsed;
        auto node = CreateScope<VectorNode>();
        node->ID = id;
        node->Category = NodeCategory::Vector;
        // The operation's name also names the single vector pin of Make, Break, Normalize, Length
        // and Length2.
        node->Name = EnumName(operation);
        node->Operation = operation;
        // Kept so that a node left without pins still reports, and writes back, the width it was
        // asked for.
        node->RequestedWidth = width;
        // The empty lambda only tests the width. These nodes are returned without pins, so Width
        // falls back to RequestedWidth and CreateScript gives null.
        if (operation == Type::Cross || operation == Type::END || !VisitWidth(width, [](auto) {}))
            return node;

        const int n = ComponentCount(width);
        switch (operation)
        {
        case Type::Make:
            for (int c = 0; c < n; ++c)
                node->AddInput(ComponentNames[c], PinType::Float);
            node->AddOutput(node->Name, width);
            break;
        case Type::Break:
            node->AddInput(node->Name, width);
            for (int c = 0; c < n; ++c)
                node->AddOutput(ComponentNames[c], PinType::Float);
            break;
        case Type::Normalize:
            node->AddInput(node->Name, width);
            node->AddOutput("normalized", width);
            break;
        case Type::Length:
        case Type::Length2:
            node->AddInput(node->Name, width);
            node->AddOutput(operation == Type::Length ? "Len" : "Len2", PinType::Float);
            break;
        default: // Dot, Distance, Distance2, Angle
            node->AddInput("lhs", width);
            node->AddInput("rhs", width);
            node->AddOutput(operation == Type::Dot     ? "Dot"
                            : operation == Type::Angle ? "Angle"
                                                       : "Dist2",
                            PinType::Float);
            break;
        }
        return node;
    }

    PinType VectorNode::Width() const
    {
        if (Inputs.empty() || Outputs.empty())
            return RequestedWidth;
        // Float comes before vec2 in PinType, so max always picks the vector pin. For example,
        // Make:vec3 has a Float first input and a vec3 output, which gives vec3.
        return std::max(Inputs[0].Type, Outputs[0].Type);
    }

    NodeScript::INodeScript* VectorNode::CreateScript(uint32_t entity)
    {
        // A node without pins has no inputs to read and no outputs to give.
        if (Inputs.empty() || Outputs.empty())
            return nullptr;
        Scope<NodeScript::INodeScript> script;
        // The generic lambda is instantiated for each of vec2, vec3 and vec4; it runs only when
        // the width is one of them, and otherwise script stays null.
        VisitWidth(Width(), [&]<PinType P>(PinTag<P>) { script = MakeScript<P>(Operation); });
        return RegisterNodeScript(entity, ID, std::move(script));
    }

    // Reproduces the parsed string, for example Make:vec3, for pinless nodes too.
    std::string VectorNode::GetTypeInString() const { return VariantAndPinTypeString(Operation, Width()); }
}
