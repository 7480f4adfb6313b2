// The third boss's second phase: the intro with its fly-by, the rip-tide
// leap, the bombing run, and the shared routines with this phase's constants.

#include <cmath>

#include "Vantor/ECS/ComponentManager.h"
#include "Vantor/ECS/Components/Animator.h"
#include "Vantor/ECS/Components/Boss3.h"
#include "Vantor/ECS/Components/NavAgent.h"
#include "Vantor/ECS/Components/Projectile.h"
#include "Vantor/ECS/Components/RigidBody.h"
#include "Vantor/ECS/Components/Transform.h"
#include "Vantor/Graphics/Camera.h"
#include "Vantor/Log.h"
#include "Vantor/Systems/Scripting/Boss3Routines.h"
#include "Vantor/Systems/Scripting/Boss3System.h"
#include "Vantor/Systems/Scripting/BossFrame.h"
#include "Vantor/Systems/Scripting/SequenceFrame.h"

namespace Vantor::ECS
{
    using namespace Boss3Steps;

    namespace
    {
        // Every random draw in this phase, the idle routine's and the fly-by side, comes from this
        // phase's own gameplay generator.
        std::mt19937& Random()
        {
            return GameplayRandom(RandomSource::Boss3Phase2);
        }

        // Constant tables handed to the shared slam, orb, summon and leap routines, so those
        // routines can be reused by other phases with other tables.
        constexpr Boss3SlamTable kSlam2{nullptr, 2,     "BigBossBlackhole(5sec)", 5.0f, 20.0f, 0.6f,
                                        Boss3SlamTable::Balls::Cross, 20.0f};
        constexpr Boss3OrbTable kOrbs2{3.7699113f, 0.2f, 8, 3.0f};
        constexpr Boss3SummonTable kSummon2{Boss3SummonTable::Voice::OnEntry, 2, false, 1.5f};
        constexpr Boss3LeapTable kLeap2{0, true, true, "Boss3JumpTelegraph", false, false, false, 2};

        // The arena's ends of the fly-by in x, and its height.
        constexpr float kLeftX = -36.0f;
        constexpr float kRightX = 50.0f;
        constexpr float kFlybyHeight = 15.0f;

        // End point of the intro's first three-second camera move; step 7 passes it again to
        // IntroCameraMove together with the camera position saved at the start.
        const vek::Vector3<float> kIntroCamera{7.2f, 180.0f, 21.0f};

        // A bomb of the fly-by: from the boss, zig-zagging about the lane as
        // the timer runs, falling and splitting where it lands.
        void DropBomb(const Boss3Parts& parts, float timer)
        {
            // The spawn position and target are taken from the boss before spawning; the lambda
            // captures these locals by reference.
            const vek::Vector3<float> from = parts.World();
            const EntityID target = parts.agent->target;
            SpawnPrefab("Boss1Projectile", [&](Entity& bomb) {
                if (Transform* transform = bomb.GetComponent<Transform>())
                {
                    transform->Translation = from;
                    // The bomb is offset in z by up to 5 units about the lane, following the
                    // timer: at timer 0 the offset is +5, so successive bombs swing to either side
                    // of the lane as the sweep goes on.
                    transform->Translation.z += 5.0f * std::cos(41.8879f * timer);
                    transform->Scale.x = 2.0f;
                    transform->Scale.y = 2.0f;
                    transform->dirty = true;
                }
                if (RigidBody* body = bomb.GetComponent<RigidBody>())
                    body->Velocity.y -= 10.0f;
                if (Projectile* projectile = bomb.GetComponent<Projectile>())
                {
                    projectile->ScaleModifier = 1.5f;
                    projectile->EnableGravity = true;
                    projectile->target = target;
                    projectile->damage = 10.0f;
                    projectile->impactSound = "Explosion";
                    projectile->impactPrefab = "ExplodeVFX2";
                    // Each part is set only if the prefab carries that component; a bomb without a
                    // Projectile gets no damage, target or split callback.
                    projectile->callback = BombSplitCallback;
                }
            });
        }
    }

    // Stage 0 runs the intro once per call until it reports completion; only then are the pause
    // and transition globals cleared and EndIntro called. Stages other than 0 and 1 do nothing.
    void Boss3System::PHASE2(Boss3& boss, EntityID entity, ComponentManager& components)
    {
        if (boss.phaseStage == 0)
        {
            if (!PHASE2_INTRO(boss, entity, components))
                return;
            SetGlobal("PAUSE", false);
            SetGlobal("PhaseTransition", false);
            EndIntro(boss, 30.0f);
            return;
        }
        if (boss.phaseStage != 1)
            return;
        // Static, so the table of member-function pointers is built once rather than on every
        // call.
        static constexpr Boss3System::Routine kStates[] = {
            &Boss3System::PHASE2_IDLE,
            &Boss3System::PHASE2_ATTACK1,
            &Boss3System::PHASE2_ATTACK2,
            &Boss3System::PHASE2_SUMMON,
            &Boss3System::PHASE2_LEAP,
            &Boss3System::PHASE2_RIPTIDE,
            &Boss3System::PHASE2_BOMBING,
        };
        RunState(boss, entity, components, kStates);
    }

