// The frame state without GL: where submissions land, the records they make,
// the material table and the light matrices.

#include <gtest/gtest.h>

#include <cmath>
#include <cstddef>
#include <cstring>
#include <string>

#include <glm/gtc/matrix_transform.hpp>

#include "RenderTestSupport.h"
#include "Platform/OpenGL/SparseBindlessTextureArray.h"
#include "Platform/OpenGL/Texture.h"
#include "Vantor/ECS/Components/DirectionalLightSource.h"
#include "Vantor/ECS/Components/PointLightSource.h"
#include "Vantor/ECS/Components/Sprite.h"
#include "Vantor/ECS/Components/Transform.h"
#include "Vantor/Graphics/Camera.h"
#include "Vantor/Graphics/FrameState.h"
#include "Vantor/Graphics/Material.h"
#include "Vantor/ResourceManager/ResourceManager.h"
#include "support/TestSupport.h"

using Materials = Vantor::System::ResourceManager<gv::Material, std::string>;

namespace
{
    // The three draw queues of gv::FrameState, so that each case can name the queue where its
    // single instance must land.
    enum class Queue
    {
        Opaque,
        Transparent,
        Overlay,
    };

    // Gives each test a fresh gv::FrameState. The material registry and the captured log are
    // cleared before each test, and the registry again after it, because one test registers
    // "DEFAULT" and several tests compare the whole warning list.
    class FrameStateTest : public ::testing::Test
    {
    protected:
        void SetUp() override
        {
            Materials::Clear();
            VantorTest::Log().Clear();
        }
        void TearDown() override { Materials::Clear(); }

        // Builds a transform with the given translation and screen-space flag and computes its
        // model matrix, so that the instance records can be compared with transform.model.
        static Vantor::ECS::Transform At(float x, float y, float z, bool screen = false)
        {
            Vantor::ECS::Transform transform;
            transform.Translation = {x, y, z};
            transform.InScreenSpace = screen;
            transform.UpdateModelMatrix();
            return transform;
        }

        // Returns a sprite with one frame: colour (0.25, 0.5, 0.75, alpha) and texture rectangle
        // (0.1, 0.2) to (0.3, 0.4). The tests rely on the sprite's default current frame selecting
        // that frame.
        static Vantor::ECS::Sprite OneFrame(float alpha, bool flipped = false)
        {
            Vantor::ECS::Sprite sprite;
            Vantor::AnimationFrame& frame = sprite.Frames.emplace_back();
            frame.Colour = {0.25f, 0.5f, 0.75f, alpha};
            frame.TexMin = {0.1f, 0.2f};
            frame.TexMax = {0.3f, 0.4f};
            frame.Flipped = flipped;
            return sprite;
        }

        // Size of the named queue; the trailing return is reached only for values outside the
        // enum.
        size_t Count(Queue queue) const
        {
            switch (queue)
            {
            case Queue::Opaque:
                return state.opaqueQueue.size();
            case Queue::Transparent:
                return state.transparentQueue.size();
            case Queue::Overlay:
                return state.overlayQueue.size();
            }
            return 0;
        }

        // The state under test, default-constructed for each test.
        gv::FrameState state;
    };

