/*
 * Builds a vertex array object from buffers and their layouts through direct state access, so
 * nothing is bound to the context. AddBuffer gives each layout element the next attribute index
 * and a binding point of the same number. That binding point is aimed at the buffer with a start
 * offset taken from the element's planar block.
 */
#include "Platform/OpenGL/VertexArray.h"

#include <glad/gl.h>

#include "Platform/OpenGL/VertexBuffer.h"
#include "Platform/OpenGL/VertexBufferLayout.h"

namespace gv
{
    VertexArray::VertexArray()
    {
        glCreateVertexArrays(1, &vertexArray);
    }

    VertexArray::~VertexArray()
    {
        if (vertexArray != 0)
            glDeleteVertexArrays(1, &vertexArray);
    }

    void VertexArray::AddBuffer(const VertexBuffer& buffer, const VertexBufferLayout& layout)
    {
        uint32_t vertexBytes = 0;
        for (const VertexBufferElement& element : layout.GetElements())
            vertexBytes += VertexBufferLayout::GetSize(element.type);
        if (vertexBytes == 0)
            return;
        // Example: a planar Float3, Float2 layout sums to 20 bytes, so a 200-byte buffer holds 10
        // vertices. The Float2 block, with bufferOffset 12, then starts at byte 120. Interleaved
        // elements have bufferOffset 0 and start at byte 0.
        const auto vertexCount = static_cast<uint32_t>(buffer.size) / vertexBytes;

        for (const VertexBufferElement& element : layout.GetElements())
        {
            const uint32_t index = nextAttribute++;
            const auto components = static_cast<GLint>(VertexBufferLayout::GetComponentCount(element.type));
            glEnableVertexArrayAttrib(vertexArray, index);
            glVertexArrayVertexBuffer(vertexArray, index, buffer.buffer,
                                      static_cast<GLintptr>(element.bufferOffset) * vertexCount, element.stride);
            // This relies on Int through Bool being the contiguous values 6 to 10; those types get
            // the integer format, so shaders read them without float conversion.
            if (element.type >= ElementType::Int && element.type <= ElementType::Bool)
                glVertexArrayAttribIFormat(vertexArray, index, components, GL_INT, element.relativeOffset);
            else
                glVertexArrayAttribFormat(vertexArray, index, components, GL_FLOAT,
                                          element.normalized ? GL_TRUE : GL_FALSE, element.relativeOffset);
            glVertexArrayAttribBinding(vertexArray, index, index);
        }
    }
}
