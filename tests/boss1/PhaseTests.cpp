/*
 * Runs the first boss system frame by frame through Step and checks its phase and state machine.
 * This covers idle and chase choices, the change to phase 2 at half health, both intros, death and
 * the outro request, and the phase-specific attacks. As these tests read them, states are 0 idle,
 * 1 slam, 2 fireballs, 3 charge, 4 leap, 6 chasing, 8 death and 9 the state death hands over to.
 * Begin puts the boss in a phase whose intro is over; a state's first Step runs its enter. Later
 * Steps request a state through nextState, which a further Step applies by running the old state's
 * exit and then the new one's enter. Step's default frame is 1/64 s, so 48 frames make 0.75 s.
 * Random choices are checked as the set of states requested over many calls.
 */
#include "Boss1Fixture.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <set>

#include "Vantor/ECS/Components/AudioSource.h"
#include "Vantor/ECS/Components/Meta.h"
#include "Vantor/ECS/Components/Projectile.h"
#include "Vantor/ECS/Components/Skill.h"
#include "Vantor/Project/Project.h"
#include "Vantor/Scene/Scene.h"

namespace Boss1Test
{
    // Adds to the boss rig helpers that call one state routine many times and collect which states
    // it requested.
    class Phases : public BossRig
    {
    protected:
        using Routine = void (Boss1System::*)(Boss1&, EntityID, ComponentManager&);

        // How often `count` running calls of the routine asked for each
        // state; a call that asked for nothing counts as `unchanged`.
        std::map<int32_t, int> Requests(Routine routine, int32_t unchanged, int count)
        {
            // nextState is reset to `unchanged` before each call, so a call that requests nothing
            // is counted under that key.
            std::map<int32_t, int> requested;
            for (int i = 0; i < count; ++i)
            {
                Record().nextState = unchanged;
                (Bosses().*routine)(Record(), boss, Components());
                ++requested[Record().nextState];
            }
            return requested;
        }

        static std::set<int32_t> Keys(const std::map<int32_t, int>& requested)
        {
            std::set<int32_t> keys;
            for (const auto& [state, times] : requested)
                keys.insert(state);
            return keys;
        }

        // The states that `count` running calls of the idle state asked for
        // (0 when a call asked for nothing).
        std::set<int32_t> IdleChoices(int32_t phase, int count)
        {
            // Idle passes 0 as `unchanged`, which is its own state.
            return Keys(Requests(phase == 0 ? &Boss1System::PHASE1_IDLE : &Boss1System::PHASE2_IDLE, 0, count));
        }

        // How often `count` running calls of the chasing state asked for
        // each state (6, chasing on, when a call asked for nothing).
        std::map<int32_t, int> ChaseRequests(int32_t phase, int count)
        {
            // Chasing passes its own state, kChasing (6).
            return Requests(phase == 0 ? &Boss1System::PHASE1_CHASING : &Boss1System::PHASE2_CHASING,
                            Boss1System::kChasing, count);
        }

        // A place of the player and the states asked for from there. Ranges:
        // first 5 (or the row's), second 10, chase 20 (or the row's).
        struct ChoiceRow
        {
            // Each row holds a player position, the phase, the ranges, whether an attack is ready,
            // and the set of states expected from 200 calls.
            const char* name;
            int32_t phase;
            Vec3 player;
            bool ready = true;
            float navRange = 20.0f;
            float firstRange = 5.0f;
            std::set<int32_t> chosen;
        };

        // The player at the row's place, the boss running `state` with the
        // row's ranges, ready for an attack or just not.
        void Place(const ChoiceRow& row, int32_t state)
        {
            // Begin with stage 1 skips the state's enter, so every call runs its update. The
            // player is healed again each time.
            PlacePlayer(row.player);
            Begin(row.phase, state, 1);
            Record().first_attack_range = row.firstRange;
            Record().second_attack_range = 10.0f;
            Record().nav_range = row.navRange;
            // An attack is ready only when the state timer is over 2 s: 2.01 is ready and 2.0 is
            // not.
            Bosses().stateTimer = row.ready ? 2.01f : 2.0f;
        }

        // The variable's value is a variant; std::get throws std::bad_variant_access if it holds
        // another type.
        static bool Flag(const std::string& name) { return std::get<bool>(Variable(name)->Value); }
        static int32_t Int(const std::string& name) { return std::get<int32_t>(Variable(name)->Value); }
    };

