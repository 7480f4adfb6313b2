/*
 * Checks phase one of the second boss through the rig. Each test puts the boss into a state,
 * either with Enter or by writing its Boss2 fields and the system's timers directly, then steps
 * the system's update frame by frame. It reads back the boss's fields, where copies of the attack
 * prefabs were spawned, the rig's variables and the sound cues. Attack clips are driven by writing
 * the Animator's currentFrame and finished flag between frames. NextAttack calls the idle handler
 * directly, so attack draws can be sampled without running frames. The last test follows the
 * hand-off from phase one into phase two's intro.
 */
#include <algorithm>
#include <set>

#include "Boss2Rig.h"
#include "Vantor/ECS/Components/Collision.h"
#include "Vantor/ECS/Components/Health.h"
#include "Vantor/ECS/Components/Meta.h"
#include "Vantor/ECS/Components/NavAgent.h"
#include "Vantor/ECS/Components/Projectile.h"
#include "Vantor/ECS/Components/RigidBody.h"
#include "Vantor/ECS/Components/Skill.h"
#include "Vantor/ECS/Components/Transform.h"
#include "Vantor/ProjectManager/ProjectManager.h"
#include "Vantor/Project/Project.h"
#include "Vantor/Scene/Scene.h"
#include "Vantor/Systems/Scripting/SkillsSystem.h"

namespace Boss2Test
{
    // Adds to the rig one helper that samples the idle handler's choice without stepping any
    // frames.
    class PhaseOne : public Boss2Rig
    {
    protected:
        // The state IDLE asks for once its wait is over; -1 for none.
        int32_t NextAttack()
        {
            Boss2& b = B();
            // Both fields start at IDLE, so any other nextState read back below was written by the
            // handler itself.
            b.state = b.nextState = kBoss2Idle;
            b.stateStage = 1;
            // With 2.5 s on the system's state timer the idle wait counts as over, so the handler
            // goes on to its checks and its draw from the bag.
            Sys().stateTimer = 2.5f;
            // The phase picks the handler: phase 0 uses PHASE1_IDLE, and any other phase uses
            // PHASE2_IDLE.
            if (b.phase == 0)
                Sys().PHASE1_IDLE(b, boss, Components());
            else
                Sys().PHASE2_IDLE(b, boss, Components());
            const int32_t next = B().nextState;
            // Put back to IDLE so a later Run does not carry the drawn state into a transition,
            // and the next call starts from the same place.
            B().nextState = kBoss2Idle;
            // An unchanged IDLE is reported as -1.
            return next == kBoss2Idle ? -1 : next;
        }

    };

    // Draws forty bags of three. After every third draw the bag must be empty, and the sorted
    // draws must be the three casts once each. The unsorted orders go into a set to show that the
    // order varies: if all forty bags had drawn the same order, the set would hold only one entry.
    TEST_F(PhaseOne, EachBagOfAttacksIsAPermutationOfTheThreeCasts)
    {
        std::set<std::vector<int32_t>> orders;
        for (int bag = 0; bag < 40; ++bag)
        {
            std::vector<int32_t> drawn;
            for (int i = 0; i < 3; ++i)
                drawn.push_back(NextAttack());
            EXPECT_TRUE(B().attackBag.empty());
            orders.insert(drawn);
            std::sort(drawn.begin(), drawn.end());
            ASSERT_EQ(drawn, (std::vector<int32_t>{kBoss2Attack1, kBoss2Attack2, kBoss2Volley})) << "bag " << bag;
        }
        EXPECT_GT(orders.size(), 1u) << "the bag is shuffled";
    }

