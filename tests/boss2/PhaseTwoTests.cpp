/*
 * Checks phase two of the second boss: the bag refilled in IDLE, the clones that hide the boss and
 * send it back hurt, the blur, the expanding rings' callbacks, the twin rings, the triple meteors,
 * the intro and the teleport bursts. Refill calls the phase-two idle handler on an empty bag and
 * returns the sorted codes it holds. Hide spawns the first set of clones, parks the boss at (500,
 * 500, 500) and enters CLONES, which is where the clone tests start. The first test also writes a
 * one-layer scene to a temporary folder and restarts the game, to show that the system's static
 * refill flag carries over a scene reload.
 */
#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>

#include "Boss2Rig.h"
#include "Vantor/ECS/Components/Collision.h"
#include "Vantor/ECS/Components/Health.h"
#include "Vantor/ECS/Components/Skill.h"
#include "Vantor/ECS/Components/Transform.h"
#include "Vantor/Project/Project.h"
#include "Vantor/Scene/Scene.h"
#include "Vantor/Systems/Scripting/GameEndingSystem.h"

namespace Boss2Test
{
    // The refill flag as the program started with it.
    const bool kBlurInFirstRefill = Boss2System::blurInNextRefill;

    // Adds two set-ups for phase two: one idle refill of the bag, and the boss hidden behind
    // clones.
    class PhaseTwo : public Boss2Rig
    {
    protected:
        // IDLE of phase 2 once, with an empty bag when `refill`: the bag it made.
        std::vector<uint64_t> Refill(EntityID archon)
        {
            Boss2& b = *Get<Boss2>(archon);
            // phaseStage 1 is the stage the intros end in, as the intro tests show, so the boss is
            // past its intro.
            b.phase = b.nextPhase = 1;
            b.phaseStage = 1;
            b.state = b.nextState = kBoss2Idle;
            b.stateStage = 1;
            // An empty bag makes the handler refill it.
            b.attackBag.clear();
            // With the state timer at 0 the handler leaves the refilled bag whole, as the full
            // bags of three or four codes expected below show.
            Sys().stateTimer = 0.0f;
            Sys().PHASE2_IDLE(b, archon, Components());
            std::vector<uint64_t> bag = b.attackBag;
            // Sorted because the refill shuffles the bag; only its contents are compared.
            std::sort(bag.begin(), bag.end());
            return bag;
        }

        // The boss hidden behind four clones of the first set, in CLONES.
        std::vector<EntityID> Hide()
        {
            // The boss must come back to kStart once the clones are gone.
            B().returnPoint = kStart;
            Sys().SpawnClones(B(), boss, Components(), 0);
            // (500, 500, 500) is where these tests expect a hidden boss to be kept.
            Get<Transform>(boss)->Translation = {500.0f, 500.0f, 500.0f};
            Enter(1, kBoss2Clones);
            return B().clones;
        }
    };

