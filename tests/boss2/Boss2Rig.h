#pragma once

// The second boss's tests: the gameplay rig with a player, the boss at its
// start point with nine teleport points, the prefabs its attacks spawn and
// the sounds they play. Every prefab carries an Animator whose group name is
// the prefab's name, so that a spawned copy tells which prefab it came from.

#include <string>
#include <vector>

#include "Vantor/ECS/Components/Animator.h"
#include "Vantor/ECS/Components/Boss2.h"
#include "Vantor/Systems/Scripting/Boss2System.h"
#include "support/GameplayRig.h"

namespace Boss2Test
{
    using namespace Vantor::ECS;
    using GameplayTest::Cue;
    using Vec3 = vek::Vector3<float>;
    using Vec2 = vek::Vector2<float>;

    class Boss2Rig : public GameplayTest::Rig
    {
    protected:
        void SetUp() override;

        static Boss2System& Sys() { return System<Boss2System>(); }
        Boss2& B() { return *Get<Boss2>(boss); }
        Animator& Anim() { return *Get<Animator>(boss); }

        // The boss in the running stage of `phase` (0 or 1), entering `state`.
        void Enter(int32_t phase, int32_t state);
        // Frames of the system's update.
        void Run(int frames = 1, float dt = 1.0f / 64.0f) { Step(Sys(), frames, dt); }
        // Runs frames until the predicate holds, at most `limit`; the frames run.
        template <typename Until>
        int RunUntil(Until&& until, int limit = 2000, float dt = 1.0f / 64.0f)
        {
            int frames = 0;
            while (!until() && frames < limit)
            {
                Run(1, dt);
                ++frames;
            }
            return frames;
        }

        // Runs the teleport attack of the boss's phase from its entry until it
        // asks for IDLE, finishing the teleport clip as soon as it runs. The
        // seconds the boss waited after its last burst.
        float RunTeleport();

        // The copies of the prefab below the level layer, in the order added.
        std::vector<EntityID> Spawned(const std::string& prefab);
        static Vec3 World(EntityID entity);
        static std::string KindOf(EntityID entity);

        static constexpr Vec3 kStart{4.0f, 2.0f, -12.0f};
        static constexpr Vec3 kPlayer{6.0f, 0.0f, -16.0f};
        static const std::vector<Vec2> kPoints;

        EntityID player = NULL_ENTITY;
        EntityID boss = NULL_ENTITY;
    };
}
