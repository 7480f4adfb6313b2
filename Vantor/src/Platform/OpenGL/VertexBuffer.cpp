/*
 * Wraps one GL buffer's data store: Allocate sets its size and type, Upload grows it only when
 * needed, and UploadRange writes inside it with no size check.
 */
#include "Platform/OpenGL/VertexBuffer.h"

namespace gv
{
    VertexBuffer::VertexBuffer()
    {
        glCreateBuffers(1, &buffer);
    }

    VertexBuffer::~VertexBuffer()
    {
        if (buffer != 0)
            glDeleteBuffers(1, &buffer);
    }

    void VertexBuffer::Allocate(int32_t bytes, const void* data, BufferType bufferType)
    {
        glNamedBufferData(buffer, bytes, data, GL_DYNAMIC_DRAW);
        size = bytes;
        type = bufferType;
    }

    void VertexBuffer::Upload(int32_t bytes, const void* data)
    {
        // Re-creating the store drops its old contents. A smaller upload keeps the larger store:
        // 100 bytes written into a 256-byte store leave size at 256.
        if (size < bytes)
        {
            glNamedBufferData(buffer, bytes, data, GL_DYNAMIC_DRAW);
            size = bytes;
        }
        else if (bytes > 0)
            glNamedBufferSubData(buffer, 0, bytes, data);
    }

    void VertexBuffer::UploadRange(int32_t offset, int32_t bytes, const void* data)
    {
        if (bytes > 0)
            glNamedBufferSubData(buffer, offset, bytes, data);
    }
}
