#pragma once

#include <cstdint>
#include <string>

#include "Vantor/Blueprint/Node/Node.h"

namespace Vantor
{
    // Starts a flow when play begins or ends, on every frame (giving the
    // frame time as "dt"), or when the owner entity's health is damaged,
    // recovers or runs out. The play and tick kinds run for every entity
    // that has one; the health kinds only for their own entity's events.
    class GameEventNode : public Node
    {
    public:
        enum class Type : int32_t
        {
            Event_BeginPlay = 0,
            Event_EndPlay,
            Event_OnTick,
            Event_OnDamaged,
            Event_OnRecovered,
            Event_OnDead,
            END,
        };

        static Scope<Node> CreateNode(const std::string& typeString);
        NodeScript::INodeScript* CreateScript(uint32_t entity) override;
        std::string GetTypeInString() const override;

        Type Kind = Type::END;
    };
}
