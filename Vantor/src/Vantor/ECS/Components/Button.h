#pragma once

#include "Vantor/Math/Vek.h"

#include <cstdint>

namespace Vantor::ECS
{
    // A clickable screen element.
    struct Button
    {
        int32_t state = 0; // 0 idle, 1 hovered, 2 pressed
        vek::Vector3<float> Scale{1.0f, 1.0f, 1.0f};
    };
}
