#include "Gizmo/Gizmo.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <optional>

#include <glm/glm.hpp>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>
#include <imgui_internal.h>

namespace UI::Gizmo
{
    namespace
    {
        // Handle length on the screen as a share of the rectangle's height, with a floor.
        constexpr float kHandleShare = 0.15f;
        constexpr float kMinHandlePixels = 40.0f;
        // How close the mouse must come to a handle, and the shortest handle that can be taken.
        constexpr float kPickDistance = 6.0f;
        constexpr float kMinPickablePixels = 8.0f;
        // Below this the camera is taken to be in the model's plane.
        constexpr float kMinClipW = 1e-6f;

        const std::array<ImU32, 3> kAxisColours = {IM_COL32(230, 50, 60, 255), IM_COL32(60, 200, 60, 255),
                                                   IM_COL32(50, 100, 240, 255)};
        constexpr ImU32 kActiveColour = IM_COL32(255, 200, 40, 255);

        struct State
        {
            ImVec4 Rect{0.0f, 0.0f, 0.0f, 0.0f};
            bool Using = false;
            bool Over = false;
            int HoveredAxis = -1;
            int DraggedAxis = -1;
            // The interface item the drag holds active.
            ImGuiID ActiveId = 0;
            // The drag's axis, the model origin and the parameter along the axis where it began.
            glm::vec3 DragDirection{0.0f};
            glm::vec3 DragPlane{0.0f};
            glm::vec3 DragOrigin{0.0f};
            float DragStart = 0.0f;
            Handles Last;
        };
        State s_State;

        // The camera's view of the rectangle: what projects and unprojects points.
        struct Projection
        {
            glm::mat4 ViewProjection{1.0f};
            glm::mat4 Inverse{1.0f};
            ImVec4 Rect;

            // The point on the screen, or nothing when it lies behind the camera.
            std::optional<ImVec2> ToScreen(const glm::vec3& point) const
            {
                const glm::vec4 clip = ViewProjection * glm::vec4(point, 1.0f);
                if (clip.w < kMinClipW)
                    return std::nullopt;
                const float x = clip.x / clip.w, y = clip.y / clip.w;
                return ImVec2(Rect.x + (x * 0.5f + 0.5f) * Rect.z, Rect.y + (0.5f - y * 0.5f) * Rect.w);
            }

            // The ray through a screen point: a point on it and its direction.
            bool Ray(ImVec2 mouse, glm::vec3& origin, glm::vec3& direction) const
            {
                if (Rect.z <= 0.0f || Rect.w <= 0.0f)
                    return false;
                const float x = (mouse.x - Rect.x) / Rect.z * 2.0f - 1.0f;
                const float y = 1.0f - (mouse.y - Rect.y) / Rect.w * 2.0f;
                const glm::vec4 nearPoint = Inverse * glm::vec4(x, y, -1.0f, 1.0f);
                const glm::vec4 farPoint = Inverse * glm::vec4(x, y, 1.0f, 1.0f);
                if (std::abs(nearPoint.w) < kMinClipW || std::abs(farPoint.w) < kMinClipW)
                    return false;
                origin = glm::vec3(nearPoint) / nearPoint.w;
                direction = glm::vec3(farPoint) / farPoint.w - origin;
                return glm::dot(direction, direction) > 0.0f;
            }
        };

        bool IsFinite(const glm::mat4& matrix)
        {
            const float* values = glm::value_ptr(matrix);
            return std::all_of(values, values + 16, [](float value) { return std::isfinite(value); });
        }

        // The plane of a drag along an axis: it holds the axis and turns as
        // far towards the viewer as the axis lets it, so that the model
        // follows the mouse's movement along the axis on the screen. Nothing
        // when the axis points at the viewer.
        std::optional<glm::vec3> DragPlaneNormal(const Projection& projection, ImVec2 originOnScreen,
                                                 const glm::vec3& axis)
        {
            glm::vec3 rayOrigin, view;
            if (!projection.Ray(originOnScreen, rayOrigin, view))
                return std::nullopt;
            const glm::vec3 normal = glm::cross(axis, glm::cross(view, axis));
            const float length = glm::length(normal);
            if (!(length > 1e-6f * glm::length(view)) || !std::isfinite(length))
                return std::nullopt;
            return normal / length;
        }

