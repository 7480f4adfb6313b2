// The third boss's third phase: the intro's leap back into the arena and
// the camera's tour of it, the triple homing shot, and the shared routines
// with this phase's constants.

#include "Vantor/ECS/ComponentManager.h"
#include "Vantor/ECS/Components/Animator.h"
#include "Vantor/ECS/Components/Boss3.h"
#include "Vantor/ECS/Components/NavAgent.h"
#include "Vantor/ECS/Components/RigidBody.h"
#include "Vantor/ECS/Components/Transform.h"
#include "Vantor/Log.h"
#include "Vantor/Systems/Scripting/Boss3Routines.h"
#include "Vantor/Systems/Scripting/Boss3System.h"
#include "Vantor/Systems/Scripting/BossFrame.h"

namespace Vantor::ECS
{
    using namespace Boss3Steps;

    namespace
    {
        std::mt19937& Random()
        {
            return GameplayRandom(RandomSource::Boss3Phase3);
        }

        constexpr Boss3SlamTable kSlam3{nullptr, -1,    "BigBossBlackhole(4sec)", 4.0f, 12.0f, 0.625f,
                                        Boss3SlamTable::Balls::None, 12.0f};
        constexpr Boss3SummonTable kSummon3{Boss3SummonTable::Voice::None, -1, true, 1.0f};
        constexpr Boss3LeapTable kLeap3{2, false, false, "Telegraph", true, true, true, -1};

        // The camera's tour of the arena after the landing: each move ends at
        // the next point and is followed by a hold of 1.5 s.
        const vek::Vector3<float> kTour[] = {
            {7.2f, 180.0f, 21.0f},      {-21.28f, 196.13f, 11.46f}, {36.87f, 196.13f, 11.46f}, {35.77f, 146.03f, 11.46f},
            {-21.38f, 146.03f, 11.46f}, {5.474f, 180.732f, 22.534f}, {8.7f, 153.9f, 10.7f},
        };

    }

    void Boss3System::PHASE3(Boss3& boss, EntityID entity, ComponentManager& components)
    {
        if (boss.phaseStage == 0)
        {
            VANTOR_CORE_INFO("INIT Phase3");
            if (PHASE3_INTRO(boss, entity, components))
                EndIntro(boss, 60.0f);
            return;
        }
        if (boss.phaseStage == 2)
        {
            HoldForNextPhase(entity, components);
            return;
        }
        static constexpr Boss3System::Routine kStates[] = {
            &Boss3System::PHASE3_IDLE,
            &Boss3System::PHASE3_ATTACK1,
            &Boss3System::PHASE3_ATTACK2,
            &Boss3System::PHASE3_SUMMON,
            &Boss3System::PHASE3_LEAP,
            &Boss3System::PHASE3_FIREBALLS,
        };
        RunState(boss, entity, components, kStates);
    }

    bool Boss3System::PHASE3_INTRO(Boss3& boss, EntityID entity, ComponentManager& components)
    {
        Boss3Parts parts;
        if (!GatherBoss3Parts(components, entity, parts))
            return false;
        Animator& animator = *parts.animator;
        if (boss.stateStage == 0)
        {
            SetGlobal("PAUSE", true);
            boss.shakeCamera = false;
            boss.stateStage = 1;
            stateTimer = 0.0f;
            parts.agent->mode = 1;
            if (parts.targetTransform)
                PlaceAt(*parts.targetTransform, {8.5f, 0.7f, -100.0f});
        }
        auto land = [&] {
            boss.shakeCamera = true;
            Expose(parts);
            SetDown(boss, parts);
            PlayCue("SlamOnly", 1.0f);
            animator.currentFrame = kAirFrame;
            stateTimer = 0.0f;
            boss.step = 4;
        };

        const int32_t step = boss.step;
        if (step == 0)
        {
            if (IntroCameraMove(stateTimer, introCameraPosition, kTour[0]))
            {
                stateTimer = 0.0f;
                if (parts.targetTransform)
                    PlaceAt(*parts.targetTransform, {8.5f, 0.7f, -143.9f});
                boss.step = 1;
            }
        }
        else if (step == 1)
        {
            parts.agent->mode = 4;
            StartClip(animator, 2, false);
            stateTimer = 0.0f;
            boss.step = 2;
        }
        else if (step == 2)
        {
            if (InWindow(animator, 17, 4095))
            {
                if (const vek::Vector3<float>* w0 = FirstWaypoint(parts))
                {
                    StartLeap(boss, parts, *w0, 3.0f, 450.0f);
                    boss.step = 3;
                }
                else
                {
                    VANTOR_CORE_WARN("Boss3 - no waypoint to leap to; the boss lands where it stands");
                    land();
                }
            }
        }
        else if (step == 3)
        {
            const bool landed = LeapMovement(boss, parts, 300.0f);
            FollowTarget(parts);
            if (!landed)
            {
                Shield(parts, true);
                HoldInAir(parts);
            }
            else
                land();
        }
        else if (step >= 4 && step <= 15)
        {
            // Even steps hold for 1.5 s, odd steps move the camera along the tour.
            if (step == 4)
                StartClip(animator, 0, true);
            if (step % 2 == 0)
            {
                if (stateTimer > 1.5f)
                {
                    stateTimer = 0.0f;
                    if (step == 6)
                        boss.shakeCamera = false;
                    boss.step = step + 1;
                }
            }
            else if (IntroCameraMove(stateTimer, kTour[(step - 5) / 2], kTour[(step - 3) / 2]))
            {
                stateTimer = 0.0f;
                boss.step = step + 1;
            }
        }
        else if (step == 16)
        {
            SetGlobal("PAUSE", false);
            return true;
        }
        return false;
    }

