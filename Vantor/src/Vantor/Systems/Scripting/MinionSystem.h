/*
 * Declares the minion state machine's system: OnUpdate calls the four state handlers by the
 * minion's state number, and ATTACK calls Shoot. The three fields belong to the system, not to a
 * minion, so every minion shares them.
 */
#pragma once

#include "Vantor/ECS/System.h"
#include "Vantor/ECS/Types.h"
#include "Vantor/Math/Vek.h"

namespace Vantor::ECS
{
    struct Minion;

    // Drives the minions.
    class MinionSystem : public System
    {
    public:
        void OnBeginPlay(ComponentManager& components) override;
        void OnEndPlay(ComponentManager& components) override;
        void OnUpdate(float dt, ComponentManager& components) override;
        void OnRender(float dt, ComponentManager& components) override;
        void OnEvent(Event& event) override;

        // The states: 0 IDLE, 1 ATTACK, 5 DYING, 6 DEAD.
        void IDLE(Minion& minion, EntityID entity, ComponentManager& components);
        void ATTACK(Minion& minion, EntityID entity, ComponentManager& components);
        void DYING(Minion& minion, EntityID entity, ComponentManager& components);
        void DEAD(Minion& minion, EntityID entity, ComponentManager& components);
        // Fires the minion's shot from `from` toward `to`.
        void Shoot(const Minion& minion, const vek::Vector3<float>& from, const vek::Vector3<float>& to);

        // The dt of the latest update.
        float deltaTime{0.0f};
        // Grows by each update's dt in OnUpdate; no handler reads it.
        float stateTimer{0.0f};
        // The target of the most recent shot by any minion, overwritten by each shot.
        vek::Vector3<float> targetPosition{};
    };
}
