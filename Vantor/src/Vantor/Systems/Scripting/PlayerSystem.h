/*
 * Declares PlayerSystem along with the values it keeps between frames: the shared state timer, and
 * the light and camera values that the skill sequence captures and then restores.
 */
#pragma once

#include <cstdint>

#include "Vantor/ECS/System.h"
#include "Vantor/ECS/Types.h"
#include "Vantor/Math/Vek.h"

namespace Vantor::ECS
{
    struct Player;

    // Gives the player its screen effects.
    class PlayerSystem : public System
    {
    public:
        void OnBeginPlay(ComponentManager& components) override;
        void OnEndPlay(ComponentManager& components) override;
        void OnUpdate(float dt, ComponentManager& components) override;
        void OnRender(float dt, ComponentManager& components) override;
        void OnEvent(Event& event) override;

        // Player states 1 and 4.
        void DYING(Player& player, EntityID entity, ComponentManager& components);
        void USING_SKILL(Player& player, ComponentManager& components);

        float deltaTime{0.0f};
        // Shared by every Player entity and both states; each state resets it on its enter and
        // between its steps.
        float stateTimer{0.0f};
        // Read from "GlobalLight" at the skill's start.
        int32_t lightEntity{-1};
        float savedLightIntensity{0.0f};
        // The "camera_offset" captured at the skill's start; the dip is measured from it and
        // returns to it.
        vek::Vector3<float> savedCameraOffset{};
        // Set at the skill's start and cleared at its end; while set, OnUpdate shakes the camera
        // every frame.
        bool shakeCamera{false};
        // "IsHit" as the last unpaused update saw it.
        float lastIsHit{2.5f};
    };
}
