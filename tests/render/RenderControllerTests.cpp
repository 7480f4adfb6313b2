// The render controller on a headless 64 x 36 context: its targets, its
// programs, and frames read back with float precision.

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include <glad/gl.h>

#include "RenderTestSupport.h"
#include "Platform/OpenGL/SparseBindlessTextureArray.h"
#include "Platform/OpenGL/Texture.h"
#include "Vantor/ECS/Components/DirectionalLightSource.h"
#include "Vantor/ECS/Components/PointLightSource.h"
#include "Vantor/ECS/Components/Sprite.h"
#include "Vantor/ECS/Components/Transform.h"
#include "Vantor/Graphics/Camera.h"
#include "Vantor/Graphics/Material.h"
#include "Vantor/Graphics/RenderController.h"
#include "Vantor/ResourceManager/ResourceManager.h"
#include "support/TestSupport.h"

using Textures = Vantor::System::ResourceManager<gv::Texture, std::string>;
using RenderTest::Controller;
using RenderTest::Level0;
using RenderTest::Pixels;

namespace
{
    // Each named target from the resource manager must have the format and size expected at 64 x
    // 36. The window-sized ones follow the frame, while the four cascade maps and the two dummy
    // shadow colour textures stay 1024 x 1024.
    TEST(RenderControllerTargets, TargetsHaveTheirFormatsAndSizes)
    {
        gv::RenderController& controller = Controller();
        struct Target
        {
            const char* name;
            GLint format;
            GLint width;
            GLint height;
        };
        const Target targets[] = {
            {"gBuffer_albedo", GL_RGBA16F, 64, 36},
            {"gBuffer_normal", GL_RGBA16F, 64, 36},
            {"gBuffer_material", GL_RGBA16F, 64, 36},
            {"gBuffer_depth", GL_DEPTH_COMPONENT24, 64, 36},
            {"0internalTexture", GL_RGBA16F, 64, 36},
            {"1internalTexture", GL_RGBA16F, 64, 36},
            {"intermediateTexture", GL_RGBA16F, 64, 36},
            {"0directionallightmap", GL_DEPTH_COMPONENT32F, 1024, 1024},
            {"1directionallightmap", GL_DEPTH_COMPONENT32F, 1024, 1024},
            {"2directionallightmap", GL_DEPTH_COMPONENT32F, 1024, 1024},
            {"3directionallightmap", GL_DEPTH_COMPONENT32F, 1024, 1024},
            {"dummyShadowColor", GL_RGBA8, 1024, 1024},
            {"dummyShadowCubeColor", GL_RGBA8, 1024, 1024},
        };
        for (const Target& target : targets)
        {
            // Tags any failure below with the target's name; the ASSERTs stop the test before
            // Level0 would query a missing texture or a zero name.
            SCOPED_TRACE(target.name);
            const gv::Texture* texture = Textures::Get(target.name);
            ASSERT_NE(texture, nullptr);
            ASSERT_NE(texture->id, 0u);
            EXPECT_EQ(Level0(texture->id, GL_TEXTURE_INTERNAL_FORMAT), target.format);
            EXPECT_EQ(Level0(texture->id, GL_TEXTURE_WIDTH), target.width);
            EXPECT_EQ(Level0(texture->id, GL_TEXTURE_HEIGHT), target.height);
        }
        // The controller's cascadeMaps must be the very objects stored under
        // "0directionallightmap" to "3directionallightmap", compared by pointer.
        for (size_t i = 0; i < 4; ++i)
            EXPECT_EQ(controller.cascadeMaps[i], Textures::Get(std::to_string(i) + "directionallightmap"));

        // viewportFrameBuffer is held through a smart pointer, hence get(); each of the five must
        // be complete at the current size.
        const gv::FrameBuffer* buffers[] = {&controller.gBuffer, &controller.pingPongFrameBuffers[0],
                                            &controller.pingPongFrameBuffers[1], &controller.intermediateFrameBuffer,
                                            controller.viewportFrameBuffer.get()};
        for (const gv::FrameBuffer* buffer : buffers)
            EXPECT_EQ(glCheckNamedFramebufferStatus(buffer->frameBuffer, GL_FRAMEBUFFER),
                      static_cast<GLenum>(GL_FRAMEBUFFER_COMPLETE));
        // Three colour attachments, matching the three RGBA16F gBuffer textures listed above.
        EXPECT_EQ(controller.gBuffer.colorAttachments, 3u);
        // The viewport texture is 8-bit RGB, unlike the float targets.
        EXPECT_EQ(Level0(controller.viewportTexture->id, GL_TEXTURE_INTERNAL_FORMAT), GL_RGB8);
    }

