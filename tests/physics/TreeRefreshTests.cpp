#include "PhysicsTestSupport.h"

#include <set>

#include "Vantor/ECS/ForEach.h"
#include "Vantor/Systems/Scripting/GameplayCommon.h"

using namespace PhysicsTest;

namespace
{
    class TreeRefreshTest : public SystemFixture
    {
    protected:
        using Found = std::unordered_set<EntityID>;

        // Colliders far off that split the tree's root.
        std::set<EntityID> SplitTheRoot()
        {
            std::set<EntityID> made;
            for (int i = 0; i < 6; ++i)
                made.insert(Make({.Shape = Box(1.0f, 1.0f), .At = {900.0f, 0.0f, 700.0f}, .HasBody = false}));
            return made;
        }

        static Found Ask(Vec3 centre) { return Engine().OverlapCircle(NULL_ENTITY, Circle(0.25f), centre); }

        // A collider of the shape under a parent at `from`, in a tree whose
        // root has split, played from its first step (in the system's set
        // when inSystem).
        struct Scene
        {
            EntityID Parent = NULL_ENTITY;
            EntityID Target = NULL_ENTITY;
            std::set<EntityID> Others;
        };
        Scene Play(Vec3 from, const Collider& shape, bool inSystem)
        {
            Engine().root.Clear();
            Scene scene;
            scene.Others = SplitTheRoot();
            scene.Parent = Pool().CreateEntity(Layer(), VantorTest::kEnd, "Parent");
            scene.Target = Pool().CreateEntity(scene.Parent, VantorTest::kEnd, "Target");
            Pool().GetEntity(scene.Target).AddComponent(MakeCollision(shape));
            Pool().GetEntity(scene.Target).AddComponent(RigidBody{});
            Get<Transform>(scene.Target)->Translation = from;
            Pool().UpdateTransform(scene.Parent);
            std::set<EntityID> playing = scene.Others;
            if (inSystem)
                playing.insert(scene.Target);
            BeginPlay(playing);
            SubSteps(1);
            return scene;
        }
        // Entities without components, in ascending id order whatever order
        // the world hands the ids out in.
        std::vector<EntityID> IdsInOrder(int count)
        {
            std::vector<EntityID> ids;
            for (int i = 0; i < count; ++i)
                ids.push_back(Pool().CreateEntity(Layer(), VantorTest::kEnd, "Thing"));
            std::sort(ids.begin(), ids.end());
            return ids;
        }

        // Runs the act once, from within the listener of the first stay of
        // the trigger with its partner.
        void OnFirstStay(EntityID trigger, EntityID partner, std::function<void()> act)
        {
            m_Acted = false;
            Recorders[Vantor::CollisionStayEventType]->OnDispatch = [=, this](const SeenEvent& seen) {
                if (m_Acted || seen.Entity != trigger || seen.Other != partner)
                    return;
                m_Acted = true;
                act();
            };
        }
        bool Acted() const { return m_Acted; }

        // Ends a scene of a stay listener's: the listener, the entities, the
        // pairs they entered and the records held.
        void EndListenerScene(const std::vector<EntityID>& ids)
        {
            Recorders[Vantor::CollisionStayEventType]->OnDispatch = nullptr;
            for (EntityID id : ids)
                Pool().RemoveEntity(id);
            Engine().contactPairs.clear();
            Components().Writes().EndHold();
        }

        void Remove(const Scene& scene)
        {
            Pool().RemoveEntity(scene.Parent);
            for (EntityID id : scene.Others)
                Pool().RemoveEntity(id);
        }

    private:
        bool m_Acted = false;
    };
}

