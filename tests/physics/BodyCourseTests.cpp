// The course of a body in play: one that only touches a still box, and one
// faster than the speed cap, judged after the frames it plays.

#include "PhysicsTestSupport.h"

#include <cmath>
#include <string>

#include "Vantor/PhysicSystem/PlaneMath.h"

using namespace PhysicsTest;

namespace
{
    constexpr int64_t kFrame = 16'000'000; // one sub-step
    constexpr float kDegree = 3.14159265f / 180.0f;

    // A still box on the ground: its centre and half extents.
    struct Wall
    {
        float X, Z, HalfX, HalfZ;
    };

    class BodyCourseTest : public SystemFixture
    {
    protected:

        // How a body is set going: its velocity before every frame, or once.
        struct Run
        {
            Collider Shape;
            Vec2 From, Velocity;
            bool EveryFrame = false;
            int Frames = 20;
        };

        // Where the body stood and how it moved after each frame.
        struct Track
        {
            std::vector<Vec2> Places;
            std::vector<Vec2> Velocities;
        };

        // The run among the walls; nothing is left behind.
        Track Play(const std::vector<Wall>& walls, const Run& run)
        {
            RigidBody still;
            still.Mass = 0.0f;
            std::set<EntityID> entities;
            for (const Wall& wall : walls)
                entities.insert(
                    Make({.Shape = Box(wall.HalfX, wall.HalfZ), .At = {wall.X, 0.0f, wall.Z}, .Body = still}));
            RigidBody moving;
            moving.Mass = 1.0f;
            moving.Damping = 1.0f;
            const EntityID body = Make({.Shape = run.Shape,
                                        .At = {run.From.x, 0.0f, run.From.y},
                                        .Type = EntityType::FRIENDLY,
                                        .Body = moving});
            entities.insert(body);
            BeginPlay(entities);
            Track track;
            for (int frame = 0; frame < run.Frames; ++frame)
            {
                if (run.EveryFrame || frame == 0)
                    Get<RigidBody>(body)->Velocity = {run.Velocity.x, 0.0f, run.Velocity.y};
                Frame(kFrame);
                const Vec3 at = Get<Transform>(body)->Translation;
                const Vec3 velocity = Get<RigidBody>(body)->Velocity;
                track.Places.push_back({at.x, at.z});
                track.Velocities.push_back({velocity.x, velocity.z});
            }
            for (EntityID id : entities)
                Pool().RemoveEntity(id);
            return track;
        }

        // How far a played track strays from a reference: the farthest it
        // gets from the reference's place and speed on either axis, and
        // after which frame.
        struct Stray
        {
            float Place = 0.0f, Speed = 0.0f;
            size_t PlaceFrame = 0, SpeedFrame = 0;
        };

        static Stray Compare(const Track& played, const Track& reference)
        {
            Stray stray;
            for (size_t frame = 0; frame < played.Places.size() && frame < reference.Places.size(); ++frame)
            {
                const Vec2 off = played.Places[frame] - reference.Places[frame];
                const Vec2 faster = played.Velocities[frame] - reference.Velocities[frame];
                if (std::max(std::abs(off.x), std::abs(off.y)) > stray.Place)
                {
                    stray.Place = std::max(std::abs(off.x), std::abs(off.y));
                    stray.PlaceFrame = frame + 1;
                }
                if (std::max(std::abs(faster.x), std::abs(faster.y)) > stray.Speed)
                {
                    stray.Speed = std::max(std::abs(faster.x), std::abs(faster.y));
                    stray.SpeedFrame = frame + 1;
                }
            }
            return stray;
        }
    };

    // A floor along x with its top at z = 0: two boxes of half size
    // (2000, 0.5), the second `seam` east of the first's end at x = 0.
    std::vector<Wall> Floor(float seam)
    {
        return {{-2000.0f, -0.5f, 2000.0f, 0.5f}, {2000.0f + seam, -0.5f, 2000.0f, 0.5f}};
    }

    Vec2 At(float degrees, float speed)
    {
        return {speed * std::cos(degrees * kDegree), speed * std::sin(degrees * kDegree)};
    }
}