    void Boss3System::PHASE3_IDLE(Boss3& boss, EntityID entity, ComponentManager& components)
    {
        Idle(boss, entity, components, 2, Random());
    }

    void Boss3System::PHASE3_ATTACK1(Boss3& boss, EntityID entity, ComponentManager& components)
    {
        BlackHoleSlam(boss, entity, components, kSlam3);
    }

    void Boss3System::PHASE3_ATTACK2(Boss3& boss, EntityID entity, ComponentManager& components)
    {
        Boss3Parts parts;
        if (boss.stateStage == 2 || !GatherBoss3Parts(components, entity, parts))
            return;
        Animator& animator = *parts.animator;
        if (boss.stateStage == 0)
        {
            StartClip(animator, 4, false);
            parts.agent->mode = 4;
            parts.body->Velocity = {0.0f, 0.0f, 0.0f};
            boss.stateStage = 1;
            boss.step = 0;
            LookAtTarget(parts);
            VANTOR_CORE_INFO("INIT ATTACK2");
            return;
        }
        if (parts.Dead())
            boss.nextState = kDeath;

        // Three shots toward the side the boss faces: straight ahead and 30
        // degrees to either side, at speed 10.
        if (boss.step == 0 && InWindow(animator, 36, 39) && burstCount == 0)
        {
            const float s = animator.flip ? 1.0f : -1.0f;
            PlayCue("BigBossFireball", 0.5f);
            targetPosition = parts.TargetWorld(targetPosition);
            const vek::Vector3<float> at = parts.World();
            const vek::Vector3<float> start{at.x + 3.0f * s, at.y, at.z};
            const EntityID target = parts.agent->target;
            const vek::Vector3<float> velocities[] = {
                {10.0f * s, 0.0f, 0.0f}, {8.660254f * s, 0.0f, 5.0f * s}, {8.660254f * s, 0.0f, -5.0f * s}};
            for (const vek::Vector3<float>& velocity : velocities)
                Boss3LaunchHoming(boss.homingPrefab, target, start, velocity, 4.2f);
            ++burstCount;
        }
        if (animator.finished)
        {
            animator.finished = false;
            savedBossPosition = parts.World();
            targetPosition = parts.TargetWorld(targetPosition);
            boss.shakeCamera = false;
            boss.nextState = kIdle;
            boss.step = 0;
            stateTimer = 0.0f;
            burstCount = 0;
        }
    }

    void Boss3System::PHASE3_SUMMON(Boss3& boss, EntityID entity, ComponentManager& components)
    {
        Summon(boss, entity, components, kSummon3);
    }

    void Boss3System::PHASE3_LEAP(Boss3& boss, EntityID entity, ComponentManager& components)
    {
        Leap(boss, entity, components, kLeap3);
    }

    void Boss3System::PHASE3_FIREBALLS(Boss3& boss, EntityID entity, ComponentManager& components)
    {
        Fireballs(boss, entity, components, -1);
    }
}
