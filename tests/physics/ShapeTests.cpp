/*
 * Checks PhysicsEngine's collision tests in the plane: DetectCollision on circles, boxes and
 * polygons, the segment–circle test, the type and invulnerability filter, when an overlap becomes
 * a recorded contact, the cap on the contact list and the choice of projection plane. Most cases
 * are PairCase rows passed to ExpectPair, which fills a Contact prototype, zeroes contactCount,
 * runs DetectCollision and checks its result and the one recorded contact. All rows of a test
 * share the fixture's engine, so a test that counts contacts either zeroes contactCount first or
 * counts on from earlier calls. In most rows the expected normal points from B toward A.
 */
#include "PhysicsTestSupport.h"

#include <optional>

using namespace PhysicsTest;

namespace
{
    using ShapeTest = PhysicsFixture;

    // Absolute tolerance for every EXPECT_NEAR here, small enough to tell the 0.001 depths of the
    // near-touching rows from zero.
    constexpr float kTolerance = 1e-5f;

    // One pair test through DetectCollision, A friendly and B an enemy, both
    // with dynamic bodies, so that every overlap is recorded.
    struct PairCase
    {
        const char* Name;
        // Each shape is placed at a world position, read through the current projection plane.
        Collider A;
        Vec3 AtA;
        Collider B;
        Vec3 AtB;
        // The expected return of DetectCollision; it also decides whether exactly one contact or
        // none must be recorded.
        bool Hit;
        // Normal and Penetration are checked only when Hit is true; Point only when set, so rows
        // that leave it empty accept any contact point.
        Vec2 Normal{};
        std::optional<Vec2> Point{};
        float Penetration = 0.0f;
    };

    // The rows read the default polygon as a square of side 1 centred on its position: two of them
    // 0.9 apart overlap by 0.1.
    const PolygonShape kSquare;

    void ExpectPair(PhysicsEngine& engine, const PairCase& c)
    {
        SCOPED_TRACE(c.Name);
        RigidBody bodyA, bodyB;
        // Restitution is set on A alone; the check at the end expects the contact to carry this
        // 0.3 while B keeps its default.
        bodyA.Restitution = 0.3f;
        Contact prototype;
        prototype.entityA = 1;
        prototype.entityB = 2;
        prototype.bodyA = &bodyA;
        prototype.bodyB = &bodyB;
        // The engine outlives the row, so the count is zeroed to make contacts[0] this row's
        // contact.
        engine.contactCount = 0;
        const bool hit = engine.DetectCollision(prototype, MakeCollision(c.A, EntityType::FRIENDLY), c.AtA,
                                                MakeCollision(c.B, EntityType::ENEMIES), c.AtB);
        EXPECT_EQ(hit, c.Hit);
        // ASSERT, not EXPECT, so a wrong count ends the row before contacts[0] is read.
        ASSERT_EQ(engine.contactCount, c.Hit ? 1u : 0u);
        if (!c.Hit)
            return;
        const Contact& contact = engine.contacts[0];
        EXPECT_EQ(contact.entityA, 1u);
        EXPECT_EQ(contact.entityB, 2u);
        EXPECT_EQ(contact.bodyA, &bodyA);
        EXPECT_EQ(contact.bodyB, &bodyB);
        // A degenerate row with a non-finite normal is reported here directly, not only through
        // failed component comparisons.
        EXPECT_TRUE(IsFinite(contact.normal));
        EXPECT_NEAR(contact.normal.x, c.Normal.x, kTolerance);
        EXPECT_NEAR(contact.normal.y, c.Normal.y, kTolerance);
        EXPECT_NEAR(contact.penetration, c.Penetration, kTolerance);
        if (c.Point)
        {
            EXPECT_NEAR(contact.point.x, c.Point->x, kTolerance);
            EXPECT_NEAR(contact.point.y, c.Point->y, kTolerance);
        }
        EXPECT_EQ(contact.restitution, 0.3f);
    }
}

