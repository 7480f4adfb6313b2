#pragma once

#include <cstdint>

#include "Vantor/ECS/System.h"
#include "Vantor/ECS/Types.h"

namespace Vantor::ECS
{
    struct Boss1Dead;

    // Plays the first boss's outro.
    class Boss1DeadSystem : public System
    {
    public:
        // A scene with this outro begins with "ShowDeathUI" lowered (LowerDeathUI).
        void OnBeginPlay(ComponentManager& components) override;
        void OnEndPlay(ComponentManager& components) override;
        void OnUpdate(float dt, ComponentManager& components) override;
        void OnRender(float dt, ComponentManager& components) override;
        void OnEvent(Event& event) override;

        // States 0 and 1; state 2 is the end of the outro.
        void FADE_IN(Boss1Dead& outro, EntityID entity, ComponentManager& components);
        void DEATH_ANIMATION(Boss1Dead& outro, EntityID entity, ComponentManager& components);
        void END(Boss1Dead& outro);

        float deltaTime{0.0f};
        float stateTimer{0.0f};
        int32_t vfxEntity{-1};
    };
}