    // Each row sets health, the teleport timer and the number of points, then takes one idle
    // decision. The rows show each gate winning over the later ones: at 0 health death wins even
    // though a teleport is due; at exactly 50 the phase change wins, so 50 counts as half; at 51
    // the teleport wins only when there are at least two points.
    TEST_F(PhaseOne, IdleChecksDeathThenHalfHealthThenTheTeleportThenTheWait)
    {
        struct Row
        {
            const char* name;
            float health;
            float teleportTimer;
            size_t points;
            int32_t nextState;
            int32_t nextPhase;
        };
        const Row rows[] = {
            {.name = "dead", .health = 0.0f, .teleportTimer = 11.0f, .points = 9, .nextState = kBoss2Death, .nextPhase = 0},
            {.name = "exactly half", .health = 50.0f, .teleportTimer = 11.0f, .points = 9, .nextState = 0, .nextPhase = 1},
            {.name = "teleport due", .health = 51.0f, .teleportTimer = 10.5f, .points = 9, .nextState = kBoss2Teleport, .nextPhase = 0},
            {.name = "one point: no teleport", .health = 51.0f, .teleportTimer = 10.5f, .points = 1, .nextState = -1, .nextPhase = 0},
            {.name = "no points: no teleport", .health = 51.0f, .teleportTimer = 10.5f, .points = 0, .nextState = -1, .nextPhase = 0},
        };
        for (const Row& row : rows)
        {
            SCOPED_TRACE(row.name);
            Get<Health>(boss)->CurrentHealth = row.health;
            Sys().teleportTimer = row.teleportTimer;
            // assign copies the first `points` entries of kPoints, so the boss gets 0, 1 or all 9
            // points.
            B().telepoints.assign(kPoints.begin(), kPoints.begin() + row.points);
            // Reset so a phase change left by the previous row is not read as this row's.
            B().nextPhase = 0;
            // A bag holding only code 0 makes the fallback draw predictable: when no gate fires,
            // the draw must be ATTACK1.
            B().attackBag = {0};
            const int32_t next = NextAttack();
            EXPECT_EQ(B().nextPhase, row.nextPhase);
            if (row.nextState == -1)
                EXPECT_EQ(next, kBoss2Attack1) << "the bag's next cast instead";
            else
                EXPECT_EQ(next == -1 ? 0 : next, row.nextState);
        }
    }

    // Setup leaves the boss on point 8. In two hundred teleports in a row, each must leave the
    // point before it, starting from 8. Point 8 must still turn up again later, which the max
    // checks.
    TEST_F(PhaseOne, ATeleportNeverLandsOnItsLastPointAndTheFirstNeverOnTheArrivalPoint)
    {
        EXPECT_EQ(B().lastTelepoint, 8u);
        std::vector<uint64_t> drawn;
        for (int i = 0; i < 200; ++i)
        {
            // Each pass re-enters the teleport and runs a single frame. By the end of that frame
            // lastTelepoint has already moved and nextState still holds TELEPORT.
            Enter(0, kBoss2Teleport);
            Run();
            drawn.push_back(B().lastTelepoint);
            EXPECT_EQ(B().nextState, kBoss2Teleport) << "a teleport with points goes on";
        }
        EXPECT_NE(drawn.front(), 8u);
        for (size_t i = 1; i < drawn.size(); ++i)
            ASSERT_NE(drawn[i], drawn[i - 1]) << "teleport " << i;
        EXPECT_EQ(*std::max_element(drawn.begin(), drawn.end()), 8u) << "later teleports may use every point";

        // With two points the boss goes back and forth.
        B().telepoints = {kPoints[0], kPoints[1]};
        // With points 0 and 1 and the last one at 0, the only other point is always next, giving
        // 1, 0, 1, ..., which is (i + 1) % 2.
        B().lastTelepoint = 0;
        for (int i = 0; i < 6; ++i)
        {
            Enter(0, kBoss2Teleport);
            Run();
            EXPECT_EQ(B().lastTelepoint, static_cast<uint64_t>((i + 1) % 2));
        }
    }

    // With 0 or 1 points there is no other point to go to. One frame must send the boss straight
    // back to IDLE with the teleport timer cleared, lastTelepoint still 8, no destination marker
    // and the boss still at its start.
    TEST_F(PhaseOne, ATeleportWithFewerThanTwoPointsIsSkipped)
    {
        for (size_t points : {0u, 1u})
        {
            SCOPED_TRACE(points);
            B().telepoints.assign(kPoints.begin(), kPoints.begin() + points);
            B().lastTelepoint = 8;
            // A timer above zero, so that clearing it to 0 can be seen.
            Sys().teleportTimer = 12.0f;
            Enter(0, kBoss2Teleport);
            Run();
            EXPECT_EQ(B().nextState, kBoss2Idle);
            EXPECT_EQ(Sys().teleportTimer, 0.0f);
            EXPECT_EQ(B().lastTelepoint, 8u);
            EXPECT_TRUE(Spawned("ArchonTeleportDestination").empty());
            EXPECT_EQ(World(boss), kStart);
        }
    }