    TEST_F(Phases, IdleChoosesItsAttackByAngleAndDistance)
    {
        using Row = ChoiceRow;
        const float r = 3.0f;
        // Degrees to radians: π / 180.
        const float deg = 0.017453292f;
        // Ranges: attack when closer than 5, charge or fireballs farther than
        // 10, chase in between (beyond 6, within the chase range).
        const Row rows[] = {
            {.name = "along +x", .phase = 0, .player = {r, 0.0f, 0.0f}, .chosen = {1}},
            {.name = "along -x", .phase = 0, .player = {-r, 0.0f, 0.0f}, .chosen = {1}},
            {.name = "30 degrees off +x", .phase = 0, .player = {r * std::cos(30 * deg), 0.0f, r * std::sin(30 * deg)},
             .chosen = {1}},
            {.name = "34 degrees off -x", .phase = 0,
             .player = {-r * std::cos(34 * deg), 0.0f, -r * std::sin(34 * deg)}, .chosen = {1}},
            {.name = "36 degrees off +x", .phase = 0, .player = {r * std::cos(36 * deg), 0.0f, r * std::sin(36 * deg)},
             .chosen = {2}},
            {.name = "45 degrees", .phase = 0, .player = {2.0f, 0.0f, 2.0f}, .chosen = {2}},
            {.name = "along z", .phase = 0, .player = {0.0f, 0.0f, -4.0f}, .chosen = {2}},
            {.name = "standing high above the x axis", .phase = 0, .player = {1.0f, 3.0f, 0.0f}, .chosen = {2}},
            {.name = "on the boss", .phase = 0, .player = {0.0f, 0.0f, 0.0f}, .chosen = {1}},
            {.name = "close, not ready", .phase = 0, .player = {r, 0.0f, 0.0f}, .ready = false, .chosen = {0}},
            {.name = "far", .phase = 0, .player = {12.0f, 0.0f, 0.0f}, .chosen = {2, 3}},
            {.name = "far, not ready, in chase range", .phase = 0, .player = {12.0f, 0.0f, 0.0f}, .ready = false,
             .chosen = {6}},
            {.name = "far, not ready, out of chase range", .phase = 0, .player = {0.0f, 0.0f, 21.0f}, .ready = false,
             .chosen = {0}},
            {.name = "mid range", .phase = 0, .player = {8.0f, 0.0f, 0.0f}, .chosen = {6}},
            {.name = "mid range beyond the chase range", .phase = 0, .player = {8.0f, 0.0f, 0.0f}, .navRange = 7.9f,
             .chosen = {0}},
            {.name = "within 6", .phase = 0, .player = {0.0f, 0.0f, 6.0f}, .chosen = {0}},
            {.name = "phase 2, close", .phase = 1, .player = {r, 0.0f, 0.0f}, .chosen = {1, 2, 3, 4}},
            {.name = "phase 2, far in chase range", .phase = 1, .player = {12.0f, 0.0f, 0.0f}, .chosen = {6}},
            {.name = "phase 2, far", .phase = 1, .player = {12.0f, 0.0f, 0.0f}, .navRange = 0.0f,
             .chosen = {1, 2, 3, 4}},
        };
        // Within 5, the slam (1) is chosen up to about 35° off the x axis, and fireballs (2) at
        // 36° and beyond. The angle uses the full 3D direction, so standing 3 units up gives
        // fireballs, and standing on the boss gives the slam. When ready and farther than 10, the
        // charge or fireballs are chosen. Between those ranges, or when not ready within the chase
        // range, the boss chases, but only beyond 6. Phase 2 picks any of the four attacks
        // whenever it attacks.
        for (const Row& row : rows)
        {
            SCOPED_TRACE(row.name);
            Place(row, 0);
            // 200 calls are enough for every state in a random choice to appear at least once.
            EXPECT_EQ(IdleChoices(row.phase, 200), row.chosen);
            // An idle choice never changes the phase.
            EXPECT_EQ(Record().nextPhase, row.phase);
        }
    }

    TEST_F(Phases, ChasingStopsNearOrFarAndAttacksFromBeyondTheSecondRange)
    {
        using Row = ChoiceRow;
        // Chasing stops (0) within 6, and also within the first range when ready. It keeps chasing
        // through the second range of 10 inclusive, and attacks only beyond it when ready. Out of
        // the chase range it stops when not ready but still attacks when ready.
        const Row rows[] = {
            {.name = "within 6", .phase = 0, .player = {0.0f, 0.0f, 6.0f}, .ready = false, .chosen = {0}},
            {.name = "just beyond 6", .phase = 0, .player = {6.01f, 0.0f, 0.0f}, .ready = false, .chosen = {6}},
            {.name = "within the first range beyond 6", .phase = 0, .player = {7.0f, 0.0f, 0.0f}, .firstRange = 8.0f,
             .chosen = {0}},
            {.name = "within the first range beyond 6, not ready", .phase = 0, .player = {7.0f, 0.0f, 0.0f},
             .ready = false, .firstRange = 8.0f, .chosen = {6}},
            {.name = "between the ranges", .phase = 0, .player = {8.0f, 0.0f, 0.0f}, .chosen = {6}},
            {.name = "at exactly the second range", .phase = 0, .player = {0.0f, 0.0f, -10.0f}, .chosen = {6}},
            {.name = "far", .phase = 0, .player = {12.0f, 0.0f, 0.0f}, .chosen = {2, 3}},
            {.name = "far, not ready", .phase = 0, .player = {12.0f, 0.0f, 0.0f}, .ready = false, .chosen = {6}},
            {.name = "beyond the chase range, not ready", .phase = 0, .player = {0.0f, 0.0f, 21.0f}, .ready = false,
             .chosen = {0}},
            {.name = "beyond the chase range, ready", .phase = 0, .player = {0.0f, 0.0f, 21.0f}, .chosen = {2, 3}},
            {.name = "phase 2, within 6", .phase = 1, .player = {3.0f, 0.0f, 0.0f}, .chosen = {0}},
            {.name = "phase 2, between the ranges", .phase = 1, .player = {8.0f, 0.0f, 0.0f}, .chosen = {6}},
            {.name = "phase 2, far", .phase = 1, .player = {12.0f, 0.0f, 0.0f}, .chosen = {1, 2, 3, 4}},
            {.name = "phase 2, beyond the chase range, not ready", .phase = 1, .player = {0.0f, 0.0f, 21.0f},
             .ready = false, .chosen = {0}},
        };
        for (const Row& row : rows)
        {
            SCOPED_TRACE(row.name);
            Place(row, 6);
            EXPECT_EQ(Keys(ChaseRequests(row.phase, 200)), row.chosen);
        }
    }

    TEST_F(Phases, ChasingDrawsTheChargeTwiceAsOftenAsTheFireballsInTheFirstPhaseOnly)
    {
        // Binomial over 1200 draws: the bounds lie six standard deviations out.
        struct Row
        {
            int32_t phase;
            std::map<int32_t, int> expected;
            int tolerance;
        };
        // In phase 0, a charge (3) twice as likely as fireballs (2) gives 800 and 400 of 1200,
        // with a standard deviation of √(1200 × ⅓ × ⅔) ≈ 16.3 and six of those ≈ 98. Phase 2's
        // four equal choices give 300 each, with √(1200 × ¼ × ¾) = 15 and six of those 90.
        const Row rows[] = {
            {.phase = 0, .expected = {{2, 400}, {3, 800}}, .tolerance = 100},
            {.phase = 1, .expected = {{1, 300}, {2, 300}, {3, 300}, {4, 300}}, .tolerance = 90},
        };
        for (const Row& row : rows)
        {
            SCOPED_TRACE(row.phase);
            // The player is beyond the second range and the timer is ready, so every call attacks.
            Place({.name = "far", .phase = row.phase, .player = {12.0f, 0.0f, 0.0f}, .chosen = {}}, 6);
            const std::map<int32_t, int> requested = ChaseRequests(row.phase, 1200);
            // Asserted first, so `at` below never throws for a missing state.
            ASSERT_EQ(Keys(requested), Keys(row.expected));
            for (const auto& [state, times] : row.expected)
                EXPECT_NEAR(requested.at(state), times, row.tolerance) << "state " << state;
        }
    }

