#include "PhysicsTestSupport.h"

#include <array>

#include "Vantor/Graphics/LineBatch.h"
#include "Vantor/PhysicSystem/PlaneMath.h"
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

        // A collider of each shape for the debug outlines, in play.
        struct Outlined
        {
            EntityID Box = NULL_ENTITY;
            EntityID Circle = NULL_ENTITY;
            EntityID Polygon = NULL_ENTITY;
        };
        Outlined BeginPlayWithEachShape()
        {
            const Outlined shapes{
                .Box = Make({.Shape = PhysicsTest::Box(1.0f, 2.0f), .At = {10.0f, 3.0f, 20.0f}, .Offset = {1.0f, 0.0f, 0.0f}}),
                .Circle = Make({.Shape = PhysicsTest::Circle(2.0f), .At = {5.0f, 3.0f, 5.0f}}),
                .Polygon = Make({.Shape = PolygonShape{}, .At = {-5.0f, 0.0f, 7.0f}}),
            };
            BeginPlay({shapes.Box, shapes.Circle, shapes.Polygon});
            return shapes;
        }

        // The two ends of the batch's line command.
        static void ExpectLine(const gv::LineBatch& lines, size_t command, const glm::vec3& start, const glm::vec3& end)
        {
            const uint32_t first = lines.GetCommands()[command].first;
            EXPECT_EQ(lines.GetPositions()[first], start);
            EXPECT_EQ(lines.GetPositions()[first + 1], end);
        }

        static void ExpectNear(const glm::vec3& actual, const glm::vec3& expected)
        {
            EXPECT_NEAR(actual.x, expected.x, 1e-5f);
            EXPECT_NEAR(actual.y, expected.y, 1e-5f);
            EXPECT_NEAR(actual.z, expected.z, 1e-5f);
        }

        // A still box on the ground: its centre and half extents.
        struct Obstacle
        {
            float X, Z, HalfX, HalfZ;
        };

        // Still boxes for the obstacles, and `far` more far off (3 units
        // apart along x at z = 500), so that among more than 32 the stop
        // finds the walls near a body through the tree.
        std::set<EntityID> MakeObstacles(const std::vector<Obstacle>& obstacles, int far)
        {
            RigidBody still;
            still.Mass = 0.0f;
            std::set<EntityID> made;
            for (const Obstacle& o : obstacles)
                made.insert(Make({.Shape = Box(o.HalfX, o.HalfZ), .At = {o.X, 0.0f, o.Z}, .Body = still}));
            for (int k = 0; k < far; ++k)
                made.insert(Make(
                    {.Shape = Box(1.0f, 1.0f), .At = {3.0f * static_cast<float>(k), 0.0f, 500.0f}, .Body = still}));
            return made;
        }

        // The farthest x the entity reaches over the sub-steps, after each.
        float FarthestEast(EntityID entity, int subSteps)
        {
            float farthest = -std::numeric_limits<float>::infinity();
            for (int step = 0; step < subSteps; ++step)
            {
                SubSteps(1);
                farthest = std::max(farthest, Get<Transform>(entity)->Translation.x);
            }
            return farthest;
        }

        // Where a body stood on the ground after each frame, and its velocity
        // there at the end.
        struct Played
        {
            std::vector<Vec2> Places;
            Vec2 Velocity;
        };

        // The hero's circle of radius 0.5 from a place on the ground with a
        // velocity there, among the obstacles (and `far` walls far off),
        // played in frames of `frame` for `time`; nothing is left behind.
        Played PlayCircle(const std::vector<Obstacle>& obstacles, int far, Vec2 from, Vec2 velocity, int64_t frame,
                          int64_t time)
        {
            std::set<EntityID> entities = MakeObstacles(obstacles, far);
            RigidBody moving = Moving({velocity.x, 0.0f, velocity.y});
            moving.Mass = 1.0f;
            const EntityID body = Make(
                {.Shape = Circle(0.5f), .At = {from.x, 0.0f, from.y}, .Type = EntityType::FRIENDLY, .Body = moving});
            entities.insert(body);
            BeginPlay(entities);
            Played played;
            for (int64_t elapsed = 0; elapsed < time; elapsed += frame)
            {
                Frame(frame);
                const Vec3 at = Get<Transform>(body)->Translation;
                played.Places.push_back({at.x, at.z});
            }
            const Vec3 end = Get<RigidBody>(body)->Velocity;
            played.Velocity = {end.x, end.z};
            for (EntityID id : entities)
                Pool().RemoveEntity(id);
            return played;
        }

        // How far the circle of radius 0.5 reached into the boxes, at the
        // deepest of its places (negative when it stayed clear of them all).
        static float DeepestInto(const std::vector<Obstacle>& obstacles, const Played& played)
        {
            float deepest = -std::numeric_limits<float>::infinity();
            for (const Vec2& p : played.Places)
                for (const Obstacle& o : obstacles)
                {
                    const Vec2 nearest = Vantor::ECS::Plane::ClampToBox(p, {o.X, o.Z}, {o.HalfX, o.HalfZ});
                    deepest = std::max(deepest, 0.5f - Vantor::ECS::Plane::Length(p - nearest));
                }
            return deepest;
        }
    };

    constexpr int64_t kMillisecond = 1'000'000;
    // How far inside a face a body may be and still only touch it.
    constexpr float kTouching = 1e-4f;
    // Frames of one sub-step (60 a second) and of a quarter second.
    constexpr int64_t kFrames[] = {16 * kMillisecond, 250 * kMillisecond};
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

TEST_F(PhysicSystemTest, AChildOfARotatedParentGetsTheWorldDisplacementInItsParentsFrame)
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

    const Vec3 start = transform.GetGlobalPosition();
    SubSteps(1);
    // The world displacement (0, 0, 0.16), turned back by the parent's
    // quarter turn, is (-0.16, 0, 0) in its frame: the child moves 0.16
    // along world z, as a child of an unturned parent would.
    EXPECT_NEAR(transform.Translation.x, 0.84f, 1e-5f);
    EXPECT_NEAR(transform.Translation.z, 0.0f, 1e-5f);
    const Vec3 moved = transform.GetGlobalPosition() - start;
    EXPECT_NEAR(moved.x, 0.0f, 1e-5f);
    EXPECT_NEAR(moved.z, 0.16f, 1e-5f);
}

TEST_F(PhysicSystemTest, ABodyStandingAtNoNumberIsGivenNoMoveWhetherOrNotAListenerHeardThePass)
{
    RecordCollisionEvents();
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const EntityID lost = Make({.At = {nan, 0.0f, 3.0f}, .Body = Moving({1.0f, 0.0f, 1.0f})});
    const EntityID mover = Make({.At = {-20.0f, 0.0f, 0.0f}, .Body = Moving({10.0f, 0.0f, 0.0f})});
    // A trigger pair whose stays a listener hears once it acts on them.
    const EntityID zone = Make({.At = {20.0f, 0.0f, 20.0f}, .Trigger = true});
    const EntityID visitor = Make({.At = {20.5f, 0.0f, 20.0f}});
    BeginPlay({lost, mover, zone, visitor});

    for (const bool heard : {false, true})
    {
        SCOPED_TRACE(heard ? "Heard" : "Unheard");
        if (heard)
            Recorders[25]->OnDispatch = [](const SeenEvent&) {};
        Get<Transform>(lost)->dirty = false;
        const float moverBefore = Get<Transform>(mover)->Translation.x;
        const uint64_t eventsHeard = Engine().eventsHeard;
        SubSteps(1);
        EXPECT_EQ(Engine().eventsHeard > eventsHeard, heard);
        const Transform& transform = *Get<Transform>(lost);
        EXPECT_TRUE(std::isnan(transform.Translation.x));
        EXPECT_EQ(transform.Translation.y, 0.0f);
        EXPECT_EQ(transform.Translation.z, 3.0f);
        EXPECT_FALSE(transform.dirty);
        EXPECT_NEAR(Get<Transform>(mover)->Translation.x - moverBefore, 0.16f, 1e-5f);
    }
}

