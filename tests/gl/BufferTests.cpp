/*
 * Checks the OpenGL buffer and vertex-array wrappers against the state GL itself reports, then
 * draws with indirect commands to see what reaches the target. Contents and BindingOf read state
 * back through direct-state-access queries, so the expectations compare GL's view of a store or an
 * attribute rather than the wrapper's own fields. IndirectDrawTest adds a 64 x 36 RGBA8 target and
 * a pass-through shader. Its Render clears, runs the given draw, samples three pixels of row 18
 * and unbinds the target.
 */
#include <array>
#include <vector>

#include "GLTest.h"
#include "Platform/OpenGL/FrameBuffer.h"
#include "Platform/OpenGL/Renderer.h"
#include "Platform/OpenGL/Shader.h"
#include "Platform/OpenGL/Texture.h"
#include "Platform/OpenGL/VertexArray.h"
#include "Platform/OpenGL/VertexBuffer.h"
#include "Platform/OpenGL/VertexBufferLayout.h"

using gv::BufferType;
using gv::ElementType;
using gv::VertexBufferLayout;

namespace
{
    using BufferTest = GLTest::Fixture;

    // Sizes the copy from GL_BUFFER_SIZE, not from the wrapper's size field, so the vector's
    // length shows the store GL really holds and a test can tell a real reallocation from a
    // changed field.
    std::vector<unsigned char> Contents(const gv::VertexBuffer& buffer)
    {
        GLint64 size = 0;
        glGetNamedBufferParameteri64v(buffer.buffer, GL_BUFFER_SIZE, &size);
        std::vector<unsigned char> data(static_cast<size_t>(size));
        glGetNamedBufferSubData(buffer.buffer, 0, size, data.data());
        return data;
    }

    // One attribute's format and binding as GL reports them, in the field order the expected
    // aggregates use; the defaulted == lets EXPECT_EQ compare whole records, and PrintTo shows
    // them on failure.
    struct Binding
    {
        GLint64 offset;
        GLint stride, relativeOffset, components, type, integer, binding;
        bool operator==(const Binding&) const = default;
    };

    void PrintTo(const Binding& b, std::ostream* out)
    {
        *out << "{offset " << b.offset << ", stride " << b.stride << ", relative " << b.relativeOffset
             << ", components " << b.components << ", type 0x" << std::hex << b.type << std::dec << ", integer "
             << b.integer << ", binding " << b.binding << "}";
    }

    // Passes the attribute index to the binding-point queries (offset and stride) too, so the
    // record is only meaningful when attribute i is fed by binding point i; the returned binding
    // field lets each expectation confirm that. The enabled and buffer checks are EXPECTs, so a
    // failure there still returns the record for the caller's comparison.
    Binding BindingOf(const gv::VertexArray& vertexArray, GLuint index)
    {
        Binding b{};
        glGetVertexArrayIndexed64iv(vertexArray.vertexArray, index, GL_VERTEX_BINDING_OFFSET, &b.offset);
        glGetVertexArrayIndexediv(vertexArray.vertexArray, index, GL_VERTEX_BINDING_STRIDE, &b.stride);
        glGetVertexArrayIndexediv(vertexArray.vertexArray, index, GL_VERTEX_ATTRIB_RELATIVE_OFFSET,
                                  &b.relativeOffset);
        glGetVertexArrayIndexediv(vertexArray.vertexArray, index, GL_VERTEX_ATTRIB_ARRAY_SIZE, &b.components);
        glGetVertexArrayIndexediv(vertexArray.vertexArray, index, GL_VERTEX_ATTRIB_ARRAY_TYPE, &b.type);
        glGetVertexArrayIndexediv(vertexArray.vertexArray, index, GL_VERTEX_ATTRIB_ARRAY_INTEGER, &b.integer);
        GLint enabled = 0, buffer = 0;
        glGetVertexArrayIndexediv(vertexArray.vertexArray, index, GL_VERTEX_ATTRIB_ARRAY_ENABLED, &enabled);
        EXPECT_EQ(enabled, GL_TRUE) << "attribute " << index;
        // The binding point that feeds the attribute, and the buffer bound there.
        glGetVertexArrayIndexediv(vertexArray.vertexArray, index, GL_VERTEX_ATTRIB_BINDING, &b.binding);
        glGetVertexArrayIndexediv(vertexArray.vertexArray, index, GL_VERTEX_ATTRIB_ARRAY_BUFFER_BINDING, &buffer);
        EXPECT_NE(buffer, 0) << "attribute " << index;
        return b;
    }
}

