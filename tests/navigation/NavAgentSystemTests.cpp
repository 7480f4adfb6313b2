/*
 * Checks NavAgentSystem on the fixture's fresh 4 by 4 grid, whose cell centres lie at 0, 2, 4 and
 * 6 on x and z. OnBeginPlay sets each agent's home, state and target. OnUpdate then steers it one
 * frame at a time, writing the body's velocity, the path points and the route and path indices.
 * Each agent enters the system's Entities set through Agent. Between frames, Place moves the
 * transform and body together, standing in for physics. Update runs one 16 ms frame, so each
 * expectation describes the result of a single step.
 */
#include "NavTestSupport.h"

#include "Vantor/Systems/NavAgentSystem.h"

#include <cmath>

using namespace NavTest;

namespace
{
    class NavAgentSystemTest : public NavFixture
    {
    protected:
        // Registers the entity in the system's Entities set, the IDs the system's hooks work on;
        // cases that reuse one test erase the ID again so later frames leave that agent alone.
        EntityID Agent(const V3& at, NavAgent agent = {}, bool withBody = true)
        {
            const EntityID id = MakeAgent(at, std::move(agent), withBody);
            m_System.Entities.insert(id);
            return id;
        }

        // Puts the agent's transform and body at the point, as the physics would.
        static void Place(EntityID id, const V3& at)
        {
            Get<Transform>(id)->Translation = at;
            Get<RigidBody>(id)->Position = at;
        }

        // One 16 ms frame; the tests move agents between frames with Place and then check what
        // this single step wrote.
        void Update() { m_System.OnUpdate(0.016f, Components()); }

        static NavAgent& AgentOf(EntityID id) { return *Get<NavAgent>(id); }
        static V3 Velocity(EntityID id) { return Get<RigidBody>(id)->Velocity; }

        Vantor::ECS::NavAgentSystem m_System;
    };

    // Velocities are normalised directions times Speed, so they are compared per axis within 1e-5
    // rather than exactly.
    void ExpectNear(const V3& actual, const V3& expected)
    {
        EXPECT_NEAR(actual.x, expected.x, 1e-5f);
        EXPECT_NEAR(actual.y, expected.y, 1e-5f);
        EXPECT_NEAR(actual.z, expected.z, 1e-5f);
    }
}

TEST_F(NavAgentSystemTest, BeginPlaySetsHomeStateAndTheEnemiesTarget)
{
    NavAgent patroller;
    patroller.AgentType = AgentType::ENEMIES;
    patroller.Offset = {0.5f, 1.0f, 0.0f};
    patroller.Waypoints = {{2.0f, 0.0f, 2.0f}};
    patroller.target = 77;
    const EntityID enemy = Agent({2.0f, 0.0f, 4.0f}, patroller);
    const EntityID idler = Agent({0.0f, 0.0f, 0.0f});
    NavAgent player;
    player.AgentType = AgentType::PLAYER;
    player.Waypoints = {{2.0f, 0.0f, 2.0f}};
    const EntityID first = Agent({4.0f, 0.0f, 4.0f}, player);
    const EntityID last = Agent({6.0f, 0.0f, 6.0f}, player);

    // Home is position plus Offset: (2, 0, 4) + (0.5, 1, 0) = (2.5, 1, 4). An agent with waypoints
    // starts patrolling, one without idles, and players get no state. With two players the enemy
    // ends on the one made later, and its preset target 77 is overwritten.
    m_System.OnBeginPlay(Components());
    EXPECT_EQ(AgentOf(enemy).homePosition, V3(2.5f, 1.0f, 4.0f));
    EXPECT_EQ(AgentOf(enemy).State(), AgentState::PATROLLING);
    EXPECT_EQ(AgentOf(idler).State(), AgentState::IDLING);
    EXPECT_EQ(AgentOf(first).State(), AgentState::NONE);
    EXPECT_EQ(AgentOf(last).State(), AgentState::NONE);
    EXPECT_EQ(AgentOf(enemy).target, last);
    EXPECT_EQ(AgentOf(idler).target, 0u); // only ENEMIES agents take the player

    // Without a player the enemies target entity 0.
    m_System.Entities.erase(first);
    m_System.Entities.erase(last);
    m_System.OnBeginPlay(Components());
    EXPECT_EQ(AgentOf(enemy).target, 0u);
}