    // Returns true only on the call that finishes step 7; it returns false on every other call,
    // including when the boss's parts cannot be gathered.
    bool Boss3System::PHASE2_INTRO(Boss3& boss, EntityID entity, ComponentManager& components)
    {
        Boss3Parts parts;
        if (!GatherBoss3Parts(components, entity, parts))
            return false;
        Animator& animator = *parts.animator;
        Graphics::Camera* camera = SceneCamera();
        // First call of the intro: pauses play, saves where the camera is, and resets the step,
        // timer and counters the later steps rely on.
        if (boss.stateStage == 0)
        {
            SetGlobal("PAUSE", true);
            SetGlobal("PhaseTransition", true);
            boss.shakeCamera = false;
            animator.speed = 1.0f;
            // Without a camera the saved position keeps its previous value and the camera moves
            // are skipped.
            if (camera)
                introCameraPosition = {camera->Position.x, camera->Position.y, camera->Position.z};
            boss.stateStage = 1;
            boss.step = 0;
            stateTimer = 0.0f;
            actionCount = 0;
        }
        // May be null; every step that uses it checks it or falls back to the boss's own position.
        const vek::Vector3<float>* w0 = FirstWaypoint(parts);

        switch (boss.step)
        {
        case 0:
        {
            // Three seconds up to the arena's overview.
            const float e = stateTimer / 3.0f;
            // Linear blend from the saved position to the overview: at stateTimer 1.5, e is 0.5
            // and the camera sits halfway. The move ends on the first call with e above 1, so the
            // camera keeps the last blended position.
            if (e <= 1.0f)
            {
                if (camera)
                {
                    const vek::Vector3<float> at = introCameraPosition * (1.0f - e) + kIntroCamera * e;
                    camera->Position = {at.x, at.y, at.z};
                }
                break;
            }
            parts.agent->mode = 4;
            StartClip(animator, 2, false);
            LookAtTarget(parts);
            stateTimer = 0.0f;
            boss.step = 1;
            break;
        }
        case 1:
            // Waits until the animator is inside the frame window before leaping.
            if (!InWindow(animator, 17, 4095))
                break;
            if (!w0)
            {
                // Nowhere to leap to and no lane to sweep: straight to the roar.
                VANTOR_CORE_WARN("Boss3 - no waypoint to leap to; the boss skips its fly-by");
                // Step 5 only waits for the current clip to finish, so the boss goes straight to
                // the roar.
                boss.step = 5;
                break;
            }
            PlayCue("DemonKingVoice4", 2.0f);
            StartLeap(boss, parts, *w0, 3.0f, 120.0f);
            boss.step = 2;
            break;
        case 2:
            LeapMovement(boss, parts, 80.0f);
            FollowTarget(parts);
            Shield(parts, false, true);
            HoldInAir(parts);
            // The fly-by starts two seconds after the leap began, whether or not the leap has
            // landed.
            if (stateTimer >= 2.0f)
            {
                // The lane is the first waypoint's z, or the boss's current z when there is no
                // waypoint.
                FlybyStart(boss, parts, w0 ? w0->z : parts.World().z);
                boss.step = 3;
            }
            break;
        case 3:
            if (FlybySweep(boss, parts, w0 ? w0->z : parts.World().z))
                boss.step = 4;
            break;
        case 4:
            if (FlybyDrop(boss, parts))
                boss.step = 5;
            break;
        case 5:
            // Waits for the current clip to end, then starts clip 11 for the roar.
            if (animator.finished)
            {
                StartClip(animator, 11, false);
                stateTimer = 0.0f;
                burstCount = 0;
                boss.step = 6;
            }
            break;
        case 6:
            // The ring fires once, when the roar reaches frames 24 to 26, and the animator speed
            // is put back to 1.
            if (InWindow(animator, 24, 26))
            {
                animator.speed = 1.0f;
                PlayCue("BossFire", 0.5f);
                Ring(parts, 12, 5.0f);
                stateTimer = 0.0f;
                boss.step = 7;
            }
            break;
        case 7:
            // The intro hands over to idle only once IntroCameraMove reports the camera move done;
            // the stage, step and timer are reset so the next state starts clean.
            if (IntroCameraMove(stateTimer, kIntroCamera, introCameraPosition))
            {
                boss.shakeCamera = false;
                boss.nextState = kIdle;
                boss.stateStage = 0;
                boss.step = 0;
                stateTimer = 0.0f;
                burstCount = 0;
                return true;
            }
            break;
        default:
            break;
        }
        return false;
    }