    // The wait after the last burst is 3 / teleport_speed: 2 gives 1.5 s, 0.5 gives 6 s and 1
    // gives 3 s. RunTeleport counts it in frames of 1/64 s, so the measured wait is strictly above
    // the expected one, by at most one frame.
    TEST_F(PhaseOne, TheTeleportMovesTheBossShootsThreeBurstsAndWaitsThreeOverItsSpeed)
    {
        struct Row
        {
            float speed;
            float wait;
        };
        for (const Row row : {Row{.speed = 2.0f, .wait = 1.5f}, Row{.speed = 0.5f, .wait = 6.0f}, Row{.speed = 1.0f, .wait = 3.0f}})
        {
            SCOPED_TRACE(row.speed);
            B().teleport_speed = row.speed;
            // A timer above zero, so that its reset to 0 after the teleport can be seen.
            Sys().teleportTimer = 11.0f;
            const size_t ballsBefore = Spawned("EnergyBall").size();
            const float waited = RunTeleport();
            EXPECT_NEAR(waited, row.wait, 1.0f / 64.0f + 1e-4f);
            EXPECT_GT(waited, row.wait);
            EXPECT_EQ(Sys().teleportTimer, 0.0f);

            // The boss lands on the point it drew and keeps the start's height, at (point.x, 2,
            // point.y).
            const Vec2 point = kPoints[B().lastTelepoint];
            EXPECT_EQ(World(boss), (Vec3{point.x, kStart.y, point.y}));
            EXPECT_EQ(Spawned("EnergyBall").size() - ballsBefore, 12u) << "three bursts of four";
        }

        // The first burst leaves at right angles around the boss, two units out.
        const std::vector<EntityID> balls = Spawned("EnergyBall");
        const Vec2 point = kPoints[B().lastTelepoint];
        const Vec3 burst = World(balls[balls.size() - 12]);
        EXPECT_NEAR(burst.x, point.x + 2.0f, 1e-4f);
        EXPECT_EQ(burst.y, 1.2f);
        EXPECT_NEAR(burst.z, point.y, 1e-4f);
        const Vec3 second = World(balls[balls.size() - 11]);
        EXPECT_NEAR(second.x, point.x, 1e-4f);
        EXPECT_NEAR(second.z, point.y + 2.0f, 1e-4f);
        // The first ball flies along +x at about 7.071, with an acceleration of about 14.142 in
        // the same direction.
        const RigidBody& body = *Get<RigidBody>(balls[balls.size() - 12]);
        const float ground = 10.0f / std::sqrt(2.0f); // the direction point lies one unit further out
        EXPECT_NEAR(body.Velocity.x, ground, 1e-4f);
        EXPECT_NEAR(body.Velocity.z, 0.0f, 1e-4f);
        EXPECT_NEAR(body.Acceleration.x, 2.0f * ground, 1e-4f);
        const Projectile& shot = *Get<Projectile>(balls[balls.size() - 12]);
        EXPECT_EQ(shot.damage, 25.0f);
        EXPECT_EQ(shot.impactSound, "EnergyBallHit(Tentative)");
        EXPECT_FALSE(shot.EnableGravity);
    }

