/*
 * Tests the third boss's second and third phases and the constants each phase picks for the states
 * they share. A test either calls Enter(state, phase) or, for an intro, sets the record's phase
 * directly. It then steps the system at 1/64 s and moves the clip's frame and finished flag by
 * hand to pass animation gates. Checks read the boss record, the system's own fields through
 * Boss(), components, sound cues and the entities found by Spawned. Fly-by tests find the side the
 * boss chose in Boss().flybySide, look up kSides for the expected start, and end a sweep by moving
 * the boss to that side's endX. Row tables run one case per phase inside a single test, so each
 * row resets positions, flags and counters before entering.
 */
#include <cmath>
#include <set>

#include "Boss3Rig.h"
#include "Vantor/EntityPool/EntityPool.h"
#include "Vantor/PhysicSystem/PhysicsEngine.h"

namespace Boss3Test
{
    namespace
    {
        // The fly-by's start by side.
        struct Side
        {
            // The x where the sweep starts.
            float x;
            // Horizontal speed along x; its sign carries the boss toward endX.
            float velocity;
            // Expected z rotation at the start of the sweep.
            float roll;
            // Expected Animator flip for this side.
            bool flip;
            float endX; // where the sweep is through
        };
        // Indexed by Boss().flybySide, which the tests assert is 0 or 1.
        const Side kSides[] = {
            {.x = -36.0f, .velocity = 60.0f, .roll = 5.570423f, .flip = true, .endX = 50.0f},
            {.x = 50.0f, .velocity = -60.0f, .roll = -5.570423f, .flip = false, .endX = -36.0f},
        };
    }

    class PhaseTwo : public Arena
    {
    protected:
        // The bombing run from its entry to the start of its sweep.
        void StartBombingRun()
        {
            // After the entry frame, clip frame 17 starts the leap, and two seconds in, at step 2,
            // the sweep begins.
            Enter(6, 1);
            Frame();
            Clip().currentFrame = 17;
            Frame();
            FrameUntil([&] { return Record().step == 2; });
        }
    };

    TEST_F(PhaseTwo, TheBombingRunLeapsAndStartsItsFlyByFromEitherSide)
    {
        // The side can differ between runs, so runs repeat, at most 64, until both sides have been
        // seen.
        std::set<int32_t> sides;
        for (int run = 0; run < 64 && sides.size() < 2; ++run)
        {
            SCOPED_TRACE(run);
            // Position, rotation, player and jump velocity are restored so every run starts from
            // the same layout.
            Get<Transform>(boss)->Translation = {0.0f, 4.65f, -10.0f};
            Get<Transform>(boss)->Rotation = {};
            Get<Transform>(player)->Translation = {3.0f, 0.7f, -6.0f};
            Record().jumpVelocity = {};
            Enter(6, 1);
            Frame();
            EXPECT_EQ(Clip().currentAnimation, 2u);
            Clip().currentFrame = 17;
            // Frame 17 launches the leap toward the first waypoint (0, 0, -20) from z -10: -10
            // over 4 s gives -2.5 in z, with 160 upward.
            Frame();
            // Towards the first waypoint over four seconds.
            EXPECT_TRUE(Near(Record().jumpVelocity, {0.0f, 160.0f, -2.5f}));
            // 128 frames of 1/64 s are the two seconds.
            const int frames = FrameUntil([&] { return Record().step == 2; });
            EXPECT_EQ(frames, 128) << "two seconds into the leap";
            const int32_t side = Boss().flybySide;
            ASSERT_TRUE(side == 0 || side == 1);
            sides.insert(side);
            const Side& expected = kSides[side];
            // The lane runs at height 15 along the player's z of -6.
            EXPECT_TRUE(Near(BossAt(), {expected.x, 15.0f, -6.0f}));
            // Exactly ±60 in x, with no vertical part.
            EXPECT_EQ(Get<RigidBody>(boss)->Velocity, (Vec3{expected.velocity, 0.0f, 0.0f}));
            EXPECT_TRUE(Near(Get<Transform>(boss)->Rotation, {-1.5915494f, 0.0f, expected.roll}));
            EXPECT_EQ(Clip().flip, expected.flip);
            EXPECT_EQ(Clip().currentAnimation, 0u);
            // The position saved for the drop is taken high in the leap.
            EXPECT_GT(Boss().savedBossPosition.y, 100.0f) << "saved high in the leap";
            EXPECT_EQ(Get<Collision>(boss)->EntityType, EntityType::FRIENDLY);
            EXPECT_EQ(Get<Collision>(hitbox)->EntityType, EntityType::FRIENDLYPROJECTILE);
            EXPECT_TRUE(Get<Collision>(hitbox)->isInvulnerable);
        }
        EXPECT_EQ(sides.size(), 2u);
        // Only the first run's cues are checked: the boss voice at 2.0 comes first.
        EXPECT_EQ(Cues().front(), (Cue{"DemonKingVoice1", 2.0f}));
    }

