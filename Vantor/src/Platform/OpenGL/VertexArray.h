#pragma once

#include <cstdint>

#include "Vantor/Core.h"

namespace gv
{
    class VertexBuffer;
    class VertexBufferLayout;

    // Owns one GL vertex array object. Every attribute gets a binding point of
    // its own, numbered like the attribute; numbers continue across AddBuffer
    // calls.
    class VertexArray : public Vantor::aNonCopyable
    {
    public:
        VertexArray();
        // Deletes the vertex array when its name is not 0.
        ~VertexArray();

        // Adds one attribute per layout element, reading from the buffer. The
        // vertex count is the buffer's recorded size divided by the summed
        // element sizes; a planar element's block starts at its buffer offset
        // times that count. An empty layout adds nothing. A caller that wants
        // per-instance attributes sets the divisor of the binding points this
        // call added (nextAttribute before and after).
        void AddBuffer(const VertexBuffer& buffer, const VertexBufferLayout& layout);

        uint32_t vertexArray = 0;
        // The attribute index the next element gets.
        uint32_t nextAttribute = 0;
    };
}