    // The static flag puts the blur (code 3) into every other refill, and the first refill of the
    // run has it. Reloading the scene from its file gives a fresh Boss2 with an empty bag. The
    // next refills still go on alternating from where the flag stood: without, with, without.
    TEST_F(PhaseTwo, TheBlurIsInTheFirstRefillNotTheSecondAgainInTheThirdAcrossASceneReload)
    {
        EXPECT_TRUE(kBlurInFirstRefill) << "the first refill of a program run holds the blur";
        const std::vector<uint64_t> withBlur{0, 1, 2, 3};
        const std::vector<uint64_t> without{0, 1, 2};
        EXPECT_EQ(Refill(boss), withBlur);

        // The game restarts: the scene's boss is read again from its file.
        namespace fs = std::filesystem;
        // The scene is written to a temporary folder as one layer holding an Archon with a Boss2
        // and a single telepoint, so RestartGame loads it from disk.
        const fs::path folder = VantorTest::MakeTempDir("boss2_reload");
        fs::create_directories(folder / "Scenes" / "Level_2");
        std::ofstream(folder / "Scenes" / "Level_2" / "L1.json")
            << "{\"Metadata\": {\"Type\": \"Layer\", \"Index\": 0}, \"Entities\": [{\"Name\": \"Archon\", "
               "\"Transform\": {\"Translation\": [4.0, 2.0, -12.0], \"Rotation\": [0.0, 0.0, 0.0], \"Scale\": "
               "[1.0, 1.0, 1.0], \"InScreenSpace\": false}, \"Meta\": {\"Active\": true}, \"Boss2\": {\"speed\": 0.0, "
               "\"health\": 100.0, \"attack\": 0.0, \"attack_speed\": 0.0, \"nav_range\": 0.0, \"teleport_speed\": "
               "1.0, \"charge_max_distance\": 15.0, \"first_attack_range\": 5.0, \"second_attack_radius\": 5.0, "
               "\"second_attack_range\": 10.0, \"projectile_dmg\": 15.0, \"telepoints\": [[0.0, -10.0]]}, "
               "\"Children\": []}]}";
        // The made project's Level_2 is pointed at that folder before the restart.
        Vantor::System::Project& project = GameplayTest::MakeProject({"Level_2"});
        project.SetFolder(folder);
        project.Scenes["Level_2"]->SetPath(project.Folder);
        RestartGame();
        ASSERT_EQ(Pool().Layers.size(), 1u);
        const std::vector<EntityID> loaded = Children(Pool().Layers[0]);
        ASSERT_EQ(Names(loaded), std::vector<std::string>{"Archon"});
        const EntityID archon = loaded[0];
        ASSERT_NE(Get<Boss2>(archon), nullptr);
        EXPECT_TRUE(Get<Boss2>(archon)->attackBag.empty());

        EXPECT_EQ(Refill(archon), without);
        EXPECT_EQ(Refill(archon), withBlur);
        EXPECT_EQ(Refill(archon), without);
        // The temporary folder is removed only when the test gets this far.
        fs::remove_all(folder);
    }

    // Codes 0 to 3 map to ATTACK1, ATTACK2, VOLLEY and NINJA, and with a 2.5 s timer each one-code
    // bag is drawn in one frame. Then a live entity in clones, with the player standing in for a
    // clone, beats a teleport timer of 20, and the boss goes to CLONES.
    TEST_F(PhaseTwo, TheFourCodesGiveTheirStatesAndLiveClonesComeFirst)
    {
        struct Row
        {
            uint64_t code;
            int32_t state;
        };
        for (const Row row : {Row{.code = 0, .state = kBoss2Attack1}, Row{.code = 1, .state = kBoss2Attack2},
                              Row{.code = 2, .state = kBoss2Volley}, Row{.code = 3, .state = kBoss2Ninja}})
        {
            SCOPED_TRACE(row.code);
            Enter(1, kBoss2Idle);
            B().stateStage = 1;
            B().attackBag = {row.code};
            Sys().stateTimer = 2.5f;
            Run();
            EXPECT_EQ(B().nextState, row.state);
        }

        Enter(1, kBoss2Idle);
        B().stateStage = 1;
        B().clones = {player};
        Sys().teleportTimer = 20.0f;
        Run();
        EXPECT_EQ(B().nextState, kBoss2Clones);
    }

