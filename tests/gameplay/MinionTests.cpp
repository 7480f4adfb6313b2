/*
 * Tests MinionSystem. The fixture registers the BossFire sound and an EnergyBall prefab with
 * RigidBody and Projectile, places a player at (1, 0, 0), and builds a minion with Minion, a
 * NavAgent targeting the player, Animator and Health. Each test sets the minion's state fields or
 * animator directly, steps the system and checks the shots, cues, state changes and logs that
 * follow. The tests use these state numbers: 0 idle, 1 attack, 5 dying and 6 for the state after
 * dying's clip has finished. A state change takes a request frame, an exit frame and an entering
 * frame.
 */
#include "support/GameplayRig.h"

#include <cmath>

#include "Vantor/ECS/Components/Animator.h"
#include "Vantor/ECS/Components/Collision.h"
#include "Vantor/ECS/Components/Health.h"
#include "Vantor/ECS/Components/Minion.h"
#include "Vantor/ECS/Components/NavAgent.h"
#include "Vantor/ECS/Components/Projectile.h"
#include "Vantor/ECS/Components/RigidBody.h"
#include "Vantor/ECS/Components/Transform.h"
#include "Vantor/EntityPool/EntityPool.h"
#include "Vantor/Systems/Scripting/MinionSystem.h"

namespace GameplayTest
{
    using namespace Vantor::ECS;

    class Minions : public Rig
    {
    protected:
        void SetUp() override
        {
            Rig::SetUp();
            RegisterSound("BossFire");
            MakePrefab("EnergyBall", [](Entity& ball) {
                ball.AddComponent(RigidBody{});
                ball.AddComponent(Projectile{});
            });
            player = MakeEntity("Player", {1.0f, 0.0f, 0.0f});
            minion = MakeEntity("Minion");
            Add(minion, Minion{});
            NavAgent agent;
            agent.target = player;
            Add(minion, agent);
            Add(minion, Animator{});
            Add(minion, Health{});
        }

        // Shorthand for the fixture's shared MinionSystem instance.
        static MinionSystem& Shooter() { return System<MinionSystem>(); }

        EntityID player = NULL_ENTITY;
        EntityID minion = NULL_ENTITY;
    };

    TEST_F(Minions, AShotAtATargetOneUnitAway)
    {
        Vantor::ECS::Minion& record = *Get<Vantor::ECS::Minion>(minion);
        // Puts the minion directly into a running attack, skipping the request and entry frames.
        record.state = record.nextState = 1;
        record.stateStage = 1;
        // Frame 24 lies inside the 23 to 25 firing window checked in the table test below.
        Get<Animator>(minion)->currentFrame = 24;

        Step(Shooter());

        // The shot plays BossFire at volume 0.5.
        EXPECT_EQ(Cues(), (std::vector<Cue>{{"BossFire", 0.5f}}));
        EXPECT_EQ(Get<Vantor::ECS::Minion>(minion)->shotCount, 1);
        EXPECT_EQ(Shooter().targetPosition, (Vec3{1.0f, 0.0f, 0.0f}));
        // The shot is spawned as the newest child of the first layer.
        const EntityID shot = Children(layer).back();
        ASSERT_NE(shot, minion);
        // From two units toward the target (one beyond it) back at the target:
        // dx = -1, dz = 0, speed 20 / sqrt(2).
        const Transform& transform = *Get<Transform>(shot);
        EXPECT_EQ(transform.Translation, (Vec3{2.0f, 1.2f, 0.0f}));
        // The shot's x rotation is -0.7853982.
        EXPECT_FLOAT_EQ(transform.Rotation.x, -0.7853982f);
        EXPECT_EQ(transform.Rotation.y, 0.0f);
        EXPECT_EQ(transform.Scale, (Vec3{2.0f, 2.0f, 1.0f}));
        const RigidBody& body = *Get<RigidBody>(shot);
        EXPECT_FLOAT_EQ(body.Velocity.x, -20.0f / std::sqrt(2.0f));
        EXPECT_EQ(body.Velocity.y, 0.0f);
        EXPECT_EQ(body.Velocity.z, 0.0f);
        const Projectile& projectile = *Get<Projectile>(shot);
        // The shot's damage, impact sound and flags are checked as they are left after spawning.
        EXPECT_EQ(projectile.damage, 10.0f);
        EXPECT_EQ(projectile.impactSound, "Explosion");
        EXPECT_EQ(projectile.ScaleModifier, 0.0f);
        EXPECT_FALSE(projectile.EnableGravity || projectile.homing || projectile.alignToVelocity);

        // One shot per attack clip.
        Step(Shooter());
        // The animator is still on frame 24, but no second cue plays.
        EXPECT_EQ(Cues().size(), 1u);
    }

