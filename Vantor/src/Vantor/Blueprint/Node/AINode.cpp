/*
 * Turns each AI node kind into a script over an entity's NavAgent. State and type tests give a
 * value, state setters run on the flow, and two kinds compute a distance and a target id.
 * CreateNode builds a node from its row in s_Kinds. CreateScript makes the kind's script for an
 * entity and registers it under the node's ID. Every kind except GetPlayer reads its entity from
 * the Entity input; GetPlayer looks at the entity the script was built for.
 */
#include "Vantor/Blueprint/Node/AINode.h"

#include <cmath>

#include "Vantor/Blueprint/Node/ComponentNodes.h"
#include "Vantor/ECS/Components/NavAgent.h"
#include "Vantor/ECS/Components/Transform.h"

namespace Vantor
{
    namespace
    {
        using Kind = AINode::Type;
        using ECS::AgentState;
        using ECS::AgentType;
        using ECS::NavAgent;
        using namespace KindPins;

        constexpr PinSpec EntityPin{"Entity", PinType::Entity};
        constexpr PinSpec Output{"Output", PinType::Bool};

        // The thirteen rows follow the order of AINode::Type, one per kind before END. Each row
        // gives the display name, the input pins and the output pins.
        const NodeKindTable<AINode> s_Kinds{{
            {"Is Chasing", {EntityPin}, {Output}},
            {"Is Returning", {EntityPin}, {Output}},
            {"Is Attacking", {EntityPin}, {Output}},
            {"Is Patrolling", {EntityPin}, {Output}},
            {"Is Idling", {EntityPin}, {Output}},
            {"Is Player", {EntityPin}, {Output}},
            {"Is Enemy", {EntityPin}, {Output}},
            {"Set Idling", {Flow, EntityPin}, {Flow}},
            {"Set Chasing", {Flow, EntityPin}, {Flow}},
            {"Set Returning", {Flow, EntityPin}, {Flow}},
            {"Set Attacking", {Flow, EntityPin}, {Flow}},
            {"Get Distance to Player", {EntityPin}, {{"Distance", PinType::Float}}},
            {"GetPlayer", {}, {{"ID", PinType::Entity}}},
        }};

        // Compares the agent's State() with the state bound here; the state comes from the kind
        // when the script is built, not from a pin.
        Scope<NodeScript::INodeScript> StateTest(AgentState state)
        {
            return ComponentValue<NavAgent, bool>([state](const NavAgent& agent) { return agent.State() == state; });
        }

        // Compares the agent's AgentType field with the PLAYER or ENEMIES value that MakeScript
        // passes.
        Scope<NodeScript::INodeScript> TypeTest(AgentType type)
        {
            return ComponentValue<NavAgent, bool>([type](const NavAgent& agent) { return agent.AgentType == type; });
        }

        // Calls the agent's SetState with the state bound here on each flow, instead of writing a
        // field directly.
        Scope<NodeScript::INodeScript> SetState(AgentState state)
        {
            return ComponentFlow<NavAgent>([state](NavAgent& agent) { agent.SetState(state); });
        }

        // Straight-line distance between the translations of the entity and
        // of its agent's target. Without an agent, or when the target (or
        // the entity) is no longer there, 0.
        float DistanceToTarget(uint32_t entity)
        {
            const NavAgent* agent = FindComponent<NavAgent>(entity);
            if (!agent)
                return 0.0f;
            // The target's Transform is looked up by the id stored in the agent, so a target id
            // with no Transform falls into the 0 result below.
            const ECS::Transform* own = FindComponent<const ECS::Transform>(entity);
            const ECS::Transform* target = FindComponent<const ECS::Transform>(agent->target);
            if (!own || !target)
                return 0.0f;
            const vek::Vector3<float> d = own->Translation - target->Translation;
            // Example: own at (0,0,0) and target at (3,4,0) give d = (-3,-4,0), and sqrt(9+16+0) =
            // 5.
            return std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z);
        }

        // Maps the kind to its script. owner is the entity the script is built for and is used
        // only by GetPlayerID. END and any value outside the enum give null.
        Scope<NodeScript::INodeScript> MakeScript(Kind kind, uint32_t owner)
        {
            switch (kind)
            {
            case Kind::IsChasing:
                return StateTest(AgentState::CHASING);
            case Kind::IsReturning:
                return StateTest(AgentState::RETURNING);
            case Kind::IsAttacking:
                return StateTest(AgentState::ATTACKING);
            case Kind::IsPatrolling:
                return StateTest(AgentState::PATROLLING);
            case Kind::IsIdling:
                return StateTest(AgentState::IDLING);
            case Kind::IsPlayer:
                return TypeTest(AgentType::PLAYER);
            case Kind::IsEnemy:
                return TypeTest(AgentType::ENEMIES);
            case Kind::SetAgentStateIdling:
                return SetState(AgentState::IDLING);
            case Kind::SetAgentStateChasing:
                return SetState(AgentState::CHASING);
            case Kind::SetAgentStateReturning:
                return SetState(AgentState::RETURNING);
            case Kind::SetAgentStateAttacking:
                return SetState(AgentState::ATTACKING);
            case Kind::GetDistanceToPlayer:
                return MakeValueScript<float, uint32_t>(&DistanceToTarget);
            case Kind::GetPlayerID:
                // The owner's agent's target, looked up at every pull.
                return MakeValueScript<uint32_t>([owner] {
                    const NavAgent* agent = FindComponent<NavAgent>(owner);
                    // An owner without NavAgent gives entity id 0.
                    return agent ? agent->target : 0u;
                });
            case Kind::END:
                break;
            }
            return nullptr;
        }
    }

    Scope<Node> AINode::CreateNode(const std::string& typeString)
    {
        return CreateKindNode<AINode>(typeString, NodeCategory::AI, s_Kinds);
    }

    NodeScript::INodeScript* AINode::CreateScript(uint32_t entity)
    {
        // entity is used both as the key of the registration and as the owner that GetPlayerID
        // captures.
        return RegisterNodeScript(entity, ID, MakeScript(Kind, entity));
    }

    std::string AINode::GetTypeInString() const { return std::string(EnumName(Kind)); }
}
