#pragma once

// What one frame draws, as the systems submit it: the views, the four quad
// queues, the light lists and the frame's material table. Plain data without
// GL, so that systems and tests fill it without a context; the render
// controller uploads and draws it.

#include <array>
#include <cstddef>
#include <cstdint>
#include <unordered_map>
#include <vector>

#include <glm/glm.hpp>

#include "Vantor/Graphics/Material.h"

namespace Vantor
{
    struct AnimationFrame;
}

namespace Vantor::ECS
{
    struct Transform;
    struct Sprite;
    struct DirectionalLightSource;
    struct PointLightSource;
}

namespace Vantor::Graphics
{
    class Camera;
}

namespace gv
{
    class FrameBuffer;
    class Texture;

    // One quad as the instanced meshes read it (attributes 5 to 15); uploaded
    // as is, so the layout is binding.
    struct InstanceData
    {
        glm::mat4 modelMatrix{0.0f};  // attributes 5 to 8
        glm::mat3 normalMatrix{0.0f}; // attributes 9 to 11
        glm::vec4 texMinMax{0.0f};    // start u, start v, end u, end v; attribute 12
        glm::vec3 renderColor{0.0f};  // attribute 13
        int32_t materialIndex = 0;    // attribute 14
        float transparency = 0.0f;    // attribute 15
    };
    static_assert(sizeof(InstanceData) == 136);
    static_assert(offsetof(InstanceData, normalMatrix) == 64);
    static_assert(offsetof(InstanceData, texMinMax) == 100);
    static_assert(offsetof(InstanceData, renderColor) == 116);
    static_assert(offsetof(InstanceData, materialIndex) == 128);
    static_assert(offsetof(InstanceData, transparency) == 132);

    // The first fields of the light records are per-instance vertex data.
    struct DirectionalLightData
    {
        glm::vec3 direction{0.0f}; // unit vector; attribute 5
        glm::vec3 colour{0.0f};    // attribute 6
        float intensity = 0.0f;    // attribute 7
    };
    static_assert(sizeof(DirectionalLightData) == 28);

    struct ShadowedDirectionalLight : DirectionalLightData
    {
        // Orthographic projection x view of cascades 0 to 3.
        std::array<glm::mat4, 4> cascadeMatrices{};
    };

    struct PointLightData
    {
        glm::vec3 position{0.0f}; // attribute 5
        glm::vec3 colour{0.0f};   // attribute 6
        float radius = 0.0f;      // attribute 7
        float intensity = 0.0f;   // attribute 8
    };
    static_assert(sizeof(PointLightData) == 32);

    struct ShadowedPointLight : PointLightData
    {
        Texture* shadowMap = nullptr; // the light's depth cube map, owned by the texture registry
        // Perspective projection x look-at of the cube faces +x, -x, +y, -y, +z, -z.
        std::array<glm::mat4, 6> faceMatrices{};
    };

    // One camera's frame: its targets, matrices and post-processing settings.
    struct RenderView
    {
        FrameBuffer* target = nullptr;
        Texture* albedoTexture = nullptr;
        Texture* normalTexture = nullptr;
        Texture* materialTexture = nullptr;
        Texture* depthTexture = nullptr;
        Texture* skyboxTexture = nullptr;
        glm::vec3 cameraPosition{0.0f};
        glm::mat4 viewProjMatrix{0.0f};
        glm::mat4 invViewProjMatrix{0.0f};
        glm::mat4 skyboxViewProjMatrix{0.0f};
        glm::mat3 inverseRotation{0.0f};
        glm::mat4 screenMatrix{0.0f};
        float bloomThreshold = 0.99f;
        uint8_t bloomIterations = 4;
        glm::vec3 fogColor{0.5f, 0.6f, 0.7f};
        float fogDistance = 10.0f;
        float fogDensity = 0.01f;
        float vignetteRadius = 100.0f;
        float vignetteIntensity = 0.1f;
        glm::vec3 vignetteColor{0.0f};
        float gamma = 2.2f;
        glm::vec3 chromaticAberration{0.8f, 0.08f, 0.8f}; // minimum distance, intensity, distortion
        float exposure = 0.5f;
        float adaptThreshold = 0.15f;
        float adaptSpeed = 0.15f;
        glm::vec3 acesABC{0.25f, 0.306f, 0.099f};
        glm::vec3 acesDEF{0.35f, 0.025f, 0.4f};
        float colorMultiplier = 1.0f;
        float whitePoint = 1.0f;
    };

