// The boss fights never carry the hero out of the arena: each boss's push
// (the first boss's charge, the second boss landing from its teleport, the
// third boss's leap slam with its black hole's pull) aimed at a hero standing
// by each wall and in each corner leaves the hero inside the walls, at 60
// frames a second and at frames of a quarter second; a hero placed in a
// wall goes no deeper into it and walks out, and one placed beyond it stays
// there.

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <string>
#include <unordered_set>

#include "LevelFixture.h"
#include "Vantor/GameState.h"
#include "Vantor/Systems/Scripting/GameplayCommon.h"

namespace GameTest
{
    namespace
    {
        using namespace Vantor::ECS;

        struct PushCase
        {
            const char* Scene;
            float Frame;
        };

        void PrintTo(const PushCase& c, std::ostream* out) { *out << c.Scene << " at " << FrameTimeName(c.Frame); }

        // Where the arena's walls stop a centre, from the walls' colliders.
        struct Faces
        {
            float West, East, North, South;
        };

        class ArenaPush : public Level, public ::testing::WithParamInterface<PushCase>
        {
        protected:
            void SetUp() override
            {
                frameTime = GetParam().Frame;
                Game::SetUp();
                Start(GetParam().Scene);
                faces = {WallFace("WallWest", true, 1.0f), WallFace("WallEast", true, -1.0f),
                         WallFace("WallNorth", false, 1.0f), WallFace("WallSouth", false, -1.0f)};
                radius = std::get<CircleShape>(Get<Collision>(player)->Collider).Radius;
                // Neither side dies of the pushes.
                Get<Health>(player)->paused = true;
                Get<Health>(boss)->paused = true;
                WithoutContactDamage();
            }

            vek::Vector3<float> Middle() const
            {
                return {(faces.West + faces.East) * 0.5f, 0.0f, (faces.North + faces.South) * 0.5f};
            }

            // Where the entity stands; not a number once it is gone.
            static vek::Vector3<float> At(EntityID entity)
            {
                const Transform* transform = Get<Transform>(entity);
                constexpr float kGone = std::numeric_limits<float>::quiet_NaN();
                return transform ? transform->GetGlobalPosition() : vek::Vector3<float>{kGone, kGone, kGone};
            }

            // The hero's centre has not crossed a wall's inner face.
            bool Inside() const
            {
                const vek::Vector3<float> at = At(player);
                return at.x >= faces.West && at.x <= faces.East && at.z >= faces.North && at.z <= faces.South;
            }

            std::string Where() const
            {
                const vek::Vector3<float> hero = At(player), foe = At(boss);
                return "hero at (" + std::to_string(hero.x) + ", " + std::to_string(hero.z) + "), boss at (" +
                       std::to_string(foe.x) + ", " + std::to_string(foe.z) + ")";
            }

            struct Spot
            {
                const char* Name;
                float X, Z; // -1 the west or north wall, 1 the east or south wall, 0 the middle
            };

            // The hero's place a little inside that wall or corner, and the
            // unit direction from there into the arena.
            void Stand(const Spot& spot, vek::Vector3<float>& hero, vek::Vector3<float>& inward) const
            {
                constexpr float kFromWall = 1.5f;
                auto along = [](float low, float high, float side) {
                    return side < 0.0f ? low + kFromWall : side > 0.0f ? high - kFromWall : (low + high) * 0.5f;
                };
                hero = {along(faces.West, faces.East, spot.X), At(player).y, along(faces.North, faces.South, spot.Z)};
                const float length = std::sqrt(spot.X * spot.X + spot.Z * spot.Z);
                inward = {-spot.X / length, 0.0f, -spot.Z / length};
            }

            static constexpr Spot kSpots[] = {
                {.Name = "west wall", .X = -1.0f, .Z = 0.0f},
                {.Name = "east wall", .X = 1.0f, .Z = 0.0f},
                {.Name = "north wall", .X = 0.0f, .Z = -1.0f},
                {.Name = "south wall", .X = 0.0f, .Z = 1.0f},
                {.Name = "north-west corner", .X = -1.0f, .Z = -1.0f},
                {.Name = "north-east corner", .X = 1.0f, .Z = -1.0f},
                {.Name = "south-west corner", .X = -1.0f, .Z = 1.0f},
                {.Name = "south-east corner", .X = 1.0f, .Z = 1.0f},
            };