TEST_F(ShapeTest, CirclesAndBoxesGiveTheNormalPointAndDepthOfEachPairInBothOrders)
{
    // Ground plane: world (x, y, z) is plane (x, z); heights are ignored.
    const PairCase cases[] = {
        {.Name = "CirclesOneApartDoNotTouch", .A = Circle(0.5f), .AtA = {1.0f, 0.0f, 0.0f}, .B = Circle(0.5f),
         .AtB = {}, .Hit = false},
        {.Name = "CirclesJustInside", .A = Circle(0.5f), .AtA = {0.999f, 0.0f, 0.0f}, .B = Circle(0.5f), .AtB = {},
         .Hit = true, .Normal = {1.0f, 0.0f}, .Point = Vec2{0.499f, 0.0f}, .Penetration = 0.001f},
        {.Name = "CirclesJustInsideSwapped", .A = Circle(0.5f), .AtA = {}, .B = Circle(0.5f),
         .AtB = {0.999f, 0.0f, 0.0f}, .Hit = true, .Normal = {-1.0f, 0.0f}, .Point = Vec2{0.5f, 0.0f},
         .Penetration = 0.001f},
        {.Name = "CirclesAlongZ", .A = Circle(0.5f), .AtA = {0.0f, 0.0f, 0.6f}, .B = Circle(0.5f), .AtB = {},
         .Hit = true, .Normal = {0.0f, 1.0f}, .Point = Vec2{0.0f, 0.1f}, .Penetration = 0.4f},
        // Differ only in height: the same plane point, no direction, A's radius deep.
        {.Name = "CirclesOnlyHeightApart", .A = Circle(0.5f), .AtA = {0.0f, 3.0f, 0.0f}, .B = Circle(0.7f),
         .AtB = {}, .Hit = true, .Normal = {0.0f, 0.0f}, .Point = Vec2{0.0f, 0.0f}, .Penetration = 0.5f},
        {.Name = "CirclesOnlyHeightApartSwapped", .A = Circle(0.7f), .AtA = {}, .B = Circle(0.5f),
         .AtB = {0.0f, 3.0f, 0.0f}, .Hit = true, .Normal = {0.0f, 0.0f}, .Point = Vec2{0.0f, 0.0f},
         .Penetration = 0.7f},

        // Equal overlaps on both axes take the second axis.
        {.Name = "BoxesDiagonalTie", .A = Box(0.5f, 0.5f), .AtA = {0.6f, 0.0f, 0.6f}, .B = Box(0.5f, 0.5f),
         .AtB = {}, .Hit = true, .Normal = {0.0f, 1.0f}, .Point = Vec2{0.1f, 0.1f}, .Penetration = 0.4f},
        {.Name = "BoxesDiagonalTieSwapped", .A = Box(0.5f, 0.5f), .AtA = {}, .B = Box(0.5f, 0.5f),
         .AtB = {0.6f, 0.0f, 0.6f}, .Hit = true, .Normal = {0.0f, -1.0f}, .Point = Vec2{0.5f, 0.5f},
         .Penetration = 0.4f},
        {.Name = "BoxesShallowAlongX", .A = Box(0.5f, 0.5f), .AtA = {-0.8f, 0.0f, 0.1f}, .B = Box(0.5f, 0.5f),
         .AtB = {}, .Hit = true, .Normal = {-1.0f, 0.0f}, .Point = Vec2{-0.3f, 0.0f}, .Penetration = 0.2f},
        {.Name = "BoxesTouchingEdges", .A = Box(0.5f, 0.5f), .AtA = {1.0f, 0.0f, 0.0f}, .B = Box(0.5f, 0.5f),
         .AtB = {}, .Hit = false},
        {.Name = "BoxesTouchingEdgesAlongZ", .A = Box(0.5f, 0.25f), .AtA = {}, .B = Box(0.5f, 0.25f),
         .AtB = {0.2f, 0.0f, -0.5f}, .Hit = false},

        // Circle first: the point of the box nearest the circle's centre.
        {.Name = "CircleBesideBox", .A = Circle(0.5f), .AtA = {0.9f, 0.0f, 0.0f}, .B = Box(0.5f, 0.5f), .AtB = {},
         .Hit = true, .Normal = {1.0f, 0.0f}, .Point = Vec2{0.5f, 0.0f}, .Penetration = 0.1f},
        {.Name = "BoxBesideCircle", .A = Box(0.5f, 0.5f), .AtA = {}, .B = Circle(0.5f), .AtB = {0.9f, 0.0f, 0.0f},
         .Hit = true, .Normal = {-1.0f, 0.0f}, .Point = Vec2{0.5f, 0.0f}, .Penetration = 0.1f},
        {.Name = "CircleTouchingBox", .A = Circle(0.5f), .AtA = {1.0f, 0.0f, 0.0f}, .B = Box(0.5f, 0.5f),
         .AtB = {}, .Hit = false},
        {.Name = "BoxTouchingCircle", .A = Box(0.5f, 0.5f), .AtA = {}, .B = Circle(0.5f), .AtB = {0.0f, 0.0f, -1.0f},
         .Hit = false},
        {.Name = "CircleAtBoxCorner", .A = Circle(0.5f), .AtA = {0.74f, 0.0f, 0.82f}, .B = Box(0.5f, 0.5f),
         .AtB = {}, .Hit = true, .Normal = {0.6f, 0.8f}, .Point = Vec2{0.5f, 0.5f}, .Penetration = 0.1f},
        // Centre inside the box: circle first takes the larger overlap, box
        // first the smaller, both as a negative depth.
        {.Name = "CircleCentreInsideBox", .A = Circle(0.5f), .AtA = {0.2f, 0.0f, 0.1f}, .B = Box(0.5f, 0.5f),
         .AtB = {}, .Hit = true, .Normal = {0.0f, 1.0f}, .Point = Vec2{0.2f, 0.1f}, .Penetration = -0.9f},
        {.Name = "BoxAroundCircleCentre", .A = Box(0.5f, 0.5f), .AtA = {}, .B = Circle(0.5f),
         .AtB = {0.2f, 0.0f, 0.1f}, .Hit = true, .Normal = {-1.0f, 0.0f}, .Point = Vec2{0.2f, 0.1f},
         .Penetration = -0.8f},
    };
    // In the corner row the box corner (0.5, 0.5) lies (0.24, 0.32) from the circle's centre, 0.4
    // away, so the normal is (0.6, 0.8) and the depth 0.5 − 0.4 = 0.1. With the centre inside, it
    // is 0.3 from the nearer x face and 0.4 from the nearer z face; circle first picks z and gives
    // −(0.5 + 0.4) = −0.9, box first picks x and gives −(0.5 + 0.3) = −0.8.
    for (const PairCase& c : cases)
        ExpectPair(Engine(), c);
}

