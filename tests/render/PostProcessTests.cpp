// Post-processing steps on a 64 x 36 frame: bloom threshold, vignette, fog,
// overlay, the sky, and the debug lines over the sky and sprites.

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include <glad/gl.h>
#include <stb_image.h>

#include "RenderTestSupport.h"
#include "Platform/OpenGL/Texture.h"
#include "Vantor/ECS/Components/DirectionalLightSource.h"
#include "Vantor/ECS/Components/PointLightSource.h"
#include "Vantor/ECS/Components/Sprite.h"
#include "Vantor/ECS/Components/Transform.h"
#include "Vantor/Graphics/Camera.h"
#include "Vantor/Graphics/LineBatch.h"
#include "Vantor/Graphics/Material.h"
#include "Vantor/Graphics/RenderController.h"
#include "support/TestSupport.h"

using RenderTest::Controller;
using RenderTest::Pixels;

namespace
{
    using RenderTest::Centre;
    using RenderTest::H;
    using RenderTest::W;

    class PostProcessTest : public RenderTest::FrameTest
    {
    protected:
        // The state Render leaves for the post-processing steps.
        void PostState()
        {
            controller->UploadMaterialTable();
            controller->ShadowPass();
            controller->SetDepthTest(false);
            glEnable(GL_BLEND);
            controller->SetBlending(gv::BlendFactor::One, gv::BlendFactor::Zero);
        }
    };

    TEST_F(PostProcessTest, BloomPassesOnlyWhatIsAboveTheThreshold)
    {
        controller->BeginFrame(camera);
        const gv::RenderView& view = controller->views[0];
        ASSERT_EQ(view.bloomThreshold, 0.99f);
        PostState();
        struct Case
        {
            const char* name;
            float grey;
            float expected;
        };
        // A uniform image stays uniform under the blur, whose weights add up
        // to 1: what passes the threshold is added once more.
        for (const Case c : {Case{"above", 1.0f, 2.0f}, Case{"just below", 0.98f, 0.98f}})
        {
            SCOPED_TRACE(c.name);
            FillCurrent(glm::vec4(c.grey, c.grey, c.grey, 1.0f));
            const int16_t index = controller->pingPongIndex;
            controller->Bloom(view);
            EXPECT_EQ(controller->pingPongIndex, index);
            EXPECT_NEAR(Pixels(controller->CurrentImage())[Centre].g, c.expected, 2e-2f);
        }
    }

    TEST_F(PostProcessTest, VignetteOfNoIntensityIsSkipped)
    {
        camera.vignette_intensity = 0.0f;
        controller->BeginFrame(camera);
        camera.vignette_intensity = 0.5f;
        controller->BeginFrame(camera);
        PostState();

        const int16_t index = controller->pingPongIndex;
        controller->Vignette(controller->views[0]);
        EXPECT_EQ(controller->pingPongIndex, index);
        controller->Vignette(controller->views[1]);
        EXPECT_EQ(controller->pingPongIndex, 1 - index);
    }

    TEST_F(PostProcessTest, FogGrowsWithDistance)
    {
        struct Case
        {
            const char* name;
            float distance;
            float factor;
        };
        // Default fog: distance 10, density 0.01.
        for (const Case c : {Case{"100 units: none", 100.0f, 0.0f}, Case{"1000 units: almost all", 1000.0f, 0.99955f}})
        {
            SCOPED_TRACE(c.name);
            controller->ClearFrame();
            controller->BeginFrame(camera);
            const float z = 5.0f - c.distance;
            controller->SubmitSprite(Quad(0.0f, 0.0f, z, c.distance, c.distance), Coloured(1, 1, 1), &material);
            Geometry();
            controller->SetDepthTest(false);
            controller->SetBlending(gv::BlendFactor::One, gv::BlendFactor::Zero);
            FillCurrent(glm::vec4(0.0f, 0.0f, 0.0f, 1.0f));
            controller->DistanceFog(controller->views[0]);
            const glm::vec4 pixel = Pixels(controller->CurrentImage())[Centre];
            const glm::vec3 fog = controller->views[0].fogColor;
            EXPECT_NEAR(pixel.r, fog.r * c.factor, 2e-3f);
            EXPECT_NEAR(pixel.b, fog.b * c.factor, 2e-3f);
        }
    }

    TEST_F(PostProcessTest, OverlayIsNotGammaCorrected)
    {
        controller->BeginFrame(camera);
        controller->SubmitSprite(Quad(32.0f, 18.0f, 0.0f, 16.0f, 16.0f, true), Coloured(0.5f, 0.5f, 0.5f), &material);
        ASSERT_EQ(controller->overlayQueue.size(), 1u);
        PostState();
        FillCurrent(glm::vec4(0.0f, 0.0f, 0.0f, 1.0f));
        controller->DrawOverlay(controller->views[0]);

        const std::vector<glm::vec4> image = Pixels(controller->CurrentImage());
        EXPECT_NEAR(image[Centre].r, 0.5f, 1e-3f);
        EXPECT_EQ(image[0], glm::vec4(0.0f, 0.0f, 0.0f, 1.0f)) << "outside the sprite";
    }