// A collider moves, grows or joins in every way a record can be written: a
// query asked next finds it where it stands now, in a tree whose root has
// split, across the mid-line z = 250 from where it stood.
TEST_F(TreeRefreshTest, EveryKindOfWriteIsFoundByTheNextQuery)
{
    const Vec3 from{105.0f, 0.0f, 100.0f};
    const Vec3 to{105.0f, 0.0f, 300.0f};
    struct WriteCase
    {
        const char* Name;
        std::function<void(const Scene&)> Write;
        bool FoundFrom = false;
        bool InSystem = true; // the target is in the system from the begin of play
        bool Box = false;
    };
    const WriteCase cases[] = {
        {.Name = "TransformThroughTheWorld",
         .Write = [&](const Scene& s) { Get<Transform>(s.Target)->Translation = to; }},
        {.Name = "TransformThroughItsEntity",
         .Write = [&](const Scene& s) { Pool().GetEntity(s.Target).GetComponent<Transform>()->Translation = to; }},
        {.Name = "TransformInASystemsWalk",
         .Write =
             [&](const Scene& s) {
                 ForEach<Transform>(System.Entities, Components(), [&](EntityID e, Transform& transform) {
                     if (e == s.Target)
                         transform.Translation = to;
                 });
             }},
        {.Name = "TransformInItsSlot",
         .Write =
             [&](const Scene& s) {
                 ComponentArray<Transform>& array = *Components().GetComponentArray<Transform>();
                 for (uint32_t slot = 0; slot < array.Size(); ++slot)
                     if (array.EntityAt(slot) == s.Target)
                         array.Slot(slot).Translation = to;
             }},
        {.Name = "ParentMoved",
         .Write =
             [&](const Scene& s) {
                 Get<Transform>(s.Parent)->Translation = to - from;
                 Get<Transform>(s.Parent)->dirty = true;
                 Pool().UpdateTransform(s.Parent);
             }},
        {.Name = "OffsetChanged", .Write = [&](const Scene& s) { Get<Collision>(s.Target)->Offset = to - from; }},
        {.Name = "ExtentsChanged",
         .Write = [&](const Scene& s) { std::get<AABBShape>(Get<Collision>(s.Target)->Collider).Extents.y = 201.0f; },
         .FoundFrom = true,
         .Box = true},
        {.Name = "ColliderJoins",
         .Write =
             [&](const Scene& s) {
                 Get<Transform>(s.Target)->Translation = to;
                 System.Entities.insert(s.Target);
             },
         .InSystem = false},
        {.Name = "BodyPlacedByAScript",
         .Write = [&](const Scene& s) { Get<Transform>(s.Target)->Translation = to; }},
    };
    for (const WriteCase& c : cases)
    {
        SCOPED_TRACE(c.Name);
        const Scene scene = Play(from, c.Box ? Collider{Box(0.5f, 0.5f)} : Circle(0.5f), c.InSystem);
        ASSERT_NE(Engine().root.children[0], nullptr);
        EXPECT_EQ(Ask(from), c.InSystem ? Found{scene.Target} : Found{});

        c.Write(scene);
        EXPECT_EQ(Ask(to), Found{scene.Target});
        EXPECT_EQ(Ask(from), c.FoundFrom ? Found{scene.Target} : Found{});
        Remove(scene);
    }
}

