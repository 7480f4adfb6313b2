#pragma once

#include "Vantor/ECS/System.h"

namespace Vantor::ECS
{
    // Builds each scripted entity's blueprint into node scripts: all of them
    // when play begins, later arrivals on the next update; clears every
    // script when play ends.
    class ScriptSystem : public System
    {
    public:
        void OnBeginPlay(ComponentManager& components) override;
        void OnEndPlay(ComponentManager& components) override;
        void OnUpdate(float dt, ComponentManager& components) override;
        void OnRender(float dt, ComponentManager& components) override;
        void OnEvent(Event& event) override;
    };
}
