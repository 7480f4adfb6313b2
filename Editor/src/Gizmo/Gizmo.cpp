#include "Gizmo/Gizmo.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <optional>

#include <glm/glm.hpp>
#include <glm/gtc/constants.hpp>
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
        // How close the mouse must come to a handle, and the shortest handle
        // (or thinnest ring) that can be taken.
        constexpr float kPickDistance = 6.0f;
        constexpr float kMinPickablePixels = 8.0f;
        // Below this the camera is taken to be in the model's plane.
        constexpr float kMinClipW = 1e-6f;
        // The share of a scale handle next to the origin that does not take
        // the mouse: a press there would make the starting distance, and with
        // it every ratio, unusable.
        constexpr float kScaleGrabStart = 0.25f;
        // A scale drag never shrinks the axis below this share of its length at the press.
        constexpr float kMinScaleRatio = 0.01f;
        // Steps at or below these (radians, factor minus one) are rounding and change nothing.
        constexpr float kMinTurn = 1e-5f;
        constexpr float kMinScaleStep = 1e-6f;
        constexpr float kScaleSquareHalf = 4.0f;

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
            // The drag's operation, axis and the model origin at the press.
            int DragOperation = Translate;
            glm::vec3 DragDirection{0.0f};
            glm::vec3 DragOrigin{0.0f};
            // Translate and scale: the plane the mouse ray meets and the
            // parameter along the axis where the drag began. Scale: the
            // dragged axis column's length at the press.
            glm::vec3 DragPlane{0.0f};
            float DragStart = 0.0f;
            float DragStartLength = 0.0f;
            // Rotate: the unit vector from the origin to the press in the
            // ring's plane, the ring's radius, and the model column that
            // tells how far the model has turned (with its direction in the
            // plane at the press).
            glm::vec3 DragStartVector{0.0f};
            float DragRadius = 0.0f;
            int DragReference = 0;
            glm::vec3 DragReferenceStart{0.0f};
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

        // Where the mouse ray meets the plane through the point; nothing when
        // the ray runs along it.
        std::optional<glm::vec3> PlanePoint(const Projection& projection, const glm::vec3& point,
                                            const glm::vec3& planeNormal, ImVec2 mouse)
        {
            glm::vec3 rayOrigin, rayDirection;
            if (!projection.Ray(mouse, rayOrigin, rayDirection))
                return std::nullopt;
            const float facing = glm::dot(rayDirection, planeNormal);
            if (!(std::abs(facing) > 1e-6f * glm::length(rayDirection)))
                return std::nullopt;
            const float along = glm::dot(point - rayOrigin, planeNormal) / facing;
            const glm::vec3 hit = rayOrigin + rayDirection * along;
            return std::isfinite(hit.x + hit.y + hit.z) ? std::optional<glm::vec3>(hit) : std::nullopt;
        }

        // Where along the axis (origin + t * axis, axis of unit length) the
        // mouse ray meets the drag plane; nothing when the ray runs along it.
        std::optional<float> ParameterAlong(const Projection& projection, const glm::vec3& origin,
                                            const glm::vec3& axis, const glm::vec3& planeNormal, ImVec2 mouse)
        {
            const std::optional<glm::vec3> hit = PlanePoint(projection, origin, planeNormal, mouse);
            return hit ? std::optional<float>(glm::dot(*hit - origin, axis)) : std::nullopt;
        }

        // The direction in the plane perpendicular to the unit axis nearest
        // to the hint; another when the hint runs along the axis.
        glm::vec3 Perpendicular(const glm::vec3& axis, const glm::vec3& hint)
        {
            for (const glm::vec3& candidate : {hint, glm::vec3(1, 0, 0), glm::vec3(0, 1, 0)})
            {
                const glm::vec3 in = candidate - axis * glm::dot(candidate, axis);
                const float length = glm::length(in);
                if (length > 0.1f)
                    return in / length;
            }
            return glm::vec3(0, 0, 1);
        }

        // The angle from a to b about the unit axis, both in the plane perpendicular to it.
        float SignedAngle(const glm::vec3& a, const glm::vec3& b, const glm::vec3& axis)
        {
            return std::atan2(glm::dot(glm::cross(a, b), axis), glm::dot(a, b));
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

        ImVec2 Lerp(ImVec2 a, ImVec2 b, float share)
        {
            return ImVec2(a.x + (b.x - a.x) * share, a.y + (b.y - a.y) * share);
        }

        float DistanceToRing(ImVec2 point, const ImVec2 (&ring)[Handles::kRingPoints])
        {
            float nearest = std::numeric_limits<float>::max();
            for (int k = 0; k < Handles::kRingPoints; ++k)
                nearest = std::min(nearest, DistanceToSegment(point, ring[k], ring[(k + 1) % Handles::kRingPoints]));
            return nearest;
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

        // What one Manipulate call works with.
        struct Frame
        {
            Projection View;
            int Operation = Translate;
            glm::vec3 Origin{0.0f};
            std::array<glm::vec3, 3> Axes;
            // The handles' length on the screen, which is also the rings'
            // radius, and how squarely each ring faces the viewer, 0 (edge on) to 1.
            float HandlePixels = 0.0f;
            std::array<float, 3> RingFacing{};
            Handles Shown;
        };

        // The handle under the mouse, -1 for none: the nearest within the pick distance.
        int HandleUnder(const Frame& frame, ImVec2 mouse)
        {
            const Handles& handles = frame.Shown;
            float nearest = kPickDistance;
            int hovered = -1;
            for (int axis = 0; axis < 3; ++axis)
            {
                const ImVec2 end = handles.AxisEnd[axis];
                float distance = std::numeric_limits<float>::max();
                if (frame.Operation == Rotate)
                {
                    // A ring seen edge on is a line through the origin whose
                    // plane the mouse ray can hardly meet.
                    if (2.0f * frame.RingFacing[axis] * frame.HandlePixels >= kMinPickablePixels)
                        distance = DistanceToRing(mouse, handles.Ring[axis]);
                }
                else if (std::hypot(end.x - handles.Origin.x, end.y - handles.Origin.y) >= kMinPickablePixels)
                {
                    const ImVec2 from =
                        frame.Operation == Scale ? Lerp(handles.Origin, end, kScaleGrabStart) : handles.Origin;
                    distance = DistanceToSegment(mouse, from, end);
                }
                if (distance <= nearest)
                {
                    nearest = distance;
                    hovered = axis;
                }
            }
            return hovered;
        }

        // Starts a drag of the axis's handle at the mouse; false when the
        // press cannot be followed (the axis points at the viewer, the ring
        // is seen edge on, the model has no extent along the axis).
        bool BeginDrag(const Frame& frame, const glm::mat4& model, int axis, ImVec2 mouse)
        {
            State& state = s_State;
            const glm::vec3 direction = frame.Axes[axis];
            if (frame.Operation == Rotate)
            {
                const std::optional<glm::vec3> hit = PlanePoint(frame.View, frame.Origin, direction, mouse);
                if (!hit || !frame.View.ToScreen(*hit))
                    return false;
                const glm::vec3 start = *hit - frame.Origin;
                const float length = glm::length(start);
                if (!(length > 1e-3f * frame.Shown.WorldLength))
                    return false;
                // The model column lying most across the axis shows the turn best.
                float best = 0.0f;
                for (int column = 0; column < 3; ++column)
                {
                    const glm::vec3 c(model[column]);
                    const glm::vec3 in = c - direction * glm::dot(c, direction);
                    const float across = glm::length(in) / std::max(glm::length(c), 1e-30f);
                    if (across > best)
                    {
                        best = across;
                        state.DragReference = column;
                        state.DragReferenceStart = glm::normalize(in);
                    }
                }
                if (best <= 0.0f)
                    return false;
                state.DragStartVector = start / length;
                state.DragRadius = frame.Shown.WorldLength;
            }
            else
            {
                const std::optional<glm::vec3> plane = DragPlaneNormal(frame.View, frame.Shown.Origin, direction);
                const std::optional<float> start =
                    plane ? ParameterAlong(frame.View, frame.Origin, direction, *plane, mouse) : std::nullopt;
                if (!start)
                    return false;
                if (frame.Operation == Scale)
                {
                    const float length = glm::length(glm::vec3(model[axis]));
                    if (!(length > 0.0f) || !std::isfinite(length)
                        || !(*start > 0.5f * kScaleGrabStart * frame.Shown.WorldLength))
                        return false;
                    state.DragStartLength = length;
                }
                state.DragPlane = *plane;
                state.DragStart = *start;
            }
            state.DragOperation = frame.Operation;
            state.DragDirection = direction;
            state.DragOrigin = frame.Origin;
            return true;
        }

        // This frame's change of a drag, measured from the matrix as given
        // this frame so that a model that follows the drag changes once.
        // Writes the changed model and the change; false for none.
        bool FollowDrag(const Frame& frame, ImVec2 mouse, glm::mat4& model, glm::mat4& delta)
        {
            const State& state = s_State;
            const glm::vec3 axis = state.DragDirection;
            if (state.DragOperation == Rotate)
            {
                const std::optional<glm::vec3> hit = PlanePoint(frame.View, state.DragOrigin, axis, mouse);
                if (!hit || !frame.View.ToScreen(*hit))
                    return false;
                const glm::vec3 now = *hit - state.DragOrigin;
                if (!(glm::length(now) > 1e-3f * state.DragRadius))
                    return false;
                const glm::vec3 reference(model[state.DragReference]);
                const glm::vec3 referenceIn = reference - axis * glm::dot(reference, axis);
                if (!(glm::length(referenceIn) > 0.0f))
                    return false;
                const float swept = SignedAngle(state.DragStartVector, now, axis);
                const float turned = SignedAngle(state.DragReferenceStart, referenceIn, axis);
                // The step the shorter way round: past half a turn the sweep's sign flips.
                const float step = std::remainder(swept - turned, glm::two_pi<float>());
                if (!(std::abs(step) > kMinTurn))
                    return false;
                delta = glm::rotate(glm::mat4(1.0f), step, axis);
                for (int column = 0; column < 3; ++column)
                    model[column] = delta * model[column];
                return true;
            }

            const std::optional<float> along = ParameterAlong(frame.View, state.DragOrigin, axis, state.DragPlane, mouse);
            if (!along)
                return false;
            if (state.DragOperation == Scale)
            {
                const int column = state.DraggedAxis;
                const float ratio = std::max(*along / state.DragStart, kMinScaleRatio);
                const float length = glm::length(glm::vec3(model[column]));
                const float factor = state.DragStartLength * ratio / length;
                if (!(length > 0.0f) || !std::isfinite(factor) || !(std::abs(factor - 1.0f) > kMinScaleStep))
                    return false;
                glm::vec3 factors(1.0f);
                factors[column] = factor;
                delta = glm::scale(glm::mat4(1.0f), factors);
                model[column] *= factor;
                return true;
            }

            const glm::vec3 target = state.DragOrigin + axis * (*along - state.DragStart);
            const glm::vec3 moved = target - frame.Origin;
            if (moved == glm::vec3(0.0f) || !std::isfinite(moved.x + moved.y + moved.z))
                return false;
            model[3] += glm::vec4(moved, 0.0f);
            delta = glm::translate(glm::mat4(1.0f), moved);
            return true;
        }

        void DrawHandles(ImDrawList& draw, const Handles& handles, int highlighted)
        {
            for (int axis = 0; axis < 3; ++axis)
            {
                const ImU32 colour = axis == highlighted ? kActiveColour : kAxisColours[axis];
                if (handles.Operation == Rotate)
                {
                    draw.AddPolyline(handles.Ring[axis], Handles::kRingPoints, colour, ImDrawFlags_Closed, 2.5f);
                    continue;
                }
                const ImVec2 from = handles.Origin, to = handles.AxisEnd[axis];
                draw.AddLine(from, to, colour, 3.0f);
                if (handles.Operation == Scale)
                {
                    const ImVec2 half(kScaleSquareHalf, kScaleSquareHalf);
                    draw.AddRectFilled(ImVec2(to.x - half.x, to.y - half.y), ImVec2(to.x + half.x, to.y + half.y),
                                       colour);
                    continue;
                }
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

        // Projects the gizmo of the operation for the model; false when none can be shown.
        bool Prepare(const float* view, const float* projectionMatrix, int operation, int mode, const glm::mat4& model,
                     Frame& frame)
        {
            Projection& projection = frame.View;
            projection.Rect = s_State.Rect;
            projection.ViewProjection = glm::make_mat4(projectionMatrix) * glm::make_mat4(view);
            const float determinant = glm::determinant(projection.ViewProjection);
            if (!IsFinite(projection.ViewProjection) || !IsFinite(model) || !std::isfinite(determinant)
                || determinant == 0.0f || s_State.Rect.z <= 0.0f || s_State.Rect.w <= 0.0f)
                return false;
            projection.Inverse = glm::inverse(projection.ViewProjection);

            frame.Operation = operation;
            frame.Origin = glm::vec3(model[3]);
            const std::optional<ImVec2> originOnScreen = projection.ToScreen(frame.Origin);
            if (!originOnScreen)
                return false;

            // The handles are as long in model units as kHandleShare of the
            // rectangle is in pixels, measured along the camera's right axis.
            const glm::vec3 cameraRight =
                glm::normalize(glm::vec3(projection.Inverse * glm::vec4(1.0f, 0.0f, 0.0f, 0.0f)));
            const std::optional<ImVec2> rightOnScreen = projection.ToScreen(frame.Origin + cameraRight);
            const float pixelsPerUnit = rightOnScreen ? std::hypot(rightOnScreen->x - originOnScreen->x,
                                                                   rightOnScreen->y - originOnScreen->y)
                                                      : 0.0f;
            if (!(pixelsPerUnit > 0.0f) || !std::isfinite(pixelsPerUnit))
                return false;

            // Scaling is always along the model's own axes.
            frame.Axes = {glm::vec3(1, 0, 0), glm::vec3(0, 1, 0), glm::vec3(0, 0, 1)};
            if (mode == Local || operation == Scale)
                for (int axis = 0; axis < 3; ++axis)
                {
                    const glm::vec3 column(model[axis]);
                    const float length = glm::length(column);
                    if (length > 0.0f && std::isfinite(length))
                        frame.Axes[axis] = column / length;
                }

            Handles& handles = frame.Shown;
            handles.Operation = operation;
            handles.Origin = *originOnScreen;
            frame.HandlePixels = std::max(kMinHandlePixels, kHandleShare * s_State.Rect.w);
            handles.WorldLength = frame.HandlePixels / pixelsPerUnit;
            for (int axis = 0; axis < 3; ++axis)
            {
                const glm::vec3 end = frame.Origin + frame.Axes[axis] * handles.WorldLength;
                handles.AxisEnd[axis] = projection.ToScreen(end).value_or(handles.Origin);
            }
            if (operation == Rotate)
            {
                glm::vec3 rayOrigin, towardsOrigin;
                if (!projection.Ray(handles.Origin, rayOrigin, towardsOrigin))
                    return false;
                towardsOrigin = glm::normalize(towardsOrigin);
                for (int axis = 0; axis < 3; ++axis)
                {
                    const glm::vec3 normal = frame.Axes[axis];
                    frame.RingFacing[axis] = std::abs(glm::dot(normal, towardsOrigin));
                    // Point 0 lies towards the next axis; the points run about the axis.
                    const glm::vec3 u = Perpendicular(normal, frame.Axes[(axis + 1) % 3]);
                    const glm::vec3 v = glm::cross(normal, u);
                    for (int k = 0; k < Handles::kRingPoints; ++k)
                    {
                        const float angle = glm::two_pi<float>() * static_cast<float>(k) / Handles::kRingPoints;
                        const glm::vec3 point =
                            frame.Origin + (u * std::cos(angle) + v * std::sin(angle)) * handles.WorldLength;
                        const std::optional<ImVec2> onScreen = projection.ToScreen(point);
                        // A ring reaching behind the camera (a very wide view) cannot be drawn.
                        if (!onScreen)
                            return false;
                        handles.Ring[axis][k] = *onScreen;
                    }
                }
            }
            handles.Visible = true;
            return true;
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
        const bool known = operation == Translate || operation == Rotate || operation == Scale;
        Frame frame;
        glm::mat4 model = matrix ? glm::make_mat4(matrix) : glm::mat4(1.0f);
        if (!view || !projectionMatrix || !matrix || !ImGui::GetCurrentContext() || !known
            || !Prepare(view, projectionMatrix, operation, mode, model, frame))
        {
            EndDrag();
            return false;
        }
        // A drag ends when another operation is chosen.
        if (s_State.Using && s_State.DragOperation != operation)
            EndDrag();
        s_State.Last = frame.Shown;

        const ImVec2 mouse = ImGui::GetIO().MousePos;
        const ImGuiID id = ImGui::GetID("##Gizmo");
        // Only the window being drawn into takes the mouse, not one lying over it.
        if (!s_State.Using && MouseInRect(mouse) && ImGui::IsWindowHovered())
        {
            s_State.HoveredAxis = HandleUnder(frame, mouse);
            s_State.Over = s_State.HoveredAxis >= 0;
            if (s_State.Over && ImGui::IsMouseClicked(ImGuiMouseButton_Left)
                && BeginDrag(frame, model, s_State.HoveredAxis, mouse))
            {
                s_State.Using = true;
                s_State.DraggedAxis = s_State.HoveredAxis;
                s_State.ActiveId = id;
                // Holding the active item keeps the window from moving with the drag.
                ImGui::SetActiveID(id, ImGui::GetCurrentWindow());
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
                glm::mat4 delta(1.0f);
                changed = FollowDrag(frame, mouse, model, delta);
                if (changed)
                {
                    std::copy_n(glm::value_ptr(model), 16, matrix);
                    if (deltaMatrix)
                        std::copy_n(glm::value_ptr(delta), 16, deltaMatrix);
                }
            }
        }

        if (ImDrawList* draw = ImGui::GetWindowDrawList())
            DrawHandles(*draw, frame.Shown, s_State.Using ? s_State.DraggedAxis : s_State.HoveredAxis);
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
