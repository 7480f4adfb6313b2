#include "PhysicsTestSupport.h"

#include <set>

using namespace PhysicsTest;

namespace
{
    class CollisionPassTest : public SystemFixture
    {
    protected:
        void SetUp() override
        {
            SystemFixture::SetUp();
            RecordCollisionEvents();
        }

        static SeenEvent Enter(EntityID e, EntityID other) { return {24, e, other, {}, {}}; }
        static SeenEvent Stay(EntityID e, EntityID other) { return {25, e, other, {}, {}}; }
        static SeenEvent Hit(EntityID e, EntityID other) { return {27, e, other, {}, {}}; }
    };
}

TEST_F(CollisionPassTest, ATriggerOverlappingABodyEntersOnceAndStaysEverySubStepInBothOrders)
{
    const EntityID a = Make({.At = {0.0f, 0.0f, 0.0f}, .Trigger = true});
    const EntityID b = Make({.At = {0.5f, 0.0f, 0.0f}});
    BeginPlay({a, b});

    SubSteps(1);
    EXPECT_EQ(Seen, (std::vector<SeenEvent>{Enter(a, b), Stay(a, b), Enter(b, a), Stay(b, a)}));
    Seen.clear();
    SubSteps(2);
    EXPECT_EQ(Seen, (std::vector<SeenEvent>{Stay(a, b), Stay(b, a), Stay(a, b), Stay(b, a)}));
    // A trigger pushes nothing.
    EXPECT_EQ(Engine().contactCount, 0u);
    EXPECT_EQ(Get<Collision>(a)->otherEntity, b);
    EXPECT_EQ(Get<Collision>(b)->otherEntity, a);
    EXPECT_EQ(Engine().contactPairs, (std::set<std::pair<EntityID, EntityID>>{{a, b}, {b, a}}));

    // Several sub-steps in one frame raise the lasting event that often.
    Seen.clear();
    Frame(3 * Vantor::System::g_FrameTimer->FixedStep);
    EXPECT_EQ(Seen.size(), 6u);
}

TEST_F(CollisionPassTest, ATriggerWithoutABodyIsOnlyEverTheEntityOfItsEvents)
{
    const EntityID a = Make({.At = {0.0f, 0.0f, 0.0f}, .Trigger = true, .HasBody = false});
    const EntityID b = Make({.At = {0.5f, 0.0f, 0.0f}});
    BeginPlay({a, b});
    SubSteps(3);
    EXPECT_EQ(Seen, (std::vector<SeenEvent>{Enter(a, b), Stay(a, b), Stay(a, b), Stay(a, b)}));
}

TEST_F(CollisionPassTest, BodiesOfDifferentTypesHitOncePerOrderedPairAfterThePassBeforeTheResolution)
{
    const EntityID a = Make({.At = {0.0f, 0.0f, 0.0f}, .Type = EntityType::FRIENDLY});
    const EntityID b = Make({.At = {0.8f, 0.0f, 0.0f}, .Type = EntityType::ENEMIES});
    BeginPlay({a, b});

    // While the hits go out the contacts of the pass are there, unresolved.
    std::vector<std::pair<uint32_t, float>> during;
    Recorders[27]->OnDispatch = [&](const SeenEvent&) {
        ASSERT_EQ(Engine().contactCount, 2u);
        during.push_back({Engine().contacts[0].entityA, Engine().contacts[0].penetration});
    };
    SubSteps(1);
    EXPECT_EQ(Seen, (std::vector<SeenEvent>{Hit(a, b), Hit(b, a)}));
    ASSERT_EQ(during.size(), 2u);
    EXPECT_EQ(during[0].first, a);
    EXPECT_NEAR(during[0].second, 0.2f, 1e-5f);
    EXPECT_TRUE(Engine().hitQueue.empty());

    // Apart and together again: no second hit.
    Get<Transform>(b)->Translation = {5.0f, 0.0f, 0.0f};
    SubSteps(2);
    Get<Transform>(b)->Translation = {0.8f, 0.0f, 0.0f};
    SubSteps(2);
    EXPECT_EQ(Seen.size(), 2u);
}

