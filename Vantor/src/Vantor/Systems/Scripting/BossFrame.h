#pragma once

// The frame the boss and minion systems share: the per-frame update with its
// pause test, camera shake, global light and stage bookkeeping around the
// phase function, the begin-play completion of the entities and of their
// projectile prefab, and the intro's camera move.
//
// Stage bookkeeping: a state that writes nextState in frame N is called once
// more in frame N+1 with stateStage 2 (its exit), and the new state is first
// called in frame N+2 with stateStage 0 (its enter). Phases work the same way
// with phaseStage.

#include <string>

#include "Vantor/ECS/ComponentManager.h"
#include "Vantor/ECS/Components/NavAgent.h"
#include "Vantor/ECS/EntitySet.h"
#include "Vantor/Math/Vek.h"
#include "Vantor/Systems/Scripting/GameplayCommon.h"

namespace Vantor::ECS
{
    // Moves the entity named by "GlobalLight" to (camera x, camera z, -camera y).
    void FollowCameraWithLight(ComponentManager& components);

    // The intro's camera move from start to end over two seconds of the timer:
    // false while it moves the camera, true (camera untouched) once
    // timer x 0.5 exceeds 1.
    bool IntroCameraMove(float timer, const vek::Vector3<float>& start, const vek::Vector3<float>& end);

    // Adds what a boss or minion entity lacks: an Animator, a NavAgent
    // (ENEMIES, hold, targeting the player's agent), a circle Collision of
    // the ENEMIES side, a RigidBody, and with `health` a Health.
    void CompleteEnemyComponents(ComponentManager& components, EntityID entity, bool health);

    // Makes sure the prefab named by `prefabName` exists: a missing one is
    // made from a new entity named `fallbackName` and its name stored back.
    // Then the template gets a RigidBody, a Collision and an Animator when it
    // lacks them, and stays disabled.
    void CompleteProjectilePrefab(std::string& prefabName, const std::string& fallbackName);

    // The begin play of a boss or minion system for every entity of the set.
    template <typename Boss>
    void BeginEnemyPlay(const EntitySet& entities, ComponentManager& components, std::string Boss::*prefab,
                        const std::string& fallbackName, bool health)
    {
        const EntitySet walk = entities;
        for (EntityID entity : walk)
        {
            CompleteEnemyComponents(components, entity, health);
            if (Boss* boss = components.GetComponent<Boss>(entity))
                CompleteProjectilePrefab(boss->*prefab, fallbackName);
        }
    }

    // One frame of a boss system. `system` has the fields deltaTime and
    // stateTimer; `phases` (boss, entity, components) calls the phase
    // function of boss.phase. Only the first entity of the set that the pause
    // ("GLOBAL_PAUSE", and the Bool `extraPause` when one is named) does not
    // skip is driven. With `copySpeed` the boss's speed becomes its nav
    // agent's speed every frame.
    template <typename Boss, typename BossSystem, typename Phases>
    void RunBossFrame(BossSystem& system, float dt, ComponentManager& components, Phases&& phases,
                      const char* extraPause = nullptr, bool copySpeed = true)
    {
        system.deltaTime = dt;
        system.stateTimer += dt;

        const EntitySet walk = system.Entities;
        for (EntityID entity : walk)
        {
            Boss* boss = components.GetComponent<Boss>(entity);
            if (!boss)
                continue;
            const int32_t state = boss->state;
            const int32_t nextState = boss->nextState;
            const int32_t phase = boss->phase;
            const int32_t nextPhase = boss->nextPhase;
            if (GlobalFlag("GLOBAL_PAUSE") || (extraPause && GlobalFlag(extraPause)))
                continue;

            if (boss->shakeCamera)
                ShakeCamera(system.stateTimer);
            FollowCameraWithLight(components);

            if (nextPhase != phase)
                boss->phaseStage = 2;
            if (nextState != state)
                boss->stateStage = 2;
            if (NavAgent* agent = copySpeed ? components.GetComponent<NavAgent>(entity) : nullptr)
                agent->Speed = boss->speed;

            phases(*boss, entity, components);

            // The phase may have added components: look the record up again.
            boss = components.GetComponent<Boss>(entity);
            if (!boss)
                break;
            if (nextState != state)
            {
                boss->state = boss->nextState;
                boss->stateStage = 0;
            }
            if (nextPhase != phase)
            {
                boss->phase = boss->nextPhase;
                boss->stateStage = 0;
                boss->phaseStage = 0;
            }
            break;
        }
    }
}
