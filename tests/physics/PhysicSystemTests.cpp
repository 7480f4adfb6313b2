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
    // faces (NaN: that axis is not looked at); one that fits goes through.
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
    const auto rows = [&](float half) {
        const float held = -0.5f - half;
        // A gap as wide as the body's box plus `spare` around x = 0.
        const auto gap = [&](float spare) {
            const float jamb = half + spare * 0.5f;
            return std::vector<Wall>{{-3.0f - jamb, 0.0f, 3.0f, 0.5f}, {3.0f + jamb, 0.0f, 3.0f, 0.5f}};
        };
        const Vec2 north{0.0f, 1.0f};
        std::vector<Row> list = {
            {"a slit narrower than the body in line with it", gap(-2.0f * half + 0.8f), {0.0f, -3.0f}, north, false,
             {0.0f, held}},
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
            for (const Row& row : rows(bodyCase.Half))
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
                            EXPECT_NEAR(at.x, row.End.x, 1e-4f) << farWalls << " far walls";
                        }
                        EXPECT_NEAR(at.z, row.End.y, 1e-4f) << farWalls << " far walls";
                    }
                    for (EntityID id : entities)
                        Pool().RemoveEntity(id);
                }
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

TEST_F(PhysicSystemTest, InTheXYPlaneCollidersAreOutlinedInXAndYWhileQueriesStayOnTheGround)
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

    // The queries outline their shapes in x-z whatever the plane.
    Engine().OverlapBox(shapes.Box, Box(1.0f, 2.0f), {0.0f, 9.0f, 0.0f});
    Engine().OverlapCircle(shapes.Box, Circle(1.0f), {0.0f, 9.0f, 0.0f});
    ASSERT_EQ(commands.size(), 37u);
    EXPECT_EQ(p[0], glm::vec3(-1.0f, 0.0f, -2.0f));
    EXPECT_EQ(p[11], glm::vec3(1.0f, 0.0f, 2.0f)); // the far corner, in the box's second rectangle
    ExpectNear(p[commands[10].first + 1], glm::vec3(0.0f, 9.0f, 1.0f));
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