    TEST_F(Minions, IdleAttacksAPlayerAtExactlyItsRangeAfterTwoSeconds)
    {
        // The player is exactly one unit away, so this range puts it at the limit.
        Get<Vantor::ECS::Minion>(minion)->attack_range = 1.0f;
        Step(Shooter()); // IDLE enters
        EXPECT_EQ(Get<Animator>(minion)->currentAnimation, 0u);
        Get<Vantor::ECS::Minion>(minion)->attack_timer = 2.0f;
        // A delta of 0 leaves the timer at exactly 2, which must not trigger the attack.
        Step(Shooter(), 1, 0.0f);
        EXPECT_EQ(Get<Vantor::ECS::Minion>(minion)->nextState, 0) << "not after exactly 2 s";
        // 0.01 takes the timer past 2, so the attack is requested and the timer reset.
        Step(Shooter(), 1, 0.01f);
        EXPECT_EQ(Get<Vantor::ECS::Minion>(minion)->nextState, 1);
        EXPECT_EQ(Get<Vantor::ECS::Minion>(minion)->attack_timer, 0.0f);
        // With the player at +x the animator is flipped.
        EXPECT_TRUE(Get<Animator>(minion)->flip);
        Step(Shooter(), 2); // exit, then ATTACK enters
        EXPECT_EQ(Get<Vantor::ECS::Minion>(minion)->state, 1);
        EXPECT_EQ(Get<Animator>(minion)->currentAnimation, 1u);
        EXPECT_FALSE(Get<Animator>(minion)->finished);
    }

    TEST_F(Minions, AKilledMinionDiesForGood)
    {
        // The child's Collision must also switch, so the check covers the minion's descendants.
        const EntityID child = MakeEntity("Hitbox", {}, minion);
        Add(child, Collision{});
        Add(minion, Collision{});
        Step(Shooter());
        Get<Health>(minion)->CurrentHealth = 0.0f;
        Step(Shooter(), 3); // request, exit, DYING enters
        EXPECT_EQ(Get<Vantor::ECS::Minion>(minion)->state, 5);
        // Dying turns the minion's and its child's collisions FRIENDLY.
        EXPECT_EQ(Get<Collision>(minion)->EntityType, EntityType::FRIENDLY);
        EXPECT_EQ(Get<Collision>(child)->EntityType, EntityType::FRIENDLY);
        EXPECT_EQ(Get<Animator>(minion)->currentAnimation, 3u);
        Get<Animator>(minion)->finished = true;
        // A finished dying clip leads, over three frames, to state 6 with animation 4.
        Step(Shooter(), 3);
        EXPECT_EQ(Get<Vantor::ECS::Minion>(minion)->state, 6);
        EXPECT_EQ(Get<Animator>(minion)->currentAnimation, 4u);
        // The minion stays in the pool rather than being deleted.
        EXPECT_TRUE(Pool().HasEntity(minion));
    }
    TEST_F(Minions, AnAttackEndsWithItsClipOrAtOnceWhenTheMinionIsKilled)
    {
        struct Row
        {
            const char* what;
            float health;
            uint64_t frame;
            bool finished;
            int32_t nextState;
            int32_t shotCount;
            size_t cues;
        };
        const Row rows[] = {
            {.what = "fires in frame 23", .health = 10.0f, .frame = 23, .finished = false, .nextState = 1, .shotCount = 1, .cues = 1},
            {.what = "no shot before frame 23", .health = 10.0f, .frame = 22, .finished = false, .nextState = 1, .shotCount = 0, .cues = 0},
            {.what = "no shot after frame 25", .health = 10.0f, .frame = 26, .finished = false, .nextState = 1, .shotCount = 0, .cues = 0},
            {.what = "killed in the firing frame", .health = 0.0f, .frame = 24, .finished = false, .nextState = 5, .shotCount = 0, .cues = 0},
            {.what = "the clip ends", .health = 10.0f, .frame = 30, .finished = true, .nextState = 0, .shotCount = 0, .cues = 0},
        };
        for (const Row& row : rows)
        {
            SCOPED_TRACE(row.what);
            Vantor::ECS::Minion& record = *Get<Vantor::ECS::Minion>(minion);
            // Each row resets the record because the previous row's step changed it.
            record.state = record.nextState = 1;
            record.stateStage = 1;
            record.shotCount = 0;
            Get<Health>(minion)->CurrentHealth = row.health;
            Get<Animator>(minion)->currentFrame = row.frame;
            Get<Animator>(minion)->finished = row.finished;
            const size_t children = Children(layer).size();
            const size_t cues = Cues().size();

            Step(Shooter());

            EXPECT_EQ(Get<Vantor::ECS::Minion>(minion)->nextState, row.nextState);
            EXPECT_EQ(Get<Vantor::ECS::Minion>(minion)->shotCount, row.shotCount);
            EXPECT_EQ(Cues().size(), cues + row.cues);
            // Each cue comes with exactly one new child under the layer.
            EXPECT_EQ(Children(layer).size(), children + row.cues) << "one shot per cue";
        }
    }