// A record taken for writing before a query and written after it, in every
// way a system or a script keeps one: the next query finds the collider where
// it stands and not where it stood, in a tree whose root has split.
TEST_F(TreeRefreshTest, AWriteThroughARecordTakenBeforeAQueryIsFoundByTheNextQuery)
{
    const Vec3 from{105.0f, 0.0f, 100.0f};
    const Vec3 to{105.0f, 0.0f, 300.0f};
    struct HeldCase
    {
        const char* Name;
        std::function<void(const Scene&)> Write; // takes, asks where it stands, writes
    };
    const HeldCase cases[] = {
        {.Name = "HandleKept",
         .Write =
             [&](const Scene& s) {
                 Transform* held = Get<Transform>(s.Target);
                 EXPECT_EQ(Ask(from), Found{s.Target});
                 held->Translation = to;
             }},
        {.Name = "HandleKeptThroughItsEntity",
         .Write =
             [&](const Scene& s) {
                 Transform* held = Pool().GetEntity(s.Target).GetComponent<Transform>();
                 EXPECT_EQ(Ask(from), Found{s.Target});
                 held->Translation = to;
             }},
        {.Name = "ColliderHandleKept",
         .Write =
             [&](const Scene& s) {
                 Collision* held = Get<Collision>(s.Target);
                 EXPECT_EQ(Ask(from), Found{s.Target});
                 held->Offset = to - from;
             }},
        {.Name = "SlotKept",
         .Write =
             [&](const Scene& s) {
                 ComponentArray<Transform>& array = *Components().GetComponentArray<Transform>();
                 Transform* held = nullptr;
                 for (uint32_t slot = 0; slot < array.Size(); ++slot)
                     if (array.EntityAt(slot) == s.Target)
                         held = &array.Slot(slot);
                 EXPECT_EQ(Ask(from), Found{s.Target});
                 held->Translation = to;
             }},
        {.Name = "WalkRecordWrittenAfterAQueryInItsVisit",
         .Write =
             [&](const Scene& s) {
                 ForEach<Transform>(System.Entities, Components(), [&](EntityID e, Transform& transform) {
                     if (e != s.Target)
                         return;
                     EXPECT_EQ(Ask(from), Found{s.Target});
                     transform.Translation = to;
                     EXPECT_EQ(Ask(to), Found{s.Target});
                     EXPECT_EQ(Ask(from), Found{});
                 });
             }},
        {.Name = "HandleKeptFromBeforeTheStep",
         .Write =
             [&](const Scene& s) {
                 Transform* held = Get<Transform>(s.Target);
                 SubSteps(1);
                 EXPECT_EQ(Ask(from), Found{s.Target});
                 held->Translation = to;
             }},
        {.Name = "ParentHandleKept",
         .Write =
             [&](const Scene& s) {
                 Transform* held = Get<Transform>(s.Parent);
                 EXPECT_EQ(Ask(from), Found{s.Target});
                 held->Translation = to - from;
                 held->dirty = true;
                 Pool().UpdateTransform(s.Parent);
             }},
        // A charge: the hit box asks where the mover stands, then the mover
        // is placed through the records taken before the query.
        {.Name = "QueryThenPlaceThroughTheRecordsTaken",
         .Write =
             [&](const Scene& s) {
                 Transform* transform = Get<Transform>(s.Target);
                 const Found hit = Engine().OverlapBox(NULL_ENTITY, Box(1.0f, 1.0f), transform->GetGlobalPosition());
                 EXPECT_EQ(hit, Found{s.Target});
                 Vantor::ECS::PlaceAt(*transform, to);
             }},
    };
    for (const HeldCase& c : cases)
    {
        SCOPED_TRACE(c.Name);
        const Scene scene = Play(from, Circle(0.5f), true);
        // The systems' pass ended: nothing is held from the set-up.
        Components().Writes().EndHold();
        ASSERT_NE(Engine().root.children[0], nullptr);

        c.Write(scene);
        EXPECT_EQ(Ask(to), Found{scene.Target});
        EXPECT_EQ(Ask(from), Found{});
        // And after the hold ends, by the first query and the ones after it.
        Components().Writes().EndHold();
        EXPECT_EQ(Ask(to), Found{scene.Target});
        EXPECT_EQ(Ask(from), Found{});
        Remove(scene);
    }
}

// A record kept past the end of its hold, against the rule, is still filed
// where it stands by the next step, which looks at every collider.
TEST_F(TreeRefreshTest, AWriteThroughARecordKeptPastItsHoldReachesTheTreeByTheNextStep)
{
    std::set<EntityID> entities = SplitTheRoot();
    const EntityID door = Make({.Shape = Box(0.5f, 0.5f), .At = {105.0f, 0.0f, 100.0f}, .HasBody = false});
    entities.insert(door);
    BeginPlay(entities);
    SubSteps(1);
    Transform* held = Get<Transform>(door);
    Components().Writes().EndHold();
    EXPECT_EQ(Ask({105.0f, 0.0f, 100.0f}), Found{door});
    held->Translation = {105.0f, 0.0f, 300.0f};
    SubSteps(1);
    EXPECT_EQ(Ask({105.0f, 0.0f, 300.0f}), Found{door});
    EXPECT_EQ(Ask({105.0f, 0.0f, 100.0f}), Found{});
}