TEST_F(PhysicSystemTest, AnEntityJoiningDuringPlayEntersTheTreeAtTheNextStepWithOrWithoutABody)
{
    BeginPlay({});
    const EntityID body = Make({.At = {3.0f, 0.0f, 3.0f}});
    const EntityID scenery = Make({.At = {3.0f, 0.0f, 3.0f}, .HasBody = false});
    System.Entities = {body, scenery};
    EXPECT_FALSE(TreeFinds(body));
    SubSteps(1);
    EXPECT_TRUE(TreeFinds(body));
    EXPECT_TRUE(TreeFinds(scenery));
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

TEST_F(PhysicSystemTest, ABodyWhoseCentreCrossesIntoAStaticBoxIsPutBackAtTheFaceItCrossed)
{
    // One sub-step of 16 ms: a circle of radius 0.5 at 90 units a second
    // (1.44 a step) or 100 starts clear of a static box; the pass finds no
    // contact before the move, so only the stop at the box keeps the centre
    // from ending inside it, where the box no longer pushes it out.
    struct Row
    {
        const char* What;
        AABBShape Wall;
        EntityType WallType;
        bool WallTrigger;
        Vec3 From, Velocity;
        Vec3 To, VelocityAfter;
    };
    const RigidBody staticBody = [] {
        RigidBody body;
        body.Mass = 0.0f;
        return body;
    }();
    const Row rows[] = {
        {"into the high x face", Box(1.0f, 5.0f), EntityType::MISC, false, {2.1f, 0.0f, 0.0f}, {-90.0f, 0.0f, 0.0f},
         {1.5f, 0.0f, 0.0f}, {0.0f, 0.0f, 0.0f}},
        {"into the low x face", Box(1.0f, 5.0f), EntityType::MISC, false, {-2.1f, 0.0f, 1.0f}, {90.0f, 0.0f, 0.0f},
         {-1.5f, 0.0f, 1.0f}, {0.0f, 0.0f, 0.0f}},
        {"into the low z face, sliding along it", Box(5.0f, 1.0f), EntityType::MISC, false, {0.0f, 0.0f, -2.1f},
         {30.0f, 0.0f, 90.0f}, {0.48f, 0.0f, -1.5f}, {30.0f, 0.0f, 0.0f}},
        {"through a thin box in one step", Box(0.2f, 5.0f), EntityType::MISC, false, {1.0f, 0.0f, 0.0f},
         {-100.0f, 0.0f, 0.0f}, {0.7f, 0.0f, 0.0f}, {0.0f, 0.0f, 0.0f}},
        // Pairs the resolution never pushes apart, and a body already inside.
        {"a trigger box", Box(1.0f, 5.0f), EntityType::MISC, true, {2.1f, 0.0f, 0.0f}, {-90.0f, 0.0f, 0.0f},
         {0.66f, 0.0f, 0.0f}, {-90.0f, 0.0f, 0.0f}},
        {"a box of the body's own type", Box(1.0f, 5.0f), EntityType::FRIENDLY, false, {2.1f, 0.0f, 0.0f},
         {-90.0f, 0.0f, 0.0f}, {0.66f, 0.0f, 0.0f}, {-90.0f, 0.0f, 0.0f}},
        // It goes no deeper; the velocity pass has turned it, with the
        // restitution of 0.8.
        {"from inside the box", Box(1.0f, 5.0f), EntityType::MISC, false, {0.9f, 0.0f, 0.0f}, {-90.0f, 0.0f, 0.0f},
         {0.9f, 0.0f, 0.0f}, {72.0f, 0.0f, 0.0f}},
    };
    // Each row 20 units further along z, all in one step; once with only
    // their boxes, once among many more static boxes far away, so that the
    // walls near each path are found through the quadtree.
    for (const int farWalls : {0, 60})
    {
        SCOPED_TRACE(::testing::Message() << farWalls << " walls far away");
        const float run = farWalls == 0 ? 0.0f : 200.0f;
        std::set<EntityID> entities;
        std::vector<EntityID> bodies;
        for (size_t i = 0; i < std::size(rows); ++i)
        {
            const Row& row = rows[i];
            const Vec3 lane{run, 0.0f, 20.0f * static_cast<float>(i)};
            entities.insert(Make(
                {.Shape = row.Wall, .At = lane, .Type = row.WallType, .Trigger = row.WallTrigger, .Body = staticBody}));
            RigidBody light = Moving(row.Velocity);
            light.Mass = 1.0f;
            bodies.push_back(
                Make({.Shape = Circle(0.5f), .At = row.From + lane, .Type = EntityType::FRIENDLY, .Body = light}));
            entities.insert(bodies.back());
        }
        for (int k = 0; k < farWalls; ++k)
            entities.insert(Make({.Shape = Box(1.0f, 1.0f), .At = {run + 3.0f * static_cast<float>(k), 0.0f, 500.0f},
                                  .Type = EntityType::MISC, .Body = staticBody}));
        BeginPlay(entities);
        SubSteps(1);
        for (size_t i = 0; i < std::size(rows); ++i)
        {
            const Row& row = rows[i];
            SCOPED_TRACE(row.What);
            const Vec3 at = Get<Transform>(bodies[i])->Translation;
            const Vec3 velocity = Get<RigidBody>(bodies[i])->Velocity;
            EXPECT_NEAR(at.x - run, row.To.x, 1e-4f);
            EXPECT_NEAR(at.z - 20.0f * static_cast<float>(i), row.To.z, 1e-4f);
            EXPECT_NEAR(velocity.x, row.VelocityAfter.x, 1e-3f);
            EXPECT_NEAR(velocity.z, row.VelocityAfter.z, 1e-3f);
        }
    }
}

TEST_F(PhysicSystemTest, ABodyIsHeldByItsWholeBoxAtSlitsJointsAndCornersAndPassesWhereItFits)
{
    // A wall across the body's way along x, its near face at z = -0.5, made
    // of still boxes; the body starts at z = -3 and is pushed along the
    // direction, slowly over many steps or hard (400 units a second, 6.4 in
    // its first step) over a few. A held body ends with its box against the
    // faces (NaN: that axis is not looked at), a circle with its edge
    // against them or their corners; one that fits goes through.
    struct Wall
    {
        float X, Z, HalfX, HalfZ;
    };
    struct Row
    {
        std::string What;
        std::vector<Wall> Walls;
        Vec2 From, Direction;
        bool Passes;
        Vec2 End;
        float Near = 1e-4f;
    };
    constexpr float kNotLooked = std::numeric_limits<float>::quiet_NaN();
    // The boxes of a wall across x from `west` to `east`, set end to end.
    const auto across = [](float west, float east, int boxes) {
        std::vector<Wall> walls;
        const float width = (east - west) / static_cast<float>(boxes);
        for (int k = 0; k < boxes; ++k)
            walls.push_back({west + width * (static_cast<float>(k) + 0.5f), 0.0f, width * 0.5f, 0.5f});
        return walls;
    };
    const auto rows = [&](float half, bool round) {
        const float held = -0.5f - half;
        // A gap as wide as the body's box plus `spare` around x = 0.
        const auto gap = [&](float spare) {
            const float jamb = half + spare * 0.5f;
            return std::vector<Wall>{{-3.0f - jamb, 0.0f, 3.0f, 0.5f}, {3.0f + jamb, 0.0f, 3.0f, 0.5f}};
        };
        const Vec2 north{0.0f, 1.0f};
        // A circle comes into the slit's mouth until it touches both of its
        // round corners, 0.4 to each side (a touching depth off the middle).
        const Row inLine =
            round ? Row{"a slit narrower than the body in line with it", gap(-2.0f * half + 0.8f), {0.0f, -3.0f},
                        north, false, {0.0f, -0.5f - std::sqrt(half * half - 0.16f)}, 1e-3f}
                  : Row{"a slit narrower than the body in line with it", gap(-2.0f * half + 0.8f), {0.0f, -3.0f},
                        north, false, {0.0f, held}};
        std::vector<Row> list = {
            inLine,
            {"a slit narrower than the body beside its line, slid along", gap(-2.0f * half + 0.8f), {-3.0f, -3.0f},
             {0.6f, 0.8f}, false, {kNotLooked, held}},
            {"a doorway wider than the body", gap(0.2f), {0.1f, -3.0f}, north, true, {}},
            {"a doorway exactly as wide as the body", gap(0.0f), {0.0f, -3.0f}, north, true, {}},
        };
        for (int boxes = 2; boxes <= 4; ++boxes)
            for (int joint = 1; joint < boxes; ++joint)
            {
                const float x = -6.0f + 12.0f * static_cast<float>(joint) / static_cast<float>(boxes);
                list.push_back({"joint " + std::to_string(joint) + " of " + std::to_string(boxes) + " boxes",
                                across(-6.0f, 6.0f, boxes), {x, -3.0f}, north, false, {x, held}});
            }
        // A corner: a wall along z, its face at x = 3, listed before the
        // wall across, which the diagonal push meets first.
        for (int boxes = 1; boxes <= 4; ++boxes)
        {
            std::vector<Wall> walls;
            const float length = 6.5f / static_cast<float>(boxes);
            for (int k = 0; k < boxes; ++k)
                walls.push_back({3.5f, 0.5f - length * (static_cast<float>(k) + 0.5f), 0.5f, length * 0.5f});
            for (const Wall& wall : across(-6.0f, 4.0f, boxes))
                walls.push_back(wall);
            list.push_back({"a corner of two walls of " + std::to_string(boxes) + " boxes each", walls, {-0.5f, -3.0f},
                            {0.7071f, 0.7071f}, false, {3.0f - half, held}});
        }
        return list;
    };
    struct BodyCase
    {
        const char* What;
        Collider Shape;
        float Half;
        EntityType Type;
    };
    const BodyCase bodyCases[] = {
        {"the hero's circle", Circle(0.5f), 0.5f, EntityType::FRIENDLY},
        {"a minion's box", Box(0.5f, 0.5f), 0.5f, EntityType::ENEMIES},
        {"a boss's circle", Circle(1.5f), 1.5f, EntityType::ENEMIES},
    };
    struct Push
    {
        const char* What;
        float Speed;
        int Steps;
    };
    const Push pushes[] = {{"slowly", 10.0f, 90}, {"hard", 400.0f, 5}};
    RigidBody still;
    still.Mass = 0.0f;
    for (const BodyCase& bodyCase : bodyCases)
        for (const Push& push : pushes)
            for (const Row& row : rows(bodyCase.Half, std::holds_alternative<CircleShape>(bodyCase.Shape)))
            {
                SCOPED_TRACE(std::string(bodyCase.What) + " pushed " + push.What + " at " + row.What);
                // Each row alone, then the last among many far walls, so that
                // the walls near its path are found through the quadtree.
                for (const int farWalls : {0, 40})
                {
                    std::set<EntityID> entities;
                    for (int k = 0; k < farWalls; ++k)
                        entities.insert(Make({.Shape = Box(1.0f, 1.0f),
                                              .At = {3.0f * static_cast<float>(k), 0.0f, 500.0f},
                                              .Body = still}));
                    for (const Wall& wall : row.Walls)
                        entities.insert(Make({.Shape = Box(wall.HalfX, wall.HalfZ), .At = {wall.X, 0.0f, wall.Z},
                                              .Body = still}));
                    RigidBody pushed = Moving({row.Direction.x * push.Speed, 0.0f, row.Direction.y * push.Speed});
                    pushed.Mass = 1.0f;
                    const EntityID body = Make({.Shape = bodyCase.Shape,
                                                .At = {row.From.x, 0.0f, row.From.y},
                                                .Type = bodyCase.Type,
                                                .Body = pushed});
                    entities.insert(body);
                    BeginPlay(entities);
                    SubSteps(push.Steps);
                    const Vec3 at = Get<Transform>(body)->Translation;
                    if (row.Passes)
                    {
                        EXPECT_GT(at.z, 0.5f + bodyCase.Half) << farWalls << " far walls";
                    }
                    else
                    {
                        if (!std::isnan(row.End.x))
                        {
                            EXPECT_NEAR(at.x, row.End.x, row.Near) << farWalls << " far walls";
                        }
                        EXPECT_NEAR(at.z, row.End.y, row.Near) << farWalls << " far walls";
                    }
                    for (EntityID id : entities)
                        Pool().RemoveEntity(id);
                }
            }
}

TEST_F(PhysicSystemTest, AWallHoldsWhereItsColliderStandsWhateverItsOffsetOrTheSignOfItsExtents)
{
    // A wall along z whose west face is at x = 489, west of the tree's
    // vertical mid-line (x = 500): its entity stands east of that line, or it
    // reaches across the line with extents written negative. A body from
    // x = 486 is pushed east into it, walking (60 units a second) or knocked
    // (400, 6.4 in its first sub-step). Alone
    // the stop meets every wall; among more than 32 still boxes it meets the
    // walls the tree names near its path, and the collision pass takes its
    // candidates from the tree too. Frames of one sub-step and of a quarter
    // second.
    struct WallCase
    {
        const char* What;
        AABBShape Shape;
        Vec3 At, Offset;
    };
    const WallCase walls[] = {
        {"a wall whose collider stands 20 west of its entity", Box(0.5f, 5.0f), {509.5f, 0.0f, 0.0f},
         {-20.0f, 0.0f, 0.0f}},
        {"a wall of negative extents", Box(-6.0f, -5.0f), {495.0f, 0.0f, 0.0f}, {}},
    };
    struct BodyCase
    {
        const char* What;
        Collider Shape;
        EntityType Type;
    };
    const BodyCase bodyCases[] = {
        {"the hero's circle", Circle(0.5f), EntityType::FRIENDLY},
        {"a minion's box", Box(0.5f, 0.5f), EntityType::ENEMIES},
    };
    RigidBody still;
    still.Mass = 0.0f;
    for (const WallCase& wall : walls)
        for (const BodyCase& bodyCase : bodyCases)
            for (const float speed : {60.0f, 400.0f})
            {
                SCOPED_TRACE(std::string(bodyCase.What) + " at " + std::to_string(speed) + " into " + wall.What);
                for (const int farWalls : {0, 40})
                    for (const int64_t frame : {16 * kMillisecond, 250 * kMillisecond})
                    {
                        SCOPED_TRACE(::testing::Message() << farWalls << " far walls, frames of " << frame);
                        std::set<EntityID> entities;
                        for (int k = 0; k < farWalls; ++k)
                            entities.insert(Make({.Shape = Box(1.0f, 1.0f),
                                                  .At = {3.0f * static_cast<float>(k), 0.0f, 500.0f},
                                                  .Body = still}));
                        entities.insert(
                            Make({.Shape = wall.Shape, .At = wall.At, .Body = still, .Offset = wall.Offset}));
                        RigidBody pushed = Moving({speed, 0.0f, 0.0f});
                        pushed.Mass = 1.0f;
                        const EntityID body = Make({.Shape = bodyCase.Shape,
                                                    .At = {486.0f, 0.0f, 0.0f},
                                                    .Type = bodyCase.Type,
                                                    .Body = pushed});
                        entities.insert(body);
                        BeginPlay(entities);
                        for (int64_t played = 0; played < 500 * kMillisecond; played += frame)
                            Frame(frame);
                        EXPECT_NEAR(Get<Transform>(body)->Translation.x, 488.5f, 1e-4f);
                        EXPECT_NEAR(Get<RigidBody>(body)->Velocity.x, 0.0f, 1e-3f);
                        for (EntityID id : entities)
                            Pool().RemoveEntity(id);
                    }
            }
}

TEST_F(PhysicSystemTest, ACircleIsStoppedWhereItTouchesABoxAndSlidesRoundItsCorners)
{
    // Still boxes and a body pushed along the diagonal (6, -6) units a second
    // (0.096 along each axis a sub-step), past a corner or through a gap
    // between two corners. A circle of radius 0.5 is stopped where its edge
    // touches a box, not by the square the box grows by its radius: it keeps
    // its speed past a corner it clears and through a gap wider than itself,
    // and one that meets a corner is held at its radius from it and slides
    // round it, losing only the speed along the line from the corner to its
    // centre. A box body is stopped by the faces as before.
    using Vantor::ECS::Plane::Dot;
    using Vantor::ECS::Plane::Length;
    struct Wall
    {
        float X, Z, HalfX, HalfZ;
    };
    constexpr float kNotLooked = std::numeric_limits<float>::quiet_NaN();
    struct Row
    {
        std::string What;
        std::vector<Wall> Walls;
        Collider Shape;
        Vec2 From, Velocity;
        int Steps;
        Vec2 VelocityAfter, End;  // End: NaN where not looked at
        float EndNear = 1e-3f;
        std::vector<Vec2> Corners = {}; // the centre never comes closer to them than Keeps
        float Keeps = 0.5f - 1e-3f;
    };
    const Vec2 along{0.70710678f, -0.70710678f}, out{0.70710678f, 0.70710678f};
    const Vec2 push{6.0f, -6.0f};
    // A pillar with its corner at (1, 1); the centre's line passes `clear`
    // beyond the circle's radius from it, starting 3 units before.
    const std::vector<Wall> pillar{{0.0f, 0.0f, 1.0f, 1.0f}};
    const Vec2 corner{1.0f, 1.0f};
    const auto past = [&](float clear) { return corner + out * (0.5f + clear) - along * 3.0f; };
    const auto after = [&](Vec2 from, int steps) { return from + push * (0.016f * static_cast<float>(steps)); };
    // Aimed 0.05 into the corner: touching it, the centre stands 0.5 from it,
    // 0.45 out along the diagonal and short of its closest point; from there
    // it goes on along the tangent for the rest of its 0.72 s (the touching
    // depth turns the tangent by a thousandth).
    const float shortOf = std::sqrt(0.25f - 0.45f * 0.45f);
    const Vec2 touch = (out * 0.45f - along * shortOf) / 0.5f;
    const Vec2 slid = push - touch * Dot(push, touch);
    const float touchedAt = (3.0f - shortOf) / Length(push);
    const Vec2 slidTo = corner + touch * 0.5f + slid * (0.72f - touchedAt);
    // Two boxes corner to corner, the second's corner `gap` from the first's
    // (0, 0) along the diagonal; the centre's line runs through the middle.
    const auto cornerToCorner = [](float gap) {
        const float side = gap * 0.70710678f;
        return std::vector<Wall>{{-1.0f, -1.0f, 1.0f, 1.0f}, {side + 1.0f, side + 1.0f, 1.0f, 1.0f}};
    };
    const auto middle = [&](float gap) { return out * (gap * 0.5f); };
    const auto through = [&](float gap) { return middle(gap) + Vec2{-2.5f, 2.5f}; };
    const auto corners = [&](float gap) { return std::vector<Vec2>{{0.0f, 0.0f}, out * gap}; };
    const float narrower = 0.998f, wider = 1.002f;
    const Row rows[] = {
        {.What = "a circle clearing a pillar's corner by 0.05 keeps its speed", .Walls = pillar,
         .Shape = Circle(0.5f), .From = past(0.05f), .Velocity = push, .Steps = 45, .VelocityAfter = push,
         .End = after(past(0.05f), 45), .Corners = {corner}},
        {.What = "a circle clearing it by 0.07, within the square the pillar grows by its radius", .Walls = pillar,
         .Shape = Circle(0.5f), .From = past(0.07f), .Velocity = push, .Steps = 45, .VelocityAfter = push,
         .End = after(past(0.07f), 45), .Corners = {corner}},
        {.What = "a circle aimed 0.05 into the corner is held at its radius from it and slides round",
         .Walls = pillar, .Shape = Circle(0.5f), .From = past(-0.05f), .Velocity = push, .Steps = 45,
         .VelocityAfter = slid, .End = slidTo, .EndNear = 3e-3f, .Corners = {corner}},
        {.What = "a circle between two boxes corner to corner 0.9 apart on each axis", .Walls = cornerToCorner(1.2728f),
         .Shape = Circle(0.5f), .From = through(1.2728f), .Velocity = push, .Steps = 90, .VelocityAfter = push,
         .End = after(through(1.2728f), 90), .Corners = corners(1.2728f)},
        {.What = "a circle through a diagonal gap a hair wider than itself", .Walls = cornerToCorner(wider),
         .Shape = Circle(0.5f), .From = through(wider), .Velocity = push, .Steps = 90, .VelocityAfter = push,
         .End = after(through(wider), 90), .Corners = corners(wider)},
        // Held touching both corners, a touching depth either way.
        {.What = "a circle at a diagonal gap a hair narrower than itself", .Walls = cornerToCorner(narrower),
         .Shape = Circle(0.5f), .From = through(narrower), .Velocity = push, .Steps = 90, .VelocityAfter = {},
         .End = middle(narrower) - along * std::sqrt(0.25f - 0.25f * narrower * narrower), .EndNear = 2e-3f,
         .Corners = corners(narrower)},
        // Placed over the corner and knocked into it, it goes no deeper:
        // it loses the move and the speed toward the corner.
        {.What = "a circle overlapping the corner, knocked into it", .Walls = pillar, .Shape = Circle(0.5f),
         .From = corner + out * 0.3f, .Velocity = out * -100.0f, .Steps = 1, .VelocityAfter = {kNotLooked, kNotLooked},
         .End = corner + out * 0.3f, .EndNear = 1e-4f, .Corners = {corner}, .Keeps = 0.3f - 1e-4f},
        // A box body meets the face of the square, as before.
        {.What = "a box clearing the corner by 0.07 as the circle did", .Walls = pillar, .Shape = Box(0.5f, 0.5f),
         .From = past(0.07f), .Velocity = push, .Steps = 45, .VelocityAfter = {6.0f, 0.0f},
         .End = {after(past(0.07f), 45).x, 1.5f}},
    };
    RigidBody still;
    still.Mass = 0.0f;
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.What);
        std::set<EntityID> entities;
        for (const Wall& wall : row.Walls)
            entities.insert(
                Make({.Shape = Box(wall.HalfX, wall.HalfZ), .At = {wall.X, 0.0f, wall.Z}, .Body = still}));
        RigidBody pushed = Moving({row.Velocity.x, 0.0f, row.Velocity.y});
        pushed.Mass = 1.0f;
        const EntityID body = Make(
            {.Shape = row.Shape, .At = {row.From.x, 0.0f, row.From.y}, .Type = EntityType::FRIENDLY, .Body = pushed});
        entities.insert(body);
        BeginPlay(entities);
        for (int step = 0; step < row.Steps; ++step)
        {
            SubSteps(1);
            const Vec3 at = Get<Transform>(body)->Translation;
            for (const Wall& wall : row.Walls)
                ASSERT_FALSE(std::abs(at.x - wall.X) < wall.HalfX && std::abs(at.z - wall.Z) < wall.HalfZ)
                    << "inside a box after step " << step;
            for (const Vec2& c : row.Corners)
                ASSERT_GE(Length(Vec2{at.x, at.z} - c), row.Keeps) << "after step " << step;
        }
        const Vec3 at = Get<Transform>(body)->Translation;
        const Vec3 velocity = Get<RigidBody>(body)->Velocity;
        if (!std::isnan(row.End.x))
        {
            EXPECT_NEAR(at.x, row.End.x, row.EndNear);
            EXPECT_NEAR(at.z, row.End.y, row.EndNear);
        }
        if (!std::isnan(row.VelocityAfter.x))
        {
            EXPECT_NEAR(velocity.x, row.VelocityAfter.x, 1e-2f);
            EXPECT_NEAR(velocity.z, row.VelocityAfter.y, 1e-2f);
        }
        for (EntityID id : entities)
            Pool().RemoveEntity(id);
    }
}