TEST_F(BodyCourseTest, ABodyHeldWithinTheTouchingDepthOfAStillBoxMovesAsOnAFlushFaceOrInTheClear)
{
    // A circle of radius 0.5 over a seam narrower than itself, where it
    // would sink no deeper than the touching depth between the two boxes'
    // corners, moves as on the flush floor: pressed into the floor every
    // frame, or knocked into it once, from over either corner or the gap,
    // on a floor, a wall or a ceiling. A body whose path passes a lone box's
    // corner within the touching depth (a box body inside both faces, a
    // circle inside the corner's round) keeps its free run: no bounce. After
    // every frame of 16 ms, within 1e-3 of the place and the speed of the
    // reference run.
    struct Row
    {
        std::string What;
        std::vector<Wall> Walls, Reference;
        Run Body;
    };
    std::vector<Row> rows;
    for (const float x : {0.0f, 0.003f, 0.005f, 0.01f})
    {
        const std::string over = " from x " + std::to_string(x);
        rows.push_back({"pressed at 89.9 degrees at 10 into a floor with a seam of 0.01" + over, Floor(0.01f),
                        Floor(0.0f), {Circle(0.5f), {x, 0.5f}, At(-89.9f, 10.0f), true}});
        rows.push_back({"pressed at 89.9 degrees at 100 into a floor with a seam of 0.001" + over, Floor(0.001f),
                        Floor(0.0f), {Circle(0.5f), {x * 0.1f, 0.5f}, At(-89.9f, 100.0f), true}});
        rows.push_back({"knocked once at 45 degrees at 100 into a floor with a seam of 0.01" + over, Floor(0.01f),
                        Floor(0.0f), {Circle(0.5f), {x, 0.5f}, At(-45.0f, 100.0f), false}});
    }
    // The floor turned: a wall along z with its face at x = 0, and a
    // ceiling with its face at z = 0, each pressed from the free side.
    const auto wall = [](float seam) {
        return std::vector<Wall>{{-0.5f, -2000.0f, 0.5f, 2000.0f}, {-0.5f, 2000.0f + seam, 0.5f, 2000.0f}};
    };
    const auto ceiling = [](float seam) {
        return std::vector<Wall>{{-2000.0f, 0.5f, 2000.0f, 0.5f}, {2000.0f + seam, 0.5f, 2000.0f, 0.5f}};
    };
    rows.push_back({"pressed at 89.9 degrees at 10 into a wall with a seam of 0.01", wall(0.01f), wall(0.0f),
                    {Circle(0.5f), {0.5f, 0.005f}, At(179.9f, 10.0f), true}});
    rows.push_back({"pressed at 89.9 degrees at 10 into a ceiling with a seam of 0.01", ceiling(0.01f), ceiling(0.0f),
                    {Circle(0.5f), {0.005f, -0.5f}, At(89.9f, 10.0f), true}});
    // Paths past the corner (1, 1) of a box of half size 1 at 1 unit a
    // second, 30 degrees off an axis, that stand within the touching depth
    // of the box after five frames. A box body of half size 0.5 then stands
    // inside both faces, 3e-5 deep in the one it moves into and 7e-5 in the
    // other, and moves out past the corner.
    const std::vector<Wall> lone = {{0.0f, 0.0f, 1.0f, 1.0f}};
    const auto boxPast = [](Vec2 inside, Vec2 velocity) {
        return Run{Box(0.5f, 0.5f), Vec2{1.5f, 1.5f} - inside - velocity * (5.0f * 0.016f), velocity, false, 10};
    };
    rows.push_back({"a box grazing a lone box's corner at 30 degrees off x", lone, {},
                    boxPast({3e-5f, 7e-5f}, At(150.0f, 1.0f))});
    rows.push_back({"a box grazing a lone box's corner at 30 degrees off z", lone, {},
                    boxPast({7e-5f, 3e-5f}, At(-60.0f, 1.0f))});
    // A circle's path comes 0.49992 near the corner; after five frames it
    // stands 0.49996 from it, still closing in on it.
    const Vec2 slant = At(-30.0f, 1.0f), outward{-slant.y, slant.x};
    const Vec2 nearest = Vec2{1.0f, 1.0f} + outward * 0.49992f;
    const float before = std::sqrt(0.49996f * 0.49996f - 0.49992f * 0.49992f);
    rows.push_back({"a circle grazing a lone box's corner at 30 degrees off x", lone, {},
                    {Circle(0.5f), nearest - slant * (before + 5.0f * 0.016f), slant, false, 10}});

    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.What);
        const Track reference = Play(row.Reference, row.Body);
        const Track played = Play(row.Walls, row.Body);
        ASSERT_EQ(played.Places.size(), reference.Places.size());
        const Stray stray = Compare(played, reference);
        EXPECT_LE(stray.Place, 1e-3f) << "after frame " << stray.PlaceFrame;
        EXPECT_LE(stray.Speed, 1e-3f) << "after frame " << stray.SpeedFrame;
    }
}

