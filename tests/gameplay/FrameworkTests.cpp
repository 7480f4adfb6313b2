/*
 * Tests the gameplay framework by driving Boss1System frames through the Rig fixture. They check
 * how state and phase changes are sequenced, how pause, mistyped variables and unknown sounds are
 * handled, and how the camera, the global light, prefab spawning, random draws and placement
 * behave. The Framework fixture's Run wraps RunBossFrame in a callback that records each phase
 * call, marks a newly entered state or phase as running, and then hands the boss to the test's act
 * lambda. Components, variables, camera and prefabs come from Rig and are shared by every call
 * within one test. The GameplayRandom and Placement suites use plain TEST and call the free
 * functions directly.
 */
#include "support/GameplayRig.h"

#include <algorithm>
#include <vector>

#include "Vantor/AI/GridMesh.h"
#include "Vantor/ECS/Components/Animator.h"
#include "Vantor/ECS/Components/Boss1.h"
#include "Vantor/ECS/Components/Boss2.h"
#include "Vantor/ECS/Components/Boss3.h"
#include "Vantor/ECS/Components/Collision.h"
#include "Vantor/ECS/Components/Health.h"
#include "Vantor/ECS/Components/Minion.h"
#include "Vantor/ECS/Components/NavAgent.h"
#include "Vantor/ECS/Components/Projectile.h"
#include "Vantor/ECS/Components/RigidBody.h"
#include "Vantor/ECS/Components/Skill.h"
#include "Vantor/ECS/Components/Transform.h"
#include "Vantor/ECS/ParticleAttractor.h"
#include "Vantor/EntityPool/EntityPool.h"
#include "Vantor/Prefab/PrefabManager.h"
#include "Vantor/Systems/Scripting/Boss1System.h"
#include "Vantor/Systems/Scripting/Boss2System.h"
#include "Vantor/Systems/Scripting/Boss3System.h"
#include "Vantor/Systems/Scripting/BossFrame.h"
#include "Vantor/Systems/Scripting/GameplayCommon.h"
#include "Vantor/Systems/Scripting/MinionSystem.h"
#include "Vantor/Systems/Scripting/ProjectileSystem.h"
#include "Vantor/Systems/Scripting/SkillsSystem.h"

namespace GameplayTest
{
    using namespace Vantor::ECS;

    namespace
    {
        // One call of the phase function as the boss saw it.
        struct Call
        {
            // The 1-based loop counter from Run, not an engine frame number.
            int frame;
            EntityID entity;
            // In these tests a stage reads 0 on the call after entering, 1 while running (set by
            // Run's callback), and 2 on the exit call one frame after a change was requested.
            int32_t phase, phaseStage, state, stateStage;
            // The defaulted comparison lets EXPECT_EQ compare whole vectors of recorded calls.
            bool operator==(const Call&) const = default;
        };

        // GoogleTest finds this by argument-dependent lookup, so a failed comparison prints each
        // call readably instead of as raw bytes.
        void PrintTo(const Call& c, std::ostream* out)
        {
            *out << "frame " << c.frame << " e" << c.entity << " phase " << c.phase << "/" << c.phaseStage
                 << " state " << c.state << "/" << c.stateStage;
        }
    }

    class Framework : public Rig
    {
    protected:
        // Builds a boss that has only a Boss1 record and a default NavAgent; the frame copies the
        // record's speed into the NavAgent, as OnlyTheLowerIdOfTwoBossesActs checks.
        EntityID MakeBoss(const std::string& name, float speed = 7.0f)
        {
            const EntityID boss = MakeEntity(name);
            Boss1 record;
            record.speed = speed;
            Add(boss, record);
            Add(boss, NavAgent{});
            return boss;
        }