    // The enter only sets up: clip 0 marked finished, the agent in mode 1 and stage 1. The next
    // Step, with the player at 3 on x and the timer at 5 s, chooses the slam.
    TEST_F(Phases, IdleEntersWithTheIdleClipAndHoldsTheAgent)
    {
        PlacePlayer({3.0f, 0.0f, 0.0f});
        Get<NavAgent>(boss)->mode = 3;
        // A heading of (0.6, 0.8) points toward +x, which is why the clip ends up flipped.
        Get<NavAgent>(boss)->facing = {0.6f, 0.8f};
        Clip().currentAnimation = 6;
        Bosses().stateTimer = 5.0f;
        Begin(0, 0);
        Step(Bosses());
        EXPECT_EQ(Clip().currentAnimation, 0u);
        EXPECT_TRUE(Clip().finished);
        EXPECT_EQ(Get<NavAgent>(boss)->mode, 1);
        EXPECT_EQ(Record().stateStage, 1);
        EXPECT_EQ(Record().nextState, 0) << "the enter chooses nothing";
        Step(Bosses());
        EXPECT_EQ(Record().nextState, 1);
        EXPECT_TRUE(Clip().flip) << "turned toward its heading";
    }

    TEST_F(Phases, TheSecondPhaseBeginsAtExactlyHalfHealth)
    {
        struct Row
        {
            const char* name;
            int32_t state;
            float health;
            int32_t nextPhase;
            int32_t nextState;
        };
        // Health at or below 50 requests phase 1 from every state and leaves nextState as it is.
        // At 0, death (8) is requested instead and the phase stays 0.
        const Row rows[] = {
            {.name = "idle at half", .state = 0, .health = 50.0f, .nextPhase = 1, .nextState = 0},
            {.name = "idle above half", .state = 0, .health = 50.01f, .nextPhase = 0, .nextState = 0},
            {.name = "chasing at half", .state = 6, .health = 50.0f, .nextPhase = 1, .nextState = 6},
            {.name = "slam at half", .state = 1, .health = 50.0f, .nextPhase = 1, .nextState = 1},
            {.name = "fireballs at half", .state = 2, .health = 50.0f, .nextPhase = 1, .nextState = 2},
            {.name = "charge at half", .state = 3, .health = 50.0f, .nextPhase = 1, .nextState = 3},
            {.name = "idle at 0", .state = 0, .health = 0.0f, .nextPhase = 0, .nextState = 8},
            {.name = "slam at 0", .state = 1, .health = 0.0f, .nextPhase = 0, .nextState = 8},
        };
        // Far enough and not ready, so that no state chooses anything else.
        PlacePlayer({0.0f, 0.0f, -30.0f});
        for (const Row& row : rows)
        {
            SCOPED_TRACE(row.name);
            Begin(0, row.state, 1);
            // At 0 the timer is not ready for an attack.
            Bosses().stateTimer = 0.0f;
            Get<Health>(boss)->CurrentHealth = row.health;
            Step(Bosses());
            EXPECT_EQ(Record().nextPhase, row.nextPhase);
            EXPECT_EQ(Record().nextState, row.nextState);
        }
    }

    // Leaving phase 1 holds the agent, silences the boss's audio, zeroes the timer and moves to
    // phase 1 at stage 0. The second intro's enter then pauses the game, flags the transition,
    // places the camera and plays clip 1.
    TEST_F(Phases, ThePhaseChangeHoldsTheBossAndStartsTheSecondIntro)
    {
        SetVariable("PAUSE", false);
        SetVariable("PhaseTransition", false);
        Add(boss, AudioSource{}).IsActive = true;
        PlacePlayer({0.0f, 0.0f, -30.0f});
        Begin(0, 0, 1);
        Get<NavAgent>(boss)->mode = 3;
        Get<Health>(boss)->CurrentHealth = 50.0f;

        Step(Bosses()); // idle requests the phase
        // Set to 1 so the check below proves the exit zeroed it.
        Bosses().stateTimer = 1.0f;
        Step(Bosses()); // phase 1's exit
        EXPECT_EQ(Get<NavAgent>(boss)->mode, 1);
        EXPECT_FALSE(Get<AudioSource>(boss)->IsActive);
        EXPECT_EQ(Bosses().stateTimer, 0.0f);
        EXPECT_EQ(Record().phase, 1);
        EXPECT_EQ(Record().phaseStage, 0);

        // Zeroed so the check below proves the intro's enter placed the camera.
        Camera().Position = {0.0f, 0.0f, 0.0f};
        Step(Bosses()); // phase 2's intro enters
        EXPECT_TRUE(Flag("PAUSE"));
        EXPECT_TRUE(Flag("PhaseTransition"));
        EXPECT_EQ(Camera().Position, glm::vec3(8.3f, 36.7f, 11.3f));
        EXPECT_EQ(Clip().currentAnimation, 1u);
        EXPECT_EQ(Record().stateStage, 1);
    }