TEST_F(PhysicSystemTest, ACircleTurnedByACornerIsHeldByAWallOffItsStraightPath)
{
    // A circle knocked along x at 400 units a second (6.4 in its first
    // sub-step, then at the cap of 100) meets a pillar's corner 0.3 beside
    // its centre, which turns it toward a wall whose face stands 1.2 off its
    // straight path, across the tree's line z = 250 from it. It is held
    // with its edge at that face and slides on along it: alone, and among
    // 40 far walls, where the stop finds the walls within the body's reach
    // through the tree.
    const std::vector<Obstacle> walls = {{103.5f, 248.2f, 0.5f, 0.5f}, {130.0f, 250.7f, 30.0f, 0.5f}};
    const float held = 250.2f - 0.5f;
    for (const int farWalls : {0, 40})
        for (const int64_t frame : kFrames)
        {
            SCOPED_TRACE(::testing::Message() << farWalls << " far walls, frames of " << frame);
            const Played played = PlayCircle(walls, farWalls, {100.0f, 249.0f}, {400.0f, 0.0f}, frame,
                                             500 * kMillisecond);
            float farthest = -std::numeric_limits<float>::infinity();
            for (const Vec2& place : played.Places)
                farthest = std::max(farthest, place.y);
            EXPECT_LE(farthest, held + kTouching);
            EXPECT_NEAR(played.Places.back().y, held, kTouching);
            EXPECT_GT(played.Places.back().x, 110.0f);
        }
}

