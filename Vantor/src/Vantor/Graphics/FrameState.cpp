/*
 * Fills a FrameState from the frame's camera, sprites and lights, and sorts the two quad queues
 * whose draw order matters. BeginFrame records the camera's matrices and post-processing settings
 * as one view. Sprite and animation submissions then go through QueueQuad, which builds an
 * InstanceData, routes it to the overlay, transparent or opaque queue (and optionally the shadow
 * queue), and interns its material into the frame's table through MaterialIndex. Light submissions
 * normalize or offset their source data and, for shadow casters, precompute the cascade or
 * cube-face matrices. ClearFrame empties all per-frame data but leaves the warning flags set, so
 * each problem is logged once per FrameState.
 */
#include "Vantor/Graphics/FrameState.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>
#include <utility>

#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/quaternion.hpp>

#include "Platform/OpenGL/SparseBindlessTextureArray.h"
#include "Vantor/Animation/Animation.h"
#include "Vantor/Assert.h"
#include "Vantor/ECS/Components/DirectionalLightSource.h"
#include "Vantor/ECS/Components/PointLightSource.h"
#include "Vantor/ECS/Components/Sprite.h"
#include "Vantor/ECS/Components/Transform.h"
#include "Vantor/Graphics/Camera.h"
#include "Vantor/Graphics/Material.h"
#include "Vantor/Log.h"
#include "Vantor/ResourceManager/ResourceManager.h"

namespace gv
{
    namespace
    {
        glm::vec3 ToGlm(const vek::Vector3<float>& v) { return {v.x, v.y, v.z}; }

        // A sort key that orders strictly: a position that is not a number
        // sorts last instead of breaking the sort.
        float SortKey(float value) { return std::isnan(value) ? std::numeric_limits<float>::infinity() : value; }

        // Directions and up vectors of the cube faces +x, -x, +y, -y, +z, -z.
        constexpr std::array<std::pair<glm::vec3, glm::vec3>, 6> CubeFaces{{
            {{1.0f, 0.0f, 0.0f}, {0.0f, -1.0f, 0.0f}},
            {{-1.0f, 0.0f, 0.0f}, {0.0f, -1.0f, 0.0f}},
            {{0.0f, 1.0f, 0.0f}, {0.0f, 0.0f, 1.0f}},
            {{0.0f, -1.0f, 0.0f}, {0.0f, 0.0f, -1.0f}},
            {{0.0f, 0.0f, 1.0f}, {0.0f, -1.0f, 0.0f}},
            {{0.0f, 0.0f, -1.0f}, {0.0f, -1.0f, 0.0f}},
        }};
    }

    void SortTransparent(std::vector<InstanceData>& queue, const glm::vec3& cameraPosition)
    {
        // The squared distance orders as the distance does.
        auto distance = [&](const InstanceData& quad) {
            // The fourth column of the model matrix is its translation. A quad at (3, 4, 0) seen
            // from the origin gets key 25.
            const glm::vec3 offset = glm::vec3(quad.modelMatrix[3]) - cameraPosition;
            return SortKey(glm::dot(offset, offset));
        };
        // distance is recomputed on each comparison. Because SortKey maps NaN to infinity, the
        // comparator stays a strict weak ordering, which std::sort requires.
        std::sort(queue.begin(), queue.end(),
                  [&](const InstanceData& a, const InstanceData& b) { return distance(a) < distance(b); });
    }

    void SortOverlay(std::vector<InstanceData>& queue)
    {
        std::sort(queue.begin(), queue.end(), [](const InstanceData& a, const InstanceData& b) {
            // Only the z of the translation counts, so quads with equal z may end up in any order.
            return SortKey(a.modelMatrix[3].z) < SortKey(b.modelMatrix[3].z);
        });
    }

    glm::mat3 FrameState::NormalMatrix(const glm::mat4& model)
    {
        // Converting to mat3 drops the translation, which does not affect normals.
        const glm::mat3 m(model);
        // The negated comparison also rejects a NaN determinant. Float min is the smallest normal
        // float, so a zero or denormal determinant yields the zero matrix.
        const float det = glm::determinant(m);
        // A scale of zero (or a matrix that is not finite) has no inverse.
        if (!(std::abs(det) > std::numeric_limits<float>::min()) || !std::isfinite(det))
            return glm::mat3(0.0f);
        // A uniform scale of 2 has determinant 8 and gives 0.5 on the diagonal. A scale of (2, 1,
        // 1) gives (0.5, 1, 1), which keeps normals perpendicular under uneven scaling.
        const glm::mat3 normal = glm::transpose(glm::inverse(m));
        // A determinant above the threshold can still yield infinite entries in the inverse, so
        // the result is checked again.
        for (int c = 0; c < 3; ++c)
            for (int r = 0; r < 3; ++r)
                if (!std::isfinite(normal[c][r]))
                    return glm::mat3(0.0f);
        return normal;
    }

