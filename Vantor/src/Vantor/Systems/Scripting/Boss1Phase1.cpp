// The first boss's first phase: the intro with the camera sweep and the
// roar, and the states idle, chasing, slam, fireball burst and charge.

#include <random>

#include "Vantor/ECS/ComponentManager.h"
#include "Vantor/ECS/Components/Animator.h"
#include "Vantor/ECS/Components/Boss1.h"
#include "Vantor/ECS/Components/NavAgent.h"
#include "Vantor/ECS/Components/RigidBody.h"
#include "Vantor/ECS/Components/Transform.h"
#include "Vantor/Graphics/Camera.h"
#include "Vantor/Log.h"
#include "Vantor/Systems/Scripting/BossFrame.h"
#include "Vantor/Systems/Scripting/Boss1System.h"
#include "Vantor/Systems/Scripting/SequenceFrame.h"

namespace Vantor::ECS
{
    namespace
    {
        using Vec3 = vek::Vector3<float>;

        // A uniform integer in [0, count), from this phase's own engine.
        int32_t Draw(int32_t count)
        {
            // Each draw comes from the phase's own engine, so boss decisions do not shift the
            // sequences of other random users.
            std::mt19937& engine = GameplayRandom(RandomSource::Boss1Phase1);
            // count must be positive; Draw(3) yields 0, 1 or 2, and Draw(1) always yields 0.
            return std::uniform_int_distribution<int32_t>(0, count - 1)(engine);
        }

        // The far choice of the chase: the charge two times in three, else the fireballs.
        int32_t ChargeMostly()
        {
            // Draw(3) returns 1 or 2 in two of three cases, which gives the charge.
            return Draw(3) != 0 ? Boss1System::kCharge : Boss1System::kFireballs;
        }

        // Targets within 35 degrees of the x axis get the slam, the others
        // the fireballs. The direction takes the target's height as it is.
        int32_t SlamOrFireballs(const Vec3& boss, const Vec3& target)
        {
            const Vec3 direction{target.x - boss.x, target.y, target.z - boss.z};
            // The factor converts the angle from radians to degrees.
            const float toPlusX = Vec3::Angle(direction, {1.0f, 0.0f, 0.0f}) * 57.295776f;
            const float toMinusX = Vec3::Angle(direction, {-1.0f, 0.0f, 0.0f}) * 57.295776f;
            // Example: boss at (0,0,0), target at (10,0,5) is about 26.6 degrees from +x, so slam.
            // A target at (5,0,10) is about 63.4 degrees from +x and 116.6 from -x, so fireballs.
            return toPlusX >= 35.0f && toMinusX >= 35.0f ? Boss1System::kFireballs : Boss1System::kSlam;
        }
    }

    void Boss1System::PHASE1(Boss1& boss, EntityID entity, ComponentManager& components)
    {
        if (boss.phaseStage == 0)
        {
            VANTOR_CORE_INFO("INIT Phase1");
            if (Graphics::Camera* camera = SceneCamera())
            {
                // The fog is set on every call while the intro runs, not just once.
                camera->fogColor = {0.023529414f, 0.054901965f, 0.20000002f};
                camera->fog_distance = 0.6f;
                camera->fog_density = 0.0f;
            }
            // The intro reports done only from step 3 on. Until then the phase returns here, and
            // only then are the timer, counters and state reset for idle.
            if (!PHASE1_INTRO(boss, entity, components))
                return;
            stateTimer = 0.0f;
            actionCount = 0;
            boss.nextState = kIdle;
            boss.step = 0;
            boss.phaseStage = 1;
            boss.shakeCamera = false;
            SetGlobal("PhaseTransition", false);
            return;
        }
        if (boss.phaseStage == 2)
        {
            // Stage 2 holds the boss: it sets the nav agent's mode, silences the audio and keeps
            // stateTimer at zero on every call.
            if (NavAgent* agent = components.GetComponent<NavAgent>(entity))
                agent->mode = 1;
            SetAudioActive(entity, components, false);
            stateTimer = 0.0f;
            return;
        }
        // The table is indexed by state number: 0 idle, 1 slam, 2 fireballs, 3 charge, 6 chasing,
        // 8 death, 9 wait. Indices 4, 5 and 7 have no handler in this phase.
        static constexpr StateTable kStates{&Boss1System::PHASE1_IDLE,   &Boss1System::PHASE1_ATTACK1,
                                            &Boss1System::PHASE1_ATTACK2, &Boss1System::PHASE1_CHARGE,
                                            nullptr,                      nullptr,
                                            &Boss1System::PHASE1_CHASING, nullptr,
                                            &Boss1System::DEATH,          &Boss1System::WAIT};
        RunState(kStates, boss, entity, components);
    }