TEST_F(PhysicSystemTest, ACircleThatPassedACornerSlidesOnAlongTheWallsItTouches)
{
    // A corridor 1.2 wide along x, its side at +z two boxes end to end, the
    // second flush with the first or standing a little proud of it. A
    // circle from the corridor's middle, knocked diagonally at 400 units a
    // second (4.5 along each axis in its first sub-step; the cap of 100
    // then keeps 70.7 along x), meets the side, slides along it and over
    // the second box's corner. Only the walls it touches where it stands
    // hold it: it slides on along the corridor, never into a wall beyond
    // the touching depth, whatever it met earlier in the step.
    struct Row
    {
        const char* What;
        float Proud;
    };
    const Row rows[] = {{"flush", 0.0f}, {"0.001 proud", 0.001f}, {"0.01 proud", 0.01f}};
    for (const Row& row : rows)
        for (const int64_t frame : kFrames)
        {
            SCOPED_TRACE(::testing::Message() << "the second box " << row.What << ", frames of " << frame);
            const std::vector<Obstacle> walls = {
                {20.0f, -1.1f, 25.0f, 0.5f}, {-2.0f, 1.1f, 3.0f, 0.5f}, {31.0f, 1.1f - row.Proud, 30.0f, 0.5f}};
            const Played played = PlayCircle(walls, 0, {0.0f, 0.0f}, Vec2{1.0f, 1.0f} * (400.0f * 0.70710678f), frame,
                                             500 * kMillisecond);
            EXPECT_LE(DeepestInto(walls, played), kTouching);
            EXPECT_GT(played.Velocity.x, 65.0f);
            EXPECT_NEAR(played.Velocity.y, 0.0f, 1e-3f);
            EXPECT_GT(played.Places.back().x, 30.0f);
        }
}