    // Fixes the byte layout of the records handed to the shaders: 136-byte instances, and 64-byte
    // materials made of three 16-byte texture addresses followed by four floats, plus the sizes of
    // both light records. Any field that moves or changes size here has to change in the shaders
    // as well.
    TEST(FrameRecords, LayoutsAreThoseTheShadersRead)
    {
        EXPECT_EQ(sizeof(gv::InstanceData), 136u);
        EXPECT_EQ(offsetof(gv::InstanceData, modelMatrix), 0u);
        EXPECT_EQ(offsetof(gv::InstanceData, normalMatrix), 64u);
        // 100 = 64 + 36: the normal matrix is a tightly packed 3x3 of floats with no column
        // padding, and texMinMax follows it at once.
        EXPECT_EQ(offsetof(gv::InstanceData, texMinMax), 100u);
        EXPECT_EQ(offsetof(gv::InstanceData, renderColor), 116u);
        EXPECT_EQ(offsetof(gv::InstanceData, materialIndex), 128u);
        EXPECT_EQ(offsetof(gv::InstanceData, transparency), 132u);

        EXPECT_EQ(sizeof(gv::MaterialData), 64u);
        EXPECT_EQ(offsetof(gv::MaterialData, albedoMap), 0u);
        // Page sits 8 bytes into each 16-byte address, after the 64-bit container index.
        EXPECT_EQ(offsetof(gv::MaterialData, albedoMap) + offsetof(gv::Tex2DAddress, Page), 8u);
        EXPECT_EQ(offsetof(gv::MaterialData, emissiveMap), 16u);
        EXPECT_EQ(offsetof(gv::MaterialData, normalMap), 32u);
        EXPECT_EQ(offsetof(gv::MaterialData, normalMap) + offsetof(gv::Tex2DAddress, Page), 40u);
        EXPECT_EQ(offsetof(gv::MaterialData, transparency), 48u);
        EXPECT_EQ(offsetof(gv::MaterialData, emissive), 52u);
        EXPECT_EQ(offsetof(gv::MaterialData, roughness), 56u);
        EXPECT_EQ(offsetof(gv::MaterialData, metalness), 60u);

        EXPECT_EQ(sizeof(gv::DirectionalLightData), 28u);
        EXPECT_EQ(sizeof(gv::PointLightData), 32u);
    }

    // Each case clears the state and submits one sprite or animation frame. It then checks which
    // single queue received the instance and how many shadow copies were made.
    TEST_F(FrameStateTest, SubmissionsLandInTheirQueues)
    {
        // The defaults describe an opaque, non-casting world sprite with full alpha and
        // transparency 1, which lands in the opaque queue.
        struct Case
        {
            const char* name;
            bool animationFrame = false;
            bool screen = false;
            bool isTransparent = false;
            float transparency = 1.0f;
            float alpha = 1.0f;
            bool castShadow = false;
            Queue queue = Queue::Opaque;
            size_t shadowCopies = 0;
        };
        // Taken together, the cases say that a sprite becomes transparent only when its material
        // is flagged transparent and either its transparency is below 0.999 or its frame alpha is
        // below 1. Screen space sends anything to the overlay queue. An animation frame ignores
        // both the flag and the alpha and becomes transparent only when transparency is below 1.
        // Shadow copies follow CastShadow, except that animation frames in screen space make none.
        const Case cases[] = {
            {.name = "plain sprite", .queue = Queue::Opaque},
            {.name = "flag cleared: opaque whatever the transparency", .transparency = 0.2f, .alpha = 0.2f},
            {.name = "0.9995 is not below 0.999", .isTransparent = true, .transparency = 0.9995f},
            {.name = "0.99 is", .isTransparent = true, .transparency = 0.99f, .queue = Queue::Transparent},
            {.name = "frame alpha counts", .isTransparent = true, .alpha = 0.5f, .queue = Queue::Transparent},
            {.name = "screen space wins over transparency", .screen = true, .isTransparent = true,
             .transparency = 0.5f, .queue = Queue::Overlay},
            {.name = "screen-space sprite still casts", .screen = true, .castShadow = true, .queue = Queue::Overlay,
             .shadowCopies = 1},
            {.name = "opaque caster", .castShadow = true, .shadowCopies = 1},
            {.name = "transparent caster", .isTransparent = true, .transparency = 0.5f, .castShadow = true,
             .queue = Queue::Transparent, .shadowCopies = 1},
            {.name = "frame: flag and alpha ignored", .animationFrame = true, .isTransparent = true, .alpha = 0.1f},
            {.name = "frame: transparency below 1", .animationFrame = true, .transparency = 0.99f,
             .queue = Queue::Transparent},
            {.name = "frame in screen space casts none", .animationFrame = true, .screen = true, .castShadow = true,
             .queue = Queue::Overlay},
            {.name = "frame in the world casts", .animationFrame = true, .castShadow = true, .shadowCopies = 1},
        };
        for (const Case& c : cases)
        {
            SCOPED_TRACE(c.name);
            // Cleared for every case so that queue sizes and shadow copies count this submission
            // only.
            state.ClearFrame();
            gv::Material material;
            material.IsTransparent = c.isTransparent;
            material.Transparency = c.transparency;
            material.CastShadow = c.castShadow;
            const Vantor::ECS::Transform transform = At(1.0f, 2.0f, 3.0f, c.screen);
            const Vantor::ECS::Sprite sprite = OneFrame(c.alpha);
            if (c.animationFrame)
                state.SubmitAnimationFrame(transform, sprite.Frames[0], false, &material);
            else
                state.SubmitSprite(transform, sprite, &material);

            // Exactly one queue holds the instance: one entry in the expected queue and none in
            // the other two.
            for (Queue queue : {Queue::Opaque, Queue::Transparent, Queue::Overlay})
                EXPECT_EQ(Count(queue), queue == c.queue ? 1u : 0u) << static_cast<int>(queue);
            EXPECT_EQ(state.shadowQueue.size(), c.shadowCopies);
            // Selects the expected queue so that its single record can be inspected.
            const std::vector<gv::InstanceData>& queue = c.queue == Queue::Opaque        ? state.opaqueQueue
                                                         : c.queue == Queue::Transparent ? state.transparentQueue
                                                                                         : state.overlayQueue;
            ASSERT_EQ(queue.size(), 1u);
            // An animation frame does not keep its alpha.
            EXPECT_EQ(queue[0].transparency, c.animationFrame ? 0.0f : c.alpha);
            // Only the first three colour components reach renderColor; the sprite's alpha is
            // carried in transparency.
            EXPECT_EQ(queue[0].renderColor, glm::vec3(0.25f, 0.5f, 0.75f));
            EXPECT_EQ(queue[0].modelMatrix, transform.model);
            // A shadow copy is a byte-for-byte duplicate of the instance that is drawn.
            if (c.shadowCopies == 1)
                EXPECT_EQ(0, std::memcmp(&state.shadowQueue[0], &queue[0], sizeof(gv::InstanceData)));
        }
    }