    // Set 0 puts its four clones on points 0 to 3, and set 1 on points 4 to 7. Each clone stands
    // at the start's height, in the same order as in B().clones. Every clone also gets a
    // TeleportPoof at y 0.1 and a destination marker at y 7.5, eight of each over the two sets.
    TEST_F(PhaseTwo, ClonesAppearAtTheirSetOfPoints)
    {
        struct Row
        {
            int32_t set;
            size_t firstPoint;
        };
        for (const Row row : {Row{.set = 0, .firstPoint = 0}, Row{.set = 1, .firstPoint = 4}})
        {
            SCOPED_TRACE(row.set);
            // Cleared so clones holds only this call's four.
            B().clones.clear();
            const size_t before = Spawned("Boss2Clone").size();
            Sys().SpawnClones(B(), boss, Components(), row.set);
            const std::vector<EntityID> all = Spawned("Boss2Clone");
            const std::vector<EntityID> made(all.begin() + before, all.end());
            ASSERT_EQ(made.size(), 4u);
            EXPECT_EQ(B().clones, made);
            for (size_t i = 0; i < 4; ++i)
            {
                const Vec2 point = kPoints[row.firstPoint + i];
                EXPECT_EQ(World(made[i]), (Vec3{point.x, kStart.y, point.y})) << i;
            }
        }
        const std::vector<EntityID> poofs = Spawned("TeleportPoof");
        ASSERT_EQ(poofs.size(), 8u);
        EXPECT_EQ(World(poofs[5]), (Vec3{kPoints[5].x, 0.1f, kPoints[5].y}));
        const std::vector<EntityID> arrivals = Spawned("ArchonTeleportDestination");
        ASSERT_EQ(arrivals.size(), 8u);
        EXPECT_EQ(World(arrivals[2]), (Vec3{kPoints[2].x, 7.5f, kPoints[2].y}));

        // A random set is one of the two.
        B().clones.clear();
        // -1 picks a set at random, so the first clone's z must match the first point of set 0 or
        // of set 1.
        Sys().SpawnClones(B(), boss, Components(), -1);
        ASSERT_EQ(B().clones.size(), 4u);
        const float z = World(B().clones[0]).z;
        EXPECT_TRUE(z == -10.0f || z == -20.0f);
    }

    // A clone id is kept only if the clone was added. With no layer to parent the clones, or with
    // a prefab name that matches nothing, clones stays empty and no poof is spawned.
    TEST_F(PhaseTwo, NoCloneIdIsKeptWhenNoCloneCouldBeAdded)
    {
        // Without a layer to put them under, nothing is added and no -1 is kept.
        const std::vector<EntityID> layers = Pool().Layers;
        Pool().Layers.clear();
        Sys().SpawnClones(B(), boss, Components(), 0);
        // The layers are put back so the rest of the test sees the rig's pool.
        Pool().Layers = layers;
        EXPECT_TRUE(B().clones.empty());

        // Nor without the clone prefab.
        B().clonePrefab = "NoSuchClone";
        Sys().SpawnClones(B(), boss, Components(), 1);
        EXPECT_TRUE(B().clones.empty());
        EXPECT_TRUE(Spawned("TeleportPoof").empty());
    }

    // The boss stays hidden while any of its four clones lives, and the last one left still fires.
    // Destroying it sends the boss to RETURNING with a destination marker above its start at
    // height 7.5. The boss stays invulnerable for 129 frames, about 2.016 s at 1/64 s, then stands
    // at kStart with 100 − 30 = 70 health, taken only once.
    TEST_F(PhaseTwo, TheBossComesBackHurtTwoSecondsAfterTheLastCloneIsDestroyed)
    {
        const std::vector<EntityID> clones = Hide();
        ASSERT_EQ(clones.size(), 4u);
        Run();
        EXPECT_EQ(Get<Animator>(clones[2])->currentAnimation, 3u) << "the clones cast";

        // Three clones destroyed: the boss stays hidden and the last clone shoots.
        for (int i = 0; i < 3; ++i)
            Pool().MarkForDeletion(clones[i]);
        Anim().currentFrame = 25;
        Run();
        RunUntil([&] { return !Spawned("EnergyBall").empty(); });
        // The clones marked for deletion are gone from the list, leaving only the survivor.
        EXPECT_EQ(B().clones, std::vector<EntityID>{clones[3]});
        EXPECT_EQ(Spawned("EnergyBall").size(), 1u);
        EXPECT_EQ(B().state, kBoss2Clones);
        EXPECT_EQ(World(boss), (Vec3{500.0f, 500.0f, 500.0f}));

        // The fourth: back after two seconds, invulnerable until then, 30 health less.
        Pool().MarkForDeletion(clones[3]);
        Run();
        EXPECT_EQ(B().nextState, kBoss2Returning);
        EXPECT_EQ(Sys().teleportTimer, 0.0f);
        EXPECT_EQ(World(Spawned("ArchonTeleportDestination").back()), (Vec3{kStart.x, 7.5f, kStart.z}));
        Run(2);
        EXPECT_EQ(B().state, kBoss2Returning);
        EXPECT_TRUE(Get<Collision>(boss)->isInvulnerable);
        const int frames = RunUntil([&] { return B().nextState == kBoss2Idle; });
        EXPECT_EQ(frames, 129) << "just over two seconds";
        EXPECT_EQ(World(boss), kStart);
        EXPECT_FALSE(Get<Collision>(boss)->isInvulnerable);
        EXPECT_EQ(Get<Health>(boss)->CurrentHealth, 70.0f);
        Run(3);
        EXPECT_EQ(Get<Health>(boss)->CurrentHealth, 70.0f) << "once";
        EXPECT_EQ(B().state, kBoss2Idle);
    }

