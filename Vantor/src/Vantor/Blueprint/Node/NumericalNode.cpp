/*
 * Builds numerical value nodes from an operation name and turns each one into a pure data script.
 * CreateNode parses the name and asks PinsOf for that operation's input and output pins.
 * CreateScript picks the matching lambda for the same operation and wraps it with MakeValueScript,
 * whose first template type is the result and whose remaining types are the inputs. It then
 * registers the script under the entity and the node's ID. The pin order in PinsOf must match the
 * lambda's parameter order, or inputs reach the wrong parameter.
 */
#include "Vantor/Blueprint/Node/NumericalNode.h"

#include <cmath>

#include "Vantor/Blueprint/Node/ValueNodes.h"
#include "Vantor/Utilities/Clamp.h"

namespace Vantor
{
    namespace
    {
        using Op = NumericalNode::Type;
        constexpr PinType F = PinType::Float;

        // Returns the inputs and outputs as two lists. Names here are pin labels only; position is
        // what binds a pin to a lambda parameter.
        OperationPins PinsOf(Op operation)
        {
            switch (operation)
            {
            case Op::Abs_int:
                return {{{"", PinType::Int}}, {{"", PinType::Int}}};
            case Op::Abs_int64:
                return {{{"", PinType::Int64}}, {{"", PinType::Int64}}};
            case Op::Pow:
                return {{{"Base", F}, {"Exp", F}}, {{"", F}}};
            case Op::Clamp:
                return {{{"min", F}, {"max", F}, {"input", F}}, {{"output", F}}};
            case Op::Min:
                return {{{"lhs", F}, {"rhs", F}}, {{"min", F}}};
            case Op::Max:
                return {{{"lhs", F}, {"rhs", F}}, {{"max", F}}};
            case Op::END:
                return {};
            // Every single-float operation shares one float in and one float out.
            default: // Abs_float, Floor, Ceil, Round, Sqrt, Log
                return {{{"", F}}, {{"", F}}};
            }
        }

        // The absolute value in two's complement: the smallest value stays itself.
        template <typename T>
        T WrappingAbs(T x)
        {
            using U = std::make_unsigned_t<T>;
            // The negation is done in the unsigned type, so it never overflows a signed value. For
            // example, -5 as an int32_t becomes 4294967291, and 0 minus that wraps to 5.
            return x < 0 ? static_cast<T>(U{0} - static_cast<U>(x)) : x;
        }

        // Shorthand for the single-float operations: one float in, one float out.
        template <typename Body>
        Scope<NodeScript::INodeScript> Unary(Body body)
        {
            return MakeValueScript<float, float>(body);
        }
    }

    Scope<Node> NumericalNode::CreateNode(const std::string& typeString)
    {
        return CreateNamedOperationNode<NumericalNode>(typeString, NodeCategory::Numerical, &PinsOf);
    }

    NodeScript::INodeScript* NumericalNode::CreateScript(uint32_t entity)
    {
        Scope<NodeScript::INodeScript> script;
        switch (Operation)
        {
        case Op::Abs_int:
            script = MakeValueScript<int32_t, int32_t>([](int32_t x) { return WrappingAbs(x); });
            break;
        case Op::Abs_int64:
            script = MakeValueScript<int64_t, int64_t>([](int64_t x) { return WrappingAbs(x); });
            break;
        case Op::Abs_float:
            script = Unary([](float x) { return std::fabs(x); });
            break;
        case Op::Floor:
            script = Unary([](float x) { return std::floor(x); });
            break;
        case Op::Ceil:
            script = Unary([](float x) { return std::ceil(x); });
            break;
        case Op::Round:
            script = Unary([](float x) { return std::round(x); });
            break;
        case Op::Sqrt:
            script = Unary([](float x) { return std::sqrt(x); });
            break;
        case Op::Pow:
            script = MakeValueScript<float, float, float>([](float base, float exp) { return std::pow(base, exp); });
            break;
        case Op::Log:
            script = Unary([](float x) { return std::log(x); });
            break;
        case Op::Clamp:
            script = MakeValueScript<float, float, float, float>(
                [](float low, float high, float value) { return Utilities::Clamp(value, low, high); });
            break;
        case Op::Min:
            // When either argument is NaN, l < r is false and r is returned. Max behaves the same
            // way.
            script = MakeValueScript<float, float, float>([](float l, float r) { return l < r ? l : r; });
            break;
        case Op::Max:
            script = MakeValueScript<float, float, float>([](float l, float r) { return l > r ? l : r; });
            break;
        case Op::END:
            // END gets no script and nothing is registered.
            return nullptr;
        }
        // The returned pointer is whatever registration hands back for this entity and node ID.
        return RegisterNodeScript(entity, ID, std::move(script));
    }

    std::string NumericalNode::GetTypeInString() const { return std::string(EnumName(Operation)); }
}
