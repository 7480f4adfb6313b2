#pragma once

// Vector arithmetic of the physics plane.

#include <cmath>

#include "Vantor/Math/Vek.h"

namespace Vantor::ECS::Plane
{
    using Vec2 = vek::Vector2<float>;
    using Vec3 = vek::Vector3<float>;

    inline float Dot(Vec2 a, Vec2 b) { return a.x * b.x + a.y * b.y; }
    inline float LengthSq(Vec2 v) { return Dot(v, v); }
    inline float Length(Vec2 v) { return std::sqrt(LengthSq(v)); }
    inline Vec2 Negate(Vec2 v) { return {-v.x, -v.y}; }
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