        // Runs frames 1..count of Boss1System's frame; `act` may change the
        // boss in the phase call of a frame. Records every phase call.
        template <typename Act>
        std::vector<Call> Run(int count, Act&& act)
        {
            std::vector<Call> calls;
            Boss1System& system = System<Boss1System>();
            // Each iteration is one boss frame with a delta of 0.25; the callback captures frame
            // by reference, so each record holds the current loop value.
            for (int frame = 1; frame <= count; ++frame)
                RunBossFrame<Boss1>(system, 0.25f, Components(), [&](Boss1& boss, EntityID entity, ComponentManager&) {
                    // The snapshot is taken before the stages are promoted, so an entering call is
                    // recorded with stage 0.
                    calls.push_back({frame, entity, boss.phase, boss.phaseStage, boss.state, boss.stateStage});
                    // An entered state or phase marks itself running.
                    if (boss.stateStage == 0)
                        boss.stateStage = 1;
                    // Without this promotion a state or phase would stay at stage 0 and be treated
                    // as entering on every frame.
                    if (boss.phaseStage == 0)
                        boss.phaseStage = 1;
                    // act runs last, so it sees stage 1 while running and stage 2 only on an exit
                    // call.
                    act(frame, boss);
                });
            return calls;
        }
    };

    TEST_F(Framework, StateAndPhaseChangesExitOneFrameLaterAndEnterTheFrameAfter)
    {
        const EntityID boss = MakeBoss("Boss");
        // Checking stateStage == 2 makes the phase request happen only inside the state's exit
        // call, not in an ordinary running call.
        const auto calls = Run(5, [](int frame, Boss1& b) {
            if (frame == 2)
                b.nextState = 3;
            if (frame == 3 && b.stateStage == 2)
                b.nextPhase = 1; // requested during the state's exit call
        });
        // Frame 4 shows the new state entering at stage 0 while the phase reports stage 2, its
        // exit. In frame 5 phase 1 enters and the state reads stage 0 again, so a phase change
        // re-enters the current state.
        const std::vector<Call> expected{
            {1, boss, 0, 0, 0, 0}, // both enter
            {2, boss, 0, 1, 0, 1}, // the state writes nextState 3
            {3, boss, 0, 1, 0, 2}, // its exit call; a phase change is requested
            {4, boss, 0, 2, 3, 0}, // the new state enters; the old phase exits
            {5, boss, 1, 0, 3, 0}, // the new phase enters; the state enters again
        };
        EXPECT_EQ(calls, expected);
        EXPECT_EQ(Get<Boss1>(boss)->phase, 1);
    }

    TEST_F(Framework, ASelfRequestedStateDoesNotExitAndReenter)
    {
        MakeBoss("Boss");
        // Requesting the current state every frame must leave stateStage at 1: there is no exit
        // call (2) and no re-entry (0).
        const auto calls = Run(3, [](int, Boss1& b) { b.nextState = b.state; });
        ASSERT_EQ(calls.size(), 3u);
        EXPECT_EQ(calls[1].stateStage, 1);
        EXPECT_EQ(calls[2].stateStage, 1);
    }

    TEST_F(Framework, OnlyTheLowerIdOfTwoBossesActs)
    {
        const EntityID first = MakeBoss("First", 7.0f);
        const EntityID second = MakeBoss("Second", 9.0f);
        // The test depends on creation order giving the first boss the lower id.
        ASSERT_LT(first, second);
        Get<NavAgent>(second)->Speed = 1.0f;
        const auto calls = Run(2, [](int, Boss1&) {});
        ASSERT_EQ(calls.size(), 2u);
        EXPECT_EQ(calls[0].entity, first);
        EXPECT_EQ(calls[1].entity, first);
        // Only the acting boss gets its NavAgent speed overwritten from its record (7); the second
        // keeps the 1 set by hand.
        EXPECT_EQ(Get<NavAgent>(first)->Speed, 7.0f);
        EXPECT_EQ(Get<NavAgent>(second)->Speed, 1.0f);
    }

    TEST_F(Framework, PauseSkipsTheBossesWhileTheTimerRuns)
    {
        MakeBoss("Boss");
        SetVariable("GLOBAL_PAUSE", true);
        Boss1System& system = System<Boss1System>();
        // The act lambda would request state 2 if it ever ran, but no call is recorded while
        // paused.
        const auto calls = Run(4, [](int, Boss1& b) { b.nextState = 2; });
        EXPECT_TRUE(calls.empty());
        // Four paused frames of 0.25 add up to 1.0, so the system's stateTimer keeps advancing
        // while the bosses are skipped.
        EXPECT_FLOAT_EQ(system.stateTimer, 1.0f);

        *Variable("GLOBAL_PAUSE") = false;
        // Once unpaused, a single frame yields exactly one phase call again.
        EXPECT_EQ(Run(1, [](int, Boss1&) {}).size(), 1u);
    }