    // texMinMax packs (minU, minV, maxU, maxV), and a flip swaps the two U values. For animation
    // frames, the frame's own Flipped flag and the caller's flip argument combine, so two flips
    // cancel: (0.1, 0.2, 0.3, 0.4) flipped twice stays as it is.
    TEST_F(FrameStateTest, FlippedFramesExchangeStartAndEndU)
    {
        struct Case
        {
            const char* name;
            bool animationFrame;
            bool frameFlipped;
            bool flip;
            glm::vec4 texMinMax;
        };
        const glm::vec4 straight{0.1f, 0.2f, 0.3f, 0.4f};
        const glm::vec4 mirrored{0.3f, 0.2f, 0.1f, 0.4f};
        const Case cases[] = {
            {"sprite", false, false, false, straight},
            {"flipped sprite", false, true, false, mirrored},
            {"frame", true, false, false, straight},
            {"frame flipped by the caller", true, false, true, mirrored},
            {"flipped frame", true, true, false, mirrored},
            {"flipped frame flipped again", true, true, true, straight},
        };
        gv::Material material;
        for (const Case& c : cases)
        {
            SCOPED_TRACE(c.name);
            state.ClearFrame();
            const Vantor::ECS::Sprite sprite = OneFrame(1.0f, c.frameFlipped);
            // For plain sprites only the frame's Flipped flag counts, because the caller's flip
            // argument exists only for animation frames.
            if (c.animationFrame)
                state.SubmitAnimationFrame(At(0, 0, 0), sprite.Frames[0], c.flip, &material);
            else
                state.SubmitSprite(At(0, 0, 0), sprite, &material);
            // Every case uses a default material and full alpha, so each one lands in the opaque
            // queue.
            ASSERT_EQ(state.opaqueQueue.size(), 1u);
            EXPECT_EQ(state.opaqueQueue[0].texMinMax, c.texMinMax);
        }
    }

