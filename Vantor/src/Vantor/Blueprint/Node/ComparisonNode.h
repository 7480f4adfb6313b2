#pragma once

#include "Vantor/Blueprint/Node/Node.h"

namespace Vantor
{
    // Compares two values of one pin type to a Bool; a pure data node. Type
    // strings: "<comparison>:<pin type>", e.g. LessThan:Float. Every pin type
    // makes a node; only Bool, Byte, Int, Int64 and Float have a script.
    class ComparisonNode : public Node
    {
    public:
        enum class Type : int32_t
        {
            Equal = 0,
            NotEqual,
            LessThan,
            MoreThan,
            InclusiveLessThan,
            InclusiveMoreThan,
            END,
        };

        static Scope<Node> CreateNode(const std::string& typeString);
        NodeScript::INodeScript* CreateScript(uint32_t entity) override;
        std::string GetTypeInString() const override;

        Type Comparison = Type::END;
    };
}