// Expects Upload to reallocate only when given more bytes than the recorded size and otherwise to
// write in place from byte 0, and Allocate to set the size to exactly what it is asked for.
TEST_F(BufferTest, UploadGrowsTheStoreButNeverShrinksIt)
{
    gv::VertexBuffer buffer;
    EXPECT_NE(buffer.buffer, 0u);
    EXPECT_EQ(buffer.size, 0);

    const std::vector<unsigned char> first(32, 0xAA);
    buffer.Allocate(32, first.data(), BufferType::ShaderStorage);
    EXPECT_EQ(buffer.size, 32);
    EXPECT_EQ(buffer.type, BufferType::ShaderStorage);

    // Fewer bytes: written at the start in place, the store keeps its 32 bytes.
    const std::vector<unsigned char> small(8, 0x11);
    buffer.Upload(8, small.data());
    EXPECT_EQ(buffer.size, 32);
    std::vector<unsigned char> expected(32, 0xAA);
    std::fill_n(expected.begin(), 8, 0x11);
    EXPECT_EQ(Contents(buffer), expected);

    const std::vector<unsigned char> range = {1, 2, 3};
    // The arguments are offset then byte count: only range[0] and range[1] land, at bytes 30 and
    // 31, the third element is never read, and the size stays 32.
    buffer.UploadRange(30, 2, range.data());
    expected[30] = 1;
    expected[31] = 2;
    EXPECT_EQ(Contents(buffer), expected);

    // More bytes: a new store of exactly that size.
    const std::vector<unsigned char> large(48, 0x22);
    // 48 exceeds the recorded 32, so the whole store is replaced and no 0xAA byte survives.
    buffer.Upload(48, large.data());
    EXPECT_EQ(buffer.size, 48);
    EXPECT_EQ(Contents(buffer), large);

    // Allocate sets the size, also downwards, and may leave the store unfilled.
    buffer.Allocate(4, nullptr, BufferType::DrawIndirect);
    EXPECT_EQ(buffer.size, 4);
    EXPECT_EQ(buffer.type, BufferType::DrawIndirect);
    // GL itself reports 4 bytes, so the store really shrank rather than only the recorded size.
    EXPECT_EQ(Contents(buffer).size(), 4u);
}

TEST_F(BufferTest, AddBufferGivesEachAttributeItsOwnBindingPoint)
{
    struct Case
    {
        const char* Name;
        int32_t Bytes;
        VertexBufferLayout Layout;
        std::vector<Binding> Expected;
    };
    // Worked numbers: planar Float3 and Float2 make 20-byte vertices, so 2000 bytes hold 100 and
    // the Float2 block starts after 100 × 12 = 1200 bytes, while 100 bytes hold 5 and it starts at
    // 60. Interleaved Float4, Int2 and Bool make a 25-byte record with relative offsets 0, 16 and
    // 24. Int and Mat3 make 40-byte vertices, 10 of them, so the matrix block starts at 40 and its
    // three columns become attributes 1 to 3.
    const Case cases[] = {
        {.Name = "planar Float3 and Float2 over 100 vertices",
         .Bytes = 100 * 20,
         .Layout = VertexBufferLayout::Planar({ElementType::Float3, ElementType::Float2}),
         .Expected = {{0, 12, 0, 3, GL_FLOAT, GL_FALSE, 0}, {1200, 8, 0, 2, GL_FLOAT, GL_FALSE, 1}}},
        {.Name = "planar Float3 and Float2 over 100 bytes: 5 vertices",
         .Bytes = 100,
         .Layout = VertexBufferLayout::Planar({ElementType::Float3, ElementType::Float2}),
         .Expected = {{0, 12, 0, 3, GL_FLOAT, GL_FALSE, 0}, {60, 8, 0, 2, GL_FLOAT, GL_FALSE, 1}}},
        {.Name = "interleaved",
         .Bytes = 1000,
         .Layout = VertexBufferLayout::Interleaved({ElementType::Float4, ElementType::Int2, ElementType::Bool}),
         .Expected = {{0, 25, 0, 4, GL_FLOAT, GL_FALSE, 0},
                      {0, 25, 16, 2, GL_INT, GL_TRUE, 1},
                      {0, 25, 24, 1, GL_INT, GL_TRUE, 2}}},
        {.Name = "planar matrix",
         .Bytes = 10 * 40,
         .Layout = VertexBufferLayout::Planar({ElementType::Int, ElementType::Mat3}),
         .Expected = {{0, 4, 0, 1, GL_INT, GL_TRUE, 0},
                      {40, 36, 0, 3, GL_FLOAT, GL_FALSE, 1},
                      {40, 36, 12, 3, GL_FLOAT, GL_FALSE, 2},
                      {40, 36, 24, 3, GL_FLOAT, GL_FALSE, 3}}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.Name);
        gv::VertexBuffer buffer;
        buffer.Allocate(c.Bytes, nullptr, BufferType::Array);
        gv::VertexArray vertexArray;
        vertexArray.AddBuffer(buffer, c.Layout);
        // nextAttribute counts attributes, not layout entries: a matrix counts once per column, so
        // the last case expects 4 from two entries.
        EXPECT_EQ(vertexArray.nextAttribute, c.Expected.size());
        for (GLuint i = 0; i < c.Expected.size(); ++i)
            EXPECT_EQ(BindingOf(vertexArray, i), c.Expected[i]) << "attribute " << i;
    }
}

