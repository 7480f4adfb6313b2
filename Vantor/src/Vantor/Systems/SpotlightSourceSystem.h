/*
 * Declares SpotlightSourceSystem, which overrides the five System handlers and adds no state or
 * members of its own.
 */
#pragma once

#include "Vantor/ECS/System.h"

namespace Vantor::ECS
{
    // Submits spotlights.
    class SpotlightSourceSystem : public System
    {
    public:
        void OnBeginPlay(ComponentManager& components) override;
        void OnEndPlay(ComponentManager& components) override;
        void OnUpdate(float dt, ComponentManager& components) override;
        void OnRender(float dt, ComponentManager& components) override;
        void OnEvent(Event& event) override;
    };
}
