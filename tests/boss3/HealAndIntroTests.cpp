/*
 * Tests the third boss's heal state (8) and its first-phase intro. The Heal fixture builds three
 * minions with consecutive ids, the first even, places them on waypoints 1 to 3 and hands them to
 * the boss record. The heal test then steps the system frame by frame from entry and checks
 * healing lines, homing shots, sound cues, health and the state the boss moves to. The intro tests
 * call no Enter: the record keeps its defaults from SetUp, the first frame begins the intro, and
 * its steps are advanced by setting the clip's frame and finished flag by hand.
 */
#include <cmath>

#include "Boss3Rig.h"
#include "Vantor/EntityPool/EntityPool.h"

namespace Boss3Test
{
    // Fixture that adds the minion builder used by the heal tests.
    class Heal : public Arena
    {
    protected:
        // Three minions with consecutive ids, the first even (a shooter, a
        // healer, a shooter, as 40, 41 and 42 would be).
        std::vector<EntityID> MakeMinions()
        {
            // Every entity made here stays in the world, including those from tries that did not
            // complete a matching run.
            std::vector<EntityID> made;
            for (int tries = 0; tries < 12; ++tries)
            {
                made.push_back(MakeEntity("Minion"));
                Add(made.back(), Animator{});
                const std::size_t k = made.size();
                // Matches when the last three made are k, k+1 and k+2 with k even, e.g. 40, 41 and
                // 42; after 12 tries it gives up.
                if (k >= 3 && made[k - 3] % 2 == 0 && made[k - 2] == made[k - 3] + 1 && made[k - 1] == made[k - 3] + 2)
                {
                    std::vector<EntityID> group{made[k - 3], made[k - 2], made[k - 1]};
                    // Minion i goes to waypoints[i + 1]: (-10, 0, -25), (10, 0, -25) and (0, 0,
                    // -30), so the healer in the middle stands at (10, 0, -25).
                    for (std::size_t i = 0; i < group.size(); ++i)
                        Get<Transform>(group[i])->Translation = waypoints[i + 1];
                    return group;
                }
            }
            // The empty result makes the caller's size assertion stop the test.
            ADD_FAILURE() << "no three consecutive ids";
            return {};
        }
    };