    TEST_F(Minions, AMinionWhoseTimerRanOutDuringThePauseAttacksAsItEnds)
    {
        Step(Shooter()); // IDLE enters
        SetVariable("GLOBAL_PAUSE", true);
        // Three paused steps of 1 second make no request although the timer passes 2.
        Step(Shooter(), 3, 1.0f);
        EXPECT_EQ(Get<Vantor::ECS::Minion>(minion)->nextState, 0);
        // The timer holds the first unpaused step's 1/64 plus the three paused seconds, so it
        // counts during the pause.
        EXPECT_FLOAT_EQ(Get<Vantor::ECS::Minion>(minion)->attack_timer, 3.0f + 1.0f / 64.0f);
        *Variable("GLOBAL_PAUSE") = false;
        // On the first unpaused step, even with a delta of 0, the overdue timer triggers the
        // attack and is reset.
        Step(Shooter(), 1, 0.0f);
        EXPECT_EQ(Get<Vantor::ECS::Minion>(minion)->nextState, 1);
        EXPECT_EQ(Get<Vantor::ECS::Minion>(minion)->attack_timer, 0.0f);
    }
    TEST_F(Minions, EachFrameLogsTheChangeFlagAroundTheStateAndTheSwitch)
    {
        // The entering frame logs the change flag false around the idle state's init message.
        const std::vector<std::string> entering = {"stateChanged1 false", "MINION INIT IDLE", "stateChanged2 false"};
        // The exit frame logs the flag true around EXIT and then the switch to the next state.
        const std::vector<std::string> leaving = {"stateChanged1 true", "EXIT", "stateChanged2 true",
                                                  "Setting next state"};
        VantorTest::Log().Clear();
        Step(Shooter());
        EXPECT_EQ(VantorTest::Log().Messages(spdlog::level::info), entering);

        Get<Health>(minion)->CurrentHealth = 0.0f;
        // Zero health makes this step request the dying state; the next step is its exit.
        Step(Shooter()); // the request
        VantorTest::Log().Clear();
        Step(Shooter());
        EXPECT_EQ(VantorTest::Log().Messages(spdlog::level::info), leaving);

        // Paused, no minion logs or changes anything.
        SetVariable("GLOBAL_PAUSE", true);
        VantorTest::Log().Clear();
        Step(Shooter());
        EXPECT_TRUE(VantorTest::Log().Messages(spdlog::level::info).empty());
        EXPECT_EQ(Get<Vantor::ECS::Minion>(minion)->state, 5);
        // The pause holds the minion in state 5 at stage 0, with no entering call and no log line.
        EXPECT_EQ(Get<Vantor::ECS::Minion>(minion)->stateStage, 0);
    }
}