    void FrameState::BeginFrame(const Vantor::Graphics::Camera& camera)
    {
        // emplace_back means a second call in one frame appends a second view rather than
        // replacing the first.
        RenderView& view = views.emplace_back();
        view.target = viewTargets.target;
        view.albedoTexture = viewTargets.albedo;
        view.normalTexture = viewTargets.normal;
        view.materialTexture = viewTargets.material;
        view.depthTexture = viewTargets.depth;
        view.skyboxTexture = viewTargets.skybox;

        view.cameraPosition = camera.Position;
        // The reversed-depth product is the one views draw with. The ordinary projectionMatrix and
        // viewProjectionMatrix are not copied.
        view.viewProjMatrix = camera.reversedViewProjectionMatrix;
        view.invViewProjMatrix = glm::inverse(view.viewProjMatrix);
        // mat3 of the view keeps its rotation and drops its translation, so the skybox turns with
        // the camera but does not move relative to it.
        view.skyboxViewProjMatrix = camera.reversedProjectionMatrix * glm::mat4(glm::mat3(camera.viewMatrix));
        // For a unit orientation, the transpose of its rotation matrix equals its inverse.
        view.inverseRotation = glm::transpose(glm::mat3_cast(camera.Orientation));
        view.screenMatrix = camera.screenProjectionMatrix;

        view.fogColor = camera.fogColor;
        view.fogDistance = camera.fog_distance;
        view.fogDensity = camera.fog_density;
        view.vignetteRadius = camera.vignette_radius;
        view.vignetteIntensity = camera.vignette_intensity;
        view.vignetteColor = camera.vignetteColor;
        // Three camera fields packed in the order minimum distance, intensity, distortion,
        // matching RenderView's field.
        view.chromaticAberration = {camera.chromaticMinDistance, camera.chromaticIntensity, camera.chromaticDistortion};
        view.exposure = camera.HDR_exposure;
        // HDR_eyeThreshold feeds adaptThreshold and HDR_eyeAdaptation feeds adaptSpeed. Bloom,
        // gamma and the ACES constants keep RenderView's defaults.
        view.adaptThreshold = camera.HDR_eyeThreshold;
        view.adaptSpeed = camera.HDR_eyeAdaptation;
        view.colorMultiplier = camera.HDR_colorScale;
        view.whitePoint = camera.HDR_whitePoint;
    }

    int32_t FrameState::MaterialIndex(const Material& material)
    {
        // try_emplace stores the table's current size only when the pointer is new, and the
        // emplace_back below fills exactly that index. For example, a frame's third distinct
        // material gets index 2, and later quads with it reuse 2.
        const auto [found, inserted] = materialIndices.try_emplace(&material, static_cast<int32_t>(materialTable.size()));
        if (!inserted)
            return found->second;

        // The lookup runs on a frame's first new material rather than in BeginFrame, so a frame
        // with no quads does no lookup.
        if (!m_DefaultLooked)
        {
            m_DefaultMaterial = Vantor::System::ResourceManager<Material, std::string>::Get("DEFAULT");
            m_DefaultLooked = true;
        }

        MaterialData& data = materialTable.emplace_back(MakeMaterialData(material, m_DefaultMaterial));
        // A slot that neither the material nor "DEFAULT" fills takes the
        // renderer's own image.
        auto hasSlice = [](const SBTexture2D* texture) { return texture != nullptr && texture->container != nullptr; };
        // The slot order matches fallbackMaps: albedo, emissive, normal.
        const std::array<std::pair<SBTexture2D* Material::*, Tex2DAddress MaterialData::*>, 3> slots{{
            {&Material::AlbedoMap, &MaterialData::albedoMap},
            {&Material::EmissiveMap, &MaterialData::emissiveMap},
            {&Material::NormalMap, &MaterialData::normalMap},
        }};
        for (size_t slot = 0; slot < slots.size(); ++slot)
        {
            const auto [map, address] = slots[slot];
            // A texture without a container counts as empty. The fallback overwrites what
            // MakeMaterialData produced only when the default material is missing or empty for
            // that slot as well.
            if (!hasSlice(material.*map) && !(m_DefaultMaterial && hasSlice(m_DefaultMaterial->*map)))
                data.*address = fallbackMaps[slot];
        }
        // The iterator from try_emplace is still valid, because the map is not changed after the
        // insert.
        return found->second;
    }