// Unlike boxes, squares whose projections just touch are a hit of depth 0, and 1.01 apart they
// separate. A circle wholly inside the square reaches no edge and gives no hit, and polygon–box
// pairs return false in either order.
TEST_F(ShapeTest, PolygonsCollideWithPolygonsAndCirclesButNeverWithBoxes)
{
    // The square rows expect a vertex of B as the point: (0.4, 0.5) with B at 0.9, (0.5, 0.5) with
    // B at the origin. At the corner, (0.74, −0.82) is 0.4 from (0.5, −0.5), giving ±(0.6, −0.8)
    // by order and depth 0.1.
    const PairCase cases[] = {
        // B's axis along the offset decides; the normal points from B toward A.
        {.Name = "SquaresNinetyApart", .A = kSquare, .AtA = {}, .B = kSquare, .AtB = {0.9f, 0.0f, 0.0f}, .Hit = true,
         .Normal = {-1.0f, 0.0f}, .Point = Vec2{0.4f, 0.5f}, .Penetration = 0.1f},
        {.Name = "SquaresNinetyApartSwapped", .A = kSquare, .AtA = {0.9f, 0.0f, 0.0f}, .B = kSquare, .AtB = {},
         .Hit = true, .Normal = {1.0f, 0.0f}, .Point = Vec2{0.5f, 0.5f}, .Penetration = 0.1f},
        {.Name = "SquaresNinetyApartAlongZ", .A = kSquare, .AtA = {0.0f, 0.0f, 0.9f}, .B = kSquare, .AtB = {},
         .Hit = true, .Normal = {0.0f, 1.0f}, .Penetration = 0.1f},
        // Projections that touch exactly are not separated.
        {.Name = "SquaresTouching", .A = kSquare, .AtA = {}, .B = kSquare, .AtB = {1.0f, 0.0f, 0.0f}, .Hit = true,
         .Normal = {-1.0f, 0.0f}, .Penetration = 0.0f},
        {.Name = "SquaresApart", .A = kSquare, .AtA = {}, .B = kSquare, .AtB = {1.01f, 0.0f, 0.0f}, .Hit = false},

        // Through the middle of the right edge: the edge's line, its normal.
        {.Name = "SquareThenCircleThroughEdge", .A = kSquare, .AtA = {}, .B = Circle(0.5f),
         .AtB = {0.9f, 0.0f, 0.0f}, .Hit = true, .Normal = {-1.0f, 0.0f}, .Point = Vec2{0.5f, 0.0f},
         .Penetration = 0.1f},
        {.Name = "CircleThenSquareThroughEdge", .A = Circle(0.5f), .AtA = {0.9f, 0.0f, 0.0f}, .B = kSquare, .AtB = {},
         .Hit = true, .Normal = {1.0f, 0.0f}, .Point = Vec2{0.5f, 0.0f}, .Penetration = 0.1f},
        // Over a corner only: the corner, pointing from the circle's centre
        // toward the corner (from B toward A) in the polygon-first order.
        {.Name = "SquareThenCircleAtCorner", .A = kSquare, .AtA = {}, .B = Circle(0.5f),
         .AtB = {0.74f, 0.0f, -0.82f}, .Hit = true, .Normal = {-0.6f, 0.8f}, .Point = Vec2{0.5f, -0.5f},
         .Penetration = 0.1f},
        {.Name = "CircleThenSquareAtCorner", .A = Circle(0.5f), .AtA = {0.74f, 0.0f, -0.82f}, .B = kSquare,
         .AtB = {}, .Hit = true, .Normal = {0.6f, -0.8f}, .Point = Vec2{0.5f, -0.5f}, .Penetration = 0.1f},
        {.Name = "SmallCircleInsideSquare", .A = kSquare, .AtA = {}, .B = Circle(0.1f), .AtB = {}, .Hit = false},
        {.Name = "SquareAndBox", .A = kSquare, .AtA = {}, .B = Box(0.5f, 0.5f), .AtB = {}, .Hit = false},
        {.Name = "BoxAndSquare", .A = Box(0.5f, 0.5f), .AtA = {}, .B = kSquare, .AtB = {}, .Hit = false},
    };
    for (const PairCase& c : cases)
        ExpectPair(Engine(), c);
}

