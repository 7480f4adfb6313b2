#pragma once

#include "Vantor/ECS/System.h"
#include "Vantor/Math/Vek.h"

namespace Vantor::ECS
{
    // Drives the minions.
    class MinionSystem : public System
    {
    public:
        void OnBeginPlay(ComponentManager& components) override;
        void OnEndPlay(ComponentManager& components) override;
        void OnUpdate(float dt, ComponentManager& components) override;
        void OnRender(float dt, ComponentManager& components) override;
        void OnEvent(Event& event) override;

        float deltaTime{0.0f};
        float stateTimer{0.0f};
        vek::Vector3<float> targetPosition{};
    };
}