    bool Boss1System::PHASE1_INTRO(Boss1& boss, EntityID entity, ComponentManager& components)
    {
        EnterIntro(boss);
        Animator* animator = components.GetComponent<Animator>(entity);
        switch (boss.step)
        {
        case 0:
            // The camera rises from the arena's floor toward the boss.
            if (IntroCameraMove(stateTimer, {8.564f, -10.0f, 15.783f}, {8.564f, 40.438f, 13.0f}))
            {
                if (animator)
                    StartClip(*animator, 6, false);
                boss.shakeCamera = true;
                SetGlobal("BOSS_TEXT_STATE", 1);
                boss.step = 1;
            }
            return false;
        case 1:
            // actionCount guards the roar so it plays once, even if the animator stays on frame 34
            // over several updates.
            if (animator && animator->currentFrame == 34 && actionCount == 0)
            {
                PlayCue("BossRoar", 1.5f);
                actionCount += 1;
            }
            // Without an animator the roar wait is skipped and the intro goes straight to the
            // second camera move.
            if (!animator || animator->finished)
            {
                actionCount = 0;
                stateTimer = 0.0f;
                SetGlobal("BOSS_TEXT_STATE", 2);
                boss.step = 2;
            }
            return false;
        case 2:
            // The second move lowers the camera from the end of the first one to the fight view.
            if (IntroCameraMove(stateTimer, {8.564f, 40.438f, 13.0f}, {8.564f, 22.92f, 10.7f}))
            {
                SetGlobal("BOSS_TEXT_STATE", 0);
                boss.step = 3;
            }
            return false;
        default:
            // Step 3 and any later step unpause the game and let PHASE1 finish the intro.
            SetGlobal("PAUSE", false);
            return true;
        }
    }

    void Boss1System::PHASE1_IDLE(Boss1& boss, EntityID entity, ComponentManager& components)
    {
        const Records records = RecordsOf(entity, components);
        if (!Stance(boss, records, 0, 1, true, "INIT IDLE"))
            return;
        const float d = TargetDistance(records, true);
        const bool ready = stateTimer > 2.0f;
        // The checks are tried in order. A close target needs the 2-second wait. A close target
        // before that wait can still fall through to the chase test, which needs a distance above
        // 6; otherwise the boss stays idle.
        if (d < boss.first_attack_range && ready)
            boss.nextState =
                SlamOrFireballs(records.transform->GetGlobalPosition(), records.target->GetGlobalPosition());
        else if (d > boss.second_attack_range && ready)
            boss.nextState = Draw(2) == 1 ? kCharge : kFireballs;
        else if (d <= boss.nav_range && d > 6.0f)
            boss.nextState = kChasing;
    }

    void Boss1System::PHASE1_CHASING(Boss1& boss, EntityID entity, ComponentManager& components)
    {
        const Records records = RecordsOf(entity, components);
        // In the chase, ChargeMostly picks the attack for a far target.
        if (Stance(boss, records, 1, 3, true, "INIT CHASE"))
            Chase(boss, records, ChargeMostly);
    }

    void Boss1System::PHASE1_ATTACK1(Boss1& boss, EntityID entity, ComponentManager& components)
    {
        const Records records = RecordsOf(entity, components);
        // Stage 0 runs once: it starts the clip, stops the boss, faces the heading, and returns so
        // that the attack itself starts next call.
        if (boss.stateStage == 0)
        {
            if (records.animator)
                StartClip(*records.animator, 2, false, 4.0f);
            Halt(records);
            boss.attackHit = 0;
            FaceHeading(records);
            VANTOR_CORE_INFO("INIT ATTACK1");
            boss.stateStage = 1;
            return;
        }
        if (boss.stateStage == 2)
            return;
        if (HealthGates(boss, records, true))
        {
            // A death interrupting the slam restores the animator's speed to 1 for the death clip.
            if (boss.nextState == kDeath && records.animator)
                records.animator->speed = 1.0f;
            return;
        }
        const uint64_t frame = records.animator ? records.animator->currentFrame : 0;
        // The slam's hit applies over frames 41 to 44, and the camera shakes over the wider range
        // of frames 41 to 46.
        if (frame >= 41 && frame <= 44)
            Slam(boss, entity, components);
        boss.shakeCamera = frame >= 41 && frame <= 46;
        Animator* animator = components.GetComponent<Animator>(entity);
        // When the clip ends, or with no animator, the attack state is cleared and the boss
        // returns to idle with a fresh timer.
        if (!animator || animator->finished)
        {
            if (animator)
                animator->speed = 1.0f;
            boss.attackHit = 0;
            boss.step = 0;
            boss.nextState = kIdle;
            stateTimer = 0.0f;
        }
    }

    void Boss1System::PHASE1_ATTACK2(Boss1& boss, EntityID entity, ComponentManager& components)
    {
        // Only the start is logged here; FireballBurst drives every stage of the attack.
        if (boss.stateStage == 0)
            VANTOR_CORE_INFO("INIT ATTACK2");
        FireballBurst(boss, entity, components, true, &Boss1System::ROAR);
    }

    void Boss1System::PHASE1_CHARGE(Boss1& boss, EntityID entity, ComponentManager& components)
    {
        const Records records = RecordsOf(entity, components);
        if (boss.stateStage == 0)
        {
            SetUpCharge(records);
            stateTimer = 0.0f;
            SetAudioActive(entity, components, true);
            boss.stateStage = 1;
            return;
        }
        // Stage 2 hands over to idle on the next call after the charge ends.
        if (boss.stateStage == 2)
        {
            boss.nextState = kIdle;
            boss.step = 0;
            return;
        }
        // Charging continues only while the health gates pass and step is 0. A false result from
        // Charge keeps the charge going, and a true result ends it below.
        if (HealthGates(boss, records, true) || boss.step != 0 || !Charge(boss, entity, components))
            return;
        stateTimer = 0.0f;
        StopCharging(entity, components);
        // The state leaves through its own exit.
        boss.stateStage = 2;
    }
}
