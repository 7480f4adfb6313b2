/*
 * Tests how FrameBuffer numbers colour attachments, sets draw buffers from their count and reports
 * incomplete status. Attached and DrawBuffer read the attachment and draw-buffer state back from
 * GL. The incomplete cases check both the critical log and the recorded stops that Validate
 * produces. The status-message table is tested on its own, without a context.
 */
#include <functional>
#include <string>
#include <vector>

#include "GLTest.h"
#include "Platform/OpenGL/FrameBuffer.h"
#include "Platform/OpenGL/Texture.h"
#include "support/TestSupport.h"

using gv::TextureFormat;
using gv::TextureType;

namespace
{
    using FrameBufferTest = GLTest::Fixture;

    // Returns the object name at the attachment point: 0 when nothing is attached there, -1 only
    // if the query leaves it untouched.
    GLint Attached(const gv::FrameBuffer& frameBuffer, GLenum attachment)
    {
        GLint name = -1;
        glGetNamedFramebufferAttachmentParameteriv(frameBuffer.frameBuffer, attachment,
                                                   GL_FRAMEBUFFER_ATTACHMENT_OBJECT_NAME, &name);
        return name;
    }

    // Draw-buffer state belongs to the bound draw frame buffer, so it is bound for the query and
    // the default is bound again afterwards.
    GLint DrawBuffer(const gv::FrameBuffer& frameBuffer, int index)
    {
        GLint buffer = -1;
        glBindFramebuffer(GL_DRAW_FRAMEBUFFER, frameBuffer.frameBuffer);
        glGetIntegerv(GL_DRAW_BUFFER0 + index, &buffer);
        glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
        return buffer;
    }
}

TEST_F(FrameBufferTest, ColourAttachmentsAreCountedAndDrawn)
{
    gv::Texture first(64, 36, TextureFormat::RGBA16F, TextureType::Texture2D);
    gv::Texture second(32, 16, TextureFormat::RGBA8, TextureType::Texture2D);
    gv::Texture depth(32, 16, TextureFormat::Depth32F, TextureType::Texture2D);

    gv::FrameBuffer frameBuffer;
    EXPECT_NE(frameBuffer.frameBuffer, 0u);
    frameBuffer.AttachColorTexture(first);
    frameBuffer.AttachColorTexture(second);
    frameBuffer.AttachDepthTexture(depth);
    // The depth texture is not counted.
    EXPECT_EQ(frameBuffer.colorAttachments, 2u);
    // The recorded size is 32 x 16, the later colour texture's, not the first one's 64 x 36.
    EXPECT_EQ(frameBuffer.width, 32);
    EXPECT_EQ(frameBuffer.height, 16);
    EXPECT_EQ(Attached(frameBuffer, GL_COLOR_ATTACHMENT0), static_cast<GLint>(first.id));
    EXPECT_EQ(Attached(frameBuffer, GL_COLOR_ATTACHMENT1), static_cast<GLint>(second.id));
    EXPECT_EQ(Attached(frameBuffer, GL_DEPTH_ATTACHMENT), static_cast<GLint>(depth.id));
    frameBuffer.SetDrawBuffers();
    EXPECT_EQ(DrawBuffer(frameBuffer, 0), GL_COLOR_ATTACHMENT0);
    EXPECT_EQ(DrawBuffer(frameBuffer, 1), GL_COLOR_ATTACHMENT1);
    frameBuffer.Validate();

    // Detaching starts the numbering again at 0.
    frameBuffer.DetachColorTextures();
    EXPECT_EQ(frameBuffer.colorAttachments, 0u);
    frameBuffer.AttachColorTexture(second);
    EXPECT_EQ(frameBuffer.colorAttachments, 1u);
    EXPECT_EQ(Attached(frameBuffer, GL_COLOR_ATTACHMENT0), static_cast<GLint>(second.id));
    // Reattaching after the detach lands at slot 0; slot 1, freed by the detach, reports no
    // object.
    EXPECT_EQ(Attached(frameBuffer, GL_COLOR_ATTACHMENT1), 0);
    // Complete frame buffers make Validate log nothing.
    EXPECT_TRUE(VantorTest::Log().Messages().empty());
}

TEST_F(FrameBufferTest, DepthOnlyFrameBufferDrawsNoColour)
{
    gv::Texture depth(64, 36, TextureFormat::Depth32F, TextureType::Texture2D);
    gv::RenderBuffer renderBuffer;
    EXPECT_NE(renderBuffer.renderBuffer, 0u);
    glNamedRenderbufferStorage(renderBuffer.renderBuffer, GL_DEPTH_COMPONENT24, 64, 36);

    gv::FrameBuffer frameBuffer;
    frameBuffer.AttachDepthTexture(depth);
    // A depth attachment alone leaves the recorded size at 0.
    EXPECT_EQ(frameBuffer.width, 0);
    frameBuffer.SetDrawBuffers();
    // With no colour attachments the draw buffer is GL_NONE, which lets a depth-only frame buffer
    // validate.
    EXPECT_EQ(DrawBuffer(frameBuffer, 0), GL_NONE);
    frameBuffer.Validate();

    // This replaces the depth texture at the same attachment point.
    frameBuffer.AttachDepthRenderBuffer(renderBuffer);
    EXPECT_EQ(Attached(frameBuffer, GL_DEPTH_ATTACHMENT), static_cast<GLint>(renderBuffer.renderBuffer));
    frameBuffer.Validate();
    EXPECT_TRUE(VantorTest::Log().Messages().empty());
}