    TEST_F(PhaseTwo, TheSweepDropsABombEveryFewHundredthsAlongALaneThatFollowsTheTarget)
    {
        StartBombingRun();
        const Vec3 start = BossAt();
        // At 1/64 s a bomb leaves on every fifth frame (the first past 0.075 s).
        Frame(10);
        // Ten frames hold bombs from sweep frames 1 and 6.
        std::vector<EntityID> bombs = Spawned("Boss1Projectile");
        ASSERT_EQ(bombs.size(), 2u);
        // The first bomb falls in the sweep's first frame (the bomb timer ran
        // through the leap), the next five frames later.
        const float t = kStep;
        // The bomb sits at the sweep's height of 15, offset from the lane in z by the cosine term.
        EXPECT_TRUE(Near(Get<Transform>(bombs[0])->Translation, {start.x, 15.0f, start.z + 5.0f * std::cos(41.8879f * t)}));
        EXPECT_EQ(Get<Transform>(bombs[0])->Scale, (Vec3{2.0f, 2.0f, 1.0f}));
        EXPECT_EQ(Get<RigidBody>(bombs[0])->Velocity, (Vec3{0.0f, -10.0f, 0.0f}));
        const Projectile& bomb = *Get<Projectile>(bombs[0]);
        EXPECT_TRUE(bomb.EnableGravity);
        EXPECT_EQ(bomb.ScaleModifier, 1.5f);
        EXPECT_EQ(bomb.target, player);
        EXPECT_EQ(bomb.damage, 10.0f);
        EXPECT_EQ(bomb.impactSound, "Explosion");
        EXPECT_EQ(bomb.impactPrefab, "ExplodeVFX2");
        // Each bomb carries BombSplitCallback for its impact.
        EXPECT_EQ(bomb.callback, &BombSplitCallback);

        // At a low frame rate at most one a frame.
        Frame(3, 0.2f);
        // Each of the three 0.2 s frames spans several bomb intervals yet adds only one bomb, so 2
        // + 3 = 5.
        EXPECT_EQ(Spawned("Boss1Projectile").size(), 5u);

        // The lane follows the target.
        Get<Transform>(player)->Translation.z = -30.0f;
        Frame();
        // The lane follows the player's new z within a single frame, exactly.
        EXPECT_FLOAT_EQ(BossAt().z, -30.0f);
    }

    TEST_F(PhaseTwo, AfterTheSweepTheBossDropsFromWhereItLeftTheLeap)
    {
        StartBombingRun();
        // Saved before the sweep ends, to compare with where the drop starts.
        const Vec3 saved = Boss().savedBossPosition;
        const Vec3 velocity = Record().jumpVelocity;
        // The physics would carry the boss across; put it past the far end.
        Get<Transform>(boss)->Translation.x = kSides[Boss().flybySide].endX;
        // One frame past endX ends the sweep.
        Frame();
        EXPECT_EQ(Record().step, 3);
        // The boss is put back at the saved position with rotation and velocity zeroed and clip 2
        // held at frame 49.
        EXPECT_TRUE(Near(BossAt(), {saved.x, saved.y, saved.z}));
        EXPECT_EQ(Get<Transform>(boss)->Rotation, (Vec3{}));
        EXPECT_EQ(Get<RigidBody>(boss)->Velocity, (Vec3{}));
        EXPECT_EQ(Clip().currentAnimation, 2u);
        EXPECT_EQ(Clip().currentFrame, 49u);

        Frame();
        // The stored jump velocity carries it on: one step of 1/64 s from the saved point.
        EXPECT_TRUE(Near(BossAt(), saved + velocity * kStep, 1e-3f)) << "the leap's velocity carries on";
        FrameUntil([&] { return Record().step == 4; });
        // It lands at the standing height of 4.65, shaking, an enemy again and no longer
        // invulnerable, with SlamOnly at 1.5.
        EXPECT_NEAR(BossAt().y, 4.65f, 1e-5f);
        EXPECT_TRUE(Record().shakeCamera);
        EXPECT_EQ(Get<Collision>(boss)->EntityType, EntityType::ENEMIES);
        EXPECT_EQ(Get<Collision>(hitbox)->EntityType, EntityType::ENEMIES);
        EXPECT_FALSE(Get<Collision>(hitbox)->isInvulnerable);
        EXPECT_EQ(Cues().back(), (Cue{"SlamOnly", 1.5f}));
        // The end of the clip returns the state to 0 and stops the shaking.
        Clip().finished = true;
        Frame();
        EXPECT_EQ(Record().nextState, 0);
        EXPECT_FALSE(Record().shakeCamera);
    }

