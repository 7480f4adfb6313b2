#pragma once

#include <cstdint>
#include <string>

#include "Vantor/Blueprint/Node/Node.h"

namespace Vantor
{
    // Utility nodes: printing to the log, quitting the game, and reading the
    // mouse in view pixels, in normalised device coordinates, on the ground
    // plane and as its movement since the last frame.
    class UtilityNode : public Node
    {
    public:
        enum class Type : int32_t
        {
            Print = 0,
            GetCorrectMousePosition,
            GetMousePosition,
            GetMousePositionXZ,
            GetMouseDelta,
            QuitGame,
            END,
        };

        static Scope<Node> CreateNode(const std::string& typeString);
        NodeScript::INodeScript* CreateScript(uint32_t entity) override;
        std::string GetTypeInString() const override;

        Type Kind = Type::END;
    };
}