    // The first intro raises the camera over two seconds, then plays the roar with a shake and the
    // boss's name. When the clip ends it runs a second sweep, then clears the text and hands
    // control back.
    TEST_F(Phases, TheFirstIntroSweepsTheCameraRoarsAndHandsOver)
    {
        SetVariable("PAUSE", false);
        SetVariable("PhaseTransition", false);
        SetVariable("BOSS_TEXT_STATE", 0);
        const float dt = 0.25f;
        // Frame 1 enters with the timer at 0; frame k sees (k - 1) x 0.25 s.
        struct Checkpoint
        {
            int frame;
            glm::vec3 camera;
        };
        // The sweep is linear from (8.564, -10, 15.783) to (8.564, 40.438, 13) over 2 s, so frame
        // 5, at 1 s, is the midpoint: (-10 + 40.438) / 2 = 15.219.
        const Checkpoint rise[] = {
            {.frame = 1, .camera = {8.564f, -10.0f, 15.783f}},
            {.frame = 5, .camera = {8.564f, 15.219f, 14.3915f}},
            {.frame = 9, .camera = {8.564f, 40.438f, 13.0f}},
        };
        int frame = 0;
        for (const Checkpoint& at : rise)
        {
            SCOPED_TRACE(at.frame);
            Step(Bosses(), at.frame - frame, dt);
            frame = at.frame;
            EXPECT_FLOAT_EQ(Camera().Position.x, at.camera.x);
            EXPECT_FLOAT_EQ(Camera().Position.y, at.camera.y);
            EXPECT_FLOAT_EQ(Camera().Position.z, at.camera.z);
            EXPECT_TRUE(Flag("PAUSE"));
            EXPECT_TRUE(Flag("PhaseTransition"));
        }
        // The fog is set during the intro.
        EXPECT_EQ(Camera().fogColor, glm::vec3(0.023529414f, 0.054901965f, 0.20000002f));
        EXPECT_EQ(Camera().fog_distance, 0.6f);
        EXPECT_EQ(Camera().fog_density, 0.0f);

        // Past two seconds: the roar clip, the shake and the boss's name.
        Step(Bosses(), 1, dt);
        // Frame 10 sees 2.25 s, past the two seconds, so the roar starts: clip 6, not finished,
        // with the shake on and BOSS_TEXT_STATE at 1.
        EXPECT_EQ(Clip().currentAnimation, 6u);
        EXPECT_FALSE(Clip().finished);
        EXPECT_TRUE(Record().shakeCamera);
        EXPECT_EQ(Int("BOSS_TEXT_STATE"), 1);

        // One roar on frame 34, however long the frame lasts.
        Clip().currentFrame = 34;
        // Two frames held on frame 34 still produce one cue.
        Step(Bosses(), 2, dt);
        EXPECT_EQ(Cues(), (std::vector<Cue>{{"BossRoar", 1.5f}}));

        // The clip's end starts the second sweep.
        Clip().finished = true;
        Step(Bosses(), 1, dt);
        EXPECT_EQ(Int("BOSS_TEXT_STATE"), 2);
        // Zeroed so the check below proves the second sweep moved the camera.
        Camera().Position = {0.0f, 0.0f, 0.0f};
        Step(Bosses(), 4, dt);
        EXPECT_FLOAT_EQ(Camera().Position.x, 8.564f);
        EXPECT_FLOAT_EQ(Camera().Position.y, 31.679f);
        EXPECT_FLOAT_EQ(Camera().Position.z, 11.85f);

        Step(Bosses(), 5, dt); // past two seconds
        EXPECT_EQ(Int("BOSS_TEXT_STATE"), 0);
        // After the second sweep the text is cleared and the phase stage is back at 0; the
        // hand-over comes on the next frame.
        EXPECT_EQ(Record().phaseStage, 0);
        Step(Bosses(), 1, dt);
        EXPECT_FALSE(Flag("PAUSE"));
        EXPECT_FALSE(Flag("PhaseTransition"));
        EXPECT_FALSE(Record().shakeCamera);
        // The hand-over clears both flags and the shake, sets stage 1 and resets step and the
        // timer.
        EXPECT_EQ(Record().phaseStage, 1);
        EXPECT_EQ(Record().step, 0);
        EXPECT_EQ(Bosses().stateTimer, 0.0f);
    }

    // Death turns the boss's collider friendly, halves its clip speed and holds the agent. Over
    // 1.5 s it dims the white point and moves the camera. Only after 1.5 s does it request state
    // 9, switching to the outro scene when the project has one.
    TEST_F(Phases, DeathRequestsTheOutroOneAndAHalfSecondsAfterItBegins)
    {
        struct Row
        {
            const char* name;
            bool outro;
        };
        const Row rows[] = {
            {.name = "with the outro scene", .outro = true},
            {.name = "without it", .outro = false},
        };
        for (const Row& row : rows)
        {
            SCOPED_TRACE(row.name);
            Vantor::System::Project& project =
                GameplayTest::MakeProject(row.outro ? std::vector<std::string>{"Level_1", "Level_1_Outro"}
                                                    : std::vector<std::string>{"Level_1"});
            // The current next scene, used to show that it stays put when no outro exists.
            Vantor::System::Scene* level = project.NextScene;
            Get<Transform>(boss)->Translation = {4.0f, 0.0f, -10.0f};
            PlacePlayer({0.0f, 0.0f, -4.0f});
            Camera().Position = {1.0f, 2.0f, 3.0f};
            Camera().HDR_whitePoint = 4.0f;
            Clip().speed = 1.0f;
            Begin(0, 0, 1);
            Get<Health>(boss)->CurrentHealth = 0.0f;

            // Health 0 requests death, the next frame runs idle's exit, and the third runs death's
            // enter.
            Step(Bosses(), 3); // the request, idle's exit, death's enter
            EXPECT_EQ(Record().state, 8);
            EXPECT_EQ(Get<Collision>(boss)->EntityType, EntityType::FRIENDLY);
            EXPECT_EQ(Clip().speed, 0.5f);
            EXPECT_EQ(Get<NavAgent>(boss)->mode, 1);

            Step(Bosses(), 48); // 0.75 s: halfway
            // Halfway through, the white point has gone from 4 to 2 and the camera has moved half
            // of (4, 6, 0).
            EXPECT_FLOAT_EQ(Camera().HDR_whitePoint, 2.0f);
            EXPECT_FLOAT_EQ(Camera().Position.x, 1.0f + 0.5f * 4.0f);
            EXPECT_FLOAT_EQ(Camera().Position.y, 2.0f + 0.5f * 6.0f);
            EXPECT_FLOAT_EQ(Camera().Position.z, 3.0f);

            Step(Bosses(), 48); // exactly 1.5 s
            // At exactly 1.5 s nothing is requested yet; the request comes after the time has
            // passed.
            EXPECT_EQ(Record().nextState, 8);
            EXPECT_EQ(project.NextScene, level);
            Step(Bosses());
            EXPECT_EQ(Record().nextState, 9);
            // With an outro scene the project's next scene becomes it; without one it stays as it
            // was.
            EXPECT_EQ(project.NextScene, row.outro ? project.Scenes["Level_1_Outro"].get() : level);

            // State 9 enters and then holds, requesting only itself.
            Step(Bosses(), 4);
            EXPECT_EQ(Record().state, 9);
            EXPECT_EQ(Record().stateStage, 1);
            EXPECT_EQ(Record().nextState, 9);
            // Restored so the next row starts with a live enemy boss.
            Get<Collision>(boss)->EntityType = EntityType::ENEMIES;
            Get<Health>(boss)->CurrentHealth = 100.0f;
        }
    }

