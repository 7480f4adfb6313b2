#pragma once

// The third boss's arena for the tests: a player, the boss with its hitbox
// child and four waypoints, the prefabs and sounds the boss uses, and the
// system driven with a fixed step. Every prefab that a test counts carries
// its own name in its Projectile's second impact prefab, a field the boss
// never writes.

#include <string>
#include <vector>

#include "support/GameplayRig.h"
#include "Vantor/ECS/Components/Animator.h"
#include "Vantor/ECS/Components/Boss3.h"
#include "Vantor/ECS/Components/Collision.h"
#include "Vantor/ECS/Components/Health.h"
#include "Vantor/ECS/Components/NavAgent.h"
#include "Vantor/ECS/Components/Projectile.h"
#include "Vantor/ECS/Components/RigidBody.h"
#include "Vantor/ECS/Components/Transform.h"
#include "Vantor/Systems/Scripting/Boss3System.h"

namespace Boss3Test
{
    using namespace Vantor::ECS;
    using GameplayTest::Cue;
    using GameplayTest::Vec3;

    class Arena : public GameplayTest::Rig
    {
    protected:
        void SetUp() override;

        static Boss3System& Boss() { return System<Boss3System>(); }
        Vantor::ECS::Boss3& Record() { return *Get<Vantor::ECS::Boss3>(boss); }
        Animator& Clip() { return *Get<Animator>(boss); }
        Vec3 BossAt() { return Get<Transform>(boss)->GetGlobalPosition(); }

        // The boss in the running stage of the phase (0, 1, 2), entering the state.
        void Enter(int32_t state, int32_t phase = 0);
        // Frames of the boss system with a fixed step.
        void Frame(int frames = 1, float dt = kStep) { Step(Boss(), frames, dt); }
        // Frames until `done` holds (at most `limit`); the number run.
        template <typename Done>
        int FrameUntil(Done&& done, int limit = 2000, float dt = kStep)
        {
            int frames = 0;
            while (!done() && frames < limit)
            {
                Frame(1, dt);
                ++frames;
            }
            return frames;
        }

        // The entities spawned from the named prefab, in spawning order.
        std::vector<EntityID> Spawned(const std::string& prefab);
        // A prefab template that carries a Projectile and a RigidBody, tagged with its name.
        static void MakeProjectilePrefab(const std::string& name);

        static constexpr float kStep = 1.0f / 64.0f;

        EntityID player = NULL_ENTITY;
        EntityID boss = NULL_ENTITY;
        EntityID hitbox = NULL_ENTITY;
        const std::vector<Vec3> waypoints{{0.0f, 0.0f, -20.0f}, {-10.0f, 0.0f, -25.0f}, {10.0f, 0.0f, -25.0f},
                                          {0.0f, 0.0f, -30.0f}};
    };

    // Tolerant vector comparison.
    testing::AssertionResult Near(const Vec3& actual, const Vec3& expected, float tolerance = 1e-4f);
}