    // Clones deleted outright, plus an appended NULL_ENTITY, are all pruned in one frame, and the
    // boss returns instead of waiting on them.
    TEST_F(PhaseTwo, ClonesThatLeftThePoolWhileTheBossWasElsewhereDoNotKeepItHidden)
    {
        const std::vector<EntityID> clones = Hide();
        for (EntityID clone : clones)
            Pool().DeleteEntity(clone);
        B().clones.push_back(NULL_ENTITY);
        Run();
        EXPECT_TRUE(B().clones.empty());
        EXPECT_EQ(B().nextState, kBoss2Returning);
        RunUntil([&] { return B().state == kBoss2Idle; });
        EXPECT_EQ(World(boss), kStart);
    }

    TEST_F(PhaseTwo, TheBlurFlickersLeftAndRightOfTheBossesPoint)
    {
        // In NINJA the boss plays animation 2. Frame 7 starts the blur at step 1, records the
        // start as returnPoint and cues NinjaMovement.
        Enter(1, kBoss2Ninja);
        Run();
        EXPECT_EQ(Anim().currentAnimation, 2u);
        Anim().currentFrame = 7;
        Run();
        ASSERT_EQ(B().step, 1);
        EXPECT_EQ(B().returnPoint, kStart);
        EXPECT_EQ(Cues().back(), (Cue{"NinjaMovement", 1.0f}));

        // Each frame of 1/32 s moves the boss one blur step k: 3 sin^2(k pi / 100)
        // to the right for odd k, to the left for even k.
        struct Row
        {
            int32_t k;
            float x;
        };
        // Worked values. k 0 leaves the boss at 4. k 25 gives 3 × sin²(π/4) = 1.5 to the right. k
        // 50 gives 3 × 1 to the left. k 51 gives about 2.997 to the right. k 60 gives 3 ×
        // sin²(0.6π) ≈ 2.714 to the left.
        const Row rows[] = {{.k = 0, .x = kStart.x},
                            {.k = 25, .x = kStart.x + 1.5f},
                            {.k = 50, .x = kStart.x - 3.0f},
                            {.k = 51, .x = kStart.x + 3.0f * 0.99901336f},
                            {.k = 60, .x = kStart.x - 3.0f * 0.9045085f}};
        int32_t done = 0;
        for (const Row& row : rows)
        {
            SCOPED_TRACE(row.k);
            // Writing frame 9 on every pass shows that the blur holds the clip at frame 6.
            Anim().currentFrame = 9;
            // Blur step k is reached after k + 1 frames in all, so only the frames not yet run are
            // added.
            Run(row.k + 1 - done, 1.0f / 32.0f);
            done = row.k + 1;
            EXPECT_NEAR(World(boss).x, row.x, 1e-4f);
            EXPECT_EQ(World(boss).y, kStart.y);
            EXPECT_EQ(World(boss).z, kStart.z);
            EXPECT_EQ(Anim().currentFrame, 6u) << "held while blurring";
        }

        // After two seconds the blur ends; the clip's end hides the boss behind clones.
        RunUntil([&] { return B().step == 2; }, 100, 1.0f / 32.0f);
        Anim().finished = true;
        Run();
        EXPECT_EQ(World(boss), (Vec3{500.0f, 500.0f, 500.0f}));
        EXPECT_EQ(B().clones.size(), 4u);
        RunUntil([&] { return B().state == kBoss2Clones; }, 10);
        EXPECT_EQ(B().state, kBoss2Clones);
    }