    // Death's enter turns the first child's Collision friendly as well as the boss's own.
    TEST_F(Phases, DeathTurnsTheHitBoxFriendlyOnlyWhenTheChildExists)
    {
        const EntityID child = MakeEntity("HitBox", {}, boss);
        Collision box;
        box.EntityType = EntityType::ENEMIES;
        Add(child, box);
        Begin(0, 8);
        Step(Bosses());
        EXPECT_EQ(Get<Collision>(child)->EntityType, EntityType::FRIENDLY);

        // A child id that names no entity is not read.
        Get<Collision>(child)->EntityType = EntityType::ENEMIES;
        // With an id that names no entity placed first, the real child is not touched. The boss's
        // own collider still becomes friendly.
        std::vector<EntityID>& children = Get<Meta>(boss)->children;
        children.insert(children.begin(), 4000);
        Begin(0, 8);
        Step(Bosses());
        children.erase(children.begin());
        EXPECT_EQ(Get<Collision>(child)->EntityType, EntityType::ENEMIES);
        EXPECT_EQ(Get<Collision>(boss)->EntityType, EntityType::FRIENDLY);
    }

    // The phase-1 charge enters with clip 5, turns toward the player, sets agent mode 4 and
    // records where it started and where it aims.
    TEST_F(Phases, TheFirstPhaseChargeRunsToTheWallAndReturnsToIdle)
    {
        SetVariable("BossHitWall", false);
        PlacePlayer({40.0f, 0.0f, -10.0f});
        Get<Transform>(boss)->Translation = {20.0f, 0.0f, -10.0f};
        Begin(0, 3);
        Step(Bosses()); // enter
        EXPECT_EQ(Clip().currentAnimation, 5u);
        EXPECT_TRUE(Clip().flip);
        EXPECT_EQ(Get<NavAgent>(boss)->mode, 4);
        EXPECT_EQ(Bosses().chargeOrigin, (Vec3{20.0f, 0.0f, -10.0f}));
        EXPECT_EQ(Bosses().targetPosition, (Vec3{40.0f, 0.0f, -10.0f}));

        Step(Bosses());
        // At a charge speed of 30 toward the player on +x.
        EXPECT_EQ(Get<RigidBody>(boss)->Acceleration, (Vec3{30.0f, 0.0f, 0.0f}));
        EXPECT_TRUE(Record().shakeCamera);

        // The physics carries the boss into the east wall.
        Get<Transform>(boss)->Translation.x = 28.0f;
        // Moved as if the physics had carried it to x 28, past the east limit of 27.
        Get<RigidBody>(boss)->Velocity = {12.0f, 0.0f, 0.0f};
        Step(Bosses());
        // Pulled 0.5 inside the wall, with its motion zeroed and the shake off, and moved to stage
        // 2.
        EXPECT_FLOAT_EQ(Get<Transform>(boss)->Translation.x, 26.5f);
        EXPECT_EQ(Get<RigidBody>(boss)->Velocity, (Vec3{}));
        EXPECT_EQ(Get<RigidBody>(boss)->Acceleration, (Vec3{}));
        EXPECT_FALSE(Record().shakeCamera);
        EXPECT_EQ(Record().stateStage, 2);
        Step(Bosses(), 2); // its exit asks for idle, which then enters
        EXPECT_EQ(Record().state, 0);
        Step(Bosses());
        EXPECT_EQ(Clip().currentAnimation, 0u);
    }

    // The charge runs in both phases without an AudioSource. With one, the enter starts it, and
    // hitting the wall stops it and clears BossHitWall.
    TEST_F(Phases, TheChargeUsesTheAudioSourceOnlyWhenThereIsOne)
    {
        PlacePlayer({10.0f, 0.0f, -10.0f});
        Get<Transform>(boss)->Translation = {0.0f, 0.0f, -10.0f};
        struct Row
        {
            const char* name;
            int32_t phase;
        };
        const Row rows[] = {{.name = "phase 1", .phase = 0}, {.name = "phase 2", .phase = 1}};
        for (const Row& row : rows)
        {
            SCOPED_TRACE(row.name);
            Begin(row.phase, 3);
            Step(Bosses(), 2);
            EXPECT_EQ(Record().state, 3) << "without a sound the charge runs";
            // The player lies on +x, so all of the acceleration is on x.
            EXPECT_EQ(Get<RigidBody>(boss)->Acceleration.x, Record().charge_speed);
        }

        // Added only now, so the rows above ran without a sound.
        Add(boss, AudioSource{});
        Begin(0, 3);
        Step(Bosses());
        EXPECT_TRUE(Get<AudioSource>(boss)->IsActive);
        SetVariable("BossHitWall", true);
        Step(Bosses());
        EXPECT_FALSE(Get<AudioSource>(boss)->IsActive);
        EXPECT_FALSE(Flag("BossHitWall"));
    }