TEST_F(ShapeTest, ASegmentTouchingACircleLogsItsNormalOnceAndCornersCountSeparately)
{
    RigidBody bodyA, bodyB;
    Contact prototype;
    prototype.bodyA = &bodyA;
    prototype.bodyB = &bodyB;
    const Collision square = MakeCollision(kSquare, EntityType::FRIENDLY);

    // A circle of radius 0.5 at x 0.9 meets the right edge's line at depth 0.1; this line contact
    // is the one that writes the trace message.
    ASSERT_TRUE(Engine().DetectCollision(prototype, square, {},
                                         MakeCollision(Circle(0.5f), EntityType::ENEMIES), {0.9f, 0.0f, 0.0f}));
    EXPECT_EQ(Engine().contactCount, 1u);
    EXPECT_EQ(VantorTest::Log().Messages(spdlog::level::trace), (std::vector<std::string>{"Normal: -1,0"}));

    // A circle over both corners of the first edge: two end-point contacts
    // from that one edge, and no line contact.
    VantorTest::Log().Clear();
    // Zeroed so the two end-point contacts land in contacts[0] and contacts[1].
    Engine().contactCount = 0;
    // With the centre at (0, 0.9), both corners (±0.5, 0.5) lie √(0.25 + 0.16) = √0.41 ≈ 0.640
    // away, inside radius 0.8, so each gives a contact with normal x ±0.5/√0.41 and depth 0.8 −
    // 0.640 ≈ 0.160.
    ASSERT_TRUE(Engine().DetectCollision(prototype, square, {},
                                         MakeCollision(Circle(0.8f), EntityType::ENEMIES), {0.0f, 0.0f, 0.9f}));
    ASSERT_EQ(Engine().contactCount, 2u);
    EXPECT_NEAR(Engine().contacts[0].normal.x, -0.5f / std::sqrt(0.41f), kTolerance);
    EXPECT_NEAR(Engine().contacts[1].normal.x, 0.5f / std::sqrt(0.41f), kTolerance);
    EXPECT_NEAR(Engine().contacts[0].penetration, 0.8f - std::sqrt(0.41f), kTolerance);
    // End-point contacts write no trace message, so the cleared log stays empty.
    EXPECT_TRUE(VantorTest::Log().Messages(spdlog::level::trace).empty());
}