    // Runs the phase-one intro from a fresh Boss2 twice. With all nine points the boss arrives on
    // point 8 at (7.5, 2, -30) and leaves one destination marker; with eight points it reappears
    // at its start and leaves none. Along the way the test checks the hiding, the pause and
    // transition variables, the boss text's three values, the camera shake, the fog, and a child
    // with a Skill leaving and rejoining SkillsSystem.
    TEST_F(PhaseOne, TheIntroArrivesAtPointEightOrWithoutItWhereTheBossStood)
    {
        struct Row
        {
            const char* name;
            size_t points;
            Vec3 arrival;
            size_t destinations;
        };
        const Row rows[] = {
            {.name = "nine points", .points = 9, .arrival = {7.5f, kStart.y, -30.0f}, .destinations = 1},
            {.name = "eight points", .points = 8, .arrival = kStart, .destinations = 0},
        };
        // Two children are put under the boss. Only the second gets a Skill, which puts it into
        // SkillsSystem's entities, and shown() tracks that membership.
        MakeEntity("Shadow", {}, boss);
        const EntityID second = MakeEntity("Aura", {}, boss);
        Add(second, Skill{});
        auto shown = [&] { return System<SkillsSystem>().Entities.contains(second); };
        ASSERT_TRUE(shown());
        for (const Row& row : rows)
        {
            SCOPED_TRACE(row.name);
            // A default Boss2 restarts the intro, and the boss is put back at its start because
            // the previous row moved it.
            B() = Boss2{};
            B().telepoints.assign(kPoints.begin(), kPoints.begin() + row.points);
            Get<Transform>(boss)->Translation = kStart;
            // Counted first, so each row checks only the markers it spawned.
            const size_t destinations = Spawned("ArchonTeleportDestination").size();
            // The intro's timing starts from a zero state timer.
            Sys().stateTimer = 0.0f;

            Run();
            EXPECT_EQ(World(boss), (Vec3{500.0f, 500.0f, 500.0f})) << "hidden at first";
            EXPECT_TRUE(std::get<bool>(Variable("PAUSE")->Value));
            EXPECT_TRUE(std::get<bool>(Variable("PhaseTransition")->Value));
            EXPECT_EQ(B().returnPoint, kStart);
            EXPECT_FALSE(shown()) << "the second child hides with the boss";

            // Each RunUntil steps up to 2000 frames until the intro reaches its next step.
            RunUntil([&] { return B().step == 1; });
            EXPECT_EQ(Spawned("ArchonTeleportDestination").size() - destinations, row.destinations);
            EXPECT_TRUE(B().shakeCamera);
            RunUntil([&] { return B().step == 2; });
            EXPECT_EQ(World(boss), row.arrival);
            EXPECT_EQ(std::get<int32_t>(Variable("BOSS_TEXT_STATE")->Value), 1);
            RunUntil([&] { return B().step == 3; });
            EXPECT_EQ(std::get<int32_t>(Variable("BOSS_TEXT_STATE")->Value), 2);
            RunUntil([&] { return B().phaseStage == 1; });
            EXPECT_EQ(std::get<int32_t>(Variable("BOSS_TEXT_STATE")->Value), 0);
            EXPECT_FALSE(std::get<bool>(Variable("PAUSE")->Value));
            EXPECT_FALSE(std::get<bool>(Variable("PhaseTransition")->Value));
            EXPECT_FALSE(B().shakeCamera);
            EXPECT_EQ(B().step, 0);
            EXPECT_EQ(Camera().fog_distance, 0.7f);
            EXPECT_TRUE(shown());
        }
    }