    // A null material, a current frame past the end and an empty frame list all queue nothing and
    // add no material table entry. Across these five submissions, the log must hold exactly one
    // warning, the one for frame 1 of 1 frames.
    TEST_F(FrameStateTest, NothingIsQueuedWithoutMaterialOrFrame)
    {
        state.SubmitSprite(At(0, 0, 0), OneFrame(1.0f), nullptr);
        state.SubmitAnimationFrame(At(0, 0, 0), Vantor::AnimationFrame{}, false, nullptr);

        gv::Material material;
        Vantor::ECS::Sprite sprite = OneFrame(1.0f);
        sprite.CurrentFrame = 1; // one past the end
        state.SubmitSprite(At(0, 0, 0), sprite, &material);
        // The identical second submission must add no further warning.
        state.SubmitSprite(At(0, 0, 0), sprite, &material);
        sprite.Frames.clear();
        sprite.CurrentFrame = 0;
        state.SubmitSprite(At(0, 0, 0), sprite, &material);

        EXPECT_TRUE(state.opaqueQueue.empty());
        EXPECT_TRUE(state.materialTable.empty());
        EXPECT_EQ(VantorTest::Log().Messages(spdlog::level::warn),
                  std::vector<std::string>{"RenderController: a sprite's current frame 1 is outside its 1 frames; it "
                                           "is not drawn"});
    }

    // A scale with a zero component makes the model matrix singular, and the normal matrix then
    // becomes all zeros rather than an inverse. Two such submissions give a single warning.
    TEST_F(FrameStateTest, SingularModelMatrixGetsZeroNormalMatrix)
    {
        gv::Material material;
        Vantor::ECS::Transform flat = At(1, 2, 3);
        flat.Scale = {2.0f, 0.0f, 1.0f};
        flat.UpdateModelMatrix();
        Vantor::ECS::Transform scaled = At(1, 2, 3);
        scaled.Scale = {2.0f, 4.0f, 1.0f};
        scaled.UpdateModelMatrix();

        state.SubmitSprite(flat, OneFrame(1.0f), &material);
        state.SubmitSprite(flat, OneFrame(1.0f), &material);
        state.SubmitSprite(scaled, OneFrame(1.0f), &material);

        ASSERT_EQ(state.opaqueQueue.size(), 3u);
        EXPECT_EQ(state.opaqueQueue[0].normalMatrix, glm::mat3(0.0f));
        // Non-uniform scale: the inverse transpose, not the matrix itself.
        EXPECT_FLOAT_EQ(state.opaqueQueue[2].normalMatrix[0][0], 0.5f);
        EXPECT_FLOAT_EQ(state.opaqueQueue[2].normalMatrix[1][1], 0.25f);
        EXPECT_FLOAT_EQ(state.opaqueQueue[2].normalMatrix[2][2], 1.0f);
        // One warning in total, although two flat sprites were submitted.
        EXPECT_EQ(VantorTest::Log().Messages(spdlog::level::warn).size(), 1u);

        // A NaN entry is treated like a singular matrix by the static NormalMatrix helper.
        glm::mat4 notFinite(1.0f);
        notFinite[0][0] = std::nanf("");
        EXPECT_EQ(gv::FrameState::NormalMatrix(notFinite), glm::mat3(0.0f));
    }

