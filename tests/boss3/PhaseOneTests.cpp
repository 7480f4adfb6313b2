/*
 * Exercises the third boss's first-phase states through the Arena fixture: each test places the
 * player, puts the boss into a state and phase with Enter, runs fixed-step frames with Frame or
 * FrameUntil, then checks the record, spawned prefabs, sound cues and component values. Table
 * tests loop over Row arrays under SCOPED_TRACE so a failing row reports its name, and reset
 * whatever an earlier row could leave behind. Row names tie state numbers to attacks: 1 black-hole
 * slam, 2 orbs, 3 summon, 4 leap, 5 fans, 6 bombs, 8 heal, 10 death. The burst and split callbacks
 * are called directly on hand-made entities.
 */
#include <algorithm>
#include <cmath>

#include "Boss3Rig.h"
#include "Vantor/ECS/Components/AudioSource.h"
#include "Vantor/ECS/Components/Minion.h"
#include "Vantor/ECS/Components/PointLightSource.h"
#include "Vantor/EntityPool/EntityPool.h"
#include "Vantor/PhysicSystem/PhysicsEngine.h"
#include "Vantor/Prefab/PrefabManager.h"
#include "Vantor/Scene/Scene.h"
#include "Vantor/Systems/Scripting/MinionSystem.h"

namespace Boss3Test
{
    namespace
    {
        constexpr float kPi = 3.14159265358979f;

        // Angle of the vector's x-z projection from +x toward +z; y is ignored, so {0, 5, 1} gives
        // pi/2.
        float Heading(const Vec3& v) { return std::atan2(v.z, v.x); }

        // The difference of two angles folded into (-pi, pi].
        float AngleBetween(float a, float b)
        {
            // fmod keeps the sign of a - b, so d already lies in (-2pi, 2pi) and one correction
            // either way is enough; a - b = 1.5pi folds to -0.5pi.
            float d = std::fmod(a - b, 2.0f * kPi);
            if (d > kPi)
                d -= 2.0f * kPi;
            // Maps exactly -pi to pi so the range stays half-open at the bottom.
            if (d <= -kPi)
                d += 2.0f * kPi;
            return d;
        }

