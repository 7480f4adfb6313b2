/*
 * Turns the camera's settings into the matrices the renderer reads, and maps those settings to and
 * from a JSON object. Update is the entry point. It rebuilds the two projections, the screen
 * projection and the view, then multiplies the projections the camera now holds by the view it now
 * holds. Each step checks its result with the local IsFinite or IsUsable helper. On failure the
 * step keeps the member it would have replaced and reports the failure through FirstWarning's
 * per-kind bit in m_Warned. The two Camera operator& overloads handle the same keys in the same
 * order, so a written camera reads back field for field.
 */
#include "Vantor/Graphics/Camera.h"

#include <bit>
#include <cmath>
#include <initializer_list>

#include <glm/gtc/matrix_transform.hpp>

#include "Vantor/Log.h"
#include "Vantor/Serializer/Public/JsonReader.h"
#include "Vantor/Serializer/Public/JsonWriter.h"

namespace Vantor::Graphics
{
    Scope<Camera> g_Camera;

    namespace
    {
        // pi / 180 and pi / 360 rounded to a float and raised by one unit in the
        // last place.
        const float kDegreesToRadians = std::bit_cast<float>(0x3C8EFA36u);
        const float kHalfDegreesToRadians = std::bit_cast<float>(0x3C0EFA36u);

        // Right-handed perspective projection with clip-space depth -1 to 1
        // (written out: the library's version asserts on some aspect values).
        glm::mat4 Perspective(float fovY, float aspect, float zNear, float zFar)
        {
            // fovY arrives in radians; the caller converts FOV from degrees. With FOV 60 the half
            // angle is 30 degrees and tanHalfFovY is about 0.577. That makes result[1][1] about
            // 1.732 and, at aspect 16/9, result[0][0] about 0.974.
            const float tanHalfFovY = std::tan(fovY / 2.0f);
            glm::mat4 result(0.0f);
            result[0][0] = 1.0f / (aspect * tanHalfFovY);
            result[1][1] = 1.0f / tanHalfFovY;
            // After the divide by w, which result[2][3] sets to minus eye z, eye depth -zNear maps
            // to -1 and -zFar maps to 1. Equal planes divide by zero here, and IsUsable then
            // rejects the matrix.
            result[2][2] = -(zFar + zNear) / (zFar - zNear);
            result[2][3] = -1.0f;
            result[3][2] = -(2.0f * zFar * zNear) / (zFar - zNear);
            return result;
        }

        // Reversed depth without a far plane: the near plane goes to depth 1,
        // infinity to 0.
        glm::mat4 ReversedPerspective(float fovDegrees, float aspect, float zNear)
        {
            // Unlike Perspective, this takes degrees and multiplies them by the half-degree
            // factor, so the tangent is of half the opening angle. At 60 degrees g is about 1.732,
            // the same vertical scale Perspective gives.
            const float g = 1.0f / std::tan(fovDegrees * kHalfDegreesToRadians);
            glm::mat4 result(0.0f);
            result[0][0] = g / aspect;
            result[1][1] = g;
            result[2][3] = -1.0f;
            // Clip z is the constant zNear and w is minus eye z, so depth is zNear divided by
            // distance. With NearClip 0.1, a point 10 units ahead lands at 0.01.
            result[3][2] = zNear;
            return result;
        }

        bool IsFinite(const glm::mat4& matrix)
        {
            for (int column = 0; column < 4; ++column)
                for (int row = 0; row < 4; ++row)
                    if (!std::isfinite(matrix[column][row]))
                        return false;
            return true;
        }

        // Finite and invertible, so that shaders and inverse matrices made
        // from it stay finite.
        bool IsUsable(const glm::mat4& matrix)
        {
            if (!IsFinite(matrix))
                return false;
            // Only an exact zero determinant is rejected; a tiny nonzero one passes.
            const float determinant = glm::determinant(matrix);
            return std::isfinite(determinant) && determinant != 0.0f;
        }
    }