    TEST_F(PhaseTwo, ABombingRunWithoutAWaypointDoesNotStart)
    {
        Get<NavAgent>(boss)->Waypoints.clear();
        Enter(6, 1);
        Frame();
        // With no waypoint the run is abandoned on its first frame: nextState becomes 0.
        EXPECT_EQ(Record().nextState, 0);
        Clip().currentFrame = 17;
        Frame(2);
        // Even after the leap frame, no jump velocity is set and no sound plays.
        EXPECT_EQ(Record().jumpVelocity, (Vec3{}));
        EXPECT_TRUE(Cues().empty());
    }

    TEST_F(PhaseTwo, TheRipTideLeapsOntoTheTargetAndSendsOutFourRings)
    {
        Get<Transform>(player)->Translation = {6.0f, 0.7f, -16.0f};
        Enter(5, 1);
        Frame();
        EXPECT_EQ(Cues(), (std::vector<Cue>{{"DemonKingVoice4", 2.0f}}));
        Clip().currentFrame = 17;
        Frame();
        // From (0, -10) to the player at (6, -16) in 3 s gives 2 and -2 horizontally, with 120
        // upward; one jump telegraph appears with the leap.
        EXPECT_TRUE(Near(Record().jumpVelocity, {2.0f, 120.0f, -2.0f}));
        ASSERT_EQ(Spawned("Boss3JumpTelegraph").size(), 1u);
        FrameUntil([&] { return Record().step == 2; });
        const Vec3 landing = BossAt();
        // The boss lands within 0.15 of the target's x and z, at height 4.65.
        EXPECT_TRUE(Near(landing, {6.0f, 4.65f, -16.0f}, 0.15f));
        EXPECT_TRUE(Record().shakeCamera);

        // Ring i has 12 + 3i blasts at radius 5 + 2.5i.
        const int rings[] = {12, 15, 18, 21};
        const float radii[] = {5.0f, 7.5f, 10.0f, 12.5f};
        std::size_t spawned = 0;
        for (int i = 0; i < 4; ++i)
        {
            SCOPED_TRACE(i);
            const int frames = FrameUntil([&] { return Spawned("RipTideExplode").size() > spawned; });
            // The first ring comes on the frame after landing, and each later ring after 17
            // frames, the first past 0.25 s.
            EXPECT_EQ(frames, i == 0 ? 1 : 17) << "a quarter second apart";
            const std::vector<EntityID> ring = Spawned("RipTideExplode");
            // Spawned keeps spawning order, so the new ring's blasts follow the earlier ones.
            ASSERT_EQ(ring.size(), spawned + rings[i]);
            // The first of each ring stands at angle 0, the second one step on.
            EXPECT_TRUE(Near(Get<Transform>(ring[spawned])->GetGlobalPosition(),
                             {landing.x + radii[i], 0.0f, landing.z}));
            // One angular step per blast, e.g. 2 pi / 12 = 30 degrees in the first ring; the first
            // blast lies on +x from the landing point, at ground height.
            const float step = 2.0f * 3.14159265f / rings[i];
            EXPECT_TRUE(Near(Get<Transform>(ring[spawned + 1])->GetGlobalPosition(),
                             {landing.x + radii[i] * std::cos(step), 0.0f, landing.z + radii[i] * std::sin(step)}));
            spawned = ring.size();
        }
        // Five cues in all, the entry voice included.
        EXPECT_EQ(Cues().size(), 5u);
        EXPECT_EQ(Record().nextState, 0);
        EXPECT_FALSE(Record().shakeCamera);
    }