// Queries cost nothing per collider while nothing was written: a refresh
// looks only at the colliders held and those written since the last one, and
// at every collider only when the tree, the plane or the set changed
// otherwise. A record held is looked at by every query until its hold ends,
// and by the first one after; one changed at once or let go by a walk's
// visit, by the next query only.
TEST_F(TreeRefreshTest, AQueryLooksOnlyAtTheCollidersWrittenSinceTheLastRefresh)
{
    std::set<EntityID> entities;
    std::vector<EntityID> ids;
    for (int i = 0; i < 200; ++i)
    {
        ids.push_back(Make({.Shape = Circle(0.5f),
                            .At = {static_cast<float>(i % 20) * 3.0f, 0.0f, static_cast<float>(i / 20) * 3.0f},
                            .HasBody = i % 2 == 0}));
        entities.insert(ids.back());
    }
    BeginPlay(entities);
    SubSteps(1);
    Components().Writes().EndHold();
    Ask({0.0f, 0.0f, 0.0f});

    struct WorkCase
    {
        const char* Name;
        std::function<void()> Change;
        uint64_t Looked;     // by the next query
        uint64_t Held = 0;   // by each query after it until the hold ends, and the first one after
    };
    const WorkCase cases[] = {
        {.Name = "NothingWritten", .Change = [] {}, .Looked = 0},
        {.Name = "ReadOnly",
         .Change = [&] { EXPECT_NE(Components().ReadComponent<Transform>(ids[3]), nullptr); },
         .Looked = 0},
        {.Name = "ReadThroughItsEntity",
         .Change = [&] { EXPECT_NE(Pool().GetEntity(ids[3]).ReadComponent<Transform>(), nullptr); },
         .Looked = 0},
        {.Name = "ReadWalk",
         .Change =
             [&] {
                 ForEach<const Transform, const Collision>(System.Entities, Components(),
                                                           [](EntityID, const Transform&, const Collision&) {});
             },
         .Looked = 0},
        {.Name = "OneWritten", .Change = [&] { Get<Transform>(ids[3])->Translation.x += 0.5f; }, .Looked = 1, .Held = 1},
        {.Name = "OneWrittenTwice",
         .Change =
             [&] {
                 Get<Transform>(ids[4])->Translation.x += 0.5f;
                 Get<Collision>(ids[4])->Offset.z = 0.25f;
             },
         .Looked = 1,
         .Held = 1},
        {.Name = "OneChangedAtOnce",
         .Change = [&] { Components().GetComponentArray<Transform>()->Edit(ids[7])->Translation.x += 0.5f; },
         .Looked = 1},
        {.Name = "WritingWalk",
         .Change =
             [&] {
                 ForEach<Transform>(System.Entities, Components(),
                                    [](EntityID, Transform& transform) { transform.Translation.y += 0.0f; });
             },
         .Looked = 200},
        {.Name = "AnotherEntityWritten",
         .Change = [&] { Get<Transform>(Layer())->Translation.x += 0.0f; },
         .Looked = 0},
        {.Name = "TreeCleared", .Change = [] { Engine().root.Clear(); }, .Looked = 200},
        {.Name = "TreeEditedByAnotherHand", .Change = [&] { Engine().root.Remove(ids[5]); }, .Looked = 200},
        {.Name = "PlaneSwitched",
         .Change =
             [] {
                 Engine().projectionMode = 0;
                 Engine().SetProjectionPlane();
             },
         .Looked = 200},
        {.Name = "LogTakenByAnotherReader", .Change = [] { Components().Writes().Take(); }, .Looked = 200},
        {.Name = "SetChanged", .Change = [&] { System.Entities.erase(ids[6]); }, .Looked = 199},
    };
    for (const WorkCase& c : cases)
    {
        SCOPED_TRACE(c.Name);
        c.Change();
        uint64_t before = Engine().collidersLookedAt;
        Ask({0.0f, 0.0f, 0.0f});
        EXPECT_EQ(Engine().collidersLookedAt - before, c.Looked);
        for (int query = 0; query < 2; ++query)
        {
            before = Engine().collidersLookedAt;
            Ask({0.0f, 0.0f, 0.0f});
            EXPECT_EQ(Engine().collidersLookedAt - before, c.Held) << query;
        }
        Components().Writes().EndHold();
        before = Engine().collidersLookedAt;
        Ask({0.0f, 0.0f, 0.0f});
        EXPECT_EQ(Engine().collidersLookedAt - before, c.Held);
        // And the query after it looks at none.
        before = Engine().collidersLookedAt;
        Ask({0.0f, 0.0f, 0.0f});
        EXPECT_EQ(Engine().collidersLookedAt - before, 0u);
    }
}