    // In phase 2 the charge is a series of runs with half-second pauses between them. A run that
    // strikes leads into a recovery at double clip speed, and the state returns to idle only after
    // more than 1.5 s.
    TEST_F(Phases, TheTripleChargeEndsEarlyWhenItStrikes)
    {
        SetVariable("BossHitWall", false);
        PlacePlayer({10.0f, 0.0f, -10.0f});
        Get<Transform>(boss)->Translation = {0.0f, 0.0f, -10.0f};
        Record().attack = 1.0f;
        Begin(1, 3);
        Step(Bosses()); // enter
        // The phase-2 enter sets its own speed of 60 and duration of 5 s.
        EXPECT_EQ(Record().charge_speed, 60.0f);
        EXPECT_EQ(Record().charge_duration, 5.0f);

        // The first run ends at the wall without a hit: a pause, then another run.
        *Variable("BossHitWall") = true;
        // Reaching the wall without a hit counts one run, starts the pause (step 1) and holds the
        // agent.
        Step(Bosses());
        EXPECT_EQ(Bosses().actionCount, 1);
        EXPECT_EQ(Record().step, 1);
        EXPECT_EQ(Get<NavAgent>(boss)->mode, 1);
        // 32 frames of 1/64 s make half a second; the next run starts with clip 5.
        Step(Bosses(), 32); // half a second
        EXPECT_EQ(Record().step, 0);
        EXPECT_EQ(Clip().currentAnimation, 5u);

        // The second run strikes: the charge ends early in its recovery.
        const EntityID child = MakeEntity("HitBox", {}, boss);
        // The box reaches 12 along x, so the player at 10 is inside it. With an attack of 1 the
        // hit deals 10.
        Collision box;
        box.Collider = AABBShape{ShapeID::SID_AABB, {12.0f, 1.0f}};
        box.Shape = ShapeID::SID_AABB;
        Add(child, box);
        Step(Bosses());
        EXPECT_TRUE(Bosses().chargeHit);
        EXPECT_FLOAT_EQ(PlayerHealth(player), 90.0f);
        *Variable("BossHitWall") = true;
        // After the strike, the wall ends the run into recovery: clip 8 at speed 2, with chargeHit
        // cleared.
        Step(Bosses());
        EXPECT_EQ(Bosses().actionCount, 2);
        EXPECT_EQ(Record().step, 2);
        EXPECT_EQ(Clip().currentAnimation, 8u);
        EXPECT_EQ(Clip().speed, 2.0f);
        EXPECT_FALSE(Bosses().chargeHit);
        // 96 frames make exactly 1.5 s.
        Step(Bosses(), 96);
        EXPECT_EQ(Record().nextState, 3) << "not at exactly 1.5 s";
        Step(Bosses());
        EXPECT_EQ(Record().nextState, 0);
        EXPECT_EQ(Clip().speed, 1.0f);
    }

    // The leap spawns a telegraph on take-off, flies the boss as a friendly trigger with its clip
    // held, and lands it back at its ground height. One frame after landing it spawns a ring of 24
    // shots and the shockwave pair, with a single cue.
    TEST_F(Phases, TheLeapPassesThroughEverythingUntilItLands)
    {
        MakePrefab("Telegraph", [](Entity& mark) { mark.AddComponent(Projectile{}); });
        PlacePlayer({10.0f, 0.0f, -10.0f});
        // 4.971 is the height the landing returns the boss to.
        Get<Transform>(boss)->Translation = {0.0f, 4.971f, -10.0f};
        Begin(1, 4);
        Step(Bosses()); // enter
        EXPECT_EQ(Clip().currentAnimation, 9u);
        Clip().currentFrame = 10;
        Step(Bosses()); // take-off
        // 20 across covers the 10 units to the player in the half-second flight.
        EXPECT_EQ(Record().jumpVelocity, (Vec3{20.0f, 75.0f, 0.0f}));
        const EntityID mark = Children(layer).back();
        // The mark sits on the player's spot on the ground and lasts 0.5 s, the flight time.
        EXPECT_EQ(Get<Transform>(mark)->Translation, (Vec3{10.0f, 0.01f, -10.0f}));
        EXPECT_EQ(Get<Transform>(mark)->Scale, (Vec3{3.0f, 3.0f, 1.0f}));
        EXPECT_EQ(Get<Projectile>(mark)->LifeSpan, 0.5f);

        Clip().currentFrame = 33;
        Step(Bosses());
        // In the air the boss is friendly and a trigger, so it passes through everything.
        EXPECT_EQ(Get<Collision>(boss)->EntityType, EntityType::FRIENDLY);
        EXPECT_TRUE(Get<Collision>(boss)->IsTrigger);
        // Frame 33 is held back at 31 while the boss flies.
        EXPECT_EQ(Clip().currentFrame, 31u) << "held in the air";
        int frames = 1;
        // Capped at 200 frames so a leap that never lands fails the checks instead of hanging.
        while (Record().step == 1 && frames < 200)
        {
            Step(Bosses());
            ++frames;
        }
        EXPECT_EQ(Record().step, 2);
        EXPECT_EQ(Get<Collision>(boss)->EntityType, EntityType::ENEMIES);
        EXPECT_FALSE(Get<Collision>(boss)->IsTrigger);
        EXPECT_EQ(Get<Transform>(boss)->Translation.y, 4.971f);
        EXPECT_EQ(Record().jumpVelocity, (Vec3{}));
        // 75 up at 300 down a second: half a second in the air, moving 20 a second.
        EXPECT_NEAR(frames / 64.0f, 0.5f, 0.05f);
        EXPECT_NEAR(Get<Transform>(boss)->Translation.x, 10.0f, 1.0f);

        // The landing, once: a ring of 24, the slam's sound and the shockwave pair.
        MakePrefab("Boss1Projectile", [](Entity& shot) {
            // Only the telegraph existed until now, so take-off and flight could spawn nothing
            // else.
            shot.AddComponent(RigidBody{});
            shot.AddComponent(Projectile{});
        });
        MakePrefab("Boss1Shockwave", [](Entity& wave) { wave.AddComponent(NavAgent{}); });
        MakePrefab("Boss1Slam", [](Entity&) {});
        const size_t present = Children(layer).size();
        const size_t cues = Cues().size();
        Step(Bosses(), 2);
        const std::vector<EntityID> children = Children(layer);
        // 24 ring shots, then the shockwave, then the slam.
        ASSERT_EQ(children.size(), present + 26);
        const Vec3 landed = Get<Transform>(boss)->Translation;
        // The shots are 15° apart, so the sixth is at 90°: 3 units out on +z, flying at 10 along
        // z.
        const Transform& sixth = *Get<Transform>(children[present + 6]); // 90 degrees
        ExpectNear(sixth.Translation, {landed.x, 0.1f, landed.z + 3.0f});
        EXPECT_NEAR(Get<RigidBody>(children[present + 6])->Velocity.z, 10.0f, 1e-4f);
        const EntityID wave = children[present + 24];
        ExpectNear(Get<Transform>(wave)->Translation, {landed.x, 0.01f, landed.z});
        EXPECT_EQ(Get<Transform>(wave)->Scale, (Vec3{5.0f, 5.0f, 1.0f}));
        EXPECT_EQ(Get<NavAgent>(wave)->target, player);
        EXPECT_EQ(Get<Skill>(wave)->callback, &ShockwaveCallbackFn);
        // The slam effect spawns on the shockwave's spot.
        EXPECT_EQ(Get<Transform>(children[present + 25])->Translation, Get<Transform>(wave)->Translation);
        ASSERT_EQ(Cues().size(), cues + 1);
        EXPECT_EQ(Cues().back(), (Cue{"SlamOnly", 1.0f}));

        Clip().finished = true;
        Step(Bosses());
        // The clip's end returns the boss to idle and resets step.
        EXPECT_EQ(Record().nextState, 0);
        EXPECT_EQ(Record().step, 0);
    }
}

