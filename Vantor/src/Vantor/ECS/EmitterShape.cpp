/*
 * Picks where a particle leaves an emitter of a given shape and in which direction.
 * MakeEmitterShape builds a default record for an EmitterShape value. SampleEmitterPosition
 * offsets the emitter's world position by a random point of the shape, and SampleEmitterDirection
 * turns the emitter's velocity into a start direction. Both take a random engine, or fall back to
 * one shared engine made on first use.
 */
#include "Vantor/ECS/EmitterShape.h"

#include "Vantor/ECS/Components/Transform.h"
#include "Vantor/ECS/ParticleRandom.h"

#include <cmath>
#include <numbers>

namespace Vantor::ECS
{
    EmitterShapeVariant MakeEmitterShape(EmitterShape shape)
    {
        switch (shape)
        {
        case EmitterShape::BOX:
            return EmitterBox{};
        case EmitterShape::SPHERE:
            return EmitterSphere{};
        case EmitterShape::CONE:
            return EmitterCone{};
        case EmitterShape::CIRCLE:
            return EmitterCircle{};
        // Any value outside the named shapes also gives a point.
        case EmitterShape::POINT:
        default:
            return EmitterPoint{};
        }
    }
}

namespace Vantor::ECS
{
    namespace
    {
        constexpr float kTwoPi = 2.0f * std::numbers::pi_v<float>;
        // Half a degree in radians: the cone's Angle is read in degrees and halved.
        constexpr float kHalfDegree = 0.008726647f;

        // A radius that is infinite or NaN counts as 0.
        float Finite(float radius) { return std::isfinite(radius) ? radius : 0.0f; }

        // Each axis is drawn separately between the two corners' values, in the order x, y, z, so
        // the engine's draws are used in that order.
        vek::Vector3<float> RandomPointInBox(std::mt19937& random, const vek::Vector3<float>& p,
                                             const vek::Vector3<float>& q)
        {
            const float x = RandomBetween(random, p.x, q.x);
            const float y = RandomBetween(random, p.y, q.y);
            const float z = RandomBetween(random, p.z, q.z);
            return {x, y, z};
        }

        // Uniform on the surface of the sphere, never inside; the centre for R <= 0.
        vek::Vector3<float> RandomPointOnSphere(std::mt19937& random, float radius)
        {
            if (!(radius > 0.0f))
                return {0.0f, 0.0f, 0.0f};
            // Taking phi as the arccosine of 2u - 1 makes cos(phi) even over the range, which
            // spreads points evenly over the surface instead of bunching them at the poles; u =
            // 0.5 gives phi = pi/2, the equator.
            const float theta = kTwoPi * RandomUnit(random);
            const float phi = std::acos(2.0f * RandomUnit(random) - 1.0f);
            return vek::Vector3<float>{std::cos(theta) * std::sin(phi), std::sin(theta) * std::sin(phi),
                                       std::cos(phi)} *
                   radius;
        }

        vek::Vector3<float> Normalised(const vek::Vector3<float>& v)
        {
            const float length = std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
            // A zero or NaN length gives the zero vector instead of a division by it.
            if (!(length > 0.0f))
                return {0.0f, 0.0f, 0.0f};
            return v / length;
        }

        float Dot(const vek::Vector3<float>& a, const vek::Vector3<float>& b)
        {
            return a.x * b.x + a.y * b.y + a.z * b.z;
        }

        // Turned about the x axis, then the y axis, then the z axis by the same angle.
        vek::Vector3<float> RotatedXYZ(vek::Vector3<float> p, float angle)
        {
            const float c = std::cos(angle);
            const float s = std::sin(angle);
            // Example: angle pi/2 on (1, 0, 0). The x turn keeps (1, 0, 0), the y turn gives (0,
            // 0, -1), and the z turn leaves (0, 0, -1).
            p = {p.x, p.y * c - p.z * s, p.y * s + p.z * c};
            p = {p.x * c + p.z * s, p.y, -p.x * s + p.z * c};
            return {p.x * c - p.y * s, p.x * s + p.y * c, p.z};
        }

        vek::Vector3<float> ConePosition(const EmitterCone& cone, const vek::Vector3<float>& g, std::mt19937& random)
        {
            const float radius = Finite(cone.Radius);
            const float theta = kTwoPi * RandomUnit(random);
            const float d = RandomBetween(random, 0.0f, cone.HeightRange);
            // EmitFromSpawnOnly shrinks both the ring radius and the height to almost nothing, so
            // particles start at about the emitter's position; otherwise a larger height draw d
            // gives a smaller e.
            const float e = cone.EmitFromSpawnOnly ? 0.00001f : 1.0f - d * d;
            const float w = RandomBetween(random, 0.0f, Finite(cone.RadiusRange * radius));
            const float m = (radius - w) * e;
            // Example: Radius 2, RadiusRange 0.5, Angle 90, d 0 and w 1 give e 1 and m 1. Half of
            // 90 degrees is 45 and tan(45 degrees) is 1, so k is 2 and the point lies on a ring of
            // radius 1, 2 above g. An Angle of 0 takes k as 1, since tan(0) is 0.
            const float k = cone.Angle != 0.0f ? radius / std::tan(cone.Angle * kHalfDegree) : 1.0f;
            return {g.x + std::sin(theta) * m, g.y + k * e, g.z + std::cos(theta) * m};
        }