    // Needs a GL context because the texture arrays allocate real textures. Materials receive
    // table slots in order of first submission, and later submissions reuse those slots. A missing
    // map is taken from the registered "DEFAULT" material and, where that material has none, from
    // state.fallbackMaps, ordered albedo, emissive, normal.
    TEST_F(FrameStateTest, MaterialsAreIndexedInOrderOfFirstUse)
    {
        ASSERT_TRUE(RenderTest::HasGL());
        gv::SBTexture2DManager& arrays = *gv::g_SBTexture2DManager;
        gv::Material* fallback = Materials::Create("DEFAULT");
        gv::SBTexture2D white = arrays.AllocTexture2D(gv::TextureFormat::RGBA8, 4, 4);
        gv::SBTexture2D blue = arrays.AllocTexture2D(gv::TextureFormat::RGBA8, 4, 4);
        gv::SBTexture2D other = arrays.AllocTexture2D(gv::TextureFormat::RGBA8, 8, 8);
        fallback->AlbedoMap = &white;
        fallback->NormalMap = &blue; // no emissive map: the renderer's own is used
        // Distinct container and page values, so that each fallback can be told apart in the
        // checks.
        state.fallbackMaps = {gv::Tex2DAddress{101, 1.0f}, gv::Tex2DAddress{102, 2.0f}, gv::Tex2DAddress{103, 3.0f}};

        // first overrides only its albedo and the scalars, so its normal map still comes from
        // DEFAULT. second sets nothing, so it takes DEFAULT's albedo and normal plus the emissive
        // fallback.
        gv::Material first;
        first.AlbedoMap = &other;
        first.Roughness = 0.25f;
        first.Metalness = 0.75f;
        first.Emissive = 2.0f;
        first.Transparency = 0.5f;
        gv::Material second;

        state.SubmitSprite(At(0, 0, 0), OneFrame(1.0f), &second);
        state.SubmitSprite(At(1, 0, 0), OneFrame(1.0f), &first);
        state.SubmitSprite(At(2, 0, 0), OneFrame(1.0f), &second);

        ASSERT_EQ(state.materialTable.size(), 2u);
        ASSERT_EQ(state.opaqueQueue.size(), 3u);
        // second was submitted first, so it gets index 0, and the third sprite reuses that index.
        EXPECT_EQ(state.opaqueQueue[0].materialIndex, 0);
        EXPECT_EQ(state.opaqueQueue[1].materialIndex, 1);
        EXPECT_EQ(state.opaqueQueue[2].materialIndex, 0);
        EXPECT_EQ(state.materialIndices.at(&second), 0);
        EXPECT_EQ(state.materialIndices.at(&first), 1);

        // The address a texture should receive: its array's index as the container and its slice
        // as the page.
        auto address = [](const gv::SBTexture2D& texture) {
            return gv::Tex2DAddress{static_cast<uint64_t>(texture.container->index), texture.slice};
        };
        auto expectAddress = [](const gv::Tex2DAddress& actual, const gv::Tex2DAddress& expected) {
            EXPECT_EQ(actual.Container, expected.Container);
            EXPECT_EQ(actual.Page, expected.Page);
            EXPECT_EQ(actual.Padding, 0u);
        };
        const gv::MaterialData& plain = state.materialTable[0];
        expectAddress(plain.albedoMap, address(white));
        expectAddress(plain.emissiveMap, state.fallbackMaps[1]);
        expectAddress(plain.normalMap, address(blue));
        const gv::MaterialData& own = state.materialTable[1];
        expectAddress(own.albedoMap, address(other));
        // The 8x8 texture was allocated in a different array from the 4x4 textures.
        EXPECT_NE(own.albedoMap.Container, plain.albedoMap.Container) << "another size is another array";
        expectAddress(own.normalMap, address(blue));
        EXPECT_EQ(own.transparency, 0.5f);
        EXPECT_EQ(own.emissive, 2.0f);
        EXPECT_EQ(own.roughness, 0.25f);
        EXPECT_EQ(own.metalness, 0.75f);

        // A project load replaces "DEFAULT": the next frame uses the new one.
        state.ClearFrame();
        // ClearFrame also drops the pointer-to-index map, so the next submission rebuilds each
        // entry from the registry as it is at that moment.
        EXPECT_TRUE(state.materialTable.empty());
        EXPECT_TRUE(state.materialIndices.empty());
        // With "DEFAULT" gone from the registry, a material without maps falls back entirely to
        // fallbackMaps.
        Materials::Clear();
        state.SubmitSprite(At(0, 0, 0), OneFrame(1.0f), &second);
        ASSERT_EQ(state.materialTable.size(), 1u);
        expectAddress(state.materialTable[0].albedoMap, state.fallbackMaps[0]);
        expectAddress(state.materialTable[0].normalMap, state.fallbackMaps[2]);
    }