        // Where along the axis (origin + t * axis, axis of unit length) the
        // mouse ray meets the drag plane; nothing when the ray runs along it.
        std::optional<float> ParameterAlong(const Projection& projection, const glm::vec3& origin,
                                            const glm::vec3& axis, const glm::vec3& planeNormal, ImVec2 mouse)
        {
            glm::vec3 rayOrigin, rayDirection;
            if (!projection.Ray(mouse, rayOrigin, rayDirection))
                return std::nullopt;
            const float facing = glm::dot(rayDirection, planeNormal);
            if (!(std::abs(facing) > 1e-6f * glm::length(rayDirection)))
                return std::nullopt;
            const float along = glm::dot(origin - rayOrigin, planeNormal) / facing;
            const float t = glm::dot(rayOrigin + rayDirection * along - origin, axis);
            return std::isfinite(t) ? std::optional<float>(t) : std::nullopt;
        }

        float DistanceToSegment(ImVec2 point, ImVec2 a, ImVec2 b)
        {
            const ImVec2 ab(b.x - a.x, b.y - a.y);
            const float lengthSquared = ab.x * ab.x + ab.y * ab.y;
            float t = lengthSquared > 0.0f ? ((point.x - a.x) * ab.x + (point.y - a.y) * ab.y) / lengthSquared : 0.0f;
            t = std::clamp(t, 0.0f, 1.0f);
            const float dx = point.x - (a.x + ab.x * t), dy = point.y - (a.y + ab.y * t);
            return std::sqrt(dx * dx + dy * dy);
        }

        bool MouseInRect(ImVec2 mouse)
        {
            const ImVec4& r = s_State.Rect;
            return mouse.x >= r.x && mouse.x <= r.x + r.z && mouse.y >= r.y && mouse.y <= r.y + r.w;
        }

        void EndDrag()
        {
            if (s_State.Using && ImGui::GetCurrentContext() && ImGui::GetActiveID() == s_State.ActiveId)
                ImGui::ClearActiveID();
            s_State.Using = false;
            s_State.DraggedAxis = -1;
        }

        void DrawHandles(ImDrawList& draw, const Handles& handles, int highlighted)
        {
            for (int axis = 0; axis < 3; ++axis)
            {
                const ImU32 colour = axis == highlighted ? kActiveColour : kAxisColours[axis];
                const ImVec2 from = handles.Origin, to = handles.AxisEnd[axis];
                draw.AddLine(from, to, colour, 3.0f);
                const float dx = to.x - from.x, dy = to.y - from.y;
                const float length = std::sqrt(dx * dx + dy * dy);
                if (length < 1.0f)
                    continue;
                // An arrow head of 10 pixels at the end of the handle.
                const float ux = dx / length, uy = dy / length;
                const ImVec2 tip(to.x + ux * 10.0f, to.y + uy * 10.0f);
                draw.AddTriangleFilled(tip, ImVec2(to.x - uy * 5.0f, to.y + ux * 5.0f),
                                       ImVec2(to.x + uy * 5.0f, to.y - ux * 5.0f), colour);
            }
            draw.AddCircleFilled(handles.Origin, 4.0f, IM_COL32(255, 255, 255, 255));
        }
    }

    void SetRect(float x, float y, float width, float height)
    {
        s_State.Rect = ImVec4(x, y, width, height);
    }

