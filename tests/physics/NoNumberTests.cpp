// Colliders and bodies whose place, size, speed or mass is not a finite
// number (a script that normalised a zero vector, a division by zero): they
// meet nothing and spoil no other body; and points, colliders of no size,
// inside a box.

#include "PhysicsTestSupport.h"

#include <string>
#include <unordered_set>

using namespace PhysicsTest;

namespace
{
    constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
    constexpr float kInf = std::numeric_limits<float>::infinity();

    bool IsFinite(Vec3 v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

    using Found = std::unordered_set<EntityID>;

    // What is spoiled: the place along one of the ground plane's axes (world
    // x and z), or the size (a circle's radius, a box's extent along x, a
    // polygon's first vertex).
    enum class Spoiled
    {
        PlaceX,
        PlaceZ,
        Size,
    };

    struct Spoil
    {
        const char* Name;
        Spoiled What;
        float Value;
    };

    const Spoil kSpoils[] = {
        {.Name = "PlaceXNaN", .What = Spoiled::PlaceX, .Value = kNaN},
        {.Name = "PlaceXInf", .What = Spoiled::PlaceX, .Value = kInf},
        {.Name = "PlaceXMinusInf", .What = Spoiled::PlaceX, .Value = -kInf},
        {.Name = "PlaceZNaN", .What = Spoiled::PlaceZ, .Value = kNaN},
        {.Name = "PlaceZInf", .What = Spoiled::PlaceZ, .Value = kInf},
        {.Name = "PlaceZMinusInf", .What = Spoiled::PlaceZ, .Value = -kInf},
        {.Name = "SizeNaN", .What = Spoiled::Size, .Value = kNaN},
        {.Name = "SizeInf", .What = Spoiled::Size, .Value = kInf},
        {.Name = "SizeMinusInf", .What = Spoiled::Size, .Value = -kInf},
    };

    void SpoilSize(Collider& shape, float value)
    {
        if (auto* circle = std::get_if<CircleShape>(&shape))
            circle->Radius = value;
        else if (auto* box = std::get_if<AABBShape>(&shape))
            box->Extents.x = value;
        else
            std::get<PolygonShape>(shape).Vertices.front().x = value;
    }

    void SpoilPlace(Vec3& place, const Spoil& spoil)
    {
        (spoil.What == Spoiled::PlaceX ? place.x : place.z) = spoil.Value;
    }

    // Two colliders that overlap where they stand, A friendly and B an enemy.
    struct ShapePair
    {
        const char* Name;
        Collider A;
        Vec3 AtA;
        Collider B;
        Vec3 AtB;
    };

    const PolygonShape kSquare;
    const Vec3 kBeside{0.8f, 0.0f, 0.2f};

    const ShapePair kPairs[] = {
        {.Name = "CircleCircle", .A = Circle(0.5f), .AtA = kBeside, .B = Circle(0.5f), .AtB = {}},
        {.Name = "BoxBox", .A = Box(0.5f, 0.5f), .AtA = kBeside, .B = Box(0.5f, 0.5f), .AtB = {}},
        {.Name = "CircleBox", .A = Circle(0.5f), .AtA = kBeside, .B = Box(0.5f, 0.5f), .AtB = {}},
        {.Name = "BoxCircle", .A = Box(0.5f, 0.5f), .AtA = {}, .B = Circle(0.5f), .AtB = kBeside},
        {.Name = "PolygonCircle", .A = kSquare, .AtA = {}, .B = Circle(0.5f), .AtB = kBeside},
        {.Name = "CirclePolygon", .A = Circle(0.5f), .AtA = kBeside, .B = kSquare, .AtB = {}},
        {.Name = "PolygonPolygon", .A = kSquare, .AtA = kBeside, .B = kSquare, .AtB = {}},
    };

    // The engine's shape test of a pair of shapes, in the pair's order; none
    // for a box and a polygon, which never collide.
    template <typename A, typename B>
    constexpr std::nullptr_t kShapeTest = nullptr;
    template <>
    constexpr auto kShapeTest<CircleShape, CircleShape> = &PhysicsEngine::DetectCollisionCircleCircle;
    template <>
    constexpr auto kShapeTest<AABBShape, AABBShape> = &PhysicsEngine::DetectCollisionAABBAABB;
    template <>
    constexpr auto kShapeTest<CircleShape, AABBShape> = &PhysicsEngine::DetectCollisionCircleAABB;
    template <>
    constexpr auto kShapeTest<AABBShape, CircleShape> = &PhysicsEngine::DetectCollisionAABBCircle;
    template <>
    constexpr auto kShapeTest<PolygonShape, CircleShape> = &PhysicsEngine::DetectCollisionPolygonCircle;
    template <>
    constexpr auto kShapeTest<CircleShape, PolygonShape> = &PhysicsEngine::DetectCollisionCirclePolygon;
    template <>
    constexpr auto kShapeTest<PolygonShape, PolygonShape> = &PhysicsEngine::DetectCollisionPolygonPolygon;

    // The shape test of the two colliders itself, past the pair filter.
    bool ShapeTestOf(PhysicsEngine& engine, const Contact& prototype, const Collider& a, Vec3 atA, const Collider& b,
                     Vec3 atB)
    {
        return std::visit(
            [&](const auto& x, const auto& y) {
                constexpr auto test = kShapeTest<std::decay_t<decltype(x)>, std::decay_t<decltype(y)>>;
                if constexpr (std::is_same_v<decltype(test), const std::nullptr_t>)
                    return false;
                else
                    return (engine.*test)(prototype, x, EntityType::FRIENDLY, false, atA, y, EntityType::ENEMIES,
                                          false, atB);
            },
            a, b);
    }

    class NoNumberShapeTest : public PhysicsFixture
    {
    protected:
        // Whether the pair meets, through the pair filter or the shape test
        // alone, with both bodies movable so that any overlap is a contact;
        // the contacts it recorded in `recorded`.
        bool Meets(const ShapePair& pair, bool filtered, uint32_t& recorded)
        {
            Contact prototype;
            prototype.entityA = 1;
            prototype.entityB = 2;
            prototype.bodyA = &m_BodyA;
            prototype.bodyB = &m_BodyB;
            Engine().contactCount = 0;
            const bool hit =
                filtered ? Engine().DetectCollision(prototype, MakeCollision(pair.A, EntityType::FRIENDLY), pair.AtA,
                                                    MakeCollision(pair.B, EntityType::ENEMIES), pair.AtB)
                         : ShapeTestOf(Engine(), prototype, pair.A, pair.AtA, pair.B, pair.AtB);
            recorded = Engine().contactCount;
            return hit;
        }

    private:
        RigidBody m_BodyA, m_BodyB;
    };

    class NoNumberPassTest : public SystemFixture
    {
    protected:
        void SetUp() override
        {
            SystemFixture::SetUp();
            RecordCollisionEvents();
        }

        // Deletes the entities and forgets what the engine kept of them, so
        // that the next case begins afresh.
        void RemoveAll(const std::set<EntityID>& entities)
        {
            for (EntityID id : entities)
                Pool().DeleteEntity(id);
            Engine().root.Clear();
            Engine().contactPairs.clear();
            Engine().contactCount = 0;
            Seen.clear();
        }

        bool Named(EntityID entity) const
        {
            return std::any_of(Seen.begin(), Seen.end(),
                               [entity](const SeenEvent& e) { return e.Entity == entity || e.Other == entity; });
        }

        static bool InAContact(EntityID entity)
        {
            for (uint32_t i = 0; i < Engine().contactCount; ++i)
                if (Engine().contacts[i].entityA == entity || Engine().contacts[i].entityB == entity)
                    return true;
            return false;
        }

        static bool Entered(const std::vector<SeenEvent>& seen, EntityID entity, EntityID other)
        {
            return std::find(seen.begin(), seen.end(), SeenEvent{24, entity, other, {}, {}}) != seen.end();
        }

        // Where a body stands and how fast it goes are both numbers.
        void ExpectFiniteBody(EntityID entity)
        {
            EXPECT_TRUE(IsFinite(Get<Transform>(entity)->GetGlobalPosition())) << "the place of " << entity;
            EXPECT_TRUE(IsFinite(Get<RigidBody>(entity)->Velocity)) << "the speed of " << entity;
        }

        static RigidBody Moving(Vec3 velocity, float mass = 1.0f)
        {
            RigidBody body;
            body.Mass = mass;
            body.Damping = 1.0f;
            body.Velocity = velocity;
            return body;
        }

        static RigidBody Still()
        {
            RigidBody body;
            body.IsStatic = true;
            return body;
        }
    };
}

// Each pair of shapes that overlaps with numbers meets nothing once either
// collider's place along either axis of the plane, or its size, is NaN or
// infinite: no hit and no contact. A NaN or infinite place, and a NaN size of
// a box or circle, is a miss of the shape test itself too.
TEST_F(NoNumberShapeTest, AColliderWhosePlaceOrSizeIsNoFiniteNumberMeetsNothing)
{
    for (const ShapePair& pair : kPairs)
    {
        SCOPED_TRACE(pair.Name);
        uint32_t recorded = 0;
        ASSERT_TRUE(Meets(pair, true, recorded));
        ASSERT_EQ(recorded, 1u);
        for (const bool spoilA : {true, false})
            for (const Spoil& spoil : kSpoils)
            {
                SCOPED_TRACE(std::string(spoilA ? "A" : "B") + spoil.Name);
                ShapePair spoiled = pair;
                if (spoil.What == Spoiled::Size)
                    SpoilSize(spoilA ? spoiled.A : spoiled.B, spoil.Value);
                else
                    SpoilPlace(spoilA ? spoiled.AtA : spoiled.AtB, spoil);
                EXPECT_FALSE(Meets(spoiled, true, recorded));
                EXPECT_EQ(recorded, 0u);

                // An infinite size, and a polygon's vertex, is left to the
                // pair filter.
                const bool polygonSized = spoil.What == Spoiled::Size &&
                                          std::holds_alternative<PolygonShape>(spoilA ? pair.A : pair.B);
                if (polygonSized || (spoil.What == Spoiled::Size && !std::isnan(spoil.Value)))
                    continue;
                SCOPED_TRACE("ShapeTestAlone");
                EXPECT_FALSE(Meets(spoiled, false, recorded));
                EXPECT_EQ(recorded, 0u);
            }
    }
}

// Colliders at numbers so large that their overlap is deeper than a float
// holds overlap, but make no contact that would push a body by it.
TEST_F(NoNumberShapeTest, AnOverlapDeeperThanAFloatHoldsIsNoContact)
{
    const ShapePair pairs[] = {
        {.Name = "Circles", .A = Circle(2e38f), .AtA = {1e19f, 0.0f, 0.0f}, .B = Circle(2e38f), .AtB = {}},
        {.Name = "Boxes", .A = Box(2e38f, 2e38f), .AtA = {1.0f, 0.0f, 0.0f}, .B = Box(2e38f, 2e38f), .AtB = {}},
    };
    for (const ShapePair& pair : pairs)
    {
        SCOPED_TRACE(pair.Name);
        uint32_t recorded = 0;
        EXPECT_TRUE(Meets(pair, true, recorded));
        EXPECT_EQ(recorded, 0u);
    }
}

// A point (a circle of radius 0) strictly inside a box is in it, as a box of
// no size is, in either order; on the box's face or corner it only touches.
TEST_F(NoNumberShapeTest, APointStrictlyInsideABoxIsInItAndOnItsEdgeOnlyTouches)
{
    struct PointCase
    {
        const char* Name;
        Collider Point;
        Vec3 At;
        bool Inside;
    };
    const PointCase cases[] = {
        {.Name = "CircleInside", .Point = Circle(0.0f), .At = {0.2f, 0.0f, 0.1f}, .Inside = true},
        {.Name = "CircleNearTheFaceInside", .Point = Circle(0.0f), .At = {0.4999f, 0.0f, -0.3f}, .Inside = true},
        {.Name = "CircleOnAFace", .Point = Circle(0.0f), .At = {0.5f, 0.0f, 0.1f}, .Inside = false},
        {.Name = "CircleOnAFaceAlongZ", .Point = Circle(0.0f), .At = {0.1f, 0.0f, -0.5f}, .Inside = false},
        {.Name = "CircleOnACorner", .Point = Circle(0.0f), .At = {0.5f, 0.0f, 0.5f}, .Inside = false},
        {.Name = "CircleOutside", .Point = Circle(0.0f), .At = {0.6f, 0.0f, 0.0f}, .Inside = false},
        {.Name = "BoxInside", .Point = Box(0.0f, 0.0f), .At = {0.2f, 0.0f, 0.1f}, .Inside = true},
        {.Name = "BoxOnAFace", .Point = Box(0.0f, 0.0f), .At = {0.5f, 0.0f, 0.1f}, .Inside = false},
    };
    for (const PointCase& c : cases)
        for (const bool pointFirst : {true, false})
        {
            SCOPED_TRACE(std::string(c.Name) + (pointFirst ? "PointFirst" : "BoxFirst"));
            const ShapePair pair = pointFirst
                                       ? ShapePair{.Name = c.Name, .A = c.Point, .AtA = c.At, .B = Box(0.5f, 0.5f), .AtB = {}}
                                       : ShapePair{.Name = c.Name, .A = Box(0.5f, 0.5f), .AtA = {}, .B = c.Point, .AtB = c.At};
            uint32_t recorded = 0;
            EXPECT_EQ(Meets(pair, true, recorded), c.Inside);
            EXPECT_EQ(recorded, c.Inside ? 1u : 0u);
            if (recorded == 1)
            {
                const Contact& contact = Engine().contacts[0];
                EXPECT_TRUE(PhysicsTest::IsFinite(contact.normal));
                // A circle's centre inside a box pushes only in the velocity pass.
                if (std::holds_alternative<CircleShape>(c.Point))
                {
                    EXPECT_LT(contact.penetration, 0.0f);
                }
            }
        }
}

// Two bodies of opposite sides that overlap inside a trigger zone, one of the
// three spoiled: the spoiled one hears and makes no event and is in no
// contact, the others go on as before and stay at numbers. Put back at a
// number, it gets its first contact with the zone it stands in.
TEST_F(NoNumberPassTest, ABodyOrZoneAtNoNumberTakesNoPartInThePassAndEntersItsZoneWhenBackAtANumber)
{
    enum class Which
    {
        Friend,
        Foe,
        Zone,
    };
    for (const Which which : {Which::Friend, Which::Foe, Which::Zone})
        for (const Spoil& spoil : kSpoils)
        {
            SCOPED_TRACE(std::string(which == Which::Friend ? "Friend" : which == Which::Foe ? "Foe" : "Zone") +
                         spoil.Name);
            Thing things[] = {
                {.Shape = Circle(0.5f), .At = {-0.3f, 0.0f, 0.0f}, .Type = EntityType::FRIENDLY,
                 .Body = Moving({2.0f, 0.0f, 0.0f})},
                {.Shape = Box(0.5f, 0.5f), .At = {0.4f, 0.0f, 0.0f}, .Type = EntityType::ENEMIES,
                 .Body = Moving({-2.0f, 0.0f, 0.0f})},
                {.Shape = Box(3.0f, 3.0f), .At = {}, .Trigger = true, .Body = Still()},
            };
            const Thing kept = things[static_cast<int>(which)];
            Thing& odd = things[static_cast<int>(which)];
            if (spoil.What == Spoiled::Size)
                SpoilSize(odd.Shape, spoil.Value);
            else
                SpoilPlace(odd.At, spoil);
            const EntityID friendly = Make(things[0]), foe = Make(things[1]), zone = Make(things[2]);
            const EntityID spoiled = which == Which::Friend ? friendly : which == Which::Foe ? foe : zone;
            BeginPlay({friendly, foe, zone});

            for (int step = 0; step < 2; ++step)
            {
                SubSteps(1);
                EXPECT_FALSE(Named(spoiled));
                EXPECT_FALSE(InAContact(spoiled));
                for (EntityID other : {friendly, foe})
                    if (other != spoiled)
                        ExpectFiniteBody(other);
            }
            // The others meet as if it were not there.
            if (which != Which::Zone)
                EXPECT_TRUE(Entered(Seen, zone, friendly == spoiled ? foe : friendly));
            else
                EXPECT_NE(std::find(Seen.begin(), Seen.end(), SeenEvent{27, friendly, foe, {}, {}}), Seen.end());

            Seen.clear();
            Get<Transform>(spoiled)->Translation = kept.At;
            *Get<Collision>(spoiled) = MakeCollision(kept.Shape, kept.Type, kept.Trigger);
            SubSteps(1);
            for (EntityID other : {friendly, foe})
                if (other != spoiled)
                {
                    ExpectFiniteBody(other);
                    EXPECT_EQ(Entered(Seen, zone, other), spoiled == zone);
                }
            if (spoiled != zone)
            {
                EXPECT_TRUE(Entered(Seen, zone, spoiled));
                EXPECT_TRUE(Entered(Seen, spoiled, zone));
            }
            RemoveAll({friendly, foe, zone});
        }
}

// Box and circle queries around colliders at no finite place or of no finite
// size name none of them, only the collider at a number; a query at no number
// names nothing.
TEST_F(NoNumberPassTest, OverlapQueriesNeverNameAColliderAtNoNumber)
{
    const EntityID querier = Pool().CreateEntity(Layer(), VantorTest::kEnd, "Bare");
    const EntityID placed = Make({.Shape = Circle(0.5f), .At = {0.5f, 0.0f, 0.0f}});
    std::set<EntityID> all{placed};
    for (const Collider& shape : {Collider{Circle(0.5f)}, Collider{Box(0.5f, 0.5f)}, Collider{kSquare}})
        for (const Spoil& spoil : kSpoils)
        {
            Thing thing{.Shape = shape, .At = {-0.5f, 0.0f, 0.5f}};
            if (spoil.What == Spoiled::Size)
                SpoilSize(thing.Shape, spoil.Value);
            else
                SpoilPlace(thing.At, spoil);
            all.insert(Make(thing));
            all.insert(Make({.Shape = shape, .At = {0.5f, 0.0f, 0.0f}, .Offset = {spoil.Value, 0.0f, 0.0f}}));
        }
    BeginPlay(all);

    for (const float size : {4.0f, 1000.0f})
    {
        SCOPED_TRACE(size);
        EXPECT_EQ(Engine().OverlapBox(querier, Box(size, size), {}), Found{placed});
        EXPECT_EQ(Engine().OverlapCircle(querier, Circle(size), {}), Found{placed});
    }
    for (const float at : {kNaN, kInf, -kInf})
    {
        SCOPED_TRACE(at);
        EXPECT_EQ(Engine().OverlapBox(querier, Box(4.0f, 4.0f), {at, 0.0f, 0.0f}), Found{});
        EXPECT_EQ(Engine().OverlapCircle(querier, Circle(4.0f), {0.0f, 0.0f, at}), Found{});
        EXPECT_EQ(Engine().OverlapBox(querier, Box(at, 4.0f), {}), Found{});
        EXPECT_EQ(Engine().OverlapCircle(querier, Circle(at), {}), Found{});
    }
}

// On the ground plane a body whose height (the axis the plane leaves out) is
// NaN, its own or its turned parent's, walks into another body and pushes it
// exactly as one at height 0 does; its height stays what it was.
TEST_F(NoNumberPassTest, ABodyOfNoNumberHeightMovesAndPushesOnThePlaneAsOneAtANumberHeight)
{
    constexpr int kSubSteps = 12;
    struct Track
    {
        std::vector<Vec2> Runner, Pushed, PushedSpeed;
    };
    // The runner (or its parent, turned a quarter about the height axis) at
    // the height, walking into a body at rest.
    const auto play = [&](float height, bool parented) {
        EntityID parent = NULL_ENTITY;
        Vec3 at{0.0f, height, 0.0f};
        if (parented)
        {
            parent = Pool().CreateEntity(Layer(), VantorTest::kEnd, "Parent");
            Get<Transform>(parent)->Translation = at;
            Get<Transform>(parent)->Rotation = {0.0f, 1.5707964f, 0.0f};
            at = {};
        }
        const EntityID runner = Make({.At = at, .Type = EntityType::FRIENDLY, .Body = Moving({6.0f, 0.0f, 0.0f}),
                                      .Parent = parent});
        if (parented)
            Pool().UpdateTransform(parent);
        const EntityID pushed = Make({.At = {1.2f, 0.0f, 0.1f}, .Type = EntityType::ENEMIES, .Body = Moving({})});
        BeginPlay({runner, pushed});
        Track track;
        for (int step = 0; step < kSubSteps; ++step)
        {
            SubSteps(1);
            track.Runner.push_back(ToPlane(Get<Transform>(runner)->GetGlobalPosition()));
            track.Pushed.push_back(ToPlane(Get<Transform>(pushed)->GetGlobalPosition()));
            track.PushedSpeed.push_back(ToPlane(Get<RigidBody>(pushed)->Velocity));
        }
        EXPECT_EQ(std::isnan(Get<Transform>(parented ? parent : runner)->GetGlobalPosition().y), std::isnan(height));
        RemoveAll({runner, pushed});
        if (parented)
            Pool().DeleteEntity(parent);
        return track;
    };
    const auto expectNear = [](const std::vector<Vec2>& actual, const std::vector<Vec2>& expected) {
        ASSERT_EQ(actual.size(), expected.size());
        for (size_t i = 0; i < actual.size(); ++i)
        {
            SCOPED_TRACE("after sub-step " + std::to_string(i + 1));
            EXPECT_NEAR(actual[i].x, expected[i].x, 1e-5f);
            EXPECT_NEAR(actual[i].y, expected[i].y, 1e-5f);
        }
    };
    for (const bool parented : {false, true})
    {
        SCOPED_TRACE(parented ? "UnderATurnedParent" : "OnItsOwn");
        const Track level = play(0.0f, parented);
        // The run at a number height walks and pushes at all.
        ASSERT_GT(level.Runner.back().x, 0.3f);
        ASSERT_GT(level.Pushed.back().x, 1.3f);
        const Track lost = play(kNaN, parented);
        expectNear(lost.Runner, level.Runner);
        expectNear(lost.Pushed, level.Pushed);
        expectNear(lost.PushedSpeed, level.PushedSpeed);
    }
}

// A body at infinity on the plane gets no move and keeps its transform as it
// was; one at infinite height moves on the plane and keeps its height. A
// walker beside it goes its way.
TEST_F(NoNumberPassTest, ABodyAtInfinityGetsNoMoveAndOthersGoOn)
{
    struct InfinityCase
    {
        const char* Name;
        Vec3 At;
        bool MovesOnThePlane;
    };
    const InfinityCase cases[] = {
        {.Name = "AlongX", .At = {kInf, 0.0f, 0.0f}, .MovesOnThePlane = false},
        {.Name = "AlongMinusZ", .At = {0.0f, 0.0f, -kInf}, .MovesOnThePlane = false},
        {.Name = "AlongXAndZ", .At = {-kInf, 0.0f, kInf}, .MovesOnThePlane = false},
        {.Name = "NaNAlongXInfiniteAlongZ", .At = {kNaN, 0.0f, kInf}, .MovesOnThePlane = false},
        {.Name = "Height", .At = {0.0f, kInf, 0.0f}, .MovesOnThePlane = true},
    };
    for (const InfinityCase& c : cases)
    {
        SCOPED_TRACE(c.Name);
        const EntityID far = Make({.At = c.At, .Type = EntityType::FRIENDLY, .Body = Moving({5.0f, 0.0f, 5.0f})});
        const EntityID walker = Make({.At = {0.0f, 0.0f, 5.0f}, .Type = EntityType::ENEMIES,
                                      .Body = Moving({10.0f, 0.0f, 0.0f})});
        BeginPlay({far, walker});
        SubSteps(2);
        const Vec3 now = Get<Transform>(far)->Translation;
        if (c.MovesOnThePlane)
        {
            EXPECT_NEAR(now.x, 0.16f, 1e-5f);
            EXPECT_EQ(now.y, kInf);
            EXPECT_NEAR(now.z, 0.16f, 1e-5f);
        }
        else
        {
            EXPECT_TRUE(now.x == c.At.x || (std::isnan(now.x) && std::isnan(c.At.x))) << now.x;
            EXPECT_EQ(now.y, c.At.y);
            EXPECT_EQ(now.z, c.At.z);
        }
        // Beside it, at a number, the walker meets nothing.
        EXPECT_NEAR(Get<Transform>(walker)->Translation.x, 0.32f, 1e-5f);
        EXPECT_EQ(Get<Transform>(walker)->Translation.z, 5.0f);
        ExpectFiniteBody(walker);
        EXPECT_FALSE(InAContact(far));
        RemoveAll({far, walker});
    }
}

// A point pick-up (a circle of radius 0) strictly inside a zone is in it, in
// both orders of the pass, whichever of the two is the trigger, and a query
// finds it there; one on the zone's edge is not.
TEST_F(NoNumberPassTest, APointInsideAZoneIsInItAsTriggerAndAsQueryAndOnItsEdgeIsNot)
{
    for (const bool zoneIsTrigger : {true, false})
    {
        SCOPED_TRACE(zoneIsTrigger ? "ZoneIsTrigger" : "PickUpIsTrigger");
        const EntityID zone = Make({.Shape = Box(1.0f, 1.0f), .At = {}, .Trigger = zoneIsTrigger, .Body = Still()});
        const EntityID inside =
            Make({.Shape = Circle(0.0f), .At = {0.3f, 0.0f, 0.4f}, .Trigger = !zoneIsTrigger, .Body = Still()});
        const EntityID onEdge =
            Make({.Shape = Circle(0.0f), .At = {1.0f, 0.0f, 0.2f}, .Trigger = !zoneIsTrigger, .Body = Still()});
        BeginPlay({zone, inside, onEdge});
        SubSteps(1);
        EXPECT_TRUE(Entered(Seen, zone, inside));
        EXPECT_TRUE(Entered(Seen, inside, zone));
        EXPECT_FALSE(Named(onEdge));

        EXPECT_EQ(Engine().OverlapBox(zone, Box(1.0f, 1.0f), {}), (Found{zone, inside}));
        // Two points meet nowhere, not even on one place.
        EXPECT_EQ(Engine().OverlapCircle(zone, Circle(0.0f), {0.3f, 0.0f, 0.4f}), Found{zone});
        EXPECT_EQ(Engine().OverlapCircle(zone, Circle(0.0f), {1.0f, 0.0f, -0.5f}), Found{});
        RemoveAll({zone, inside, onEdge});
    }
}

// A body whose speed or mass is no finite number overlaps another body of the
// other side, moving toward it: the other's place and speed stay numbers
// through the velocity and the positional pass.
TEST_F(NoNumberPassTest, ABodyWhoseSpeedOrMassIsNoNumberHandsNoNaNToTheBodyItMeets)
{
    struct OddCase
    {
        const char* Name;
        Vec3 Velocity;
        float Mass = 1.0f;
    };
    const OddCase cases[] = {
        {.Name = "SpeedNaN", .Velocity = {kNaN, 0.0f, 0.0f}},
        {.Name = "SpeedNaNAlongZ", .Velocity = {3.0f, 0.0f, kNaN}},
        {.Name = "SpeedNaNInHeight", .Velocity = {3.0f, kNaN, 0.0f}},
        {.Name = "SpeedInfinite", .Velocity = {kInf, 0.0f, 0.0f}},
        {.Name = "SpeedMinusInfiniteAlongZ", .Velocity = {3.0f, 0.0f, -kInf}},
        {.Name = "MassNaN", .Velocity = {3.0f, 0.0f, 0.0f}, .Mass = kNaN},
        {.Name = "MassInfinite", .Velocity = {3.0f, 0.0f, 0.0f}, .Mass = kInf},
        {.Name = "MassTooSmallToInvert", .Velocity = {3.0f, 0.0f, 0.0f}, .Mass = 1e-45f},
    };
    for (const OddCase& c : cases)
    {
        SCOPED_TRACE(c.Name);
        const EntityID odd = Make({.At = {}, .Type = EntityType::FRIENDLY, .Body = Moving(c.Velocity, c.Mass)});
        const EntityID met = Make({.At = {0.8f, 0.0f, 0.1f}, .Type = EntityType::ENEMIES,
                                   .Body = Moving({-3.0f, 0.0f, 0.0f})});
        BeginPlay({odd, met});
        for (int step = 0; step < 3; ++step)
        {
            SubSteps(1);
            ExpectFiniteBody(met);
            for (uint32_t i = 0; i < Engine().contactCount; ++i)
            {
                EXPECT_TRUE(PhysicsTest::IsFinite(Engine().contacts[i].normal));
                EXPECT_TRUE(std::isfinite(Engine().contacts[i].penetration));
            }
        }
        // The odd body's transform keeps what is a number of it.
        const Vec3 oddAt = Get<Transform>(odd)->GetGlobalPosition();
        EXPECT_TRUE(std::isfinite(oddAt.x) && std::isfinite(oddAt.z));
        RemoveAll({odd, met});
    }
}

// A still box whose place or size is no finite number is no wall: a body
// walks on through where it would stand as through nothing, and stays at
// numbers; the same box at numbers stops it at its face.
TEST_F(NoNumberPassTest, AStillBoxAtNoNumberStopsNoBody)
{
    struct WallCase
    {
        const char* Name;
        Vec2 Extents;
        float X = 0.0f;
        bool Stops = false;
    };
    const WallCase cases[] = {
        {.Name = "AtNumbers", .Extents = {2.0f, 0.5f}, .Stops = true},
        {.Name = "InfinitelyWide", .Extents = {kInf, 0.5f}},
        {.Name = "InfinitelyWideWrittenNegative", .Extents = {-kInf, 0.5f}},
        {.Name = "InfinitelyDeep", .Extents = {2.0f, kInf}},
        {.Name = "WidthNaN", .Extents = {kNaN, 0.5f}},
        {.Name = "PlaceNaN", .Extents = {2.0f, 0.5f}, .X = kNaN},
    };
    for (const WallCase& c : cases)
    {
        SCOPED_TRACE(c.Name);
        const EntityID wall = Make({.Shape = Box(c.Extents.x, c.Extents.y), .At = {c.X, 0.0f, 10.0f}, .Body = Still()});
        const EntityID walker =
            Make({.At = {0.0f, 0.0f, 8.9f}, .Type = EntityType::FRIENDLY, .Body = Moving({0.0f, 0.0f, 10.0f})});
        BeginPlay({wall, walker});
        SubSteps(2);
        // Stopped where its round touches the face at 9.5, or walked on.
        EXPECT_NEAR(Get<Transform>(walker)->Translation.z, c.Stops ? 9.0f : 9.22f, 2e-4f);
        ExpectFiniteBody(walker);
        RemoveAll({wall, walker});
    }
}