    TEST_F(Framework, AMistypedVariableOrAnUnknownSoundIsReportedOnceAndSkipped)
    {
        MakeBoss("Boss");
        SetVariable("GLOBAL_PAUSE", 1);
        // The log is cleared so the counts below include only this test's warnings.
        VantorTest::Log().Clear();
        EXPECT_EQ(Run(2, [](int, Boss1&) {}).size(), 2u) << "a mistyped pause does not pause";
        EXPECT_EQ(PlayCue("Nope", 1.0f), -1);
        EXPECT_EQ(PlayCue("Nope", 1.0f), -1);
        const auto warnings = VantorTest::Log().Messages(spdlog::level::warn);
        // Two frames read the Int-typed pause, yet the warning appears only once.
        EXPECT_EQ(std::count(warnings.begin(), warnings.end(), "Gameplay - global variable GLOBAL_PAUSE is Int, not Bool"),
                  1);
        // Both calls with the unregistered cue return -1, but only one warning is logged and no
        // cue is recorded.
        EXPECT_EQ(std::count(warnings.begin(), warnings.end(), "Gameplay - sound Nope is not registered"), 1);
        EXPECT_TRUE(Cues().empty());
    }

    TEST_F(Framework, TheGlobalLightFollowsTheCamera)
    {
        MakeBoss("Boss");
        const EntityID light = MakeEntity("Light");
        SetVariable("GlobalLight", static_cast<int32_t>(light));
        Camera().Position = {1.0f, 2.0f, 3.0f};
        Run(1, [](int, Boss1&) {});
        // For a camera at (1, 2, 3) the light's translation becomes (1, 3, -2).
        EXPECT_EQ(Get<Transform>(light)->Translation, (Vec3{1.0f, 3.0f, -2.0f}));

        // A light id that names no entity, or a variable of another type, moves nothing.
        SetVariable("GlobalLight", 9999);
        // 9999 names no entity here, so this frame must leave the light where the first frame put
        // it.
        Run(1, [](int, Boss1&) {});
        SetVariable("GlobalLight", 2.0f);
        Run(1, [](int, Boss1&) {});
        // The unchanged translation covers both the unknown id and the Float-typed variable.
        EXPECT_EQ(Get<Transform>(light)->Translation, (Vec3{1.0f, 3.0f, -2.0f}));
    }

    TEST_F(Framework, TheShakeMovesTheCameraByTheNoiseOfTheTimer)
    {
        const EntityID boss = MakeBoss("Boss");
        Get<Boss1>(boss)->shakeCamera = true;
        Camera().Position = {0.0f, 0.0f, 0.0f};
        Run(1, [](int, Boss1&) {});
        // The expected time is the single 0.25 frame scaled by 7, the value passed to
        // FractalNoise.
        const float t = 0.25f * 7.0f;
        // The x offset samples the noise at 1 and the y offset at 10, so the two axes shake
        // independently.
        EXPECT_FLOAT_EQ(Camera().Position.x, FractalNoise(1.0f, t, 0.0f, 4) * 0.26666668f);
        EXPECT_FLOAT_EQ(Camera().Position.y, FractalNoise(10.0f, t, 0.0f, 4) * 0.26666668f);
    }

    TEST_F(Framework, TheIntroCameraMovesForTwoSeconds)
    {
        const Vec3 start{0.0f, 10.0f, 0.0f};
        const Vec3 end{4.0f, 20.0f, -8.0f};
        // Halfway through the two seconds the camera sits at the midpoint (2, 15, -4), and the
        // call returns false while the move runs.
        EXPECT_FALSE(IntroCameraMove(1.0f, start, end));
        EXPECT_EQ(Camera().Position, glm::vec3(2.0f, 15.0f, -4.0f));
        EXPECT_FALSE(IntroCameraMove(2.0f, start, end));
        EXPECT_EQ(Camera().Position, glm::vec3(4.0f, 20.0f, -8.0f));
        // Moving the camera by hand shows that a call past two seconds leaves it untouched and
        // returns true.
        Camera().Position = {9.0f, 9.0f, 9.0f};
        EXPECT_TRUE(IntroCameraMove(2.01f, start, end));
        EXPECT_EQ(Camera().Position, glm::vec3(9.0f, 9.0f, 9.0f));
    }