TEST_F(NavAgentSystemTest, APatrolWalksTheRouteForthAndBackVisitingEachEndTwice)
{
    NavAgent walker;
    walker.SetState(AgentState::PATROLLING);
    walker.Speed = 3.0f;
    // A three-point route on cell centres; the agent starts at (0, 0, 1), one unit from point 0.
    walker.paths[NavAgent::kPatrolRoute].Points = {{0.0f, 0.0f, 0.0f}, {2.0f, 0.0f, 0.0f}, {2.0f, 0.0f, 2.0f}};
    const EntityID id = Agent({0.0f, 0.0f, 1.0f}, walker);

    // Away from point 0: steered toward it at Speed, nothing advances.
    Update();
    // The direction (0, 0, -1) times Speed 3; facing holds the x and z of that direction.
    ExpectNear(Velocity(id), V3(0.0f, 0.0f, -3.0f));
    EXPECT_EQ(AgentOf(id).facing, (vek::Vector2<float>{0.0f, -1.0f}));
    EXPECT_EQ(AgentOf(id).waypointIndex, 0);

    // Standing on each target in turn.
    std::vector<int32_t> indices;
    std::vector<int32_t> steps;
    // Each frame the agent stands 0.05 from its current target, near enough to count as arrived,
    // so each update moves the index by waypointStep. At an end the step flips and the index stays
    // put for one frame, which is why 2 and 0 each appear twice.
    for (int frame = 0; frame < 8; ++frame)
    {
        const auto& points = AgentOf(id).paths[NavAgent::kPatrolRoute].Points;
        Place(id, points[AgentOf(id).waypointIndex] + V3(0.05f, 0.0f, 0.0f));
        Update();
        indices.push_back(AgentOf(id).waypointIndex);
        steps.push_back(AgentOf(id).waypointStep);
    }
    EXPECT_EQ(indices, (std::vector<int32_t>{1, 2, 2, 1, 0, 0, 1, 2}));
    EXPECT_EQ(steps, (std::vector<int32_t>{1, 1, -1, -1, -1, 1, 1, 1}));

    // A route baked anew with fewer points: the index goes back to its last point.
    AgentOf(id).paths[NavAgent::kPatrolRoute].Points.resize(1);
    AgentOf(id).waypointIndex = 2;
    Place(id, {0.0f, 0.0f, 2.0f});
    Update();
    ExpectNear(Velocity(id), V3(0.0f, 0.0f, -3.0f));

    // End of play resets the walk.
    m_System.OnEndPlay(Components());
    // Index and step return to their starting values and pathIndex to 0, while the state set
    // before play is kept.
    EXPECT_EQ(AgentOf(id).waypointIndex, 0);
    EXPECT_EQ(AgentOf(id).waypointStep, 1);
    EXPECT_EQ(AgentOf(id).pathIndex, 0);
    EXPECT_EQ(AgentOf(id).State(), AgentState::PATROLLING);
}

