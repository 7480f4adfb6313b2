#pragma once

#include <cstdint>
#include <string>

#include "Vantor/Blueprint/Node/Node.h"

namespace Vantor
{
    // Reads and sets the state of an entity's navigation agent, tells the
    // player and enemies apart, measures the distance to the agent's target
    // and gives the player's entity. An entity without NavAgent is passed
    // over in silence.
    class AINode : public Node
    {
    public:
        enum class Type : int32_t
        {
            IsChasing = 0,
            IsReturning,
            IsAttacking,
            IsPatrolling,
            IsIdling,
            IsPlayer,
            IsEnemy,
            SetAgentStateIdling,
            SetAgentStateChasing,
            SetAgentStateReturning,
            SetAgentStateAttacking,
            GetDistanceToPlayer,
            GetPlayerID,
            END,
        };

        static Scope<Node> CreateNode(const std::string& typeString);
        NodeScript::INodeScript* CreateScript(uint32_t entity) override;
        std::string GetTypeInString() const override;

        Type Kind = Type::END;
    };
}
