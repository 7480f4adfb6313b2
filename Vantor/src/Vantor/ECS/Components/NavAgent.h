#pragma once

#include "Vantor/AI/Navigation.h"
#include "Vantor/ECS/Types.h"
#include "Vantor/Math/Vek.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace Vantor::ECS
{
    struct RigidBody;
    struct Transform;

    // An agent that moves over the navigation grid.
    struct NavAgent
    {
        // Indices of the two path buffers.
        static constexpr std::size_t kPatrolRoute = 0; // cell centres from the agent's cell through its waypoints
        static constexpr std::size_t kPath = 1;        // the current chase or return path

        Vantor::ECS::AgentType AgentType = Vantor::ECS::AgentType::EMPTY;
        // An AgentState: 0 nothing, 1 stand, 2 patrol, 3 chase `target`, 5 walk to a point.
        int32_t mode = 1;
        vek::Vector2<float> Bounds{0.5f, 0.5f}; // half extents in x and z
        vek::Vector3<float> Offset{0.0f, 0.0f, 0.0f};
        vek::Vector3<float> homePosition{0.0f, 0.0f, 0.0f};
        vek::Vector2<float> facing{0.0f, 0.0f}; // last steering direction (x, z), unit length
        // Working values of the navigation system.
        int32_t navData2 = 0;
        int32_t navData3 = 0;
        std::array<NavPath, 2> paths{}; // path buffers of the navigation system
        std::vector<vek::Vector3<float>> Waypoints;
        EntityID target = 0;
        float Speed = 10.0f;
        int32_t waypointStep = 1; // +1 or -1: direction of the patrol walk
        int32_t waypointIndex = 0;
        int32_t pathIndex = 0; // next point of paths[kPath]

        AgentState State() const { return static_cast<AgentState>(mode); }
        void SetState(AgentState state) { mode = static_cast<int32_t>(state); }

        // Sets the body's velocity to Speed toward the point in x and z (y 0)
        // and `facing` to that direction. A point straight above or below the
        // translation gives no direction: the body stops and `facing` stays.
        void SteerTowards(const vek::Vector3<float>& translation, RigidBody& body, const vek::Vector3<float>& point);
        // Steers toward point `pathIndex` of paths[kPath] and moves on to the
        // next point once the body is within the path's threshold of it (the
        // index stops at the last point). An index past the end of a rebuilt
        // path is taken back to its last point; an empty path stops the body.
        void FollowPath(const Transform& transform, RigidBody& body);
        // Distance of the body to a point with the body's height taken as 0.
        static float ArrivalDistance(const RigidBody& body, const vek::Vector3<float>& point);
    };
}