TEST_F(ShapeTest, ACircleProjectingJustBeyondASegmentStillMeetsItsLine)
{
    RigidBody bodyA, bodyB;
    Contact prototype;
    prototype.bodyA = &bodyA;
    prototype.bodyB = &bodyB;
    const Vec3 e0{0.5f, 0.0f, 0.5f}, e1{0.5f, 0.0f, -0.5f};
    // Radius 0.401 reaches the line (0.4 away) but not the end point (0.402).
    const CircleShape circle = Circle(0.401f);
    // The centre (0.9, 0.54) lies 0.04 past e0 along the segment; that point still counts as on
    // the line, so the line contact applies along −x.
    EXPECT_TRUE(Engine().DetectCollisionLineCircle(prototype, e0, e1, EntityType::FRIENDLY, false, circle,
                                                   EntityType::ENEMIES, false, {0.9f, 0.0f, 0.54f}));
    ASSERT_EQ(Engine().contactCount, 1u);
    EXPECT_NEAR(Engine().contacts[0].normal.x, -1.0f, kTolerance);
    EXPECT_NEAR(Engine().contacts[0].penetration, 0.001f, kTolerance);

    // 0.2 beyond the end only the end point counts, and it is out of reach.
    EXPECT_FALSE(Engine().DetectCollisionLineCircle(prototype, e0, e1, EntityType::FRIENDLY, false, circle,
                                                    EntityType::ENEMIES, false, {0.9f, 0.0f, 0.7f}));
    // Not reset, so the count still holds the first call's contact: the miss added none.
    EXPECT_EQ(Engine().contactCount, 1u);
    // IsPointOnLine takes (0.5, 0.54), 0.04 past the end, and refuses (0.5, 0.7), matching the two
    // calls above.
    EXPECT_TRUE(PhysicsEngine::IsPointOnLine(e0, e1, {0.5f, 0.0f, 0.54f}));
    EXPECT_FALSE(PhysicsEngine::IsPointOnLine(e0, e1, {0.5f, 0.0f, 0.7f}));
}

TEST_F(ShapeTest, OffsetAndRotationOfAPolygonChangeNothing)
{
    // The expected normal and depth are those of SquaresNinetyApart, so neither Offset nor
    // Rotation changes what DetectCollision tests here.
    PolygonShape turned;
    turned.Offset = {3.0f, 4.0f};
    turned.Rotation = 1.2f;
    ExpectPair(Engine(), {.Name = "Turned", .A = turned, .AtA = {}, .B = kSquare, .AtB = {0.9f, 0.0f, 0.0f},
                          .Hit = true, .Normal = {-1.0f, 0.0f}, .Penetration = 0.1f});
}