TEST_F(NavAgentSystemTest, AChasingAgentFollowsAFreshPathToItsTarget)
{
    const EntityID target = Make({6.0f, 0.0f, 6.0f});
    NavAgent hunter;
    hunter.SetState(AgentState::CHASING);
    hunter.target = target;
    hunter.Speed = 2.0f;
    // The agent stands in cell (0, 0), whose centre is the origin; the target is in the far corner
    // cell at (6, 0, 6).
    const EntityID id = Agent({0.2f, 0.0f, 0.0f}, hunter);

    Update();
    const auto& path = AgentOf(id).paths[NavAgent::kPath];
    // The path runs diagonally from the agent's cell to the target's cell, with cell centres in
    // order.
    EXPECT_EQ(path.Points, (std::vector<V3>{{0, 0, 0}, {2, 0, 2}, {4, 0, 4}, {6, 0, 6}}));
    EXPECT_EQ(path.Threshold, 0.1f);
    // First toward its own cell's centre.
    ExpectNear(Velocity(id), V3(-2.0f, 0.0f, 0.0f));
    EXPECT_EQ(AgentOf(id).pathIndex, 0);

    // Arrived at the centre: the index moves on, while the path is rebuilt from
    // the agent's cell every frame.
    Place(id, {0.0f, 0.0f, 0.05f});
    // 0.05 from (0, 0, 0) is within the 0.1 threshold, so the index moves to 1.
    Update();
    EXPECT_EQ(AgentOf(id).pathIndex, 1);
    Update();
    // Toward point 1 at (2, 0, 2) from (0, 0, 0.05): the direction (2, 0, 1.95) scaled to length
    // Speed 2.
    const float length = std::sqrt(2.0f * 2.0f + 1.95f * 1.95f);
    ExpectNear(Velocity(id), V3(2.0f, 0.0f, 1.95f) * (2.0f / length));

    // An index past the end of the rebuilt path is taken back to its last point.
    AgentOf(id).pathIndex = 9;
    // (3.5, 0, 6) lies in the cell centred at (4, 0, 6), so the new path has two points. Index 9
    // becomes 1, and (2.5, 0, 0) scales to (2, 0, 0).
    Place(id, {3.5f, 0.0f, 6.0f});
    Update();
    EXPECT_EQ(AgentOf(id).paths[NavAgent::kPath].Points, (std::vector<V3>{{4, 0, 6}, {6, 0, 6}}));
    EXPECT_EQ(AgentOf(id).pathIndex, 1);
    ExpectNear(Velocity(id), V3(2.0f, 0.0f, 0.0f));

    // In the target's cell: a one-point path toward the cell's centre.
    Place(id, {5.5f, 0.0f, 6.5f});
    Update();
    EXPECT_EQ(AgentOf(id).paths[NavAgent::kPath].Points, (std::vector<V3>{{6, 0, 6}}));
    EXPECT_EQ(AgentOf(id).pathIndex, 0);
    // From (5.5, 0, 6.5) to (6, 0, 6) is (0.5, 0, -0.5); at Speed 2 that is (1, 0, -1) times √2.
    ExpectNear(Velocity(id), V3(1.0f, 0.0f, -1.0f) * std::sqrt(2.0f));
}

TEST_F(NavAgentSystemTest, AChaseWithNowhereToGoStopsTheAgent)
{
    struct TargetCase
    {
        const char* Name;
        bool TargetExists;
        V3 TargetAt;
    };
    const TargetCase cases[] = {
        {.Name = "TargetOutsideTheGrid", .TargetExists = true, .TargetAt = {30.0f, 0.0f, 0.0f}},
        {.Name = "TargetWithoutTransform", .TargetExists = false, .TargetAt = {}},
    };
    for (const TargetCase& c : cases)
    {
        SCOPED_TRACE(c.Name);
        NavAgent hunter;
        hunter.SetState(AgentState::CHASING);
        // One target lies beyond the grid's far edge at 7 on x; the other ID has no Transform.
        // Either way there is no path, so the preset velocity is cleared while the state stays
        // chasing.
        hunter.target = c.TargetExists ? Make(c.TargetAt) : Vantor::ECS::MAX_ENTITIES - 1;
        const EntityID id = Agent({3.0f, 0.0f, 3.0f}, hunter);
        Get<RigidBody>(id)->Velocity = {1.0f, 2.0f, 3.0f};
        Update();
        EXPECT_EQ(Velocity(id), V3(0.0f, 0.0f, 0.0f));
        EXPECT_EQ(AgentOf(id).State(), AgentState::CHASING);
        // Removed so that the next case's update does not move this agent again.
        m_System.Entities.erase(id);
    }
}

