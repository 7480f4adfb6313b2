#pragma once

#include "Vantor/Blueprint/Node/Node.h"

namespace Vantor
{
    // Absolute value, rounding, roots, powers, logarithm, clamp, min and max;
    // a pure data node whose type string is the operation's name.
    class NumericalNode : public Node
    {
    public:
        enum class Type : int32_t
        {
            Abs_int = 0,
            Abs_int64,
            Abs_float,
            Floor,
            Ceil,
            Round,
            Sqrt,
            Pow,
            Log,
            Clamp,
            Min,
            Max,
            END,
        };

        static Scope<Node> CreateNode(const std::string& typeString);
        NodeScript::INodeScript* CreateScript(uint32_t entity) override;
        std::string GetTypeInString() const override;

        Type Operation = Type::END;
    };
}