TEST_F(ShapeTest, DegeneratePolygonsGiveNoNaNAndNoInfiniteDepth)
{
    // Each hit row must still pass ExpectPair's finiteness check. For the single-point polygon,
    // (0.1, 0.1) lies 0.5 − 0.1 = 0.4 inside the square's nearer faces, hence the depth 0.4.
    const PairCase cases[] = {
        {.Name = "TwoVerticesAgainstCircle", .A = Polygon({{-0.5f, 0.0f}, {0.5f, 0.0f}}), .AtA = {},
         .B = Circle(0.5f), .AtB = {}, .Hit = false},
        {.Name = "CircleAgainstNoVertices", .A = Circle(0.5f), .AtA = {}, .B = Polygon({}), .AtB = {}, .Hit = false},
        {.Name = "NoVerticesAgainstNoVertices", .A = Polygon({}), .AtA = {}, .B = Polygon({}), .AtB = {},
         .Hit = false},
        {.Name = "TwoVerticesAgainstSquare", .A = Polygon({{0.0f, 0.0f}, {0.1f, 0.0f}}), .AtA = {}, .B = kSquare,
         .AtB = {}, .Hit = false},
        // Vertices on one point have no edge to test: only the other
        // polygon's axes can tell, and two such polygons never collide.
        {.Name = "OnePointInsideSquare", .A = Polygon({{0.1f, 0.1f}, {0.1f, 0.1f}, {0.1f, 0.1f}}), .AtA = {},
         .B = kSquare, .AtB = {}, .Hit = true, .Normal = {0.0f, -1.0f}, .Penetration = 0.4f},
        {.Name = "OnePointAgainstOnePoint", .A = Polygon({{0.1f, 0.1f}, {0.1f, 0.1f}, {0.1f, 0.1f}}), .AtA = {},
         .B = Polygon({{0.1f, 0.1f}, {0.1f, 0.1f}, {0.1f, 0.1f}}), .AtB = {}, .Hit = false},
        // A repeated vertex is an edge without direction: the others decide.
        {.Name = "RepeatedVertexAgainstSquare",
         .A = Polygon({{-0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, -0.5f}, {-0.5f, -0.5f}}), .AtA = {},
         .B = kSquare, .AtB = {0.9f, 0.0f, 0.0f}, .Hit = true, .Normal = {-1.0f, 0.0f}, .Penetration = 0.1f},
        {.Name = "SquareAgainstRepeatedVertex", .A = kSquare, .AtA = {0.9f, 0.0f, 0.0f},
         .B = Polygon({{-0.5f, 0.5f}, {-0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, -0.5f}, {-0.5f, -0.5f}}), .AtB = {},
         .Hit = true, .Normal = {1.0f, 0.0f}, .Penetration = 0.1f},
        // A vertex exactly on the circle's centre pushes along the normal of
        // the first edge that reaches it (the top one), a radius deep.
        {.Name = "VertexAtCircleCentre", .A = kSquare, .AtA = {}, .B = Circle(0.5f), .AtB = {0.5f, 0.0f, 0.5f},
         .Hit = true, .Normal = {0.0f, -1.0f}, .Point = Vec2{0.5f, 0.5f}, .Penetration = 0.5f},
        {.Name = "CircleCentreOnVertex", .A = Circle(0.5f), .AtA = {0.5f, 0.0f, 0.5f}, .B = kSquare, .AtB = {},
         .Hit = true, .Normal = {0.0f, 1.0f}, .Point = Vec2{0.5f, 0.5f}, .Penetration = 0.5f},
    };
    for (const PairCase& c : cases)
        ExpectPair(Engine(), c);

    // A repeated vertex on a circle's centre: the zero-length edge reaches
    // it first and has no direction to push along, so nothing is recorded.
    RigidBody bodyA, bodyB;
    Contact prototype;
    prototype.bodyA = &bodyA;
    prototype.bodyB = &bodyB;
    // The rows above left contacts behind; zeroed so the check below sees only this call.
    Engine().contactCount = 0;
    // Vertices 0 and 1 coincide at the circle's centre, so edge 0 has zero length; the others form
    // a triangle.
    const PolygonShape repeated = Polygon({{0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, -0.5f}, {-0.5f, -0.5f}});
    EXPECT_TRUE(Engine().DetectCollision(prototype, MakeCollision(repeated, EntityType::FRIENDLY), {},
                                         MakeCollision(Circle(0.3f), EntityType::ENEMIES), {0.5f, 0.0f, 0.5f}));
    EXPECT_EQ(Engine().contactCount, 0u);
    // The placed normals of a repeated vertex are zero, not NaN.
    PolygonShape placed;
    // Placed with an empty first argument; the check expects one normal per vertex, and edge 1
    // runs from (0.5, 0.5) down to (0.5, −0.5), so its outward normal is +x.
    repeated.Place({}, placed);
    ASSERT_EQ(placed.normals.size(), 4u);
    EXPECT_EQ(placed.normals[0], (Vec2{0.0f, 0.0f}));
    EXPECT_EQ(placed.normals[1], (Vec2{1.0f, 0.0f}));
}