// No trigger stops a body: a body that crosses many trigger boxes on its way
// along and into still walls moves exactly as it does where they are not.
TEST_F(TreeRefreshTest, ABodyAmongTriggersMovesAsWithNone)
{
    struct TriggerCase
    {
        const char* Name;
        int Triggers;
        int FarWalls; // still boxes far off: beyond a few dozen, the stop asks the tree
    };
    const TriggerCase cases[] = {
        {.Name = "FewWalls", .Triggers = 100, .FarWalls = 0},
        {.Name = "ManyWalls", .Triggers = 100, .FarWalls = 40},
    };
    // The positions and velocities of two bodies, one driven along a wall
    // into a corner, one across the triggers into a wall, after each step.
    const auto run = [&](int triggers, int farWalls) {
        std::set<EntityID> entities;
        RigidBody still;
        still.IsStatic = true;
        // An L of walls: a floor along x at z = 90 and a wall along z at x = 120.
        entities.insert(Make({.Shape = Box(20.0f, 1.0f), .At = {100.0f, 0.0f, 90.0f}, .Body = still}));
        entities.insert(Make({.Shape = Box(1.0f, 20.0f), .At = {120.0f, 0.0f, 100.0f}, .Body = still}));
        for (int k = 0; k < farWalls; ++k)
            entities.insert(
                Make({.Shape = Box(1.0f, 1.0f), .At = {3.0f * static_cast<float>(k), 0.0f, 600.0f}, .Body = still}));
        for (int k = 0; k < triggers; ++k)
        {
            const Vec3 at{90.0f + 0.3f * static_cast<float>(k), 0.0f, 89.0f + 0.1f * static_cast<float>(k % 30)};
            entities.insert(Make({.Shape = Box(1.0f, 1.0f), .At = at, .Trigger = true, .Body = still}));
        }
        std::vector<EntityID> bodies;
        const Vec3 velocities[] = {{30.0f, 0.0f, -5.0f}, {25.0f, 0.0f, 10.0f}};
        const Vec3 starts[] = {{100.0f, 0.0f, 91.6f}, {95.0f, 0.0f, 95.0f}};
        for (int b = 0; b < 2; ++b)
        {
            RigidBody body;
            body.Velocity = velocities[b];
            body.Damping = 1.0f;
            body.Mass = 1.0f;
            bodies.push_back(Make({.Shape = b == 0 ? Collider{Circle(0.5f)} : Box(0.5f, 0.5f),
                                   .At = starts[b],
                                   .Type = EntityType::FRIENDLY,
                                   .Body = body}));
            entities.insert(bodies.back());
        }
        Engine().root.Clear();
        BeginPlay(entities);
        std::vector<Vec3> course;
        for (int step = 0; step < 60; ++step)
        {
            SubSteps(1);
            for (EntityID body : bodies)
            {
                course.push_back(Get<Transform>(body)->Translation);
                course.push_back(Get<RigidBody>(body)->Velocity);
            }
        }
        for (EntityID id : entities)
            Pool().RemoveEntity(id);
        return course;
    };
    for (const TriggerCase& c : cases)
    {
        SCOPED_TRACE(c.Name);
        const std::vector<Vec3> alone = run(0, c.FarWalls);
        const std::vector<Vec3> among = run(c.Triggers, c.FarWalls);
        ASSERT_EQ(among.size(), alone.size());
        for (size_t i = 0; i < alone.size(); ++i)
        {
            EXPECT_EQ(among[i].x, alone[i].x) << i;
            EXPECT_EQ(among[i].z, alone[i].z) << i;
        }
        // The bodies met the walls: neither went through.
        EXPECT_LT(alone[alone.size() - 4].x, 119.0f);
        EXPECT_GT(alone[alone.size() - 4].z, 90.5f);
    }
}

namespace
{
    // Which entity of the listener's scene a row moves: one walked before the
    // trigger whose listener moves it, or one listed after the listener's
    // partner in the trigger's walk.
    enum class Mover
    {
        Early,
        Late,
    };

