#pragma once

// Collider shapes of the two-dimensional physics. Every collider lives in a
// plane of the world (by default the x-z ground plane); the shapes are plain
// records copied by value.

#include "Vantor/Math/Vek.h"

#include <cstdint>
#include <variant>
#include <vector>

namespace Vantor::ECS
{
    // Kind of a collider; stored in files by name.
    enum class ShapeID : int32_t
    {
        SID_AABB = 0,
        SID_CIRCLE = 1,
        SID_POLYGON = 2,
        END = 3
    };

    // Which side a collider belongs to; stored in files by name.
    enum class EntityType : int32_t
    {
        MISC = 0,
        ENEMIES = 1,
        FRIENDLY = 2,
        FRIENDLYPROJECTILE = 3,
        ENEMYPROJECTILE = 4,
        END = 5
    };

    // Converters between the world and the physics plane, used by every
    // geometric operation of the physics; directions and offsets go through
    // them like positions. PhysicsEngine::SetProjectionPlane replaces both
    // together; the ground plane until then: (x, y, z) -> (x, z) -> (x, 0, z).
    using ToPlaneFn = vek::Vector2<float> (*)(const vek::Vector3<float>& world);
    using ToWorldFn = vek::Vector3<float> (*)(const vek::Vector2<float>& plane);
    extern ToPlaneFn ToPlane;
    extern ToWorldFn ToWorld;

    // Axis-aligned box given by its half extents along the plane's two axes.
    struct AABBShape
    {
        ShapeID id = ShapeID::SID_AABB;
        vek::Vector2<float> Extents{0.5f, 0.5f};
    };

    struct CircleShape
    {
        ShapeID id = ShapeID::SID_CIRCLE;
        float Radius = 0.5f;
    };

    // Outline in the plane, relative to the collider's position; never
    // rotated. The default is the unit square, wound clockwise (second axis
    // up) so that its edge normals point outward.
    struct PolygonShape
    {
        PolygonShape();

        // Places the outline at a world position and writes the result into
        // `placed` (this polygon or another): its Centroid = ToPlane(position),
        // its worldVertices = Vertices + Centroid, its normals recomputed.
        void Place(const vek::Vector3<float>& position, PolygonShape& placed) const;
        // Appends one unit normal per edge of worldVertices: edge i runs from
        // vertex i to vertex i + 1 (the last back to the first) and its normal
        // is the edge turned a quarter to the left. A zero-length edge (a
        // repeated vertex) has no direction and gets the normal (0, 0).
        void ComputeNormals();

        std::vector<vek::Vector2<float>> Vertices;
        // Edge normals and placed vertices of the last placement (working data).
        std::vector<vek::Vector2<float>> normals;
        std::vector<vek::Vector2<float>> worldVertices;
        vek::Vector2<float> Centroid{0.0f, 0.0f};
        // Stored and written only: no test or drawing uses them.
        vek::Vector2<float> Offset{0.0f, 0.0f};
        float Rotation = 0.0f;
        ShapeID id = ShapeID::SID_POLYGON;
        // Scratch values of the polygon tests.
        int32_t work0 = 0;
        int32_t work1 = 0;
    };

    // Exactly one shape, alternatives in ShapeID order: box, circle, polygon.
    using Collider = std::variant<AABBShape, CircleShape, PolygonShape>;
}
