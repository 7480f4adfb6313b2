/*
 * Moves an agent's body along its current path. FollowPath picks the point at pathIndex of
 * paths[kPath] and hands it to SteerTowards, which sets the body's velocity toward it in the x-z
 * plane. ArrivalDistance then decides whether the index moves on.
 */
#include "Vantor/ECS/Components/NavAgent.h"

#include "Vantor/ECS/Components/RigidBody.h"
#include "Vantor/ECS/Components/Transform.h"

#include <cmath>

namespace Vantor::ECS
{
    void NavAgent::SteerTowards(const vek::Vector3<float>& translation, RigidBody& body,
                                const vek::Vector3<float>& point)
    {
        const float dx = point.x - translation.x;
        const float dz = point.z - translation.z;
        const float length = std::sqrt(dx * dx + dz * dz);
        // The negated test also catches a NaN length, so a non-finite offset stops the body just
        // as a zero one does.
        if (!(length > 0.0f))
        {
            body.Velocity = {0.0f, 0.0f, 0.0f};
            return;
        }
        // Example: dx 3 and dz 4 give length 5 and facing (0.6, 0.8); with Speed 10 the velocity
        // becomes (6, 0, 8).
        facing = {dx / length, dz / length};
        body.Velocity = {Speed * facing.x, 0.0f, Speed * facing.y};
    }

    void NavAgent::FollowPath(const Transform& transform, RigidBody& body)
    {
        const NavPath& path = paths[kPath];
        if (path.Points.empty())
        {
            pathIndex = 0;
            body.Velocity = {0.0f, 0.0f, 0.0f};
            return;
        }
        // The index counts as unsigned, so a negative one is past the end too.
        const auto last = static_cast<int32_t>(path.Points.size() - 1);
        // Example: a pathIndex of -1 reads as 0xFFFFFFFF, which exceeds any last index, so it
        // becomes the last point.
        if (static_cast<uint32_t>(pathIndex) > static_cast<uint32_t>(last))
            pathIndex = last;
        const vek::Vector3<float>& point = path.Points[pathIndex];
        SteerTowards(transform.Translation, body, point);
        // The index moves only after steering at the current point, so the next point is steered
        // at on the next call; the last point is never passed.
        if (ArrivalDistance(body, point) <= path.Threshold && pathIndex < last)
            ++pathIndex;
    }

    float NavAgent::ArrivalDistance(const RigidBody& body, const vek::Vector3<float>& point)
    {
        const float dx = body.Position.x - point.x;
        const float dz = body.Position.z - point.z;
        return std::sqrt(dx * dx + point.y * point.y + dz * dz);
    }
}