    void FrameState::QueueQuad(const Vantor::ECS::Transform& transform, const Vantor::AnimationFrame& frame,
                               bool flipped, float transparency, bool transparent, bool castShadow,
                               const Material& material)
    {
        // Screen-space quads go to the overlay queue whatever their transparency.
        std::vector<InstanceData>& queue =
            transform.InScreenSpace ? overlayQueue : (transparent ? transparentQueue : opaqueQueue);
        InstanceData& quad = queue.emplace_back();
        quad.modelMatrix = transform.model;
        quad.normalMatrix = NormalMatrix(transform.model);
        // The warning is given once per FrameState, because ClearFrame does not reset the flag.
        if (quad.normalMatrix == glm::mat3(0.0f) && !m_WarnedNormal)
        {
            VANTOR_CORE_WARN("RenderController: a quad's model matrix has no inverse; it is drawn without normals");
            m_WarnedNormal = true;
        }
        // Flipping swaps start and end u only. TexMin (0, 0) and TexMax (0.25, 1) give (0.25, 0,
        // 0, 1), so u runs backwards.
        quad.texMinMax = flipped ? glm::vec4(frame.TexMax.x, frame.TexMin.y, frame.TexMin.x, frame.TexMax.y)
                                 : glm::vec4(frame.TexMin.x, frame.TexMin.y, frame.TexMax.x, frame.TexMax.y);
        quad.renderColor = {frame.Colour.x, frame.Colour.y, frame.Colour.z};
        quad.transparency = transparency;
        // The index is set before the shadow copy, so the shadow queue carries the material index
        // too.
        quad.materialIndex = MaterialIndex(material);
        // push_back copies the finished quad, so the shadow entry is independent of the queued
        // one.
        if (castShadow)
            shadowQueue.push_back(quad);
    }

    void FrameState::SubmitSprite(const Vantor::ECS::Transform& transform, const Vantor::ECS::Sprite& sprite,
                                  Material* material)
    {
        if (material == nullptr)
            return;
        // CurrentFrame equal to the size is already out of range, and an empty Frames rejects
        // every sprite. The flag limits the warning to once per FrameState.
        if (sprite.CurrentFrame >= sprite.Frames.size())
        {
            if (!m_WarnedFrame)
                VANTOR_CORE_WARN("RenderController: a sprite's current frame {0} is outside its {1} frames; it is "
                                 "not drawn",
                                 sprite.CurrentFrame, sprite.Frames.size());
            m_WarnedFrame = true;
            return;
        }
        const Vantor::AnimationFrame& frame = sprite.Frames[sprite.CurrentFrame];
        // Alpha 0.5 with Transparency 1 gives 0.5, so a material with IsTransparent goes to the
        // transparent queue. Without IsTransparent the quad stays opaque whatever its alpha.
        const bool transparent = frame.Colour.w * material->Transparency < 0.999f && material->IsTransparent;
        // The frame's alpha becomes the quad's transparency, whereas SubmitAnimationFrame passes
        // 0.
        QueueQuad(transform, frame, frame.Flipped, frame.Colour.w, transparent, material->CastShadow, *material);
    }

    void FrameState::SubmitAnimationFrame(const Vantor::ECS::Transform& transform, const Vantor::AnimationFrame& frame,
                                          bool flip, Material* material)
    {
        if (material == nullptr)
            return;
        // flip is combined with the frame's own Flipped by inequality, so flipping an already
        // flipped frame shows it unflipped. Screen-space quads submitted here do not enter the
        // shadow queue.
        QueueQuad(transform, frame, frame.Flipped != flip, 0.0f, material->Transparency < 1.0f,
                  material->CastShadow && !transform.InScreenSpace, *material);
    }

