/*
 * Small 2-, 3- and 4-component vectors with value semantics: componentwise addition and
 * subtraction, scaling by a scalar, and defaulted memberwise equality. Vector2 and Vector3 also
 * have division and compound assignment, which Vector4 lacks; only Vector3 has Angle.
 */
#pragma once

// Small float vectors used by components, scripts and variables.

#include <cmath>

namespace vek
{
    template <typename T = float>
    struct Vector2
    {
        // The braces zero-initialise the components for arithmetic T, so a default vector is all
        // zeros.
        T x{}, y{};

        constexpr Vector2() = default;
        constexpr Vector2(T x_, T y_) : x(x_), y(y_) {}

        constexpr Vector2 operator+(const Vector2& o) const { return {x + o.x, y + o.y}; }
        constexpr Vector2 operator-(const Vector2& o) const { return {x - o.x, y - o.y}; }
        constexpr Vector2 operator*(T s) const { return {x * s, y * s}; }
        // No check for zero: for float, dividing by 0 gives infinities or NaN per component.
        constexpr Vector2 operator/(T s) const { return {x / s, y / s}; }
        constexpr Vector2& operator+=(const Vector2& o) { x += o.x; y += o.y; return *this; }
        constexpr Vector2& operator-=(const Vector2& o) { x -= o.x; y -= o.y; return *this; }
        // Exact comparison: -0 equals 0, and a NaN component makes vectors unequal, even to
        // themselves.
        constexpr bool operator==(const Vector2&) const = default;
    };

    template <typename T = float>
    struct Vector3
    {
        T x{}, y{}, z{};

        constexpr Vector3() = default;
        constexpr Vector3(T x_, T y_, T z_) : x(x_), y(y_), z(z_) {}

        constexpr Vector3 operator+(const Vector3& o) const { return {x + o.x, y + o.y, z + o.z}; }
        constexpr Vector3 operator-(const Vector3& o) const { return {x - o.x, y - o.y, z - o.z}; }
        constexpr Vector3 operator*(T s) const { return {x * s, y * s, z * s}; }
        constexpr Vector3 operator/(T s) const { return {x / s, y / s, z / s}; }
        constexpr Vector3& operator+=(const Vector3& o) { x += o.x; y += o.y; z += o.z; return *this; }
        constexpr Vector3& operator-=(const Vector3& o) { x -= o.x; y -= o.y; z -= o.z; return *this; }
        constexpr bool operator==(const Vector3&) const = default;

        // The angle between two vectors in radians, 0 when the product of their
        // squared lengths, squared, is at or below 1e-10 (or not a number). The
        // cosine goes to acos unclamped.
        static T Angle(const Vector3& l, const Vector3& r)
        {
            // The product of the squared lengths, so sqrt(p) is the product of the lengths: l
            // (1,0,0) and r (0,2,0) give p 4 and acos(0 / 2), which is pi/2.
            const T p = (l.x * l.x + l.y * l.y + l.z * l.z) * (r.x * r.x + r.y * r.y + r.z * r.z);
            // Squaring p means the guard passes only for p above 1e-5: two vectors of length 0.01
            // give p 1e-8, p*p 1e-16, and the result 0. A NaN p fails the comparison and also
            // gives 0.
            if (p * p > T(1e-10))
                return std::acos((l.x * r.x + l.y * r.y + l.z * r.z) / std::sqrt(p));
            return T(0);
        }
    };

    template <typename T = float>
    struct Vector4
    {
        T x{}, y{}, z{}, w{};

        constexpr Vector4() = default;
        constexpr Vector4(T x_, T y_, T z_, T w_) : x(x_), y(y_), z(z_), w(w_) {}

        constexpr Vector4 operator+(const Vector4& o) const { return {x + o.x, y + o.y, z + o.z, w + o.w}; }
        constexpr Vector4 operator-(const Vector4& o) const { return {x - o.x, y - o.y, z - o.z, w - o.w}; }
        constexpr Vector4 operator*(T s) const { return {x * s, y * s, z * s, w * s}; }
        constexpr bool operator==(const Vector4&) const = default;
    };
}
