// Phase 1 of the second boss: it arrives by teleport, then casts meteors,
// rings and volleys in the order of its attack bag and teleports whenever
// ten seconds have passed since its last teleport.

#include <algorithm>
#include <cmath>

#include "Vantor/ECS/ComponentManager.h"
#include "Vantor/ECS/Components/Animator.h"
#include "Vantor/ECS/Components/Boss2.h"
#include "Vantor/ECS/Components/Meta.h"
#include "Vantor/ECS/Components/Projectile.h"
#include "Vantor/ECS/Components/Transform.h"
#include "Vantor/ECS/ECSManager.h"
#include "Vantor/Log.h"
#include "Vantor/Systems/Scripting/Boss2Shared.h"
#include "Vantor/Systems/Scripting/BossFrame.h"
#include "Vantor/Systems/Scripting/Boss2System.h"

namespace Vantor::ECS
{
    using namespace Boss2Shared;

    namespace
    {
        // Phase 1's own random stream, shared by the attack-bag shuffle and the teleport.
        std::mt19937& Engine()
        {
            return GameplayRandom(RandomSource::Boss2Phase1);
        }

        // The boss's second child (its shadow) shows or hides with it.
        void ShowSecondChild(ComponentManager& components, EntityID boss, bool show)
        {
            // Needs at least two children with the second one live; otherwise the call does
            // nothing.
            const Meta* meta = components.GetComponent<Meta>(boss);
            if (!meta || meta->children.size() < 2 || !IsLive(meta->children[1]))
                return;
            if (show)
                g_ECSManager->EnableEntity(meta->children[1]);
            else
                g_ECSManager->DisableEntity(meta->children[1]);
        }
    }

    void Boss2System::PHASE1(Boss2& boss, EntityID entity, ComponentManager& components)
    {
        // phaseStage 0 runs the intro every frame until it reports done, 1 dispatches the current
        // state, and 2 only holds the boss still.
        switch (boss.phaseStage)
        {
        case 0:
            // The fog call and the log line repeat on every frame the intro is still running.
            FogOfTheArena();
            VANTOR_CORE_INFO("INIT Phase1");
            if (!PHASE1_INTRO(boss, entity, components))
                return;
            // Zeroes the shared counters so the first idle starts fresh, and requests idle through
            // nextState rather than setting state directly.
            stateTimer = 0.0f;
            teleportTimer = 0.0f;
            actionCount = 0;
            boss.nextState = kBoss2Idle;
            boss.step = 0;
            boss.phaseStage = 1;
            boss.shakeCamera = false;
            return;
        case 1:
            switch (boss.state)
            {
            case kBoss2Idle:
                return PHASE1_IDLE(boss, entity, components);
            case kBoss2Attack1:
                return PHASE1_ATTACK1(boss, entity, components);
            case kBoss2Attack2:
                return PHASE1_ATTACK2(boss, entity, components);
            case kBoss2Volley:
                return PHASE1_VOLLEY(boss, entity, components);
            case kBoss2Teleport:
                return PHASE1_TELEPORT(boss, entity, components);
            case kBoss2Returning:
                return RETURNING(boss, entity, components);
            case kBoss2Death:
                return DEATH(boss, entity, components);
            case kBoss2Dead:
                return DEAD(boss, entity, components);
            default:
                return;
            }
        case 2:
        {
            Records records = RecordsOf(components, entity);
            SetMode(records, kModeHold);
            // In stage 2 the boss is held in place each frame, with its timer pinned at zero.
            stateTimer = 0.0f;
            return;
        }
        default:
            return;
        }
    }

