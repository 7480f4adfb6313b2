/*
 * Gives the polygon its default square and places it in the physics plane, where its per-edge
 * normals are derived.
 */
#include "Vantor/Components/Physic/Collider.h"

#include "Vantor/PhysicSystem/PlaneMath.h"

namespace Vantor::ECS
{
    PolygonShape::PolygonShape()
        : Vertices{{-0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, -0.5f}, {-0.5f, -0.5f}}
    {
    }

    // placed may be this polygon: Vertices is only read, and only Centroid, worldVertices and
    // normals are written.
    void PolygonShape::Place(const vek::Vector3<float>& position, PolygonShape& placed) const
    {
        placed.Centroid = ToPlane(position);
        placed.worldVertices.resize(Vertices.size());
        for (size_t i = 0; i < Vertices.size(); ++i)
            placed.worldVertices[i] = Vertices[i] + placed.Centroid;
        // ComputeNormals appends, so the normals from the previous placement must be cleared
        // first.
        placed.normals.clear();
        placed.ComputeNormals();
    }

    void PolygonShape::ComputeNormals()
    {
        const size_t n = worldVertices.size();
        for (size_t i = 0; i < n; ++i)
        {
            // The modulo takes the last vertex back to the first. For the default square, the edge
            // from (-0.5, 0.5) to (0.5, 0.5) is (1, 0), which turns into the normal (0, 1),
            // pointing up and out of the top edge.
            const vek::Vector2<float> edge = worldVertices[(i + 1) % n] - worldVertices[i];
            const float length = Plane::Length(edge);
            normals.push_back(length > 0.0f ? vek::Vector2<float>{-edge.y / length, edge.x / length}
                                            : vek::Vector2<float>{0.0f, 0.0f});
        }
    }
}
