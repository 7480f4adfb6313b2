// Phase 2 of the second boss: after its intro it blurs in place, splits into
// four clones at teleport points and hides while the clones shoot; when the
// player has destroyed every clone it comes back, hurt. Between the clone
// tricks it casts triple meteors, twin rings and energy-ball streams.

#include <algorithm>
#include <cmath>

#include "Vantor/ECS/ComponentManager.h"
#include "Vantor/ECS/Components/Animator.h"
#include "Vantor/ECS/Components/Boss2.h"
#include "Vantor/ECS/Components/Transform.h"
#include "Vantor/EntityPool/EntityPool.h"
#include "Vantor/Log.h"
#include "Vantor/Systems/Scripting/Boss2Shared.h"
#include "Vantor/Systems/Scripting/Boss2System.h"
#include "Vantor/Systems/Scripting/BossFrame.h"

namespace Vantor::ECS
{
    using namespace Boss2Shared;

    namespace
    {
        // Every random draw in this file goes through this engine: the attack-bag shuffle in
        // PHASE2_IDLE and the teleport-point draw in PHASE2_TELEPORT.
        std::mt19937& Engine()
        {
            return GameplayRandom(RandomSource::Boss2Phase2);
        }

        // Where the camera looks from during the phase's intro.
        constexpr vek::Vector3<float> kIntroView{9.0f, 128.0f, 26.0f};

        // The clip of the boss's teleport, at half speed.
        void StartTeleportClip(Boss2System::Records& records)
        {
            // A boss without an animator gets no clip.
            if (records.animator)
                StartClip(*records.animator, 2, false, 0.5f);
        }
    }

    // stateTimer and burstCount belong to the system, not to the boss, so they are cleared here.
    // The next state then starts its own timing from zero. The boss's own stateStage and step go
    // back to 0 so the next state runs its entry branch.
    void Boss2System::LeaveForIdle(Boss2& boss)
    {
        boss.shakeCamera = false;
        boss.nextState = kBoss2Idle;
        boss.stateStage = 0;
        boss.step = 0;
        stateTimer = 0.0f;
        burstCount = 0;
    }

    // phaseStage 0 runs the intro until PHASE2_INTRO reports it done, then sets up the fight once
    // and moves to stage 1. From stage 1 on, each call runs the handler of the boss's current
    // state. States change only through boss.nextState.
    void Boss2System::PHASE2(Boss2& boss, EntityID entity, ComponentManager& components)
    {
        if (boss.phaseStage == 0)
        {
            // The intro returns false on every call until its camera has moved back, so the setup
            // below runs exactly once.
            if (!PHASE2_INTRO(boss, entity, components))
                return;
            stateTimer = 0.0f;
            blurTimer = 0.0f;
            teleportTimer = 0.0f;
            burstCount = 0;
            // Clears the PAUSE and PhaseTransition flags that the intro raised on its first call.
            SetPhaseFlags(false);
            boss.phaseStage = 1;
            boss.step = 0;
            boss.nextState = kBoss2Idle;
            return;
        }
        // Any phaseStage other than 0 or 1 leaves the boss inert.
        if (boss.phaseStage != 1)
            return;
        // A state with no case here, such as a phase-1-only state, does nothing until something
        // changes it.
        switch (boss.state)
        {
        case kBoss2Idle:
            return PHASE2_IDLE(boss, entity, components);
        case kBoss2Attack1:
            return PHASE2_ATTACK1(boss, entity, components);
        case kBoss2Attack2:
            return PHASE2_ATTACK2(boss, entity, components);
        case kBoss2Volley:
            return PHASE2_STREAM(boss, entity, components);
        case kBoss2Teleport:
            return PHASE2_TELEPORT(boss, entity, components);
        case kBoss2Ninja:
            return PHASE2_NINJA(boss, entity, components);
        case kBoss2Clones:
            return PHASE2_CLONES(boss, entity, components);
        case kBoss2Returning:
            return RETURNING(boss, entity, components);
        case kBoss2Death:
            return DEATH(boss, entity, components);
        case kBoss2Dead:
            return DEAD(boss, entity, components);
        default:
            return;
        }
    }