    // The camera position set here is saved on the first frame and restored, within 1.5, when the
    // intro ends.
    TEST_F(PhaseTwo, TheIntroFliesByAndReturnsTheCameraWhereItWas)
    {
        SetVariable("PAUSE", false);
        SetVariable("PhaseTransition", false);
        Camera().Position = {1.0f, 2.0f, 3.0f};
        // Without Enter, phaseStage keeps its default, so the first frame begins this phase's
        // intro.
        Record().phase = 1;
        Record().nextPhase = 1;
        Frame();
        EXPECT_TRUE(std::get<bool>(Variable("PAUSE")->Value));
        EXPECT_EQ(Boss().introCameraPosition, (Vec3{1.0f, 2.0f, 3.0f}));
        FrameUntil([&] { return Record().step == 1; });
        // By step 1 the camera is near (7.2, 180, 21).
        EXPECT_TRUE(Near({Camera().Position.x, Camera().Position.y, Camera().Position.z}, {7.2f, 180.0f, 21.0f}, 0.1f));
        Clip().currentFrame = 17;
        FrameUntil([&] { return Record().step == 3; });
        EXPECT_TRUE(Near(BossAt(), {kSides[Boss().flybySide].x, 15.0f, -20.0f})) << "the lane is the first waypoint's";
        // Moving past endX ends the sweep.
        Get<Transform>(boss)->Translation.x = kSides[Boss().flybySide].endX;
        FrameUntil([&] { return Record().step == 5; });
        Clip().finished = true;
        Frame();
        // Finishing the clip switches to clip 11; frame 25 then releases the first ring of 12.
        EXPECT_EQ(Clip().currentAnimation, 11u);
        Clip().currentFrame = 25;
        Frame();
        EXPECT_EQ(Spawned("RipTideExplode").size(), 12u);
        FrameUntil([&] { return Record().phaseStage == 1; });
        EXPECT_TRUE(Near({Camera().Position.x, Camera().Position.y, Camera().Position.z}, {1.0f, 2.0f, 3.0f}, 1.5f));
        EXPECT_FALSE(std::get<bool>(Variable("PAUSE")->Value));
        EXPECT_FALSE(std::get<bool>(Variable("PhaseTransition")->Value));
        // This intro leaves a summon cooldown of 30, against 60 after the other intros.
        EXPECT_EQ(Boss().summonCooldown, 30.0f);
        EXPECT_EQ(Record().nextState, 0);
    }

    class PhaseThree : public Arena
    {
    };

    TEST_F(PhaseThree, TheIntroLeapsBackAndToursTheArena)
    {
        SetVariable("PAUSE", false);
        // Phase 2 is the third phase, counted from 0.
        Record().phase = Record().nextPhase = 2;
        Boss().introCameraPosition = {0.0f, 150.0f, 0.0f};
        Frame();
        EXPECT_TRUE(std::get<bool>(Variable("PAUSE")->Value));
        // The first frame pauses the game and moves the player to (8.5, 0.7, -100).
        EXPECT_TRUE(Near(Get<Transform>(player)->Translation, {8.5f, 0.7f, -100.0f}));

        // Each step: the frames it takes at 1/64 s (a move's first frame past
        // 2 s, a hold's past 1.5 s) and where the camera ends.
        struct Row
        {
            int32_t step;
            int frames;
            Vec3 camera = {};
        };
        // Odd steps are camera moves of 129 frames and even steps are holds of 97; step 15 has no
        // hold after it.
        const Row moves[] = {
            {.step = 5, .frames = 129, .camera = {-21.28f, 196.13f, 11.46f}},
            {.step = 6, .frames = 97},
            {.step = 7, .frames = 129, .camera = {36.87f, 196.13f, 11.46f}},
            {.step = 8, .frames = 97},
            {.step = 9, .frames = 129, .camera = {35.77f, 146.03f, 11.46f}},
            {.step = 10, .frames = 97},
            {.step = 11, .frames = 129, .camera = {-21.38f, 146.03f, 11.46f}},
            {.step = 12, .frames = 97},
            {.step = 13, .frames = 129, .camera = {5.474f, 180.732f, 22.534f}},
            {.step = 14, .frames = 97},
            {.step = 15, .frames = 129, .camera = {8.7f, 153.9f, 10.7f}},
        };

        FrameUntil([&] { return Record().step == 1; });
        EXPECT_TRUE(Near({Camera().Position.x, Camera().Position.y, Camera().Position.z}, {7.2f, 180.0f, 21.0f}, 0.1f));
        EXPECT_TRUE(Near(Get<Transform>(player)->Translation, {8.5f, 0.7f, -143.9f}));
        // Two frames bring step 2 with the nav agent in mode 4; clip frame 17 then starts the
        // leap.
        Frame(2);
        EXPECT_EQ(Record().step, 2);
        EXPECT_EQ(Get<NavAgent>(boss)->mode, 4);
        Clip().currentFrame = 17;
        Frame();
        // From z -10 to the first waypoint at -20 in 3 s gives -10/3 in z, with 450 upward.
        EXPECT_TRUE(Near(Record().jumpVelocity, {0.0f, 450.0f, -10.0f / 3.0f}, 1e-3f));
        FrameUntil([&] { return Record().step == 4; });
        EXPECT_EQ(Cues().back(), (Cue{"SlamOnly", 1.0f}));
        EXPECT_TRUE(Record().shakeCamera);
        // The landing is held for 97 frames, the first past 1.5 s, before the tour begins on clip
        // 0.
        EXPECT_EQ(FrameUntil([&] { return Record().step == 5; }), 97);
        EXPECT_EQ(Clip().currentAnimation, 0u);
        for (const Row& row : moves)
        {
            SCOPED_TRACE(row.step);
            EXPECT_EQ(Record().step, row.step);
            // Only moves carry a camera target, checked within 0.6 of where each move ends.
            if (row.step % 2 == 1)
            {
                const int frames = FrameUntil([&] { return Record().step != row.step; });
                EXPECT_EQ(frames, row.frames);
                EXPECT_TRUE(Near({Camera().Position.x, Camera().Position.y, Camera().Position.z}, row.camera, 0.6f));
            }
            else
            {
                EXPECT_EQ(FrameUntil([&] { return Record().step != row.step; }), row.frames);
            }
            // The landing's shake has stopped by the first hold.
            if (row.step == 6)
            {
                EXPECT_FALSE(Record().shakeCamera);
            }
        }
        EXPECT_EQ(Record().step, 16);
        // One frame at step 16 hands the phase back to its running stage, with the game unpaused
        // and the summon cooldown at 60.
        Frame();
        EXPECT_FALSE(std::get<bool>(Variable("PAUSE")->Value));
        EXPECT_EQ(Record().phaseStage, 1);
        EXPECT_EQ(Boss().summonCooldown, 60.0f);
    }

