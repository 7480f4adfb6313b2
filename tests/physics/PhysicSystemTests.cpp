#include "PhysicsTestSupport.h"

#include "Vantor/Graphics/LineBatch.h"
#include "support/ProfileOutline.h"

using namespace PhysicsTest;

namespace
{
    class PhysicSystemTest : public SystemFixture
    {
    protected:
        // Whether the tree lists the entity among the candidates of its bounds.
        static bool TreeFinds(EntityID id)
        {
            std::vector<EntityID> list;
            Engine().root.Retrieve(list, id);
            return std::count(list.begin(), list.end(), id) == 1;
        }

        static RigidBody Moving(Vec3 velocity)
        {
            RigidBody body;
            body.Velocity = velocity;
            body.Damping = 1.0f;
            return body;
        }
    };

    constexpr int64_t kMillisecond = 1'000'000;
}

TEST_F(PhysicSystemTest, AFrameShorterThanTheFixedStepRunsNoSubStep)
{
    RecordCollisionEvents();
    const EntityID a = Make({.At = {0.0f, 0.0f, 0.0f}, .Trigger = true, .Body = Moving({10.0f, 0.0f, 0.0f})});
    const EntityID b = Make({.At = {0.5f, 0.0f, 0.0f}});
    BeginPlay({a, b});

    Frame(10 * kMillisecond);
    EXPECT_EQ(Get<Transform>(a)->Translation.x, 0.0f);
    EXPECT_TRUE(Seen.empty());
    // The rest of the step is carried over: 20 ms make one sub-step.
    Frame(10 * kMillisecond);
    EXPECT_NEAR(Get<Transform>(a)->Translation.x, 0.16f, 1e-5f);
    EXPECT_EQ(Seen.size(), 4u);
}

TEST_F(PhysicSystemTest, TheWriteBackMovesTransformsAndTreeEntries)
{
    const EntityID mover = Make({.At = {0.0f, 0.0f, 0.0f}, .Body = Moving({100.0f, 0.0f, 0.0f})});
    RigidBody anchored;
    anchored.IsStatic = true;
    const EntityID wall = Make({.At = {900.0f, 0.0f, 600.0f}, .Body = anchored});
    const EntityID scenery = Make({.At = {10.0f, 0.0f, 10.0f}, .HasBody = false});
    BeginPlay({mover, wall, scenery});
    for (EntityID id : {mover, wall, scenery})
        Get<Transform>(id)->dirty = false;

    SubSteps(10);
    EXPECT_NEAR(Get<Transform>(mover)->Translation.x, 16.0f, 1e-3f);
    EXPECT_TRUE(Get<Transform>(mover)->dirty);
    EXPECT_TRUE(TreeFinds(mover));
    // A static body is written back with no displacement, an entity without
    // a body is not touched.
    EXPECT_EQ(Get<Transform>(wall)->Translation, (Vec3{900.0f, 0.0f, 600.0f}));
    EXPECT_TRUE(Get<Transform>(wall)->dirty);
    EXPECT_FALSE(Get<Transform>(scenery)->dirty);

    // A gameplay move between frames: the next write-back still leaves the
    // entity once in the tree.
    for (int i = 0; i < 6; ++i)
        Engine().root.Insert(Make({.At = {1000.0f, 0.0f, 800.0f}, .HasBody = false}));
    Get<Transform>(mover)->Translation = {1000.0f, 0.0f, 800.0f};
    SubSteps(1);
    Get<Transform>(mover)->Translation = {-50.0f, 0.0f, -300.0f};
    SubSteps(1);
    std::vector<EntityID> everything;
    Engine().root.Retrieve(everything, Rect{-100.0f, -350.0f, 1200.0f, 1200.0f});
    EXPECT_EQ(std::count(everything.begin(), everything.end(), mover), 1);
    EXPECT_TRUE(TreeFinds(mover));
}