        vek::Vector3<float> CirclePosition(const EmitterCircle& circle, const vek::Vector3<float>& g,
                                           std::mt19937& random)
        {
            const float radius = Finite(circle.Radius);
            // A radius of 0 or less, or a non-finite one after Finite, emits from the centre.
            if (!(radius > 0.0f))
                return g;
            if (circle.EmitFromEdge)
            {
                const float theta = kTwoPi * RandomUnit(random);
                return {g.x + radius * std::cos(theta), g.y, g.z + radius * std::sin(theta)};
            }
            // Rejection from the enclosing square: about 1.27 tries on average.
            float dx = 0.0f;
            float dz = 0.0f;
            do
            {
                dx = radius * (2.0f * RandomUnit(random) - 1.0f);
                dz = radius * (2.0f * RandomUnit(random) - 1.0f);
            } while (dx * dx + dz * dz > radius * radius);
            return {g.x + dx, g.y, g.z + dz};
        }
    }

    vek::Vector3<float> SampleEmitterPosition(const EmitterShapeVariant& shape, const Transform& emitter,
                                              std::mt19937& random)
    {
        const vek::Vector3<float> g = emitter.GetGlobalPosition();
        // The variant's index is cast to EmitterShape, which relies on the variant's alternatives
        // being declared in the enum's order; otherwise std::get would throw.
        switch (static_cast<EmitterShape>(shape.index()))
        {
        case EmitterShape::BOX:
        {
            const auto& box = std::get<EmitterBox>(shape);
            return g + RandomPointInBox(random, box.MinPoint, box.MaxPoint);
        }
        case EmitterShape::SPHERE:
        {
            const auto& sphere = std::get<EmitterSphere>(shape);
            // EmitFromCentre ignores the radius and uses no random draws.
            if (sphere.EmitFromCentre)
                return g;
            // The sphere's radius is scaled by RadiusRange; a product of 0 or less returns the
            // centre.
            return g + RandomPointOnSphere(random, Finite(sphere.RadiusRange * sphere.Radius));
        }
        case EmitterShape::CONE:
            return ConePosition(std::get<EmitterCone>(shape), g, random);
        case EmitterShape::CIRCLE:
            return CirclePosition(std::get<EmitterCircle>(shape), g, random);
        case EmitterShape::POINT:
        default:
            return g;
        }
    }

    vek::Vector3<float> SampleEmitterDirection(const EmitterShapeVariant& shape, const vek::Vector3<float>& velocity,
                                               std::mt19937& random)
    {
        switch (static_cast<EmitterShape>(shape.index()))
        {
        case EmitterShape::BOX:
        {
            const auto& box = std::get<EmitterBox>(shape);
            // The velocity is jittered by a random offset from the range box and then made unit
            // length; a zero sum gives the zero vector.
            return Normalised(velocity + RandomPointInBox(random, box.MinRange, box.MaxRange));
        }
        case EmitterShape::SPHERE:
        {
            const auto& sphere = std::get<EmitterSphere>(shape);
            const vek::Vector3<float> p = RandomPointOnSphere(random, Finite(sphere.RadiusRange * sphere.Radius));
            // The product is per component and not normalised. Example: velocity (0, 1, 0) gives
            // (0, p.y, 0), so only up or down, scaled by the radius.
            return {p.x * velocity.x, p.y * velocity.y, p.z * velocity.z};
        }
        case EmitterShape::CONE:
        {
            // The unit sphere's point less its part along the velocity, turned by Angle in radians.
            const vek::Vector3<float> r = RandomPointOnSphere(random, 1.0f);
            // Subtracting velocity times the dot leaves r's part across the velocity when velocity
            // has unit length. Example: velocity (0, 1, 0) and r (0.6, 0.8, 0) give (0.6, 0, 0).
            const vek::Vector3<float> p = r - velocity * Dot(r, velocity);
            return RotatedXYZ(p, std::get<EmitterCone>(shape).Angle);
        }
        case EmitterShape::CIRCLE:
        {
            const auto& circle = std::get<EmitterCircle>(shape);
            const float radius = Finite(circle.Radius);
            // Without a positive radius the velocity comes back unchanged and nothing is drawn.
            if (!(radius > 0.0f))
                return velocity;
            const float theta = kTwoPi * RandomUnit(random);
            // Without RandomiseDirection, k is 0 and the velocity comes back as it is, but theta
            // is still drawn, so the engine advances either way.
            const float k = circle.RandomiseDirection ? 1.0f : 0.0f;
            return {velocity.x + k * radius * std::cos(theta), velocity.y, velocity.z + k * radius * std::sin(theta)};
        }
        case EmitterShape::POINT:
        default:
        {
            const auto& point = std::get<EmitterPoint>(shape);
            // Same as the box case, with the point's own range corners.
            return Normalised(velocity + RandomPointInBox(random, point.MinRange, point.MaxRange));
        }
        }
    }

    namespace
    {
        std::mt19937& ShapeEngine()
        {
            // A function-local static, made on the first call; the two overloads below share it,
            // so their draws come from one sequence.
            static std::mt19937 engine = SeededEngine();
            return engine;
        }
    }

    vek::Vector3<float> SampleEmitterPosition(const EmitterShapeVariant& shape, const Transform& emitter)
    {
        return SampleEmitterPosition(shape, emitter, ShapeEngine());
    }

    vek::Vector3<float> SampleEmitterDirection(const EmitterShapeVariant& shape, const vek::Vector3<float>& velocity)
    {
        return SampleEmitterDirection(shape, velocity, ShapeEngine());
    }
}