    TEST_F(Framework, BeginPlayCompletesTheBossAndItsProjectilePrefab)
    {
        // OnBeginPlay finds the player as the entity whose NavAgent has the PLAYER type and makes
        // it the boss's target.
        const EntityID player = MakeEntity("Player");
        NavAgent agent;
        agent.AgentType = AgentType::PLAYER;
        Add(player, agent);
        const EntityID boss = MakeEntity("Boss");
        // The boss starts with only its Boss1 record; everything checked below is added by
        // OnBeginPlay.
        Add(boss, Boss1{});

        System<Boss1System>().OnBeginPlay(Components());

        const NavAgent* added = Get<NavAgent>(boss);
        ASSERT_NE(added, nullptr);
        EXPECT_EQ(added->AgentType, AgentType::ENEMIES);
        EXPECT_EQ(added->mode, 1);
        EXPECT_EQ(added->target, player);
        const Collision* collision = Get<Collision>(boss);
        ASSERT_NE(collision, nullptr);
        EXPECT_EQ(collision->EntityType, EntityType::ENEMIES);
        EXPECT_NE(Get<RigidBody>(boss), nullptr);
        EXPECT_NE(Get<Animator>(boss), nullptr);

        // The missing projectile prefab is made, with what projectiles need.
        Entity* prefab = Vantor::g_PrefabManager->GetPrefab(Get<Boss1>(boss)->projectilePrefab);
        // The prefab is looked up by the name OnBeginPlay wrote into the boss's projectilePrefab
        // field.
        ASSERT_NE(prefab, nullptr);
        EXPECT_NE(prefab->GetComponent<RigidBody>(), nullptr);
        EXPECT_NE(prefab->GetComponent<Collision>(), nullptr);
        EXPECT_NE(prefab->GetComponent<Animator>(), nullptr);
        // The prefab entity is in neither system's entity set, so it is not updated like a live
        // projectile or boss.
        EXPECT_FALSE(System<ProjectileSystem>().Entities.contains(prefab->ID));
        EXPECT_FALSE(System<Boss1System>().Entities.contains(prefab->ID));

        // The first boss's arena replaces the navigation grid and rebuilds it.
        const Vantor::AI::GridMesh& grid = *Vantor::AI::g_GridMesh;
        EXPECT_EQ(grid.position, (Vec3{-20.0f, 0.0f, -48.5f}));
        EXPECT_EQ(grid.cellHalfSize, (vek::Vector2<float>{1.0f, 1.0f}));
        EXPECT_EQ(grid.rows, 30);
        EXPECT_EQ(grid.columns, 30);
        ASSERT_EQ(grid.cells.size(), 30u);
        ASSERT_EQ(grid.cells.back().size(), 30u);
        // The last centre is the grid position plus 29 steps of 2 (twice the half size) on x and
        // z: -20 + 58 = 38 and -48.5 + 58 = 9.5.
        EXPECT_EQ(grid.cells.back().back().centre, (Vec3{38.0f, 0.0f, 9.5f}));
    }

    TEST_F(Framework, BeginPlayNamesAMissingProjectilePrefabAfterItsSystem)
    {
        // One enemy of each kind whose own prefab is missing; the minion also
        // gets a default Health, the bosses do not.
        const auto beginPlay = [&](Vantor::ECS::System& system, auto record, auto field) {
            const EntityID enemy = MakeEntity("Enemy");
            Add(enemy, record);
            system.OnBeginPlay(Components());
            // decltype(record) names the component type, so one lambda serves Boss3, Boss2 and
            // Minion.
            return std::pair{enemy, Get<decltype(record)>(enemy)->*field};
        };
        // The third boss's own prefab is the minion's fallback, so it begins first.
        const auto [boss3, boss3Prefab] = beginPlay(System<Boss3System>(), Boss3{}, &Boss3::projectilePrefab);
        const auto [boss2, boss2Prefab] = beginPlay(System<Boss2System>(), Boss2{}, &Boss2::meteorPrefab);
        const auto [minion, minionPrefab] = beginPlay(System<MinionSystem>(), Minion{}, &Minion::skill_prefab);
        EXPECT_EQ(boss3Prefab, "Boss3Projectile");
        EXPECT_EQ(boss2Prefab, "Boss2Projectile");
        EXPECT_EQ(minionPrefab, "Boss1Projectile");
        // Each chosen name must exist as a prefab whose entity carries the same name.
        for (const std::string& name : {boss3Prefab, boss2Prefab, minionPrefab})
        {
            SCOPED_TRACE(name);
            const Entity* prefab = Vantor::g_PrefabManager->GetPrefab(name);
            ASSERT_NE(prefab, nullptr);
            EXPECT_EQ(prefab->Name, name);
        }
        ASSERT_NE(Get<Health>(minion), nullptr);
        // The minion gets a default-constructed Health, compared here with Health's own default
        // value.
        EXPECT_EQ(Get<Health>(minion)->CurrentHealth, Health{}.CurrentHealth);
        EXPECT_EQ(Get<Health>(boss2), nullptr);
        EXPECT_EQ(Get<Health>(boss3), nullptr);
    }

