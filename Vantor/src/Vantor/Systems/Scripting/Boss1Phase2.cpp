// The first boss's second phase, from half health on: the intro with the
// leap back to the start point, the roar and three slams, and the states
// idle, chasing, double slam with projectile rings, fireball burst, triple
// charge and leap slam.

#include <cmath>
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

        // One of the four attacks (states 1 to 4) with equal chance, from
        // this phase's own engine.
        int32_t DrawAttack()
        {
            // The distribution yields 0 to 3, and the +1 maps that onto states 1 to 4, the four
            // attack slots in PHASE2's state table.
            std::mt19937& engine = GameplayRandom(RandomSource::Boss1Phase2);
            return std::uniform_int_distribution<int32_t>(0, 3)(engine) + 1;
        }

        bool Finished(const Animator* animator)
        {
            // A missing Animator counts as finished, so steps that wait for the end of a clip move
            // on at once.
            return !animator || animator->finished;
        }

        uint64_t FrameOf(const Animator* animator)
        {
            // Without an Animator this reads frame 0, so checks such as frame >= 10 stay false.
            return animator ? animator->currentFrame : 0;
        }

        // The leap's velocity toward a landing point: twice the ground
        // distance a second, 75 upward.
        Vec3 JumpToward(const Vec3& from, const Vec3& to)
        {
            // Example: from (0, 5, 0) to (10, 5, -4) gives (20, 75, -8). Leap takes 300 a second
            // off y each second, so 75 reaches zero after 0.25 s and the boss comes back to about
            // its starting height after 0.5 s. At twice the distance a second, the ground offset
            // is also covered in those 0.5 s, so the arrival and the landing roughly coincide.
            return {(to.x - from.x) * 2.0f, 75.0f, (to.z - from.z) * 2.0f};
        }
    }

    // While phaseStage is 0, the intro runs on every update until it returns true. Then the pause
    // and transition flags are cleared and control goes to idle with step reset. While phaseStage
    // is 1, the update is dispatched through the state table. Any other phaseStage does nothing.
    void Boss1System::PHASE2(Boss1& boss, EntityID entity, ComponentManager& components)
    {
        if (boss.phaseStage == 0)
        {
            if (!PHASE2_INTRO(boss, entity, components))
                return;
            // Resets the timer so that idle's 2-second wait counts from the end of the intro.
            stateTimer = 0.0f;
            SetGlobal("PAUSE", false);
            SetGlobal("PhaseTransition", false);
            boss.nextState = kIdle;
            boss.step = 0;
            boss.phaseStage = 1;
            return;
        }
        if (boss.phaseStage != 1)
            return;
        // The table is indexed by boss.state. Slots 1 to 4 match DrawAttack's range. Null slots
        // make RunState skip those states.
        static constexpr StateTable kStates{&Boss1System::PHASE2_IDLE,   &Boss1System::PHASE2_ATTACK1,
                                            &Boss1System::PHASE2_ATTACK2, &Boss1System::PHASE2_CHARGE,
                                            &Boss1System::PHASE2_LEAP,    nullptr,
                                            &Boss1System::PHASE2_CHASING, nullptr,
                                            &Boss1System::DEATH,          &Boss1System::WAIT};
        RunState(kStates, boss, entity, components);
    }

    // Returns true only once step 6's clip has finished, or on an unknown step. EnterIntro does
    // the one-time setup on the first call, while stateStage is still 0.
    bool Boss1System::PHASE2_INTRO(Boss1& boss, EntityID entity, ComponentManager& components)
    {
        Records records = RecordsOf(entity, components);
        if (EnterIntro(boss))
        {
            if (records.animator && records.agent && records.transform)
                records.animator->flip = records.agent->homePosition.x - records.transform->GetGlobalPosition().x > 0.0f;
            if (Graphics::Camera* camera = SceneCamera())
                camera->Position = {8.3f, 36.7f, 11.3f};
            if (records.body)
            {
                // Clears the motion so the body does not push the boss during the scripted leap
                // that follows.
                records.body->Velocity = {0.0f, 0.0f, 0.0f};
                records.body->Acceleration = {0.0f, 0.0f, 0.0f};
            }
            if (records.animator)
                StartClip(*records.animator, 1, false, 1.0f);
            if (records.agent)
                records.agent->mode = 1;
            stateTimer = 0.0f;
            actionCount = 0;
        }
        const uint64_t frame = FrameOf(records.animator);
        switch (boss.step)
        {
        case 0:
            // Take-off: back to the start point.
            if (frame >= 10)
            {
                if (records.target)
                    targetPosition = records.target->GetGlobalPosition();
                if (records.transform)
                {
                    const Vec3 at = records.transform->GetGlobalPosition();
                    // Without a NavAgent the landing point is the boss's own position, so
                    // JumpToward gives only the upward 75 and the boss jumps straight up.
                    boss.jumpVelocity = JumpToward(at, records.agent ? records.agent->homePosition : at);
                }
                boss.step = 1;
            }
            return false;
        case 1:
            // Leap returns true on touchdown, and it has also set the clip to frame 31 at that
            // point.
            if (Leap(boss, entity, components))
                boss.step = 2;
            return false;
        case 2:
            if (Finished(records.animator))
            {
                boss.shakeCamera = false;
                stateTimer = 0.0f;
                burstCount = 0;
                boss.step = 3;
            }
            return false;
        case 3:
            if (!records.agent || records.agent->mode == 1)
            {
                if (records.animator)
                    StartClip(*records.animator, 6, false);
                if (records.body)
                {
                    records.body->Velocity = {0.0f, 0.0f, 0.0f};
                    records.body->Acceleration = {0.0f, 0.0f, 0.0f};
                }
                boss.step = 4;
            }
            return false;
        case 4:
            // burstCount works as a once-flag here, because the animator can sit on frame 34 for
            // several updates and the roar should start only once.
            if (frame == 34 && burstCount == 0)
            {
                burstCount = 1;
                boss.shakeCamera = true;
                PlayCue("BossRoar", 1.5f);
            }
            if (Finished(records.animator))
            {
                if (records.animator)
                    StartClip(*records.animator, 2, false, 7.0f);
                burstCount = 0;
                boss.shakeCamera = false;
                boss.step = 5;
            }
            return false;
        case 5:
            // Three slams, turning between them.
            if (frame >= 41 && frame <= 44)
                PlayCue("SlamOnly", 0.7f);
            // The slam cue repeats on every update in frames 41 to 44. The shake lasts a little
            // longer, through frame 46.
            if (frame >= 41 && frame <= 46)
                boss.shakeCamera = true;
            if (Finished(records.animator))
            {
                // actionCount counts finished slam clips. Rewinding the clip by hand and toggling
                // flip makes the three slams alternate sides.
                actionCount += 1;
                if (records.animator)
                {
                    records.animator->flip = !records.animator->flip;
                    records.animator->finished = false;
                    records.animator->currentFrame = 0;
                }
                // After the third slam, the roar clip starts. actionCount is cleared so that step
                // 6 can reuse it as its own once-flag.
                if (actionCount >= 3)
                {
                    actionCount = 0;
                    stateTimer = 0.0f;
                    if (records.animator)
                        StartClip(*records.animator, 6, false, 1.0f);
                    boss.shakeCamera = false;
                    boss.step = 6;
                }
            }
            return false;
        case 6:
            // actionCount is 0 here only until the second roar fires, which keeps the cue from
            // repeating while the clip stays on frame 34.
            if (frame == 34 && actionCount == 0)
            {
                PlayCue("BossRoar", 1.5f);
                actionCount += 1;
                boss.shakeCamera = true;
            }
            if (!Finished(records.animator))
                return false;
            actionCount = 0;
            boss.shakeCamera = false;
            // Returning true lets PHASE2 finish the transition and hand control to idle.
            return true;
        default:
            return true;
        }
    }

    // Stance returns false on its setup update, in stage 2, when a health gate fires, or when
    // there is no target or transform. That means d below always has a target to measure.
    void Boss1System::PHASE2_IDLE(Boss1& boss, EntityID entity, ComponentManager& components)
    {
        const Records records = RecordsOf(entity, components);
        if (!Stance(boss, records, 0, 1, false, "INIT IDLE"))
            return;
        const float d = TargetDistance(records, true);
        const bool ready = stateTimer > 2.0f;
        // Order decides the result. A near target after the 2-second wait draws an attack and
        // returns at once. With ranges of 10, 30 and 40, a distance of 8 draws an attack, while 35
        // draws one that the chase check below then replaces.
        if (d < boss.first_attack_range && ready)
        {
            boss.nextState = DrawAttack();
            return;
        }
        // A far draw does not return, so the chase check after it can overwrite it.
        if (d > boss.second_attack_range && ready)
            boss.nextState = DrawAttack();
        // Chasing wins over the draw.
        if (d <= boss.nav_range && d > 6.0f)
            boss.nextState = kChasing;
    }

    void Boss1System::PHASE2_CHASING(Boss1& boss, EntityID entity, ComponentManager& components)
    {
        const Records records = RecordsOf(entity, components);
        // Clip 1 loops with agent mode 3. Chase picks the next state from distance, drawing an
        // attack when the target is far.
        if (Stance(boss, records, 1, 3, false, "INIT CHASE"))
            Chase(boss, records, DrawAttack);
    }

    // Stage 0 prepares the slam. Stage 2 clears the shared counters and the clip speed. In
    // between, only death can interrupt, since the phase gate is off, and step must be 0.
    void Boss1System::PHASE2_ATTACK1(Boss1& boss, EntityID entity, ComponentManager& components)
    {
        Records records = RecordsOf(entity, components);
        if (boss.stateStage == 0)
        {
            if (records.animator)
                StartClip(*records.animator, 2, false, 5.0f);
            Halt(records);
            boss.attackHit = 0;
            FaceHeading(records);
            actionCount = 0;
            burstCount = 0;
            boss.stateStage = 1;
            return;
        }
        // This branch returns without choosing a state, so it only tidies the shared counters.
        if (boss.stateStage == 2)
        {
            actionCount = 0;
            burstCount = 0;
            stateTimer = 0.0f;
            if (records.animator)
                records.animator->speed = 1.0f;
            return;
        }
        if (HealthGates(boss, records, false))
        {
            if (records.animator)
                records.animator->speed = 1.0f;
            return;
        }
        if (boss.step != 0)
            return;
        const uint64_t frame = FrameOf(records.animator);
        if (frame >= 41 && frame <= 44)
        {
            // Every impact frame strikes; the first also sends a ring of
            // twelve projectiles from the facing side.
            boss.attackHit = 0;
            // Slam also advances currentFrame by one and sets attackHit to 2. That is why
            // attackHit is cleared before each call: every update inside the window strikes again.
            Slam(boss, entity, components);
            if (burstCount == 0)
            {
                records = RecordsOf(entity, components);
                const Vec3 side{records.animator && records.animator->flip ? 5.0f : -5.0f, 0.0f, 0.0f};
                for (int32_t i = 0; i < 12; ++i)
                {
                    // 0.5235988 is π/6, or 30°, so i from 0 to 11 spans a full circle. At i = 3, a
                    // is π/2 and the direction is (0, 0, 3). Every projectile starts at the same
                    // side offset.
                    const float a = static_cast<float>(i) * 0.5235988f;
                    SpawnRingProjectile(boss, entity, components, side, {3.0f * std::cos(a), 0.0f, 3.0f * std::sin(a)},
                                        -a);
                }
                burstCount += 1;
            }
        }
        boss.shakeCamera = frame >= 41 && frame <= 46;
        Animator* animator = components.GetComponent<Animator>(entity);
        if (!Finished(animator))
            return;
        actionCount += 1;
        // The clip plays twice. The first finish flips it and replays it, and the second finish
        // returns to idle.
        if (actionCount == 2)
        {
            boss.nextState = kIdle;
            return;
        }
        // The clip plays again the other way.
        burstCount = 0;
        // Clearing burstCount lets the replayed slam fire its own ring of twelve.
        if (animator)
        {
            animator->flip = !animator->flip;
            animator->finished = false;
        }
    }

    void Boss1System::PHASE2_ATTACK2(Boss1& boss, EntityID entity, ComponentManager& components)
    {
        if (boss.stateStage == 0)
        {
            // Sets the radius on entry, then runs the shared burst with ROAR2 as the shot and with
            // the phase gate off.
            boss.second_attack_radius = 10.0f;
            VANTOR_CORE_INFO("INIT ATTACK2");
        }
        FireballBurst(boss, entity, components, false, &Boss1System::ROAR2);
    }

    // The boss charges up to three times. After each charge it either recovers (on the third
    // charge or on a hit) or pauses 0.5 s and re-aims at the target's current position.
    void Boss1System::PHASE2_CHARGE(Boss1& boss, EntityID entity, ComponentManager& components)
    {
        Records records = RecordsOf(entity, components);
        if (boss.stateStage == 0)
        {
            boss.stateStage = 1;
            SetUpCharge(records);
            chargeHit = false;
            actionCount = 0;
            stateTimer = 0.0f;
            boss.charge_speed = 60.0f;
            boss.charge_duration = 5.0f;
            SetAudioActive(entity, components, true);
            return;
        }
        if (boss.stateStage == 2)
        {
            boss.nextState = kIdle;
            boss.step = 0;
            return;
        }
        if (HealthGates(boss, records, false))
            return;
        switch (boss.step)
        {
        case 0:
        {
            if (!Charge(boss, entity, components))
                return;
            StopCharging(entity, components);
            records = RecordsOf(entity, components);
            // actionCount holds the number of finished charges, so it equals 2 exactly when the
            // third charge has just ended.
            const bool third = actionCount == 2;
            actionCount += 1;
            stateTimer = 0.0f;
            // Charge keeps chargeHit when boss.phase is 1, so a hit seen during any charge ends
            // the sequence early.
            if (third || chargeHit)
            {
                // Worn out, or the target was struck: the recovery.
                if (records.animator)
                    StartClip(*records.animator, 8, false, 2.0f);
                chargeHit = false;
                boss.step = 2;
                return;
            }
            if (records.agent)
                records.agent->mode = 1;
            if (records.animator)
                StartClip(*records.animator, 0, false);
            boss.step = 1;
            return;
        }
        case 1:
            // During the 0.5 s pause the agent is in mode 1 with clip 0. SetUpCharge then takes a
            // fresh origin and target position.
            if (stateTimer >= 0.5f)
            {
                SetUpCharge(records);
                chargeHit = false;
                SetAudioActive(entity, components, true);
                stateTimer = 0.0f;
                boss.step = 0;
            }
            return;
        case 2:
            if (stateTimer > 1.5f)
            {
                stateTimer = 0.0f;
                if (records.animator)
                    records.animator->speed = 1.0f;
                boss.nextState = kIdle;
            }
            return;
        default:
            return;
        }
    }

    // Takes off at frame 10 toward the target and marks the landing point. On landing it fires a
    // 24-shot ring and the shockwave, then returns to idle when the clip ends.
    void Boss1System::PHASE2_LEAP(Boss1& boss, EntityID entity, ComponentManager& components)
    {
        const Records records = RecordsOf(entity, components);
        if (boss.stateStage == 0)
        {
            boss.stateStage = 1;
            boss.attackHit = 0;
            boss.step = 0;
            if (records.animator)
                StartClip(*records.animator, 9, false);
            if (records.agent)
                records.agent->mode = 1;
            return;
        }
        if (boss.stateStage == 2 || HealthGates(boss, records, false))
            return;
        switch (boss.step)
        {
        case 0:
            // Take-off toward the target, whose landing point is marked.
            if (FrameOf(records.animator) >= 10 && records.transform)
            {
                // Without a target the landing point is the boss's own position, so the leap goes
                // straight up and the telegraph appears under the boss.
                const Vec3 at = records.transform->GetGlobalPosition();
                targetPosition = records.target ? records.target->GetGlobalPosition() : at;
                boss.jumpVelocity = JumpToward(at, targetPosition);
                SpawnTelegraph(targetPosition, 0.5f, 3.0f);
                boss.step = 1;
            }
            return;
        case 1:
            if (Leap(boss, entity, components))
                boss.step = 2;
            return;
        case 2:
            if (actionCount == 0)
            {
                // The landing: a ring of 24 projectiles and the shockwave.
                for (int32_t i = 0; i < 24; ++i)
                {
                    // 0.2617994 is π/12, or 15°, so 24 steps make a full circle. Offset and
                    // direction are the same vector, so each shot starts 3 units out along its own
                    // heading.
                    const float a = static_cast<float>(i) * 0.2617994f;
                    const Vec3 out{3.0f * std::cos(a), 0.0f, 3.0f * std::sin(a)};
                    SpawnRingProjectile(boss, entity, components, out, out, -a);
                }
                actionCount += 1;
                PlayCue("SlamOnly", 1.0f);
                SpawnShockwavePair(boss, entity, components);
            }
            // actionCount is cleared on exit because it served as the once-flag for the ring.
            if (Finished(components.GetComponent<Animator>(entity)))
            {
                boss.shakeCamera = false;
                boss.nextState = kIdle;
                boss.stateStage = 0;
                boss.step = 0;
                stateTimer = 0.0f;
                actionCount = 0;
            }
            return;
        default:
            return;
        }
    }
}
