#pragma once

#include "Vantor/Math/Vek.h"

#include <vector>

namespace Vantor::ECS
{
    // Screen-edge markers of off-screen bosses: one (x, y, angle in radians)
    // entry per marked boss or clone, rebuilt by the marker system each update.
    struct Marker
    {
        std::vector<vek::Vector3<float>> markers;
    };
}
