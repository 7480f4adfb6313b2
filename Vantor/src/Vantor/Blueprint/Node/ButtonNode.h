#pragma once

#include <cstdint>
#include <string>

#include "Vantor/Blueprint/Node/Node.h"

namespace Vantor
{
    // Starts a flow when the owner entity, used as an on-screen button, is
    // clicked, held, released or hovered. While the scene shows a canvas, only
    // a button inside the topmost canvas runs its flows (the listener decides).
    class ButtonNode : public Node
    {
    public:
        enum class Type : int32_t
        {
            EventButtonPress = 0,
            EventButtonHold,
            EventButtonRelease,
            EventButtonHoverEnter,
            EventButtonHover,
            EventButtonHoverExit,
            END,
        };

        static Scope<Node> CreateNode(const std::string& typeString);
        NodeScript::INodeScript* CreateScript(uint32_t entity) override;
        std::string GetTypeInString() const override;

        Type Kind = Type::END;
    };
}
