#pragma once

// A first boss at the origin facing a player, as the tests of its system and
// phases drive them: the boss has its agent (targeting the player), animator,
// health, collider and body; the player stands in the physics tree with a
// collider, full health and a body.

#include "support/GameplayRig.h"

#include "Vantor/ECS/Components/Animator.h"
#include "Vantor/ECS/Components/Boss1.h"
#include "Vantor/ECS/Components/Collision.h"
#include "Vantor/ECS/Components/Health.h"
#include "Vantor/ECS/Components/NavAgent.h"
#include "Vantor/ECS/Components/RigidBody.h"
#include "Vantor/ECS/Components/Transform.h"
#include "Vantor/PhysicSystem/PhysicsEngine.h"
#include "Vantor/Systems/Scripting/Boss1System.h"

namespace Boss1Test
{
    using namespace Vantor::ECS;
    using GameplayTest::Cue;
    using GameplayTest::Vec3;

    inline void ExpectNear(const Vec3& actual, const Vec3& expected)
    {
        EXPECT_FLOAT_EQ(actual.x, expected.x);
        EXPECT_FLOAT_EQ(actual.y, expected.y);
        EXPECT_FLOAT_EQ(actual.z, expected.z);
    }

    class BossRig : public GameplayTest::Rig
    {
    protected:
        void SetUp() override
        {
            Rig::SetUp();
            for (const char* sound : {"BossFire", "BossRoar", "SlamOnly", "Explosion"})
                RegisterSound(sound);

            player = MakeEntity("Player");
            Collision collision;
            collision.EntityType = EntityType::FRIENDLY;
            Add(player, collision);
            Add(player, FullHealth());
            Add(player, RigidBody{});
            g_PhysicsEngine->root.Insert(player);

            boss = MakeEntity("Boss");
            Add(boss, Boss1{});
            NavAgent agent;
            agent.AgentType = AgentType::ENEMIES;
            agent.target = player;
            Add(boss, agent);
            Add(boss, Animator{});
            Add(boss, FullHealth());
            Collision own;
            own.EntityType = EntityType::ENEMIES;
            Add(boss, own);
            Add(boss, RigidBody{});
        }

        static Health FullHealth()
        {
            Health health;
            health.CurrentHealth = 100.0f;
            health.MaxHealth = 100.0f;
            return health;
        }

        // Moves the player and its place in the physics tree; full health again.
        void PlacePlayer(Vec3 at)
        {
            g_PhysicsEngine->root.Remove(player);
            Get<Transform>(player)->Translation = at;
            g_PhysicsEngine->root.Insert(player);
            Heal(player);
        }

        static void Heal(EntityID entity)
        {
            Health* health = Get<Health>(entity);
            health->CurrentHealth = health->MaxHealth;
            health->state = 0;
        }

        // The boss in a phase whose intro is over, entering the state.
        void Begin(int32_t phase, int32_t state, int32_t stage = 0)
        {
            Boss1& record = Record();
            record.phase = record.nextPhase = phase;
            record.phaseStage = 1;
            record.state = record.nextState = state;
            record.stateStage = stage;
        }

        static Boss1System& Bosses() { return System<Boss1System>(); }
        Boss1& Record() const { return *Get<Boss1>(boss); }
        Animator& Clip() const { return *Get<Animator>(boss); }
        static float PlayerHealth(EntityID player) { return Get<Health>(player)->CurrentHealth; }

        EntityID player = NULL_ENTITY;
        EntityID boss = NULL_ENTITY;
    };
}