    // The direction is normalised, so (0, 3, 4) becomes (0, 0.6, 0.8). With CastShadows set, the
    // light goes only to the shadowed list, with four cascade matrices centred on translation plus
    // parentTranslation: (10, 5, -3) + (1, 1, 1) = (11, 6, -2).
    TEST_F(FrameStateTest, DirectionalLightCascadesSurroundTheLight)
    {
        Vantor::ECS::DirectionalLightSource light;
        light.Direction = {0.0f, 3.0f, 4.0f};
        light.DiffuseColor = {1.0f, 0.5f, 0.25f};
        light.Intensity = 2.0f;
        light.ShadowSize = 75.0f;
        light.CastShadows = true;
        Vantor::ECS::Transform transform = At(10.0f, 5.0f, -3.0f);
        transform.parentTranslation = {1.0f, 1.0f, 1.0f};
        state.SubmitDirectionalLight(transform, light);

        ASSERT_EQ(state.shadowedDirectionalLights.size(), 1u);
        EXPECT_TRUE(state.directionalLights.empty());
        const gv::ShadowedDirectionalLight& shadowed = state.shadowedDirectionalLights[0];
        EXPECT_FLOAT_EQ(shadowed.direction.y, 0.6f);
        EXPECT_FLOAT_EQ(shadowed.direction.z, 0.8f);
        EXPECT_EQ(shadowed.colour, glm::vec3(1.0f, 0.5f, 0.25f));
        EXPECT_EQ(shadowed.intensity, 2.0f);

        const glm::vec4 centre(11.0f, 6.0f, -2.0f, 1.0f); // the light entity's world position
        // ShadowSize times 0.5, 1, 1.5 and 2 for the four cascades, so 75 gives 37.5, 75, 112.5
        // and 150.
        const float halfExtents[] = {37.5f, 75.0f, 112.5f, 150.0f};
        for (size_t i = 0; i < 4; ++i)
        {
            SCOPED_TRACE(i);
            const glm::mat4& cascade = shadowed.cascadeMatrices[i];
            // The light's position projects to the origin in x and y for every cascade.
            const glm::vec4 projected = cascade * centre;
            EXPECT_NEAR(projected.x, 0.0f, 1e-4f);
            EXPECT_NEAR(projected.y, 0.0f, 1e-4f);
            // The view is a rotation, so each row of the 3x3 part has the
            // length of the projection's scale, 1 / half extent.
            const glm::vec3 row0(cascade[0][0], cascade[1][0], cascade[2][0]);
            const glm::vec3 row1(cascade[0][1], cascade[1][1], cascade[2][1]);
            EXPECT_NEAR(1.0f / glm::length(row0), halfExtents[i], 1e-3f);
            EXPECT_NEAR(1.0f / glm::length(row1), halfExtents[i], 1e-3f);
        }

        // Without shadows the light goes to the plain list, still with a unit-length direction.
        light.CastShadows = false;
        state.SubmitDirectionalLight(transform, light);
        ASSERT_EQ(state.directionalLights.size(), 1u);
        EXPECT_FLOAT_EQ(glm::length(state.directionalLights[0].direction), 1.0f);
    }

    // Zero, tiny (1e-9) and NaN directions are refused by both the shadowed and the plain path.
    // The six refused submissions leave exactly one warning.
    TEST_F(FrameStateTest, DirectionlessLightIsSkippedOnce)
    {
        Vantor::ECS::DirectionalLightSource light;
        for (vek::Vector3<float> direction : {vek::Vector3<float>{0, 0, 0}, vek::Vector3<float>{1e-9f, 0, 0},
                                              vek::Vector3<float>{std::nanf(""), 1, 0}})
        {
            light.Direction = direction;
            light.CastShadows = false;
            state.SubmitDirectionalLight(At(0, 0, 0), light);
            light.CastShadows = true;
            state.SubmitDirectionalLight(At(0, 0, 0), light);
        }
        EXPECT_TRUE(state.directionalLights.empty());
        EXPECT_TRUE(state.shadowedDirectionalLights.empty());
        EXPECT_EQ(VantorTest::Log().Messages(spdlog::level::warn),
                  std::vector<std::string>{"RenderController: a directional light without a direction is not drawn"});
    }