TEST_F(ShapeTest, ThePairFilterSkipsProjectilesOfTheirOwnSideAndInvulnerableColliders)
{
    // END is tried as a type too; it is in no excluded pair, so every pair with it must be tested.
    const EntityType types[] = {EntityType::MISC, EntityType::ENEMIES, EntityType::FRIENDLY,
                                EntityType::FRIENDLYPROJECTILE, EntityType::ENEMYPROJECTILE, EntityType::END};
    // The unordered pairs that are never tested.
    const std::pair<EntityType, EntityType> excluded[] = {
        {EntityType::ENEMYPROJECTILE, EntityType::FRIENDLYPROJECTILE},
        {EntityType::ENEMYPROJECTILE, EntityType::ENEMYPROJECTILE},
        {EntityType::ENEMYPROJECTILE, EntityType::ENEMIES},
        {EntityType::FRIENDLYPROJECTILE, EntityType::FRIENDLYPROJECTILE},
        {EntityType::FRIENDLYPROJECTILE, EntityType::FRIENDLY},
    };
    Contact prototype; // no bodies: detected, never recorded
    // Both orders of every pair run, so the exclusion must not depend on which side is A.
    for (EntityType a : types)
        for (EntityType b : types)
        {
            SCOPED_TRACE(testing::Message() << int(a) << " against " << int(b));
            bool tested = true;
            for (const auto& [x, y] : excluded)
                if ((a == x && b == y) || (a == y && b == x))
                    tested = false;
            // Two circles at one point always overlap, so the result shows only whether the filter
            // let the pair through; same-type pairs such as FRIENDLY with FRIENDLY pass here and
            // are turned away only by the recording rule.
            EXPECT_EQ(Engine().DetectCollision(prototype, MakeCollision(Circle(0.5f), a), {},
                                               MakeCollision(Circle(0.5f), b), {}),
                      tested);
        }

    Collision invulnerable = MakeCollision(Circle(0.5f));
    invulnerable.isInvulnerable = true;
    // Invulnerability on either side alone makes DetectCollision return false.
    EXPECT_FALSE(Engine().DetectCollision(prototype, invulnerable, {}, MakeCollision(Circle(0.5f)), {}));
    EXPECT_FALSE(Engine().DetectCollision(prototype, MakeCollision(Circle(0.5f)), {}, invulnerable, {}));
    EXPECT_EQ(Engine().contactCount, 0u);
}