// Checks that a second AddBuffer continues the attribute numbering where the first stopped, and
// that its attributes read from their own buffer.
TEST_F(BufferTest, AttributesAreNumberedAcrossBuffers)
{
    gv::VertexBuffer vertices, instances;
    vertices.Allocate(4 * 12, nullptr, BufferType::Array);
    instances.Allocate(2 * 64, nullptr, BufferType::Array);
    gv::VertexArray vertexArray;
    vertexArray.AddBuffer(vertices, VertexBufferLayout::Planar({ElementType::Float3}));
    vertexArray.AddBuffer(instances, VertexBufferLayout::Interleaved({}));
    EXPECT_EQ(vertexArray.nextAttribute, 1u);
    // Mat4 adds four Float4 columns as attributes 1 to 4, raising the count to 5.
    vertexArray.AddBuffer(instances, VertexBufferLayout::Interleaved({ElementType::Mat4}));
    EXPECT_EQ(vertexArray.nextAttribute, 5u);
    for (GLuint i = 1; i < 5; ++i)
    {
        SCOPED_TRACE(i);
        // Column i - 1 sits 16 × (i - 1) bytes into a 64-byte interleaved record at buffer offset
        // 0, on binding point i.
        EXPECT_EQ(BindingOf(vertexArray, i), (Binding{0, 64, GLint(16 * (i - 1)), 4, GL_FLOAT, GL_FALSE, GLint(i)}));
        GLint buffer = 0;
        glGetVertexArrayIndexediv(vertexArray.vertexArray, i, GL_VERTEX_ATTRIB_ARRAY_BUFFER_BINDING, &buffer);
        EXPECT_EQ(static_cast<GLuint>(buffer), instances.buffer);
    }
}

namespace
{
    // Two quads, red at the left edge and green at the right edge of the
    // 64 x 36 target, drawn by two indirect commands.
    class IndirectDrawTest : public GLTest::Fixture
    {
    protected:
        void SetUp() override
        {
            GLTest::Fixture::SetUp();
            target.Create(64, 36, gv::TextureFormat::RGBA8, gv::TextureType::Texture2D);
            frameBuffer.AttachColorTexture(target);
            frameBuffer.SetDrawBuffers();
            frameBuffer.Validate();
            ASSERT_NE(shader.program, 0u);
        }

        // Clears to black, draws and returns the left, middle and right pixel
        // of row 18.
        template <typename Draw>
        std::array<GLTest::RGBA, 3> Render(Draw&& draw)
        {
            glBindFramebuffer(GL_FRAMEBUFFER, frameBuffer.frameBuffer);
            glViewport(0, 0, 64, 36);
            glClearColor(0, 0, 0, 1);
            glClear(GL_COLOR_BUFFER_BIT);
            glUseProgram(shader.program);
            draw();
            glUseProgram(0);
            // With 64 columns, pixel centres 4.5, 32.5 and 60.5 map to x ≈ -0.86, 0.02 and 0.89 in
            // clip space: inside the red quad at [-1, -0.5], between the quads, and inside the
            // green quad at [0.5, 1].
            std::array<GLTest::RGBA, 3> pixels = {GLTest::ReadPixel(4, 18), GLTest::ReadPixel(32, 18),
                                                  GLTest::ReadPixel(60, 18)};
            glBindFramebuffer(GL_FRAMEBUFFER, 0);
            return pixels;
        }

