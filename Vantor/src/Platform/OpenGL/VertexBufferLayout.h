#pragma once

#include <cstdint>
#include <initializer_list>
#include <vector>

namespace gv
{
    // Data type of one vertex attribute. Mat3 and Mat4 become three and four
    // vector attributes; Gap only reserves one byte in an interleaved record.
    enum class ElementType : int32_t
    {
        Float = 0,
        Float2 = 1,
        Float3 = 2,
        Float4 = 3,
        Mat3 = 4,
        Mat4 = 5,
        Int = 6,
        Int2 = 7,
        Int3 = 8,
        Int4 = 9,
        Bool = 10,
        Gap = 11,
    };

    // One vertex attribute as a vertex array reads it.
    struct VertexBufferElement
    {
        ElementType type = ElementType::Float;
        bool normalized = false;
        // Per-vertex bytes before this attribute's block in a planar buffer
        // (0 when interleaved); multiplied by the vertex count when bound.
        uint32_t bufferOffset = 0;
        // Byte offset of the attribute inside one vertex record.
        uint32_t relativeOffset = 0;
        // Bytes from one vertex's value to the next one's.
        int32_t stride = 0;
    };

    // The ordered attributes of one buffer.
    class VertexBufferLayout
    {
    public:
        // All attributes one after another in one record per vertex; every
        // element's stride is the record size.
        static VertexBufferLayout Interleaved(std::initializer_list<ElementType> types);
        // Each attribute as its own block of values for all vertices, blocks
        // in list order.
        static VertexBufferLayout Planar(std::initializer_list<ElementType> types);

        // Components and bytes of a type; a type outside the table fails a
        // debug assertion and counts as 1 component of 4 bytes.
        static uint32_t GetComponentCount(ElementType type);
        static uint32_t GetSize(ElementType type);

        const std::vector<VertexBufferElement>& GetElements() const { return m_Elements; }

    private:
        std::vector<VertexBufferElement> m_Elements;
    };
}