TEST_F(PhysicSystemTest, ACirclePushedIntoAGapNarrowerThanItselfIsHeldTouchingBothCorners)
{
    // A circle of radius 0.5 pushed into a gap it cannot pass: a slit 0.8
    // wide in line with it, slowly or hard, and a diagonal gap a hair
    // narrower than itself between two boxes corner to corner. It comes
    // into the gap until it touches both corners and no deeper into either
    // than the touching depth, after every frame.
    struct Row
    {
        const char* What;
        std::vector<Obstacle> Walls;
        Vec2 From, Velocity;
        std::array<Vec2, 2> Corners;
    };
    const float gap = 0.998f, side = gap * 0.70710678f;
    const std::vector<Obstacle> slit = {{-3.4f, 0.0f, 3.0f, 0.5f}, {3.4f, 0.0f, 3.0f, 0.5f}};
    const Row rows[] = {
        {"a slit 0.8 wide, slowly", slit, {0.0f, -3.0f}, {0.0f, 10.0f}, {{{-0.4f, -0.5f}, {0.4f, -0.5f}}}},
        {"a slit 0.8 wide, hard", slit, {0.0f, -3.0f}, {0.0f, 400.0f}, {{{-0.4f, -0.5f}, {0.4f, -0.5f}}}},
        {"a diagonal gap of 0.998",
         {{-1.0f, -1.0f, 1.0f, 1.0f}, {side + 1.0f, side + 1.0f, 1.0f, 1.0f}},
         Vec2{side, side} * 0.5f + Vec2{-2.5f, 2.5f},
         {6.0f, -6.0f},
         {{{0.0f, 0.0f}, {side, side}}}},
    };
    for (const Row& row : rows)
        for (const int64_t frame : kFrames)
        {
            SCOPED_TRACE(::testing::Message() << row.What << ", frames of " << frame);
            const Played played = PlayCircle(row.Walls, 0, row.From, row.Velocity, frame, 1500 * kMillisecond);
            EXPECT_LE(DeepestInto(row.Walls, played), kTouching);
            for (const Vec2& corner : row.Corners)
                EXPECT_NEAR(Vantor::ECS::Plane::Length(played.Places.back() - corner), 0.5f, kTouching);
        }
}

