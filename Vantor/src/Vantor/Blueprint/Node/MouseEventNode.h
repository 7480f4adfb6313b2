#pragma once

#include <cstdint>
#include <string>

#include "Vantor/Blueprint/Node/Node.h"

namespace Vantor
{
    // Starts a flow when a mouse button is pressed, held (every frame it stays
    // down) or released during play. The window delivers only the left and
    // right buttons, so the middle-button kinds build but never run.
    class MouseEventNode : public Node
    {
    public:
        // Three kinds per button, the button's number times three plus
        // 0 held, 1 pressed, 2 released.
        enum class Type : int32_t
        {
            LeftMouseHold = 0,
            LeftMousePressed,
            LeftMouseReleased,
            RightMouseHold,
            RightMousePressed,
            RightMouseReleased,
            MiddleMouseHold,
            MiddleMousePressed,
            MiddleMouseReleased,
            END,
        };

        static Scope<Node> CreateNode(const std::string& typeString);
        NodeScript::INodeScript* CreateScript(uint32_t entity) override;
        std::string GetTypeInString() const override;

        Type Kind = Type::END;
    };
}