    bool Manipulate(const float* view, const float* projectionMatrix, int operation, int mode, float* matrix,
                    float* deltaMatrix)
    {
        if (deltaMatrix)
        {
            const glm::mat4 identity(1.0f);
            std::copy_n(glm::value_ptr(identity), 16, deltaMatrix);
        }
        s_State.Over = false;
        s_State.HoveredAxis = -1;
        s_State.Last = Handles{};
        if (!view || !projectionMatrix || !matrix || !ImGui::GetCurrentContext() || operation != Translate)
        {
            EndDrag();
            return false;
        }

        Projection projection;
        projection.Rect = s_State.Rect;
        projection.ViewProjection = glm::make_mat4(projectionMatrix) * glm::make_mat4(view);
        const float determinant = glm::determinant(projection.ViewProjection);
        glm::mat4 model = glm::make_mat4(matrix);
        if (!IsFinite(projection.ViewProjection) || !IsFinite(model) || !std::isfinite(determinant)
            || determinant == 0.0f || s_State.Rect.z <= 0.0f || s_State.Rect.w <= 0.0f)
        {
            EndDrag();
            return false;
        }
        projection.Inverse = glm::inverse(projection.ViewProjection);

        const glm::vec3 origin(model[3]);
        const std::optional<ImVec2> originOnScreen = projection.ToScreen(origin);
        if (!originOnScreen)
        {
            EndDrag();
            return false;
        }

        // The handles are as long in model units as kHandleShare of the
        // rectangle is in pixels, measured along the camera's right axis.
        const glm::vec3 cameraRight = glm::normalize(glm::vec3(projection.Inverse * glm::vec4(1.0f, 0.0f, 0.0f, 0.0f)));
        const std::optional<ImVec2> rightOnScreen = projection.ToScreen(origin + cameraRight);
        const float pixelsPerUnit = rightOnScreen ? std::hypot(rightOnScreen->x - originOnScreen->x,
                                                               rightOnScreen->y - originOnScreen->y)
                                                  : 0.0f;
        if (!(pixelsPerUnit > 0.0f) || !std::isfinite(pixelsPerUnit))
        {
            EndDrag();
            return false;
        }

        std::array<glm::vec3, 3> axes = {glm::vec3(1, 0, 0), glm::vec3(0, 1, 0), glm::vec3(0, 0, 1)};
        if (mode == Local)
            for (int axis = 0; axis < 3; ++axis)
            {
                const glm::vec3 column(model[axis]);
                const float length = glm::length(column);
                if (length > 0.0f && std::isfinite(length))
                    axes[axis] = column / length;
            }

        Handles handles;
        handles.Origin = *originOnScreen;
        handles.WorldLength = std::max(kMinHandlePixels, kHandleShare * s_State.Rect.w) / pixelsPerUnit;
        for (int axis = 0; axis < 3; ++axis)
        {
            const glm::vec3 end = origin + axes[axis] * handles.WorldLength;
            handles.AxisEnd[axis] = projection.ToScreen(end).value_or(handles.Origin);
        }
        handles.Visible = true;
        s_State.Last = handles;

        const ImVec2 mouse = ImGui::GetIO().MousePos;
        const ImGuiID id = ImGui::GetID("##Gizmo");
        // Only the window being drawn into takes the mouse, not one lying over it.
        if (!s_State.Using && MouseInRect(mouse) && ImGui::IsWindowHovered())
        {
            float nearest = kPickDistance;
            for (int axis = 0; axis < 3; ++axis)
            {
                const ImVec2 end = handles.AxisEnd[axis];
                if (std::hypot(end.x - handles.Origin.x, end.y - handles.Origin.y) < kMinPickablePixels)
                    continue;
                const float distance = DistanceToSegment(mouse, handles.Origin, end);
                if (distance <= nearest)
                {
                    nearest = distance;
                    s_State.HoveredAxis = axis;
                }
            }
            s_State.Over = s_State.HoveredAxis >= 0;
            if (s_State.Over && ImGui::IsMouseClicked(ImGuiMouseButton_Left))
            {
                const glm::vec3 direction = axes[s_State.HoveredAxis];
                const std::optional<glm::vec3> plane = DragPlaneNormal(projection, handles.Origin, direction);
                const std::optional<float> start =
                    plane ? ParameterAlong(projection, origin, direction, *plane, mouse) : std::nullopt;
                if (start)
                {
                    s_State.Using = true;
                    s_State.DraggedAxis = s_State.HoveredAxis;
                    s_State.DragDirection = direction;
                    s_State.DragOrigin = origin;
                    s_State.DragPlane = *plane;
                    s_State.DragStart = *start;
                    s_State.ActiveId = id;
                    // Holding the active item keeps the window from moving with the drag.
                    ImGui::SetActiveID(id, ImGui::GetCurrentWindow());
                }
            }
        }

        bool changed = false;
        if (s_State.Using)
        {
            if (!ImGui::IsMouseDown(ImGuiMouseButton_Left))
                EndDrag();
            else
            {
                s_State.Over = true;
                ImGui::KeepAliveID(id);
                const std::optional<float> along =
                    ParameterAlong(projection, s_State.DragOrigin, s_State.DragDirection, s_State.DragPlane, mouse);
                if (along)
                {
                    // The change is measured from the matrix as given this
                    // frame, so a model that follows the drag moves once.
                    const glm::vec3 target = s_State.DragOrigin + s_State.DragDirection * (*along - s_State.DragStart);
                    const glm::vec3 delta = target - origin;
                    if (delta != glm::vec3(0.0f) && std::isfinite(delta.x + delta.y + delta.z))
                    {
                        model[3] += glm::vec4(delta, 0.0f);
                        std::copy_n(glm::value_ptr(model), 16, matrix);
                        if (deltaMatrix)
                        {
                            const glm::mat4 deltaTranslation = glm::translate(glm::mat4(1.0f), delta);
                            std::copy_n(glm::value_ptr(deltaTranslation), 16, deltaMatrix);
                        }
                        changed = true;
                    }
                }
            }
        }

        if (ImDrawList* draw = ImGui::GetWindowDrawList())
            DrawHandles(*draw, handles, s_State.Using ? s_State.DraggedAxis : s_State.HoveredAxis);
        return changed;
    }