    void Camera::Update()
    {
        // The products below use whatever projection and view members hold after these three
        // calls, whether new or kept. So these calls must come first.
        UpdateProjections();
        UpdateScreenProjection();
        UpdateView();
        // Products of usable factors; one that overflows keeps its previous value.
        const glm::mat4 viewProjection = projectionMatrix * viewMatrix;
        const glm::mat4 reversedViewProjection = reversedProjectionMatrix * viewMatrix;
        // Both products are accepted or neither, so the pair assigned here always comes from the
        // same view.
        if (IsFinite(viewProjection) && IsFinite(reversedViewProjection))
        {
            viewProjectionMatrix = viewProjection;
            reversedViewProjectionMatrix = reversedViewProjection;
        }
        else if (FirstWarning(kViewWarning))
            VANTOR_CORE_WARN("Camera: the view-projection is not finite; the previous one is kept");
    }

    bool Camera::FirstWarning(Warning kind)
    {
        // Each kind is one bit, so only that kind's flag is tested. For example, m_Warned 4 after
        // a view warning still returns true for kProjectionWarning, which is 1.
        const bool first = (m_Warned & kind) == 0;
        m_Warned |= kind;
        return first;
    }

    void Camera::UpdateProjections()
    {
        glm::mat4 projection;
        glm::mat4 reversed;
        switch (Mode)
        {
        case CameraMode::ORTHOGRAPHIC:
        {
            // Half height is the camera's z, so moving along z zooms. Near and
            // far are exchanged: depth grows towards the camera.
            const float halfHeight = Position.z;
            // With z 5 at aspect 16/9 the box is about 17.8 wide and 10 high. At z 0 the box is
            // flat, the matrix becomes infinite, and the check below rejects it.
            const float halfWidth = Position.z * Aspect;
            projection = glm::orthoRH_NO(-halfWidth, halfWidth, -halfHeight, halfHeight, FarClip, NearClip);
            // Orthographic has no separate reversed form. Copying the matrix lets the check and
            // the products treat both modes alike.
            reversed = projection;
            break;
        }
        case CameraMode::PERSPECTIVE:
            projection = Perspective(FOV * kDegreesToRadians, Aspect, NearClip, FarClip);
            reversed = ReversedPerspective(FOV, Aspect, NearClip);
            break;
        // A Mode outside the two values can arrive when any integer is read from file. It leaves
        // both projections and the warning bits unchanged.
        default:
            return;
        }

        // A negative aspect would mirror the picture, a zero one has no volume.
        if (Aspect > 0.0f && IsUsable(projection) && IsUsable(reversed))
        {
            // The two projections are replaced together, so they always come from the same
            // settings.
            projectionMatrix = projection;
            reversedProjectionMatrix = reversed;
        }
        else if (FirstWarning(kProjectionWarning))
            VANTOR_CORE_WARN("Camera: no projection for aspect {0}, field of view {1}, near clip {2}, far clip {3} "
                             "and z {4}; the previous one is kept",
                             Aspect, FOV, NearClip, FarClip, Position.z);
    }

    void Camera::UpdateScreenProjection()
    {
        // A zero size would divide by zero below, and a negative one would mirror the picture.
        if (viewportWidth <= 0 || viewportHeight <= 0)
        {
            if (FirstWarning(kScreenWarning))
                VANTOR_CORE_WARN("Camera: no screen projection for a viewport of {0} x {1}; the previous one is kept",
                                 viewportWidth, viewportHeight);
            return;
        }
        const float width = static_cast<float>(viewportWidth);
        const float height = static_cast<float>(viewportHeight);
        glm::mat4 screen(0.0f);
        // At 1600 x 900, pixel x 800 maps to 2 / 1600 * 800 - 1 = 0, the centre, and pixel y 900
        // maps to 1, the top edge.
        screen[0][0] = 2.0f / width;
        screen[1][1] = 2.0f / height;
        screen[2][2] = -1.0f;
        screen[3] = {-1.0f, -1.0f, 0.0f, 1.0f};
        screenProjectionMatrix = screen;
    }

    void Camera::UpdateView()
    {
        // Translate by -position first, then rotate.
        const glm::mat4 view = glm::mat4_cast(Orientation) * glm::translate(glm::mat4(1.0f), -Position);
        // A position or orientation with NaN or infinite components fails here, and the previous
        // view is kept.
        if (IsUsable(view))
            viewMatrix = view;
        else if (FirstWarning(kViewWarning))
            VANTOR_CORE_WARN("Camera: no view for position ({0}, {1}, {2}) and orientation ({3}, {4}, {5}, {6}); "
                             "the previous one is kept",
                             Position.x, Position.y, Position.z, Orientation.x, Orientation.y, Orientation.z,
                             Orientation.w);
    }

