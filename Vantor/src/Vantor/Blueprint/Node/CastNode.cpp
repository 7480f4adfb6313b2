/*
 * Cast nodes, plus two helpers that other files reach through the header. CreateNode splits
 * "From:To" and makes a node with one input and one output of those types, without checking the
 * pair. CreateScript checks Castable and then visits both runtime pin types, turning them into
 * template arguments. That selects MakeScript<From, To>, whose value script applies Convert for
 * that pair.
 */
#include "Vantor/Blueprint/Node/CastNode.h"

#include <cmath>
#include <cstdio>
#include <limits>

#include "Vantor/Blueprint/Node/ValueNodes.h"

namespace Vantor
{
    // Worked for int32_t: lowest is -2147483648.0f. 2147483648.0f and 3e9 hit the first check and
    // give max, -3e9 gives min, 2.7 gives 2 and -2.7 gives -2. Comparing against -lowest avoids
    // max, which float cannot hold exactly.
    template <typename I>
    I TruncateSaturating(float value)
    {
        if (std::isnan(value))
            return 0;
        // -2^(bits-1) and 2^(bits-1) are exact floats: the first is in range,
        // the second just beyond it.
        constexpr float lowest = static_cast<float>(std::numeric_limits<I>::min());
        if (value >= -lowest)
            return std::numeric_limits<I>::max();
        if (value < lowest)
            return std::numeric_limits<I>::min();
        return static_cast<I>(value);
    }
    // Explicit instantiations, so code that sees only the header's declaration can link the
    // int32_t and int64_t versions.
    template int32_t TruncateSaturating<int32_t>(float);
    template int64_t TruncateSaturating<int64_t>(float);

    std::string FloatToText(float value)
    {
        char text[64];
        // The largest float prints as 39 digits, ".000000" and a sign, which is 47 characters, so
        // 64 bytes is enough. A negative snprintf result gives an empty string.
        const int length = std::snprintf(text, sizeof(text), "%f", static_cast<double>(value));
        return std::string(text, length > 0 ? static_cast<size_t>(length) : 0);
    }

    namespace
    {
        template <typename V>
        std::string VectorToText(const V& v)
        {
            // A vec2 (1, 2) becomes "x: 1.000000 y: 2.000000"; wider vectors append " z: …" and "
            // w: …".
            std::string text = "x: " + FloatToText(v.x) + " y: " + FloatToText(v.y);
            if constexpr (VectorWidth<V> >= 3)
                text += " z: " + FloatToText(v.z);
            if constexpr (VectorWidth<V> >= 4)
                text += " w: " + FloatToText(v.w);
            return text;
        }

        // Components in order, the missing ones 0.
        template <typename To, typename From>
        To Resize(const From& v)
        {
            // Resize keeps components in order and fills missing ones with 0. A vec4 (1, 2, 3, 4)
            // becomes vec2 (1, 2), and a vec2 (1, 2) becomes vec4 (1, 2, 0, 0).
            float c[4] = {v.x, v.y, 0.0f, 0.0f};
            if constexpr (VectorWidth<From> >= 3)
                c[2] = v.z;
            if constexpr (VectorWidth<From> >= 4)
                c[3] = v.w;
            if constexpr (VectorWidth<To> == 2)
                return To(c[0], c[1]);
            else if constexpr (VectorWidth<To> == 3)
                return To(c[0], c[1], c[2]);
            else
                return To(c[0], c[1], c[2], c[3]);
        }

        constexpr bool IsScalar(PinType t)
        {
            return t == PinType::Bool || t == PinType::Byte || t == PinType::Int || t == PinType::Int64 ||
                   t == PinType::Float;
        }
        constexpr bool IsVec(PinType t) { return t == PinType::vec2 || t == PinType::vec3 || t == PinType::vec4; }

        // Whether the pair From -> To has a conversion.
        constexpr bool Castable(PinType from, PinType to)
        {
            // A same-type pair such as Float:Float still makes a node but gets no script. String
            // converts to nothing.
            if (from == to)
                return false;
            if (IsScalar(from))
                return IsScalar(to) || to == PinType::String;
            if (IsVec(from))
                return IsVec(to) || to == PinType::String;
            if (from == PinType::Entity)
                return to == PinType::Int || to == PinType::String;
            return false;
        }