    // Textures and the target a view draws into, named once by the render
    // controller (the G-buffer and the skybox); null without a renderer.
    struct ViewTargets
    {
        FrameBuffer* target = nullptr;
        Texture* albedo = nullptr;
        Texture* normal = nullptr;
        Texture* material = nullptr;
        Texture* depth = nullptr;
        Texture* skybox = nullptr;
    };

    // The frame's submissions. Every array keeps its capacity across
    // ClearFrame, so a steady scene allocates nothing per frame.
    class FrameState
    {
    public:
        // Appends a view of the camera. Once per frame, before any submission;
        // a frame without a view draws nothing.
        void BeginFrame(const Vantor::Graphics::Camera& camera);
        // Queues the sprite's current frame. Nothing for a null material or a
        // current frame outside the sprite's frames.
        void SubmitSprite(const Vantor::ECS::Transform& transform, const Vantor::ECS::Sprite& sprite,
                          Material* material);
        // Queues one given frame; flip exchanges start and end u once more.
        void SubmitAnimationFrame(const Vantor::ECS::Transform& transform, const Vantor::AnimationFrame& frame,
                                  bool flip, Material* material);
        // A light whose direction has no length (or is not finite) is skipped.
        void SubmitDirectionalLight(const Vantor::ECS::Transform& transform,
                                    const Vantor::ECS::DirectionalLightSource& light);
        // A light that casts shadows without a shadow map is reported once and
        // drawn without shadows.
        void SubmitLightSource(const Vantor::ECS::Transform& transform, const Vantor::ECS::PointLightSource& light);
        // Empties the views, queues, light lists and the material table.
        virtual void ClearFrame();

        virtual ~FrameState() = default;

        // The inverse transpose of the model matrix's upper-left 3x3; zero for
        // a matrix that has no inverse (or is not finite).
        static glm::mat3 NormalMatrix(const glm::mat4& model);
        // Half extents of the four shadow cascades of a directional light.
        static constexpr std::array<float, 4> CascadeFactors{0.5f, 1.0f, 1.5f, 2.0f};

        std::vector<RenderView> views;
        std::vector<InstanceData> shadowQueue;
        std::vector<InstanceData> opaqueQueue;
        std::vector<InstanceData> transparentQueue;
        std::vector<InstanceData> overlayQueue;
        std::vector<DirectionalLightData> directionalLights;
        std::vector<ShadowedDirectionalLight> shadowedDirectionalLights;
        std::vector<PointLightData> pointLights;
        std::vector<ShadowedPointLight> shadowedPointLights;
        std::vector<MaterialData> materialTable;
        std::unordered_map<const Material*, int32_t> materialIndices;

        // What BeginFrame gives each view.
        ViewTargets viewTargets;
        // Used for a map slot that neither the material nor "DEFAULT" fills:
        // the renderer's own white albedo, black emissive and blue normal.
        std::array<Tex2DAddress, 3> fallbackMaps{};

    protected:
        // The material's index in this frame's table, converting it on its
        // first use in the frame.
        int32_t MaterialIndex(const Material& material);
        // Appends a quad to the queue chosen for it and, when asked, a copy to
        // the shadow queue.
        void QueueQuad(const Vantor::ECS::Transform& transform, const Vantor::AnimationFrame& frame, bool flipped,
                       float transparency, bool transparent, bool castShadow, const Material& material);

    private:
        // "DEFAULT" is looked up once per frame: a project load may replace it.
        const Material* m_DefaultMaterial = nullptr;
        bool m_DefaultLooked = false;
        bool m_WarnedFrame = false;
        bool m_WarnedNormal = false;
        bool m_WarnedDirection = false;
        bool m_WarnedShadowMap = false;
    };

    // Sorts the transparent quads by ascending distance of their translation
    // from the camera: the nearest is drawn first. Not stable.
    void SortTransparent(std::vector<InstanceData>& queue, const glm::vec3& cameraPosition);
    // Sorts the overlay quads by ascending translation z: the largest z is
    // drawn last and ends on top. Not stable.
    void SortOverlay(std::vector<InstanceData>& queue);

}