    // ---------------------------------------------------------------- file form

    JsonWriter& operator&(JsonWriter& writer, Camera& camera)
    {
        // Each float is widened to a double for the writer; the reader fills the float back from
        // the same key.
        auto number = [&](const char* key, float value) {
            writer.Key(key);
            writer.Double(value);
        };
        // The initializer list fixes both the count and the order of the array's elements.
        auto floats = [&](const char* key, std::initializer_list<float> values) {
            writer.Key(key);
            writer.StartArray();
            for (float value : values)
                writer.Double(value);
            writer.EndArray();
        };

        // Lower-case fields such as vignetteColor, the chromatic settings and the viewport are not
        // written. A read therefore leaves their in-memory values as they are.
        writer.StartObject();
        writer.Key("Mode");
        // The mode is written as its integer, so the CameraMode reader overload can read it back.
        writer.Int(static_cast<int>(camera.Mode));
        number("Aspect", camera.Aspect);
        number("FOV", camera.FOV);
        number("NearClip", camera.NearClip);
        number("FarClip", camera.FarClip);
        floats("Position", {camera.Position.x, camera.Position.y, camera.Position.z});
        // The order is x, y, z, w, unlike glm's w-first constructor. The reader fills the same
        // four members by name, so the order round-trips.
        floats("Orientation", {camera.Orientation.x, camera.Orientation.y, camera.Orientation.z, camera.Orientation.w});
        number("vignette_radius", camera.vignette_radius);
        number("vignette_intensity", camera.vignette_intensity);
        floats("fogColor", {camera.fogColor.x, camera.fogColor.y, camera.fogColor.z});
        number("fog_distance", camera.fog_distance);
        number("fog_density", camera.fog_density);
        number("HDR_exposure", camera.HDR_exposure);
        number("HDR_eyeAdaptation", camera.HDR_eyeAdaptation);
        number("HDR_eyeThreshold", camera.HDR_eyeThreshold);
        number("HDR_colorScale", camera.HDR_colorScale);
        number("HDR_whitePoint", camera.HDR_whitePoint);
        writer.EndObject();
        return writer;
    }

    JsonReader& operator&(JsonReader& reader, CameraMode& mode)
    {
        // Starts from the current mode so the read goes through the int overload. The result is
        // cast back with no range check.
        int number = static_cast<int>(mode);
        reader & number;
        mode = static_cast<CameraMode>(number);
        return reader;
    }

    JsonReader& operator&(JsonReader& reader, Camera& camera)
    {
        reader.StartObject();
        // Keys are read in the order the writer emits them.
        reader.Member("Mode", camera.Mode);
        reader.Member("Aspect", camera.Aspect);
        reader.Member("FOV", camera.FOV);
        reader.Member("NearClip", camera.NearClip);
        reader.Member("FarClip", camera.FarClip);
        // The arrays are entered directly: an absent one stops the reading.
        reader.Member("Position");
        // Exactly three values are read, chained on the reader that StartArray returns.
        reader.StartArray() & camera.Position.x & camera.Position.y & camera.Position.z;
        reader.EndArray();
        reader.Member("Orientation");
        reader.StartArray() & camera.Orientation.x & camera.Orientation.y & camera.Orientation.z & camera.Orientation.w;
        reader.EndArray();
        reader.Member("vignette_radius", camera.vignette_radius);
        reader.Member("vignette_intensity", camera.vignette_intensity);
        reader.Member("fogColor");
        reader.StartArray() & camera.fogColor.x & camera.fogColor.y & camera.fogColor.z;
        reader.EndArray();
        reader.Member("fog_distance", camera.fog_distance);
        reader.Member("fog_density", camera.fog_density);
        reader.Member("HDR_exposure", camera.HDR_exposure);
        reader.Member("HDR_eyeAdaptation", camera.HDR_eyeAdaptation);
        reader.Member("HDR_eyeThreshold", camera.HDR_eyeThreshold);
        reader.Member("HDR_colorScale", camera.HDR_colorScale);
        reader.Member("HDR_whitePoint", camera.HDR_whitePoint);
        // The result of EndObject is returned, so the caller can keep chaining.
        return reader.EndObject();
    }
}