        template <PinType From, PinType To>
        PinValue<To> Convert(PinValue<From> value)
        {
            using T = PinValue<To>;
            // The compile-time branches are tested in order, so a String target is handled before
            // the vector and Bool rules.
            if constexpr (To == PinType::String)
            {
                if constexpr (From == PinType::Bool)
                    return value ? "true" : "false";
                else if constexpr (From == PinType::Float)
                    return FloatToText(value);
                else if constexpr (IsVec(From))
                    return VectorToText(value);
                else
                    return std::to_string(value);
            }
            else if constexpr (IsVec(From))
                return Resize<T>(value);
            else if constexpr (To == PinType::Bool && From == PinType::Float)
                return value != 0.0f && !std::isnan(value);
            else if constexpr (To == PinType::Bool)
                return value != 0;
            else if constexpr (From == PinType::Float && To == PinType::Int64)
                return TruncateSaturating<int64_t>(value);
            else if constexpr (From == PinType::Float)
                // Byte takes the low 8 bits of the 32-bit integer.
                return static_cast<T>(TruncateSaturating<int32_t>(value));
            else
                // Integers: the low bits, read in the target's signedness.
                return static_cast<T>(value);
        }

        template <PinType From, PinType To>
        Scope<NodeScript::INodeScript> MakeScript()
        {
            // The if constexpr keeps Convert from being instantiated for pairs it cannot compile,
            // such as String to Int. That matters because the double visit instantiates MakeScript
            // for all 100 pairs.
            if constexpr (Castable(From, To))
                return MakeValueScript<PinValue<To>, PinValue<From>>(
                    [](PinValue<From> value) { return Convert<From, To>(value); });
            else
                return nullptr;
        }

        template <typename Visit>
        bool VisitCastType(PinType type, Visit&& visit)
        {
            // These are the ten pin types that can take part in a cast, on either side.
            return VisitPinType<PinType::Bool, PinType::Byte, PinType::Int, PinType::Int64, PinType::Float,
                                PinType::String, PinType::vec2, PinType::vec3, PinType::vec4, PinType::Entity>(
                type, std::forward<Visit>(visit));
        }
    }

    Scope<Node> CastNode::CreateNode(const std::string& typeString)
    {
        const uint32_t id = GenerateElementID();
        const std::vector<std::string> pieces = Split(typeString, ":");
        // Anything but exactly two known names gives a warning and no node. "Float",
        // "Float:Int:Bool" and an unknown type name all fail.
        const std::optional<PinType> from = pieces.size() == 2 ? EnumCast<PinType>(pieces[0]) : std::nullopt;
        const std::optional<PinType> to = pieces.size() == 2 ? EnumCast<PinType>(pieces[1]) : std::nullopt;
        if (!from || !to)
        {
            WarnCorruptedTypeInfo<CastNode>(typeString);
            return nullptr;
        }
        auto node = CreateScope<CastNode>();
        node->ID = id;
        node->Category = NodeCategory::Cast;
        node->AddInput("", *from);
        node->AddOutput("", *to);
        return node;
    }

    NodeScript::INodeScript* CastNode::CreateScript(uint32_t entity)
    {
        // The pair is checked before visiting, which also rules out nodes missing a pin.
        if (Inputs.empty() || Outputs.empty() || !Castable(Inputs[0].Type, Outputs[0].Type))
            return nullptr;
        Scope<NodeScript::INodeScript> script;
        // The outer visit fixes From and the inner one fixes To, so the runtime pair picks one
        // compiled MakeScript.
        VisitCastType(Inputs[0].Type, [&]<PinType From>(PinTag<From>) {
            VisitCastType(Outputs[0].Type, [&]<PinType To>(PinTag<To>) { script = MakeScript<From, To>(); });
        });
        return RegisterNodeScript(entity, ID, std::move(script));
    }

    std::string CastNode::GetTypeInString() const
    {
        // A node without an input or output pin prints END for that side.
        const PinType from = Inputs.empty() ? PinType::END : Inputs[0].Type;
        const PinType to = Outputs.empty() ? PinType::END : Outputs[0].Type;
        return std::string(EnumName(from)) + ":" + std::string(EnumName(to));
    }
}
