#pragma once

#include "Vantor/Math/Vek.h"

#include <cstdint>

namespace Vantor::ECS
{
    // The steps of a button; stored as Button::state.
    enum class ButtonState : int32_t
    {
        IDLE = 0,
        HOVERED = 1,
        PRESSED = 2,
    };

    // A clickable screen element.
    struct Button
    {
        int32_t state = 0; // a ButtonState
        vek::Vector3<float> Scale{1.0f, 1.0f, 1.0f};
    };
}