    TEST_F(PhaseThree, TheTripleShotFiresOnceTowardTheSideTheBossFaces)
    {
        struct Row
        {
            const char* name;
            float targetX;
            // The sign of the side the player stands on; it mirrors every expected x and the z of
            // the angled shots.
            float s;
        };
        const Row rows[] = {
            {.name = "facing +x", .targetX = 8.0f, .s = 1.0f},
            {.name = "facing -x", .targetX = -8.0f, .s = -1.0f},
        };
        for (const Row& row : rows)
        {
            SCOPED_TRACE(row.name);
            Get<Transform>(player)->Translation = {row.targetX, 0.7f, -10.0f};
            const std::size_t before = Spawned("Boss3Homing").size();
            // Zeroed so each row starts its burst fresh; the state leaves it at 0 again.
            Boss().burstCount = 0;
            Enter(2, 2);
            Frame();
            EXPECT_EQ(Clip().currentAnimation, 4u);
            // The clip flips when the boss faces +x.
            EXPECT_EQ(Clip().flip, row.s > 0.0f);
            Clip().currentFrame = 35;
            Frame();
            // Frame 35 comes before the firing frame, so nothing has spawned yet.
            EXPECT_EQ(Spawned("Boss3Homing").size(), before);
            Clip().currentFrame = 36;
            Frame();
            // Frames 36 and 39 both lie past the trigger, yet the shots come only once per state.
            Clip().currentFrame = 39;
            Frame();
            const std::vector<EntityID> all = Spawned("Boss3Homing");
            ASSERT_EQ(all.size(), before + 3) << "once per state";
            // Speed 10 straight ahead and at ±30 degrees: 10 cos 30° ≈ 8.660254 and 10 sin 30° =
            // 5; for s = -1 the z sign flips as well, so the order is mirrored.
            const Vec3 velocities[] = {{10.0f * row.s, 0.0f, 0.0f},
                                       {8.660254f * row.s, 0.0f, 5.0f * row.s},
                                       {8.660254f * row.s, 0.0f, -5.0f * row.s}};
            for (int k = 0; k < 3; ++k)
            {
                SCOPED_TRACE(k);
                const EntityID shot = all[before + k];
                // All three start 3 units toward the player from the boss's x, at height 4.2 and
                // the boss's z of -10.
                EXPECT_TRUE(Near(Get<Transform>(shot)->Translation, {3.0f * row.s, 4.2f, -10.0f}));
                EXPECT_EQ(Get<RigidBody>(shot)->Velocity, velocities[k]);
                EXPECT_TRUE(Get<Projectile>(shot)->homing);
                EXPECT_EQ(Get<Projectile>(shot)->target, player);
                EXPECT_EQ(Get<Projectile>(shot)->LifeSpan, 5.0f);
            }
            // At the clip's end the state returns to 0, the clip's finished flag is cleared and
            // the burst count is 0.
            Clip().finished = true;
            Frame();
            EXPECT_EQ(Record().nextState, 0);
            EXPECT_FALSE(Clip().finished);
            EXPECT_EQ(Boss().burstCount, 0);
        }
        // One BigBossFireball cue per row.
        EXPECT_EQ(Cues(), std::vector<Cue>(2, Cue{"BigBossFireball", 0.5f}));
    }