TEST_F(BodyCourseTest, ABodyAnywhereAroundABridgedSeamMovesAsOnAFlushFace)
{
    // Two boxes of one wall, their faces level, set end to end or with a
    // seam between them so narrow that a circle of radius 0.5 would sink
    // into it no deeper than the touching depth (0.001, and 0.019 just short
    // of the widest such, 0.02): the joint or seam is bridged, and neither
    // box's corner there is a corner wherever the body stands. A circle or a
    // box of half size 0.5 whose centre starts before the seam, clear of the
    // far box's corner; 0.005 short of that corner (before the 0.001 seam,
    // where a circle stands within the touching depth of the corner's
    // round); over the near corner, the seam's middle or the far corner; or
    // past the seam; on a floor, on walls facing east and west, or under a
    // ceiling; pressed straight into the face every frame, pressed at 89.9
    // degrees across the seam either way, knocked once at 45 degrees either
    // way, or dropped onto the face from 0.05 above it, moves as it does on
    // the flush face of one box. After each of 20 frames of 16 ms it stands
    // within 1e-3 of that run's place along the face and 1e-5 across it (no
    // sinking toward the seam), and keeps its speed within 1e-3 (no creeping
    // back and forth before the seam).
    using Vantor::ECS::Plane::Dot;
    struct Side
    {
        const char* What;
        Vec2 Along, Out; // along the face, toward the far box; out of it
    };
    const Side sides[] = {{"a floor", {1.0f, 0.0f}, {0.0f, 1.0f}},
                          {"a wall facing east", {0.0f, 1.0f}, {1.0f, 0.0f}},
                          {"a wall facing west", {0.0f, -1.0f}, {-1.0f, 0.0f}},
                          {"a ceiling", {-1.0f, 0.0f}, {0.0f, -1.0f}}};
    struct BodyCase
    {
        const char* What;
        Collider Shape;
    };
    const BodyCase bodies[] = {{"a circle", Circle(0.5f)}, {"a box", Box(0.5f, 0.5f)}};
    // How it is set going, along the face and into it, from the face or
    // from above it.
    struct Motion
    {
        const char* What;
        Vec2 Velocity;
        bool EveryFrame;
        float Above = 0.0f;
    };
    const Vec2 slant = At(-89.9f, 10.0f), knock = At(-45.0f, 10.0f);
    const Motion motions[] = {{"pressed straight in", {0.0f, -10.0f}, true},
                              {"pressed at 89.9 degrees toward the far box", slant, true},
                              {"pressed at 89.9 degrees toward the near box", {-slant.x, slant.y}, true},
                              {"knocked at 45 degrees toward the far box", knock, false},
                              {"knocked at 45 degrees toward the near box", {-knock.x, knock.y}, false},
                              {"dropped straight in from 0.05 above", {0.0f, -10.0f}, true, 0.05f},
                              {"knocked at 45 degrees toward the far box from 0.05 above", knock, false, 0.05f}};
    for (const Side& side : sides)
    {
        // A box of the wall from `low` to `high` along the face, 2 deep.
        const auto box = [&](float low, float high) {
            const float middle = (low + high) * 0.5f, half = (high - low) * 0.5f;
            const Vec2 centre = side.Along * middle - side.Out;
            return Wall{centre.x, centre.y, std::abs(side.Along.x) * half + std::abs(side.Out.x),
                        std::abs(side.Along.y) * half + std::abs(side.Out.y)};
        };
        const std::vector<Wall> flush = {box(-50.0f, 50.0f)};
        for (const float seam : {0.0f, 0.001f, 0.019f})
        {
            const std::vector<Wall> seamed = {box(-50.0f, 0.0f), box(seam, 50.0f)};
            const float starts[] = {-0.02f, seam - 0.005f, 0.0f, seam * 0.5f, seam, seam + 0.004f, seam + 0.02f};
            for (const BodyCase& body : bodies)
                for (const float start : starts)
                    for (const Motion& motion : motions)
                    {
                        SCOPED_TRACE(::testing::Message()
                                     << body.What << " on " << side.What << " with a seam of " << seam << ", from "
                                     << start << ", " << motion.What);
                        const Run run{body.Shape, side.Along * start + side.Out * (0.5f + motion.Above),
                                      side.Along * motion.Velocity.x + side.Out * motion.Velocity.y,
                                      motion.EveryFrame};
                        const Track reference = Play(flush, run);
                        const Track played = Play(seamed, run);
                        ASSERT_EQ(played.Places.size(), reference.Places.size());
                        const Stray stray = Compare(played, reference);
                        EXPECT_LE(stray.Place, 1e-3f) << "after frame " << stray.PlaceFrame;
                        EXPECT_LE(stray.Speed, 1e-3f) << "after frame " << stray.SpeedFrame;
                        float across = 0.0f;
                        size_t acrossFrame = 0;
                        for (size_t frame = 0; frame < played.Places.size(); ++frame)
                        {
                            const float off = std::abs(Dot(played.Places[frame] - reference.Places[frame], side.Out));
                            if (off > across)
                            {
                                across = off;
                                acrossFrame = frame + 1;
                            }
                        }
                        EXPECT_LE(across, 1e-5f) << "after frame " << acrossFrame;
                    }
        }
    }
}

