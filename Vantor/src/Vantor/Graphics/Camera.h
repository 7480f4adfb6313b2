#pragma once

#include <cstdint>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "Vantor/Core.h"
#include "Vantor/Utilities/TypeName.h"

namespace Vantor
{
    class JsonReader;
    class JsonWriter;
}

namespace Vantor::Graphics
{
    enum class CameraMode : int32_t
    {
        ORTHOGRAPHIC = 0,
        PERSPECTIVE = 1,
    };

    // The scene camera. Fields stored in "Camera.json" are named after their
    // keys; the others begin with a lower-case letter.
    class Camera
    {
    public:
        // Recomputes every matrix below from the camera's settings; called once
        // per frame. A setting that gives no usable matrix (an aspect or
        // viewport size that is not positive, clip planes or a field of view
        // that divide by zero, values that are not finite) keeps the previous
        // matrix and warns once per camera and kind, so the matrices handed to
        // shaders stay finite and invertible.
        void Update();

        float vignette_radius = 100.0f;
        float vignette_intensity = 0.1f;
        glm::vec3 vignetteColor{0.0f, 0.0f, 0.0f};
        glm::vec3 fogColor{0.5f, 0.6f, 0.7f};
        float fog_distance = 10.0f;
        float fog_density = 0.01f;
        float HDR_exposure = 0.5f;
        float HDR_eyeThreshold = 0.15f;
        float HDR_eyeAdaptation = 0.15f;
        float HDR_colorScale = 1.0f;
        float HDR_whitePoint = 1.0f;
        float chromaticMinDistance = 0.8f;
        float chromaticIntensity = 0.08f;
        float chromaticDistortion = 0.8f;

        CameraMode Mode = CameraMode::PERSPECTIVE;
        int32_t viewportX = 0;
        int32_t viewportY = 0;
        int32_t viewportWidth = 1600;
        int32_t viewportHeight = 900;
        float Aspect = 16.0f / 9.0f;
        float FOV = 60.0f; // full vertical opening angle, degrees
        float NearClip = 0.1f;
        float FarClip = 10000.0f;
        glm::vec3 Position{0.0f, 0.0f, 1.0f};
        glm::quat Orientation{1.0f, 0.0f, 0.0f, 0.0f}; // w, x, y, z: identity

        // Outputs of Update, column-major; identity until the first update.
        // Depth runs from -1 (near) to 1 (far), except in orthographic mode,
        // whose two projections are one matrix with depth growing towards the
        // camera. The reversed projection maps the near plane to depth 1 and
        // infinity to 0.
        glm::mat4 projectionMatrix{1.0f};
        glm::mat4 reversedProjectionMatrix{1.0f};
        glm::mat4 viewMatrix{1.0f};
        glm::mat4 viewProjectionMatrix{1.0f};         // projection x view
        glm::mat4 reversedViewProjectionMatrix{1.0f}; // reversed projection x view
        // Viewport pixels (0..width, 0..height, y up) to clip space, z to -z.
        glm::mat4 screenProjectionMatrix{1.0f};

    private:
        // Kinds of unusable settings, each warned about once per camera.
        enum Warning : uint8_t
        {
            kProjectionWarning = 1,
            kScreenWarning = 2,
            kViewWarning = 4,
        };
        // True the first time a kind is reported for this camera.
        bool FirstWarning(Warning kind);

        void UpdateProjections();
        void UpdateScreenProjection();
        void UpdateView();

        uint8_t m_Warned = 0;
    };

    extern Scope<Camera> g_Camera;

    // The camera's file form, the "Camera" object of "Camera.json": "Mode"
    // (0 orthographic, 1 perspective), "Aspect", "FOV", "NearClip", "FarClip",
    // "Position" [3], "Orientation" [x, y, z, w], "vignette_radius",
    // "vignette_intensity", "fogColor" [3], "fog_distance", "fog_density",
    // "HDR_exposure", "HDR_eyeAdaptation", "HDR_eyeThreshold",
    // "HDR_colorScale", "HDR_whitePoint". The writer writes the object after
    // the caller's key; the reader opens and closes the selected object.
    JsonWriter& operator&(JsonWriter& writer, Camera& camera);
    JsonReader& operator&(JsonReader& reader, Camera& camera);
    // The mode is stored as its number.
    JsonReader& operator&(JsonReader& reader, CameraMode& mode);
}

namespace Vantor
{
    // Messages name the camera as the class it is.
    template <>
    struct IsStructType<Graphics::Camera> : std::false_type
    {
    };
}
