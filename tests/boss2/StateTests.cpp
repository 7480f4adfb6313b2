/*
 * Exercises the second boss's state machine through the Boss2Rig fixture. Each test puts the boss
 * in a phase and state with Enter(phase, state), with the phase first here, then steps the system
 * with Run or RunUntil. It then inspects the info log, the entities found by Spawned, or the boss
 * record through B(). Animation progress is set by hand through Anim().currentFrame and
 * Anim().finished between frames, and every loop wraps its case in SCOPED_TRACE so a failure names
 * the phase, state or ball involved.
 */
#include <algorithm>
#include <cmath>

#include "Boss2Rig.h"
#include "Vantor/ECS/Components/Transform.h"

namespace Boss2Test
{
    // An empty fixture over Boss2Rig; it only gives these tests their group name.
    class States : public Boss2Rig
    {
    };

    // The phase 0 rows omit Returning, so that state's entry message is checked only in phase 1.
    TEST_F(States, EntriesLogTheirNames)
    {
        struct Row
        {
            int32_t phase;
            int32_t state;
            const char* message;
        };
        const Row rows[] = {
            {.phase = 0, .state = kBoss2Idle, .message = "INIT IDLE"},
            {.phase = 0, .state = kBoss2Attack1, .message = "INIT ATTACK1"},
            {.phase = 0, .state = kBoss2Attack2, .message = "INIT ATTACK2"},
            {.phase = 1, .state = kBoss2Idle, .message = "INIT IDLE"},
            {.phase = 1, .state = kBoss2Attack1, .message = "INIT ATTACK1"},
            {.phase = 1, .state = kBoss2Attack2, .message = "INIT ATTACK2"},
            {.phase = 1, .state = kBoss2Returning, .message = "INIT RETURNING"},
        };
        for (const Row& row : rows)
        {
            SCOPED_TRACE(row.message);
            Enter(row.phase, row.state);
            // Clearing after Enter means only the two frames below are counted, and requiring
            // exactly one copy catches an entry message that repeats every frame as well as one
            // that never appears.
            VantorTest::Log().Clear();
            Run(2);
            const auto infos = VantorTest::Log().Messages(spdlog::level::info);
            EXPECT_EQ(std::count(infos.begin(), infos.end(), row.message), 1);
        }
    }

    TEST_F(States, WithoutThePlayerEveryStateRunsAndAimsNothing)
    {
        // Marking and then deleting removes the player entity outright, so every state below runs
        // with no target.
        Pool().MarkForDeletion(player);
        Pool().DeleteEntity(player);
        // Twenty runs: both phases times the ten states, each entered fresh and run for 200
        // frames.
        for (int32_t phase : {0, 1})
            for (int32_t state : {kBoss2Idle, kBoss2Attack1, kBoss2Attack2, kBoss2Volley, kBoss2Teleport, kBoss2Ninja,
                                  kBoss2Clones, kBoss2Returning, kBoss2Death, kBoss2Dead})
            {
                SCOPED_TRACE(testing::Message() << "phase " << phase << " state " << state);
                Enter(phase, state);
                for (int frame = 0; frame < 200; ++frame)
                {
                    // The clip frame cycles 0 to 29 and the clip reports finished on frames 39,
                    // 79, 119, 159 and 199, so both frame-gated and end-of-clip branches are
                    // reached.
                    Anim().currentFrame = frame % 30;
                    Anim().finished = frame % 40 == 39;
                    Run();
                }
            }
        // Checked once, after all twenty runs.
        EXPECT_TRUE(Spawned("ArchonMeteor").empty());
        EXPECT_TRUE(Spawned("ExpandingRing").empty());
    }

    TEST_F(States, TheStreamSwingsFifteenBallsTwentyDegreesToEitherSide)
    {
        Enter(1, kBoss2Volley);
        Run();
        // After the entry frame the clip is moved to frame 25 before the stream is timed.
        Anim().currentFrame = 25;
        Run();
        // RunUntil returns how many frames ran before stateStage reached 2.
        const int frames = RunUntil([&] { return B().stateStage == 2; });
        // Fifteen balls: the first after 12 frames, then 14 gaps of 13 frames, so 12 + 182 = 194.
        EXPECT_EQ(frames, 12 + 14 * 13) << "a ball on the first frame past 0.2 s, counted from the entry";
        const std::vector<EntityID> balls = Spawned("EnergyBall");
        ASSERT_EQ(balls.size(), 15u);

        // Ball n leaves turned by cos(n pi / 5) x 20 degrees from the line to the player.
        const float toPlayer = std::atan2(kPlayer.z - kStart.z, kPlayer.x - kStart.x);
        // The samples cover both extremes and a middle value: n = 0 and 10 give cos = 1 (+20
        // degrees), n = 5 gives cos = -1 (-20 degrees), and n = 3 gives cos(3 pi / 5) ≈ -0.309,
        // about -6.2 degrees.
        for (size_t n : {0u, 5u, 10u, 3u})
        {
            SCOPED_TRACE(n);
            const Vec3 at = World(balls[n]);
            // Every sampled ball starts 2 units from the boss's start in the x-z plane, whatever
            // its angle.
            EXPECT_NEAR(std::hypot(at.x - kStart.x, at.z - kStart.z), 2.0f, 1e-4f);
            const float turn = std::cos(static_cast<float>(n) * 0.62831855f) * 0.34906584f;
            // std::remainder by 2 pi folds the angle difference into [-pi, pi], so a turn that
            // crosses the atan2 seam still compares correctly.
            EXPECT_NEAR(std::remainder(std::atan2(at.z - kStart.z, at.x - kStart.x) - toPlayer, 6.2831855f), turn,
                        1e-4f);
        }
        // Two frames after the stream's last stage the boss is back in Idle.
        Run(2);
        EXPECT_EQ(B().state, kBoss2Idle);
    }
}