    struct ListenerWriteCase
    {
        const char* Name;
        Mover Moved;
        bool HeldFromBefore; // written through a record held from before the step, or taken by the listener
    };
}

// A trigger's listener writes a collider's Transform: through a record held
// from before the step, which marks nothing, as through one it takes itself,
// the rest of the pass finds the collider where it stands now. Moved onto a
// pad walked later, the pad meets it in the same sub-step; moved off the
// trigger whose walk runs the listener, listed after the listener's partner,
// neither the trigger nor its own walk meets it.
TEST_F(TreeRefreshTest, AListenersWriteThroughAHeldRecordIsFoundByTheRestOfThePass)
{
    constexpr int32_t kEnter = Vantor::CollisionTrigger::StaticType, kStay = Vantor::CollisionStayEventType;
    const Vec3 trigger{100.0f, 0.0f, 100.0f}, pad{300.0f, 0.0f, 100.0f}, away{700.0f, 0.0f, 100.0f};
    RigidBody still;
    still.IsStatic = true;
    RecordCollisionEvents();
    const ListenerWriteCase cases[] = {
        {.Name = "EarlyOntoThePadHeld", .Moved = Mover::Early, .HeldFromBefore = true},
        {.Name = "EarlyOntoThePadTaken", .Moved = Mover::Early, .HeldFromBefore = false},
        {.Name = "LateOffTheTriggerHeld", .Moved = Mover::Late, .HeldFromBefore = true},
        {.Name = "LateOffTheTriggerTaken", .Moved = Mover::Late, .HeldFromBefore = false},
    };
    for (const ListenerWriteCase& c : cases)
    {
        SCOPED_TRACE(c.Name);
        // Early, the trigger, its partner, Late and the pad, in ascending id
        // order.
        const std::vector<EntityID> ids = IdsInOrder(5);
        const EntityID early = ids[0], triggerId = ids[1], partner = ids[2], late = ids[3], padId = ids[4];
        Dress(early, {.Shape = Circle(0.5f), .At = away, .Body = still});
        Dress(triggerId, {.Shape = Box(1.0f, 1.0f), .At = trigger, .Trigger = true, .Body = still});
        Dress(partner, {.Shape = Circle(0.5f), .At = trigger, .Body = still});
        Dress(late, {.Shape = Circle(0.5f), .At = trigger + Vec3{0.5f, 0.0f, 0.0f}, .Body = still});
        Dress(padId, {.Shape = Box(1.0f, 1.0f), .At = pad, .Trigger = true, .Body = still});
        BeginPlay({ids.begin(), ids.end()});
        Components().Writes().EndHold();

        const EntityID mover = c.Moved == Mover::Early ? early : late;
        const Vec3 to = c.Moved == Mover::Early ? pad : away + Vec3{0.0f, 0.0f, 50.0f};
        Transform* held = c.HeldFromBefore ? Get<Transform>(mover) : nullptr;
        OnFirstStay(triggerId, partner, [&] { (held ? held : Get<Transform>(mover))->Translation = to; });
        Seen.clear();
        SubSteps(1);
        EXPECT_TRUE(Acted());

        std::vector<SeenEvent> moverEvents;
        for (const SeenEvent& seen : Seen)
            if (seen.Entity == mover || seen.Other == mover)
                moverEvents.push_back(seen);
        const std::vector<SeenEvent> expected =
            c.Moved == Mover::Early
                ? std::vector<SeenEvent>{{kEnter, padId, early, {}, {}}, {kStay, padId, early, {}, {}}}
                : std::vector<SeenEvent>{};
        EXPECT_EQ(moverEvents, expected);
        EndListenerScene(ids);
    }
}

