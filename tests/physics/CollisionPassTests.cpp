#include "PhysicsTestSupport.h"

#include <algorithm>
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

namespace
{
    // What each entity of the listener scene is there for.
    enum class Role
    {
        Friend,    // a friendly body overlapping Foe and the trigger, walked before the trigger
        Foe,       // an enemy body overlapping Friend and the trigger, walked before the trigger
        Trigger,   // the trigger whose walk runs the listeners
        Partner,   // the trigger's partner whose event runs the act
        Next,      // listed after the partner in the trigger's walk
        Bystander, // at rest 80 units away: its body is the last record, the one a removal moves
        Added,     // made by a listener
        Filler,    // far off, without a body, to split the tree
    };

    const char* RoleName(Role role)
    {
        static constexpr const char* kNames[] = {"Friend", "Foe",       "Trigger", "Partner",
                                                 "Next",   "Bystander", "Added",   "Filler"};
        return kNames[static_cast<int>(role)];
    }

    constexpr int kSubSteps = 4;
    // Where a listener adds a body: in the trigger, touching nothing else.
    const Vec3 kAddedAt{502.0f, 0.0f, 1.0f};

    // Counted beside the event types: the contacts the pass leaves for the
    // resolution.
    constexpr int32_t kContacts = 0;

    // The events of one type (or the contacts) of an ordered pair in each
    // sub-step, as digits: "1000" once in the first sub-step.
    struct PairEvents
    {
        int32_t Type;
        Role Entity;
        Role Other;
        std::string PerSubStep;
    };

    // The event whose listener acts, in the first sub-step only.
    struct Hook
    {
        int32_t Type = Vantor::CollisionStayEventType;
        Role Entity = Role::Trigger;
        Role Other = Role::Partner;
    };

    class ListenerActTest : public CollisionPassTest
    {
    protected:
        // The scene, on the ground plane, around the tree's vertical mid-line
        // (x = 500), so that every entity but the fillers, the bystander and
        // what the listener adds straddles it and sits in the root in id
        // order: the trigger lists Friend, Foe, itself, Partner, Next.
        void MakeScene()
        {
            m_Ids.clear();
            const auto make = [this](Role role, const Thing& thing) { m_Ids[role].push_back(Make(thing)); };
            make(Role::Friend, {.At = {500.0f, 0.0f, 0.0f}, .Type = EntityType::FRIENDLY});
            make(Role::Foe, {.At = {499.8f, 0.0f, 0.8f}, .Type = EntityType::ENEMIES});
            RigidBody still;
            still.IsStatic = true;
            make(Role::Trigger, {.Shape = Box(3.0f, 3.0f), .At = {500.0f, 0.0f, 0.0f}, .Trigger = true, .Body = still});
            make(Role::Partner, {.At = {500.0f, 0.0f, 2.0f}});
            make(Role::Next, {.At = {500.0f, 0.0f, -2.0f}});
            for (int i = 0; i < 6; ++i)
                make(Role::Filler, {.At = {900.0f, 0.0f, 800.0f}, .HasBody = false});
            make(Role::Bystander, {.At = {580.0f, 0.0f, 0.0f}});
            std::set<EntityID> all;
            for (const auto& [role, ids] : m_Ids)
                all.insert(ids.begin(), ids.end());
            BeginPlay(all);
            ASSERT_NE(Engine().root.children[0], nullptr);
        }

        EntityID Id(Role role) const { return m_Ids.at(role).front(); }

        // Plays the sub-steps with the act run by the hook's first event,
        // and counts every pair's events per sub-step.
        std::map<std::string, std::string> Play(const Hook& hook, const std::function<void()>& act)
        {
            bool acted = !act;
            for (auto& [type, recorder] : Recorders)
                recorder->OnDispatch = [&, type](const SeenEvent& seen) {
                    if (acted || type != hook.Type || seen.Entity != Id(hook.Entity) || seen.Other != Id(hook.Other))
                        return;
                    acted = true;
                    act();
                };
            std::map<std::string, std::string> counts;
            for (int step = 0; step < kSubSteps; ++step)
            {
                Seen.clear();
                SubSteps(1);
                const auto count = [&](int32_t type, EntityID entity, EntityID other) {
                    std::string& digits = counts[Key(type, RoleOf(entity), RoleOf(other))];
                    digits.resize(kSubSteps, '0');
                    ++digits[step];
                };
                for (const SeenEvent& seen : Seen)
                    count(seen.Type, seen.Entity, seen.Other);
                for (uint32_t i = 0; i < Engine().contactCount; ++i)
                    count(kContacts, Engine().contacts[i].entityA, Engine().contacts[i].entityB);
            }
            for (auto& [type, recorder] : Recorders)
                recorder->OnDispatch = nullptr;
            EXPECT_TRUE(acted) << "the hook's event never came";
            return counts;
        }