        // Planar positions (Float2) then colours (Float3) of the corners.
        static std::vector<float> Planar(const std::vector<std::array<float, 5>>& corners)
        {
            // The first pass writes each corner's x and y, the second its r, g and b, so n corners
            // give 8n bytes of positions followed by 12n bytes of colours, the blocks a planar
            // Float2 and Float3 layout expects.
            std::vector<float> data;
            for (const auto& corner : corners)
                data.insert(data.end(), corner.begin(), corner.begin() + 2);
            for (const auto& corner : corners)
                data.insert(data.end(), corner.begin() + 2, corner.end());
            return data;
        }

        gv::Texture target;
        gv::FrameBuffer frameBuffer;
        // Locations 0 and 1 are the attribute numbers AddBuffer gives the Float2 and Float3
        // entries; the colour passes through unchanged, so pixels come back as exact 0 or 255
        // bytes.
        gv::Shader shader{{R"(
layout(location = 0) in vec2 a_Position;
layout(location = 1) in vec3 a_Colour;
out vec3 v_Colour;
void main() { v_Colour = a_Colour; gl_Position = vec4(a_Position, 0.0, 1.0); }
)",
                           gv::ShaderStage::Vertex},
                          {R"(
in vec3 v_Colour;
out vec4 o_Colour;
void main() { o_Colour = vec4(v_Colour, 1.0); }
)",
                           gv::ShaderStage::Fragment}};
        const GLTest::RGBA red{255, 0, 0, 255}, green{0, 255, 0, 255}, black{0, 0, 0, 255};
    };

    std::array<float, 5> Corner(float x, float y, const std::array<float, 3>& colour)
    {
        return {x, y, colour[0], colour[1], colour[2]};
    }
    constexpr std::array<float, 3> kRed = {1, 0, 0}, kGreen = {0, 1, 0};
}

TEST_F(IndirectDrawTest, TwoElementCommandsDrawTwoQuads)
{
    // Corners 0 to 3 are the red quad at x in [-1, -0.5], corners 4 to 7 the green quad at [0.5,
    // 1].
    const std::vector<float> vertices = Planar({Corner(-1, -1, kRed), Corner(-0.5f, -1, kRed),
                                                Corner(-0.5f, 1, kRed), Corner(-1, 1, kRed),
                                                Corner(0.5f, -1, kGreen), Corner(1, -1, kGreen),
                                                Corner(1, 1, kGreen), Corner(0.5f, 1, kGreen)});
    const std::array<uint32_t, 6> indices = {0, 1, 2, 0, 2, 3};
    // The second command's baseVertex of 4 shifts the same six indices onto corners 4 to 7, the
    // green quad.
    const std::array<gv::DrawElementsIndirectCommand, 2> commands = {
        gv::DrawElementsIndirectCommand{.count = 6, .instanceCount = 1, .baseVertex = 0},
        gv::DrawElementsIndirectCommand{.count = 6, .instanceCount = 1, .baseVertex = 4}};

    gv::VertexBuffer vertexBuffer, indexBuffer, indirectBuffer;
    vertexBuffer.Allocate(static_cast<int32_t>(vertices.size() * sizeof(float)), vertices.data(), BufferType::Array);
    indexBuffer.Allocate(sizeof(indices), indices.data(), BufferType::Array);
    gv::VertexArray vertexArray;
    vertexArray.AddBuffer(vertexBuffer, VertexBufferLayout::Planar({ElementType::Float2, ElementType::Float3}));

    // No commands yet: nothing drawn, nothing bound.
    indirectBuffer.Allocate(0, nullptr, BufferType::DrawIndirect);
    GLint boundArray = -1, boundIndirect = -1;
    // The bindings are queried inside the draw, right after the call, to show nothing stays bound
    // even when there are no commands.
    auto pixels = Render([&] {
        gv::DrawElementsIndirect(vertexArray, indexBuffer, indirectBuffer);
        glGetIntegerv(GL_VERTEX_ARRAY_BINDING, &boundArray);
        glGetIntegerv(GL_DRAW_INDIRECT_BUFFER_BINDING, &boundIndirect);
    });
    EXPECT_EQ(pixels, (std::array{black, black, black}));
    EXPECT_EQ(boundArray, 0);
    EXPECT_EQ(boundIndirect, 0);

    indirectBuffer.Upload(sizeof(commands), commands.data());
    pixels = Render([&] { gv::DrawElementsIndirect(vertexArray, indexBuffer, indirectBuffer); });
    EXPECT_EQ(pixels, (std::array{red, black, green}));
    glGetIntegerv(GL_VERTEX_ARRAY_BINDING, &boundArray);
    glGetIntegerv(GL_DRAW_INDIRECT_BUFFER_BINDING, &boundIndirect);
    EXPECT_EQ(boundArray, 0);
    EXPECT_EQ(boundIndirect, 0);

    // One command only: the buffer's recorded size decides how many are read.
    indirectBuffer.Allocate(sizeof(gv::DrawElementsIndirectCommand), commands.data(), BufferType::DrawIndirect);
    // Allocate copies only the first command, the red quad, so the right pixel stays black.
    pixels = Render([&] { gv::DrawElementsIndirect(vertexArray, indexBuffer, indirectBuffer); });
    EXPECT_EQ(pixels, (std::array{red, black, black}));
}