    // Runs as a step machine over boss.step. Step 0 moves the camera to kIntroView and, if needed,
    // teleports the boss to the arrival point (step 1). Step 2 starts the blur on frames 6–8, step
    // 3 blurs, and step 4 leaves clone set 0 behind and hides the boss. Step 5 waits 2 s, and step
    // 6 moves the camera back. Only step 6 returns true.
    bool Boss2System::PHASE2_INTRO(Boss2& boss, EntityID entity, ComponentManager& components)
    {
        Records records = RecordsOf(components, entity);
        // Null unless the boss has at least nine teleport points, since kArrivalPoint is index 8.
        const vek::Vector2<float>* arrival = Telepoint(boss, kArrivalPoint);
        // stateStage 0 marks the first call of the intro; the setup below runs once.
        if (boss.stateStage == 0)
        {
            SetPhaseFlags(true);
            boss.shakeCamera = false;
            // The camera's starting position is kept so that step 6 can move it back there.
            introCameraPosition = CameraPosition();
            boss.stateStage = 1;
            boss.step = 0;
            stateTimer = 0.0f;
            actionCount = 0;
        }
        switch (boss.step)
        {
        case 0:
        {
            // Holds on step 0 until the camera move toward kIntroView reports it has finished.
            if (!IntroCameraMove(stateTimer, introCameraPosition, kIntroView))
                return false;
            // A boss already at the arrival point (or an arena without one) stays.
            if (boss.lastTelepoint != kArrivalPoint && arrival)
            {
                // The destination mark floats at height 7.5 over the arrival point; the 2D point's
                // y is the world z.
                SpawnMark("ArchonTeleportDestination", {arrival->x, 7.5f, arrival->y});
                boss.step = 1;
            }
            else
                boss.step = 2;
            // The origin mark and its sound are both skipped when the prefab is missing.
            if (PrefabExists("ArchonTeleportOrigin"))
            {
                PlayCue("TeleportOut", 0.5f);
                const vek::Vector3<float> at = Position(records.transform);
                SpawnMark("ArchonTeleportOrigin", {at.x, 0.01f, at.z});
            }
            // The teleport clip starts in both branches, so step 2's frame test has a running clip
            // either way.
            StartTeleportClip(records);
            return false;
        }
        case 1:
        {
            // Waits for the outgoing teleport clip before moving the boss.
            if (!ClipFinished(records) || !arrival)
                return false;
            stateTimer = 0.0f;
            // Only x and z come from the teleport point; the boss keeps its current height.
            const vek::Vector3<float> at{arrival->x, Position(records.transform).y, arrival->y};
            PlaceBoss(records, at);
            SpawnMark("TeleportPoof", {at.x, 0.1f, at.z});
            FaceTarget(records);
            // The same clip plays again for the arrival; step 2 then watches its frames.
            StartTeleportClip(records);
            boss.step = 2;
            return false;
        }
        case 2:
            // FrameIn is true only with an animator, so the dereference below has one. The clip,
            // started at half speed, returns to full speed for the blur.
            if (FrameIn(records, 6, 8))
            {
                records.animator->speed = 1.0f;
                boss.step = 3;
                // BeginBlur stores the boss's position as returnPoint; the blur swings around it
                // and the clones later bring the boss back there.
                BeginBlur(boss, records);
            }
            return false;
        case 3:
            // Blur returns true once more than 2 s of stateTimer have passed.
            if (Blur(boss, records))
                boss.step = 4;
            return false;
        case 4:
            // Clone set 0 stands on teleport points 0 to 3. The boss itself moves to kHidden while
            // they fight.
            if (ClipFinished(records))
            {
                SpawnClones(boss, entity, components, 0);
                PlaceBoss(records, kHidden);
                boss.step = 5;
                stateTimer = 0.0f;
                blurTimer = 0.0f;
            }
            return false;
        case 5:
            // The scene holds for 2 s with the clones in place before the camera returns.
            if (stateTimer > 2.0f)
            {
                stateTimer = 0.0f;
                boss.step = 6;
            }
            return false;
        case 6:
            // The reverse move: from kIntroView back to the saved camera position.
            if (!IntroCameraMove(stateTimer, kIntroView, introCameraPosition))
                return false;
            LeaveForIdle(boss);
            return true;
        default:
            return false;
        }
    }