    TEST_F(PhaseThree, ABossKilledInTheFiringFrameStillFiresThenDies)
    {
        Enter(2, 2);
        Frame();
        // Health drops to 0 just before frame 37, the firing frame.
        Get<Health>(boss)->CurrentHealth = 0.0f;
        Clip().currentFrame = 37;
        Frame();
        EXPECT_EQ(Spawned("Boss3Homing").size(), 3u);
        // That same frame still spawns the three shots and queues state 10.
        EXPECT_EQ(Record().nextState, 10);
    }
}

namespace Boss3Test
{
    using PhaseConstants = Arena;

    TEST_F(PhaseConstants, TheOrbsOfEachPhaseGatherAtTheirOwnPace)
    {
        struct Row
        {
            int32_t phase;
            std::size_t count;
            int frames; // between two orbs at 1/64 s
            float launchSpeed;
        };
        const Row rows[] = {
            {.phase = 0, .count = 6, .frames = 17, .launchSpeed = 2.0f},
            {.phase = 1, .count = 8, .frames = 13, .launchSpeed = 3.0f},
        };
        for (const Row& row : rows)
        {
            SCOPED_TRACE(row.phase);
            // Cleared so each row counts only its own orbs.
            Record().orbs.clear();
            Enter(2, row.phase);
            Frame();
            // Zeroed after the entry frame so the count below starts from here.
            Boss().stateTimer = 0.0f;
            const int frames = FrameUntil([&] { return Record().step != 0; }, 400);
            // Phase 0: 6 orbs × 17 frames = 102; phase 1: 8 × 13 = 104, both within the 400-frame
            // limit.
            EXPECT_EQ(frames, row.frames * static_cast<int>(row.count));
            EXPECT_EQ(Record().orbs.size(), row.count);
            // With the timer at 1.5 s, the next frame sets the launch clip speed for the phase.
            Boss().stateTimer = 1.5f;
            Frame();
            EXPECT_EQ(Clip().speed, row.launchSpeed);
        }
    }

    TEST_F(PhaseConstants, TheSummonsVoiceAndLandingByPhase)
    {
        struct Row
        {
            int32_t phase;
            std::vector<Cue> beforeLanding;
            bool shake;
            float slamVolume;
        };
        // Only phase 1 lands without shaking and with a louder slam; phase 2 has no voice before
        // landing.
        const Row rows[] = {
            {.phase = 0, .beforeLanding = {{"DemonKingVoice3", 2.0f}}, .shake = true, .slamVolume = 1.0f},
            {.phase = 1, .beforeLanding = {{"DemonKingVoice3", 2.0f}}, .shake = false, .slamVolume = 1.5f},
            {.phase = 2, .beforeLanding = {}, .shake = true, .slamVolume = 1.0f},
        };
        for (const Row& row : rows)
        {
            SCOPED_TRACE(row.phase);
            Get<Transform>(boss)->Translation = {0.0f, 4.65f, -10.0f};
            Record().shakeCamera = false;
            // Cues accumulate across rows, so each row compares only those after this count.
            const std::size_t before = Cues().size();
            Enter(3, row.phase);
            Frame();
            Clip().currentFrame = 17;
            Frame();
            FrameUntil([&] { return Record().step == 2; });
            std::vector<Cue> cues = Cues();
            cues.erase(cues.begin(), cues.begin() + static_cast<std::ptrdiff_t>(before));
            std::vector<Cue> expected = row.beforeLanding;
            expected.push_back({"SlamOnly", row.slamVolume});
            EXPECT_EQ(cues, expected);
            EXPECT_EQ(Record().shakeCamera, row.shake);
            Clip().finished = true;
            Frame(2);
            // Cleared so the next row's summon starts with an empty list.
            Record().minions.clear();
        }
    }