    bool Boss2System::PHASE1_INTRO(Boss2& boss, EntityID entity, ComponentManager& components)
    {
        Records records = RecordsOf(components, entity);
        const vek::Vector2<float>* arrival = Telepoint(boss, kArrivalPoint);
        // First call: hides the shadow, remembers where the boss stood as its return point, hides
        // the boss and starts clip 0.
        if (boss.stateStage == 0)
        {
            ShowSecondChild(components, entity, false);
            SetPhaseFlags(true);
            boss.shakeCamera = false;
            boss.returnPoint = Position(records.transform);
            PlaceBoss(records, kHidden);
            Start(records, 0, false);
            stateTimer = 0.0f;
            boss.stateStage = 1;
        }
        switch (boss.step)
        {
        case 0:
            // Step 0 waits for the first camera move to finish, then starts the shake and shows
            // the arrival mark.
            if (!IntroCameraMove(stateTimer, {8.0f, 100.0f, 20.0f}, {10.0f, 112.0f, 20.0f}))
                return false;
            if (records.animator)
                records.animator->finished = false;
            boss.shakeCamera = true;
            boss.step = 1;
            // Without the arrival point there is no mark to show.
            if (arrival && PrefabExists("ArchonTeleportDestination"))
            {
                PlayCue("TeleportOut", 0.5f);
                // The mark lives 2 s at height 7.5; the arrival point's x and y map to world x and
                // z.
                SpawnPrefab("ArchonTeleportDestination", [&](Entity& mark) {
                    if (Projectile* projectile = mark.GetComponent<Projectile>())
                        projectile->LifeSpan = 2.0f;
                    if (Transform* transform = mark.GetComponent<Transform>())
                        transform->Translation = {arrival->x, 7.5f, arrival->y};
                });
            }
            stateTimer = 0.0f;
            return false;
        case 1:
        {
            // The boss appears 2 s after the mark, and the boss text switches to state 1.
            if (stateTimer < 2.0f)
                return false;
            SetGlobal("BOSS_TEXT_STATE", int32_t{1});
            // Without the arrival point the boss comes back where it stood.
            const vek::Vector3<float> at =
                arrival ? vek::Vector3<float>{arrival->x, boss.returnPoint.y, arrival->y} : boss.returnPoint;
            // For example, an arrival point of (4, 9) with a return point at y 3 places the boss
            // at (4, 3, 9).
            PlaceBoss(records, at);
            SpawnMark("TeleportPoof", {at.x, 0.1f, at.z});
            boss.step = 2;
            stateTimer = 0.0f;
            return false;
        }
        case 2:
            // After 1.5 s more, the text goes to state 2 and the camera starts moving back.
            if (stateTimer >= 1.5f)
            {
                actionCount = 0;
                stateTimer = 0.0f;
                SetGlobal("BOSS_TEXT_STATE", int32_t{2});
                boss.step = 3;
            }
            return false;
        case 3:
            // Once the camera is back, the text is cleared.
            if (IntroCameraMove(stateTimer, {10.0f, 112.0f, 20.0f}, {7.991f, 89.84f, 10.7f}))
            {
                SetGlobal("BOSS_TEXT_STATE", int32_t{0});
                boss.step = 4;
            }
            return false;
        case 4:
            // Step 4 returns true on every call; PHASE1 leaves stage 0 on the first of these.
            SetPhaseFlags(false);
            ShowSecondChild(components, entity, true);
            return true;
        default:
            return false;
        }
    }

    void Boss2System::PHASE1_IDLE(Boss2& boss, EntityID entity, ComponentManager& components)
    {
        // The bag is refilled with 0, 1 and 2 in shuffled order, but only once it is empty.
        if (boss.attackBag.empty())
        {
            boss.attackBag = {0, 1, 2};
            std::shuffle(boss.attackBag.begin(), boss.attackBag.end(), Engine());
        }
        if (boss.stateStage == 0)
            VANTOR_CORE_INFO("INIT IDLE");
        // Bag entries 0, 1 and 2 map to meteor, ring and volley, in that order.
        static constexpr int32_t kAttacks[] = {kBoss2Attack1, kBoss2Attack2, kBoss2Volley};
        Idle(boss, entity, components, kAttacks, false);
    }

    void Boss2System::PHASE1_ATTACK1(Boss2& boss, EntityID entity, ComponentManager& components)
    {
        if (boss.stateStage == 0)
            VANTOR_CORE_INFO("INIT ATTACK1");
        MeteorCast(boss, entity, components, true, &Boss2System::MeteorStrike);
    }

    void Boss2System::PHASE1_ATTACK2(Boss2& boss, EntityID entity, ComponentManager& components)
    {
        if (boss.stateStage == 0)
            VANTOR_CORE_INFO("INIT ATTACK2");
        RingCast(boss, entity, components, true);
    }

    void Boss2System::PHASE1_VOLLEY(Boss2& boss, EntityID entity, ComponentManager& components)
    {
        Records records = RecordsOf(components, entity);
        // Each of these returns true when it has taken this frame, and the volley then stops for
        // the frame.
        if (ShotStages(boss, records))
            return;
        if (DeathGate(boss, records) || HalfGate(boss, records))
            return;
        if (boss.step == 0)
        {
            // Step 0 waits for the animation to reach frames 24 to 26 before firing starts.
            if (FrameIn(records, 24, 26))
            {
                boss.step = 1;
                stateTimer = 0.0f;
            }
            return;
        }
        // One ball every 0.15 s. It starts 2 units from the boss toward the target and aims at
        // where the target stands at firing; with no target, nothing fires.
        if (stateTimer > 0.15f && records.target)
        {
            targetPosition = records.target->GetGlobalPosition();
            const vek::Vector3<float> at = Position(records.transform);
            LaunchEnergyBall(at + Unit(targetPosition - at) * 2.0f, targetPosition);
            burstCount += 1;
            stateTimer = 0.0f;
            // The third ball ends a volley: the count goes up, clip 3 restarts and step 0 waits
            // for the frame window again.
            if (burstCount >= 3)
            {
                stateTimer = 0.0f;
                burstCount = 0;
                actionCount += 1;
                Start(records, 3, false);
                boss.step = 0;
            }
        }
        // Three volleys of three balls.
        if (actionCount >= 3)
            boss.stateStage = 2;
    }

    void Boss2System::PHASE1_TELEPORT(Boss2& boss, EntityID entity, ComponentManager& components)
    {
        // Teleport settings: bursts every 0.15 s of 4 balls spaced by π/2, each burst turned a
        // further π/6, over 3 bursts; halfGate allows the half-health test.
        Teleport(boss, entity, components, Engine(),
                 {.volume = 0.5f, .halfGate = true, .burstEvery = 0.15f, .ballsPerBurst = 4, .ballTurn = 1.5707964f,
                  .burstTurn = 0.5235988f, .bursts = 3});
    }
}