    // Drives both ring callbacks by hand at 1/64 s. Each resets a ring to scale 3 on its first
    // call, grows it to about 15.02 (3 + 17 × 0.7071) at half time and to 20 at its peak. The slow
    // callback takes 256 calls without exploding and the fast one 160. The next call marks the
    // ring for deletion and spawns an explosion at the ring's point: scale 10, radius 4, and a z
    // scale of half the ring's age (2 for the slow ring, 1.25 for the fast). It also spawns the
    // explosion's VFX and plays one Explosion cue.
    TEST_F(PhaseTwo, RingsExplodeAtTheirPeak)
    {
        struct Row
        {
            const char* name;
            void (*callback)(EntityID, float);
            int framesToExplode; // of 1/64 s
            float scaleAtHalfTime;
        };
        const Row rows[] = {
            {.name = "slow", .callback = &Boss2System::RingCallbackFn, .framesToExplode = 256,
             .scaleAtHalfTime = 3.0f + 17.0f * 0.70710677f},
            {.name = "fast", .callback = &Boss2System::FastRingCallbackFn, .framesToExplode = 160,
             .scaleAtHalfTime = 3.0f + 17.0f * 0.70710677f},
        };
        for (const Row& row : rows)
        {
            SCOPED_TRACE(row.name);
            const EntityID ring = MakeEntity("Ring", {3.0f, 0.1f, -7.0f});
            Get<Transform>(ring)->Scale = {5.0f, 5.0f, 0.0f};
            const size_t explosions = Spawned("RingExplosion").size();
            const size_t cues = Cues().size();

            // The first call counts as frame 0, so the loop below brings the total to
            // framesToExplode calls.
            row.callback(ring, 1.0f / 64.0f);
            EXPECT_FLOAT_EQ(Get<Transform>(ring)->Scale.x, 3.0f) << "it starts small";
            for (int frame = 1; frame < row.framesToExplode; ++frame)
            {
                row.callback(ring, 1.0f / 64.0f);
                if (frame == row.framesToExplode / 2)
                {
                    EXPECT_NEAR(Get<Transform>(ring)->Scale.x, row.scaleAtHalfTime, 1e-3f);
                }
            }
            EXPECT_FALSE(Pool().IsMarkedForDeletion(ring));
            EXPECT_EQ(Spawned("RingExplosion").size(), explosions);

            row.callback(ring, 1.0f / 64.0f);
            EXPECT_TRUE(Pool().IsMarkedForDeletion(ring));
            EXPECT_FLOAT_EQ(Get<Transform>(ring)->Scale.x, 20.0f);
            const std::vector<EntityID> blasts = Spawned("RingExplosion");
            ASSERT_EQ(blasts.size(), explosions + 1);
            const Transform& blast = *Get<Transform>(blasts.back());
            // The ring's age in seconds: 256 / 64 = 4 for the slow ring and 160 / 64 = 2.5 for the
            // fast.
            const float age = row.framesToExplode / 64.0f;
            EXPECT_EQ(blast.Translation, (Vec3{3.0f, 0.1f, -7.0f}));
            EXPECT_EQ(blast.Scale, (Vec3{10.0f, 10.0f, age * 0.5f}));
            EXPECT_FLOAT_EQ(std::get<CircleShape>(Get<Collision>(blasts.back())->Collider).Radius, 4.0f);
            EXPECT_EQ(World(Spawned("RingExplosionVFX").back()), (Vec3{3.0f, 0.1f, -7.0f}));
            ASSERT_EQ(Cues().size(), cues + 1);
            EXPECT_EQ(Cues().back(), (Cue{"Explosion", 0.5f}));
        }
    }