        std::map<Role, Vec3> Places()
        {
            std::map<Role, Vec3> places;
            for (const auto& [role, ids] : m_Ids)
                if (role != Role::Filler && Pool().HasEntity(ids.front()))
                    places[role] = Get<Transform>(ids.front())->Translation;
            return places;
        }

        void ClearScene()
        {
            for (const auto& [role, ids] : m_Ids)
                for (EntityID id : ids)
                    if (Pool().HasEntity(id))
                        Pool().DeleteEntity(id);
            Engine().root.Clear();
            Engine().contactPairs.clear();
            Engine().contactCount = 0;
        }

        static std::string Key(int32_t type, Role entity, Role other)
        {
            return (type == kContacts ? std::string("contact") : std::to_string(type)) + " " + RoleName(entity) + "-" +
                   RoleName(other);
        }

        // The entity leaves the physics system as the world's signature
        // update takes it out.
        void Leave(Role role) { System.Entities.erase(Id(role)); }
        void Destroy(Role role)
        {
            Leave(role);
            Pool().DeleteEntity(Id(role));
        }
        void Move(Role role, Vec3 by) { Get<Transform>(Id(role))->Translation += by; }
        void AskAtTheTrigger()
        {
            Engine().OverlapCircle(Id(Role::Partner), Circle(2.0f), Get<Transform>(Id(Role::Trigger))->Translation);
        }
        void AddBody()
        {
            const EntityID added = Make({.At = kAddedAt});
            m_Ids[Role::Added].push_back(added);
            System.Entities.insert(added);
        }

    private:
        Role RoleOf(EntityID id) const
        {
            for (const auto& [role, ids] : m_Ids)
                if (std::find(ids.begin(), ids.end(), id) != ids.end())
                    return role;
            ADD_FAILURE() << "an event names entity " << id << ", which the scene does not hold";
            return Role::Filler;
        }

        std::map<Role, std::vector<EntityID>> m_Ids;
    };

    struct ListenerActCase
    {
        const char* Name;
        Hook On{};
        std::function<void()> Act{};
        // The pairs whose events or contacts differ from a pass where the
        // listener does nothing.
        std::vector<PairEvents> Events{};
        // Besides the bystander, which never moves: the entities that end
        // exactly where they began, and those that end where they do when
        // the listener does nothing.
        std::vector<Role> Still{};
        std::vector<Role> AsUsual{};
        // Entities a listener moved, with the move it made: they end there.
        std::vector<std::pair<Role, Vec3>> Moved{};
    };
}