    // Phase one's meteor. The first cast drops one meteor above the player as the clip passes
    // frame 24; the next cast only shakes the camera at that frame.
    TEST_F(PhaseOne, TheMeteorCastStrikesOnceThenOnlyShakesTheNextTime)
    {
        Enter(0, kBoss2Attack1);
        Run();
        EXPECT_EQ(Get<NavAgent>(boss)->mode, 4);
        EXPECT_TRUE(Anim().flip) << "the player stands at a greater x";
        // Frames 23 to 27 are written one per update, and exactly one meteor must be spawned
        // across them.
        for (uint64_t frame : {23u, 24u, 25u, 27u})
        {
            Anim().currentFrame = frame;
            Run();
        }
        const std::vector<EntityID> meteors = Spawned("ArchonMeteor");
        ASSERT_EQ(meteors.size(), 1u);
        // The meteor starts 30 units above the player's x and z, at (6, 30, -16).
        EXPECT_EQ(World(meteors[0]), (Vec3{kPlayer.x, 30.0f, kPlayer.z}));
        const Projectile& meteor = *Get<Projectile>(meteors[0]);
        EXPECT_EQ(meteor.target, player);
        EXPECT_EQ(meteor.HitRadius, 12.0f);
        EXPECT_EQ(meteor.minHeight, 4.0f);
        EXPECT_EQ(meteor.damage, 50.0f);
        EXPECT_EQ(meteor.secondImpactPrefab, "MeteorExplodeVFX");
        EXPECT_EQ(Get<Transform>(meteors[0])->Rotation.x, -45.0f);
        const std::vector<EntityID> marks = Spawned("MeteorTelegraph");
        ASSERT_EQ(marks.size(), 1u);
        EXPECT_EQ(Get<Transform>(marks[0])->Scale, (Vec3{30.0f, 30.0f, 0.0f}));
        EXPECT_EQ(Get<Projectile>(marks[0])->LifeSpan, 5.0f);
        EXPECT_EQ(Cues().front(), (Cue{"MeteorLanding", 0.7f}));

        // Ending the clip hands back to IDLE and leaves step at 1. The boss keeps that step into
        // its next cast, which then only shakes.
        Anim().finished = true;
        Run();
        EXPECT_EQ(B().nextState, kBoss2Idle);
        EXPECT_EQ(B().step, 1);
        RunUntil([&] { return B().state == kBoss2Idle; });

        // The next cast only shakes the camera at frame 24.
        B().nextState = kBoss2Attack1;
        // Asking for ATTACK1 from IDLE and running until its running stage starts the second cast
        // through the system's own transition.
        RunUntil([&] { return B().state == kBoss2Attack1 && B().stateStage == 1; });
        Anim().currentFrame = 24;
        Run();
        EXPECT_TRUE(B().shakeCamera);
        EXPECT_EQ(Spawned("ArchonMeteor").size(), 1u);
        Anim().finished = true;
        Run();
        EXPECT_FALSE(B().shakeCamera);
        EXPECT_EQ(B().step, 0);
    }

    // Three volleys. Each is shot by setting the clip to frame 25, then released by setting it
    // back to 0 until step returns to 0 or the state reaches stage 2.
    TEST_F(PhaseOne, TheVolleyShootsThreeTimesThreeBallsAtThePlayer)
    {
        Enter(0, kBoss2Volley);
        Run();
        for (int volley = 0; volley < 3; ++volley)
        {
            SCOPED_TRACE(volley);
            Anim().currentFrame = 25;
            Run();
            EXPECT_EQ(B().step, 1);
            Anim().currentFrame = 0;
            RunUntil([&] { return B().step == 0 || B().stateStage == 2; });
        }
        // Three volleys of three balls make nine, and burstCount is back at 0 once they are done.
        EXPECT_EQ(Spawned("EnergyBall").size(), 9u);
        EXPECT_EQ(Sys().burstCount, 0);
        // Two more frames take the state through its exit into IDLE.
        Run(2);
        EXPECT_EQ(B().state, kBoss2Idle);
        EXPECT_EQ(Sys().actionCount, 0);

        // Each ball starts two units from the boss toward the player.
        const Vec3 toPlayer = kPlayer - kStart;
        // From the start (4, 2, -12) to the player (6, 0, -16) the offset is (2, -2, -4), with
        // length √24 ≈ 4.899. So the first ball should start near x 4.816, z -13.633.
        const float length = std::sqrt(toPlayer.x * toPlayer.x + toPlayer.y * toPlayer.y + toPlayer.z * toPlayer.z);
        const Vec3 first = World(Spawned("EnergyBall").front());
        EXPECT_NEAR(first.x, kStart.x + 2.0f * toPlayer.x / length, 1e-4f);
        EXPECT_NEAR(first.z, kStart.z + 2.0f * toPlayer.z / length, 1e-4f);
    }

    // The ring spawns when the clip finishes, under the player at height 0.1, driven by the slow
    // ring callback. The boss then waits 2.5 s, which is 160 frames of 1/64 s, before two frames
    // of exit into IDLE.
    TEST_F(PhaseOne, TheRingCastPutsOneSlowRingUnderThePlayer)
    {
        Enter(0, kBoss2Attack2);
        Run();
        Anim().finished = true;
        Run();
        const std::vector<EntityID> rings = Spawned("ExpandingRing");
        ASSERT_EQ(rings.size(), 1u);
        EXPECT_EQ(World(rings[0]), (Vec3{kPlayer.x, 0.1f, kPlayer.z}));
        ASSERT_NE(Get<Skill>(rings[0]), nullptr);
        EXPECT_EQ(Get<Skill>(rings[0])->callback, &Boss2System::RingCallbackFn);
        EXPECT_EQ(Anim().currentAnimation, 0u);
        const int frames = RunUntil([&] { return B().state == kBoss2Idle; });
        EXPECT_EQ(frames, 160 + 2) << "2.5 s, then the exit";
    }