    // Five ATTACK2 casts in phase two. Each adds two fast rings at the player's z and height 0.1,
    // mirrored about the player's x, each at most 6 away from it.
    TEST_F(PhaseTwo, TheTwinRingsLieOnALineThroughThePlayerParallelToX)
    {
        for (int cast = 0; cast < 5; ++cast)
        {
            SCOPED_TRACE(cast);
            Enter(1, kBoss2Attack2);
            Run();
            Anim().finished = true;
            Run();
            const std::vector<EntityID> rings = Spawned("ExpandingRing");
            ASSERT_EQ(rings.size(), 2u * (cast + 1));
            const Vec3 a = World(rings[rings.size() - 2]);
            const Vec3 b = World(rings[rings.size() - 1]);
            EXPECT_EQ(a.z, kPlayer.z);
            EXPECT_EQ(b.z, kPlayer.z);
            EXPECT_EQ(a.y, 0.1f);
            EXPECT_NEAR(a.x + b.x, 2.0f * kPlayer.x, 1e-4f);
            EXPECT_LE(std::abs(a.x - kPlayer.x), 6.0f);
            EXPECT_EQ(Get<Skill>(rings.back())->callback, &Boss2System::FastRingCallbackFn);
        }
    }

    // Phase two's meteor cast drops three meteors and three telegraphs at frame 25. Each meteor is
    // 30 high and lies 10 from the player along the ground. std::remainder folds the angle
    // differences into [−π, π], so each meteor must follow the one before by 2π/3.
    TEST_F(PhaseTwo, TheTripleMeteorsFallTenUnitsAroundThePlayerAThirdOfATurnApart)
    {
        Enter(1, kBoss2Attack1);
        Run();
        Anim().currentFrame = 25;
        Run();
        const std::vector<EntityID> meteors = Spawned("ArchonMeteor");
        ASSERT_EQ(meteors.size(), 3u);
        EXPECT_EQ(Spawned("MeteorTelegraph").size(), 3u);
        std::vector<float> angles;
        for (EntityID meteor : meteors)
        {
            const Vec3 at = World(meteor);
            EXPECT_EQ(at.y, 30.0f);
            EXPECT_NEAR(std::hypot(at.x - kPlayer.x, at.z - kPlayer.z), 10.0f, 1e-3f);
            angles.push_back(std::atan2(at.z - kPlayer.z, at.x - kPlayer.x));
        }
        for (int i = 1; i < 3; ++i)
            EXPECT_NEAR(std::remainder(angles[i] - angles[i - 1], 6.2831855f), 2.0943951f, 1e-3f);

        // Phase 2 has only the death gate.
        Get<Health>(boss)->CurrentHealth = 10.0f;
        // Health 10 is below half, yet the attack goes on; only 0 leads to DEATH.
        Run();
        EXPECT_EQ(B().nextState, kBoss2Attack1);
        Get<Health>(boss)->CurrentHealth = 0.0f;
        Run();
        EXPECT_EQ(B().nextState, kBoss2Death);
    }

