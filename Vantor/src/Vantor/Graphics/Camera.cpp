#include "Vantor/Graphics/Camera.h"

#include <bit>
#include <cmath>
#include <initializer_list>

#include <glm/gtc/matrix_transform.hpp>

#include "Vantor/Serializer/Public/JsonReader.h"
#include "Vantor/Serializer/Public/JsonWriter.h"

namespace Vantor::Graphics
{
    Scope<Camera> g_Camera;

    namespace
    {
        // pi / 180 rounded to a float and raised by one unit in the last place.
        const float DegreesToRadians = std::bit_cast<float>(0x3C8EFA36u);
        // pi / 360, likewise.
        const float HalfDegreesToRadians = std::bit_cast<float>(0x3C0EFA36u);

        // Right-handed perspective projection with clip-space depth -1 to 1
        // (written out: the library's version asserts on some aspect values).
        glm::mat4 Perspective(float fovY, float aspect, float zNear, float zFar)
        {
            const float tanHalfFovY = std::tan(fovY / 2.0f);
            glm::mat4 result(0.0f);
            result[0][0] = 1.0f / (aspect * tanHalfFovY);
            result[1][1] = 1.0f / tanHalfFovY;
            result[2][2] = -(zFar + zNear) / (zFar - zNear);
            result[2][3] = -1.0f;
            result[3][2] = -(2.0f * zFar * zNear) / (zFar - zNear);
            return result;
        }
    }

    void Camera::Update()
    {
        // A zero aspect has no projection; the previous one is kept.
        if (Aspect != 0.0f)
        {
            switch (Mode)
            {
            case CameraMode::ORTHOGRAPHIC:
            {
                // Half height is the camera's z, so moving along z zooms. Near
                // and far are exchanged: depth grows towards the camera.
                const float halfHeight = Position.z;
                const float halfWidth = Position.z * Aspect;
                projectionMatrix = glm::orthoRH_NO(-halfWidth, halfWidth, -halfHeight, halfHeight, FarClip, NearClip);
                reversedProjectionMatrix = projectionMatrix;
                break;
            }
            case CameraMode::PERSPECTIVE:
            {
                projectionMatrix = Perspective(FOV * DegreesToRadians, Aspect, NearClip, FarClip);
                // Infinite far plane: the near plane maps to depth 1.
                const float g = 1.0f / std::tan(FOV * HalfDegreesToRadians);
                reversedProjectionMatrix = glm::mat4(0.0f);
                reversedProjectionMatrix[0][0] = g / Aspect;
                reversedProjectionMatrix[1][1] = g;
                reversedProjectionMatrix[2][3] = -1.0f;
                reversedProjectionMatrix[3][2] = NearClip;
                break;
            }
            default:
                break;
            }
        }

        if (viewportWidth != 0 && viewportHeight != 0)
        {
            screenProjectionMatrix = glm::mat4(0.0f);
            screenProjectionMatrix[0][0] = 2.0f / static_cast<float>(viewportWidth);
            screenProjectionMatrix[1][1] = 2.0f / static_cast<float>(viewportHeight);
            screenProjectionMatrix[2][2] = -1.0f;
            screenProjectionMatrix[3] = glm::vec4(-1.0f, -1.0f, 0.0f, 1.0f);
        }

        // Translate by -position first, then rotate.
        viewMatrix = glm::mat4_cast(Orientation) * glm::translate(glm::mat4(1.0f), -Position);
        viewProjectionMatrix = projectionMatrix * viewMatrix;
        reversedViewProjectionMatrix = reversedProjectionMatrix * viewMatrix;
    }

    // ---------------------------------------------------------------- file form

    JsonWriter& operator&(JsonWriter& writer, Camera& camera)
    {
        auto number = [&](const char* key, float value) {
            writer.Key(key);
            writer.Double(value);
        };
        auto floats = [&](const char* key, std::initializer_list<float> values) {
            writer.Key(key);
            writer.StartArray();
            for (float value : values)
                writer.Double(value);
            writer.EndArray();
        };

        writer.StartObject();
        writer.Key("Mode");
        writer.Int(static_cast<int>(camera.Mode));
        number("Aspect", camera.Aspect);
        number("FOV", camera.FOV);
        number("NearClip", camera.NearClip);
        number("FarClip", camera.FarClip);
        floats("Position", {camera.Position.x, camera.Position.y, camera.Position.z});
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
        int number = static_cast<int>(mode);
        reader & number;
        mode = static_cast<CameraMode>(number);
        return reader;
    }

    JsonReader& operator&(JsonReader& reader, Camera& camera)
    {
        reader.StartObject();
        reader.Member("Mode", camera.Mode);
        reader.Member("Aspect", camera.Aspect);
        reader.Member("FOV", camera.FOV);
        reader.Member("NearClip", camera.NearClip);
        reader.Member("FarClip", camera.FarClip);
        // The arrays are entered directly: an absent one stops the reading.
        reader.Member("Position");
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
        return reader.EndObject();
    }
}
