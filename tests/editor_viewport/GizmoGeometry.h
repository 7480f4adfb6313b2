#pragma once

// Screen geometry for the gizmo tests, worked out apart from the gizmo: the
// interface takes the mouse at whole pixels, so the tests measure what the
// mouse actually swept rather than where it was sent.

#include <cmath>

#include <glm/glm.hpp>
#include <imgui.h>

#include "Gizmo/Gizmo.h"

namespace ViewportTest
{
    inline ImVec2 Pixel(ImVec2 mouse) { return ImVec2(std::floor(mouse.x), std::floor(mouse.y)); }

    // The angle in degrees about the unit axis that the mouse sweeps from one
    // point to the other, measured in the plane through the origin
    // perpendicular to the axis, with the camera's view and projection mapped
    // onto the rectangle (x, y, width, height).
    inline float SweptDegrees(const glm::mat4& viewProjection, ImVec4 rect, ImVec2 from, ImVec2 to,
                              const glm::vec3& origin, const glm::vec3& axis)
    {
        const glm::mat4 inverse = glm::inverse(viewProjection);
        auto onPlane = [&](ImVec2 mouse) {
            const ImVec2 pixel = Pixel(mouse);
            const float x = (pixel.x - rect.x) / rect.z * 2.0f - 1.0f, y = 1.0f - (pixel.y - rect.y) / rect.w * 2.0f;
            const glm::vec4 nearPoint = inverse * glm::vec4(x, y, -1.0f, 1.0f);
            const glm::vec4 farPoint = inverse * glm::vec4(x, y, 1.0f, 1.0f);
            const glm::vec3 start = glm::vec3(nearPoint) / nearPoint.w;
            const glm::vec3 direction = glm::vec3(farPoint) / farPoint.w - start;
            return start + direction * (glm::dot(origin - start, axis) / glm::dot(direction, axis)) - origin;
        };
        const glm::vec3 a = onPlane(from), b = onPlane(to);
        return glm::degrees(std::atan2(glm::dot(glm::cross(a, b), axis), glm::dot(a, b)));
    }

    // How far along the axis's handle the mouse is, in handle lengths,
    // measured on the screen: the distance along the axis wherever the
    // projection keeps proportions along the handle's line (an orthographic
    // view, or an axis across the view).
    inline float ShareAlong(const UI::Gizmo::Handles& handles, int axis, ImVec2 mouse)
    {
        const ImVec2 pixel = Pixel(mouse);
        const ImVec2 handle(handles.AxisEnd[axis].x - handles.Origin.x, handles.AxisEnd[axis].y - handles.Origin.y);
        return ((pixel.x - handles.Origin.x) * handle.x + (pixel.y - handles.Origin.y) * handle.y)
               / (handle.x * handle.x + handle.y * handle.y);
    }
}