TEST_F(PhysicSystemTest, AChildOfARotatedParentGetsTheWorldDisplacementInItsTranslation)
{
    const EntityID parent = Make({.At = {5.0f, 0.0f, 5.0f}, .HasBody = false});
    const EntityID child = Pool().CreateEntity(parent, VantorTest::kEnd, "Child");
    Pool().GetEntity(child).AddComponent(MakeCollision(Circle(0.5f)));
    Pool().GetEntity(child).AddComponent(Moving({0.0f, 0.0f, 10.0f}));
    Transform& transform = *Get<Transform>(child);
    transform.Translation = {1.0f, 0.0f, 0.0f};
    transform.parentTranslation = {5.0f, 0.0f, 5.0f};
    transform.parentRotation = {0.0f, 1.5707964f, 0.0f};
    BeginPlay({parent, child});

    SubSteps(1);
    // The displacement (0, 0, 0.16) is not turned back into the parent's frame.
    EXPECT_NEAR(transform.Translation.x, 1.0f, 1e-5f);
    EXPECT_NEAR(transform.Translation.z, 0.16f, 1e-5f);
}

TEST_F(PhysicSystemTest, AnEntityJoiningDuringPlayEntersTheTreeOnlyWithABody)
{
    BeginPlay({});
    const EntityID body = Make({.At = {3.0f, 0.0f, 3.0f}});
    const EntityID scenery = Make({.At = {3.0f, 0.0f, 3.0f}, .HasBody = false});
    System.Entities = {body, scenery};
    EXPECT_FALSE(TreeFinds(body));
    SubSteps(1);
    EXPECT_TRUE(TreeFinds(body));
    EXPECT_FALSE(TreeFinds(scenery));
}

TEST_F(PhysicSystemTest, TwoBodiesOverlappingInPlayArePushedApartAndBounce)
{
    RigidBody left = Moving({5.0f, 0.0f, 0.0f});
    RigidBody right = Moving({-5.0f, 0.0f, 0.0f});
    const EntityID a = Make({.At = {0.0f, 0.0f, 0.0f}, .Type = EntityType::FRIENDLY, .Body = left});
    const EntityID b = Make({.At = {0.9f, 0.0f, 0.0f}, .Type = EntityType::ENEMIES, .Body = right});
    BeginPlay({a, b});
    SubSteps(1);
    // Both orders were recorded and each bounced the pair; the impulses are
    // cleared from the contacts once applied.
    ASSERT_EQ(Engine().contactCount, 2u);
    EXPECT_EQ(Engine().contacts[0].velocityA, (Vec3{0.0f, 0.0f, 0.0f}));
    // Closing at 10, restitution 0.8: the first order turns them round at 4
    // each, the second finds them separating already.
    EXPECT_NEAR(Get<RigidBody>(a)->Velocity.x, -4.0f, 1e-4f);
    EXPECT_NEAR(Get<RigidBody>(b)->Velocity.x, 4.0f, 1e-4f);
    // Integration alone would leave them 0.74 apart; the positional pass
    // removes most of the 0.1 of overlap on top.
    EXPECT_GT(Get<Transform>(b)->Translation.x - Get<Transform>(a)->Translation.x, 0.8f);
}