    TEST_F(Heal, AHealerAndTwoShootersHealFireEveryTwoSecondsAndEndWithTheLastOfThem)
    {
        const std::vector<EntityID> minions = MakeMinions();
        ASSERT_EQ(minions.size(), 3u);
        // The middle, odd id is the healer; the even ones on either side are the shooters.
        const EntityID healer = minions[1];
        Record().minions = minions;
        // Set beforehand so the check below shows that entry clears the healer's finished flag.
        Get<Animator>(healer)->finished = true;
        Enter(8);
        Frame(); // enters: timers from 0
        EXPECT_EQ(Clip().currentAnimation, 13u);
        EXPECT_FALSE(Get<Animator>(healer)->finished);

        // The first line a little after 1 s, the volley a little after 2 s.
        Frame(64);
        // The entry frame starts the timers at 0, so 64 more frames of 1/64 s reach exactly 1 s
        // and no line appears yet; the next frame is the first past 1 s.
        EXPECT_TRUE(Spawned("HealingLine").empty());
        Frame();
        ASSERT_EQ(Spawned("HealingLine").size(), 1u);
        // Another 63 frames reach exactly 2 s since entry, still short of the volley.
        Frame(63);
        EXPECT_TRUE(Cues().empty());
        EXPECT_TRUE(Spawned("Boss3Homing").empty());
        // The first frame past 2 s brings the volley and the second healing line together.
        Frame();
        EXPECT_EQ(Spawned("HealingLine").size(), 2u) << "the second line comes with the volley";
        EXPECT_EQ(Cues(), std::vector<Cue>(3, Cue{"BossFire", 0.5f}));
        const std::vector<EntityID> shots = Spawned("Boss3Homing");
        ASSERT_EQ(shots.size(), 2u);
        for (std::size_t i = 0; i < shots.size(); ++i)
        {
            SCOPED_TRACE(i);
            // Shot 0 comes from minions[0] at waypoints[1] and shot 1 from minions[2] at
            // waypoints[3]; each starts at its shooter's x and z, at height 7.7.
            const Vec3 from = waypoints[i == 0 ? 1 : 3];
            EXPECT_TRUE(Near(Get<Transform>(shots[i])->Translation, {from.x, 7.7f, from.z}));
            // The velocity covers the horizontal gap to the player at the origin in 3 s, e.g. from
            // (-10, -25) it is (10/3, 0, 25/3).
            EXPECT_TRUE(Near(Get<RigidBody>(shots[i])->Velocity, {(0.0f - from.x) / 3.0f, 0.0f, (0.0f - from.z) / 3.0f}));
            const Projectile& shot = *Get<Projectile>(shots[i]);
            EXPECT_TRUE(shot.homing);
            EXPECT_EQ(shot.target, player);
            EXPECT_EQ(shot.homingStrength, 20.0f);
            EXPECT_EQ(shot.homingRange, 3.0f);
            EXPECT_EQ(shot.minHeight, 0.1f);
        }
        // The line flies from the healer toward the boss.
        const EntityID line = Spawned("HealingLine")[0];
        // The line starts at the healer's spot (10, 0, -25), at height 0.1.
        EXPECT_TRUE(Near(Get<Transform>(line)->Translation, {10.0f, 0.1f, -25.0f}));
        // The unit vector from the healer to the boss at (0, 4.65, -10) is (-10, 4.65, 15) over
        // its length; the line's horizontal velocity is 15 times it, while the vertical part is
        // fixed at -4.
        const Vec3 toBoss = Vec3{-10.0f, 4.65f, 15.0f} / std::sqrt(100.0f + 4.65f * 4.65f + 225.0f);
        EXPECT_TRUE(Near(Get<RigidBody>(line)->Velocity, {15.0f * toBoss.x, -4.0f, 15.0f * toBoss.z}));
        // The health check that follows covers 1 + 64 + 1 + 63 + 1 = 130 frames, giving 100 + 1.5
        // × 130 / 64 ≈ 103.05: the heal counts the entry frame and is not held at the maximum of
        // 100.
        EXPECT_EQ(Get<Projectile>(line)->impactPrefab, "HealingSplash");

        // One healer: 1.5 a second, past the maximum.
        EXPECT_NEAR(Get<Health>(boss)->CurrentHealth, 100.0f + 1.5f * 130 * kStep, 1e-3f);

        // Every 2 s again.
        Frame(128);
        // 128 frames after the volley is exactly 2 s, so there are no new cues; the next frame
        // adds three more.
        EXPECT_EQ(Cues().size(), 3u);
        Frame();
        EXPECT_EQ(Cues().size(), 6u);
        EXPECT_EQ(Spawned("Boss3Homing").size(), 4u);
        EXPECT_EQ(Spawned("HealingLine").size(), 4u);

        // The clip loops while minions live and the heal waits for the last
        // of them and then for the clip's end.
        Clip().currentFrame = 38;
        // Both marked minions leave the record's list in the same frame.
        Pool().MarkForDeletion(minions[0]);
        Pool().MarkForDeletion(minions[2]);
        Frame();
        EXPECT_EQ(Clip().currentFrame, 17u);
        EXPECT_EQ(Record().minions, std::vector<EntityID>{healer});
        // Even with the clip finished, the living healer keeps the boss in state 8.
        Clip().finished = true;
        Frame();
        EXPECT_EQ(Record().nextState, 8);
        // The last minion goes, but the clip has not finished, so the state still holds.
        Pool().MarkForDeletion(healer);
        Clip().finished = false;
        Frame();
        EXPECT_TRUE(Record().minions.empty());
        EXPECT_EQ(Record().nextState, 8) << "the clip has not finished";
        // Preset so the exit can be seen restoring the collision type to ENEMIES and zeroing the
        // summon timer.
        Record().shakeCamera = false;
        Get<Collision>(boss)->EntityType = EntityType::FRIENDLY;
        Clip().finished = true;
        Boss().summonTimer = 7.0f;
        Frame();
        EXPECT_EQ(Record().nextState, 0);
        EXPECT_EQ(Boss().summonTimer, 0.0f);
        EXPECT_EQ(Get<Collision>(boss)->EntityType, EntityType::ENEMIES);
        EXPECT_EQ(Get<Collision>(hitbox)->EntityType, EntityType::ENEMIES);
        // On exit the hitbox is also an ENEMIES trigger.
        EXPECT_TRUE(Get<Collision>(hitbox)->IsTrigger);
    }

    // A dead id listed twice and an id never created are all dropped in one frame, and the live id
    // keeps its place.
    TEST_F(Heal, IdsThatAreGoneLeaveTheListEveryTime)
    {
        const EntityID twice = MakeEntity("Minion");
        const EntityID other = MakeEntity("Minion");
        Record().minions = {twice, other, twice, 999999u};
        Pool().MarkForDeletion(twice);
        Enter(8);
        Frame();
        EXPECT_EQ(Record().minions, std::vector<EntityID>{other});
    }

    using Intro = Arena;