namespace Boss1Test
{
    // Phase 2's intro pauses the game and leaps to the home position. It then roars, slams three
    // times while turning between slams, roars again and hands control back.
    TEST_F(Phases, TheSecondIntroLeapsHomeRoarsSlamsThriceAndHandsOver)
    {
        SetVariable("PAUSE", false);
        SetVariable("PhaseTransition", false);
        Get<NavAgent>(boss)->homePosition = {10.0f, 0.0f, -20.0f};
        Get<Transform>(boss)->Translation = {0.0f, 4.971f, -20.0f};
        Record().phase = Record().nextPhase = 1;

        Step(Bosses()); // enter
        EXPECT_TRUE(Flag("PAUSE"));
        EXPECT_TRUE(Flag("PhaseTransition"));
        // Home lies at +x from the boss, so the clip is flipped.
        EXPECT_TRUE(Clip().flip) << "facing the start point";
        EXPECT_EQ(Get<NavAgent>(boss)->mode, 1);
        Clip().currentFrame = 10;
        Step(Bosses()); // take-off toward the start point
        // The same take-off as the leap: 10 units away, covered in half a second.
        EXPECT_EQ(Record().jumpVelocity, (Vec3{20.0f, 75.0f, 0.0f}));
        // Capped at 200 frames so a leap that never lands cannot hang the test.
        for (int frame = 0; frame < 200 && Record().step == 1; ++frame)
            Step(Bosses());
        ASSERT_EQ(Record().step, 2);
        EXPECT_NEAR(Get<Transform>(boss)->Translation.x, 10.0f, 1.0f);

        Clip().finished = true;
        Step(Bosses(), 2); // landed; then the roar clip
        EXPECT_EQ(Clip().currentAnimation, 6u);
        Clip().currentFrame = 34;
        Step(Bosses(), 2);
        EXPECT_TRUE(Record().shakeCamera);
        Clip().finished = true;
        Step(Bosses());
        // The slams play clip 2 at speed 7.
        EXPECT_EQ(Clip().currentAnimation, 2u);
        EXPECT_EQ(Clip().speed, 7.0f);

        // Three slams, turning between them.
        std::vector<bool> facing;
        // Each slam passes its impact frame, 42, then ends at 45 with the clip finished; the
        // facing alternates after each slam.
        for (int slam = 0; slam < 3; ++slam)
        {
            Clip().currentFrame = 42;
            Step(Bosses());
            Clip().currentFrame = 45;
            Clip().finished = true;
            Step(Bosses());
            facing.push_back(Clip().flip);
        }
        EXPECT_EQ(facing, (std::vector<bool>{false, true, false}));
        // After the third slam the second roar begins at normal speed, with the shake off.
        EXPECT_EQ(Clip().currentAnimation, 6u);
        EXPECT_EQ(Clip().speed, 1.0f);
        EXPECT_FALSE(Record().shakeCamera);

        Clip().currentFrame = 34;
        Step(Bosses());
        Clip().finished = true;
        Step(Bosses());
        // Each roar plays once at 1.5, and each slam once at 0.7.
        EXPECT_EQ(Cues(), (std::vector<Cue>{{"BossRoar", 1.5f},
                                             {"SlamOnly", 0.7f},
                                             {"SlamOnly", 0.7f},
                                             {"SlamOnly", 0.7f},
                                             {"BossRoar", 1.5f}}));
        EXPECT_EQ(Record().phaseStage, 1);
        EXPECT_FALSE(Flag("PAUSE"));
        EXPECT_FALSE(Flag("PhaseTransition"));
        EXPECT_FALSE(Record().shakeCamera);
        EXPECT_EQ(Bosses().stateTimer, 0.0f);
    }

