// Physics and AI kinds on targets that have the component: velocity,
// entity types, the overlap queries and the navigation agent's state.

#include "ComponentNodeSupport.h"

#include "Vantor/ECS/Components/Collision.h"
#include "Vantor/ECS/Components/NavAgent.h"
#include "Vantor/ECS/Components/RigidBody.h"
#include "Vantor/ECS/Components/Transform.h"
#include "Vantor/PhysicSystem/PhysicsEngine.h"

using namespace ComponentNodeTest;
using Vantor::ECS::AgentState;
using Vantor::ECS::AgentType;
using Vantor::ECS::CircleShape;
using Vantor::ECS::Collision;
using Vantor::ECS::EntityID;
using Vantor::ECS::EntityType;
using Vantor::ECS::NavAgent;
using Vantor::ECS::RigidBody;
using Vantor::ECS::ShapeID;
using Vantor::ECS::Transform;
using Vantor::ECS::g_PhysicsEngine;

namespace
{
    // Physics tests build entities with real colliders, placed where the queries and type tests
    // can find them.
    class PhysicsNodeTest : public Fixture
    {
    protected:
        // An entity at the position with a circle collider of the radius, in
        // the physics engine's tree.
        EntityID Collider(const Vec3& at, EntityType type = EntityType::MISC, float radius = 0.05f)
        {
            // Make gives a pool entity that already has a Transform, so only its translation has
            // to be set.
            const EntityID entity = Make();
            Get<Transform>(entity)->Translation = at;
            Collision collision;
            collision.Collider = CircleShape{ShapeID::SID_CIRCLE, radius};
            collision.EntityType = type;
            Add(entity, collision);
            // The queries search the physics engine's tree, so each collider is inserted there
            // once its Collision exists.
            g_PhysicsEngine->root.Insert(entity);
            return entity;
        }

        // std::get throws if the pull gives anything other than an EntitySet, which fails the test
        // instead of comparing a wrong type.
        static EntitySet Found(INodeScript& query) { return std::get<EntitySet>(Pull(query)); }
    };

    class AINodeTest : public Fixture
    {
    protected:
        // Agents default to the ENEMIES type; a Transform gives the position the distance kind
        // reads.
        EntityID Agent(const Vec3& at, AgentType type = AgentType::ENEMIES)
        {
            const EntityID entity = Make();
            Get<Transform>(entity)->Translation = at;
            NavAgent agent;
            agent.AgentType = type;
            Add(entity, agent);
            return entity;
        }
    };
}

TEST_F(PhysicsNodeTest, VelocityKinds)
{
    const EntityID entity = Make();
    // Keeping a reference to the stored record lets each check below see what the node scripts
    // wrote.
    RigidBody& body = Add(entity, RigidBody{});
    body.Velocity = {1.0f, 2.0f, 3.0f};

    // Bind returns the script, so bindings chain. Index 0 is the target and index 1 the amount:
    // (1, 2, 3) + (1, 1, -1) = (2, 3, 2).
    Run(Bind(Bind(Script("Physics", "AddVelocity"), 0, entity), 1, Vec3{1.0f, 1.0f, -1.0f}));
    EXPECT_EQ(body.Velocity, (Vec3{2.0f, 3.0f, 2.0f}));
    EXPECT_TRUE(SameValue(Pull(Bind(Script("Physics", "GetVelocity"), 0, entity)), Vec3{2.0f, 3.0f, 2.0f}));
    // SetVelocity replaces the velocity instead of adding to it.
    Run(Bind(Bind(Script("Physics", "SetVelocity"), 0, entity), 1, Vec3{0.0f, 0.0f, 5.0f}));
    EXPECT_EQ(body.Velocity, (Vec3{0.0f, 0.0f, 5.0f}));
    // An impulse changes the velocity by impulse / mass (mass 10).
    Run(Bind(Bind(Script("Physics", "AddImpulse"), 0, entity), 1, Vec3{10.0f, 0.0f, 0.0f}));
    // An impulse of 10 along x at mass 10 adds 1 to x, so 0 becomes 1, while z keeps the 5 set
    // before.
    EXPECT_EQ(body.Velocity, (Vec3{1.0f, 0.0f, 5.0f}));

    // AddVelocity's unbound Entity is entity 0.
    RigidBody& zero = Add(0u, RigidBody{});
    // Only the amount is bound, so the target falls to entity 0. The RigidBody added to entity 0
    // above is removed by the fixture when the test ends.
    Run(Bind(Script("Physics", "AddVelocity"), 1, Vec3{0.5f, 0.0f, 0.0f}));
    EXPECT_EQ(zero.Velocity, (Vec3{0.5f, 0.0f, 0.0f}));
    // Every target in this test had a RigidBody, so no message is expected.
    EXPECT_EQ(Problems(), Strings{});
}

