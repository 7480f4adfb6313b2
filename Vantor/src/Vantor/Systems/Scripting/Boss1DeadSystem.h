#pragma once

#include <cstdint>

#include "Vantor/ECS/System.h"

namespace Vantor::ECS
{
    // Plays the first boss's outro.
    class Boss1DeadSystem : public System
    {
    public:
        void OnBeginPlay(ComponentManager& components) override;
        void OnEndPlay(ComponentManager& components) override;
        void OnUpdate(float dt, ComponentManager& components) override;
        void OnRender(float dt, ComponentManager& components) override;
        void OnEvent(Event& event) override;

        float deltaTime{0.0f};
        float stateTimer{0.0f};
        int32_t vfxEntity{-1};
    };
}
