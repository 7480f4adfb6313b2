#pragma once

// Vocabulary shared by nav agents and the navigation grid.

#include "Vantor/Math/Vek.h"

#include <cstdint>
#include <vector>

namespace Vantor::ECS
{
    // What an agent is, and what it stamps onto the grid cells it covers;
    // stored in files by number.
    enum class AgentType : int32_t
    {
        EMPTY = 0,
        WALL = 1,
        ENEMIES = 2,
        PLAYER = 3,
        END = 4
    };

    // A list of points to walk through; a point counts as reached within
    // Threshold of it.
    struct NavPath
    {
        std::vector<vek::Vector3<float>> Points;
        float Threshold = 0.1f;
    };
}