TEST_F(ShapeTest, OverlapsAreRecordedOnlyBetweenMovableBodiesOfDifferentTypesWithoutTriggers)
{
    // The defaults describe a recorded pair; each other row changes one or two fields.
    struct RecordCase
    {
        const char* Name;
        bool TriggerA = false;
        bool TriggerB = false;
        EntityType TypeB = EntityType::ENEMIES;
        bool BodyA = true;
        bool BodyB = true;
        bool StaticA = false;
        bool StaticB = false;
        bool Recorded = false;
    };
    const RecordCase cases[] = {
        {.Name = "Recorded", .Recorded = true},
        {.Name = "OneStatic", .StaticB = true, .Recorded = true},
        {.Name = "TriggerA", .TriggerA = true},
        {.Name = "TriggerB", .TriggerB = true},
        {.Name = "SameType", .TypeB = EntityType::FRIENDLY},
        {.Name = "NoBodyA", .BodyA = false},
        {.Name = "NoBodyB", .BodyB = false},
        {.Name = "BothStatic", .StaticA = true, .StaticB = true},
    };
    for (const RecordCase& c : cases)
    {
        SCOPED_TRACE(c.Name);
        RigidBody bodyA, bodyB;
        bodyA.IsStatic = c.StaticA;
        bodyB.IsStatic = c.StaticB;
        // Set on B only; a recorded contact is expected to carry 0.25.
        bodyB.Restitution = 0.25f;
        Contact prototype;
        prototype.bodyA = c.BodyA ? &bodyA : nullptr;
        prototype.bodyB = c.BodyB ? &bodyB : nullptr;
        Engine().contactCount = 0;
        // The box spans x −0.5 to 0.5 and the circle of radius 0.5 sits at x 0.5, so they overlap
        // and detection returns true in every row; only recording varies.
        EXPECT_TRUE(Engine().DetectCollision(prototype, MakeCollision(Box(0.5f, 0.5f), EntityType::FRIENDLY, c.TriggerA),
                                             {}, MakeCollision(Circle(0.5f), c.TypeB, c.TriggerB), {0.5f, 0.0f, 0.0f}));
        EXPECT_EQ(Engine().contactCount, c.Recorded ? 1u : 0u);
        if (c.Recorded)
        {
            EXPECT_EQ(Engine().contacts[0].restitution, 0.25f);
        }
    }
}

TEST_F(ShapeTest, AFullContactListDropsFurtherContactsWithOneWarning)
{
    RigidBody bodyA, bodyB;
    Contact prototype;
    prototype.bodyA = &bodyA;
    prototype.bodyB = &bodyB;
    const Collision a = MakeCollision(Circle(0.5f), EntityType::FRIENDLY);
    const Collision b = MakeCollision(Circle(0.5f), EntityType::ENEMIES);
    // One short of the cap: the first call fills the last slot, and the next two find the list
    // full.
    Engine().contactCount = PhysicsEngine::MaxContacts - 1;
    for (int i = 0; i < 3; ++i)
        EXPECT_TRUE(Engine().DetectCollision(prototype, a, {}, b, {0.5f, 0.0f, 0.0f}));
    EXPECT_EQ(Engine().contactCount, PhysicsEngine::MaxContacts);
    // Two contacts dropped, yet only one warning within the step.
    EXPECT_EQ(Warnings(), (std::vector<std::string>{
                              "PhysicsEngine - the contact list is full (4096 contacts): further contacts of this "
                              "step are dropped"}));
}

TEST_F(ShapeTest, TheXYPlaneReadsWorldXAndY)
{
    // Mode 0 selects the XY plane; SetProjectionPlane is called after each change of
    // projectionMode.
    Engine().projectionMode = 0;
    Engine().SetProjectionPlane();
    EXPECT_EQ(ToPlane({1.0f, 2.0f, 3.0f}), (Vec2{1.0f, 2.0f}));
    EXPECT_EQ(ToWorld({1.0f, 2.0f}), (Vec3{1.0f, 2.0f, 0.0f}));
    // A sits 0.6 along world y and 5 along z; the XY plane drops z, so this matches CirclesAlongZ
    // of the ground plane, with depth 0.4.
    ExpectPair(Engine(), {.Name = "CirclesAlongY", .A = Circle(0.5f), .AtA = {0.0f, 0.6f, 5.0f}, .B = Circle(0.5f),
                          .AtB = {}, .Hit = true, .Normal = {0.0f, 1.0f}, .Penetration = 0.4f});

    // Other modes change nothing.
    Engine().projectionMode = 7;
    // An unknown mode leaves the XY plane in force, as the next check shows.
    Engine().SetProjectionPlane();
    EXPECT_EQ(ToPlane({1.0f, 2.0f, 3.0f}), (Vec2{1.0f, 2.0f}));
    // Mode 1 is the ground plane the other tests use: x and z in, y dropped.
    Engine().projectionMode = 1;
    Engine().SetProjectionPlane();
    EXPECT_EQ(ToPlane({1.0f, 2.0f, 3.0f}), (Vec2{1.0f, 3.0f}));
    EXPECT_EQ(ToWorld({1.0f, 2.0f}), (Vec3{1.0f, 0.0f, 2.0f}));
}