    void DecomposeMatrixToComponents(const float* matrix, float* translation, float* rotation, float* scale)
    {
        const glm::mat4 m = glm::make_mat4(matrix);
        glm::vec3 columns[3];
        float lengths[3];
        for (int axis = 0; axis < 3; ++axis)
        {
            lengths[axis] = glm::length(glm::vec3(m[axis]));
            columns[axis] = lengths[axis] > 0.0f ? glm::vec3(m[axis]) / lengths[axis] : glm::vec3(0.0f);
        }
        if (scale)
            std::copy_n(lengths, 3, scale);
        if (rotation)
        {
            rotation[0] = glm::degrees(std::atan2(columns[1].z, columns[2].z));
            rotation[1] = glm::degrees(std::atan2(-columns[0].z, std::sqrt(columns[1].z * columns[1].z
                                                                          + columns[2].z * columns[2].z)));
            rotation[2] = glm::degrees(std::atan2(columns[0].y, columns[0].x));
        }
        if (translation)
        {
            translation[0] = m[3].x;
            translation[1] = m[3].y;
            translation[2] = m[3].z;
        }
    }

    void ViewManipulate(const float* view, float length, ImVec2 position, ImVec2 size, ImU32 backgroundColour)
    {
        if (!view || !ImGui::GetCurrentContext())
            return;
        ImDrawList* draw = ImGui::GetWindowDrawList();
        if (!draw)
            return;
        const ImVec2 end(position.x + size.x, position.y + size.y);
        draw->AddRectFilled(position, end, backgroundColour);
        if (!(length > 0.0f))
            return;

        const glm::mat3 rotation(glm::make_mat4(view));
        const ImVec2 centre((position.x + end.x) * 0.5f, (position.y + end.y) * 0.5f);
        // The cube's diagonal fits the square.
        const float pixelsPerUnit = std::min(size.x, size.y) / (length * std::sqrt(3.0f));
        auto toScreen = [&](const glm::vec3& corner) {
            const glm::vec3 turned = rotation * corner;
            return ImVec2(centre.x + turned.x * pixelsPerUnit, centre.y - turned.y * pixelsPerUnit);
        };

        struct Face
        {
            glm::vec3 Normal, U, V;
            ImU32 Colour;
        };
        const float h = length * 0.5f;
        const std::array<Face, 6> faces = {{
            {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}, kAxisColours[0]},
            {{-1, 0, 0}, {0, 0, 1}, {0, 1, 0}, IM_COL32(120, 30, 35, 255)},
            {{0, 1, 0}, {0, 0, 1}, {1, 0, 0}, kAxisColours[1]},
            {{0, -1, 0}, {1, 0, 0}, {0, 0, 1}, IM_COL32(30, 100, 30, 255)},
            {{0, 0, 1}, {1, 0, 0}, {0, 1, 0}, kAxisColours[2]},
            {{0, 0, -1}, {0, 1, 0}, {1, 0, 0}, IM_COL32(25, 50, 120, 255)},
        }};
        for (const Face& face : faces)
        {
            // Only the faces turned towards the viewer, who looks down -z.
            if ((rotation * face.Normal).z <= 0.0f)
                continue;
            const glm::vec3 c = face.Normal * h, u = face.U * h, v = face.V * h;
            const ImVec2 a = toScreen(c - u - v), b = toScreen(c + u - v);
            const ImVec2 d = toScreen(c + u + v), e = toScreen(c - u + v);
            draw->AddQuadFilled(a, b, d, e, face.Colour);
            draw->AddQuad(a, b, d, e, IM_COL32(20, 20, 20, 255));
        }
    }

    bool IsUsing() { return s_State.Using; }
    bool IsOver() { return s_State.Over; }

    void ClearStates()
    {
        EndDrag();
        s_State.Over = false;
        s_State.HoveredAxis = -1;
    }

    const Handles& LastHandles() { return s_State.Last; }
}