// A listener that writes nothing costs the pass no look over the records
// held for writing per pair: with every body's Transform taken for writing
// before the step (as a script that moves it takes it), the pass looks at
// the held colliders a few times at most (as often as it may file the tree
// again), however many pairs' listeners run.
TEST_F(TreeRefreshTest, AListenerThatWritesNothingCostsThePassNoLookOverTheHeldRecordsPerPair)
{
    constexpr int32_t kStay = Vantor::CollisionStayEventType;
    constexpr uint64_t kLooksAPass = 5;
    struct HeldWorkCase
    {
        const char* Name;
        int Triggers;
        int BodiesEach; // bodies standing in each trigger
        bool Held;      // every body's Transform taken for writing before each step
    };
    const HeldWorkCase cases[] = {
        {.Name = "FewPairsHeld", .Triggers = 2, .BodiesEach = 2, .Held = true},
        {.Name = "ManyPairsHeld", .Triggers = 40, .BodiesEach = 5, .Held = true},
        {.Name = "ManyPairsNoneHeld", .Triggers = 40, .BodiesEach = 5, .Held = false},
    };
    RecordCollisionEvents();
    uint64_t stays = 0;
    Recorders[kStay]->OnDispatch = [&](const SeenEvent&) { ++stays; };
    for (const HeldWorkCase& c : cases)
    {
        SCOPED_TRACE(c.Name);
        std::set<EntityID> entities;
        std::vector<EntityID> bodies;
        RigidBody still;
        still.IsStatic = true;
        for (int t = 0; t < c.Triggers; ++t)
        {
            const Vec3 at{10.0f * static_cast<float>(t), 0.0f, 50.0f};
            entities.insert(Make({.Shape = Box(2.0f, 2.0f), .At = at, .Trigger = true, .Body = still}));
            for (int b = 0; b < c.BodiesEach; ++b)
            {
                bodies.push_back(
                    Make({.Shape = Circle(0.5f), .At = at + Vec3{0.2f * static_cast<float>(b), 0.0f, 0.0f}}));
                entities.insert(bodies.back());
            }
        }
        BeginPlay(entities);
        Components().Writes().EndHold();
        constexpr int kFrames = 3;
        const uint64_t looked = Engine().heldCollidersLookedAt;
        stays = 0;
        for (int frame = 0; frame < kFrames; ++frame)
        {
            if (c.Held)
                for (EntityID body : bodies)
                    Get<Transform>(body);
            SubSteps(1);
            Components().Writes().EndHold();
        }
        // Each trigger and each body in it meet both ways every step.
        EXPECT_EQ(stays, static_cast<uint64_t>(kFrames * 2 * c.Triggers * c.BodiesEach));
        EXPECT_LE(Engine().heldCollidersLookedAt - looked, kFrames * kLooksAPass * (c.Held ? bodies.size() : 0));
        for (EntityID id : entities)
            Pool().RemoveEntity(id);
        Engine().contactPairs.clear();
    }
    Recorders[kStay]->OnDispatch = nullptr;
}

namespace
{
    // How a row's listener changes the collider it acts on, and by what.
    struct SmallChangeCase
    {
        const char* Name;
        float Moved = 0.0f; // along x, toward the collider it then overlaps
        float Grown = 0.0f; // of the radius
        bool HeldFromBefore = true;
    };
}