    // At zero health, four frames from IDLE reach DEATH, turn the boss's collision FRIENDLY and
    // halve the clip speed. After 48 more frames the white point has gone from 4 to about 2. The
    // camera has moved by half of the boss-to-player offset: x is 1 + 0.5 × (4 − 6) = 0 and y is 2
    // − 0.5 × (−12 + 16) = 0. Reaching DEAD sets the project's next scene to the outro.
    TEST_F(PhaseOne, DeathFadesToTheOutro)
    {
        // The project gets an outro scene, which DEAD's NextScene is checked against.
        GameplayTest::MakeProject({"Level_2", "Level_2_Outro"});
        Camera().HDR_whitePoint = 4.0f;
        Camera().Position = {1.0f, 2.0f, 3.0f};
        Get<Health>(boss)->CurrentHealth = 0.0f;
        Enter(0, kBoss2Idle);
        Run(4);
        EXPECT_EQ(B().state, kBoss2Death);
        EXPECT_EQ(Get<Collision>(boss)->EntityType, EntityType::FRIENDLY);
        EXPECT_EQ(Anim().speed, 0.5f);
        Run(48); // 0.75 s: halfway
        EXPECT_NEAR(Camera().HDR_whitePoint, 2.0f, 0.05f);
        EXPECT_NEAR(Camera().Position.x, 1.0f + 0.5f * (kStart.x - kPlayer.x), 0.05f);
        EXPECT_NEAR(Camera().Position.y, 2.0f - 0.5f * (kStart.z - kPlayer.z), 0.05f);
        RunUntil([&] { return B().state == kBoss2Dead; });
        auto& project = *Vantor::System::g_ProjectManager->CurrentProject;
        EXPECT_EQ(project.NextScene, project.Scenes["Level_2_Outro"].get());
        Run(2);
        EXPECT_EQ(Anim().currentAnimation, 13u);
    }
}

namespace Boss2Test
{
    // Health drops to 50 in the middle of a volley. The first frame only marks nextPhase 1. The
    // second runs phase one's exit: NavAgent mode 1, phase 1, both stages 0 and no pause yet. The
    // third starts phase two's intro, which saves the camera position and pauses.
    TEST_F(PhaseOne, HalfHealthLeadsThroughPhaseOnesExitIntoThePhaseTwoIntro)
    {
        Enter(0, kBoss2Volley);
        Run();
        EXPECT_EQ(Get<NavAgent>(boss)->mode, 4);
        Get<Health>(boss)->CurrentHealth = 50.0f;
        Camera().Position = {1.0f, 2.0f, 3.0f};
        Run();
        EXPECT_EQ(B().nextPhase, 1);
        EXPECT_EQ(B().phase, 0);
        Run(); // phase 1's exit
        EXPECT_EQ(Get<NavAgent>(boss)->mode, 1);
        EXPECT_EQ(B().phase, 1);
        EXPECT_EQ(B().phaseStage, 0);
        EXPECT_EQ(B().stateStage, 0);
        EXPECT_FALSE(std::get<bool>(Variable("PAUSE")->Value));
        Run(); // phase 2's intro begins
        EXPECT_TRUE(std::get<bool>(Variable("PAUSE")->Value));
        EXPECT_TRUE(std::get<bool>(Variable("PhaseTransition")->Value));
        EXPECT_EQ(Sys().introCameraPosition, (Vec3{1.0f, 2.0f, 3.0f}));
        EXPECT_EQ(B().state, kBoss2Volley) << "the intro runs no state";
        // The volley's clip was never advanced, so no ball may have been shot during the change.
        EXPECT_EQ(Spawned("EnergyBall").size(), 0u);
    }
}
