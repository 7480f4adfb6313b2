#pragma once

#include <cstdint>

#include "Vantor/ECS/System.h"
#include "Vantor/ECS/Types.h"
#include "Vantor/Math/Vek.h"

namespace Vantor::ECS
{
    struct Boss3;

    // Drives the third boss.
    class Boss3System : public System
    {
    public:
        void OnBeginPlay(ComponentManager& components) override;
        void OnEndPlay(ComponentManager& components) override;
        void OnUpdate(float dt, ComponentManager& components) override;
        void OnRender(float dt, ComponentManager& components) override;
        void OnEvent(Event& event) override;

        // The phase functions, called by the update for phase 0, 1, 2.
        void PHASE1(Boss3& boss, EntityID entity, ComponentManager& components);
        void PHASE2(Boss3& boss, EntityID entity, ComponentManager& components);
        void PHASE3(Boss3& boss, EntityID entity, ComponentManager& components);

        float deltaTime{0.0f};
        float stateTimer{0.0f};
        bool canFire{true};
        float pulseTimer{0.0f};
        float summonCooldown{60.0f};
        float summonTimer{0.0f};
        float phase2Fraction{0.5f};
        float phase3Fraction{-1.0f};
        vek::Vector3<float> introCameraPosition{};
        int32_t actionCount{0};
        int32_t burstCount{0};
        int32_t flybySide{0};
        int32_t lastAttack{-1};
        float savedWhitePoint{0.0f};
        vek::Vector3<float> savedCameraPosition{};
        vek::Vector3<float> targetPosition{};
        vek::Vector3<float> savedBossPosition{};
    };
}
