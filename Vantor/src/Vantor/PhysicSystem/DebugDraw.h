#pragma once

// Helpers of the physics' debug outlines, which go into the frame's line batch.

#include <cmath>

#include <glm/glm.hpp>

#include "Vantor/Math/Vek.h"

namespace Vantor::ECS
{
    inline constexpr glm::vec4 kDebugColour{0.0f, 1.0f, 0.0f, 1.0f};

    inline glm::vec3 ToGlm(const vek::Vector3<float>& v) { return {v.x, v.y, v.z}; }

    // 36 spokes of a circle, from the centre to the rim every 10 degrees,
    // the rim offset given by spoke(cos, sin) for each angle.
    template <typename Spoke>
    void ForEachSpoke(Spoke&& spoke)
    {
        constexpr int kSpokes = 36;
        constexpr float kStep = 10.0f * 3.14159265358979f / 180.0f;
        for (int i = 0; i < kSpokes; ++i)
        {
            const float angle = kStep * static_cast<float>(i);
            spoke(std::cos(angle), std::sin(angle));
        }
    }
}
