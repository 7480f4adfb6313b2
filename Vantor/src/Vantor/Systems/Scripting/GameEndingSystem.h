#pragma once

#include <cstdint>

#include "Vantor/ECS/System.h"

namespace Vantor::ECS
{
    // Plays the finale of the game.
    class GameEndingSystem : public System
    {
    public:
        void OnBeginPlay(ComponentManager& components) override;
        void OnEndPlay(ComponentManager& components) override;
        void OnUpdate(float dt, ComponentManager& components) override;
        void OnRender(float dt, ComponentManager& components) override;
        void OnEvent(Event& event) override;

        float deltaTime{0.0f};
        float stateTimer{0.0f};
        int32_t portalEntity{-1};
        int32_t deadBossEntity{-1};
        int32_t particlesEntity{-1};
    };
}