    // Phase two's intro with all nine points. If the boss's last point was 3, it teleports to
    // point 8's spot (7.5, 2, -30) before blurring; if it already stands there (last point 8), it
    // blurs where it is. The intro then hides the boss behind four clones, puts the camera back
    // and unpauses, and the fight begins in CLONES.
    TEST_F(PhaseTwo, TheIntroTeleportsToTheArrivalPointUnlessTheBossIsThere)
    {
        struct Row
        {
            const char* name;
            uint64_t lastTelepoint;
            Vec3 blurPoint;
        };
        const Row rows[] = {
            {.name = "elsewhere", .lastTelepoint = 3, .blurPoint = {7.5f, kStart.y, -30.0f}},
            {.name = "at the arrival point", .lastTelepoint = 8, .blurPoint = kStart},
        };
        for (const Row& row : rows)
        {
            SCOPED_TRACE(row.name);
            Get<Transform>(boss)->Translation = kStart;
            B() = Boss2{};
            B().telepoints = kPoints;
            B().lastTelepoint = row.lastTelepoint;
            B().phase = B().nextPhase = 1;
            // A camera position that the intro must save and then restore.
            Camera().Position = {1.0f, 2.0f, 3.0f};
            Sys().stateTimer = 0.0f;
            Run();
            EXPECT_TRUE(std::get<bool>(Variable("PAUSE")->Value));
            EXPECT_EQ(Sys().introCameraPosition, (Vec3{1.0f, 2.0f, 3.0f}));
            RunUntil([&] { return B().step != 0; });
            EXPECT_EQ(Anim().currentAnimation, 2u);
            EXPECT_EQ(Anim().speed, 0.5f);
            // Whether the intro stops at step 1 depends on the row. If it does, the clip is ended
            // by hand to reach step 2.
            if (B().step == 1)
            {
                Anim().finished = true;
                Run();
            }
            ASSERT_EQ(B().step, 2);
            Anim().currentFrame = 7;
            Run();
            ASSERT_EQ(B().step, 3);
            EXPECT_EQ(B().returnPoint, row.blurPoint);
            RunUntil([&] { return B().step == 4; });
            Anim().finished = true;
            Run();
            EXPECT_EQ(World(boss), (Vec3{500.0f, 500.0f, 500.0f}));
            ASSERT_EQ(B().clones.size(), 4u);
            // The fourth clone of set 0 stands on point 3, at the height the blur kept.
            EXPECT_EQ(World(B().clones[3]), (Vec3{kPoints[3].x, row.blurPoint.y, kPoints[3].y}));
            RunUntil([&] { return B().phaseStage == 1; });
            EXPECT_EQ(Camera().Position, glm::vec3(1.0f, 2.0f, 3.0f)) << "the camera is back";
            EXPECT_FALSE(std::get<bool>(Variable("PAUSE")->Value));
            RunUntil([&] { return B().state == kBoss2Clones; }, 10);
            EXPECT_EQ(B().state, kBoss2Clones) << "the clones fight first";
        }
    }

    // Phase two's teleport at speed 2 still waits 3 / 2 = 1.5 s, but it fires five bursts of
    // eight, 40 balls in all. Balls 0 to 7 are the first burst, and each later burst is turned a
    // further 15° (0.2618 rad). So ball 8 lies at 15°, ball 9 at 60°, and ball 16, the third
    // burst's first, at 30°.
    TEST_F(PhaseTwo, ItsTeleportShootsFiveBurstsOfEightBalls)
    {
        Enter(1, kBoss2Idle);
        B().teleport_speed = 2.0f;
        const float waited = RunTeleport();
        EXPECT_NEAR(waited, 1.5f, 1.0f / 64.0f + 1e-4f);
        const std::vector<EntityID> balls = Spawned("EnergyBall");
        ASSERT_EQ(balls.size(), 40u);
        EXPECT_EQ(Cues().front(), (Cue{"TeleportOut", 1.0f}));

        // The second burst is turned by 15 degrees; its balls lie 45 degrees apart.
        const Vec2 point = kPoints[B().lastTelepoint];
        auto angle = [&](EntityID ball) {
            const Vec3 at = World(ball);
            return std::atan2(at.z - point.y, at.x - point.x);
        };
        EXPECT_NEAR(angle(balls[8]), 0.2617994f, 1e-4f);
        EXPECT_NEAR(angle(balls[9]), 0.2617994f + 0.7853982f, 1e-4f);
        EXPECT_NEAR(angle(balls[16]), 2.0f * 0.2617994f, 1e-4f);
    }
}