TEST_F(PhysicsNodeTest, EntityTypeKinds)
{
    struct Case
    {
        EntityType Type;
        const char* TrueTest;
    };
    // Each row pairs one entity type with the one test kind that must be true for it.
    const Case cases[] = {
        {EntityType::MISC, "IsMisc"},
        {EntityType::ENEMIES, "IsEnemy"},
        {EntityType::FRIENDLY, "IsFriendly"},
        {EntityType::FRIENDLYPROJECTILE, "IsFriendlyProjectile"},
        {EntityType::ENEMYPROJECTILE, "IsEnemyProjectile"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.TrueTest);
        // Each loop makes a new collider at the origin with the row's type.
        const EntityID entity = Collider({}, c.Type);
        // GetEntityType hands out the enum's integer value.
        EXPECT_TRUE(SameValue(Pull(Bind(Script("Physics", "GetEntityType"), 0, entity)), static_cast<int32_t>(c.Type)));
        // Comparing addresses makes every test kind true only for its own row and false for the
        // other four.
        for (const Case& test : cases)
            EXPECT_TRUE(SameValue(Pull(Bind(Script("Physics", test.TrueTest), 0, entity)), &test == &c));
    }
    EXPECT_EQ(Problems(), Strings{});
}

// "Generate Box" with size (1, 2) and position (0, 5, 0) for a querier at
// (10, 0, 10) asks for x from 9 to 11 and z from 8 to 12; probes just inside
// and just outside each side tell the rectangle.
TEST_F(PhysicsNodeTest, BoxQueryIsPlacedFromSizeAndPositionRelativeToTheQuerier)
{
    // The querier's own collider, radius 0.2, sits inside its box, so it is found as well.
    const EntityID querier = Collider({10.0f, 0.0f, 10.0f}, EntityType::MISC, 0.2f);
    // The probe at height 40 lies at the rectangle's corner in x and z, and it is found too, so
    // height plays no part in the box.
    EntitySet inside{querier};
    for (const Vec3& at : {Vec3{9.1f, 0.0f, 10.0f}, Vec3{10.9f, 0.0f, 10.0f}, Vec3{10.0f, 0.0f, 8.1f},
                           Vec3{10.0f, 0.0f, 11.9f}, Vec3{10.9f, 40.0f, 11.9f}})
        inside.insert(Collider(at));
    // These probes sit 0.1 past each edge, plus one well outside, and none of them may be found.
    for (const Vec3& at : {Vec3{8.9f, 0.0f, 10.0f}, Vec3{11.1f, 0.0f, 10.0f}, Vec3{10.0f, 0.0f, 7.9f},
                           Vec3{10.0f, 0.0f, 12.1f}, Vec3{10.0f, 0.0f, 15.0f}})
        Collider(at);

    // The counter stands in as the Damage input so the test can see whether the box ever pulls it.
    PullCounter damage(5.0f);
    INodeScript& box = Script("Physics", "GenerateBoxCollider");
    Bind(Bind(Bind(box, 0, Vec2{1.0f, 2.0f}), 1, Vec3{0.0f, 5.0f, 0.0f}), 2, querier);
    // SetInput is called directly because Bind would attach a constant source instead of this
    // counter.
    box.SetInput(3, &damage, 0);
    // Pulling before any run shows that the set starts out empty.
    EXPECT_EQ(Found(box), EntitySet{}) << "empty before the first run";
    Run(box);
    EXPECT_EQ(Found(box), inside);
    EXPECT_EQ(damage.Pulls, 0) << "Damage is not read";

    // The box stays at the querier's own translation when a parent moves
    // it; its collider, at its global position, leaves the box.
    Get<Transform>(querier)->parentTranslation = {100.0f, 0.0f, 100.0f};
    // The box stays at the querier's local translation, while its collider is now at about (110,
    // 0, 110).
    Run(box);
    // Only the querier leaves the expected set; the probes are not moved.
    inside.erase(querier);
    EXPECT_EQ(Found(box), inside);
    EXPECT_EQ(Problems(), Strings{});
}