    // Phase 2's slam strikes on one side and then the other, sending a ring of 12 shots from 5
    // units to the facing side each time.
    TEST_F(Phases, TheDoubleSlamSendsARingFromEachSide)
    {
        MakePrefab("Boss1Projectile", [](Entity& shot) {
            shot.AddComponent(RigidBody{});
            shot.AddComponent(Projectile{});
        });
        PlacePlayer({0.0f, 0.0f, 30.0f});
        Get<Transform>(boss)->Translation = {0.0f, 0.0f, -10.0f};
        // A heading of +x gives a flipped clip, so the first ring comes from x 5.
        Get<NavAgent>(boss)->facing = {1.0f, 0.0f};
        Begin(1, 1);
        Step(Bosses()); // enter
        EXPECT_EQ(Clip().speed, 5.0f);
        EXPECT_TRUE(Clip().flip);

        struct Row
        {
            const char* name;
            float side;
        };
        const Row rows[] = {{.name = "first slam, facing +x", .side = 5.0f},
                            {.name = "second slam, facing -x", .side = -5.0f}};
        for (const Row& row : rows)
        {
            SCOPED_TRACE(row.name);
            const size_t present = Children(layer).size();
            Clip().currentFrame = 41;
            // Both impact frames play a cue, but only one ring is spawned.
            Step(Bosses(), 2); // two impact frames, one ring
            const std::vector<EntityID> children = Children(layer);
            ASSERT_EQ(children.size(), present + 12);
            for (int i = 0; i < 12; ++i)
            {
                SCOPED_TRACE(i);
                const EntityID shot = children[present + i];
                // 0.5235988 is π/6, so the 12 shots are 30° apart. Each faces -a and flies at 10
                // along (cos a, sin a).
                const float a = static_cast<float>(i) * 0.5235988f;
                ExpectNear(Get<Transform>(shot)->Translation, {row.side, 0.1f, -10.0f});
                EXPECT_FLOAT_EQ(Get<Transform>(shot)->Rotation.y, -a);
                const Vec3 v = Get<RigidBody>(shot)->Velocity;
                EXPECT_NEAR(v.x, 10.0f * std::cos(a), 1e-4f);
                EXPECT_NEAR(v.z, 10.0f * std::sin(a), 1e-4f);
            }
            // `&row - rows + 1` is the row's position counting from 1, so each slam adds two cues.
            EXPECT_EQ(Cues().size(), 2u * (&row - rows + 1)) << "each impact frame strikes";
            // Ending the clip after the first slam starts the second, turned the other way.
            Clip().currentFrame = 50;
            Clip().finished = true;
            Step(Bosses());
        }
        EXPECT_EQ(Record().nextState, 0);
        // The exit restores the clip speed and clears the action count.
        Step(Bosses()); // exit
        EXPECT_EQ(Clip().speed, 1.0f);
        EXPECT_EQ(Bosses().actionCount, 0);
    }

    // The burst fires from frame 34 every eighth frame of 1/64 s, with the shake on, until the
    // clip ends. It then clears the shake and returns to idle.
    TEST_F(Phases, TheFireballBurstShootsFromTheRoarFrameUntilTheClipEnds)
    {
        MakePrefab("Boss1Projectile", [](Entity& shot) {
            shot.AddComponent(RigidBody{});
            shot.AddComponent(Projectile{});
        });
        PlacePlayer({0.0f, 0.0f, 4.0f});
        Get<RigidBody>(boss)->Velocity = {3.0f, 0.0f, 0.0f};
        Begin(0, 2);
        Step(Bosses()); // enter
        EXPECT_EQ(Clip().currentAnimation, 6u);
        EXPECT_EQ(Get<NavAgent>(boss)->mode, 4);
        // The enter stops the boss and puts the agent in mode 4.
        EXPECT_EQ(Get<RigidBody>(boss)->Velocity, (Vec3{}));

        Clip().currentFrame = 33;
        // Before frame 34 no shot fires, however many frames pass.
        Step(Bosses(), 3);
        EXPECT_TRUE(Cues().empty());
        Clip().currentFrame = 34;
        Step(Bosses(), 10); // shots on the 1st and the 9th frame
        EXPECT_EQ(Cues(), (std::vector<Cue>(2, Cue{"BossFire", 0.5f})));
        EXPECT_TRUE(Record().shakeCamera);
        Clip().finished = true;
        Step(Bosses());
        EXPECT_FALSE(Record().shakeCamera);
        EXPECT_EQ(Record().nextState, 0);
        EXPECT_EQ(Bosses().stateTimer, 0.0f);
    }

    // Entering the fireball state in phase 2 sets the second attack radius to 10, while phase 0
    // leaves it at 5.
    TEST_F(Phases, OnlyTheSecondPhaseFireballBurstWidensTheSecondAttackRadiusToTen)
    {
        for (int32_t phase : {0, 1})
        {
            SCOPED_TRACE(phase);
            Record().second_attack_radius = 5.0f;
            Begin(phase, 2);
            Step(Bosses());
            EXPECT_EQ(Record().second_attack_radius, phase == 0 ? 5.0f : 10.0f);
        }
    }
}

namespace Boss1Test
{
    // Each state's enter logs an INIT line at info level, and the formatted line names the source
    // file of its phase, followed by a colon.
    TEST_F(Phases, StatesLogTheirEnterFromTheirOwnSource)
    {
        struct Row
        {
            const char* name;
            int32_t phase, state;
            std::string message, file;
        };
        const Row rows[] = {
            {.name = "phase 1 idle", .phase = 0, .state = 0, .message = "INIT IDLE", .file = "Boss1Phase1.cpp"},
            {.name = "phase 1 chase", .phase = 0, .state = 6, .message = "INIT CHASE", .file = "Boss1Phase1.cpp"},
            {.name = "phase 1 slam", .phase = 0, .state = 1, .message = "INIT ATTACK1", .file = "Boss1Phase1.cpp"},
            {.name = "phase 2 idle", .phase = 1, .state = 0, .message = "INIT IDLE", .file = "Boss1Phase2.cpp"},
            {.name = "phase 2 fireballs", .phase = 1, .state = 2, .message = "INIT ATTACK2", .file = "Boss1Phase2.cpp"},
        };
        for (const Row& row : rows)
        {
            SCOPED_TRACE(row.name);
            // Cleared so the search sees only this row's lines.
            VantorTest::Log().Clear();
            Begin(row.phase, row.state);
            Step(Bosses());
            const auto lines = VantorTest::Log().Lines();
            const auto found = std::find_if(lines.begin(), lines.end(),
                                            [&](const VantorTest::LogLine& line) { return line.Message == row.message; });
            ASSERT_NE(found, lines.end());
            EXPECT_EQ(found->Level, spdlog::level::info);
            // The leading space and trailing colon make the match hit only the file name as a
            // whole.
            EXPECT_NE(found->Formatted.find(" " + row.file + ":"), std::string::npos) << found->Formatted;
        }
    }
}
