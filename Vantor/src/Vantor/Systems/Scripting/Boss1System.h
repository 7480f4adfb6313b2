#pragma once

#include <cstdint>

#include "Vantor/ECS/System.h"
#include "Vantor/ECS/Types.h"
#include "Vantor/Math/Vek.h"

namespace Vantor::ECS
{
    struct Boss1;

    // Drives the first boss.
    class Boss1System : public System
    {
    public:
        void OnBeginPlay(ComponentManager& components) override;
        void OnEndPlay(ComponentManager& components) override;
        void OnUpdate(float dt, ComponentManager& components) override;
        void OnRender(float dt, ComponentManager& components) override;
        void OnEvent(Event& event) override;

        // The phase functions, called by the update for phase 0, 1.
        void PHASE1(Boss1& boss, EntityID entity, ComponentManager& components);
        void PHASE2(Boss1& boss, EntityID entity, ComponentManager& components);

        float deltaTime{0.0f};
        float stateTimer{0.0f};
        float fireCooldown{0.0f};
        bool canFire{true};
        bool chargeHit{false};
        int32_t actionCount{0};
        int32_t burstCount{0};
        float savedWhitePoint{0.0f};
        vek::Vector3<float> savedCameraPosition{};
        vek::Vector3<float> targetPosition{};
        vek::Vector3<float> chargeOrigin{};
    };
}