    // The position is the translation plus Offset: (2, 3, 4) + (0, 1, 0) = (2, 4, 4). With a
    // shadow map, each of the six cube faces gets a 90-degree perspective with aspect 1, running
    // from 0.1 to the light's radius. It is multiplied by a look-at along +x, -x, +y, -y, +z and
    // -z, using the matching up vectors in ups.
    TEST_F(FrameStateTest, PointLightFacesLookAlongTheCubeAxes)
    {
        gv::Texture cubeMap;
        Vantor::ECS::PointLightSource light;
        light.Offset = {0.0f, 1.0f, 0.0f};
        light.DiffuseColor = {0.5f, 0.5f, 1.0f};
        light.Radius = 20.0f;
        light.Intensity = 3.0f;
        light.CastShadows = true;
        light.shadowMap = &cubeMap;
        state.SubmitLightSource(At(2.0f, 3.0f, 4.0f), light);

        ASSERT_EQ(state.shadowedPointLights.size(), 1u);
        const gv::ShadowedPointLight& shadowed = state.shadowedPointLights[0];
        const glm::vec3 p(2.0f, 4.0f, 4.0f);
        EXPECT_EQ(shadowed.position, p);
        EXPECT_EQ(shadowed.radius, 20.0f);
        EXPECT_EQ(shadowed.intensity, 3.0f);
        EXPECT_EQ(shadowed.shadowMap, &cubeMap);

        // The far plane is the light's Radius, 20 here.
        const glm::mat4 projection = glm::perspectiveRH_NO(1.5707964f, 1.0f, 0.1f, 20.0f);
        const glm::vec3 directions[] = {{1, 0, 0}, {-1, 0, 0}, {0, 1, 0}, {0, -1, 0}, {0, 0, 1}, {0, 0, -1}};
        const glm::vec3 ups[] = {{0, -1, 0}, {0, -1, 0}, {0, 0, 1}, {0, 0, -1}, {0, -1, 0}, {0, -1, 0}};
        for (size_t face = 0; face < 6; ++face)
        {
            SCOPED_TRACE(face);
            const glm::mat4 expected = projection * glm::lookAtRH(p, p + directions[face], ups[face]);
            for (int c = 0; c < 4; ++c)
                for (int r = 0; r < 4; ++r)
                    EXPECT_NEAR(shadowed.faceMatrices[face][c][r], expected[c][r], 1e-5f);
            // A point ahead along the face's axis lands in the face's centre.
            const glm::vec4 ahead = shadowed.faceMatrices[face] * glm::vec4(p + 5.0f * directions[face], 1.0f);
            EXPECT_NEAR(ahead.x / ahead.w, 0.0f, 1e-5f);
            EXPECT_NEAR(ahead.y / ahead.w, 0.0f, 1e-5f);
        }

        // Without shadows the same light goes to the plain point-light list at the same position.
        light.CastShadows = false;
        state.SubmitLightSource(At(2.0f, 3.0f, 4.0f), light);
        ASSERT_EQ(state.pointLights.size(), 1u);
        EXPECT_EQ(state.pointLights[0].position, p);
    }

    // CastShadows without a shadowMap logs the assertion message and the light falls back to an
    // unshadowed point light. Both submissions are queued, yet the critical log holds a single
    // message.
    TEST_F(FrameStateTest, ShadowCasterWithoutMapIsReportedAndDrawnUnshadowed)
    {
        Vantor::ECS::PointLightSource light;
        light.CastShadows = true;
        state.SubmitLightSource(At(0, 0, 0), light);
        state.SubmitLightSource(At(0, 0, 0), light);

        EXPECT_TRUE(state.shadowedPointLights.empty());
        EXPECT_EQ(state.pointLights.size(), 2u);
        EXPECT_EQ(VantorTest::Log().Messages(spdlog::level::critical),
                  std::vector<std::string>{"Assertion Failed: Shadow map is invalid!"});
    }

    // BeginFrame makes one view from the camera and takes its render target from viewTargets. The
    // address used here is only compared with the result.
    TEST_F(FrameStateTest, BeginFrameCopiesTheCamera)
    {
        Vantor::Graphics::Camera camera;
        camera.Position = {1.0f, 2.0f, 10.0f};
        camera.Orientation = glm::angleAxis(0.3f, glm::vec3(0.0f, 1.0f, 0.0f));
        camera.fog_distance = 7.0f;
        camera.vignette_intensity = 0.0f;
        camera.HDR_whitePoint = 2.0f;
        camera.chromaticIntensity = 0.5f;
        camera.Update();
        gv::FrameBuffer* target = reinterpret_cast<gv::FrameBuffer*>(0x10);
        state.viewTargets.target = target;

        state.BeginFrame(camera);
        ASSERT_EQ(state.views.size(), 1u);
        const gv::RenderView& view = state.views[0];
        EXPECT_EQ(view.target, target);
        EXPECT_EQ(view.cameraPosition, camera.Position);
        EXPECT_EQ(view.viewProjMatrix, camera.reversedViewProjectionMatrix);
        // Multiplying by the stored inverse must give the identity, within 1e-4 for each entry.
        const glm::mat4 identity = view.invViewProjMatrix * view.viewProjMatrix;
        for (int c = 0; c < 4; ++c)
            for (int r = 0; r < 4; ++r)
                EXPECT_NEAR(identity[c][r], c == r ? 1.0f : 0.0f, 1e-4f);
        // The sky turns with the camera but does not move with it.
        const glm::mat4 expectedSky = camera.reversedProjectionMatrix * glm::mat4(glm::mat3(camera.viewMatrix));
        EXPECT_EQ(view.skyboxViewProjMatrix, expectedSky);
        EXPECT_EQ(view.inverseRotation, glm::transpose(glm::mat3_cast(camera.Orientation)));
        EXPECT_EQ(view.screenMatrix, camera.screenProjectionMatrix);
        EXPECT_EQ(view.fogDistance, 7.0f);
        EXPECT_EQ(view.vignetteIntensity, 0.0f);
        EXPECT_EQ(view.whitePoint, 2.0f);
        EXPECT_EQ(view.chromaticAberration, glm::vec3(0.8f, 0.5f, 0.8f));
        EXPECT_EQ(view.bloomThreshold, 0.99f);
        EXPECT_EQ(view.bloomIterations, 4);
        EXPECT_EQ(view.gamma, 2.2f);
    }