            // Runs frames for `seconds` of game time, the hero inside the walls
            // after each; whether `done` came to hold. The closest the boss's
            // centre came to the hero's goes to `closest`.
            bool PushUntil(const std::function<bool()>& done, float seconds, float& closest)
            {
                const float step = GameStep();
                for (float t = 0.0f; t < seconds; t += step)
                {
                    if (done())
                        return true;
                    Frame();
                    const vek::Vector3<float> d = At(boss) - At(player);
                    closest = std::min(closest, std::sqrt(d.x * d.x + d.z * d.z));
                    if (!Inside())
                    {
                        ADD_FAILURE() << "the hero left the arena at " << t << " s: " << Where();
                        return false;
                    }
                }
                return done();
            }

            // The boss's attack of that state in that phase, from its idle
            // state, until the attack is over.
            template <typename Boss>
            void Attack(int32_t phase, int32_t state, float seconds, float& closest)
            {
                Boss& record = *Get<Boss>(boss);
                record.phase = record.nextPhase = phase;
                record.phaseStage = 1;
                record.state = record.nextState = 0;
                record.stateStage = 1;
                record.step = 0;
                ASSERT_TRUE(PushUntil(
                    [&] {
                        record.nextState = record.state == 0 ? state : record.nextState;
                        return record.state == state;
                    },
                    1.0f, closest));
                EXPECT_TRUE(PushUntil([&] { return record.state != state; }, seconds, closest)) << Where();
            }

            Faces faces{};
            float radius = 0.0f;
        };

        // The boss's and the hero's radii together: the two touch.
        constexpr float kTouching = 2.0f;
    }

    TEST_P(ArenaPush, EachBossPushesTheHeroAtEachWallAndCornerAndTheHeroStaysInside)
    {
        const std::string scene = GetParam().Scene;
        // The fight without its intro: the first phase from its idle state.
        SetGlobal("PAUSE", false);
        SetGlobal("GLOBAL_PAUSE", false);
        for (const Spot& spot : kSpots)
        {
            SCOPED_TRACE(spot.Name);
            vek::Vector3<float> hero, inward;
            Stand(spot, hero, inward);
            Place(player, hero);
            Get<RigidBody>(player)->Velocity = {0.0f, 0.0f, 0.0f};
            float closest = 1e9f;
            if (scene == "Level_1")
            {
                // The charge of each phase (the second one's is twice as fast)
                // from the arena's middle, aimed at the hero.
                for (const int32_t phase : {0, 1})
                {
                    SCOPED_TRACE(phase == 0 ? "first phase" : "second phase");
                    Place(player, hero);
                    Place(boss, {Middle().x, At(boss).y, Middle().z});
                    Attack<Boss1>(phase, 3, 8.0f, closest);
                }
            }
            else if (scene == "Level_2")
            {
                // The teleport lands the boss almost on the hero, a little
                // further in.
                Boss2& record = *Get<Boss2>(boss);
                for (vek::Vector2<float>& point : record.telepoints)
                    point = {hero.x + 0.3f * inward.x, hero.z + 0.3f * inward.z};
                Attack<Boss2>(0, 4, 10.0f, closest);
            }
            else
            {
                // The black-hole slam from the arena's middle: the leap lands
                // on the hero's place, a little short of it, and the hole
                // pulls it in, while the hero flees into the wall or corner.
                Place(boss, {Middle().x, At(boss).y, Middle().z});
                if (spot.X != 0.0f)
                    input.HeldKeys.insert(spot.X < 0.0f ? 'A' : 'D');
                if (spot.Z != 0.0f)
                    input.HeldKeys.insert(spot.Z < 0.0f ? 'W' : 'S');
                Attack<Boss3>(0, 1, 15.0f, closest);
            }
            ASSERT_TRUE(Inside()) << Where();
            EXPECT_LT(closest, kTouching + 0.1f) << "the push never reached the hero";
            // Left alone, the hero stands clear of the walls but for the
            // physics' slack.
            input.HeldKeys = {};
            PushUntil([] { return false; }, 0.5f, closest);
            const vek::Vector3<float> at = At(player);
            constexpr float kSlack = 0.35f;
            EXPECT_GE(at.x - radius, faces.West - kSlack) << Where();
            EXPECT_LE(at.x + radius, faces.East + kSlack) << Where();
            EXPECT_GE(at.z - radius, faces.North - kSlack) << Where();
            EXPECT_LE(at.z + radius, faces.South + kSlack) << Where();
        }
    }

