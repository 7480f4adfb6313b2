#pragma once

// Vector arithmetic of the physics plane.

#include <cmath>

#include "Vantor/Components/Physic/Collider.h"
#include "Vantor/Math/Vek.h"

namespace Vantor::ECS::Plane
{
    using Vec2 = vek::Vector2<float>;
    using Vec3 = vek::Vector3<float>;

    inline float Dot(Vec2 a, Vec2 b) { return a.x * b.x + a.y * b.y; }
    inline float LengthSq(Vec2 v) { return Dot(v, v); }
    inline float Length(Vec2 v) { return std::sqrt(LengthSq(v)); }
    inline Vec2 Negate(Vec2 v) { return {-v.x, -v.y}; }
    // Whether every value is finite: a value less itself is 0 when it is
    // finite and NaN when it is NaN or infinite, so that one comparison tells
    // them all (the physics asks it of every body and every overlap).
    template <typename... Floats>
    inline bool AllFinite(Floats... values)
    {
        return ((values - values) + ...) == 0.0f;
    }
    inline bool IsFinite(Vec2 v) { return AllFinite(v.x, v.y); }
    inline bool IsFinite(const Vec3& v) { return AllFinite(v.x, v.y, v.z); }
    // The vector with each axis that is not finite set to 0.
    inline Vec3 FiniteAxes(const Vec3& v)
    {
        return {std::isfinite(v.x) ? v.x : 0.0f, std::isfinite(v.y) ? v.y : 0.0f, std::isfinite(v.z) ? v.z : 0.0f};
    }
    // Whether a world position stands at a finite place on the physics
    // plane; the axis the plane leaves out may be anything. A position
    // finite on every axis, the usual one, is told without the projection.
    inline bool IsFiniteOnPlane(const Vec3& world) { return IsFinite(world) || IsFinite(ToPlane(world)); }
    // -1 for a negative value, +1 otherwise (zero included).
    inline float Sign(float v) { return v < 0.0f ? -1.0f : 1.0f; }
    inline float Clamp(float v, float low, float high) { return v < low ? low : (v > high ? high : v); }
    // The point of the box (centre, half extents) nearest to p.
    inline Vec2 ClampToBox(Vec2 p, Vec2 centre, Vec2 extents)
    {
        return {Clamp(p.x, centre.x - extents.x, centre.x + extents.x),
                Clamp(p.y, centre.y - extents.y, centre.y + extents.y)};
    }
}