    TEST_F(PhaseConstants, TheBlackHoleSlamOfEachPhase)
    {
        struct Row
        {
            int32_t phase;
            std::vector<Cue> entry;
            const char* holeCue;
            float duration;
            std::size_t balls;   // energy balls over the whole pull
            bool crosses;        // four at a time, each volley turned 30 degrees
            bool reachesSixteen; // the explosion hurts the target 16 units away
        };
        // Phase 1 pulls for 5 s and fires 72 balls in crosses of four, 18 volleys; phase 2 fires
        // none.
        const Row rows[] = {
            {.phase = 0, .entry = {{"DemonKingVoice2", 2.0f}}, .holeCue = "BigBossBlackhole(4sec)", .duration = 4.0f,
             .balls = 15, .crosses = false, .reachesSixteen = false},
            {.phase = 1, .entry = {}, .holeCue = "BigBossBlackhole(5sec)", .duration = 5.0f, .balls = 72,
             .crosses = true, .reachesSixteen = true},
            {.phase = 2, .entry = {}, .holeCue = "BigBossBlackhole(4sec)", .duration = 4.0f, .balls = 0,
             .crosses = false, .reachesSixteen = false},
        };
        for (const Row& row : rows)
        {
            SCOPED_TRACE(row.phase);
            Get<Transform>(boss)->Translation = {0.0f, 4.65f, -10.0f};
            Get<Transform>(player)->Translation = {3.0f, 0.7f, -6.0f};
            Get<Health>(player)->CurrentHealth = 100.0f;
            Record().shakeCamera = false;
            const std::size_t cuesBefore = Cues().size();
            const std::size_t ballsBefore = Spawned("EnergyBall").size();
            Enter(1, row.phase);
            Frame();
            // Set once: the clip stays at frame 17 through the slam up to step 4.
            Clip().currentFrame = 17;
            FrameUntil([&] { return Record().step == 4; });
            std::vector<Cue> cues = Cues();
            cues.erase(cues.begin(), cues.begin() + static_cast<std::ptrdiff_t>(cuesBefore));
            std::vector<Cue> expected = row.entry;
            expected.insert(expected.end(), {{"SlamOnly", 1.0f}, {row.holeCue, 1.0f}});
            EXPECT_EQ(cues, expected);

            // The pull ends on the first frame past its duration.
            const int frames = FrameUntil([&] { return Record().step == 5; }, 1000);
            // Phase 0 takes 4 × 64 + 1 = 257 frames and phase 1 takes 5 × 64 + 1 = 321.
            EXPECT_EQ(frames, static_cast<int>(row.duration * 64.0f) + 1);
            std::vector<EntityID> balls = Spawned("EnergyBall");
            balls.erase(balls.begin(), balls.begin() + static_cast<std::ptrdiff_t>(ballsBefore));
            EXPECT_EQ(balls.size(), row.balls);
            for (std::size_t i = 0; row.crosses && i < balls.size(); ++i)
            {
                SCOPED_TRACE(i);
                // Ball i belongs to volley i / 4 and arm i % 4, so its angle is arm × 90 + volley
                // × 30 degrees; ball 5, for example, is at 90 + 30 = 120 degrees.
                const float theta = static_cast<float>((i % 4) * 90 + (i / 4) * 30) * (3.14159265f / 180.0f);
                const Vec3 velocity = Get<RigidBody>(balls[i])->Velocity;
                // A zero perpendicular part and a positive part along theta mean the velocity
                // points along theta.
                EXPECT_NEAR(velocity.x * std::sin(theta) - velocity.z * std::cos(theta), 0.0f, 1e-4f);
                EXPECT_GT(velocity.x * std::cos(theta) + velocity.z * std::sin(theta), 0.0f);
                EXPECT_EQ(Get<Projectile>(balls[i])->LifeSpan, 1.0f);
            }

            const Vec3 at = BossAt();
            // The player is put 16 units along +x from the boss.
            Get<Transform>(player)->Translation = {at.x + 16.0f, 0.7f, at.z};
            // Both are inserted into the physics root so the explosion can find them; they are
            // removed after the check so the next row starts without them.
            g_PhysicsEngine->root.Insert(player);
            g_PhysicsEngine->root.Insert(boss);
            // Frame 45 sets off the explosion and step 6.
            Clip().currentFrame = 45;
            Frame();
            EXPECT_EQ(Record().step, 6);
            // Only phase 1 reaches 16 units, for 25 damage.
            EXPECT_FLOAT_EQ(Get<Health>(player)->CurrentHealth, row.reachesSixteen ? 75.0f : 100.0f);
            g_PhysicsEngine->root.Remove(player);
            g_PhysicsEngine->root.Remove(boss);
            Clip().finished = true;
            Frame();
            EXPECT_EQ(Record().nextState, 0);
        }
    }