    // The test sky of res/kek (made by tools/MakeResources): its colour
    // depends on the elevation of the direction alone.
    glm::vec3 SkyColour(float elevation)
    {
        const glm::vec3 zenith(38, 74, 150), horizon(196, 212, 232), ground(52, 50, 58);
        const glm::vec3 colour = elevation >= 0.0f ? glm::mix(horizon, zenith, std::pow(elevation, 0.6f))
                                                   : glm::mix(horizon, ground, std::pow(-elevation, 0.4f));
        return colour / 255.0f;
    }

    TEST_F(PostProcessTest, SkyTurnsAsTheCameraTurns)
    {
        struct Case
        {
            const char* name;
            float pitch; // degrees, up positive
        };
        for (const Case c : {Case{"level", 0.0f}, Case{"30 degrees up", 30.0f}, Case{"20 degrees down", -20.0f}})
        {
            SCOPED_TRACE(c.name);
            controller->ClearFrame();
            // The view rotation turns the world the other way.
            camera.Orientation = glm::angleAxis(glm::radians(-c.pitch), glm::vec3(1.0f, 0.0f, 0.0f));
            camera.Update();
            controller->BeginFrame(camera);
            Geometry();
            controller->SetDepthTest(false);
            FillCurrent(glm::vec4(0.0f));
            controller->DrawSkybox(controller->views[0]);

            // The direction through the centre pixel (32, 18), turned up by
            // the pitch, as a camera that sees the sky turn with it sees it.
            const float tanHalf = std::tan(glm::radians(camera.FOV) * 0.5f);
            const glm::vec3 ray = glm::normalize(glm::vec3((32.5f / W * 2.0f - 1.0f) * tanHalf * camera.Aspect,
                                                           (18.5f / H * 2.0f - 1.0f) * tanHalf, -1.0f));
            const float p = glm::radians(c.pitch);
            const float elevation = ray.y * std::cos(p) - ray.z * std::sin(p);
            const glm::vec3 seen(Pixels(controller->CurrentImage())[Centre]);
            const glm::vec3 expected = SkyColour(elevation);
            for (int channel = 0; channel < 3; ++channel)
                EXPECT_NEAR(seen[channel], expected[channel], 4.0f / 255.0f) << "channel " << channel;
        }
    }

    // A red debug line across the middle of a whole frame: it is drawn last,
    // without depth test, so it shows unchanged over the sky and over a lit
    // sprite in front of it, while the pixels beside it keep what is behind.
    TEST_F(PostProcessTest, DebugLinesShowOverTheSkyAndThroughSprites)
    {
        struct Case
        {
            const char* name;
            bool sprite;
        };
        Vantor::ECS::DirectionalLightSource sun;
        sun.Direction = {0.0f, 0.0f, 1.0f};
        for (const Case c : {Case{"over the sky", false}, Case{"through a sprite in front", true}})
        {
            SCOPED_TRACE(c.name);
            controller->ClearFrame();
            controller->BeginFrame(camera);
            controller->SubmitDirectionalLight(Vantor::ECS::Transform{}, sun);
            if (c.sprite) // nearer the camera than the line
                controller->SubmitSprite(Quad(0.0f, 0.0f, 1.0f, 2.0f, 2.0f), Coloured(0.1f, 0.9f, 0.1f), &material);
            controller->lineBatch->AddLine({{-3.0f, 0.0f, 0.0f}, {3.0f, 0.0f, 0.0f}}, {1.0f, 0.0f, 0.0f, 1.0f});
            controller->lineBatch->Upload();
            controller->lineBatch->Clear();
            controller->Render();
            const std::vector<glm::vec4> image = Pixels(controller->CurrentImage());
            controller->lineBatch->Upload(); // nothing left over for later tests

            const glm::vec3 line(image[Centre]);
            EXPECT_NEAR(line.r, 1.0f, 1e-3f);
            EXPECT_NEAR(line.g, 0.0f, 1e-3f);
            EXPECT_NEAR(line.b, 0.0f, 1e-3f);
            // Five rows above the line: the sprite's green or the sky's blue.
            const glm::vec3 beside(image[Centre + 5 * W]);
            if (c.sprite)
            {
                EXPECT_GT(beside.g, beside.r + 0.2f);
                EXPECT_GT(beside.g, beside.b + 0.2f);
            }
            else
            {
                EXPECT_GT(beside.b, beside.r + 0.05f);
                EXPECT_GT(beside.r, 0.2f) << "the sky, not the black of an empty frame";
            }
        }
    }
}