// A trigger's listener changes a collider a little, too little to leave its
// filing in the tree: moved 0.15 or its radius grown by 0.15, through a
// record held from before the step or one it takes. The collider it then
// overlaps, walked after it, meets it in the same sub-step as it meets that
// one: both ordered pairs enter and stay, as after a move from far off.
TEST_F(TreeRefreshTest, AListenersSmallChangeIsMetFromBothSides)
{
    constexpr int32_t kEnter = Vantor::CollisionTrigger::StaticType, kStay = Vantor::CollisionStayEventType;
    const Vec3 trigger{100.0f, 0.0f, 100.0f}, meeting{200.0f, 0.0f, 100.0f};
    // Two circles of radius 0.5, 1.1 apart: 0.1 short of touching.
    const Vec3 other = meeting + Vec3{1.1f, 0.0f, 0.0f};
    RigidBody still;
    still.IsStatic = true;
    RecordCollisionEvents();
    const SmallChangeCase cases[] = {
        {.Name = "MovedHeld", .Moved = 0.15f},
        {.Name = "MovedTaken", .Moved = 0.15f, .HeldFromBefore = false},
        {.Name = "GrownHeld", .Grown = 0.15f},
        {.Name = "GrownTaken", .Grown = 0.15f, .HeldFromBefore = false},
        {.Name = "MovedFromFarHeld", .Moved = 30.0f},
    };
    for (const SmallChangeCase& c : cases)
    {
        SCOPED_TRACE(c.Name);
        // The trigger, its partner, the changed collider and the one it then
        // overlaps, in ascending id order.
        const std::vector<EntityID> ids = IdsInOrder(4);
        const EntityID triggerId = ids[0], partner = ids[1], changed = ids[2], met = ids[3];
        Dress(triggerId, {.Shape = Box(1.0f, 1.0f), .At = trigger, .Trigger = true, .Body = still});
        Dress(partner, {.Shape = Circle(0.5f), .At = trigger, .Body = still});
        // A move ends 0.05 deep in the other circle, as a growth does.
        const Vec3 from = meeting + Vec3{c.Moved > 0.0f ? 0.15f - c.Moved : 0.0f, 0.0f, 0.0f};
        Dress(changed, {.Shape = Circle(0.5f), .At = from, .Trigger = true, .Body = still});
        Dress(met, {.Shape = Circle(0.5f), .At = other, .Trigger = true, .Body = still});
        BeginPlay({ids.begin(), ids.end()});
        SubSteps(1);
        Components().Writes().EndHold();

        Transform* heldTransform = c.HeldFromBefore ? Get<Transform>(changed) : nullptr;
        Collision* heldCollision = c.HeldFromBefore ? Get<Collision>(changed) : nullptr;
        OnFirstStay(triggerId, partner, [&] {
            (heldTransform ? heldTransform : Get<Transform>(changed))->Translation.x += c.Moved;
            std::get<CircleShape>((heldCollision ? heldCollision : Get<Collision>(changed))->Collider).Radius += c.Grown;
        });
        Seen.clear();
        SubSteps(1);
        EXPECT_TRUE(Acted());

        std::vector<SeenEvent> meetings;
        for (const SeenEvent& seen : Seen)
            if ((seen.Entity == changed && seen.Other == met) || (seen.Entity == met && seen.Other == changed))
                meetings.push_back(seen);
        const std::vector<SeenEvent> expected{{kEnter, changed, met, {}, {}},
                                              {kStay, changed, met, {}, {}},
                                              {kEnter, met, changed, {}, {}},
                                              {kStay, met, changed, {}, {}}};
        EXPECT_EQ(meetings, expected);
        EndListenerScene(ids);
    }
}

// An overlap query pays only for itself: colliders a script moves before
// each of many queries are found by each query where they stand then, and
// placed in the pair search once, by the next pass, where they stand last.
TEST_F(TreeRefreshTest, QueriesLeaveThePairSearchToTheNextPassWhichPlacesEachMovedColliderOnce)
{
    constexpr int kColliders = 40, kQueries = 10;
    constexpr float kMove = 0.01f;
    RigidBody still;
    still.IsStatic = true;
    std::set<EntityID> ids;
    std::vector<EntityID> row;
    for (int i = 0; i < kColliders; ++i)
    {
        row.push_back(Make({.Shape = Circle(0.5f), .At = {100.0f + 3.0f * static_cast<float>(i), 0.0f, 100.0f}, .Body = still}));
        ids.insert(row.back());
    }
    BeginPlay(ids);
    SubSteps(2);
    Components().Writes().EndHold();

    const uint64_t placed = Engine().PairSearchPlacements();
    for (int query = 1; query <= kQueries; ++query)
    {
        for (EntityID id : row)
            Get<Transform>(id)->Translation.x += kMove;
        // 0.005 into the first circle's east edge as it stands now, 0.005
        // short of where it stood before this move.
        const Vec3 edge{100.5f + kMove * static_cast<float>(query) + 0.245f, 0.0f, 100.0f};
        EXPECT_EQ(Ask(edge), (Found{row[0]})) << "query " << query;
        Components().Writes().EndHold();
    }
    EXPECT_EQ(Engine().PairSearchPlacements(), placed);
    SubSteps(1);
    EXPECT_EQ(Engine().PairSearchPlacements() - placed, static_cast<uint64_t>(kColliders));

    for (EntityID id : ids)
        Pool().RemoveEntity(id);
}
