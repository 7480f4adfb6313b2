#pragma once

#include "Vantor/Blueprint/Node/Node.h"

namespace Vantor
{
    // Boolean not, or, and, nor, nand and xor; a pure data node whose type
    // string is the operation's name.
    class LogicNode : public Node
    {
    public:
        enum class Type : int32_t
        {
            Not = 0,
            Or,
            And,
            Nor,
            Nand,
            Xor,
            END,
        };

        static Scope<Node> CreateNode(const std::string& typeString);
        NodeScript::INodeScript* CreateScript(uint32_t entity) override;
        std::string GetTypeInString() const override;

        Type Operation = Type::END;
    };
}