    TEST_F(Intro, TheFirstIntroSweepsInRoarsTwiceLeapsRingsAndHandsOver)
    {
        // Starting these flags at the opposite values shows that the intro writes them.
        SetVariable("PAUSE", false);
        SetVariable("PhaseTransition", false);
        SetVariable("BOSS_TEXT_STATE", 0);
        Frame();
        EXPECT_TRUE(std::get<bool>(Variable("PAUSE")->Value));
        EXPECT_TRUE(std::get<bool>(Variable("PhaseTransition")->Value));
        // The first frame moves the boss to (8.5, 4.6, -197) and the player to (8.5, 0.7, -100)
        // and sets the camera fog.
        EXPECT_TRUE(Near(BossAt(), {8.5f, 4.6f, -197.0f}));
        EXPECT_TRUE(Near(Get<Transform>(player)->Translation, {8.5f, 0.7f, -100.0f}));
        EXPECT_NEAR(Camera().fogColor.r, 0.20392157f, 1e-7f);
        EXPECT_EQ(Camera().fog_distance, 0.75f);

        // By step 3 the player stands at z -143.9 and clip 11 plays.
        FrameUntil([&] { return Record().step == 3; });
        EXPECT_TRUE(Near(Get<Transform>(player)->Translation, {8.5f, 0.7f, -143.9f}));
        EXPECT_EQ(Clip().currentAnimation, 11u);
        Clip().currentFrame = 24;
        // Three frames on roar frame 24 still give only two BossRoar cues at volume 1.5.
        Frame(3);
        EXPECT_EQ(Cues(), std::vector<Cue>(2, Cue{"BossRoar", 1.5f})) << "at most two roars";
        EXPECT_TRUE(Record().shakeCamera);
        // Finishing the clip reaches step 5 within two frames, with shaking stopped, the nav agent
        // in mode 4 and the fourth voice cue last.
        Clip().finished = true;
        Frame(2);
        EXPECT_EQ(Record().step, 5);
        EXPECT_FALSE(Record().shakeCamera);
        EXPECT_EQ(Get<NavAgent>(boss)->mode, 4);
        EXPECT_EQ(Cues().back(), (Cue{"DemonKingVoice4", 2.0f}));

        Clip().currentFrame = 17;
        Frame();
        // The leap covers the gap from (8.5, -197) to the first waypoint (0, -20) in 3 s: -8.5/3 ≈
        // -2.83 in x and 177/3 = 59 in z, with 450 upward.
        EXPECT_TRUE(Near(Record().jumpVelocity, {-8.5f / 3.0f, 450.0f, 177.0f / 3.0f}, 1e-3f));
        Frame();
        // While airborne the hitbox is a FRIENDLYPROJECTILE trigger.
        EXPECT_TRUE(Get<Collision>(hitbox)->IsTrigger);
        EXPECT_EQ(Get<Collision>(hitbox)->EntityType, EntityType::FRIENDLYPROJECTILE);
        FrameUntil([&] { return Record().step == 7; });
        EXPECT_EQ(std::get<int32_t>(Variable("BOSS_TEXT_STATE")->Value), 1);
        // The boss lands within 1 unit of the first waypoint at its height of 4.65, with the clip
        // held at frame 49 and the boss an enemy again.
        EXPECT_TRUE(Near(BossAt(), {0.0f, 4.65f, -20.0f}, 1.0f));
        EXPECT_EQ(Clip().currentFrame, 49u);
        EXPECT_EQ(Get<Collision>(boss)->EntityType, EntityType::ENEMIES);

        FrameUntil([&] { return Record().step == 12; });
        // Five rings of 12, 15, 18, 21 and 21 blasts, 87 in all.
        EXPECT_EQ(Spawned("RipTideExplode").size(), 12u + 15u + 18u + 21u + 21u);
        EXPECT_FALSE(Record().shakeCamera);
        FrameUntil([&] { return Record().phaseStage == 1; });
        EXPECT_FALSE(std::get<bool>(Variable("PAUSE")->Value));
        EXPECT_FALSE(std::get<bool>(Variable("PhaseTransition")->Value));
        EXPECT_EQ(std::get<int32_t>(Variable("BOSS_TEXT_STATE")->Value), 0);
        // Back in the running stage, the pause, transition and text variables are reset, the
        // camera sits near height 153.9, and the summon cooldown is 60.
        EXPECT_NEAR(Camera().Position.y, 153.9f, 0.5f);
        EXPECT_EQ(Record().nextState, 0);
        EXPECT_EQ(Boss().summonCooldown, 60.0f);
    }

    // With no waypoint the leap still runs: step 5 goes straight to 7 in one frame, and the boss
    // lands where it stood at (8.5, 4.65, -197) with a SlamOnly cue at 1.0.
    TEST_F(Intro, WithoutAWaypointTheBossLandsWhereItStands)
    {
        Get<NavAgent>(boss)->Waypoints.clear();
        FrameUntil([&] { return Record().step == 3; });
        Clip().currentFrame = 24;
        Frame(2);
        Clip().finished = true;
        Frame(2);
        ASSERT_EQ(Record().step, 5);
        Clip().currentFrame = 17;
        Frame();
        EXPECT_EQ(Record().step, 7);
        EXPECT_TRUE(Near(BossAt(), {8.5f, 4.65f, -197.0f}));
        EXPECT_EQ(Cues().back(), (Cue{"SlamOnly", 1.0f}));
        FrameUntil([&] { return Record().phaseStage == 1; });
        EXPECT_EQ(Record().phaseStage, 1) << "the intro still ends";
    }
}