TEST_F(NavAgentSystemTest, AReturningAgentGoesBackToIdleOrPatrolWhenItArrives)
{
    NavAgent homebound;
    homebound.SetState(AgentState::RETURNING);
    homebound.homePosition = {0.0f, 0.0f, 4.0f};
    homebound.Speed = 1.0f;
    const EntityID home = Agent({0.0f, 0.0f, 0.3f}, homebound);
    // A copy with a route and index 1. Its return heads for route point (6, 0, 6), not the copied
    // homePosition, as the four-point path below shows.
    NavAgent patroller = homebound;
    patroller.paths[NavAgent::kPatrolRoute].Points = {{6.0f, 0.0f, 0.0f}, {6.0f, 0.0f, 6.0f}};
    patroller.waypointIndex = 1;
    const EntityID back = Agent({6.0f, 0.0f, 0.0f}, patroller);

    Update();
    EXPECT_EQ(AgentOf(home).State(), AgentState::RETURNING);
    EXPECT_EQ(AgentOf(home).paths[NavAgent::kPath].Points, (std::vector<V3>{{0, 0, 0}, {0, 0, 2}, {0, 0, 4}}));
    // From (0, 0, 0.3) the first point is the cell centre (0, 0, 0), giving (0, 0, -1) at Speed 1.
    ExpectNear(Velocity(home), V3(0.0f, 0.0f, -1.0f));
    EXPECT_EQ(AgentOf(back).paths[NavAgent::kPath].Points, (std::vector<V3>{{6, 0, 0}, {6, 0, 2}, {6, 0, 4}, {6, 0, 6}}));

    // In the home cell: idle from now on, yet still steered toward the cell's
    // centre in this frame.
    AgentOf(home).pathIndex = 0;
    Place(home, {0.5f, 0.0f, 4.0f});
    Update();
    EXPECT_EQ(AgentOf(home).State(), AgentState::IDLING);
    ExpectNear(Velocity(home), V3(-1.0f, 0.0f, 0.0f));
    Update();
    // On the next frame the agent is idling and its velocity is set to zero.
    EXPECT_EQ(Velocity(home), V3(0.0f, 0.0f, 0.0f));

    // In the cell of its patrol point: patrolling again, the velocity untouched this frame.
    Place(back, {6.0f, 0.0f, 5.5f});
    Get<RigidBody>(back)->Velocity = {7.0f, 0.0f, 7.0f};
    Update();
    EXPECT_EQ(AgentOf(back).State(), AgentState::PATROLLING);
    EXPECT_EQ(Velocity(back), V3(7.0f, 0.0f, 7.0f));
}

TEST_F(NavAgentSystemTest, AgentsThatOthersMoveOrThatHaveNoBodyAreLeftAlone)
{
    const EntityID target = Make({6.0f, 0.0f, 6.0f});
    struct StateCase
    {
        const char* Name;
        AgentState State;
        bool WithBody;
    };
    const StateCase cases[] = {
        {.Name = "Attacking", .State = AgentState::ATTACKING, .WithBody = true},
        {.Name = "None", .State = AgentState::NONE, .WithBody = true},
        {.Name = "ChasingWithoutBody", .State = AgentState::CHASING, .WithBody = false},
        {.Name = "ReturningWithoutBody", .State = AgentState::RETURNING, .WithBody = false},
        {.Name = "IdlingWithoutBody", .State = AgentState::IDLING, .WithBody = false},
    };
    for (const StateCase& c : cases)
    {
        SCOPED_TRACE(c.Name);
        NavAgent agent;
        agent.SetState(c.State);
        agent.target = target;
        agent.homePosition = {0.0f, 0.0f, 0.0f};
        const EntityID id = Agent({0.0f, 0.0f, 0.0f}, agent, c.WithBody);
        // ATTACKING and NONE agents with a body are not steered, so the preset velocity survives.
        // The body-less cases show that no path is built without a body either.
        if (c.WithBody)
            Get<RigidBody>(id)->Velocity = {1.0f, 2.0f, 3.0f};
        Update();
        if (c.WithBody)
        {
            EXPECT_EQ(Velocity(id), V3(1.0f, 2.0f, 3.0f));
        }
        EXPECT_EQ(AgentOf(id).State(), c.State);
        EXPECT_TRUE(AgentOf(id).paths[NavAgent::kPath].Points.empty());
        m_System.Entities.erase(id);
    }

    // Without a grid every search is empty: the chaser stops.
    NavAgent hunter;
    hunter.SetState(AgentState::CHASING);
    hunter.target = target;
    const EntityID id = Agent({0.0f, 0.0f, 0.0f}, hunter);
    Get<RigidBody>(id)->Velocity = {1.0f, 0.0f, 0.0f};
    // Drops the shared grid for the rest of this test; the fixture makes a fresh one for each
    // test.
    Vantor::AI::g_GridMesh.reset();
    Update();
    EXPECT_EQ(Velocity(id), V3(0.0f, 0.0f, 0.0f));
}