        float Length(const Vec3& v) { return std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z); }
    }

    using PhaseOne = Arena;

    // TryAttack takes the phase, a draw r and the target's distance d, and returns whether the
    // draw starts an attack. The rows show that acceptance and recording are separate: a refused
    // fans draw far away still records 5, while accepted phase 2 orbs leave lastAttack as it was.
    TEST_F(PhaseOne, TheIdleDrawTablesAcceptAndRecordAsTheirRowsSay)
    {
        // Ranges 5 (inclusive) to 10 (exclusive) for the leaps and the fans.
        struct Row
        {
            const char* name;
            int32_t phase;
            int32_t r;
            float d;
            int32_t lastAttack;
            // Defaults to zero so only the summon rows set it; 60 is refused and 60.5 accepted.
            float summonTimer = 0.0f;
            bool accepted;
            // Zero means no attack was requested.
            int32_t nextState;
            // -1 stands for no attack recorded yet.
            int32_t lastAttackAfter;
        };
        const Row rows[] = {
            {.name = "slam", .phase = 0, .r = 0, .d = 20, .lastAttack = -1, .accepted = true, .nextState = 1, .lastAttackAfter = 1},
            {.name = "no slam twice", .phase = 0, .r = 1, .d = 1, .lastAttack = 1, .accepted = false, .nextState = 0, .lastAttackAfter = 1},
            {.name = "orbs", .phase = 0, .r = 3, .d = 20, .lastAttack = 1, .accepted = true, .nextState = 2, .lastAttackAfter = 2},
            {.name = "summon waits for the cooldown", .phase = 0, .r = 4, .d = 20, .lastAttack = -1, .summonTimer = 60, .accepted = false, .nextState = 0, .lastAttackAfter = -1},
            {.name = "summon", .phase = 0, .r = 4, .d = 20, .lastAttack = -1, .summonTimer = 60.5f, .accepted = true, .nextState = 3, .lastAttackAfter = 3},
            {.name = "leap at exactly the first range", .phase = 0, .r = 5, .d = 5, .lastAttack = -1, .accepted = true, .nextState = 4, .lastAttackAfter = 4},
            {.name = "no leap closer", .phase = 0, .r = 6, .d = 4.99f, .lastAttack = -1, .accepted = false, .nextState = 0, .lastAttackAfter = -1},
            {.name = "no leap at exactly the second range", .phase = 0, .r = 6, .d = 10, .lastAttack = -1, .accepted = false, .nextState = 0, .lastAttackAfter = -1},
            {.name = "fans within the second range", .phase = 0, .r = 7, .d = 9.99f, .lastAttack = 4, .accepted = true, .nextState = 5, .lastAttackAfter = 5},
            {.name = "fans refused far away still count as the last attack", .phase = 0, .r = 8, .d = 10, .lastAttack = 1, .accepted = false, .nextState = 0, .lastAttackAfter = 5},
            {.name = "no fans twice", .phase = 0, .r = 7, .d = 1, .lastAttack = 5, .accepted = false, .nextState = 0, .lastAttackAfter = 5},
            {.name = "phase 3 draws 2 for its triple shot", .phase = 2, .r = 2, .d = 20, .lastAttack = -1, .accepted = true, .nextState = 2, .lastAttackAfter = 2},
            {.name = "phase 2 bombs always", .phase = 1, .r = 0, .d = 1, .lastAttack = 6, .accepted = true, .nextState = 6, .lastAttackAfter = 6},
            {.name = "phase 2 slams again when close", .phase = 1, .r = 1, .d = 4.99f, .lastAttack = 1, .accepted = true, .nextState = 1, .lastAttackAfter = 1},
            {.name = "phase 2 no slam twice from the first range on", .phase = 1, .r = 1, .d = 5, .lastAttack = 1, .accepted = false, .nextState = 0, .lastAttackAfter = 1},
            {.name = "phase 2 orbs do not record", .phase = 1, .r = 2, .d = 20, .lastAttack = 4, .accepted = true, .nextState = 2, .lastAttackAfter = 4},
            {.name = "phase 2 rip-tide at exactly the first range", .phase = 1, .r = 7, .d = 5, .lastAttack = -1, .accepted = true, .nextState = 5, .lastAttackAfter = 5},
            {.name = "phase 2 no rip-tide closer", .phase = 1, .r = 8, .d = 4.99f, .lastAttack = -1, .accepted = false, .nextState = 0, .lastAttackAfter = -1},
            {.name = "phase 2 leap", .phase = 1, .r = 5, .d = 9.99f, .lastAttack = 5, .accepted = true, .nextState = 4, .lastAttackAfter = 4},
        };
        for (const Row& row : rows)
        {
            SCOPED_TRACE(row.name);
            Boss().lastAttack = row.lastAttack;
            Boss().summonTimer = row.summonTimer;
            // Cleared each row so a refused draw reads 0 rather than the previous row's state.
            Record().nextState = 0;
            EXPECT_EQ(Boss().TryAttack(Record(), row.phase, row.r, row.d), row.accepted);
            EXPECT_EQ(Record().nextState, row.nextState);
            EXPECT_EQ(Boss().lastAttack, row.lastAttackAfter);
        }
    }

    // Idle checks death before everything, then in the first phase the half-health gate, then
    // minions: a dead boss with a minion still goes to 10, and 50 health with a minion still moves
    // to phase 1 instead of healing.
    TEST_F(PhaseOne, IdleTestsDeathThePhaseAndMinionsBeforeItChooses)
    {
        struct Row
        {
            const char* name;
            int32_t phase;
            float health;
            bool minion;
            int32_t nextState;
            int32_t nextPhase;
        };
        const Row rows[] = {
            {.name = "death comes first", .phase = 0, .health = 0, .minion = true, .nextState = 10, .nextPhase = 0},
            {.name = "exactly half health moves on", .phase = 0, .health = 50, .minion = true, .nextState = 0, .nextPhase = 1},
            {.name = "minions send the boss to heal", .phase = 0, .health = 51, .minion = true, .nextState = 8, .nextPhase = 0},
            {.name = "phase 2 never moves on while alive", .phase = 1, .health = 0.5f, .minion = false, .nextState = 0, .nextPhase = 1},
            {.name = "phase 3 has no phase gate", .phase = 2, .health = 1, .minion = true, .nextState = 8, .nextPhase = 2},
        };
        // One minion is reused; only its presence in the record's list matters.
        const EntityID minion = MakeEntity("Minion");
        for (const Row& row : rows)
        {
            SCOPED_TRACE(row.name);
            Enter(0, row.phase);
            Get<Health>(boss)->CurrentHealth = row.health;
            // Cleared so an earlier row's minion cannot send a later row to heal.
            Record().minions.clear();
            if (row.minion)
                Record().minions.push_back(minion);
            Frame();
            EXPECT_EQ(Record().nextState, row.nextState);
            EXPECT_EQ(Record().nextPhase, row.nextPhase);
            // Whatever the choice, idle leaves clip 0 marked finished and the agent in mode 1.
            EXPECT_EQ(Clip().currentAnimation, 0u);
            EXPECT_TRUE(Clip().finished);
            EXPECT_EQ(Get<NavAgent>(boss)->mode, 1);
        }
    }

    TEST_F(PhaseOne, IdleChoosesAnAttackOnlyAfterTwoSeconds)
    {
        // Seven units away every draw but the summon's is accepted.
        Get<Transform>(player)->Translation = {0.0f, 4.65f, -3.0f};
        Enter(0);
        // One step short of 2 s: the first frame reaches exactly 2 s and must not choose, the
        // second passes it.
        Boss().stateTimer = 2.0f - kStep;
        Frame();
        EXPECT_EQ(Record().nextState, 0) << "not at exactly 2 s";
        Frame();
        EXPECT_NE(Record().nextState, 0);
        // State 3 is the summon, the one draw the comment above says is refused at this range.
        EXPECT_NE(Record().nextState, 3);
        EXPECT_EQ(Boss().lastAttack, Record().nextState);
        // Choosing also stores where the boss and its target stood at that moment.
        EXPECT_EQ(Boss().savedBossPosition, BossAt());
        EXPECT_EQ(Boss().targetPosition, (Vec3{0.0f, 4.65f, -3.0f}));
    }

    // Rows give the pull strength 2 + k t^2 with k 0.625 in phases 1 and 3 (2 + 0.625 * 4 = 4.5 at
    // 2 s, 2 + 0.625 * 16 = 12 at 4 s) and 0.6 in phase 2 (2.6 at 1 s). The phase 1 target exactly
    // 12 units away is not pulled, while 11.9 in phase 3 and 19 in phase 2 are.
    TEST_F(PhaseOne, TheBlackHolePullGrowsWithTheSquareOfTheTime)
    {
        struct Row
        {
            const char* name;
            int32_t phase;
            Vec3 target;
            float t;
            bool pulled;
            float strength = 0.0f; // 2 + k t^2
        };
        const Row rows[] = {
            {.name = "phase 1 at 2 s", .phase = 0, .target = {3, 4.65f, -10}, .t = 2, .pulled = true, .strength = 4.5f},
            {.name = "phase 1 at 4 s", .phase = 0, .target = {0, 4.65f, -14}, .t = 4, .pulled = true, .strength = 12},
            {.name = "phase 1 beyond its 12 units", .phase = 0, .target = {12, 4.65f, -10}, .t = 1, .pulled = false},
            {.name = "phase 2 over 20 units", .phase = 1, .target = {-19, 4.65f, -10}, .t = 1, .pulled = true, .strength = 2.6f},
            {.name = "phase 3 as phase 1", .phase = 2, .target = {0, 4.65f, -21.9f}, .t = 2, .pulled = true, .strength = 4.5f},
        };
        for (const Row& row : rows)
        {
            SCOPED_TRACE(row.name);
            Enter(1, row.phase);
            // Stage and step are set directly so the frame runs the pull step without playing
            // through the slam's earlier steps.
            Record().stateStage = 1;
            Record().step = 4;
            Boss().stateTimer = row.t;
            // Zeroed here, while the energy-ball test sets 0.21 for a ball to leave in this step.
            Boss().pulseTimer = 0.0f;
            Get<Transform>(player)->Translation = row.target;
            Get<RigidBody>(player)->Velocity = {1.0f, 3.0f, 1.0f};
            // The frame's pull is also added to what the hero's blueprint has
            // not yet taken of it.
            SetVariable("BlackHolePull", Vec3{-1.0f, 0.0f, 2.0f});
            // A zero-length frame keeps stateTimer at the row's t, so the strength is exactly the
            // row's.
            Frame(1, 0.0f);
            const Vec3 velocity = Get<RigidBody>(player)->Velocity;
            const Vec3 kept = std::get<Vec3>(Variable("BlackHolePull")->Value);
            if (!row.pulled)
            {
                // Out of range, neither the velocity nor the stored pull changes.
                EXPECT_EQ(velocity, (Vec3{1.0f, 3.0f, 1.0f}));
                EXPECT_EQ(kept, (Vec3{-1.0f, 0.0f, 2.0f}));
                continue;
            }
            // The pull is horizontal toward the boss and the vertical speed of 3 ends at 0; with
            // the boss at x 0, z -10, the first row's target gets u = (-1, 0, 0) and velocity (1 -
            // 4.5, 0, 1).
            const Vec3 toBoss = BossAt() - row.target;
            const Vec3 u = toBoss / Length(toBoss);
            EXPECT_TRUE(Near(velocity, {1.0f + row.strength * u.x, 0.0f, 1.0f + row.strength * u.z}));
            EXPECT_TRUE(Near(kept, {-1.0f + row.strength * u.x, 0.0f, 2.0f + row.strength * u.z}));
        }
    }

    TEST_F(PhaseOne, TheSlamsEnergyBallsSweepFromTheTargetsDirection)
    {
        // With the boss at z -10, the target lies straight along +z.
        Get<Transform>(player)->Translation = {0.0f, 4.65f, 0.0f}; // straight along +z
        Enter(1);
        Record().stateStage = 1;
        Record().step = 4;
        // Large enough for one ball to leave this frame, making burstCount 1.
        Boss().pulseTimer = 0.21f;
        Frame(1, 0.0f);

        const std::vector<EntityID> balls = Spawned("EnergyBall");
        ASSERT_EQ(balls.size(), 1u);
        EXPECT_EQ(Boss().burstCount, 1);
        EXPECT_EQ(Cues(), (std::vector<Cue>{{"EnergyBall", 0.5f}}));
        // The first ball leaves 20 degrees off the target's direction.
        const float a = 0.34906584f;
        // The 20 degrees are turned toward -x: w = (-sin a, 0, cos a) is +z rotated by a.
        const Vec3 w{-std::sin(a), 0.0f, std::cos(a)};
        // The ball starts 2 units along w from the boss at height 1.2.
        EXPECT_TRUE(Near(Get<Transform>(balls[0])->Translation, {2.0f * w.x, 1.2f, -10.0f + 2.0f * w.z}));
        const Vec3 aim{3.0f * w.x, 1.0f, 3.0f * w.z};
        // The aim has y 1, so normalising it shortens the horizontal part: speed 10 * 3 /
        // sqrt(10), about 9.49, with no vertical velocity.
        const Vec3 u = aim / Length(aim);
        EXPECT_TRUE(Near(Get<RigidBody>(balls[0])->Velocity, {10.0f * u.x, 0.0f, 10.0f * u.z}));
        EXPECT_TRUE(Near(Get<RigidBody>(balls[0])->Acceleration, {20.0f * u.x, 0.0f, 20.0f * u.z}));
        const Projectile& ball = *Get<Projectile>(balls[0]);
        EXPECT_EQ(ball.damage, 25.0f);
        EXPECT_EQ(ball.LifeSpan, 1.5f);
        EXPECT_EQ(ball.impactSound, "EnergyBallHit(Tentative)");

        // No more than fifteen.
        Boss().burstCount = 15;
        Boss().pulseTimer = 1.0f;
        Frame(1, 0.0f);
        EXPECT_EQ(Spawned("EnergyBall").size(), 1u);
    }

    TEST_F(PhaseOne, TheBlackHoleExplodesOnTheTargetWithinItsRadius)
    {
        // Both are inserted into the physics engine's root, which this test alone does before
        // expecting explosion damage.
        g_PhysicsEngine->root.Insert(player);
        g_PhysicsEngine->root.Insert(boss);
        Get<Transform>(player)->Translation = {3.0f, 0.7f, -10.0f};
        Enter(1);
        Record().stateStage = 1;
        Record().step = 5;
        // Frame 44 is one short of the explosion frame.
        Clip().currentFrame = 44;
        Frame();
        EXPECT_TRUE(Spawned("ExplodeVFX").empty()) << "not before frame 45";
        Clip().currentFrame = 45;
        Frame();
        EXPECT_EQ(Spawned("ExplodeVFX").size(), 1u);
        EXPECT_EQ(Cues(), (std::vector<Cue>{{"BigBossExplosion", 1.0f}}));
        // The player, 3 units from the boss, ends at 75 health, and the step moves on to 6 in the
        // same frame.
        EXPECT_FLOAT_EQ(Get<Health>(player)->CurrentHealth, 75.0f);
        EXPECT_EQ(Record().step, 6);
        Clip().finished = true;
        Frame();
        EXPECT_EQ(Record().nextState, 0);
        // When the clip finishes, the attack returns to idle and the step is reset to 0.
        EXPECT_EQ(Record().step, 0);
    }

    TEST_F(PhaseOne, SixOrbsGatherOneAQuarterSecondApartAndAreHurledOneALoop)
    {
        Get<Transform>(player)->Translation = {0.0f, 0.0f, 0.0f};
        Enter(2);
        // The first frame starts the gathering clip, animation 5; the timer is then zeroed so the
        // frame count starts clean.
        Frame(); // enters
        EXPECT_EQ(Clip().currentAnimation, 5u);
        Boss().stateTimer = 0.0f;
        std::vector<int> frames;
        for (int frame = 1; frame <= 120 && Record().step == 0; ++frame)
        {
            const std::size_t before = Record().orbs.size();
            Frame();
            if (Record().orbs.size() > before)
                frames.push_back(frame);
        }
        // The first frame past 0.25 s is the 17th of 1/64 s.
        EXPECT_EQ(frames, (std::vector<int>{17, 34, 51, 68, 85, 102}));
        EXPECT_EQ(Record().step, 1) << "the sixth orb ends the gathering in its own call";
        // The record keeps exactly the spawned orbs, in spawn order.
        EXPECT_EQ(Record().orbs, Spawned("Boss3Homing"));
        EXPECT_EQ(Cues(), std::vector<Cue>(6, Cue{"BigBossFireball", 0.5f}));

        // The orbs circle the boss on their own timers.
        const EntityID first = Record().orbs.front();
        Get<Projectile>(first)->age = 0.5f;
        Frame();
        // The orb's angle is its own age times this rate, on a circle of radius 5 about the boss
        // at x 0, z -10; its height is not checked.
        const float angle = 4.188371f * 0.5f;
        EXPECT_TRUE(Near(Get<Transform>(first)->Translation,
                         {5.0f * std::cos(angle), Get<Transform>(first)->Translation.y, -10.0f + 5.0f * std::sin(angle)}));
        EXPECT_TRUE(Get<Collision>(first)->isInvulnerable);
        EXPECT_EQ(Get<Projectile>(first)->LifeSpan, 200.0f);
        EXPECT_EQ(Get<Projectile>(first)->callback, &OrbBurstCallback);

        // At 1.5 s the launch starts: step 2, animation 4 at double speed.
        Boss().stateTimer = 1.5f;
        Frame(); // the launch clip at twice the speed
        EXPECT_EQ(Record().step, 2);
        EXPECT_EQ(Clip().currentAnimation, 4u);
        EXPECT_EQ(Clip().speed, 2.0f);
        Clip().currentFrame = 36;
        Frame();
        // One frame takes the clip from 36 to 39 and hurls the front orb, leaving five in the
        // record.
        EXPECT_EQ(Clip().currentFrame, 39u);
        EXPECT_EQ(Record().orbs.size(), 5u);
        const Projectile& hurled = *Get<Projectile>(first);
        EXPECT_TRUE(hurled.homing);
        EXPECT_EQ(hurled.target, player);
        EXPECT_EQ(hurled.LifeSpan, 1.0f);
        // The hurled orb restarts its age with a one-second life, homes on the player with
        // strength 30, loses invulnerability and moves at speed 2 flat.
        EXPECT_EQ(hurled.age, 0.0f);
        EXPECT_EQ(hurled.homingStrength, 30.0f);
        EXPECT_FALSE(Get<Collision>(first)->isInvulnerable);
        EXPECT_NEAR(Length(Get<RigidBody>(first)->Velocity), 2.0f, 1e-4f);
        EXPECT_EQ(Get<RigidBody>(first)->Velocity.y, 0.0f);
    }

    TEST_F(PhaseOne, OrbsWithoutTheirPrefabStillEndTheGatheringAndLeaveNoIds)
    {
        // Renaming the prefab makes every orb spawn fail.
        Vantor::g_PrefabManager->RenamePrefab("Boss3Homing", "Elsewhere");
        Enter(2);
        Frame();
        // The 200-frame cap keeps the wait bounded if the gathering never ends.
        FrameUntil([&] { return Record().step != 0; }, 200);
        EXPECT_EQ(Record().step, 1);
        EXPECT_TRUE(Record().orbs.empty());
        Boss().stateTimer = 1.5f;
        Frame(2);
        // With no orb left to hurl, the launch step ends the attack right away.
        EXPECT_EQ(Record().nextState, 0) << "nothing to hurl ends the attack";
    }

    TEST_F(PhaseOne, TheSummonLeapsToTheFirstWaypointAndSummonsAtTheOthers)
    {
        Enter(3);
        Frame();
        EXPECT_EQ(Clip().currentAnimation, 2u);
        // The summon starts clip 2 and puts the agent into mode 4.
        EXPECT_EQ(Get<NavAgent>(boss)->mode, 4);
        Clip().currentFrame = 17;
        Frame();
        // Clip frame 17 starts the leap toward the first waypoint at z -20: 10 units in 3 s gives
        // -10/3 per second along z.
        EXPECT_TRUE(Near(Record().jumpVelocity, {0.0f, 120.0f, -10.0f / 3.0f}));
        ASSERT_EQ(Spawned("Boss3JumpTelegraph").size(), 1u);
        EXPECT_TRUE(Near(Get<Transform>(Spawned("Boss3JumpTelegraph")[0])->Translation, {0.0f, 0.01f, -20.0f}));
        Frame();
        // While airborne the boss counts as friendly and invulnerable, and its hitbox becomes a
        // solid friendly projectile.
        EXPECT_EQ(Get<Collision>(boss)->EntityType, EntityType::FRIENDLY);
        EXPECT_TRUE(Get<Collision>(boss)->isInvulnerable);
        EXPECT_EQ(Get<Collision>(hitbox)->EntityType, EntityType::FRIENDLYPROJECTILE);
        EXPECT_FALSE(Get<Collision>(hitbox)->IsTrigger);

        const int frames = FrameUntil([&] { return Record().step == 2; });
        // Counted frames times the step must give about three seconds, within 0.05 s.
        EXPECT_NEAR(frames * kStep, 3.0f, 0.05f) << "a three-second leap";
        EXPECT_TRUE(Near(BossAt(), {0.0f, 4.65f, -20.0f}, 0.15f));
        // Landing clears jumpVelocity, shakes the camera and plays the voice and slam cues in that
        // order.
        EXPECT_EQ(Record().jumpVelocity, (Vec3{}));
        EXPECT_TRUE(Record().shakeCamera);
        EXPECT_EQ(Cues(), (std::vector<Cue>{{"DemonKingVoice3", 2.0f}, {"SlamOnly", 1.0f}}));

        Clip().finished = true;
        Frame();
        // Minions stand at waypoints 1 to 3 on the ground; waypoint 0 is used only for the leap.
        const std::vector<EntityID>& minions = Record().minions;
        ASSERT_EQ(minions.size(), 3u);
        for (std::size_t i = 0; i < minions.size(); ++i)
        {
            SCOPED_TRACE(i);
            EXPECT_TRUE(Near(Get<Transform>(minions[i])->GetGlobalPosition(),
                             {waypoints[i + 1].x, 0.0f, waypoints[i + 1].z}));
            EXPECT_EQ(Get<NavAgent>(minions[i])->target, player);
            // Animation index and audio follow the entity id's parity: even ids use clip 0 with
            // audio off, odd ids clip 1 with audio on.
            EXPECT_EQ(Get<Animator>(minions[i])->currentAnimation, minions[i] % 2);
            EXPECT_EQ(Get<AudioSource>(minions[i])->IsActive, minions[i] % 2 == 1);
        }
        EXPECT_EQ(Record().nextState, 0);
        EXPECT_FALSE(Record().shakeCamera);
        // Ending the summon drops the shake but keeps the boss friendly.
        EXPECT_EQ(Get<Collision>(boss)->EntityType, EntityType::FRIENDLY) << "shielded until the heal ends";
    }

    TEST_F(PhaseOne, ASummonWithoutItsWaypointsOrItsPrefabSummonsNothing)
    {
        struct Row
        {
            const char* name;
            std::size_t waypoints;
            bool prefab;
        };
        const Row rows[] = {
            {.name = "no waypoint", .waypoints = 0, .prefab = true},
            {.name = "only the leap's waypoint", .waypoints = 1, .prefab = true},
            {.name = "no minion prefab", .waypoints = 4, .prefab = false},
        };
        for (const Row& row : rows)
        {
            SCOPED_TRACE(row.name);
            // Takes the first n of the fixture's waypoints, so each row sees 0, 1 or 4.
            Get<NavAgent>(boss)->Waypoints.assign(waypoints.begin(), waypoints.begin() + row.waypoints);
            Record().minionPrefab = row.prefab ? "Boss3Minion" : "NoMinion";
            // Reset so an earlier row's leap cannot pass the zero check below.
            Record().jumpVelocity = {};
            Enter(3);
            Frame();
            // With fewer than two waypoints the summon returns to idle in its first frame, and
            // reaching clip frame 17 afterwards starts no leap.
            if (row.waypoints < 2)
            {
                EXPECT_EQ(Record().nextState, 0) << "back to IDLE without leaping";
                Clip().currentFrame = 17;
                Frame(2);
                EXPECT_EQ(Record().jumpVelocity, (Vec3{}));
                EXPECT_EQ(Get<Collision>(boss)->EntityType, EntityType::MISC) << "never shielded";
                continue;
            }
            // With waypoints but no prefab the leap and landing still happen; only the minion list
            // stays empty.
            Clip().currentFrame = 17;
            Frame();
            FrameUntil([&] { return Record().step == 2; });
            Clip().finished = true;
            Frame();
            EXPECT_EQ(Record().nextState, 0);
            EXPECT_TRUE(Record().minions.empty());
        }
    }

    TEST_F(PhaseOne, TheFansLeaveWithinNineDegreesOfTheTargetFromAnArc)
    {
        Get<Transform>(player)->Translation = {10.0f, 4.65f, -10.0f}; // straight along +x
        Enter(5);
        Frame();
        // The fans use clip 3 at double speed.
        EXPECT_EQ(Clip().currentAnimation, 3u);
        EXPECT_EQ(Clip().speed, 2.0f);
        Clip().currentFrame = 36;
        Frame();
        const std::vector<EntityID> fan = Spawned("FireballExplodeVFX");
        ASSERT_EQ(fan.size(), 7u);
        EXPECT_EQ(Cues(), (std::vector<Cue>{{"BigBossFireball", 0.5f}}));
        EXPECT_TRUE(Record().shakeCamera);
        for (std::size_t i = 0; i < fan.size(); ++i)
        {
            SCOPED_TRACE(i);
            // Each ball's angle from the target's direction is the first factor times a cosine of
            // its index, so the widest, 0.1496 rad, belongs to ball 0.
            const float alpha = 0.14959966f * std::cos(1.3463968f * static_cast<float>(i));
            const Vec3 velocity = Get<RigidBody>(fan[i])->Velocity;
            EXPECT_NEAR(Length(velocity), 20.0f, 1e-4f);
            EXPECT_NEAR(AngleBetween(Heading(velocity), 0.0f), alpha, 1e-5f);
            // From the circle of radius 10 about the point 10 units behind the
            // boss, half a unit further along the direction, low over the ground.
            const Vec3 r{std::cos(alpha), 0.0f, std::sin(alpha)};
            EXPECT_TRUE(Near(Get<Transform>(fan[i])->Translation,
                             {10.0f * r.x - 10.0f + 0.5f * r.x, 0.1f, -10.0f + 10.5f * r.z}));
            EXPECT_EQ(Get<Projectile>(fan[i])->target, player);
            EXPECT_EQ(Get<Projectile>(fan[i])->LifeSpan, 2.5f);
        }

        // One fan per window; the state ends in the frame of the fifth.
        Clip().finished = true;
        for (int fanNumber = 2; fanNumber <= 5; ++fanNumber)
        {
            Clip().currentFrame = 30;
            Frame();
            EXPECT_FALSE(Record().shakeCamera);
            Clip().currentFrame = 40;
            Frame();
            EXPECT_EQ(Spawned("FireballExplodeVFX").size(), 7u * fanNumber);
        }
        EXPECT_EQ(Record().nextState, 0);
        EXPECT_FALSE(Record().shakeCamera);
        // The fifth fan ends the state, drops the shake and restores clip speed 1.
        EXPECT_EQ(Clip().speed, 1.0f);
    }

    TEST_F(PhaseOne, TheLeapHopsOntoTheTargetAndRingsTwentyFourFireballs)
    {
        // The target is 4 units along +x from the boss, on the ground.
        Get<Transform>(player)->Translation = {4.0f, 0.7f, -10.0f};
        Enter(4);
        Frame();
        EXPECT_EQ(Cues(), (std::vector<Cue>{{"DemonKingVoice4", 2.0f}}));
        Frame(); // leaps in the first running call
        // Horizontal speed 8 covers the 4 units in half a second, the telegraph's lifespan.
        EXPECT_TRUE(Near(Record().jumpVelocity, {8.0f, 75.0f, 0.0f}));
        ASSERT_EQ(Spawned("Telegraph").size(), 1u);
        EXPECT_EQ(Get<Projectile>(Spawned("Telegraph")[0])->LifeSpan, 0.5f);
        EXPECT_EQ(Get<Transform>(Spawned("Telegraph")[0])->Scale, (Vec3{3.0f, 3.0f, 1.0f}));
        Frame();
        // While airborne the boss counts as friendly; landing, step 2, turns it back to an enemy
        // on the target at the boss's height of 4.65.
        EXPECT_EQ(Get<Collision>(boss)->EntityType, EntityType::FRIENDLY);
        FrameUntil([&] { return Record().step == 2; });
        EXPECT_EQ(Get<Collision>(boss)->EntityType, EntityType::ENEMIES);
        EXPECT_TRUE(Near(BossAt(), {4.0f, 4.65f, -10.0f}, 0.15f));
        Frame();
        const std::vector<EntityID> ring = Spawned("FireballExplodeVFX");
        ASSERT_EQ(ring.size(), 24u);
        for (std::size_t i = 0; i < ring.size(); ++i)
        {
            SCOPED_TRACE(i);
            // Ball i heads at i * 15 degrees, so 24 balls close the circle.
            const float theta = static_cast<float>(i) * 15.0f * kPi / 180.0f;
            EXPECT_TRUE(Near(Get<RigidBody>(ring[i])->Velocity, {10.0f * std::cos(theta), 0.0f, 10.0f * std::sin(theta)}));
            // Each ball's y rotation is the negated heading.
            EXPECT_NEAR(Get<Transform>(ring[i])->Rotation.y, -theta, 1e-5f);
        }
        EXPECT_EQ(Cues().back(), (Cue{"SlamOnly", 1.0f}));
    }

    TEST_F(PhaseOne, AnOrbBurstsIntoFourShardsAQuarterTurnApart)
    {
        const EntityID orb = MakeEntity("Orb", {2.0f, 3.0f, 4.0f});
        // Called directly with one step rather than through a projectile's expiry.
        OrbBurstCallback(orb, kStep);
        const std::vector<EntityID> shards = Spawned("Boss3Homing");
        ASSERT_EQ(shards.size(), 4u);
        const float first = Heading(Get<RigidBody>(shards[0])->Velocity);
        for (std::size_t k = 0; k < shards.size(); ++k)
        {
            SCOPED_TRACE(k);
            const Vec3 velocity = Get<RigidBody>(shards[k])->Velocity;
            EXPECT_NEAR(Length(velocity), 15.0f, 1e-4f);
            // Differences are folded so a heading crossing pi still compares as a quarter turn.
            EXPECT_NEAR(AngleBetween(Heading(velocity) - first, k * kPi / 2.0f), 0.0f, 1e-5f);
            const Transform& transform = *Get<Transform>(shards[k]);
            // Shards start at the orb's x and z but just above the ground, whatever the orb's
            // height.
            EXPECT_EQ(transform.Translation, (Vec3{2.0f, 0.1f, 4.0f}));
            EXPECT_NEAR(AngleBetween(transform.Rotation.y, Heading(velocity)), 0.0f, 1e-5f);
            EXPECT_EQ(transform.Scale, (Vec3{2.0f, 2.0f, 1.0f}));
            const Projectile& shard = *Get<Projectile>(shards[k]);
            EXPECT_EQ(shard.LifeSpan, 3.0f);
            EXPECT_EQ(shard.impactPrefab, "ExplodeVFX2");
            // Colour components are 8-bit values scaled to 0..1.
            EXPECT_EQ(Get<PointLightSource>(shards[k])->DiffuseColor, (Vec3{171.0f / 255.0f, 70.0f / 255.0f, 68.0f / 255.0f}));
        }
    }

    TEST_F(PhaseOne, ABombSplitsIntoTwoOppositeShards)
    {
        const EntityID bomb = MakeEntity("Bomb", {-1.0f, 2.0f, 5.0f});
        Get<Transform>(bomb)->Rotation = {0.3f, 0.7f, 0.9f};
        BombSplitCallback(bomb, kStep);
        const std::vector<EntityID> shards = Spawned("Boss3Homing");
        ASSERT_EQ(shards.size(), 2u);
        const Vec3 a = Get<RigidBody>(shards[0])->Velocity;
        const Vec3 b = Get<RigidBody>(shards[1])->Velocity;
        EXPECT_NEAR(Length(a), 25.0f, 1e-3f);
        EXPECT_TRUE(Near(a + b, {}));
        // The first shard keeps the bomb's y rotation, takes -pi/2 about x and drops the z
        // rotation.
        EXPECT_EQ(Get<Transform>(shards[0])->Rotation, (Vec3{-1.5707964f, 0.7f, 0.0f}));
        EXPECT_EQ(Get<Projectile>(shards[1])->LifeSpan, 1.0f);
    }

    TEST_F(PhaseOne, DeathPansTheCameraForOneAndAHalfSecondsAndRequestsTheOutro)
    {
        // The project needs both scenes so the outro can be requested by name.
        Vantor::System::Project& project = GameplayTest::MakeProject({"Level_3", "Level_3_Outro"});
        Get<Transform>(player)->Translation = {2.0f, 0.7f, -4.0f};
        Camera().Position = {1.0f, 100.0f, 10.0f};
        Camera().HDR_whitePoint = 8.0f;
        Record().shakeCamera = true;
        Enter(10);
        // A zero-length first frame sets up death: boss and hitbox turn friendly, the shake stops
        // and the clip slows to half speed.
        Frame(1, 0.0f);
        EXPECT_EQ(Get<Collision>(boss)->EntityType, EntityType::FRIENDLY);
        EXPECT_EQ(Get<Collision>(hitbox)->EntityType, EntityType::FRIENDLY);
        EXPECT_FALSE(Record().shakeCamera);
        EXPECT_EQ(Clip().speed, 0.5f);

        Frame(1, 0.75f); // halfway
        // Halfway through 1.5 s the white point has fallen from 8 to 4 and the camera has moved
        // half the boss-minus-player offset: x from 1 to 0, y from 100 to 103 (the z offset -6
        // with its sign flipped), z untouched.
        EXPECT_NEAR(Camera().HDR_whitePoint, 4.0f, 1e-4f);
        EXPECT_NEAR(Camera().Position.x, 1.0f + 0.5f * (0.0f - 2.0f), 1e-4f);
        EXPECT_NEAR(Camera().Position.y, 100.0f - 0.5f * (-10.0f + 4.0f), 1e-4f);
        EXPECT_EQ(Camera().Position.z, 10.0f);
        EXPECT_EQ(project.NextScene, project.Scenes["Level_3"].get());

        // 0.75 + 0.76 passes 1.5 s, which requests state 11 and switches NextScene to the outro.
        Frame(1, 0.76f);
        EXPECT_EQ(Record().nextState, 11);
        EXPECT_EQ(project.NextScene, project.Scenes["Level_3_Outro"].get());
        Frame(2);
        // Two more frames bring the state itself to 11 at stage 1.
        EXPECT_EQ(Record().state, 11);
        EXPECT_EQ(Record().stateStage, 1);
    }

    TEST_F(PhaseOne, ASummonedMinionWithoutChildrenDiesAlone)
    {
        const EntityID minion = Boss3SpawnMinion("Boss3Minion", {3.0f, 0.0f, 3.0f}, player);
        ASSERT_NE(minion, NULL_ENTITY);
        ASSERT_TRUE(Children(minion).empty());
        Get<Health>(minion)->CurrentHealth = 0.0f;
        // Four MinionSystem steps take a childless minion with zero health to state 5 and make it
        // friendly.
        Step(System<MinionSystem>(), 4);
        EXPECT_EQ(Get<Minion>(minion)->state, 5);
        EXPECT_EQ(Get<Collision>(minion)->EntityType, EntityType::FRIENDLY);
    }

    TEST_F(PhaseOne, GameOverHoldsTheBossWhileItsTimersRun)
    {
        SetVariable("GAMEOVER", true);
        Enter(0);
        // Under GAMEOVER the state never leaves stage 0, but all three timers, starting from zero,
        // still grow by one step per frame.
        Frame(4);
        EXPECT_EQ(Record().stateStage, 0);
        EXPECT_FLOAT_EQ(Boss().stateTimer, 4 * kStep);
        EXPECT_FLOAT_EQ(Boss().pulseTimer, 4 * kStep);
        EXPECT_FLOAT_EQ(Boss().summonTimer, 4 * kStep);
        // OnBeginPlay clears GAMEOVER, so the next frame proceeds to stage 1.
        Boss().OnBeginPlay(Components());
        EXPECT_EQ(std::get<bool>(Variable("GAMEOVER")->Value), false);
        // Speed is set after OnBeginPlay, so the frame must leave it as set.
        Get<NavAgent>(boss)->Speed = 3.0f;
        Frame();
        EXPECT_EQ(Record().stateStage, 1);
        EXPECT_EQ(Get<NavAgent>(boss)->Speed, 3.0f) << "the boss keeps its agent's speed";
    }
}