    TEST_F(Framework, PauseFreezesProjectilesSkillsAndMinionStates)
    {
        SetVariable("GLOBAL_PAUSE", true);
        // The shot starts at height 5 with gravity on and a 0.01 lifespan, so any paused update
        // would have moved it, aged it or deleted it.
        const EntityID shot = MakeEntity("Shot", {0.0f, 5.0f, 0.0f});
        Add(shot, RigidBody{});
        Projectile projectile;
        projectile.EnableGravity = true;
        projectile.LifeSpan = 0.01f;
        Add(shot, projectile);
        // Static so the captureless lambda given to Skill can reach it; it is reset because a
        // static keeps its value if the test is repeated.
        static int skillCalls = 0;
        skillCalls = 0;
        const EntityID skill = MakeEntity("Skill");
        Add(skill, Skill{[](EntityID, float) { ++skillCalls; }});
        const EntityID minion = MakeEntity("Minion");
        Minion record;
        // A pending request for state 5 that the pause must keep from taking effect.
        record.nextState = 5;
        Add(minion, record);

        Step(System<ProjectileSystem>(), 3);
        Step(System<SkillsSystem>(), 3);
        Step(System<MinionSystem>(), 3);

        EXPECT_EQ(Get<Projectile>(shot)->age, 0.0f);
        EXPECT_EQ(Get<Transform>(shot)->Translation.y, 5.0f);
        EXPECT_EQ(Get<Transform>(shot)->Scale, (Vec3{1.0f, 1.0f, 1.0f}));
        EXPECT_FALSE(Pool().IsMarkedForDeletion(shot));
        EXPECT_EQ(skillCalls, 0);
        EXPECT_EQ(Get<Minion>(minion)->state, 0);
        // 3/64 matches three steps of 1/64, so the minion's attack timer keeps running under the
        // pause even though its state does not change.
        EXPECT_FLOAT_EQ(Get<Minion>(minion)->attack_timer, 3.0f / 64.0f);

        *Variable("GLOBAL_PAUSE") = false;
        // After the pause is cleared, one step calls the skill function once.
        Step(System<SkillsSystem>());
        EXPECT_EQ(skillCalls, 1);
    }

    TEST_F(Framework, SpawnsCopyThePrefabUnderTheFirstLayer)
    {
        // The prefab carries a RigidBody, and the spawned copy must carry it too.
        MakePrefab("Orb", [](Entity& orb) { orb.AddComponent(RigidBody{}); });
        // The second layer exists only to show that spawns go under the first layer, not the
        // newest one.
        const EntityID second = AddLayer("Second");
        const EntityID spawned = SpawnPrefab("Orb", [](Entity& orb) {
            orb.GetComponent<Transform>()->Translation = {1.0f, 2.0f, 3.0f};
        });
        // The init lambda has already set the translation on the spawned copy.
        ASSERT_NE(spawned, NULL_ENTITY);
        EXPECT_EQ(Children(layer), std::vector<EntityID>{spawned});
        EXPECT_TRUE(Children(second).empty());
        EXPECT_EQ(Parent(spawned), layer);
        // The spawned copy is named "undefined" rather than after the prefab.
        EXPECT_EQ(Name(spawned), "undefined");
        EXPECT_EQ(Get<Transform>(spawned)->Translation, (Vec3{1.0f, 2.0f, 3.0f}));
        EXPECT_NE(Get<RigidBody>(spawned), nullptr);

        // A name without a prefab adds nothing.
        EXPECT_EQ(SpawnPrefab("Nothing"), NULL_ENTITY);
        // A failed spawn leaves the layer's children unchanged.
        EXPECT_EQ(Children(layer).size(), 1u);
    }