    TEST_P(ArenaPush, AHeroPlacedInAWallGoesNoDeeperAndWalksOutAndOnePlacedBeyondItStaysThere)
    {
        // Only the hero and the walls.
        QueueForDeletion(boss);
        Frame();
        SetGlobal("PAUSE", false);
        SetGlobal("GLOBAL_PAUSE", false);
        const auto keys = [](const Spot& spot, float toward) {
            std::unordered_set<uint8_t> held;
            if (spot.X != 0.0f)
                held.insert(spot.X * toward < 0.0f ? 'A' : 'D');
            if (spot.Z != 0.0f)
                held.insert(spot.Z * toward < 0.0f ? 'W' : 'S');
            return held;
        };
        for (const Spot& spot : kSpots)
            for (const float depth : {0.6f, 4.0f}) // its centre in the wall, or in the void beyond
            {
                SCOPED_TRACE(std::string(spot.Name) + (depth < 1.0f ? ", in the wall" : ", beyond the wall"));
                auto past = [depth](float low, float high, float side) {
                    return side < 0.0f ? low - depth : side > 0.0f ? high + depth : (low + high) * 0.5f;
                };
                const vek::Vector3<float> placed{past(faces.West, faces.East, spot.X), At(player).y,
                                                 past(faces.North, faces.South, spot.Z)};
                Place(player, placed);
                Get<RigidBody>(player)->Velocity = {0.0f, 0.0f, 0.0f};
                // A placement is never undone. Beyond the wall nothing holds
                // the hero; in it, walking on outward takes it no deeper.
                input.HeldKeys = depth < 1.0f ? keys(spot, 1.0f) : std::unordered_set<uint8_t>{};
                Run(0.5f);
                EXPECT_NEAR(At(player).x, placed.x, 1e-4f) << Where();
                EXPECT_NEAR(At(player).z, placed.z, 1e-4f) << Where();
                if (depth > 1.0f)
                    continue;
                // Walking inward it comes out into the arena.
                input.HeldKeys = keys(spot, -1.0f);
                Run(0.5f);
                EXPECT_TRUE(Inside()) << Where();
                // The walk's last keys go out with the next frame.
                input.HeldKeys = {};
                RunFrames(2);
            }
        input.HeldKeys = {};
    }

    TEST_P(ArenaPush, ASouthWallOffsetOrWrittenNegativeHoldsTheHeroAmongManyStillBoxes)
    {
        // Only the hero, the walls and 36 more still boxes far off, so that
        // the physics finds the walls near the hero through the quadtree. The
        // south wall's collider stays where the shipped wall is, while its
        // entity stands 300 units further south with the offset back, or its
        // extents are written negative.
        QueueForDeletion(boss);
        Frame();
        SetGlobal("PAUSE", false);
        SetGlobal("GLOBAL_PAUSE", false);
        for (int k = 0; k < 36; ++k)
            AddWall("FarBox", 600.0f + 3.0f * static_cast<float>(k), 600.0f, 1.0f, 1.0f);
        const EntityID wall = Named("WallSouth");
        Collision& collision = *Get<Collision>(wall);
        AABBShape& box = std::get<AABBShape>(collision.Collider);
        const vek::Vector3<float> shipped = Get<Transform>(wall)->Translation;
        const vek::Vector2<float> extents = box.Extents;
        struct Variant
        {
            const char* What;
            vek::Vector3<float> Shift;
            vek::Vector2<float> Extents;
        };
        const Variant variants[] = {
            {"its entity 300 units south, its collider offset back", {0.0f, 0.0f, 300.0f}, extents},
            {"its extents written negative", {}, {-extents.x, -extents.y}},
        };
        Vantor::VariableData* heroSpeed = Vantor::g_VariableManager->GetLocalVariable(player, "Speed");
        ASSERT_NE(heroSpeed, nullptr);
        for (const Variant& variant : variants)
        {
            Place(wall, shipped + variant.Shift);
            collision.Offset = {-variant.Shift.x, -variant.Shift.y, -variant.Shift.z};
            box.Extents = variant.Extents;
            // The hero driven south into the wall at 60 units a second and at
            // 400, as hard as a knock (6.4 units in a sub-step): its edge ends
            // at the wall's face.
            for (const float speed : {60.0f, 400.0f})
            {
                SCOPED_TRACE(std::string(variant.What) + ", the hero at " + std::to_string(speed));
                heroSpeed->Value = speed;
                Place(player, {Middle().x, At(player).y, faces.South - 1.5f});
                Get<RigidBody>(player)->Velocity = {0.0f, 0.0f, 0.0f};
                input.HeldKeys = {'S'};
                Run(1.0f);
                input.HeldKeys = {};
                RunFrames(2);
                EXPECT_NEAR(At(player).z + radius, faces.South, 1e-3f) << Where();
            }
        }
    }