    TEST_F(PhaseConstants, TheLeapWithTheFireballRingOfEachPhase)
    {
        struct Row
        {
            int32_t phase;
            uint64_t clip;
            std::vector<Cue> entry;
            bool waitsForFrame17;
            const char* telegraph;
            std::vector<Cue> landing; // before the ring
            bool shake;
            std::vector<Cue> ring;
        };
        // Phase 1 uses clip 0, waits for clip frame 17, spawns the jump telegraph, slams at 1.5 on
        // landing without shaking and plays nothing with the ring; phases 0 and 2 leave step 0 at
        // frame 16 and play SlamOnly at 1.0 with the ring.
        const Row rows[] = {
            {.phase = 0, .clip = 2, .entry = {{"DemonKingVoice4", 2.0f}}, .waitsForFrame17 = false,
             .telegraph = "Telegraph", .landing = {}, .shake = true, .ring = {{"SlamOnly", 1.0f}}},
            {.phase = 1, .clip = 0, .entry = {{"DemonKingVoice4", 2.0f}}, .waitsForFrame17 = true,
             .telegraph = "Boss3JumpTelegraph", .landing = {{"SlamOnly", 1.5f}}, .shake = false, .ring = {}},
            {.phase = 2, .clip = 2, .entry = {}, .waitsForFrame17 = false, .telegraph = "Telegraph", .landing = {},
             .shake = true, .ring = {{"SlamOnly", 1.0f}}},
        };
        for (const Row& row : rows)
        {
            SCOPED_TRACE(row.phase);
            Get<Transform>(boss)->Translation = {0.0f, 4.65f, -10.0f};
            Get<Transform>(player)->Translation = {4.0f, 0.7f, -10.0f};
            Record().shakeCamera = false;
            Boss().burstCount = 0;
            const std::size_t cuesBefore = Cues().size();
            const std::size_t telegraphsBefore = Spawned(row.telegraph).size();
            const std::size_t ringBefore = Spawned("FireballExplodeVFX").size();
            // The cues since this row began, so earlier rows' cues do not count.
            const auto cuesSinceEntry = [&] {
                std::vector<Cue> cues = Cues();
                cues.erase(cues.begin(), cues.begin() + static_cast<std::ptrdiff_t>(cuesBefore));
                return cues;
            };
            Enter(4, row.phase);
            Frame();
            EXPECT_EQ(Clip().currentAnimation, row.clip);
            EXPECT_EQ(cuesSinceEntry(), row.entry);

            // Frame 16 tells the phases apart: it starts the leap in phases 0 and 2 but not in
            // phase 1.
            Clip().currentFrame = 16;
            Frame();
            EXPECT_EQ(Record().step, row.waitsForFrame17 ? 0 : 1);
            Clip().currentFrame = 17;
            Frame();
            ASSERT_GE(Record().step, 1);
            // Exactly one telegraph of the phase's kind per leap.
            EXPECT_EQ(Spawned(row.telegraph).size(), telegraphsBefore + 1);

            FrameUntil([&] { return Record().step == 2; });
            std::vector<Cue> expected = row.entry;
            expected.insert(expected.end(), row.landing.begin(), row.landing.end());
            EXPECT_EQ(cuesSinceEntry(), expected);
            EXPECT_EQ(Record().shakeCamera, row.shake);
            Frame();
            // The frame after landing spawns a ring of 24 fireball blasts.
            EXPECT_EQ(Spawned("FireballExplodeVFX").size(), ringBefore + 24);
            expected.insert(expected.end(), row.ring.begin(), row.ring.end());
            EXPECT_EQ(cuesSinceEntry(), expected);
            Clip().finished = true;
            Frame();
            EXPECT_EQ(Record().nextState, 0);
            EXPECT_FALSE(Record().shakeCamera);
        }
    }
}

namespace Boss3Test
{
    using IntroWithoutWaypoint = Arena;

    TEST_F(IntroWithoutWaypoint, ThePhaseTwoIntroSkipsItsFlyByAndStillEnds)
    {
        Get<NavAgent>(boss)->Waypoints.clear();
        Record().phase = Record().nextPhase = 1;
        FrameUntil([&] { return Record().step == 1; });
        Clip().currentFrame = 17;
        Frame();
        // At the leap frame the fly-by is skipped: step 1 goes straight to 5, with no jump
        // velocity and no sound.
        EXPECT_EQ(Record().step, 5);
        EXPECT_EQ(Record().jumpVelocity, (Vec3{}));
        EXPECT_TRUE(Cues().empty());
        Clip().finished = true;
        Frame();
        // After the clip ends, frame 24 releases the ring of 12.
        Clip().currentFrame = 24;
        Frame();
        EXPECT_EQ(Spawned("RipTideExplode").size(), 12u);
        FrameUntil([&] { return Record().phaseStage == 1; });
        EXPECT_EQ(Record().phaseStage, 1);
    }

    TEST_F(IntroWithoutWaypoint, ThePhaseThreeIntroLandsWhereTheBossStands)
    {
        Get<NavAgent>(boss)->Waypoints.clear();
        Record().phase = Record().nextPhase = 2;
        FrameUntil([&] { return Record().step == 2; });
        Clip().currentFrame = 17;
        Frame();
        // The leap frame moves straight from step 2 to 4, so the boss lands on its own spot with
        // only a SlamOnly cue at 1.0.
        EXPECT_EQ(Record().step, 4);
        EXPECT_TRUE(Near(BossAt(), {0.0f, 4.65f, -10.0f}));
        EXPECT_EQ(Cues(), (std::vector<Cue>{{"SlamOnly", 1.0f}}));
        FrameUntil([&] { return Record().phaseStage == 1; });
        EXPECT_EQ(Record().phaseStage, 1);
    }
}