TEST_F(BodyCourseTest, ACircleSinksIntoASeamTooWideToBridgeAsFarAsItsCornersLetIt)
{
    // Over a seam into which its round sinks deeper than the touching depth,
    // a circle of radius 0.5 pressed straight down comes to rest on the two
    // corners, within the touching depth of both: a real gap is no floor.
    struct Row
    {
        float Seam;
    };
    const Row rows[] = {{0.05f}, {0.1f}, {0.4f}};
    for (const Row& row : rows)
    {
        SCOPED_TRACE(::testing::Message() << "a seam of " << row.Seam);
        const float middle = row.Seam * 0.5f;
        const Track played =
            Play(Floor(row.Seam), {Circle(0.5f), {middle, 0.5f}, At(-90.0f, 10.0f), true, 30});
        const Vec2 rest = played.Places.back();
        EXPECT_NEAR(rest.x, middle, 1e-3f);
        EXPECT_NEAR(rest.y, std::sqrt(0.25f - middle * middle), 1e-4f);
        EXPECT_LT(rest.y, 0.5f - 1e-4f);
    }
}

TEST_F(BodyCourseTest, AKnockPastTheSpeedCapKeepsItsDirectionOnEitherPlane)
{
    // A body knocked at 1000 units a second moves by that in its first
    // sub-step and on at the cap of 100 in the same direction; on the x-y
    // plane, where z stays 0, as on the ground plane. Below the cap nothing
    // changes.
    struct Row
    {
        const char* What;
        int32_t Plane; // 0 x-y, 1 the ground plane x-z
        Vec3 Knock, Capped;
    };
    const float diagonal = 0.70710678f;
    const Row rows[] = {
        {"along (1, 0, 1) on the ground", 1, Vec3{1000.0f * diagonal, 0.0f, 1000.0f * diagonal},
         Vec3{100.0f * diagonal, 0.0f, 100.0f * diagonal}},
        {"along (3, 0, -4) on the ground", 1, Vec3{600.0f, 0.0f, -800.0f}, Vec3{60.0f, 0.0f, -80.0f}},
        {"along (0, 0, -1) on the ground", 1, Vec3{0.0f, 0.0f, -1000.0f}, Vec3{0.0f, 0.0f, -100.0f}},
        {"along (1, 1, 0) in the x-y plane", 0, Vec3{1000.0f * diagonal, 1000.0f * diagonal, 0.0f},
         Vec3{100.0f * diagonal, 100.0f * diagonal, 0.0f}},
        {"at 50 along (1, 0, 1) on the ground", 1, Vec3{50.0f * diagonal, 0.0f, 50.0f * diagonal},
         Vec3{50.0f * diagonal, 0.0f, 50.0f * diagonal}},
    };
    constexpr int kFrames = 10;
    const float dt = 0.016f;
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.What);
        Engine().projectionMode = row.Plane;
        RigidBody knocked;
        knocked.Mass = 1.0f;
        knocked.Damping = 1.0f;
        knocked.Velocity = row.Knock;
        const EntityID body = Make({.Shape = Circle(0.5f), .At = {100.0f, 0.0f, 100.0f}, .Body = knocked});
        BeginPlay({body});
        for (int frame = 0; frame < kFrames; ++frame)
            Frame(kFrame);
        const Vec3 velocity = Get<RigidBody>(body)->Velocity;
        const Vec3 moved = Get<Transform>(body)->Translation - Vec3{100.0f, 0.0f, 100.0f};
        const Vec3 expected = row.Knock * dt + row.Capped * (dt * static_cast<float>(kFrames - 1));
        EXPECT_NEAR(velocity.x, row.Capped.x, 1e-3f);
        EXPECT_NEAR(velocity.y, row.Capped.y, 1e-3f);
        EXPECT_NEAR(velocity.z, row.Capped.z, 1e-3f);
        EXPECT_NEAR(moved.x, expected.x, 1e-3f);
        EXPECT_NEAR(moved.y, expected.y, 1e-3f);
        EXPECT_NEAR(moved.z, expected.z, 1e-3f);
        Pool().RemoveEntity(body);
    }
}