    TEST(GameplayRandom, DrawsStayInTheirRanges)
    {
        // A zero or negative radius yields the origin rather than a random point.
        EXPECT_EQ(RandomPointInDisc(0.0f), (vek::Vector2<float>{0.0f, 0.0f}));
        EXPECT_EQ(RandomPointInDisc(-2.0f), (vek::Vector2<float>{0.0f, 0.0f}));
        for (int i = 0; i < 200; ++i)
        {
            // The bounds are passed high first, yet draws still fall in [-1, 3).
            const float f = RandomFloat(3.0f, -1.0f);
            EXPECT_GE(f, -1.0f);
            EXPECT_LT(f, 3.0f);
            const auto p = RandomPointInDisc(2.0f);
            EXPECT_LE(p.x * p.x + p.y * p.y, 4.0f);
            const auto u = RandomUnitDiscPoint();
            EXPECT_LE(u.x * u.x + u.y * u.y, 1.0f);
            // The unit-disc draw is also expected never to return the exact origin.
            EXPECT_FALSE(u.x == 0.0f && u.y == 0.0f);
        }
    }

    TEST(GameplayRandom, ASeedGivesEverySourceItsOwnDrawsAndTheSameSeedTheSameOnes)
    {
        // The first three draws of every source's engine.
        const auto draws = [](uint32_t seed) {
            SeedGameplayRandom(seed);
            std::vector<std::vector<uint32_t>> all;
            for (int32_t source = 0; source < static_cast<int32_t>(RandomSource::Count); ++source)
            {
                std::mt19937& engine = GameplayRandom(static_cast<RandomSource>(source));
                all.push_back({engine(), engine(), engine()});
            }
            return all;
        };
        const std::vector<std::vector<uint32_t>> first = draws(20261215);
        // Every pair of sources must differ, so one seed does not give all sources the same
        // stream.
        for (size_t i = 0; i < first.size(); ++i)
            for (size_t j = i + 1; j < first.size(); ++j)
                EXPECT_NE(first[i], first[j]) << "sources " << i << " and " << j;
        EXPECT_EQ(draws(20261215), first);
        // A seed one higher must change the draws.
        EXPECT_NE(draws(20261216), first);
        // The shared routines draw from the first source.
        SeedGameplayRandom(20261215);
        // The default overload returns the Common source's engine itself, not a copy.
        EXPECT_EQ(&GameplayRandom(), &GameplayRandom(RandomSource::Common));
        // After reseeding, the default engine's first draw equals source 0's first draw.
        EXPECT_EQ(GameplayRandom()(), first[0][0]);
    }

    // A gameplay placement lands the entity on its target in the world under
    // a turned parent too: the world move is taken into the parent's frame
    // (added unturned, a quarter turn would leave it at (11, 3, 3)).
    TEST(Placement, PlaceAtLandsTheWorldPositionOnTheTargetUnderAnyParentTurn)
    {
        // Yaw turns of 0, a quarter of pi, half of pi and pi radians.
        for (const float turn : {0.0f, 0.78539816f, 1.5707964f, 3.1415927f})
        {
            SCOPED_TRACE(turn);
            Transform transform;
            transform.parentTranslation = {10, 0, 5};
            transform.parentRotation = {0, turn, 0};
            transform.Translation = {1, 0, 0};
            // The parent sits at (10, 0, 5), so the result must account for the parent's turn.
            PlaceAt(transform, {12, 3, 5});
            const vek::Vector3<float> at = transform.GetGlobalPosition();
            EXPECT_NEAR(at.x, 12.0f, 1e-4f);
            EXPECT_NEAR(at.y, 3.0f, 1e-4f);
            EXPECT_NEAR(at.z, 5.0f, 1e-4f);
            // PlaceAt also marks the transform dirty, so the changed local translation is picked
            // up.
            EXPECT_TRUE(transform.dirty);
        }
    }
}
