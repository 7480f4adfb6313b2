// The renderer at a render scale below 1, as on a software rasteriser: its
// window-sized targets are that fraction of the window, the image is scaled up
// to the whole window, and the overlay and the screen text land on the same
// window pixels as at scale 1, where the buttons take the cursor.

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include <glad/gl.h>

#include "RenderTestSupport.h"
#include "Platform/OpenGL/RenderScale.h"
#include "Platform/OpenGL/Texture.h"
#include "Vantor/ECS/Components/Button.h"
#include "Vantor/ECS/Components/DirectionalLightSource.h"
#include "Vantor/ECS/Components/Meta.h"
#include "Vantor/ECS/Components/Text.h"
#include "Vantor/ECS/ECSManager.h"
#include "Vantor/Graphics/RenderController.h"
#include "Vantor/Graphics/TextRenderer.h"
#include "Vantor/IO/InputManager.h"
#include "Vantor/ResourceManager/ResourceManager.h"
#include "Vantor/Systems/ButtonSystem.h"

using Textures = Vantor::System::ResourceManager<gv::Texture, std::string>;
using RenderTest::H;
using RenderTest::Level0;
using RenderTest::W;

namespace
{
    // The window's pixels as RGBA bytes, rows bottom first.
    using Picture = std::vector<std::array<uint8_t, 4>>;

    // The controller goes back to scale 1 after each test: the other tests
    // of the program read its targets at the window's size.
    class RenderScaleTest : public RenderTest::FrameTest
    {
    protected:
        void TearDown() override
        {
            controller->SetRenderScale(1.0f);
            FrameTest::TearDown();
        }
    };

    struct TargetScaleCase
    {
        const char* Name;
        float Scale;
        GLint Width;
        GLint Height;
    };

    TEST_F(RenderScaleTest, WindowSizedTargetsAreTheScaledWindowAndTheRestKeepTheirSizes)
    {
        const char* const windowSized[] = {"gBuffer_albedo",   "gBuffer_normal",      "gBuffer_material",
                                           "gBuffer_depth",    "0internalTexture",    "1internalTexture",
                                           "intermediateTexture", "occlusionBlurTexture"};
        const TargetScaleCase cases[] = {
            {.Name = "Half", .Scale = 0.5f, .Width = 32, .Height = 18},
            {.Name = "Third", .Scale = 1.0f / 3.0f, .Width = 21, .Height = 12},
            {.Name = "Tiny", .Scale = 0.001f, .Width = 1, .Height = 1},
            {.Name = "Full", .Scale = 1.0f, .Width = 64, .Height = 36},
        };
        for (const TargetScaleCase& c : cases)
        {
            SCOPED_TRACE(c.Name);
            ASSERT_TRUE(controller->SetRenderScale(c.Scale));
            EXPECT_EQ(controller->RenderScale(), c.Scale);
            for (const char* name : windowSized)
            {
                SCOPED_TRACE(name);
                const gv::Texture* texture = Textures::Get(name);
                ASSERT_NE(texture, nullptr);
                EXPECT_EQ(Level0(texture->id, GL_TEXTURE_WIDTH), c.Width);
                EXPECT_EQ(Level0(texture->id, GL_TEXTURE_HEIGHT), c.Height);
            }
            EXPECT_EQ(Level0(controller->viewportTexture->id, GL_TEXTURE_WIDTH), c.Width);
            EXPECT_EQ(Level0(controller->viewportTexture->id, GL_TEXTURE_HEIGHT), c.Height);
            EXPECT_EQ(Level0(Textures::Get("0directionallightmap")->id, GL_TEXTURE_WIDTH), 1024);
            for (const gv::FrameBuffer* buffer : {&controller->gBuffer, &controller->pingPongFrameBuffers[0],
                                                  &controller->pingPongFrameBuffers[1],
                                                  &controller->intermediateFrameBuffer,
                                                  controller->viewportFrameBuffer.get()})
                EXPECT_EQ(glCheckNamedFramebufferStatus(buffer->frameBuffer, GL_FRAMEBUFFER),
                          static_cast<GLenum>(GL_FRAMEBUFFER_COMPLETE));
        }

        // A scale outside (0, 1] is refused and changes nothing.
        ASSERT_TRUE(controller->SetRenderScale(0.5f));
        for (float refused : {0.0f, -0.5f, 1.5f, std::numeric_limits<float>::quiet_NaN()})
        {
            SCOPED_TRACE(refused);
            EXPECT_FALSE(controller->SetRenderScale(refused));
            EXPECT_EQ(controller->RenderScale(), 0.5f);
            EXPECT_EQ(Level0(Textures::Get("gBuffer_albedo")->id, GL_TEXTURE_WIDTH), 32);
        }

        // A resize keeps the scale: minimised, then a larger window.
        controller->OnWindowResize(0, 0);
        EXPECT_EQ(Level0(Textures::Get("gBuffer_albedo")->id, GL_TEXTURE_WIDTH), 1);
        controller->OnWindowResize(100, 50);
        EXPECT_EQ(Level0(Textures::Get("gBuffer_albedo")->id, GL_TEXTURE_WIDTH), 50);
        EXPECT_EQ(Level0(Textures::Get("1internalTexture")->id, GL_TEXTURE_HEIGHT), 25);
        EXPECT_EQ(Level0(controller->viewportTexture->id, GL_TEXTURE_WIDTH), 50);
        controller->OnWindowResize(W, H);
    }

