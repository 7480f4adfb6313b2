#pragma once

#include <cstdint>
#include <string>

#include "Vantor/Blueprint/Node/Node.h"

namespace Vantor
{
    // "Apply Damage": takes targets, a damage amount and a damage type and
    // changes nothing. It has no Flow pins, so no graph runs it; it can be
    // made, linked, saved and loaded like any node.
    class GameplayNode : public Node
    {
    public:
        enum class Type : int32_t
        {
            ApplyDamage = 0,
            END,
        };

        static Scope<Node> CreateNode(const std::string& typeString);
        NodeScript::INodeScript* CreateScript(uint32_t entity) override;
        std::string GetTypeInString() const override;

        Type Kind = Type::END;
    };
}
