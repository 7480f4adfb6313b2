/*
 * Wraps OpenGL render buffer and frame buffer objects using direct state access calls, so nothing
 * has to be bound to change them. The usual sequence is to attach colour textures, which take
 * consecutive attachment points counted by colorAttachments, and a depth texture or render buffer.
 * Then SetDrawBuffers enables the counted colour outputs and Validate checks completeness.
 * DetachColorTextures resets the count, so the next attachment starts again at point 0.
 */
#include "Platform/OpenGL/FrameBuffer.h"

#include <vector>

#include "Platform/OpenGL/Texture.h"
#include "Vantor/Assert.h"

namespace gv
{
    RenderBuffer::RenderBuffer()
    {
        // glCreateRenderbuffers makes an initialised object, which the named calls below need
        // without ever binding it.
        glCreateRenderbuffers(1, &renderBuffer);
    }

    RenderBuffer::~RenderBuffer()
    {
        // A zero name means there is nothing to delete.
        if (renderBuffer != 0)
            glDeleteRenderbuffers(1, &renderBuffer);
    }

    FrameBuffer::FrameBuffer()
    {
        glCreateFramebuffers(1, &frameBuffer);
    }

    FrameBuffer::~FrameBuffer()
    {
        if (frameBuffer != 0)
            glDeleteFramebuffers(1, &frameBuffer);
    }

    void FrameBuffer::AttachColorTexture(const Texture& texture)
    {
        // The current count picks the attachment point before it is raised. A second texture goes
        // to GL_COLOR_ATTACHMENT1.
        glNamedFramebufferTexture(frameBuffer, GL_COLOR_ATTACHMENT0 + colorAttachments, texture.id, 0);
        ++colorAttachments;
        // Each colour attachment overwrites the size. Depth attachments leave it unchanged.
        width = texture.width;
        height = texture.height;
    }

    void FrameBuffer::AttachDepthTexture(const Texture& texture)
    {
        glNamedFramebufferTexture(frameBuffer, GL_DEPTH_ATTACHMENT, texture.id, 0);
    }

    void FrameBuffer::AttachDepthRenderBuffer(const RenderBuffer& renderBuffer)
    {
        glNamedFramebufferRenderbuffer(frameBuffer, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, renderBuffer.renderBuffer);
    }

    void FrameBuffer::DetachColorTextures()
    {
        // The loop counts down from colorAttachments - 1 to 0. With a count of 0 the
        // post-decrement test fails at once, so an unsigned value never wraps.
        for (uint32_t attachment = colorAttachments; attachment-- > 0;)
            glNamedFramebufferTexture(frameBuffer, GL_COLOR_ATTACHMENT0 + attachment, 0, 0);
        colorAttachments = 0;
    }

    void FrameBuffer::SetDrawBuffers()
    {
        // Entry i is GL_COLOR_ATTACHMENT0 + i. Example: two attachments give {ATTACHMENT0,
        // ATTACHMENT1}.
        std::vector<GLenum> buffers(colorAttachments);
        for (uint32_t attachment = 0; attachment < colorAttachments; ++attachment)
            buffers[attachment] = GL_COLOR_ATTACHMENT0 + attachment;
        glNamedFramebufferDrawBuffers(frameBuffer, static_cast<GLsizei>(buffers.size()), buffers.data());
    }

    void FrameBuffer::Validate() const
    {
        const GLenum status = glCheckNamedFramebufferStatus(frameBuffer, GL_FRAMEBUFFER);
        VANTOR_CONSISTENCY_CHECK(status == GL_FRAMEBUFFER_COMPLETE, FrameBufferStatusMessage(status));
    }

    // Statuses with no case here get the default message. These include
    // GL_FRAMEBUFFER_INCOMPLETE_MULTISAMPLE and the 0 that glCheckNamedFramebufferStatus returns
    // when the check itself fails.
    const char* FrameBufferStatusMessage(GLenum status)
    {
        switch (status)
        {
        case GL_FRAMEBUFFER_UNDEFINED:
            return "Framebuffer undefined.";
        case GL_FRAMEBUFFER_INCOMPLETE_ATTACHMENT:
            return "Framebuffer incomplete attachment.";
        case GL_FRAMEBUFFER_INCOMPLETE_MISSING_ATTACHMENT:
            return "Framebuffer incomplete missing attachment.";
        case GL_FRAMEBUFFER_INCOMPLETE_DRAW_BUFFER:
            return "Framebuffer incomplete draw buffer.";
        case GL_FRAMEBUFFER_INCOMPLETE_READ_BUFFER:
            return "Framebuffer incomplete read buffer.";
        case GL_FRAMEBUFFER_UNSUPPORTED:
            return "Framebuffer unsupported.";
        default:
            return "Framebuffer unknown error.";
        }
    }
}