    TEST_P(ArenaPush, AHeroKnockedRoundAPillarsCornerIsHeldByTheRowItIsTurnedInto)
    {
        // Only the hero and the walls, a pillar and a row of six boxes south
        // of the hero's way, the row across a line of the physics tree from
        // that way (a line that crosses each arena). The hero is knocked
        // east at 400 units a second (6.4 in a sub-step). It meets the
        // pillar's south-west corner 0.3 north of its centre, which turns it
        // south-east into the row; it is held with its edge at the row's
        // north face and slides on along it, alone and among 36 more still
        // boxes far off, where the physics finds the walls within the hero's
        // reach through the tree.
        QueueForDeletion(boss);
        Frame();
        SetGlobal("PAUSE", false);
        SetGlobal("GLOBAL_PAUSE", false);
        // The knock is the hero's move of one game step, which its controller
        // turns into its velocity (the move times its speed) and then clears.
        Vantor::VariableData* moveDirection = Vantor::g_VariableManager->GetLocalVariable(player, "MoveDirection");
        const Vantor::VariableData* speed = Vantor::g_VariableManager->GetLocalVariable(player, "Speed");
        ASSERT_NE(moveDirection, nullptr);
        ASSERT_NE(speed, nullptr);
        const float heroSpeed = std::get<float>(speed->Value);
        struct TreeLine
        {
            const char* Scene;
            float Z;
        };
        constexpr TreeLine kLines[] = {{"Level_1", -12.5f}, {"Level_2", -50.0f}, {"Level_3", -125.0f}};
        const auto line = std::find_if(std::begin(kLines), std::end(kLines),
                                       [](const TreeLine& l) { return GetParam().Scene == std::string(l.Scene); });
        ASSERT_NE(line, std::end(kLines));
        const float face = line->Z + 0.2f, held = face - radius;
        std::vector<EntityID> added = {AddWall("Pillar", 3.5f, line->Z - 1.4f, 0.5f, 0.5f)};
        for (int k = 0; k < 6; ++k)
            added.push_back(AddWall("Row", 1.5f + static_cast<float>(k), face + 0.5f, 0.5f, 0.5f));
        const float y = At(player).y;
        for (const int farBoxes : {0, 36})
        {
            for (int k = 0; k < farBoxes; ++k)
                added.push_back(AddWall("FarBox", 600.0f + 3.0f * static_cast<float>(k), 600.0f, 1.0f, 1.0f));
            for (const float fromX : {0.0f, -2.0f})
            {
                SCOPED_TRACE(::testing::Message() << farBoxes << " far boxes, the hero from x " << fromX);
                Place(player, {fromX, y, line->Z - 0.6f});
                Get<RigidBody>(player)->Velocity = {0.0f, 0.0f, 0.0f};
                moveDirection->Value = vek::Vector3<float>{400.0f / heroSpeed, 0.0f, 0.0f};
                // The farthest south the hero's centre came, after any frame.
                float south = -std::numeric_limits<float>::infinity(), closest = 0.0f;
                PushUntil(
                    [&] {
                        south = std::max(south, At(player).z);
                        return false;
                    },
                    1.0f, closest);
                EXPECT_LE(south, held + 1e-3f);
                EXPECT_NEAR(At(player).z, held, 1e-3f) << Where();
                EXPECT_GT(At(player).x, 3.0f) << Where();
            }
        }
        for (EntityID wall : added)
            QueueForDeletion(wall);
        Frame();
    }

    INSTANTIATE_TEST_SUITE_P(Game, ArenaPush,
                             ::testing::Values(PushCase{"Level_1", kFrameTimes[0]}, PushCase{"Level_1", 0.25f},
                                               PushCase{"Level_2", kFrameTimes[0]}, PushCase{"Level_2", 0.25f},
                                               PushCase{"Level_3", kFrameTimes[0]}, PushCase{"Level_3", 0.25f}),
                             [](const ::testing::TestParamInfo<PushCase>& info) {
                                 return std::string(info.param.Scene) + "_" + FrameTimeName(info.param.Frame);
                             });
}
