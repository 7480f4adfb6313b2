#pragma once

#include "Vantor/ECS/System.h"
#include "Vantor/ECS/Types.h"

namespace Vantor::ECS
{
    struct Boss2Dead;

    // Plays the second boss's outro.
    class Boss2DeadSystem : public System
    {
    public:
        // A scene with this outro begins with "ShowDeathUI" lowered (LowerDeathUI).
        void OnBeginPlay(ComponentManager& components) override;
        void OnEndPlay(ComponentManager& components) override;
        void OnUpdate(float dt, ComponentManager& components) override;
        void OnRender(float dt, ComponentManager& components) override;
        void OnEvent(Event& event) override;

        // States 0 and 1; state 2 is the end of the outro.
        void FADE_IN(Boss2Dead& outro, EntityID entity, ComponentManager& components);
        void DEATH_ANIMATION(Boss2Dead& outro, EntityID entity, ComponentManager& components);
        void END(Boss2Dead& outro);

        float deltaTime{0.0f};
        float stateTimer{0.0f};
    };
}