TEST_F(IndirectDrawTest, TwoArrayCommandsDrawTwoQuads)
{
    // Corners 0 to 5 are two red triangles as a list, corners 6 to 9 the green quad in strip
    // order.
    const std::vector<float> vertices = Planar(
        {Corner(-1, -1, kRed), Corner(-0.5f, -1, kRed), Corner(-0.5f, 1, kRed), Corner(-1, -1, kRed),
         Corner(-0.5f, 1, kRed), Corner(-1, 1, kRed), Corner(0.5f, -1, kGreen), Corner(1, -1, kGreen),
         Corner(0.5f, 1, kGreen), Corner(1, 1, kGreen)});
    // A triangle list and a strip.
    const std::array<gv::DrawArraysIndirectCommand, 2> triangles = {
        gv::DrawArraysIndirectCommand{.count = 6, .instanceCount = 1, .first = 0},
        gv::DrawArraysIndirectCommand{.count = 0, .instanceCount = 1, .first = 6}};
    const std::array<gv::DrawArraysIndirectCommand, 1> strip = {
        gv::DrawArraysIndirectCommand{.count = 4, .instanceCount = 1, .first = 6}};

    gv::VertexBuffer vertexBuffer, indirectBuffer, emptyBuffer;
    vertexBuffer.Allocate(static_cast<int32_t>(vertices.size() * sizeof(float)), vertices.data(), BufferType::Array);
    gv::VertexArray vertexArray;
    vertexArray.AddBuffer(vertexBuffer, VertexBufferLayout::Planar({ElementType::Float2, ElementType::Float3}));

    emptyBuffer.Allocate(0, nullptr, BufferType::DrawIndirect);
    auto pixels = Render([&] { gv::DrawArraysIndirect(gv::PrimitiveType::Triangles, vertexArray, emptyBuffer); });
    EXPECT_EQ(pixels, (std::array{black, black, black}));

    indirectBuffer.Allocate(sizeof(triangles), triangles.data(), BufferType::DrawIndirect);
    pixels = Render([&] {
        gv::DrawArraysIndirect(gv::PrimitiveType::Triangles, vertexArray, indirectBuffer);
        // One command is less than the recorded size, so Upload writes it over slot 0 in place and
        // slot 1 keeps the zero-count command; the first draw has already read the original pair.
        indirectBuffer.Upload(sizeof(strip), strip.data());
        gv::DrawArraysIndirect(gv::PrimitiveType::TriangleStrip, vertexArray, indirectBuffer);
    });
    // The second draw reads two commands (the recorded size stays 32 bytes):
    // the strip and the zero-count command left behind.
    EXPECT_EQ(pixels, (std::array{red, black, green}));
}