    // The menu's parts on a 64 x 36 window: a lit sprite in the middle, the
    // start button's face as an overlay quad and a screen text, placed in
    // the game's 1600 x 900 screen.
    class RenderScaleFrameTest : public RenderScaleTest
    {
    protected:
        void SetUp() override
        {
            RenderScaleTest::SetUp();
            camera.viewportWidth = 1600;
            camera.viewportHeight = 900;
            camera.vignette_intensity = 0.0f;
            camera.Update();

            world.RegisterComponent<Vantor::ECS::Meta>();
            world.RegisterComponent<Vantor::ECS::Transform>();
            world.RegisterComponent<Vantor::ECS::Button>();
            buttons = world.RegisterSystem<Vantor::ECS::ButtonSystem>();
            Vantor::ECS::Signature signature;
            signature.set(world.GetComponentType<Vantor::ECS::Transform>());
            signature.set(world.GetComponentType<Vantor::ECS::Button>());
            world.SetSystemMask<Vantor::ECS::ButtonSystem>(signature);
            button = world.CreateEntity();
            world.AddComponent(button, Vantor::ECS::Meta{});
            // 400 x 200 units centred at (400, 300): window pixels 8 to 24
            // across, 8 to 16 up.
            world.AddComponent(button, Quad(400.0f, 300.0f, 0.0f, 400.0f, 200.0f, true));
            world.AddComponent(button, Vantor::ECS::Button{});

            Vantor::System::g_MouseState = Vantor::CreateScope<Vantor::System::MouseState>();
            Vantor::System::g_ViewportRect = Vantor::CreateScope<Vantor::System::ViewportRect>();
            Vantor::System::g_ViewportRect->Width = static_cast<float>(W);
            Vantor::System::g_ViewportRect->Height = static_cast<float>(H);
        }

        void TearDown() override
        {
            Vantor::System::g_MouseState.reset();
            Vantor::System::g_ViewportRect.reset();
            RenderScaleTest::TearDown();
        }

        // One whole frame through Render at the scale, read from the window.
        Picture Frame(float scale)
        {
            EXPECT_TRUE(controller->SetRenderScale(scale));
            controller->ClearFrame();
            controller->BeginFrame(camera);
            controller->SubmitSprite(Quad(0.0f, 0.0f, 0.0f, 2.0f, 2.0f), Coloured(0.6f, 0.4f, 0.2f), &material);
            Vantor::ECS::DirectionalLightSource sun;
            sun.Direction = {0.3f, 0.5f, 1.0f};
            controller->SubmitDirectionalLight(Vantor::ECS::Transform{}, sun);
            controller->SubmitSprite(*world.GetComponentManager().GetComponent<Vantor::ECS::Transform>(button),
                                     Coloured(0.25f, 0.375f, 0.625f), &material);
            Vantor::ECS::Text text;
            text.String = "Start";
            controller->textRenderer->SubmitText(Quad(900.0f, 600.0f, 0.0f, 300.0f, 300.0f, true), text);
            controller->lineBatch->Upload();
            controller->textRenderer->Upload();
            controller->textRenderer->Clear();
            controller->Render();
            controller->textRenderer->Upload(); // nothing left over for later tests

            Picture picture(static_cast<size_t>(W * H));
            glBindFramebuffer(GL_FRAMEBUFFER, 0);
            glReadPixels(0, 0, W, H, GL_RGBA, GL_UNSIGNED_BYTE, picture.data());
            return picture;
        }

