/*
 * Moves NavAgent entities by setting their RigidBody velocity from each agent's state. Idlers
 * stop, and patrollers walk their patrol route back and forth. Chasers follow a path to their
 * target that is found again on each update. Returners path back to their patrol point or home.
 * Paths come from the global grid mesh and are stored as cell centres in the agent's path slot.
 * OnBeginPlay records each agent's home, picks its starting state and points every enemy at the
 * player. OnRender draws debug boxes for agents and their waypoints.
 */
#include "Vantor/Systems/NavAgentSystem.h"

#include "Vantor/AI/GridMesh.h"
#include "Vantor/AI/NavDebugLines.h"
#include "Vantor/ECS/ComponentManager.h"
#include "Vantor/ECS/Components/NavAgent.h"
#include "Vantor/ECS/Components/RigidBody.h"
#include "Vantor/ECS/Components/Transform.h"
#include "Vantor/Events/Event.h"

namespace Vantor::ECS
{
    namespace
    {
        constexpr vek::Vector4<float> kGreen{0.0f, 1.0f, 0.0f, 1.0f};
        constexpr vek::Vector4<float> kBlue{0.0f, 0.0f, 1.0f, 1.0f};
        // Waypoint boxes are drawn 0.4 units square.
        constexpr float kWaypointHalfSize = 0.2f;

        // The patrol point the agent walks to; an index past the end of a
        // route that was baked anew is taken back to its last point.
        uint32_t PatrolIndex(NavAgent& agent)
        {
            // Callers must pass an agent whose patrol route is not empty, since count - 1 would
            // wrap for zero. With 3 points, a stored index of 5 becomes 2.
            const auto count = static_cast<uint32_t>(agent.paths[NavAgent::kPatrolRoute].Points.size());
            if (static_cast<uint32_t>(agent.waypointIndex) >= count)
                agent.waypointIndex = static_cast<int32_t>(count - 1);
            return static_cast<uint32_t>(agent.waypointIndex);
        }

        void Patrol(NavAgent& agent, const Transform& transform, RigidBody& body)
        {
            const NavPath& route = agent.paths[NavAgent::kPatrolRoute];
            if (route.Points.empty())
                return;
            const auto count = static_cast<uint32_t>(route.Points.size());
            uint32_t index = PatrolIndex(agent);
            const vek::Vector3<float>& point = route.Points[index];
            const float distance = NavAgent::ArrivalDistance(body, point);
            agent.SteerTowards(transform.Translation, body, point);
            // The agent keeps being steered towards the point; only once within the route's
            // Threshold does the index move on.
            if (distance > route.Threshold)
                return;
            // Past either end (below 0 wraps to a large index) the walk turns
            // and targets the end point once more.
            index += static_cast<uint32_t>(agent.waypointStep);
            // With 3 points, index 2 and step 1, the sum 3 is past the end, so the step becomes -1
            // and the index is 2 again. At index 0 with step -1 the sum wraps to 4294967295 and
            // the step flips back to 1.
            if (index >= count)
            {
                agent.waypointStep = -agent.waypointStep;
                index += static_cast<uint32_t>(agent.waypointStep);
            }
            agent.waypointIndex = static_cast<int32_t>(index);
        }

        // The path from the agent's cell to the goal's, as cell centres.
        void SetPath(NavAgent& agent, const AI::CellPath& cells)
        {
            // The path slot is rebuilt on each call, and its threshold is reset to the fixed
            // arrival distance.
            NavPath& path = agent.paths[NavAgent::kPath];
            path.Points.clear();
            for (auto it = cells.rbegin(); it != cells.rend(); ++it)
                path.Points.push_back((*it)->centre);
            path.Threshold = NavPath::kArrivalDistance;
        }

        void Chase(ComponentManager& components, EntityID entity, NavAgent& agent, const Transform& transform,
                   RigidBody& body)
        {
            // A target that is gone, or never had a place, leaves nothing to chase.
            if (!components.ReadComponent<Transform>(agent.target))
            {
                body.Velocity = {0.0f, 0.0f, 0.0f};
                return;
            }
            // Chasing finds a new path on each update, so a moving target is followed; without a
            // grid mesh the path is emptied.
            SetPath(agent, AI::g_GridMesh ? AI::g_GridMesh->FindPath(components, entity, agent.target)
                                          : AI::CellPath{});
            agent.FollowPath(transform, body);
        }

