#pragma once

#include "Vantor/ECS/Components/Sprite.h"
#include "Vantor/ECS/Components/Transform.h"
#include "Vantor/Math/Vek.h"

#include <cstdint>

namespace Vantor::ECS
{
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
        int32_t state = 0; // 0 alive, 1 damaged, 2 recovering, 3 dying, 4 dead
        float CantTouchThis = 3.0f; // seconds the recovering state lasts
        float recoverTime = 0.0f;
        float regenTimeLeft = 0.0f;
    };
}
