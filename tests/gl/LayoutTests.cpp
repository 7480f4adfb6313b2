/*
 * Checks the element lists VertexBufferLayout builds for interleaved and planar layouts, without
 * GL. Elements copies the type and offsets the expectations compare from each
 * gv::VertexBufferElement, and also expects every element to be unnormalised.
 */
#include <gtest/gtest.h>

#include <vector>

#include "Platform/OpenGL/VertexBufferLayout.h"

using gv::ElementType;
using gv::VertexBufferLayout;

namespace
{
    struct Element
    {
        ElementType type;
        uint32_t bufferOffset;
        uint32_t relativeOffset;
        int32_t stride;
        bool operator==(const Element&) const = default;
    };

    void PrintTo(const Element& e, std::ostream* out)
    {
        *out << "{type " << static_cast<int>(e.type) << ", buffer offset " << e.bufferOffset << ", relative offset "
             << e.relativeOffset << ", stride " << e.stride << "}";
    }

    std::vector<Element> Elements(const VertexBufferLayout& layout)
    {
        std::vector<Element> elements;
        for (const gv::VertexBufferElement& e : layout.GetElements())
        {
            EXPECT_FALSE(e.normalized);
            elements.push_back({e.type, e.bufferOffset, e.relativeOffset, e.stride});
        }
        return elements;
    }
}

// Mat4 becomes four Float4 columns at 12, 28, 44 and 60; the 1-byte gap adds no element but moves
// Float2 to 12 + 64 + 1 = 77; Mat3 becomes Float3 columns at 85, 97 and 109, and Int sits at 121.
// Every element has buffer offset 0.
TEST(VertexBufferLayout, InterleavedRecordsShareTheRecordSizeAsStride)
{
    // 12 + 64 + 1 (gap) + 8 + 36 + 4 = 125 bytes a record.
    const auto layout = VertexBufferLayout::Interleaved(
        {ElementType::Float3, ElementType::Mat4, ElementType::Gap, ElementType::Float2, ElementType::Mat3,
         ElementType::Int});
    EXPECT_EQ(Elements(layout), (std::vector<Element>{
                                    {ElementType::Float3, 0, 0, 125},
                                    {ElementType::Float4, 0, 12, 125},
                                    {ElementType::Float4, 0, 28, 125},
                                    {ElementType::Float4, 0, 44, 125},
                                    {ElementType::Float4, 0, 60, 125},
                                    {ElementType::Float2, 0, 77, 125},
                                    {ElementType::Float3, 0, 85, 125},
                                    {ElementType::Float3, 0, 97, 125},
                                    {ElementType::Float3, 0, 109, 125},
                                    {ElementType::Int, 0, 121, 125},
                                }));
}

// Each block's stride is its element's own size and its buffer offset the sum of earlier blocks:
// Mat3 at 12, the gap moving Float2 to 12 + 36 + 1 = 49, Mat4 at 57. Matrix columns share their
// block's offset and differ by relative offset.
TEST(VertexBufferLayout, PlanarBlocksFollowEachOther)
{
    const auto layout = VertexBufferLayout::Planar(
        {ElementType::Float3, ElementType::Mat3, ElementType::Gap, ElementType::Float2, ElementType::Mat4});
    EXPECT_EQ(Elements(layout), (std::vector<Element>{
                                    {ElementType::Float3, 0, 0, 12},
                                    {ElementType::Float3, 12, 0, 36},
                                    {ElementType::Float3, 12, 12, 36},
                                    {ElementType::Float3, 12, 24, 36},
                                    {ElementType::Float2, 49, 0, 8},
                                    {ElementType::Float4, 57, 0, 64},
                                    {ElementType::Float4, 57, 16, 64},
                                    {ElementType::Float4, 57, 32, 64},
                                    {ElementType::Float4, 57, 48, 64},
                                }));
    // An empty list and a gap-only list both yield no elements.
    EXPECT_TRUE(VertexBufferLayout::Interleaved({}).GetElements().empty());
    EXPECT_TRUE(VertexBufferLayout::Planar({ElementType::Gap}).GetElements().empty());
}
