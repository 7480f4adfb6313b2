// The shadow pass: the depth a directional light's cascades and a point
// light's cube map hold after the pass, read back with float precision.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include <glad/gl.h>

#include "RenderTestSupport.h"
#include "Platform/OpenGL/SparseBindlessTextureArray.h"
#include "Platform/OpenGL/Texture.h"
#include "Vantor/ECS/Components/DirectionalLightSource.h"
#include "Vantor/ECS/Components/PointLightSource.h"
#include "Vantor/Graphics/RenderController.h"

namespace
{
    using RenderTest::H;
    using RenderTest::W;

    class ShadowTest : public RenderTest::FrameTest
    {
    protected:
        void SetUp() override
        {
            FrameTest::SetUp();
            material.CastShadow = true;
        }

        void Shadows()
        {
            controller->UploadMaterialTable();
            controller->ShadowPass();
        }

        // Every texel of every face (or layer) of a depth texture, faces one
        // after the other.
        static std::vector<float> AllDepths(const gv::Texture& texture, int faces)
        {
            std::vector<float> depths(static_cast<size_t>(texture.width) * static_cast<size_t>(texture.height) *
                                      static_cast<size_t>(faces));
            glGetTextureImage(texture.id, 0, GL_DEPTH_COMPONENT, GL_FLOAT,
                              static_cast<GLsizei>(depths.size() * sizeof(float)), depths.data());
            return depths;
        }
    };

    TEST_F(ShadowTest, CascadeHoldsCasterDepthOnlyWhereAlbedoAlphaPasses)
    {
        // Left half of the quad opaque, right half alpha 0.5.
        gv::SBTexture2D texture = RenderTest::OpaqueThenTranslucent();
        material.AlbedoMap = &texture;

        Vantor::ECS::DirectionalLightSource light;
        light.Direction = {0.0f, 0.0f, 1.0f};
        light.ShadowSize = 4.0f; // cascade 0 spans -2..2 around the light
        light.CastShadows = true;

        controller->BeginFrame(camera);
        controller->SubmitSprite(Quad(0.0f, 0.0f, 0.0f, 3.0f, 2.0f), Coloured(1.0f, 1.0f, 1.0f), &material);
        controller->SubmitDirectionalLight(Vantor::ECS::Transform{}, light);
        ASSERT_EQ(controller->shadowQueue.size(), 1u);
        ASSERT_EQ(controller->shadowedDirectionalLights.size(), 1u);
        Shadows();

        const gv::ShadowedDirectionalLight& shadowed = controller->shadowedDirectionalLights[0];
        for (size_t cascade = 0; cascade < controller->cascadeMaps.size(); ++cascade)
        {
            SCOPED_TRACE(testing::Message() << "cascade " << cascade);
            const gv::Texture& map = *controller->cascadeMaps[cascade];
            const std::vector<float> depths = AllDepths(map, 1);
            auto depthAt = [&](const glm::vec3& world) {
                const glm::vec4 ndc = shadowed.cascadeMatrices[cascade] * glm::vec4(world, 1.0f);
                const int x = static_cast<int>((ndc.x * 0.5f + 0.5f) * static_cast<float>(map.width));
                const int y = static_cast<int>((ndc.y * 0.5f + 0.5f) * static_cast<float>(map.height));
                return std::pair{depths[static_cast<size_t>(y * map.width + x)], ndc.z * 0.5f + 0.5f};
            };

            const auto [opaque, expected] = depthAt({-0.75f, 0.0f, 0.0f});
            EXPECT_NEAR(opaque, expected, 1e-4f) << "an opaque texel writes the caster's depth";
            EXPECT_LT(opaque, 1.0f);
            EXPECT_EQ(depthAt({0.75f, 0.0f, 0.0f}).first, 1.0f) << "alpha 0.5 leaves the clear depth";
            EXPECT_EQ(depthAt({-0.75f, 1.5f, 0.0f}).first, 1.0f) << "beside the quad nothing is written";
        }
        material.AlbedoMap = nullptr;
    }

    TEST_F(ShadowTest, PointLightWritesEveryCubeFace)
    {
        Vantor::ECS::PointLightSource light;
        light.Radius = 10.0f;
        light.CreateShadowMap();
        ASSERT_NE(light.shadowMap, nullptr);

        // Two wide quads, one unit below and one unit above the light along z:
        // every face of the cube sees part of one of them.
        controller->BeginFrame(camera);
        controller->SubmitSprite(Quad(0.0f, 0.0f, -1.0f, 100.0f, 100.0f), Coloured(1.0f, 1.0f, 1.0f), &material);
        controller->SubmitSprite(Quad(0.0f, 0.0f, 1.0f, 100.0f, 100.0f), Coloured(1.0f, 1.0f, 1.0f), &material);
        controller->SubmitLightSource(Vantor::ECS::Transform{}, light);
        ASSERT_EQ(controller->shadowedPointLights.size(), 1u);
        Shadows();

        const gv::Texture& map = *light.shadowMap;
        const std::vector<float> depths = AllDepths(map, 6);
        const size_t faceSize = static_cast<size_t>(map.width) * static_cast<size_t>(map.height);
        const char* const names[] = {"+x", "-x", "+y", "-y", "+z", "-z"};
        for (size_t face = 0; face < 6; ++face)
        {
            SCOPED_TRACE(names[face]);
            const auto begin = depths.begin() + static_cast<std::ptrdiff_t>(face * faceSize);
            const float nearest = *std::min_element(begin, begin + static_cast<std::ptrdiff_t>(faceSize));
            // Depth is the distance to the light over the radius: the quads lie
            // one unit away straight along z, and at least sqrt(2) away inside
            // the side faces (their 45 degree edges).
            const float expected = (face >= 4 ? 1.0f : std::sqrt(2.0f)) / light.Radius;
            EXPECT_NEAR(nearest, expected, 2e-3f);
        }
        // Straight ahead of the z faces' centres the distance is exactly 1.
        const size_t centre = static_cast<size_t>(map.height / 2) * static_cast<size_t>(map.width) +
                              static_cast<size_t>(map.width / 2);
        EXPECT_NEAR(depths[4 * faceSize + centre], 0.1f, 1e-4f);
        EXPECT_NEAR(depths[5 * faceSize + centre], 0.1f, 1e-4f);
    }
}