TEST_F(CollisionPassTest, MovingBodiesWhoseCollidersMeetOnlyByTheirOffsetsCollideWhereTheCollidersStand)
{
    // The entities stand far apart on either side of the tree's vertical
    // mid-line (x = 500); their colliders, moved by the offsets, overlap by
    // 0.2 near x = 400. Colliders far off split the tree, so that each is
    // found only where the tree files it.
    RigidBody east, west;
    east.Velocity = {1.0f, 0.0f, 0.0f};
    west.Velocity = {-1.0f, 0.0f, 0.0f};
    east.Damping = west.Damping = 1.0f;
    const EntityID a = Make(
        {.At = {100.0f, 0.0f, 0.0f}, .Type = EntityType::FRIENDLY, .Body = east, .Offset = {300.0f, 0.0f, 0.0f}});
    const EntityID b = Make(
        {.At = {900.0f, 0.0f, 0.0f}, .Type = EntityType::ENEMIES, .Body = west, .Offset = {-499.2f, 0.0f, 0.0f}});
    std::set<EntityID> entities{a, b};
    for (int i = 0; i < 6; ++i)
        entities.insert(Make({.At = {1000.0f, 0.0f, 800.0f}, .HasBody = false}));
    BeginPlay(entities);
    ASSERT_TRUE(Engine().root.children[0]);

    SubSteps(1);
    EXPECT_EQ(Seen, (std::vector<SeenEvent>{Hit(a, b), Hit(b, a)}));
    EXPECT_EQ(Engine().contactCount, 2u);
    // Pushed apart, they bounce.
    EXPECT_LT(Get<RigidBody>(a)->Velocity.x, 0.0f);
    EXPECT_GT(Get<RigidBody>(b)->Velocity.x, 0.0f);
}

TEST_F(CollisionPassTest, ANegativeRadiusOrExtentMeetsOthersByItsSize)
{
    // Two bodies of size 0.5 whose shapes overlap by 0.2; each row writes the
    // sizes of one or both negative.
    struct SizeCase
    {
        const char* Name;
        Collider A, B;
    };
    const SizeCase cases[] = {
        {"box and box", Box(-0.5f, -0.5f), Box(0.5f, -0.5f)},
        {"circle and circle", Circle(-0.5f), Circle(0.5f)},
        {"circle and box", Circle(-0.5f), Box(-0.5f, 0.5f)},
        {"box and circle", Box(0.5f, -0.5f), Circle(-0.5f)},
    };
    float z = 0.0f;
    for (const SizeCase& c : cases)
    {
        SCOPED_TRACE(c.Name);
        Seen.clear();
        z += 10.0f; // each pair apart from the last
        RigidBody east, west;
        east.Velocity = {1.0f, 0.0f, 0.0f};
        west.Velocity = {-1.0f, 0.0f, 0.0f};
        east.Damping = west.Damping = 1.0f;
        const EntityID a = Make({.Shape = c.A, .At = {0.0f, 0.0f, z}, .Type = EntityType::FRIENDLY, .Body = east});
        const EntityID b = Make({.Shape = c.B, .At = {0.8f, 0.0f, z}, .Type = EntityType::ENEMIES, .Body = west});
        BeginPlay({a, b});

        SubSteps(1);
        EXPECT_EQ(Seen, (std::vector<SeenEvent>{Hit(a, b), Hit(b, a)}));
        EXPECT_EQ(Engine().contactCount, 2u);
        EXPECT_LT(Get<RigidBody>(a)->Velocity.x, 0.0f);
        EXPECT_GT(Get<RigidBody>(b)->Velocity.x, 0.0f);
    }
}

