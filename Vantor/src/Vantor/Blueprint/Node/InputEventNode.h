#pragma once

#include <cstdint>
#include <string>

#include "Vantor/Blueprint/Node/Node.h"

namespace Vantor
{
    // Starts a flow when a keyboard key is pressed, held (every frame it stays
    // down) or released during play. Type string: <kind>:<key name>, the key
    // name one of the key table's (NodeScript/KeyboardKeyList.h).
    class InputEventNode : public Node
    {
    public:
        enum class Type : int32_t
        {
            KeyHold = 0,
            KeyPressed,
            KeyReleased,
            END,
        };

        // The key name is not checked here: a node naming no key loads and
        // saves, but builds no script.
        static Scope<Node> CreateNode(const std::string& typeString);
        // Null, with a warning and no listener, when the stored key name is no key.
        NodeScript::INodeScript* CreateScript(uint32_t entity) override;
        std::string GetTypeInString() const override;

        Type Kind = Type::END;
        std::string Key;
    };
}
