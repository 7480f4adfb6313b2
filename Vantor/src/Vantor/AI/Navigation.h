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

    // What an agent is doing; held in the NavAgent's `mode`.
    enum class AgentState : int32_t
    {
        NONE = 0,       // not moved (the player's agent)
        IDLING = 1,     // stands still
        PATROLLING = 2, // walks its patrol route forth and back
        CHASING = 3,    // follows a fresh path to its target every frame
        ATTACKING = 4,  // not moved by the navigation system
        RETURNING = 5   // follows a fresh path back to its patrol route or home
    };

    // A list of points to walk through; a point counts as reached within
    // Threshold of it.
    struct NavPath
    {
        // The threshold of every path the navigation grid and its agents build.
        static constexpr float kArrivalDistance = 0.1f;

        std::vector<vek::Vector3<float>> Points;
        float Threshold = kArrivalDistance;
    };
}
