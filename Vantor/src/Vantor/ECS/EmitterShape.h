#pragma once

// Emitter shapes of particle emitters: where a particle is born and in which
// direction it starts.

#include "Vantor/Math/Vek.h"

#include <cstdint>
#include <random>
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

    struct Transform;

    // The default shape of a kind; values outside the kinds give EmitterPoint.
    EmitterShapeVariant MakeEmitterShape(EmitterShape shape);

    // Where a particle of the shape is born, around the emitter Transform's
    // global position G: G for a point (and a sphere emitting from its
    // centre), G plus a point of the box, on the sphere's surface, in the cone
    // or within (or on the edge of) the circle in the ground plane. A radius
    // that is infinite or NaN counts as 0.
    vek::Vector3<float> SampleEmitterPosition(const EmitterShapeVariant& shape, const Transform& emitter,
                                              std::mt19937& random);
    // The direction a particle of the shape starts in, from the emitter's
    // velocity: normalised for POINT and BOX (a zero sum gives (0, 0, 0)),
    // otherwise not normalised.
    vek::Vector3<float> SampleEmitterDirection(const EmitterShapeVariant& shape, const vek::Vector3<float>& velocity,
                                               std::mt19937& random);

    // The same drawing from the emitter shapes' own engine.
    vek::Vector3<float> SampleEmitterPosition(const EmitterShapeVariant& shape, const Transform& emitter);
    vek::Vector3<float> SampleEmitterDirection(const EmitterShapeVariant& shape, const vek::Vector3<float>& velocity);
}
