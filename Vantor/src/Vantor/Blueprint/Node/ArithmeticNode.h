#pragma once

#include "Vantor/Blueprint/Node/Node.h"

namespace Vantor
{
    // One of eight operations on Int, Int64, Float, vec2, vec3 or vec4 values;
    // a pure data node. Type strings: "<operation>:<pin type>", e.g. Div:Float.
    class ArithmeticNode : public Node
    {
    public:
        enum class Type : int32_t
        {
            Add = 0,
            Sub,
            Mul,
            Div,
            Mod,
            Square,
            Cube,
            Negate,
            END,
        };

        static Scope<Node> CreateNode(const std::string& typeString);
        NodeScript::INodeScript* CreateScript(uint32_t entity) override;
        std::string GetTypeInString() const override;

        Type Operation = Type::END;
    };
}