TEST_F(PhysicSystemTest, ACircleGlidingAlongAWallPastACornerLevelWithItKeepsItsCourse)
{
    // A circle of radius 0.5 glides east with its edge on the line z = 0,
    // the top of the boxes, and passes the round corner of a box level
    // with that line: across a seam of 0.001 between two boxes of one
    // wall, onto a fence post past the wall's end, or onto a box it meets
    // side-on at the height of its face. Three sub-steps in, its centre
    // stands 0.005 short of the corner, within the touching depth of its
    // round; the corner lies beside its path, never in it. It keeps its
    // line and its speed, at 10 and at 100 units a second, in sub-steps and
    // in frames of a quarter second.
    struct Row
    {
        const char* What;
        std::vector<Obstacle> Walls;
        float Corner; // x of the corner it passes
    };
    const Obstacle wall{-10.0f, -0.5f, 10.0f, 0.5f};
    const Row rows[] = {
        {"a seam of 0.001 between two boxes", {wall, {10.001f, -0.5f, 10.0f, 0.5f}}, 0.001f},
        {"a fence post past the wall's end", {wall, {0.35f, -0.5f, 0.05f, 0.5f}}, 0.3f},
        {"a box met side-on at its face's height", {{2.0f, -0.5f, 1.0f, 0.5f}}, 1.0f},
    };
    for (const Row& row : rows)
        for (const float speed : {10.0f, 100.0f})
            for (const int64_t frame : kFrames)
            {
                SCOPED_TRACE(::testing::Message() << row.What << " at " << speed << ", frames of " << frame);
                const Vec2 from{row.Corner - 0.005f - 3.0f * 0.016f * speed, 0.5f};
                const Played played = PlayCircle(row.Walls, 0, from, {speed, 0.0f}, frame, 480 * kMillisecond);
                float drift = 0.0f;
                for (const Vec2& place : played.Places)
                    drift = std::max(drift, std::abs(place.y - 0.5f));
                EXPECT_LE(drift, kTouching);
                EXPECT_NEAR(played.Velocity.x, speed, 1e-3f);
                EXPECT_NEAR(played.Velocity.y, 0.0f, 1e-4f);
            }
}

TEST_F(PhysicSystemTest, ABoxOnATiledFloorIsHeldByTheWallItTouchesBesideTheTiles)
{
    // A box body of half size 0.5 stands on a floor of 11 narrow tiles (0.1
    // wide, their tops at z = 0) and against a wall whose face stands at
    // x = 0; it touches ten tiles and the wall at once. Knocked toward both
    // (10, -10) before every sub-step, or once, it stays in the corner and
    // keeps no speed into either: every wall it touches holds it, however
    // many.
    RigidBody still;
    still.Mass = 0.0f;
    for (const bool everyStep : {true, false})
    {
        SCOPED_TRACE(everyStep ? "knocked before every sub-step" : "knocked once");
        std::set<EntityID> entities;
        for (int k = 0; k <= 10; ++k)
            entities.insert(Make({.Shape = Box(0.05f, 0.5f),
                                  .At = {-0.05f - 0.1f * static_cast<float>(k), 0.0f, -0.5f},
                                  .Body = still}));
        entities.insert(Make({.Shape = Box(0.5f, 2.5f), .At = {0.5f, 0.0f, 2.5f}, .Body = still}));
        const EntityID body = Make({.Shape = Box(0.5f, 0.5f), .At = {-1.0f, 0.0f, 0.5f},
                                    .Type = EntityType::FRIENDLY, .Body = Moving({})});
        entities.insert(body);
        BeginPlay(entities);
        for (int step = 0; step < 60; ++step)
        {
            if (everyStep || step == 0)
                Get<RigidBody>(body)->Velocity = {10.0f, 0.0f, -10.0f};
            SubSteps(1);
        }
        const Vec3 at = Get<Transform>(body)->Translation;
        const Vec3 velocity = Get<RigidBody>(body)->Velocity;
        EXPECT_NEAR(at.x, -0.5f, 1e-3f);
        EXPECT_NEAR(at.z, 0.5f, 1e-3f);
        EXPECT_NEAR(velocity.x, 0.0f, 1e-3f);
        EXPECT_NEAR(velocity.z, 0.0f, 1e-3f);
        for (EntityID id : entities)
            Pool().RemoveEntity(id);
    }
}

TEST_F(PhysicSystemTest, AStillBoxThatJoinsOrMovesBetweenStepsHoldsWhereItStandsNow)
{
    // A circle of radius 0.5 runs east at 100 units a second (1.6 a
    // sub-step) from (100, 100). After two sub-steps a still box of half
    // size (0.25, 3) comes to stand across its way at (105, 100): a box
    // that joins the system then, or a door moved there by its transform
    // from (105, 300), across the tree's line z = 250. The circle is held
    // with its edge at the box's face from the next sub-step on: alone, and
    // among 40 far walls, where the stop finds the walls through the tree.
    RigidBody still;
    still.Mass = 0.0f;
    const float held = 105.0f - 0.25f - 0.5f;
    for (const bool joins : {true, false})
        for (const int farWalls : {0, 40})
        {
            SCOPED_TRACE(::testing::Message() << (joins ? "a box joining" : "a door moved") << ", " << farWalls
                                              << " far walls");
            std::set<EntityID> entities = MakeObstacles({}, farWalls);
            RigidBody moving = Moving({100.0f, 0.0f, 0.0f});
            moving.Mass = 1.0f;
            const EntityID body = Make(
                {.Shape = Circle(0.5f), .At = {100.0f, 0.0f, 100.0f}, .Type = EntityType::FRIENDLY, .Body = moving});
            entities.insert(body);
            EntityID door = NULL_ENTITY;
            if (!joins)
            {
                door = Make({.Shape = Box(0.25f, 3.0f), .At = {105.0f, 0.0f, 300.0f}, .Body = still});
                entities.insert(door);
            }
            BeginPlay(entities);
            SubSteps(2);
            if (joins)
            {
                door = Make({.Shape = Box(0.25f, 3.0f), .At = {105.0f, 0.0f, 100.0f}, .Body = still});
                entities.insert(door);
                System.Entities.insert(door);
            }
            else
                Get<Transform>(door)->Translation = {105.0f, 0.0f, 100.0f};
            EXPECT_LE(FarthestEast(body, 5), held + kTouching);
            const Vec3 at = Get<Transform>(body)->Translation;
            EXPECT_NEAR(at.x, held, kTouching);
            EXPECT_NEAR(at.z, 100.0f, kTouching);
            for (EntityID id : entities)
                Pool().RemoveEntity(id);
        }
}

