#pragma once

#include "Vantor/Blueprint/Node/Node.h"

namespace Vantor
{
    // Min, max, clamp, lerp and smoothstep on floats; a pure data node whose
    // type string is the operation's name.
    class InterpolateNode : public Node
    {
    public:
        enum class Type : int32_t
        {
            Min = 0,
            Max,
            Clamp,
            Lerp,
            Smoothstep,
            END,
        };

        static Scope<Node> CreateNode(const std::string& typeString);
        NodeScript::INodeScript* CreateScript(uint32_t entity) override;
        std::string GetTypeInString() const override;

        Type Operation = Type::END;
    };
}
