/*
 * Builds arithmetic nodes for one operation over one pin type: Int, Int64, Float, vec2, vec3 or
 * vec4. CreateNode parses the operation and the pin type from the type string and lays out one or
 * two inputs and an output of that type. CreateScript picks the typed script from the type of the
 * first input, so the pins decide which arithmetic runs. Integer results wrap around, scalar
 * division by zero gives 0, and vectors work component by component or are scaled by a Float.
 */
#include "Vantor/Blueprint/Node/ArithmeticNode.h"

#include <limits>

#include "Vantor/Blueprint/Node/ValueNodes.h"

namespace Vantor
{
    namespace
    {
        using Op = ArithmeticNode::Type;

        template <typename T>
        constexpr bool IsVector = VectorWidth<T> != 0;

        // Integer arithmetic wraps around in two's complement: done on the
        // unsigned type, whose conversion back is modular.
        template <typename T, typename F>
        T Wrapping(T l, T r, F f)
        {
            using U = std::make_unsigned_t<T>;
            // Example with a 32-bit T: 2147483647 + 1 is 2147483648 as the unsigned type, which
            // converts back to -2147483648.
            return static_cast<T>(f(static_cast<U>(l), static_cast<U>(r)));
        }

        template <typename T>
        T Add(T l, T r)
        {
            if constexpr (std::is_integral_v<T>)
                return Wrapping(l, r, [](auto a, auto b) { return a + b; });
            else if constexpr (IsVector<T>)
                return MapComponents(l, r, [](float a, float b) { return a + b; });
            else
                return l + r;
        }

        template <typename T>
        T Sub(T l, T r)
        {
            if constexpr (std::is_integral_v<T>)
                return Wrapping(l, r, [](auto a, auto b) { return a - b; });
            else if constexpr (IsVector<T>)
                return MapComponents(l, r, [](float a, float b) { return a - b; });
            else
                return l - r;
        }

        template <typename T, typename S>
        T Mul(T l, S r)
        {
            if constexpr (std::is_integral_v<T>)
                return Wrapping(l, r, [](auto a, auto b) { return a * b; });
            else
                return l * r;
        }

        template <typename T>
        T Div(T l, T r)
        {
            // The check runs for every scalar T, so a Float divided by 0 also gives 0 rather than
            // an infinity.
            if (r == 0)
                return 0;
            // The one quotient that does not fit: the smallest value over -1
            // wraps to itself.
            if constexpr (std::is_integral_v<T>)
                if (r == -1)
                    return Sub<T>(0, l);
            return l / r;
        }

        template <typename T>
        T Mod(T l, T r)
        {
            if constexpr (std::is_integral_v<T>)
            {
                // A zero divisor gives 0, as Div does; -1 divides everything.
                if (r == 0 || r == -1)
                    return 0;
                // For any other divisor, % keeps the C++ rule that the sign follows l, so -7 % 3
                // is -1.
                return l % r;
            }
            else
                return Add(l, r);
        }

        template <typename T>
        T Negate(T x)
        {
            // Integers are negated through wrapping subtraction, so the smallest value negates to
            // itself.
            if constexpr (std::is_integral_v<T>)
                return Sub<T>(0, x);
            else if constexpr (IsVector<T>)
                return MapComponents(x, x, [](float a, float) { return -a; });
            else
                return -x;
        }

        template <typename T>
        T Square(T x)
        {
            // Example: the vec3 (1,2,3) squares to (1,4,9).
            if constexpr (IsVector<T>)
                return MapComponents(x, x, [](float a, float b) { return a * b; });
            else
                return Mul(x, x);
        }

        template <typename T>
        T Cube(T x)
        {
            // Cube reuses Square, so (1,2,3) becomes (1,8,27).
            if constexpr (IsVector<T>)
                return MapComponents(Square(x), x, [](float a, float b) { return a * b; });
            else
                return Mul(Mul(x, x), x);
        }

