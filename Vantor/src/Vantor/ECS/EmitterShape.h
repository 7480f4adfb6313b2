#pragma once

// Emitter shapes of particle emitters: where a particle is born and in which
// direction it starts.

#include "Vantor/Math/Vek.h"

#include <cstdint>
#include <variant>

namespace Vantor::ECS
{
    // Kind of emitter shape; stored in files by number.
    enum class EmitterShape : int32_t
    {
        POINT = 0,
        BOX = 1,
        SPHERE = 2,
        CONE = 3,
        CIRCLE = 4
    };

    struct EmitterPoint
    {
        vek::Vector3<float> MinRange{-0.5f, -0.5f, -0.5f};
        vek::Vector3<float> MaxRange{0.5f, 0.5f, 0.5f};
    };

    struct EmitterBox
    {
        vek::Vector3<float> MinRange{0.0f, 1.0f, 0.0f};
        vek::Vector3<float> MaxRange{0.0f, 1.0f, 0.0f};
        vek::Vector3<float> MinPoint{-0.5f, -0.5f, -0.5f};
        vek::Vector3<float> MaxPoint{0.5f, 0.5f, 0.5f};
    };

    struct EmitterSphere
    {
        float Radius = 1.0f;
        float RadiusRange = 1.0f;
        float reserved = 360.0f; // carried along; nothing reads it
        float Randomizer = 0.0f;
        bool EmitFromCentre = true;
    };

    struct EmitterCone
    {
        bool EmitFromSpawnOnly = false;
        float Radius = 1.0f;
        float Angle = 360.0f;
        float RadiusRange = 1.0f;
        float HeightRange = 1.0f;
        float Randomizer = 0.0f;
    };

    struct EmitterCircle
    {
        bool RandomiseDirection = true;
        bool EmitFromEdge = false;
        float Radius = 1.0f;
        float Arc = 360.0f;
    };

    // One alternative per EmitterShape value, in enumeration order.
    using EmitterShapeVariant = std::variant<EmitterPoint, EmitterBox, EmitterSphere, EmitterCone, EmitterCircle>;

    // The default shape of a kind; values outside the kinds give EmitterPoint.
    EmitterShapeVariant MakeEmitterShape(EmitterShape shape);
}