TEST_F(CollisionPassTest, BodiesOfOneTypePassThroughEachOtherWithoutEvents)
{
    RigidBody moving;
    moving.Velocity = {10.0f, 0.0f, 0.0f};
    moving.Damping = 1.0f;
    const EntityID a = Make({.At = {-0.3f, 0.0f, 0.0f}, .Type = EntityType::ENEMIES, .Body = moving});
    const EntityID b = Make({.At = {0.3f, 0.0f, 0.0f}, .Type = EntityType::ENEMIES});
    BeginPlay({a, b});
    SubSteps(10);
    EXPECT_TRUE(Seen.empty());
    EXPECT_EQ(Engine().contactCount, 0u);
    EXPECT_NEAR(Get<Transform>(a)->Translation.x, -0.3f + 10.0f * 0.16f, 1e-4f);
    EXPECT_EQ(Get<Transform>(b)->Translation.x, 0.3f);
}

TEST_F(CollisionPassTest, ADisabledColliderIsNeverTheEntityButStillTheOtherOfAnEvent)
{
    const EntityID a = Make({.At = {0.0f, 0.0f, 0.0f}, .Trigger = true});
    const EntityID b = Make({.At = {0.5f, 0.0f, 0.0f}});
    Get<Collision>(b)->disabled = true;
    BeginPlay({a, b});
    SubSteps(1);
    EXPECT_EQ(Seen, (std::vector<SeenEvent>{Enter(a, b), Stay(a, b)}));

    // A disabled body likewise.
    Get<Collision>(b)->disabled = false;
    Get<RigidBody>(b)->disabled = true;
    Seen.clear();
    SubSteps(1);
    EXPECT_EQ(Seen, (std::vector<SeenEvent>{Stay(a, b)}));
}

TEST_F(CollisionPassTest, AMissingHandlerIsSkippedWithAWarningAndThePassGoesOn)
{
    const EntityID a = Make({.At = {0.0f, 0.0f, 0.0f}, .Trigger = true});
    const EntityID b = Make({.At = {0.5f, 0.0f, 0.0f}});
    Vantor::g_EventManager->Handlers.erase(24);
    BeginPlay({a, b});
    SubSteps(1);
    EXPECT_EQ(Seen, (std::vector<SeenEvent>{Stay(a, b), Stay(b, a)}));
    EXPECT_EQ(Warnings(), (std::vector<std::string>{"EventManager::Dispatch - Event type 24 is not registered",
                                                    "EventManager::Dispatch - Event type 24 is not registered"}));
}

TEST_F(CollisionPassTest, AReleasedIdGetsItsFirstContactEventsAgainWhenItComesBack)
{
    const EntityID a = Make({.At = {0.0f, 0.0f, 0.0f}, .Trigger = true});
    const EntityID b = Make({.At = {0.5f, 0.0f, 0.0f}});
    const EntityID c = Make({.At = {-0.5f, 0.0f, 0.0f}});
    BeginPlay({a, b, c});
    SubSteps(1);
    ASSERT_EQ(Engine().contactPairs.size(), 4u);

    Pool().MarkForDeletion(b);
    for (EntityID id : Pool().DeletionQueue)
        Pool().DeleteEntity(id);
    Pool().DeletionQueue.clear();
    System.Entities.erase(b);
    EXPECT_EQ(Engine().contactPairs, (std::set<std::pair<EntityID, EntityID>>{{a, c}, {c, a}}));

    // The world hands the id out again once every other free id went round.
    ECSManager& world = *g_ECSManager;
    EntityID again = world.CreateEntity();
    while (again != b)
    {
        world.DestroyEntity(again);
        again = world.CreateEntity();
    }
    Transform transform;
    transform.Translation = {0.5f, 0.0f, 0.0f};
    world.AddComponent(again, transform);
    world.AddComponent(again, MakeCollision(Circle(0.5f)));
    world.AddComponent(again, RigidBody{});
    Engine().root.Insert(again);
    System.Entities.insert(again);

    Seen.clear();
    SubSteps(1);
    EXPECT_EQ(Seen, (std::vector<SeenEvent>{Stay(a, c), Enter(a, b), Stay(a, b), Enter(b, a), Stay(b, a), Stay(c, a)}));
    world.DestroyEntity(again);
}