        void Return(ComponentManager& components, EntityID entity, NavAgent& agent, const Transform& transform,
                    RigidBody& body)
        {
            const NavPath& route = agent.paths[NavAgent::kPatrolRoute];
            const bool hasRoute = !route.Points.empty();
            // The goal is the patrol point the agent left off at, or its home when it has no
            // route.
            const vek::Vector3<float> goal = hasRoute ? route.Points[PatrolIndex(agent)] : agent.homePosition;
            const AI::CellPath cells =
                AI::g_GridMesh ? AI::g_GridMesh->FindPath(components, entity, goal) : AI::CellPath{};
            // One cell means the agent already stands in the goal's cell. An empty result leaves
            // the agent RETURNING and following an empty path.
            if (cells.size() == 1)
            {
                // Arrived: back on patrol at once, or idle after this last step home.
                if (hasRoute)
                {
                    agent.SetState(AgentState::PATROLLING);
                    return;
                }
                agent.SetState(AgentState::IDLING);
            }
            SetPath(agent, cells);
            agent.FollowPath(transform, body);
        }
    }

    void NavAgentSystem::OnBeginPlay(ComponentManager& components)
    {
        // Player stays 0 when no agent is of player type; with several, the last one found is
        // taken.
        EntityID player = 0;
        for (EntityID entity : Entities)
        {
            NavAgent* agent = components.GetComponent<NavAgent>(entity);
            const Transform* transform = components.ReadComponent<Transform>(entity);
            if (!agent || !transform)
                continue;
            agent->homePosition = transform->GetGlobalPosition() + agent->Offset;
            // The starting state is chosen from Waypoints, not from the patrol route slot that
            // Patrol reads.
            agent->SetState(agent->Waypoints.empty() ? AgentState::IDLING : AgentState::PATROLLING);
            if (agent->AgentType == AgentType::PLAYER)
            {
                agent->SetState(AgentState::NONE);
                player = entity;
            }
        }
        // A second pass is needed because an enemy may come before the player in the set and would
        // otherwise get the wrong target.
        for (EntityID entity : Entities)
        {
            NavAgent* agent = components.GetComponent<NavAgent>(entity);
            if (agent && agent->AgentType == AgentType::ENEMIES)
                agent->target = player;
        }
    }

    void NavAgentSystem::OnEndPlay(ComponentManager& components)
    {
        // Only the walk counters return to the start; states and targets are set again by
        // OnBeginPlay.
        for (EntityID entity : Entities)
            if (NavAgent* agent = components.GetComponent<NavAgent>(entity))
            {
                agent->waypointStep = 1;
                agent->waypointIndex = 0;
                agent->pathIndex = 0;
            }
    }

    void NavAgentSystem::OnUpdate(float dt, ComponentManager& components)
    {
        for (EntityID entity : Entities)
        {
            NavAgent* agent = components.GetComponent<NavAgent>(entity);
            const Transform* transform = components.ReadComponent<Transform>(entity);
            RigidBody* body = components.GetComponent<RigidBody>(entity);
            if (!agent || !transform || !body)
                continue;
            switch (agent->State())
            {
            case AgentState::IDLING:
                body->Velocity = {0.0f, 0.0f, 0.0f};
                break;
            case AgentState::PATROLLING:
                Patrol(*agent, *transform, *body);
                break;
            case AgentState::CHASING:
                Chase(components, entity, *agent, *transform, *body);
                break;
            case AgentState::RETURNING:
                Return(components, entity, *agent, *transform, *body);
                break;
            default: // NONE and ATTACKING are moved by others
                break;
            }
        }
    }

    void NavAgentSystem::OnRender(float dt, ComponentManager& components)
    {
        // The grid mesh's own debug drawing runs whenever a mesh exists; the agent boxes below
        // need NavDebugDraw.
        if (AI::g_GridMesh)
            AI::g_GridMesh->DebugDraw();
        if (!AI::NavDebugDraw)
            return;
        for (EntityID entity : Entities)
        {
            const NavAgent* agent = components.GetComponent<NavAgent>(entity);
            const Transform* transform = components.ReadComponent<Transform>(entity);
            if (!agent || !transform)
                continue;
            // The box lies flat at the agent's height and spans Bounds.x either side in x and
            // Bounds.y in z, around its local Translation plus Offset.
            const vek::Vector3<float> c = transform->Translation + agent->Offset;
            AI::NavDebugLines::AddBox({c.x - agent->Bounds.x, c.y, c.z + agent->Bounds.y},
                                      {c.x + agent->Bounds.x, c.y, c.z - agent->Bounds.y}, kGreen);
            for (const vek::Vector3<float>& w : agent->Waypoints)
                AI::NavDebugLines::AddBox({w.x - kWaypointHalfSize, w.y, w.z + kWaypointHalfSize},
                                          {w.x + kWaypointHalfSize, w.y, w.z - kWaypointHalfSize}, kBlue);
        }
    }

    void NavAgentSystem::OnEvent(Event& event) {}
}
