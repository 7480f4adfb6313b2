#pragma once

#include <cstdint>

#include "Vantor/ECS/System.h"
#include "Vantor/ECS/Types.h"

namespace Vantor::ECS
{
    struct Boss3Dead;

    // Plays the third boss's outro.
    class Boss3DeadSystem : public System
    {
    public:
        // A scene with this outro begins with "ShowDeathUI" lowered (LowerDeathUI).
        void OnBeginPlay(ComponentManager& components) override;
        void OnEndPlay(ComponentManager& components) override;
        void OnUpdate(float dt, ComponentManager& components) override;
        void OnRender(float dt, ComponentManager& components) override;
        void OnEvent(Event& event) override;

        // States 0 and 1; state 2 is the end of the outro.
        void FADE_IN(Boss3Dead& outro, EntityID entity, ComponentManager& components);
        void DEATH_ANIMATION(Boss3Dead& outro, EntityID entity, ComponentManager& components);
        void END(Boss3Dead& outro);

        float deltaTime{0.0f};
        float stateTimer{0.0f};
        int32_t vfxEntity{-1};
        float savedWhitePoint{0.0f};
        int32_t portalEntity{-1};
    };
}