TEST_F(CollisionPassTest, OverlapQueriesFilterByTheQueriersTypeAndSkipInvulnerableColliders)
{
    const EntityID player = Make({.At = {0.0f, 0.0f, 0.0f}, .Type = EntityType::FRIENDLY});
    const EntityID enemy = Make({.At = {1.0f, 0.0f, 0.0f}, .Type = EntityType::ENEMIES});
    const EntityID shielded = Make({.At = {0.0f, 0.0f, 1.0f}, .Type = EntityType::ENEMIES});
    Get<Collision>(shielded)->isInvulnerable = true;
    // Found where its collider stands, its position plus its offset.
    const EntityID shifted = Make({.At = {-50.0f, 0.0f, 0.0f}, .HasBody = false, .Offset = {49.0f, 0.0f, 0.0f}});
    const EntityID distant = Make({.At = {20.0f, 0.0f, 20.0f}, .Type = EntityType::ENEMIES});
    const EntityID projectile = Make({.At = {0.0f, 0.0f, 0.0f}, .Type = EntityType::ENEMYPROJECTILE});
    BeginPlay({player, enemy, shielded, shifted, distant, projectile});
    const uint32_t contactsBefore = Engine().contactCount;

    using Found = std::unordered_set<EntityID>;
    EXPECT_EQ(Engine().OverlapBox(player, Box(1.5f, 1.5f), {0.0f, 5.0f, 0.0f}),
              (Found{player, enemy, shifted, projectile}));
    EXPECT_EQ(Engine().OverlapCircle(player, Circle(0.2f), {1.0f, 0.0f, 0.0f}), (Found{enemy}));
    // Not where the offset collider's entity stands.
    EXPECT_EQ(Engine().OverlapBox(player, Box(1.5f, 1.5f), {-50.0f, 0.0f, 0.0f}), Found{});
    EXPECT_EQ(Engine().OverlapCircle(player, Circle(1.0f), {-50.0f, 0.0f, 0.0f}), Found{});
    // An enemy projectile never finds enemies (nor other enemy projectiles).
    EXPECT_EQ(Engine().OverlapBox(projectile, Box(1.5f, 1.5f), {}), (Found{player, shifted}));
    // A querier without a collider asks as a miscellaneous one.
    const EntityID bare = Pool().CreateEntity(Layer(), VantorTest::kEnd, "Bare");
    EXPECT_EQ(Engine().OverlapBox(bare, Box(1.5f, 1.5f), {}), (Found{player, enemy, shifted, projectile}));
    EXPECT_EQ(Engine().contactCount, contactsBefore);
    EXPECT_TRUE(Seen.empty());
}

TEST_F(CollisionPassTest, OverlapQueriesTakeTheirTreeCandidatesByTheSizeOfTheirExtents)
{
    // A circle just west of the tree's vertical mid-line (x = 500), and
    // enough colliders far off to split the root into quadrants. Queries
    // centred just east of the line reach across it by their size, whatever
    // the sign their extents or radius are written with.
    const EntityID west = Make({.Shape = Circle(0.5f), .At = {499.0f, 0.0f, 0.0f}, .HasBody = false});
    std::set<EntityID> all = {west};
    for (int i = 0; i < 5; ++i)
        all.insert(Make({.Shape = Circle(0.5f), .At = {900.0f, 0.0f, 700.0f}, .HasBody = false}));
    BeginPlay(all);
    ASSERT_NE(Engine().root.children[0], nullptr);

    using Found = std::unordered_set<EntityID>;
    const Vec3 east{500.5f, 0.0f, 0.0f};
    struct QueryCase
    {
        const char* Name;
        Collider Shape;
    };
    const QueryCase cases[] = {
        {.Name = "Box", .Shape = Box(2.0f, 2.0f)},
        {.Name = "BoxWrittenNegative", .Shape = Box(-2.0f, -2.0f)},
        {.Name = "BoxNegativeAlongX", .Shape = Box(-2.0f, 2.0f)},
        {.Name = "Circle", .Shape = Circle(2.0f)},
        {.Name = "CircleWrittenNegative", .Shape = Circle(-2.0f)},
    };
    for (const QueryCase& c : cases)
    {
        SCOPED_TRACE(c.Name);
        const Found found = std::holds_alternative<AABBShape>(c.Shape)
                                ? Engine().OverlapBox(west, std::get<AABBShape>(c.Shape), east)
                                : Engine().OverlapCircle(west, std::get<CircleShape>(c.Shape), east);
        EXPECT_EQ(found, Found{west});
    }
}