    // Saves the boss's position so FlybySweep can put it back there, then places it at one end of
    // the lane at height 15. Side 0 starts at x -36 moving +60 in x; any other side starts at x 50
    // moving -60, with flip and roll mirrored.
    void Boss3System::FlybyStart(Boss3& boss, Boss3Parts& parts, float laneZ)
    {
        StartClip(*parts.animator, 0, false);
        savedBossPosition = parts.World();
        flybySide = Draw(Random(), 2);
        const bool fromLeft = flybySide == 0;
        parts.animator->flip = fromLeft;
        parts.transform->Rotation = {-1.5915494f, 0.0f, fromLeft ? 5.570423f : -5.570423f};
        PlaceAt(*parts.transform, {fromLeft ? kLeftX : kRightX, kFlybyHeight, laneZ});
        parts.body->Velocity = {fromLeft ? 60.0f : -60.0f, 0.0f, 0.0f};
        stateTimer = 0.0f;
    }

    // Called each frame of the sweep: it pins the boss to the lane's z, ends the sweep once the
    // boss is past the far end, and otherwise drops a bomb whenever pulseTimer has passed 0.075,
    // resetting it after each bomb.
    bool Boss3System::FlybySweep(Boss3& boss, Boss3Parts& parts, float laneZ)
    {
        const vek::Vector3<float> at = parts.World();
        PlaceAt(*parts.transform, {at.x, at.y, laneZ});
        // The far end depends on the side chosen in FlybyStart: a sweep from the left ends at x 50
        // or more, one from the right at x -36 or less.
        const bool through = flybySide == 0 ? at.x >= kRightX : at.x <= kLeftX;
        if (through)
        {
            // Back where the leap was when the sweep began, to fall from there.
            parts.transform->Rotation = {0.0f, 0.0f, 0.0f};
            parts.body->Velocity = {0.0f, 0.0f, 0.0f};
            PlaceAt(*parts.transform, savedBossPosition);
            stateTimer = 0.0f;
            pulseTimer = 0.0f;
            StartClip(*parts.animator, 2, false);
            // Holds the leap clip on its air frame so the boss appears to fall from the saved
            // position.
            parts.animator->currentFrame = kAirFrame;
            return true;
        }
        if (pulseTimer > 0.075f)
        {
            DropBomb(parts, stateTimer);
            pulseTimer = 0.0f;
        }
        return false;
    }

    // Returns false while LeapMovement reports the boss still in the air, keeping it held there;
    // on landing it shakes the camera, exposes and sets down the boss, and plays the slam cue
    // once.
    bool Boss3System::FlybyDrop(Boss3& boss, Boss3Parts& parts)
    {
        if (!LeapMovement(boss, parts, 80.0f))
        {
            HoldInAir(parts);
            return false;
        }
        boss.shakeCamera = true;
        Expose(parts, false);
        SetDown(boss, parts);
        parts.animator->currentFrame = kAirFrame;
        PlayCue("SlamOnly", 1.5f);
        return true;
    }

    void Boss3System::PHASE2_IDLE(Boss3& boss, EntityID entity, ComponentManager& components)
    {
        Idle(boss, entity, components, 1, Random());
    }

    void Boss3System::PHASE2_ATTACK1(Boss3& boss, EntityID entity, ComponentManager& components)
    {
        BlackHoleSlam(boss, entity, components, kSlam2);
    }

    void Boss3System::PHASE2_ATTACK2(Boss3& boss, EntityID entity, ComponentManager& components)
    {
        Orbs(boss, entity, components, kOrbs2);
    }

    void Boss3System::PHASE2_SUMMON(Boss3& boss, EntityID entity, ComponentManager& components)
    {
        Summon(boss, entity, components, kSummon2);
    }

    void Boss3System::PHASE2_LEAP(Boss3& boss, EntityID entity, ComponentManager& components)
    {
        Leap(boss, entity, components, kLeap2);
    }