    TEST(RenderControllerTargets, EveryProgramLinks)
    {
        gv::RenderController& controller = Controller();
        for (size_t i = 0; i < gv::RenderController::Programs.size(); ++i)
        {
            SCOPED_TRACE(i);
            // Programs is a static table of member pointers; applying one to this controller picks
            // that program's holder, and get() gives the raw Shader, which must exist and have
            // linked.
            const gv::Shader* program = (controller.*gv::RenderController::Programs[i]).get();
            ASSERT_NE(program, nullptr);
            GLint linked = GL_FALSE;
            glGetProgramiv(program->program, GL_LINK_STATUS, &linked);
            EXPECT_EQ(linked, GL_TRUE);
        }
    }

    // A resize replaces each target's GL storage but keeps the same gv::Texture objects in the
    // resource manager, so pointers held elsewhere stay valid.
    TEST(RenderControllerTargets, ResizeKeepsTheTextureObjects)
    {
        gv::RenderController& controller = Controller();
        const char* names[] = {"gBuffer_albedo", "gBuffer_depth", "0internalTexture", "intermediateTexture"};
        std::vector<gv::Texture*> before;
        std::vector<GLuint> oldNames;
        for (const char* name : names)
        {
            before.push_back(Textures::Get(name));
            oldNames.push_back(before.back()->id);
        }

        // A 0 x 0 request ends up as 1 x 1 targets, as the checks below show, and the gBuffer
        // stays complete.
        controller.Resize(0, 0);
        for (size_t i = 0; i < before.size(); ++i)
        {
            SCOPED_TRACE(names[i]);
            EXPECT_EQ(Textures::Get(names[i]), before[i]);
            EXPECT_EQ(Level0(before[i]->id, GL_TEXTURE_WIDTH), 1);
            EXPECT_EQ(Level0(before[i]->id, GL_TEXTURE_HEIGHT), 1);
            // The old GL names must be gone, so the storage was recreated rather than resized in
            // place.
            EXPECT_FALSE(glIsTexture(oldNames[i])) << "the old storage is deleted";
        }
        EXPECT_EQ(glCheckNamedFramebufferStatus(controller.gBuffer.frameBuffer, GL_FRAMEBUFFER),
                  static_cast<GLenum>(GL_FRAMEBUFFER_COMPLETE));
        // The view's albedo target still points at the same object after the resize.
        EXPECT_EQ(controller.viewTargets.albedo, before[0]);

        // Restores 64 x 36, because the controller is shared with the later tests; the error check
        // covers both resizes.
        controller.Resize(64, 36);
        EXPECT_EQ(Level0(before[0]->id, GL_TEXTURE_WIDTH), 64);
        EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    }

    // Without a BeginFrame call there is no view, so Render must draw no primitive even with a
    // sprite submitted.
    TEST(RenderControllerFrame, NoViewDrawsNothing)
    {
        gv::RenderController& controller = Controller();
        controller.ClearFrame();
        gv::Material material;
        Vantor::ECS::Sprite sprite;
        sprite.Frames.emplace_back();
        controller.SubmitSprite(Vantor::ECS::Transform{}, sprite, &material);

        // The primitives-generated query counts everything Render emits. primitives starts at 1,
        // so a result that was never written fails the check.
        GLuint query = 0;
        glCreateQueries(GL_PRIMITIVES_GENERATED, 1, &query);
        glBeginQuery(GL_PRIMITIVES_GENERATED, query);
        controller.Render();
        glEndQuery(GL_PRIMITIVES_GENERATED);
        GLuint primitives = 1;
        glGetQueryObjectuiv(query, GL_QUERY_RESULT, &primitives);
        glDeleteQueries(1, &query);
        EXPECT_EQ(primitives, 0u);
        // Clears the submitted sprite so the next test starts with an empty opaque queue.
        controller.ClearFrame();
        EXPECT_TRUE(controller.opaqueQueue.empty());
    }
}
