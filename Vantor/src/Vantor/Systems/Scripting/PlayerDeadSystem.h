#pragma once

#include <cstdint>

#include "Vantor/ECS/System.h"
#include "Vantor/ECS/Types.h"

namespace Vantor::ECS
{
    struct PlayerDead;

    // Plays the player's death screen.
    class PlayerDeadSystem : public System
    {
    public:
        // A scene with a death screen begins with "ShowDeathUI" lowered: its
        // menu waits for this screen's own end (LowerDeathUI).
        void OnBeginPlay(ComponentManager& components) override;
        void OnEndPlay(ComponentManager& components) override;
        void OnUpdate(float dt, ComponentManager& components) override;
        void OnRender(float dt, ComponentManager& components) override;
        void OnEvent(Event& event) override;

        // Death-screen state 1.
        void DEATH_ANIMATION(PlayerDead& screen, EntityID entity, ComponentManager& components);

        float deltaTime{0.0f};
        float stateTimer{0.0f};
        int32_t vfxEntity{-1};
    };
}