    // The bag holds codes that index kAttacks. Each refill adds 0, 1 and 2, and every second
    // refill also adds 3 (the ninja blur). Bags therefore alternate between three and four
    // entries. Idle pops from the back, so the shuffle sets the order.
    void Boss2System::PHASE2_IDLE(Boss2& boss, EntityID entity, ComponentManager& components)
    {
        if (boss.attackBag.empty())
        {
            // Every other refill holds the blur.
            if (blurInNextRefill)
                boss.attackBag.push_back(3);
            // Toggled on every refill, whether or not code 3 was added this time.
            blurInNextRefill = !blurInNextRefill;
            boss.attackBag.insert(boss.attackBag.end(), {0, 1, 2});
            std::shuffle(boss.attackBag.begin(), boss.attackBag.end(), Engine());
        }
        if (boss.stateStage == 0)
            VANTOR_CORE_INFO("INIT IDLE");
        static constexpr int32_t kAttacks[] = {kBoss2Attack1, kBoss2Attack2, kBoss2Volley, kBoss2Ninja};
        // With phaseTwo true, pending clones take priority, then a teleport after 10 s, then the
        // next bag entry once 2 s have passed.
        Idle(boss, entity, components, kAttacks, true);
    }

    void Boss2System::PHASE2_ATTACK1(Boss2& boss, EntityID entity, ComponentManager& components)
    {
        if (boss.stateStage == 0)
            VANTOR_CORE_INFO("INIT ATTACK1");
        // No half-health gate, since the boss is already in phase 2. Each strike drops three
        // meteors.
        MeteorCast(boss, entity, components, false, &Boss2System::TripleMeteorStrike);
    }

    void Boss2System::PHASE2_ATTACK2(Boss2& boss, EntityID entity, ComponentManager& components)
    {
        if (boss.stateStage == 0)
            VANTOR_CORE_INFO("INIT ATTACK2");
        // Without the half gate, RingCast spawns the pair of fast rings.
        RingCast(boss, entity, components, false);
    }

    // ShotStages handles entry and the exit at stage 2. AwaitCastFrame holds until the cast clip
    // reaches frames 24–26. After that, one ball leaves every time more than 0.2 s have passed.
    void Boss2System::PHASE2_STREAM(Boss2& boss, EntityID entity, ComponentManager& components)
    {
        Records records = RecordsOf(components, entity);
        if (ShotStages(boss, records))
            return;
        if (DeathGate(boss, records))
            return;
        if (AwaitCastFrame(boss, records))
            return;
        // Waits more than 0.2 s between shots. With no live target, the stream pauses.
        if (stateTimer <= 0.2f || !records.target)
            return;
        targetPosition = records.target->GetGlobalPosition();
        const vek::Vector3<float> at = Position(records.transform);
        const vek::Vector3<float> aim = Unit(targetPosition - at);
        // The stream swings 20 degrees to either side, ten shots a period.
        const float swing = std::cos(static_cast<float>(burstCount) * 0.62831855f) * 0.34906584f;
        // Rotates the flat aim by swing in the x–z plane; the vertical part is dropped. For
        // example, burstCount 0 gives +20°, 5 gives −20° and 10 gives +20° again. The 15 shots
        // cover one and a half sweeps.
        const vek::Vector3<float> direction = Unit({aim.x * std::cos(swing) - aim.z * std::sin(swing), 0.0f,
                                                    aim.z * std::cos(swing) + aim.x * std::sin(swing)});
        // LaunchEnergyBall uses only the difference of its two points, here 3 units along the
        // direction.
        LaunchEnergyBall(at + direction * 2.0f, at + direction * 5.0f);
        burstCount += 1;
        stateTimer = 0.0f;
        // After the 15th shot, the cast clip restarts and stage 2 makes ShotStages send the boss
        // to idle on the next call.
        if (burstCount >= 15)
        {
            burstCount = 0;
            Start(records, 3, false);
            boss.step = 0;
            boss.stateStage = 2;
        }
    }

    void Boss2System::PHASE2_TELEPORT(Boss2& boss, EntityID entity, ComponentManager& components)
    {
        // Each burst fires 8 balls spaced 45° apart, and each burst is turned 15° further than the
        // one before. There are 5 bursts, more than 0.3 s apart. The half-health gate stays off in
        // this phase.
        Teleport(boss, entity, components, Engine(),
                 {.volume = 1.0f, .halfGate = false, .burstEvery = 0.3f, .ballsPerBurst = 8, .ballTurn = 0.7853982f,
                  .burstTurn = 0.2617994f, .bursts = 5});
    }

