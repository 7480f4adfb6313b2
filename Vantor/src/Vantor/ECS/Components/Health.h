#pragma once

#include "Vantor/ECS/Components/Sprite.h"
#include "Vantor/ECS/Components/Transform.h"
#include "Vantor/Math/Vek.h"

#include <cstdint>

namespace Vantor::ECS
{
    // The steps of an entity's health; stored as Health::state.
    enum class HealthState : int32_t
    {
        REGENERATING = 0,
        DAMAGED = 1,
        RECOVERING = 2,
        DYING = 3,
        DEAD = 4,
    };

    // Hit points, regeneration and an optional health bar drawn at the entity,
    // offset by the bar's own transform.
    struct Health
    {
        float CurrentHealth = 10.0f;
        float MaxHealth = 10.0f;
        float Regen = 10.0f; // hit points per second
        bool regenOverTime = false;
        bool paused = false;
        bool ShowHealthBar = false;
        Transform barTransform;
        Sprite barSprite;
        vek::Vector4<float> ToggleColour{0.0f, 0.0f, 0.0f, 0.0f};
        vek::Vector4<float> defaultColour{0.0f, 0.0f, 0.0f, 0.0f};
        float barWidth = 0.0f;
        float barOffset = 0.0f;
        int32_t state = 0; // a HealthState
        float CantTouchThis = 3.0f; // seconds the recovering state lasts
        float recoverTime = 0.0f;
        float regenTimeLeft = 0.0f;

        // The one way damage is applied: ignored while paused or outside
        // REGENERATING; otherwise DAMAGED, or DYING once health reaches 0.
        // Negative damage heals up to MaxHealth.
        void TakeDamage(float amount);
        // Sizes the bar for the health value: full width at MaxHealth,
        // shrinking towards its left end; empty for a MaxHealth of 0 or less.
        void UpdateBar(float value);
    };
}