    // ClearFrame empties every list it fills, including views and the material table, but keeps
    // the allocated capacity, so later frames can refill the queues without growing them again.
    TEST_F(FrameStateTest, ClearFrameEmptiesEverythingButKeepsCapacity)
    {
        gv::Material material;
        material.CastShadow = true;
        for (int i = 0; i < 10; ++i)
            state.SubmitSprite(At(0, 0, 0), OneFrame(1.0f), &material);
        state.SubmitLightSource(At(0, 0, 0), Vantor::ECS::PointLightSource{});
        state.SubmitDirectionalLight(At(0, 0, 0), Vantor::ECS::DirectionalLightSource{});
        const size_t capacity = state.opaqueQueue.capacity();

        state.ClearFrame();
        EXPECT_TRUE(state.views.empty());
        EXPECT_TRUE(state.opaqueQueue.empty());
        EXPECT_TRUE(state.shadowQueue.empty());
        EXPECT_TRUE(state.pointLights.empty());
        EXPECT_TRUE(state.directionalLights.empty());
        EXPECT_TRUE(state.materialTable.empty());
        EXPECT_EQ(state.opaqueQueue.capacity(), capacity);
    }
}

namespace
{
    // Returns an instance record placed at (x, y, z), with the other fields left at their
    // defaults; the checks read the translation column modelMatrix[3].
    gv::InstanceData QuadAt(float x, float y, float z)
    {
        gv::InstanceData quad;
        quad.modelMatrix = glm::translate(glm::mat4(1.0f), glm::vec3(x, y, z));
        return quad;
    }

    // Transparent instances are sorted by distance from the given position, nearest first, with a
    // NaN position last. The two at distance 5, (0, 0, -5) and (3, 4, 0), are expected in their
    // input order. Overlay instances are sorted by z, ascending.
    TEST(FrameSort, TransparentQuadsNearestFirstAndOverlayByZ)
    {
        std::vector<gv::InstanceData> transparent{QuadAt(0, 0, -10), QuadAt(0, 0, -5), QuadAt(std::nanf(""), 0, 0),
                                                  QuadAt(3, 4, 0)};
        gv::SortTransparent(transparent, glm::vec3(0.0f, 0.0f, 0.0f));
        EXPECT_EQ(transparent[0].modelMatrix[3].z, -5.0f) << "distance 5, then 5 (3, 4, 0)";
        EXPECT_EQ(transparent[1].modelMatrix[3].x, 3.0f);
        EXPECT_EQ(transparent[2].modelMatrix[3].z, -10.0f);
        EXPECT_TRUE(std::isnan(transparent[3].modelMatrix[3].x)) << "a position that is not a number goes last";

        std::vector<gv::InstanceData> overlay{QuadAt(0, 0, 2), QuadAt(0, 0, -1), QuadAt(0, 0, 1)};
        gv::SortOverlay(overlay);
        EXPECT_EQ(overlay[0].modelMatrix[3].z, -1.0f);
        EXPECT_EQ(overlay[1].modelMatrix[3].z, 1.0f);
        EXPECT_EQ(overlay[2].modelMatrix[3].z, 2.0f);
    }
}