TEST_F(PhysicsNodeTest, CircleQueryReplacesItsSetAndFollowsThePairRules)
{
    // The querier is an enemy projectile at the origin, so the pair rules decide which of the
    // nearby types it may find.
    const EntityID querier = Collider({0.0f, 0.0f, 0.0f}, EntityType::ENEMYPROJECTILE);
    const EntityID enemy = Collider({1.0f, 0.0f, 0.0f}, EntityType::ENEMIES);
    const EntityID friendly = Collider({0.0f, 0.0f, 1.0f}, EntityType::FRIENDLY);
    const EntityID projectile = Collider({-1.0f, 0.0f, 0.0f}, EntityType::FRIENDLYPROJECTILE);
    const EntityID misc = Collider({0.0f, 0.0f, -1.0f}, EntityType::MISC);
    // The shielded entity lies about 0.71 from the origin, inside the radius, but being
    // invulnerable keeps it out of every result below.
    const EntityID shielded = Collider({0.5f, 0.0f, 0.5f}, EntityType::MISC);
    Get<Collision>(shielded)->isInvulnerable = true;
    // At distance 5 this one lies beyond a radius of 1.5 from the origin.
    const EntityID far = Collider({5.0f, 0.0f, 0.0f}, EntityType::MISC);

    INodeScript& circle = Script("Physics", "GenerateCircleCollider");
    // Index 0 is the radius, 1 the position and 2 the querier.
    Bind(Bind(Bind(circle, 0, 1.5f), 1, Vec3{}), 2, querier);
    Run(circle);
    EXPECT_EQ(Found(circle), (EntitySet{friendly, misc})) << "an enemy projectile finds no enemies or projectiles";

    // A second run in the frame replaces the set.
    Bind(circle, 1, Vec3{4.0f, 0.0f, 0.0f});
    // A circle at x = 4 with radius 1.5 covers x from 2.5 to 5.5, so only the far entity lies
    // inside; the enemy at x = 1 does not.
    Run(circle);
    EXPECT_EQ(Found(circle), (EntitySet{far}));

    // A querier without a collider asks as a miscellaneous one and finds
    // every type.
    const EntityID bare = Make();
    // The position goes back to the origin and the querier becomes an entity with no Collision at
    // all.
    Bind(Bind(circle, 1, Vec3{}), 2, bare);
    Run(circle);
    // All five types are found, including the old querier; the shielded entity and the far one are
    // still left out.
    EXPECT_EQ(Found(circle), (EntitySet{querier, enemy, friendly, projectile, misc}));
    EXPECT_EQ(Problems(), Strings{});
}