TEST_F(PhysicSystemTest, StillBoxesMovedTogetherBetweenStepsHoldWhereTheyStandNow)
{
    // 40 far walls (z = 500), five still boxes in the tree's quadrant
    // x > 500, z < 250 (one of them a door of half size (0.25, 3)), and a
    // spare box far off made after the door. A circle of radius 0.5 runs
    // east at 100 units a second (1.6 a sub-step) from (100, 100). After one
    // sub-step the door is moved 0.8 ahead of the circle's edge, alone or
    // with another box moved into the door's old quadrant in the same gap:
    // a far wall (an id below the door's, filed again first, which splits
    // the quadrant) or the spare (an id above it). The circle is held with
    // its edge at the door's face, at x 102.4, in every case.
    struct MoveCase
    {
        const char* Name;
        bool FarWall = false; // moves far wall 0 into the door's old quadrant
        bool Spare = false;   // moves the spare there
    };
    const MoveCase cases[] = {
        {.Name = "TheDoorAlone"},
        {.Name = "WithASmallerIdIntoItsOldQuadrant", .FarWall = true},
        {.Name = "WithALargerIdIntoItsOldQuadrant", .Spare = true},
        {.Name = "WithBoth", .FarWall = true, .Spare = true},
    };
    RigidBody still;
    still.Mass = 0.0f;
    const float held = 102.4f;
    for (const MoveCase& c : cases)
    {
        SCOPED_TRACE(c.Name);
        std::set<EntityID> entities = MakeObstacles({}, 40);
        const EntityID farWall = *entities.begin();
        for (const Vec2 at : {Vec2{600.0f, 0.0f}, Vec2{700.0f, 0.0f}, Vec2{900.0f, 0.0f}, Vec2{1000.0f, -200.0f}})
            entities.insert(Make({.Shape = Box(1.0f, 1.0f), .At = {at.x, 0.0f, at.y}, .Body = still}));
        const EntityID door = Make({.Shape = Box(0.25f, 3.0f), .At = {650.0f, 0.0f, 100.0f}, .Body = still});
        const EntityID spare = Make({.Shape = Box(1.0f, 1.0f), .At = {200.0f, 0.0f, 700.0f}, .Body = still});
        RigidBody moving = Moving({100.0f, 0.0f, 0.0f});
        moving.Mass = 1.0f;
        const EntityID body =
            Make({.Shape = Circle(0.5f), .At = {100.0f, 0.0f, 100.0f}, .Type = EntityType::FRIENDLY, .Body = moving});
        entities.insert({door, spare, body});
        ASSERT_LT(farWall, door);
        BeginPlay(entities);
        SubSteps(1);
        const float edge = Get<Transform>(body)->Translation.x + 0.5f;
        Get<Transform>(door)->Translation = {edge + 0.8f + 0.25f, 0.0f, 100.0f};
        if (c.FarWall)
            Get<Transform>(farWall)->Translation = {950.0f, 0.0f, 200.0f};
        if (c.Spare)
            Get<Transform>(spare)->Translation = {1050.0f, 0.0f, 200.0f};
        EXPECT_LE(FarthestEast(body, 10), held + kTouching);
        EXPECT_NEAR(Get<Transform>(body)->Translation.x, held, 1e-3f);
        for (EntityID id : entities)
            Pool().RemoveEntity(id);
        Engine().root.Clear();
    }
}

TEST_F(PhysicSystemTest, EveryReaderOfTheTreeFindsCollidersWhereTheirTransformsMovedThem)
{
    // 40 far walls split the tree. A collider stands at (105, 300), across
    // the tree's line z = 250 from (105, 100), where it is moved by its
    // transform between steps (or joins the system there): a still box (a
    // door), a trigger without a body, or a body placed by a script. Before
    // the next step, overlap queries find it where it stands now; in the next
    // step, the collision pass finds it from a body standing there as the
    // body is found from it (both ordered pairs), before the step's end.
    struct MoverCase
    {
        const char* Name;
        bool Trigger = false;
        bool HasBody = true;
        float Mass = 0.0f;
        bool Joins = false; // joins the system at (105, 100) instead
    };
    const MoverCase cases[] = {
        {.Name = "Door"},
        {.Name = "TriggerWithoutABody", .Trigger = true, .HasBody = false},
        {.Name = "TriggerOnAStillBody", .Trigger = true},
        {.Name = "BodyPlacedByAScript", .Mass = 1.0f},
        {.Name = "TriggerWithoutABodyJoining", .Trigger = true, .HasBody = false, .Joins = true},
        {.Name = "BodyJoining", .Mass = 1.0f, .Joins = true},
    };
    RecordCollisionEvents();
    using Found = std::unordered_set<EntityID>;
    for (const MoverCase& c : cases)
    {
        SCOPED_TRACE(c.Name);
        std::set<EntityID> entities = MakeObstacles({}, 40);
        RigidBody moverBody;
        moverBody.Mass = c.Mass;
        moverBody.Damping = 1.0f;
        const EntityID mover = Make({.Shape = Box(0.25f, 3.0f),
                                     .At = {105.0f, 0.0f, c.Joins ? 100.0f : 300.0f},
                                     .Type = EntityType::ENEMIES,
                                     .Trigger = c.Trigger,
                                     .HasBody = c.HasBody,
                                     .Body = moverBody});
        RigidBody resting = Moving({0.0f, 0.0f, 0.0f});
        resting.Mass = 1.0f;
        const EntityID body = Make(
            {.Shape = Circle(0.5f), .At = {104.5f, 0.0f, 100.0f}, .Type = EntityType::FRIENDLY, .Body = resting});
        entities.insert(body);
        if (!c.Joins)
            entities.insert(mover);
        BeginPlay(entities);
        SubSteps(1);
        if (c.Joins)
            System.Entities.insert(mover);
        else
            Get<Transform>(mover)->Translation = {105.0f, 0.0f, 100.0f};
        Get<Transform>(body)->Translation = {104.5f, 0.0f, 100.0f};

        EXPECT_EQ(Engine().OverlapBox(body, Box(0.05f, 0.05f), {105.2f, 0.0f, 100.0f}), Found{mover});
        EXPECT_EQ(Engine().OverlapCircle(body, Circle(0.05f), {105.2f, 0.0f, 102.0f}), Found{mover});
        EXPECT_EQ(Engine().OverlapCircle(body, Circle(0.05f), {105.2f, 0.0f, 300.0f}), Found{});

        Engine().contactPairs.clear();
        SubSteps(1);
        std::set<std::pair<EntityID, EntityID>> expected = {{mover, body}};
        if (c.HasBody)
            expected.insert({body, mover});
        EXPECT_EQ(Engine().contactPairs, expected);
        Seen.clear();
        for (EntityID id : entities)
            Pool().RemoveEntity(id);
        if (c.Joins)
            Pool().RemoveEntity(mover);
        Engine().root.Clear();
    }
}

TEST_F(PhysicSystemTest, ARefreshFilesAgainOnlyTheCollidersThatMovedOrJoined)
{
    // Five colliders across the root's mid-line z = 250, so that they stay in
    // the root's list (in id order) however many it holds. A refresh leaves
    // those that stand where they were filed in their places; one filed
    // again goes to the end of the list, so the order shows what was filed
    // again.
    std::vector<EntityID> ids;
    for (int i = 0; i < 5; ++i)
        ids.push_back(Make({.At = {500.0f + 10.0f * static_cast<float>(i), 0.0f, 250.0f}, .HasBody = i % 2 == 0}));
    BeginPlay({ids.begin(), ids.end()});
    ASSERT_EQ(Engine().root.entities, ids);

    struct RefreshCase
    {
        const char* Name;
        std::function<void()> Change;
        std::vector<size_t> Expected; // the indices into ids, in list order
    };
    const RefreshCase cases[] = {
        {.Name = "NothingMoved", .Change = [] {}, .Expected = {0, 1, 2, 3, 4}},
        {.Name = "OneMoved",
         .Change = [&] { Get<Transform>(ids[1])->Translation.x += 1.0f; },
         .Expected = {0, 2, 3, 4, 1}},
        {.Name = "TwoMovedInIdOrder",
         .Change =
             [&] {
                 Get<Transform>(ids[4])->Translation.x += 1.0f;
                 Get<Transform>(ids[0])->Translation.x += 1.0f;
             },
         .Expected = {2, 3, 1, 0, 4}},
        {.Name = "AColliderResized",
         .Change = [&] { std::get<CircleShape>(Get<Collision>(ids[2])->Collider).Radius = 0.75f; },
         .Expected = {3, 1, 0, 4, 2}},
        {.Name = "AnOffsetChanged",
         .Change = [&] { Get<Collision>(ids[3])->Offset.z = 0.5f; },
         .Expected = {1, 0, 4, 2, 3}},
        {.Name = "MovedAndBack",
         .Change =
             [&] {
                 Get<Transform>(ids[1])->Translation.x += 5.0f;
                 Get<Transform>(ids[1])->Translation.x -= 5.0f;
             },
         .Expected = {1, 0, 4, 2, 3}},
        {.Name = "OneJoined",
         .Change =
             [&] {
                 ids.push_back(Make({.At = {550.0f, 0.0f, 250.0f}, .HasBody = false}));
                 System.Entities.insert(ids.back());
             },
         .Expected = {1, 0, 4, 2, 3, 5}},
    };
    for (const RefreshCase& c : cases)
    {
        SCOPED_TRACE(c.Name);
        c.Change();
        Engine().RefreshTree(System.Entities);
        std::vector<EntityID> expected;
        for (size_t i : c.Expected)
            expected.push_back(ids[i]);
        EXPECT_EQ(Engine().root.entities, expected);
    }
}