    // Stage 0 starts clip 2 and holds the boss still. Step 0 starts the blur on frames 6–8, and
    // step 1 runs it. Step 2, once the clip ends, leaves a random clone set and hides the boss.
    // Idle then sees the clones and switches to PHASE2_CLONES.
    void Boss2System::PHASE2_NINJA(Boss2& boss, EntityID entity, ComponentManager& components)
    {
        Records records = RecordsOf(components, entity);
        if (boss.stateStage == 0)
        {
            boss.stateStage = 1;
            boss.attackHit = 0;
            boss.step = 0;
            Start(records, 2, false);
            SetMode(records, kModeHold);
            return;
        }
        // Death is checked on every call after entry; a boss at zero health stops here.
        if (boss.stateStage != 1 || DeathGate(boss, records))
            return;
        switch (boss.step)
        {
        case 0:
            if (FrameIn(records, 6, 8))
            {
                boss.step = 1;
                BeginBlur(boss, records);
            }
            return;
        case 1:
            if (Blur(boss, records))
                boss.step = 2;
            return;
        case 2:
            if (!ClipFinished(records))
                return;
            // −1 lets SpawnClones pick set 0 or set 1 at random.
            SpawnClones(boss, entity, components, -1);
            PlaceBoss(records, kHidden);
            LeaveForIdle(boss);
            return;
        default:
            return;
        }
    }

    void Boss2System::PHASE2_CLONES(Boss2& boss, EntityID entity, ComponentManager& components)
    {
        // A clone the player destroyed is queued for deletion; one that is
        // gone already (deleted while the boss did something else) counts too.
        const Vantor::System::EntityPool* pool = Vantor::System::g_EntityPool.get();
        // Removes every clone that no longer exists or is about to be deleted, so an empty list
        // means the player has won this round.
        std::erase_if(boss.clones, [pool](EntityID clone) {
            return !IsLive(clone) || pool->IsMarkedForDeletion(clone);
        });
        if (boss.clones.empty())
        {
            // nextState may not take effect at once, so this guard keeps the destination mark from
            // spawning again on every call.
            if (boss.nextState != kBoss2Returning)
            {
                // returnPoint was stored by BeginBlur; RETURNING later puts the boss there.
                SpawnMark("ArchonTeleportDestination", {boss.returnPoint.x, 7.5f, boss.returnPoint.z});
                // The 10-second teleport wait in Idle counts from the return.
                teleportTimer = 0.0f;
                boss.nextState = kBoss2Returning;
            }
            return;
        }
        Records records = RecordsOf(components, entity);
        // Each cast starts here: the boss and every clone begin clip 3, and stateTimer restarts.
        if (boss.stateStage == 0)
        {
            for (EntityID clone : boss.clones)
                if (Animator* animator = components.GetComponent<Animator>(clone))
                    StartClip(*animator, 3, false);
            Start(records, 3, false);
            FaceTarget(records);
            boss.stateStage = 1;
            stateTimer = 0.0f;
            return;
        }
        if (boss.stateStage != 1)
            return;
        if (AwaitCastFrame(boss, records))
            return;
        // Fires only after the cast frame has been reached and more than 1.5 s have passed since
        // the cast began.
        if (stateTimer <= 1.5f || !records.target)
            return;
        targetPosition = records.target->GetGlobalPosition();
        for (EntityID clone : boss.clones)
        {
            // Position gives the origin if a clone has no transform.
            const vek::Vector3<float> at = Position(components.ReadComponent<Transform>(clone));
            PlayCue("BossFire", 0.5f);
            // Each clone aims at the target's point itself. Because LaunchEnergyBall scales by
            // distance, far shots travel at close to 10 units per second.
            LaunchEnergyBall(at + Unit(targetPosition - at) * 2.0f, targetPosition);
        }
        // One volley per cast: the cast starts over.
        stateTimer = 0.0f;
        // Resetting stage, step and the timer makes the next call begin a new cast. The clones
        // keep firing one volley per cast until they are all gone.
        burstCount = 0;
        Start(records, 3, false);
        boss.step = 0;
        boss.stateStage = 0;
        actionCount = 0;
    }
}
