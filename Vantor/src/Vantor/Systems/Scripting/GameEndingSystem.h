#pragma once

#include <cstdint>

#include "Vantor/ECS/System.h"
#include "Vantor/ECS/Types.h"

namespace Vantor::ECS
{
    struct GameEnding;

    // Reloads the play of the current project from its files: clears every
    // script variable, reads the camera again, resets the current scene,
    // makes the start scene current (the current one stays without a start
    // scene), reads its layer files, the grid and the global variables again,
    // and leaves no scene switch pending.
    void RestartGame();

    // Plays the finale of the game.
    class GameEndingSystem : public System
    {
    public:
        void OnBeginPlay(ComponentManager& components) override;
        void OnEndPlay(ComponentManager& components) override;
        void OnUpdate(float dt, ComponentManager& components) override;
        void OnRender(float dt, ComponentManager& components) override;
        void OnEvent(Event& event) override;

        // States 0 and 1.
        void FADE_IN(GameEnding& ending, EntityID entity, ComponentManager& components);
        void FINALE(GameEnding& ending, EntityID entity, ComponentManager& components);

        float deltaTime{0.0f};
        float stateTimer{0.0f};
        int32_t portalEntity{-1};
        int32_t deadBossEntity{-1};
        int32_t particlesEntity{-1};
    };
}
