/*
 * Turns a list of attribute types into vertex-array elements, either interleaved in one record per
 * vertex or planar in one block per attribute. Matrices are split into their column vectors, each
 * becoming a separate element. Gap advances offsets but adds no element. VertexArray also uses the
 * size table here to sum the bytes of one vertex.
 */
#include "Platform/OpenGL/VertexBufferLayout.h"

#include <array>

#include "Platform/OpenGL/EnumTable.h"

namespace gv
{
    namespace
    {
        // Both tables are indexed by ElementType value, so their entries follow the enum order.
        // Mat3 is 9 floats in 36 bytes, and Bool and Gap take 1 byte each.
        constexpr std::array<uint32_t, 12> kComponents = {1, 2, 3, 4, 9, 16, 1, 2, 3, 4, 1, 1};
        constexpr std::array<uint32_t, 12> kBytes = {4, 8, 12, 16, 36, 64, 4, 8, 12, 16, 1, 1};

        // The vector columns a matrix is made of, or the type itself.
        struct Columns
        {
            ElementType type;
            uint32_t count;
            uint32_t bytes; // of one column
        };

        Columns ColumnsOf(ElementType type)
        {
            switch (type)
            {
            // A matrix needs one attribute per column, because a single attribute holds at most
            // four components.
            case ElementType::Mat3:
                return {ElementType::Float3, 3, 12};
            case ElementType::Mat4:
                return {ElementType::Float4, 4, 16};
            case ElementType::Gap:
                return {type, 0, 0};
            default:
                return {type, 1, VertexBufferLayout::GetSize(type)};
            }
        }
    }

    // Outside the tables a type counts as value 0, Float: one component of
    // 4 bytes.
    uint32_t VertexBufferLayout::GetComponentCount(ElementType type)
    {
        return LookUp(type, kComponents);
    }

    uint32_t VertexBufferLayout::GetSize(ElementType type)
    {
        return LookUp(type, kBytes);
    }

    VertexBufferLayout VertexBufferLayout::Interleaved(std::initializer_list<ElementType> types)
    {
        VertexBufferLayout layout;
        uint32_t offset = 0;
        for (ElementType type : types)
        {
            const Columns columns = ColumnsOf(type);
            for (uint32_t column = 0; column < columns.count; ++column)
                layout.m_Elements.push_back({.type = columns.type, .relativeOffset = offset + column * columns.bytes});
            offset += GetSize(type);
        }
        // The stride is known only after the whole list has been walked, so it is filled in
        // afterwards.
        for (VertexBufferElement& element : layout.m_Elements)
            element.stride = static_cast<int32_t>(offset);
        return layout;
    }

    VertexBufferLayout VertexBufferLayout::Planar(std::initializer_list<ElementType> types)
    {
        VertexBufferLayout layout;
        uint32_t offset = 0;
        for (ElementType type : types)
        {
            const Columns columns = ColumnsOf(type);
            for (uint32_t column = 0; column < columns.count; ++column)
                layout.m_Elements.push_back({.type = columns.type,
                                             .bufferOffset = offset,
                                             .relativeOffset = column * columns.bytes,
                                             .stride = static_cast<int32_t>(GetSize(type))});
            offset += GetSize(type);
        }
        return layout;
    }
}
