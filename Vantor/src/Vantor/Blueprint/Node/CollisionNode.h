#pragma once

#include <cstdint>
#include <string>

#include "Vantor/Blueprint/Node/Node.h"

namespace Vantor
{
    // Starts a flow when the physics reports that the owner entity entered or
    // stays in a trigger overlap ("This", "Other"), or that it was the first
    // entity of a hit ("This", "Other", "Hit Location", "Hit Normal").
    class CollisionNode : public Node
    {
    public:
        enum class Type : int32_t
        {
            EventOverlapEnter = 0,
            EventOverlapping,
            EventOverlapExit, // reserved: no node of this kind is made
            EventHit,
            END,
        };

        static Scope<Node> CreateNode(const std::string& typeString);
        NodeScript::INodeScript* CreateScript(uint32_t entity) override;
        std::string GetTypeInString() const override;

        Type Kind = Type::END;
    };
}
