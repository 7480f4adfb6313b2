#pragma once

#include "Vantor/AI/Navigation.h"
#include "Vantor/ECS/Types.h"
#include "Vantor/Math/Vek.h"

#include <array>
#include <cstdint>
#include <vector>

namespace Vantor::ECS
{
    // An agent that moves over the navigation grid.
    struct NavAgent
    {
        Vantor::ECS::AgentType AgentType = Vantor::ECS::AgentType::EMPTY;
        // 0 nothing, 1 stand, 2 patrol, 3 chase `target`, 5 walk to a point.
        int32_t mode = 1;
        vek::Vector2<float> Bounds{0.5f, 0.5f};
        vek::Vector3<float> Offset{0.0f, 0.0f, 0.0f};
        vek::Vector3<float> homePosition{0.0f, 0.0f, 0.0f};
        // Working values of the navigation system.
        int32_t navData0 = 0;
        int32_t navData1 = 0;
        int32_t navData2 = 0;
        int32_t navData3 = 0;
        std::array<NavPath, 2> paths{}; // path buffers of the navigation system
        std::vector<vek::Vector3<float>> Waypoints;
        EntityID target = 0;
        float Speed = 10.0f;
        int32_t waypointStep = 1; // +1 or -1: direction of the patrol walk
        int32_t waypointIndex = 0;
        int32_t pathIndex = 0; // working value of the navigation system
    };
}
