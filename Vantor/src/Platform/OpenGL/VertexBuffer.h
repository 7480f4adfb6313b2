#pragma once

#include <cstdint>

#include "Platform/OpenGL/Renderer.h"
#include "Vantor/Core.h"

namespace gv
{
    // Owns one GL buffer of any kind (vertices, indices, indirect commands,
    // storage). Made and changed through direct state access; never copied.
    class VertexBuffer : public Vantor::aNonCopyable
    {
    public:
        // Creates the buffer name; no data store yet (size 0, type Array).
        VertexBuffer();
        // Deletes the buffer when its name is not 0.
        ~VertexBuffer();

        // Re-creates the data store with exactly that many bytes (dynamic-draw
        // usage), filled from data when it is not null, and records size and
        // type.
        void Allocate(int32_t bytes, const void* data, BufferType bufferType);
        // Grow-only update: a store smaller than bytes is re-created with
        // exactly that many bytes from data; otherwise the first bytes of the
        // store are overwritten in place and the recorded size stays.
        void Upload(int32_t bytes, const void* data);
        // Overwrites bytes at offset in place.
        void UploadRange(int32_t offset, int32_t bytes, const void* data);

        uint32_t buffer = 0;
        // Bytes of the data store as last allocated.
        int32_t size = 0;
        BufferType type = BufferType::Array;
    };
}