    void Boss3System::PHASE2_RIPTIDE(Boss3& boss, EntityID entity, ComponentManager& components)
    {
        Boss3Parts parts;
        // Stage 2 makes the routine do nothing, as does a boss whose parts cannot be gathered.
        if (boss.stateStage == 2 || !GatherBoss3Parts(components, entity, parts))
            return;
        Animator& animator = *parts.animator;
        // First call: turns to the target, starts the leap clip and voices the leap, then returns
        // so the leap itself begins on a later call.
        if (boss.stateStage == 0)
        {
            parts.agent->mode = 4;
            boss.stateStage = 1;
            StartClip(animator, 2, false);
            LookAtTarget(parts);
            boss.step = 0;
            stateTimer = 0.0f;
            PlayCue("DemonKingVoice4", 2.0f);
            return;
        }
        AttackGates(boss, parts, 2);

        // One ring of the landing: cue, ring, timer.
        auto ring = [&](int n, float r) {
            PlayCue("BossFire", 1.0f);
            Ring(parts, n, r);
            stateTimer = 0.0f;
            ++boss.step;
        };
        switch (boss.step)
        {
        case 0:
            if (InWindow(animator, 17, 4095))
            {
                // The leap target is read once here; the telegraph is placed at the same spot with
                // the same 3.0 duration as the leap.
                const vek::Vector3<float> target = parts.TargetWorld(targetPosition);
                StartLeap(boss, parts, target, 3.0f, 120.0f);
                Telegraph("Boss3JumpTelegraph", target, 3.0f, 10.0f);
                boss.step = 1;
            }
            break;
        case 1:
        {
            const bool landed = LeapMovement(boss, parts, 80.0f);
            FollowTarget(parts);
            // While airborne the boss is shielded and held up; landing exposes it and moves on to
            // the rings.
            if (!landed)
            {
                Shield(parts, false);
                HoldInAir(parts);
                break;
            }
            boss.shakeCamera = true;
            Expose(parts);
            SetDown(boss, parts);
            animator.currentFrame = kAirFrame;
            boss.step = 2;
            break;
        }
        case 2:
            ring(12, 5.0f);
            break;
        case 3:
            if (stateTimer > 0.25f)
                ring(15, 7.5f);
            break;
        case 4:
            if (stateTimer > 0.25f)
                ring(18, 10.0f);
            break;
        case 5:
            if (stateTimer > 0.25f)
            {
                // The ring raises the step to 6 first, so the reset to 0 must come after it.
                ring(21, 12.5f);
                boss.nextState = kIdle;
                boss.step = 0;
                boss.shakeCamera = false;
            }
            break;
        default:
            break;
        }
    }

    void Boss3System::PHASE2_BOMBING(Boss3& boss, EntityID entity, ComponentManager& components)
    {
        Boss3Parts parts;
        if (boss.stateStage == 2 || !GatherBoss3Parts(components, entity, parts))
            return;
        Animator& animator = *parts.animator;
        // The stage is set to 1 before the waypoint check, so a run without a waypoint is refused
        // once and later calls skip this entry block.
        if (boss.stateStage == 0)
        {
            boss.stateStage = 1;
            if (!FirstWaypoint(parts))
            {
                VANTOR_CORE_WARN("Boss3 - the bombing run needs a waypoint; the boss does not start it");
                boss.nextState = kIdle;
                stateTimer = 0.0f;
                return;
            }
            parts.agent->mode = 4;
            StartClip(animator, 2, false);
            LookAtTarget(parts);
            boss.step = 0;
            stateTimer = 0.0f;
            return;
        }
        AttackGates(boss, parts, 2);

        switch (boss.step)
        {
        case 0:
            if (InWindow(animator, 17, 4095))
            {
                // Checked again because the waypoint can be gone by the time the leap window
                // opens; the boss then returns to idle without leaping.
                const vek::Vector3<float>* w0 = FirstWaypoint(parts);
                if (!w0)
                {
                    boss.nextState = kIdle;
                    break;
                }
                // A longer, further leap than the intro's 3.0 and 120.
                StartLeap(boss, parts, *w0, 4.0f, 160.0f);
                stateTimer = 0.0f;
                PlayCue("DemonKingVoice1", 2.0f);
                boss.step = 1;
            }
            break;
        case 1:
            LeapMovement(boss, parts, 80.0f);
            FollowTarget(parts);
            Shield(parts, false, true);
            HoldInAir(parts);
            if (stateTimer >= 2.0f)
            {
                // Unlike the intro, the lane starts at the target's z rather than a waypoint's.
                FlybyStart(boss, parts, parts.TargetWorld(targetPosition).z);
                boss.step = 2;
            }
            break;
        case 2:
            // The lane follows the target.
            targetPosition = parts.TargetWorld(targetPosition);
            if (FlybySweep(boss, parts, targetPosition.z))
                boss.step = 3;
            break;
        case 3:
            if (FlybyDrop(boss, parts))
                boss.step = 4;
            break;
        case 4:
            // FlybyDrop starts no clip, so this waits for the leap clip started at the end of the
            // sweep before returning to idle.
            if (animator.finished)
            {
                boss.nextState = kIdle;
                boss.step = 0;
                stateTimer = 0.0f;
                boss.shakeCamera = false;
            }
            break;
        default:
            break;
        }
    }
}