TEST_F(PhysicSystemTest, DebugDrawingOutlinesTheTreeAndTheCollidersOnRequest)
{
    gv::LineBatch lines;
    Engine().debugLines = &lines;
    const Outlined shapes = BeginPlayWithEachShape();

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
    ExpectLine(lines, 1, {5.0f, 0.0f, 5.0f}, {7.0f, 0.0f, 5.0f});
    // The polygon's outline and first normal; the component's centroid is
    // now the collider's position.
    ExpectLine(lines, 38, {-5.5f, 0.0f, 7.5f}, {-4.5f, 0.0f, 7.5f});
    ExpectLine(lines, 42, {-5.0f, 0.0f, 7.5f}, {-5.0f, 0.0f, 8.5f});
    EXPECT_EQ(std::get<PolygonShape>(Get<Collision>(shapes.Polygon)->Collider).Centroid, (Vec2{-5.0f, 7.0f}));
    lines.Clear();

    // The queries outline their shapes too.
    Engine().OverlapBox(shapes.Box, Box(1.0f, 2.0f), {0.0f, 9.0f, 0.0f});
    Engine().OverlapCircle(shapes.Box, Circle(1.0f), {0.0f, 9.0f, 0.0f});
    ASSERT_EQ(lines.GetCommands().size(), 37u);
    EXPECT_EQ(lines.GetPositions()[0], glm::vec3(-1.0f, 0.0f, -2.0f));
    EXPECT_EQ(lines.GetPositions()[24], glm::vec3(0.0f, 9.0f, 0.0f));
    EXPECT_EQ(lines.GetPositions()[25], glm::vec3(1.0f, 9.0f, 0.0f));
    Engine().debugLines = nullptr;
}

TEST_F(PhysicSystemTest, InTheXYPlaneCollidersAndQueriesAreOutlinedInXAndY)
{
    gv::LineBatch lines;
    Engine().debugLines = &lines;
    Engine().projectionMode = 0;
    const Outlined shapes = BeginPlayWithEachShape();
    DebugDrawColliders = true;
    System.OnRender(0.0f, Components());
    const auto& commands = lines.GetCommands();
    const auto& p = lines.GetPositions();
    ASSERT_EQ(commands.size(), 1u + 36u + 9u);

    // The box lies at depth 0, so a single rectangle.
    EXPECT_EQ(commands[0].count, 8u);
    EXPECT_EQ(p[0], glm::vec3(10.0f, 1.0f, 0.0f));
    EXPECT_EQ(p[3], glm::vec3(12.0f, 5.0f, 0.0f));
    // The spokes start at the circle's own depth and turn in x-y.
    ExpectLine(lines, 1, {5.0f, 3.0f, 5.0f}, {7.0f, 3.0f, 5.0f});
    ExpectNear(p[commands[10].first + 1], glm::vec3(5.0f, 5.0f, 5.0f)); // the spoke at 90 degrees
    // The polygon: its marker at depth 0 around the new centroid (x, y), then
    // the outline and normals across x and y at the collider's depth.
    EXPECT_EQ(std::get<PolygonShape>(Get<Collision>(shapes.Polygon)->Collider).Centroid, (Vec2{-5.0f, 0.0f}));
    const uint32_t marker = commands[37].first;
    EXPECT_EQ(commands[37].count, 8u);
    EXPECT_EQ(p[marker], glm::vec3(-5.0f - 0.01f, -0.01f, 0.0f));
    EXPECT_EQ(p[marker + 3], glm::vec3(-5.0f + 0.01f, 0.01f, 0.0f));
    ExpectLine(lines, 38, {-5.5f, 0.5f, 7.0f}, {-4.5f, 0.5f, 7.0f});
    ExpectLine(lines, 42, {-5.0f, 0.5f, 7.0f}, {-5.0f, 1.5f, 7.0f});
    lines.Clear();

    // The queries outline their shapes in x-y too, where they ask: the box
    // at depth 0, the circle's spokes from its centre.
    Engine().OverlapBox(shapes.Box, Box(1.0f, 2.0f), {0.0f, 9.0f, 4.0f});
    Engine().OverlapCircle(shapes.Box, Circle(1.0f), {0.0f, 9.0f, 4.0f});
    ASSERT_EQ(commands.size(), 37u);
    EXPECT_EQ(commands[0].count, 8u);
    EXPECT_EQ(p[0], glm::vec3(-1.0f, 7.0f, 0.0f));
    EXPECT_EQ(p[3], glm::vec3(1.0f, 11.0f, 0.0f));
    ExpectLine(lines, 1, {0.0f, 9.0f, 4.0f}, {1.0f, 9.0f, 4.0f});
    ExpectNear(p[commands[10].first + 1], glm::vec3(0.0f, 10.0f, 4.0f)); // the spoke at 90 degrees
    lines.Clear();

    // Any other plane outlines no collider.
    Engine().projectionMode = 2;
    System.OnRender(0.0f, Components());
    EXPECT_TRUE(commands.empty());
    Engine().debugLines = nullptr;
}

TEST_F(PhysicSystemTest, EachBeginOfPlayInstallsTheConvertersOfTheCurrentPlane)
{
    struct PlaneCase
    {
        int32_t Mode;
        Vec2 Plane;
        Vec3 World;
    };
    // Switched without installing: play installs them. A mode of no plane
    // keeps the converters it finds.
    const PlaneCase cases[] = {
        {.Mode = 0, .Plane = {1.0f, 2.0f}, .World = {1.0f, 2.0f, 0.0f}},
        {.Mode = 1, .Plane = {1.0f, 3.0f}, .World = {1.0f, 0.0f, 2.0f}},
        {.Mode = 0, .Plane = {1.0f, 2.0f}, .World = {1.0f, 2.0f, 0.0f}},
        {.Mode = 7, .Plane = {1.0f, 2.0f}, .World = {1.0f, 2.0f, 0.0f}},
    };
    for (const PlaneCase& c : cases)
    {
        SCOPED_TRACE(c.Mode);
        Engine().projectionMode = c.Mode;
        BeginPlay({});
        EXPECT_EQ(ToPlane({1.0f, 2.0f, 3.0f}), c.Plane);
        EXPECT_EQ(ToWorld({1.0f, 2.0f}), c.World);
    }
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