    void FrameState::SubmitDirectionalLight(const Vantor::ECS::Transform& transform,
                                            const Vantor::ECS::DirectionalLightSource& light)
    {
        const glm::vec3 direction = ToGlm(light.Direction);
        const float length = glm::length(direction);
        // isfinite rejects both an infinite and a NaN length, and the lower bound keeps the
        // division below from blowing up.
        if (!std::isfinite(length) || length < 1e-6f)
        {
            if (!m_WarnedDirection)
                VANTOR_CORE_WARN("RenderController: a directional light without a direction is not drawn");
            m_WarnedDirection = true;
            return;
        }
        // For example, (0, -2, 0) has length 2 and becomes (0, -1, 0).
        const glm::vec3 d = direction / length;

        DirectionalLightData* record = nullptr;
        if (light.CastShadows)
        {
            ShadowedDirectionalLight& shadowed = shadowedDirectionalLights.emplace_back();
            const glm::vec3 p = ToGlm(transform.GetGlobalPosition());
            // The eye sits one unit along d from the light's position and looks back towards that
            // position.
            const glm::mat4 view =
                glm::lookAtRH(p + d, glm::vec3(p.x, p.y, p.z + 0.00001f), glm::vec3(0.0f, 1.0f, 0.00001f));
            for (size_t i = 0; i < CascadeFactors.size(); ++i)
            {
                // ShadowSize 10 gives half extents 5, 10, 15 and 20. Each box spans the same range
                // in depth as across.
                const float l = CascadeFactors[i] * light.ShadowSize;
                shadowed.cascadeMatrices[i] = glm::orthoRH_NO(-l, l, -l, l, -l, l) * view;
            }
            // record points into a vector element, so nothing may be appended to that vector
            // before the three writes below.
            record = &shadowed;
        }
        else
            record = &directionalLights.emplace_back();

        // Both lists share these fields through the DirectionalLightData base, so one pointer
        // writes either record.
        record->direction = d;
        record->colour = ToGlm(light.DiffuseColor);
        record->intensity = light.Intensity;
    }

    void FrameState::SubmitLightSource(const Vantor::ECS::Transform& transform,
                                       const Vantor::ECS::PointLightSource& light)
    {
        // The offset is added in the engine's vector type before conversion to glm.
        const glm::vec3 p = ToGlm(transform.GetGlobalPosition() + light.Offset);

        PointLightData* record = nullptr;
        // A shadow-casting light gets its map before its flag is set, but a
        // scene read without a GL context keeps the flag without a map: such a
        // light is reported once and drawn without shadows.
        if (light.CastShadows && light.shadowMap == nullptr && !m_WarnedShadowMap)
        {
            VANTOR_REPORT_ASSERTION("Shadow map is invalid!");
            m_WarnedShadowMap = true;
        }
        // A light with the flag but no map falls through to the plain list.
        if (light.CastShadows && light.shadowMap != nullptr)
        {
            ShadowedPointLight& shadowedLight = shadowedPointLights.emplace_back();
            shadowedLight.shadowMap = light.shadowMap;
            // The projection is square with its far plane at the light's radius, so geometry
            // beyond Radius does not reach the map.
            const glm::mat4 projection = glm::perspectiveRH_NO(1.5707964f, 1.0f, 0.1f, light.Radius);
            // Each face looks from the light along one CubeFaces direction with its paired up
            // vector, in the order the faceMatrices array documents.
            for (size_t face = 0; face < CubeFaces.size(); ++face)
                shadowedLight.faceMatrices[face] =
                    projection * glm::lookAtRH(p, p + CubeFaces[face].first, CubeFaces[face].second);
            record = &shadowedLight;
        }
        else
            record = &pointLights.emplace_back();

        // These writes go through the PointLightData base for either list; record must not outlive
        // the next append to its vector.
        record->position = p;
        record->colour = ToGlm(light.DiffuseColor);
        record->radius = light.Radius;
        record->intensity = light.Intensity;
    }

    void FrameState::ClearFrame()
    {
        // Only per-frame data is cleared. viewTargets and fallbackMaps persist, so they need
        // setting only once.
        views.clear();
        shadowQueue.clear();
        opaqueQueue.clear();
        transparentQueue.clear();
        overlayQueue.clear();
        directionalLights.clear();
        shadowedDirectionalLights.clear();
        pointLights.clear();
        shadowedPointLights.clear();
        materialTable.clear();
        materialIndices.clear();
        // Dropping the default here makes the next frame's first new material look it up again.
        m_DefaultMaterial = nullptr;
        m_DefaultLooked = false;
    }
}
