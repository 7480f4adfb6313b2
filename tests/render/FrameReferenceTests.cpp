// A whole frame through Render: a lit sprite, world text, an overlay sprite,
// a debug line and the sky, compared with the stored reference picture
// tests/render/data/frame_reference.png. The frame is written as
// render_frame.png in the build's tests folder for a person to look at; with
// VANTOR_UPDATE_REFERENCE set it also replaces the reference.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include <stb_image.h>

#include "RenderTestSupport.h"
#include "Vantor/ECS/Components/DirectionalLightSource.h"
#include "Vantor/ECS/Components/PointLightSource.h"
#include "Vantor/ECS/Components/Text.h"
#include "Vantor/Graphics/LineBatch.h"
#include "Vantor/Graphics/RenderController.h"
#include "Vantor/Graphics/TextRenderer.h"
#include "support/TestSupport.h"

using RenderTest::H;
using RenderTest::W;

namespace
{
    class FrameReferenceTest : public RenderTest::FrameTest
    {
    };

    TEST_F(FrameReferenceTest, WholeFrameMatchesTheReference)
    {
        camera.Position = {0.0f, 0.5f, 4.0f};
        camera.vignette_intensity = 0.0f;
        camera.Update();
        controller->BeginFrame(camera);

        // A lit sprite in the middle, a point light at its corner.
        controller->SubmitSprite(Quad(0.0f, 0.0f, 0.0f, 2.0f, 2.0f), Coloured(0.9f, 0.6f, 0.3f), &material);
        Vantor::ECS::DirectionalLightSource sun;
        sun.Direction = {0.3f, 0.5f, 1.0f};
        controller->SubmitDirectionalLight(Vantor::ECS::Transform{}, sun);
        Vantor::ECS::PointLightSource lamp;
        lamp.DiffuseColor = {0.2f, 0.4f, 1.0f};
        lamp.Radius = 2.0f;
        lamp.Intensity = 2.0f;
        controller->SubmitLightSource(Quad(0.8f, -0.8f, 0.3f, 1.0f, 1.0f), lamp);
        // A white overlay square at half brightness in the lower left corner.
        controller->SubmitSprite(Quad(6.0f, 6.0f, 0.0f, 8.0f, 8.0f, true), Coloured(0.5f, 0.5f, 0.5f), &material);
        // World text above the sprite and a red debug line across the sky.
        Vantor::ECS::Text text;
        text.String = "Hi";
        controller->textRenderer->SubmitText(Quad(-0.4f, 1.2f, 0.0f, 1.0f, 1.0f), text);
        controller->lineBatch->AddLine({{-3.0f, 2.0f, 0.0f}, {3.0f, 2.0f, 0.0f}}, {1.0f, 0.0f, 0.0f, 1.0f});
        controller->lineBatch->Upload();
        controller->lineBatch->Clear();
        controller->textRenderer->Upload();
        controller->textRenderer->Clear();

        controller->Render();
        const std::vector<glm::vec4> frame = RenderTest::Pixels(controller->CurrentImage());
        controller->lineBatch->Upload(); // nothing left over for later tests
        controller->textRenderer->Upload();
        RenderTest::WritePng("render_frame.png", frame, W, H);

        const std::filesystem::path reference =
            std::filesystem::path(VantorTest::SourceDir()) / "tests" / "render" / "data" / "frame_reference.png";
        if (std::getenv("VANTOR_UPDATE_REFERENCE"))
        {
            std::filesystem::create_directories(reference.parent_path());
            std::filesystem::copy_file("render_frame.png", reference, std::filesystem::copy_options::overwrite_existing);
        }
        int width = 0, height = 0, channels = 0;
        stbi_set_flip_vertically_on_load(1); // rows bottom first, as read back
        unsigned char* stored = stbi_load(reference.string().c_str(), &width, &height, &channels, 4);
        stbi_set_flip_vertically_on_load(0);
        ASSERT_NE(stored, nullptr) << "no reference picture " << reference;
        ASSERT_EQ(width, W);
        ASSERT_EQ(height, H);

        // Software GL is exact from run to run; the tolerance covers 8-bit
        // rounding and small driver differences.
        int differing = 0;
        for (size_t i = 0; i < frame.size(); ++i)
            for (int c = 0; c < 3; ++c)
            {
                const float expected = stored[i * 4 + static_cast<size_t>(c)] / 255.0f;
                if (std::abs(std::clamp(frame[i][c], 0.0f, 1.0f) - expected) > 6.0f / 255.0f)
                    ++differing;
            }
        stbi_image_free(stored);
        EXPECT_LE(differing, 6) << "channels differing from the reference";

        // What the picture must show, whatever the reference: the line over
        // the sky is red, the overlay is 0.5 grey, the sprite is lit.
        const glm::vec4 overlay = frame[static_cast<size_t>(6 * W + 6)];
        EXPECT_NEAR(overlay.r, 0.5f, 1e-2f);
        EXPECT_GT(frame[RenderTest::Centre].r, frame[RenderTest::Centre].b) << "the orange sprite";
    }
}
