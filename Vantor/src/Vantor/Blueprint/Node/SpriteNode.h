#pragma once

#include <cstdint>
#include <string>

#include "Vantor/Blueprint/Node/Node.h"

namespace Vantor
{
    // Reads, sets and toggles whether a target's sprite is drawn mirrored:
    // the Flipped flag of its first frame.
    class SpriteNode : public Node
    {
    public:
        enum class Type : int32_t
        {
            GetSpriteFlipped = 0,
            SetSpriteFlipped,
            FlipSprite,
            END,
        };

        static Scope<Node> CreateNode(const std::string& typeString);
        NodeScript::INodeScript* CreateScript(uint32_t entity) override;
        std::string GetTypeInString() const override;

        Type Kind = Type::END;
    };
}