        template <PinType P>
        Scope<NodeScript::INodeScript> MakeScript(Op operation)
        {
            using T = PinValue<P>;
            // The right operand of Mul and Div on vectors is a Float.
            using Scale = std::conditional_t<IsVector<T>, float, T>;
            // Each case binds a script whose input types match the pins that CreateNode lays out
            // for the same operation and type.
            switch (operation)
            {
            case Op::Add:
                return MakeValueScript<T, T, T>([](T l, T r) { return Add(l, r); });
            case Op::Sub:
                return MakeValueScript<T, T, T>([](T l, T r) { return Sub(l, r); });
            case Op::Mul:
                return MakeValueScript<T, T, Scale>([](T l, Scale r) { return Mul(l, r); });
            case Op::Div:
                // A vector is divided by multiplying it with the reciprocal: (2,4) over 2 gives k
                // = 0.5 and then (1,2).
                if constexpr (IsVector<T>)
                    return MakeValueScript<T, T, float>([](T l, float r) {
                        const float k = 1.0f / r;
                        return l * k;
                    });
                else
                    return MakeValueScript<T, T, T>([](T l, T r) { return Div(l, r); });
            case Op::Mod:
                return MakeValueScript<T, T, T>([](T l, T r) { return Mod(l, r); });
            case Op::Square:
                return MakeValueScript<T, T>([](T x) { return Square(x); });
            case Op::Cube:
                return MakeValueScript<T, T>([](T x) { return Cube(x); });
            case Op::Negate:
                return MakeValueScript<T, T>([](T x) { return Negate(x); });
            case Op::END:
                break;
            }
            return nullptr;
        }

        template <typename Visit>
        bool VisitArithmeticType(PinType type, Visit&& visit)
        {
            // Returns whether the type is one of the six; for the matching type the visitor
            // receives its PinTag.
            return VisitPinType<PinType::Int, PinType::Int64, PinType::Float, PinType::vec2, PinType::vec3,
                                PinType::vec4>(type, std::forward<Visit>(visit));
        }

        bool IsVectorType(PinType type) { return type == PinType::vec2 || type == PinType::vec3 || type == PinType::vec4; }
    }

    Scope<Node> ArithmeticNode::CreateNode(const std::string& typeString)
    {
        const uint32_t id = GenerateElementID();
        const auto parsed = ParseVariantAndPinType<ArithmeticNode, Type>(typeString);
        if (!parsed)
            return nullptr;
        const auto [operation, type] = *parsed;
        // The empty visitor only tests that the parsed type is one of the six arithmetic types;
        // END or any other type gives null.
        if (operation == Type::END || !VisitArithmeticType(type, [](auto) {}))
            return nullptr;

        auto node = CreateScope<ArithmeticNode>();
        node->ID = id;
        node->Category = NodeCategory::Arithmetic;
        node->Name = EnumName(operation);
        node->Operation = operation;
        const bool vector = IsVectorType(type);
        switch (operation)
        {
        case Type::Square:
        case Type::Cube:
        case Type::Negate:
            // Unary operations get one input, named lhs on vectors and unnamed on scalars.
            node->AddInput(vector ? "lhs" : "", type);
            break;
        case Type::Mul:
        case Type::Div:
            node->AddInput("lhs", type);
            // Mul and Div on vectors take a Float right operand, which matches Scale in
            // MakeScript.
            node->AddInput("rhs", vector ? PinType::Float : type);
            break;
        default:
            node->AddInput("lhs", type);
            node->AddInput("rhs", type);
            break;
        }
        // The output always has the node's own pin type.
        node->AddOutput("", type);
        return node;
    }

    NodeScript::INodeScript* ArithmeticNode::CreateScript(uint32_t entity)
    {
        if (Inputs.empty())
            return nullptr;
        Scope<NodeScript::INodeScript> script;
        // The first input carries the node's pin type. A type outside the six leaves script empty.
        VisitArithmeticType(Inputs[0].Type, [&]<PinType P>(PinTag<P>) { script = MakeScript<P>(Operation); });
        return RegisterNodeScript(entity, ID, std::move(script));
    }

    std::string ArithmeticNode::GetTypeInString() const
    {
        // A node without inputs writes PinType::END as its type.
        return VariantAndPinTypeString(Operation, Inputs.empty() ? PinType::END : Inputs[0].Type);
    }
}
