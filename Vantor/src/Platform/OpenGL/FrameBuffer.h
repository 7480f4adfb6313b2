#pragma once

#include <cstdint>

#include <glad/gl.h>

#include "Vantor/Core.h"

namespace gv
{
    class Texture;

    // Owns one GL render buffer; its owner gives it storage.
    class RenderBuffer : public Vantor::aNonCopyable
    {
    public:
        RenderBuffer();
        // Deletes the render buffer when its name is not 0.
        ~RenderBuffer();

        uint32_t renderBuffer = 0;
    };

    // Owns one GL frame buffer. Colour textures are attached at consecutive
    // attachment points; width and height are those of the last colour
    // texture attached.
    class FrameBuffer : public Vantor::aNonCopyable
    {
    public:
        FrameBuffer();
        // Deletes the frame buffer when its name is not 0.
        ~FrameBuffer();

        // Attaches level 0 of the texture at colour attachment
        // colorAttachments, counts it and takes its size.
        void AttachColorTexture(const Texture& texture);
        // Attaches level 0 of the texture at the depth attachment point.
        void AttachDepthTexture(const Texture& texture);
        void AttachDepthRenderBuffer(const RenderBuffer& renderBuffer);
        // Clears every colour attachment, the highest first; the count
        // becomes 0.
        void DetachColorTextures();
        // Draws into colour attachments 0 to colorAttachments - 1 (none when
        // there are none).
        void SetDrawBuffers();
        // Nothing when the frame buffer is complete; otherwise logs the
        // status's message (FrameBufferStatusMessage) at critical level and
        // stops.
        void Validate() const;

        uint32_t frameBuffer = 0;
        uint32_t colorAttachments = 0;
        int32_t width = 0;
        int32_t height = 0;
    };

    // The message for an incomplete frame buffer's status: "Framebuffer
    // undefined.", "Framebuffer incomplete attachment." ... and "Framebuffer
    // unknown error." for a status without a message of its own.
    const char* FrameBufferStatusMessage(GLenum status);
}