// A query asks the tree on the plane the tree files the colliders by: on
// either plane, once the root has split, a query centred where a collider
// stands finds it, whatever the world axis the plane leaves out says, and a
// query across the plane from it does not.
TEST_F(CollisionPassTest, QueriesFindAColliderAtTheirCentreOnEitherPlaneOnceTheTreeHasSplit)
{
    using Found = std::unordered_set<EntityID>;
    struct PlaneCase
    {
        const char* Name;
        int32_t Mode;
        Vec3 At;       // where the collider stands
        Vec3 Across;   // a centre at its place on the other plane only
        Vec3 FarOff;   // where the colliders that split the root stand
    };
    const PlaneCase cases[] = {
        {.Name = "XYHighY", .Mode = 0, .At = {10.0f, 600.0f, 0.0f}, .Across = {10.0f, 0.0f, 600.0f},
         .FarOff = {900.0f, -300.0f, 0.0f}},
        {.Name = "XYHighYAtDepth", .Mode = 0, .At = {10.0f, 600.0f, -200.0f}, .Across = {10.0f, -200.0f, 600.0f},
         .FarOff = {900.0f, -300.0f, 0.0f}},
        {.Name = "XYLowYDeep", .Mode = 0, .At = {10.0f, 0.0f, 600.0f}, .Across = {10.0f, 600.0f, 0.0f},
         .FarOff = {900.0f, 700.0f, 0.0f}},
        {.Name = "GroundHighZ", .Mode = 1, .At = {10.0f, 0.0f, 600.0f}, .Across = {10.0f, 600.0f, 0.0f},
         .FarOff = {900.0f, 0.0f, -300.0f}},
        {.Name = "GroundHighZRaised", .Mode = 1, .At = {10.0f, -200.0f, 600.0f}, .Across = {10.0f, 600.0f, -200.0f},
         .FarOff = {900.0f, 0.0f, -300.0f}},
        {.Name = "GroundLowZHigh", .Mode = 1, .At = {10.0f, 600.0f, 0.0f}, .Across = {10.0f, 0.0f, 600.0f},
         .FarOff = {900.0f, 0.0f, 700.0f}},
    };
    for (const PlaneCase& c : cases)
    {
        SCOPED_TRACE(c.Name);
        Engine().projectionMode = c.Mode; // installed by the begin of play
        Engine().root.Clear();
        std::set<EntityID> all;
        const EntityID target = Make({.Shape = Circle(0.5f), .At = c.At, .HasBody = false});
        all.insert(target);
        for (int i = 0; i < 5; ++i)
            all.insert(Make({.Shape = Circle(0.5f), .At = c.FarOff, .HasBody = false}));
        BeginPlay(all);
        ASSERT_NE(Engine().root.children[0], nullptr);

        for (const bool box : {true, false})
        {
            SCOPED_TRACE(box ? "OverlapBox" : "OverlapCircle");
            const auto ask = [&](const Vec3& centre) {
                return box ? Engine().OverlapBox(target, Box(1.0f, 1.0f), centre)
                           : Engine().OverlapCircle(target, Circle(1.0f), centre);
            };
            EXPECT_EQ(ask(c.At), Found{target});
            EXPECT_EQ(ask(c.Across), Found{});
        }
        for (EntityID id : all)
            Pool().RemoveEntity(id);
    }
}
