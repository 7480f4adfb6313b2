/*
 * Builds the shared parts of the render tests: the GL environment, one render controller made on
 * first use, and the FrameTest fixture and readback helpers that tests build on. The controller is
 * released by a gtest environment registered after the GL one, so it goes before the context does.
 * FrameTest::SetUp fetches the controller, empties its frame state and drains stale GL errors, so
 * that TearDown's error check sees only what the test raised. Geometry needs exactly one view and
 * runs the material upload, the shadow pass and the geometry pass in that order. Pixels and Depths
 * read level 0 as floats, and WritePng flips those rows for a PNG.
 */
#include "RenderTestSupport.h"

#include <algorithm>
#include <filesystem>
#include <memory>

#include <glad/gl.h>
#include <gtest/gtest.h>
#include <stb_image_write.h>

#include "Platform/OpenGL/Texture.h"
#include "Vantor/Graphics/RenderController.h"
#include "support/GLTestWindow.h"
#include "support/TestSupport.h"

namespace RenderTest
{
    namespace
    {
        VantorTest::GLEnvironment* const g_GL = VantorTest::AddGLEnvironment("render", true);

        // Registered after the GL environment, so torn down before it.
        class ControllerEnvironment : public ::testing::Environment
        {
        public:
            // gtest tears environments down in reverse order of registration, so this reset frees
            // the controller's GL objects while the context is still current.
            void TearDown() override { gv::g_RenderController.reset(); }
        };
        ::testing::Environment* const g_ControllerEnvironment =
            ::testing::AddGlobalTestEnvironment(new ControllerEnvironment);
    }

    bool HasGL() { return g_GL->HasGL(); }

    gv::RenderController& Controller()
    {
        // Made only on the first call; every later call returns the same instance, with whatever
        // state earlier tests left on it.
        if (!gv::g_RenderController)
        {
            // The working-directory object is held only while the constructor runs, so the
            // controller finds its resources relative to the source tree's Editor folder.
            VantorTest::WorkingDirectory editor(std::filesystem::path(VantorTest::SourceDir()) / "Editor");
            gv::g_RenderController = Vantor::CreateScope<gv::RenderController>();
            // The size matches W and H, which the tests' expected target sizes assume.
            gv::g_RenderController->Resize(64, 36);
        }
        return *gv::g_RenderController;
    }

    void FrameTest::SetUp()
    {
        ASSERT_TRUE(HasGL());
        controller = &Controller();
        controller->ClearFrame();
        glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
        camera.viewportWidth = W;
        camera.viewportHeight = H;
        // The aspect is set from the frame itself: 64 / 36, about 1.78.
        camera.Aspect = static_cast<float>(W) / H;
        camera.Position = {0.0f, 0.0f, 5.0f};
        camera.Update();
        // Reads errors until none is left, because glGetError returns one flag per call and
        // TearDown must not blame the test for earlier ones.
        while (glGetError() != GL_NO_ERROR)
        {
        }
    }

    void FrameTest::TearDown()
    {
        if (controller)
            controller->ClearFrame();
        EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    }

    void FrameTest::Geometry()
    {
        ASSERT_EQ(controller->views.size(), 1u);
        controller->UploadMaterialTable();
        controller->ShadowPass();
        controller->GeometryPass(controller->views[0]);
    }

    void FrameTest::FillCurrent(const glm::vec4& colour)
    {
        // Clears level 0 of the current ping-pong image; the vec4 is passed as four contiguous
        // floats matching GL_RGBA and GL_FLOAT.
        glClearTexImage(controller->CurrentImage().id, 0, GL_RGBA, GL_FLOAT, &colour);
    }

    Vantor::ECS::Transform FrameTest::Quad(float x, float y, float z, float sx, float sy, bool screen)
    {
        Vantor::ECS::Transform transform;
        transform.Translation = {x, y, z};
        transform.Scale = {sx, sy, 1.0f};
        transform.InScreenSpace = screen;
        // Recomputes the model matrix from the translation, scale and screen-space flag just set.
        transform.UpdateModelMatrix();
        return transform;
    }

    Vantor::ECS::Sprite FrameTest::Coloured(float r, float g, float b, float a)
    {
        Vantor::ECS::Sprite sprite;
        // emplace_back returns a reference to the new frame, so its colour is set in place.
        sprite.Frames.emplace_back().Colour = {r, g, b, a};
        return sprite;
    }

    gv::SBTexture2D OpaqueThenTranslucent()
    {
        gv::SBTexture2D texture = gv::g_SBTexture2DManager->AllocTexture2D(gv::TextureFormat::RGBA8, 4, 1);
        // Four texels of four bytes each; the last two have alpha 128, which is 128 / 255, about
        // 0.5.
        const unsigned char texels[16] = {255, 255, 255, 255, 255, 255, 255, 255,
                                          255, 255, 255, 128, 255, 255, 255, 128};
        // The texture is one slice of a shared array container, so the upload targets layer
        // texture.slice with a depth of one.
        glTextureSubImage3D(texture.container->texture, 0, 0, 0, static_cast<GLint>(texture.slice), 4, 1, 1, GL_RGBA,
                            GL_UNSIGNED_BYTE, texels);
        return texture;
    }

    int Level0(unsigned texture, unsigned what)
    {
        GLint value = 0;
        glGetTextureLevelParameteriv(texture, 0, what, &value);
        return value;
    }

    std::vector<glm::vec4> Pixels(const gv::Texture& texture)
    {
        std::vector<glm::vec4> pixels(static_cast<size_t>(texture.width * texture.height));
        // The buffer size is passed so GL writes no more than width * height vec4s.
        glGetTextureImage(texture.id, 0, GL_RGBA, GL_FLOAT, static_cast<GLsizei>(pixels.size() * sizeof(glm::vec4)),
                          pixels.data());
        return pixels;
    }

    std::vector<float> Depths(const gv::Texture& texture)
    {
        std::vector<float> depths(static_cast<size_t>(texture.width * texture.height));
        glGetTextureImage(texture.id, 0, GL_DEPTH_COMPONENT, GL_FLOAT,
                          static_cast<GLsizei>(depths.size() * sizeof(float)), depths.data());
        return depths;
    }

    std::string WritePng(const std::string& name, const std::vector<glm::vec4>& pixels, int width, int height)
    {
        std::vector<unsigned char> bytes;
        bytes.reserve(pixels.size() * 4);
        // PNG rows go top first.
        for (int y = height - 1; y >= 0; --y)
            for (int x = 0; x < width; ++x)
            {
                const glm::vec4& p = pixels[static_cast<size_t>(y * width + x)];
                for (int c = 0; c < 4; ++c)
                    bytes.push_back(static_cast<unsigned char>(std::clamp(c == 3 ? 1.0f : p[c], 0.0f, 1.0f) * 255.0f + 0.5f));
            }
        const std::string path = (std::filesystem::current_path() / name).string();
        stbi_write_png(path.c_str(), width, height, 4, bytes.data(), width * 4);
        return path;
    }
}