TEST_F(FrameBufferTest, IncompleteFrameBuffersAreReportedByStatus)
{
    gv::Texture colour(64, 36, TextureFormat::RGBA8, TextureType::Texture2D);
    gv::Texture depth(64, 36, TextureFormat::Depth32F, TextureType::Texture2D);
    gv::Texture cube(64, 64, TextureFormat::RGBA8, TextureType::CubeMap);
    gv::RenderBuffer depthBuffer, stencilBuffer;
    glNamedRenderbufferStorage(depthBuffer.renderBuffer, GL_DEPTH_COMPONENT24, 64, 36);
    glNamedRenderbufferStorage(stencilBuffer.renderBuffer, GL_STENCIL_INDEX8, 64, 36);

    struct Case
    {
        const char* Name;
        std::function<void(gv::FrameBuffer&)> Build;
        const char* Message;
    };
    // Each build provokes one incomplete status. The layered case, a cube map beside a plain 2D
    // texture, is expected to read as unknown error, the message the status table gives
    // GL_FRAMEBUFFER_INCOMPLETE_LAYER_TARGETS.
    const Case cases[] = {
        {.Name = "nothing attached",
         .Build = [](gv::FrameBuffer&) {},
         .Message = "Framebuffer incomplete missing attachment."},
        {.Name = "depth texture as colour",
         .Build = [&](gv::FrameBuffer& f) { f.AttachColorTexture(depth); },
         .Message = "Framebuffer incomplete attachment."},
        {.Name = "separate depth and stencil buffers",
         .Build =
             [&](gv::FrameBuffer& f) {
                 f.AttachColorTexture(colour);
                 f.AttachDepthRenderBuffer(depthBuffer);
                 glNamedFramebufferRenderbuffer(f.frameBuffer, GL_STENCIL_ATTACHMENT, GL_RENDERBUFFER,
                                                stencilBuffer.renderBuffer);
             },
         .Message = "Framebuffer unsupported."},
        {.Name = "layered and plain colour attachments",
         .Build =
             [&](gv::FrameBuffer& f) {
                 f.AttachColorTexture(cube);
                 f.AttachColorTexture(colour);
             },
         .Message = "Framebuffer unknown error."},
    };
    // Stops are recorded for the cases below to inspect; the fixture's TearDown calls ThrowOnStop
    // again.
    VantorTest::RecordOnStop();
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.Name);
        // Both records are cleared each round so a case sees only its own message.
        VantorTest::RecordedStops().clear();
        VantorTest::Log().Clear();
        gv::FrameBuffer frameBuffer;
        c.Build(frameBuffer);
        frameBuffer.Validate();
        // Exactly one critical message, equal to the case's.
        EXPECT_EQ(VantorTest::Log().Messages(spdlog::level::critical), std::vector<std::string>{c.Message});
        EXPECT_EQ(VantorTest::RecordedStops(), std::vector<std::string>{c.Message});
    }
}

// Needs no context: only the status-to-message mapping is checked.
TEST(FrameBufferStatus, EveryStatusHasItsMessage)
{
    struct Case
    {
        GLenum Status;
        const char* Message;
    };
    const Case cases[] = {
        {GL_FRAMEBUFFER_UNDEFINED, "Framebuffer undefined."},
        {GL_FRAMEBUFFER_INCOMPLETE_ATTACHMENT, "Framebuffer incomplete attachment."},
        {GL_FRAMEBUFFER_INCOMPLETE_MISSING_ATTACHMENT, "Framebuffer incomplete missing attachment."},
        {GL_FRAMEBUFFER_INCOMPLETE_DRAW_BUFFER, "Framebuffer incomplete draw buffer."},
        {GL_FRAMEBUFFER_INCOMPLETE_READ_BUFFER, "Framebuffer incomplete read buffer."},
        {GL_FRAMEBUFFER_UNSUPPORTED, "Framebuffer unsupported."},
        {GL_FRAMEBUFFER_INCOMPLETE_MULTISAMPLE, "Framebuffer unknown error."},
        {GL_FRAMEBUFFER_INCOMPLETE_LAYER_TARGETS, "Framebuffer unknown error."},
    };
    for (const Case& c : cases)
        EXPECT_STREQ(gv::FrameBufferStatusMessage(c.Status), c.Message) << std::hex << c.Status;
}