namespace Boss3Test
{
    // At 50 health the summon, the leap and the fans request phase 1 while the slam and orbs do
    // not; at zero health every listed state requests death.
    TEST_F(PhaseOne, OnlyIdleTheSummonTheLeapAndTheFansMoveOnAtHalfHealth)
    {
        struct Row
        {
            const char* name;
            int32_t state;
            bool movesOn;
        };
        const Row rows[] = {
            {.name = "black-hole slam", .state = 1, .movesOn = false},
            {.name = "orbs", .state = 2, .movesOn = false},
            {.name = "summon", .state = 3, .movesOn = true},
            {.name = "leap", .state = 4, .movesOn = true},
            {.name = "fans", .state = 5, .movesOn = true},
        };
        for (const Row& row : rows)
        {
            SCOPED_TRACE(row.name);
            // Restored to full each row so a previous row's zero health cannot end the first frame
            // in death.
            Get<Health>(boss)->CurrentHealth = 100.0f;
            Enter(row.state);
            Frame();
            Get<Health>(boss)->CurrentHealth = 50.0f;
            Frame();
            EXPECT_EQ(Record().nextPhase, row.movesOn ? 1 : 0);
            // Re-entered so the death check starts from the state's first frame rather than from
            // the half-health outcome.
            Enter(row.state);
            Frame();
            Get<Health>(boss)->CurrentHealth = 0.0f;
            Frame();
            EXPECT_EQ(Record().nextState, 10) << "every attack requests death";
        }
    }
}