        // The button's state after one update with the cursor on the window
        // pixel (column, row from the bottom).
        Vantor::ECS::ButtonState HoverAt(int column, int row)
        {
            Vantor::ECS::Button& state = *world.GetComponentManager().GetComponent<Vantor::ECS::Button>(button);
            state.state = static_cast<int32_t>(Vantor::ECS::ButtonState::IDLE);
            // Window pixels count downwards from the top; the cursor is on
            // the pixel's centre.
            Vantor::System::g_MouseState->CursorPosition = {static_cast<float>(column) + 0.5f,
                                                            static_cast<float>(H - 1 - row) + 0.5f};
            buttons->OnUpdate(0.016f, world.GetComponentManager());
            return static_cast<Vantor::ECS::ButtonState>(state.state);
        }

        // Where the picture shows the button's face (0.25, 0.375, 0.625).
        static std::vector<size_t> Face(const Picture& picture)
        {
            return Where(picture, [](const std::array<uint8_t, 4>& p) {
                return std::abs(p[0] - 64) <= 1 && std::abs(p[1] - 96) <= 1 && std::abs(p[2] - 159) <= 1;
            });
        }
        // Where it is white: the text.
        static std::vector<size_t> White(const Picture& picture)
        {
            return Where(picture,
                         [](const std::array<uint8_t, 4>& p) { return p[0] == 255 && p[1] == 255 && p[2] == 255; });
        }
        template <typename Test>
        static std::vector<size_t> Where(const Picture& picture, Test&& test)
        {
            std::vector<size_t> found;
            for (size_t i = 0; i < picture.size(); ++i)
                if (test(picture[i]))
                    found.push_back(i);
            return found;
        }

        Vantor::ECS::ECSManager world;
        Vantor::ECS::ButtonSystem* buttons = nullptr;
        Vantor::ECS::EntityID button = 0;
    };

    TEST_F(RenderScaleFrameTest, OverlayTextAndButtonsKeepTheirWindowPixelsAtEveryScale)
    {
        const Picture full = Frame(1.0f);
        const std::vector<size_t> face = Face(full);
        const std::vector<size_t> white = White(full);
        ASSERT_EQ(face.size(), 16u * 8u) << "the button's face covers 16 x 8 window pixels";
        ASSERT_GT(white.size(), 10u) << "the text's pixels";

        for (float scale : {Vantor::Graphics::kSoftwareRenderScale, 0.3f})
        {
            SCOPED_TRACE(scale);
            const Picture scaled = Frame(scale);
            ASSERT_EQ(Textures::Get("gBuffer_albedo")->width, static_cast<int32_t>(std::lround(W * scale)));

            // The overlay and the text are drawn at the window's size: the
            // same pixels as at scale 1, as sharp.
            EXPECT_EQ(Face(scaled), face);
            EXPECT_EQ(White(scaled), white);

            // The scene is scaled up over the whole window: the lit sprite
            // stays in the middle, the corners show the sky.
            for (size_t i : {RenderTest::Centre, size_t{0}, size_t{W * H - 1}})
                for (int c = 0; c < 3; ++c)
                    EXPECT_NEAR(scaled[i][c], full[i][c], 24) << "pixel " << i << " channel " << c;
        }

        // The button takes the cursor on the pixels its face is drawn on, and
        // only there, whatever the scale.
        for (float scale : {1.0f, Vantor::Graphics::kSoftwareRenderScale})
        {
            SCOPED_TRACE(scale);
            ASSERT_TRUE(controller->SetRenderScale(scale));
            const int left = static_cast<int>(face.front() % W);
            const int bottom = static_cast<int>(face.front() / W);
            const int right = static_cast<int>(face.back() % W);
            const int top = static_cast<int>(face.back() / W);
            EXPECT_EQ(HoverAt(left, bottom), Vantor::ECS::ButtonState::HOVERED);
            EXPECT_EQ(HoverAt(right, top), Vantor::ECS::ButtonState::HOVERED);
            EXPECT_EQ(HoverAt(left - 1, bottom), Vantor::ECS::ButtonState::IDLE);
            EXPECT_EQ(HoverAt(right, top + 1), Vantor::ECS::ButtonState::IDLE);
        }
    }
}