TEST_F(AINodeTest, StateTestsAndSetters)
{
    const EntityID entity = Agent({});
    // A reference to the stored agent lets the test set the patrolling state directly and read the
    // state back.
    NavAgent& agent = *Get<NavAgent>(entity);
    struct Case
    {
        const char* Setter;
        const char* Test;
        AgentState State;
    };
    // There is no setter kind for patrolling, so that row sets the state on the agent itself.
    const Case cases[] = {
        {"SetAgentStateIdling", "IsIdling", AgentState::IDLING},
        {"SetAgentStateChasing", "IsChasing", AgentState::CHASING},
        {"SetAgentStateReturning", "IsReturning", AgentState::RETURNING},
        {"SetAgentStateAttacking", "IsAttacking", AgentState::ATTACKING},
        {nullptr, "IsPatrolling", AgentState::PATROLLING},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.Test);
        if (c.Setter)
            Run(Bind(Script("AI", c.Setter), 0, entity));
        else
            agent.SetState(c.State);
        // The state is checked on the agent first, so a fault in a setter shows apart from a fault
        // in the test kinds.
        EXPECT_EQ(agent.State(), c.State);
        // Each test kind must give true only for its own row's state.
        for (const Case& test : cases)
            EXPECT_TRUE(SameValue(Pull(Bind(Script("AI", test.Test), 0, entity)), &test == &c));
    }
    // The player's own agent (state 0) is neither idling nor patrolling.
    const EntityID player = Agent({}, AgentType::PLAYER);
    // The player's agent is set to NONE.
    Get<NavAgent>(player)->SetState(AgentState::NONE);
    EXPECT_TRUE(SameValue(Pull(Bind(Script("AI", "IsPlayer"), 0, player)), true));
    EXPECT_TRUE(SameValue(Pull(Bind(Script("AI", "IsEnemy"), 0, player)), false));
    EXPECT_TRUE(SameValue(Pull(Bind(Script("AI", "IsIdling"), 0, player)), false));
    // The first agent kept the default ENEMIES type, so IsEnemy is true for it.
    EXPECT_TRUE(SameValue(Pull(Bind(Script("AI", "IsEnemy"), 0, entity)), true));
}

// The distance from the agent to its target in three dimensions; 0 once the
// target is gone.
TEST_F(AINodeTest, DistanceToTheTarget)
{
    // From an enemy at the origin, (3, 4, 0) lies at √(9 + 16) = 5.
    const EntityID player = Agent({3.0f, 4.0f, 0.0f}, AgentType::PLAYER);
    const EntityID enemy = Agent({});
    Get<NavAgent>(enemy)->target = player;
    INodeScript& distance = Bind(Script("AI", "GetDistanceToPlayer"), 0, enemy);
    EXPECT_TRUE(SameValue(Pull(distance), 5.0f));
    // (0, 3, 4) also gives √(9 + 16) = 5, now with 3 of it along y.
    Get<Transform>(player)->Translation = {0.0f, 3.0f, 4.0f};
    EXPECT_TRUE(SameValue(Pull(distance), 5.0f)) << "a height difference counts";

    // Deleting the player leaves the enemy's target pointing at an entity that no longer exists.
    Pool().DeleteEntity(player);
    // The assertion stops the test if the entity still has its Transform, since the next pull
    // would then prove nothing.
    ASSERT_EQ(Get<Transform>(player), nullptr);
    Problems(); // what the pool says while it removes the entity
    // With the target gone, the distance reads 0, and the next line shows that this logs nothing.
    EXPECT_TRUE(SameValue(Pull(distance), 0.0f));
    EXPECT_EQ(Problems(), Strings{});
}

TEST_F(AINodeTest, GetPlayerReadsTheOwnersAgent)
{
    const EntityID player = Agent({}, AgentType::PLAYER);
    const EntityID enemy = Agent({});
    Get<NavAgent>(enemy)->target = player;
    // GetPlayerID has no inputs, so the enemy is passed as the script's owner and its agent's
    // target is what the kind reads.
    INodeScript& own = Script("AI", "GetPlayerID", enemy);
    EXPECT_TRUE(SameValue(Pull(own), player));
    // 42 is a bare id with no entity behind it; the kind returns the stored target as it stands.
    Get<NavAgent>(enemy)->target = 42;
    EXPECT_TRUE(SameValue(Pull(own), 42u)) << "read at every pull";

    const EntityID bare = Make();
    // An owner with no NavAgent gives 0.
    EXPECT_TRUE(SameValue(Pull(Script("AI", "GetPlayerID", bare)), 0u));
}