// Whatever a listener does while the pass runs (destroy an entity, remove or
// add a body or collider, move a collider, ask an overlap query, which
// refiles the tree), no other body moves for it and no other pair loses or
// repeats an event or a contact. The entity acted on meets its partners as it
// stands: destroyed, or without its collider or body, its remaining events
// and contacts are dropped; moved, it keeps the move; added, it stays where it
// was made until its first step.
TEST_F(ListenerActTest, WhatAListenerDoesDuringThePassMovesNoOtherBodyAndTakesNoOtherPairsEvents)
{
    using enum Role;
    constexpr int32_t kEnter = Vantor::CollisionTrigger::StaticType, kStay = Vantor::CollisionStayEventType;
    constexpr int32_t kHit = Vantor::CollisionHit::StaticType;

    // Off the tree's mid-line, still in the trigger.
    const Vec3 kAcross{1.0f, 0.0f, 0.0f};

    MakeScene();
    const std::map<std::string, std::string> usualEvents = Play({}, nullptr);
    const std::map<Role, Vec3> usualPlaces = Places();
    ClearScene();
    // Friend and Foe push each other apart; every entity touches the trigger.
    std::map<std::string, std::string> expectedUsual;
    for (Role touching : {Friend, Foe, Partner, Next})
        for (auto [e, other] : {std::pair{touching, Trigger}, std::pair{Trigger, touching}})
        {
            expectedUsual[Key(kEnter, e, other)] = "1000";
            expectedUsual[Key(kStay, e, other)] = "1111";
        }
    expectedUsual[Key(kHit, Friend, Foe)] = expectedUsual[Key(kHit, Foe, Friend)] = "1000";
    expectedUsual[Key(kContacts, Friend, Foe)] = expectedUsual[Key(kContacts, Foe, Friend)] = "1111";
    ASSERT_EQ(usualEvents, expectedUsual);
    ASSERT_LT(usualPlaces.at(Friend).z, 0.0f);

    // The trigger gone in the first sub-step, in its walk, right after it
    // met Partner: nothing meets it from then on.
    const auto triggerGoneAfterPartner = [&](const char* stayWithPartner) {
        return std::vector<PairEvents>{
            {kStay, Trigger, Partner, stayWithPartner}, {kEnter, Trigger, Next, "0000"},
            {kStay, Trigger, Next, "0000"},             {kEnter, Partner, Trigger, "0000"},
            {kStay, Partner, Trigger, "0000"},          {kEnter, Next, Trigger, "0000"},
            {kStay, Next, Trigger, "0000"},             {kStay, Friend, Trigger, "1000"},
            {kStay, Foe, Trigger, "1000"},              {kStay, Trigger, Friend, "1000"},
            {kStay, Trigger, Foe, "1000"}};
    };
    const ListenerActCase cases[] = {
        {.Name = "DeleteAnEntityWhoseContactsAreRecorded",
         .Act = [&] { Destroy(Friend); },
         .Events = {{kStay, Friend, Trigger, "1000"}, {kStay, Trigger, Friend, "1000"},
                    {kHit, Friend, Foe, "0000"}, {kHit, Foe, Friend, "0000"},
                    {kContacts, Friend, Foe, "0000"}, {kContacts, Foe, Friend, "0000"}},
         .Still = {Foe, Trigger, Partner, Next}},
        {.Name = "RemoveTheBodyOfAnEntityWhoseContactsAreRecorded",
         .Act = [&] { g_ECSManager->RemoveComponent<RigidBody>(Id(Friend)); },
         // Without a body it is still the first side of a trigger's pair.
         .Events = {{kStay, Trigger, Friend, "1000"}, {kHit, Friend, Foe, "0000"}, {kHit, Foe, Friend, "0000"},
                    {kContacts, Friend, Foe, "0000"}, {kContacts, Foe, Friend, "0000"}},
         .Still = {Friend, Foe, Trigger, Partner, Next}},
        {.Name = "RemoveTheColliderOfAnEntityWhoseContactsAreRecorded",
         .Act =
             [&] {
                 Leave(Friend);
                 g_ECSManager->RemoveComponent<Collision>(Id(Friend));
             },
         .Events = {{kStay, Friend, Trigger, "1000"}, {kStay, Trigger, Friend, "1000"},
                    {kHit, Friend, Foe, "0000"}, {kHit, Foe, Friend, "0000"},
                    {kContacts, Friend, Foe, "0000"}, {kContacts, Foe, Friend, "0000"}},
         .Still = {Friend, Foe, Trigger, Partner, Next}},
        {.Name = "DeleteTheTriggerWhoseWalkRunsTheListener",
         .Act = [&] { Destroy(Trigger); },
         .Events = triggerGoneAfterPartner("1000"),
         .Still = {Partner, Next},
         .AsUsual = {Friend, Foe}},
        {.Name = "DeleteThePartnerOfTheEvent",
         .Act = [&] { Destroy(Partner); },
         .Events = {{kStay, Trigger, Partner, "1000"}, {kEnter, Partner, Trigger, "0000"},
                    {kStay, Partner, Trigger, "0000"}},
         .Still = {Trigger, Next},
         .AsUsual = {Friend, Foe}},
        {.Name = "DeleteThePartnerOnItsFirstContact",
         .On = {.Type = kEnter},
         .Act = [&] { Destroy(Partner); },
         .Events = {{kStay, Trigger, Partner, "0000"}, {kEnter, Partner, Trigger, "0000"},
                    {kStay, Partner, Trigger, "0000"}},
         .Still = {Trigger, Next},
         .AsUsual = {Friend, Foe}},
        {.Name = "DeleteTheTriggerOnItsFirstContact",
         .On = {.Type = kEnter},
         .Act = [&] { Destroy(Trigger); },
         .Events = triggerGoneAfterPartner("0000"),
         .Still = {Partner, Next},
         .AsUsual = {Friend, Foe}},
        {.Name = "RemoveThePartnersBodyOnItsFirstContact",
         .On = {.Type = kEnter},
         .Act = [&] { g_ECSManager->RemoveComponent<RigidBody>(Id(Partner)); },
         // Without a body it is still the first side of its own pair.
         .Events = {{kStay, Trigger, Partner, "0000"}},
         .Still = {Trigger, Partner, Next},
         .AsUsual = {Friend, Foe}},
        {.Name = "ReplaceTheBodyOfThePartner",
         .Act =
             [&] {
                 g_ECSManager->RemoveComponent<RigidBody>(Id(Partner));
                 g_ECSManager->AddComponent(Id(Partner), RigidBody{});
             },
         .Still = {Trigger, Partner, Next},
         .AsUsual = {Friend, Foe}},
        {.Name = "DeleteABodyWhileTheHitsGoOut",
         .On = {.Type = kHit, .Entity = Friend, .Other = Foe},
         .Act = [&] { Destroy(Foe); },
         .Events = {{kHit, Foe, Friend, "0000"}, {kStay, Foe, Trigger, "1000"}, {kStay, Trigger, Foe, "1000"},
                    {kContacts, Friend, Foe, "0000"}, {kContacts, Foe, Friend, "0000"}},
         .Still = {Friend, Trigger, Partner, Next}},
        {.Name = "AddABody",
         .Act = [&] { AddBody(); },
         // Filed from the next collider on: it finds the trigger in its own
         // turn, and the trigger finds it in the next sub-step.
         .Events = {{kEnter, Added, Trigger, "1000"}, {kStay, Added, Trigger, "1111"},
                    {kEnter, Trigger, Added, "0100"}, {kStay, Trigger, Added, "0111"}},
         .Still = {Trigger, Partner, Next},
         .AsUsual = {Friend, Foe}},
        // The first event of a walk: its listener runs before the walk has
        // gone past any other partner. A query refiles what moved: the
        // collider listed later goes to a child node, listed ahead of the
        // event's partner; one moved within the root goes to the end of its
        // list, behind the partners that followed it.
        {.Name = "AskAQuery",
         .On = {.Other = Friend},
         .Act = [&] { AskAtTheTrigger(); },
         .Still = {Trigger, Partner, Next},
         .AsUsual = {Friend, Foe}},
        {.Name = "MoveAColliderListedLater",
         .On = {.Other = Friend},
         .Act = [&] { Move(Next, kAcross); },
         .Still = {Trigger, Partner},
         .AsUsual = {Friend, Foe},
         .Moved = {{Next, kAcross}}},
        {.Name = "MoveAColliderListedLaterThenAsk",
         .On = {.Other = Friend},
         .Act =
             [&] {
                 Move(Next, kAcross);
                 AskAtTheTrigger();
             },
         .Still = {Trigger, Partner},
         .AsUsual = {Friend, Foe},
         .Moved = {{Next, kAcross}}},
        {.Name = "MoveThePartnerOfTheEventThenAsk",
         .On = {.Other = Friend},
         .Act =
             [&] {
                 Move(Friend, {0.0f, 0.0f, 0.01f});
                 Engine().OverlapBox(Id(Partner), Box(1.0f, 1.0f), Get<Transform>(Id(Partner))->Translation);
             },
         // Friend and Foe push each other apart from where the move left them.
         .Still = {Trigger, Partner, Next}},
        {.Name = "MoveAColliderTestedEarlierThenAsk",
         .On = {.Entity = Friend, .Other = Trigger},
         .Act =
             [&] {
                 Move(Foe, {0.0f, 0.0f, -0.01f});
                 AskAtTheTrigger();
             },
         .Still = {Trigger, Partner, Next}},
    };
    for (const ListenerActCase& c : cases)
    {
        SCOPED_TRACE(c.Name);
        MakeScene();
        const std::map<Role, Vec3> start = Places();
        std::map<std::string, std::string> expected = usualEvents;
        for (const PairEvents& pair : c.Events)
            expected[Key(pair.Type, pair.Entity, pair.Other)] = pair.PerSubStep;
        std::erase_if(expected, [](const auto& entry) { return entry.second == std::string(kSubSteps, '0'); });

        EXPECT_EQ(Play(c.On, c.Act), expected);
        const std::map<Role, Vec3> places = Places();
        EXPECT_EQ(places.at(Bystander), start.at(Bystander));
        for (Role role : c.Still)
        {
            SCOPED_TRACE(RoleName(role));
            EXPECT_EQ(places.at(role), start.at(role));
        }
        for (Role role : c.AsUsual)
        {
            SCOPED_TRACE(RoleName(role));
            EXPECT_NEAR(places.at(role).x, usualPlaces.at(role).x, 1e-5f);
            EXPECT_NEAR(places.at(role).z, usualPlaces.at(role).z, 1e-5f);
        }
        for (const auto& [role, move] : c.Moved)
        {
            SCOPED_TRACE(RoleName(role));
            EXPECT_EQ(places.at(role), start.at(role) + move);
        }
        // A body a listener adds stays where it was made until its first step.
        if (places.contains(Added))
        {
            EXPECT_EQ(places.at(Added), kAddedAt);
        }
        ClearScene();
    }
}