TEST_F(PhysicSystemTest, DebugDrawingOutlinesTheTreeAndTheCollidersOnRequest)
{
    gv::LineBatch lines;
    Engine().debugLines = &lines;
    const EntityID box = Make({.Shape = Box(1.0f, 2.0f), .At = {10.0f, 3.0f, 20.0f}, .Offset = {1.0f, 0.0f, 0.0f}});
    const EntityID circle = Make({.Shape = Circle(2.0f), .At = {5.0f, 3.0f, 5.0f}});
    const EntityID polygon = Make({.Shape = PolygonShape{}, .At = {-5.0f, 0.0f, 7.0f}});
    BeginPlay({box, circle, polygon});

    System.OnRender(0.0f, Components());
    EXPECT_TRUE(lines.GetCommands().empty());

    DebugDrawQuadTree = true;
    System.OnRender(0.0f, Components());
    // The root alone, corners ToWorld(x, y + h) and ToWorld(x + w, y): not
    // flat in the batch's z, so 24 vertices.
    ASSERT_EQ(lines.GetCommands().size(), 1u);
    EXPECT_EQ(lines.GetCommands()[0].count, 24u);
    EXPECT_EQ(lines.GetPositions()[0], glm::vec3(-100.0f, 0.0f, 850.0f));
    EXPECT_EQ(lines.GetPositions()[1], glm::vec3(1100.0f, 0.0f, 850.0f));
    EXPECT_EQ(lines.GetColours()[0], glm::vec4(0.0f, 1.0f, 0.0f, 1.0f));
    lines.Clear();

    DebugDrawQuadTree = false;
    DebugDrawColliders = true;
    System.OnRender(0.0f, Components());
    // Box: one box; circle: 36 spokes; polygon: a marker, 4 edges, 4 normals.
    const auto& commands = lines.GetCommands();
    ASSERT_EQ(commands.size(), 1u + 36u + 9u);
    const auto& p = lines.GetPositions();
    EXPECT_EQ(p[0], glm::vec3(10.0f, 0.0f, 18.0f));
    EXPECT_EQ(p[1], glm::vec3(12.0f, 0.0f, 18.0f));
    const uint32_t spokes = commands[1].first;
    EXPECT_EQ(p[spokes], glm::vec3(5.0f, 0.0f, 5.0f));
    EXPECT_EQ(p[spokes + 1], glm::vec3(7.0f, 0.0f, 5.0f));
    // The polygon's outline and first normal; the component's centroid is
    // now the collider's position.
    const uint32_t edges = commands[38].first;
    EXPECT_EQ(p[edges], glm::vec3(-5.5f, 0.0f, 7.5f));
    EXPECT_EQ(p[edges + 1], glm::vec3(-4.5f, 0.0f, 7.5f));
    const uint32_t normal = commands[42].first;
    EXPECT_EQ(p[normal], glm::vec3(-5.0f, 0.0f, 7.5f));
    EXPECT_EQ(p[normal + 1], glm::vec3(-5.0f, 0.0f, 8.5f));
    EXPECT_EQ(std::get<PolygonShape>(Get<Collision>(polygon)->Collider).Centroid, (Vec2{-5.0f, 7.0f}));
    lines.Clear();

    // The queries outline their shapes too.
    Engine().OverlapBox(box, Box(1.0f, 2.0f), {0.0f, 9.0f, 0.0f});
    Engine().OverlapCircle(box, Circle(1.0f), {0.0f, 9.0f, 0.0f});
    ASSERT_EQ(lines.GetCommands().size(), 37u);
    EXPECT_EQ(lines.GetPositions()[0], glm::vec3(-1.0f, 0.0f, -2.0f));
    EXPECT_EQ(lines.GetPositions()[24], glm::vec3(0.0f, 9.0f, 0.0f));
    EXPECT_EQ(lines.GetPositions()[25], glm::vec3(1.0f, 9.0f, 0.0f));
    Engine().debugLines = nullptr;
}

TEST_F(PhysicSystemTest, EachSubStepIsProfiledWithItsThreePhasesInside)
{
    const EntityID mover = Make({.At = {0.0f, 0.0f, 0.0f}, .Body = Moving({1.0f, 0.0f, 0.0f})});
    BeginPlay({mover});
    VantorTest::RecordedScopes scopes;

    Frame(10 * kMillisecond); // less than a step: no scope at all
    EXPECT_TRUE(scopes.Outline().empty());
    Frame(2 * Vantor::System::g_FrameTimer->FixedStep - 10 * kMillisecond);
    const std::vector<std::string> step = {
        "PHYSICS / Vantor::ECS::PhysicSystem::OnUpdate",
        "  PHYSIC / PhysicUpdate",
        "  PHYSIC / ResolveCollision",
        "  PHYSIC / UpdateRB",
    };
    std::vector<std::string> twoSteps = step;
    twoSteps.insert(twoSteps.end(), step.begin(), step.end());
    EXPECT_EQ(scopes.Outline(), twoSteps);
}
