// Drawing under SDL's offscreen driver: lines and text into a 64 x 36 frame,
// the glyph atlas and the meshes' buffers as GL holds them.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include <glad/gl.h>
#include <glm/gtc/type_ptr.hpp>

#include "Platform/OpenGL/FrameBuffer.h"
#include "Platform/OpenGL/Shader.h"
#include "Platform/OpenGL/Texture.h"
#include "Vantor/ECS/Components/Text.h"
#include "Vantor/ECS/Components/Transform.h"
#include "Vantor/Graphics/Camera.h"
#include "Vantor/Graphics/GeometricModels/GeometryFactory.h"
#include "Vantor/Graphics/LineBatch.h"
#include "Vantor/Graphics/TextRenderer.h"
#include "Vantor/ResourceManager/ResourceManager.h"
#include "support/GLTestWindow.h"
#include "support/TestSupport.h"

using gv::ShaderStage;

namespace
{
    // Registered during static initialisation under the name graphics; each DrawTest's SetUp
    // asserts it has a context before any GL call.
    VantorTest::GLEnvironment* const g_GL = VantorTest::AddGLEnvironment("graphics", false);

    // The frame size; the probe coordinates and the pixel loops below assume 64 by 36.
    const int kWidth = 64;
    const int kHeight = 36;

    // Passes each vertex colour straight through and maps positions with viewProjMatrix, the
    // uniform that Use sets to the screen matrix.
    const char* const kLineVertex = R"(
layout(location = 0) in vec3 position;
layout(location = 1) in vec4 color;
uniform mat4 viewProjMatrix;
out vec4 fragmentColor;
void main() { fragmentColor = color; gl_Position = viewProjMatrix * vec4(position, 1.0); }
)";
    const char* const kLineFragment = R"(
in vec4 fragmentColor;
out vec4 color;
void main() { color = fragmentColor; }
)";
    const char* const kTextVertex = R"(
layout(location = 0) in vec3 position;
layout(location = 1) in vec2 texCoord;
uniform mat4 viewProjMatrix;
out vec2 TexCoord;
void main() { TexCoord = texCoord; gl_Position = viewProjMatrix * vec4(position, 1.0); }
)";
    // Writes the atlas's red channel as red with zero green, so a frame pixel's r byte is the
    // sampled glyph coverage and any lit pixel comes from the atlas.
    const char* const kTextFragment = R"(
layout(binding = 0) uniform sampler2D atlas;
in vec2 TexCoord;
out vec4 color;
void main() { color = vec4(texture(atlas, TexCoord).r, 0.0, 0.0, 1.0); }
)";

    // Matches the GL_RGBA / GL_UNSIGNED_BYTE layout ReadFrame requests, four bytes per pixel.
    struct Pixel
    {
        uint8_t r, g, b, a;
    };

    // A 64 x 36 colour target bound for drawing, with the camera's screen
    // matrix for a viewport of that size (pixel coordinates, y up).
    class DrawTest : public ::testing::Test
    {
    protected:
        void SetUp() override
        {
            ASSERT_TRUE(g_GL->HasGL()) << "no OpenGL 4.5 context";
            // glGetError returns one flag per call, so this loops until none are left; otherwise
            // errors from earlier tests would fail TearDown's check.
            while (glGetError() != GL_NO_ERROR)
            {
            }
            VantorTest::Log().Clear();
            // A fresh RGBA8 texture and framebuffer per test; binding it and matching the viewport
            // to its size sends both the draws and glReadPixels to it.
            m_Target = std::make_unique<gv::Texture>(kWidth, kHeight, gv::TextureFormat::RGBA8, gv::TextureType::Texture2D);
            m_Frame = std::make_unique<gv::FrameBuffer>();
            m_Frame->AttachColorTexture(*m_Target);
            m_Frame->SetDrawBuffers();
            glBindFramebuffer(GL_FRAMEBUFFER, m_Frame->frameBuffer);
            glViewport(0, 0, kWidth, kHeight);
            ClearFrame();

            // Only the viewport size is set before Update; the screen matrix it computes is kept
            // and the camera itself is discarded.
            Vantor::Graphics::Camera camera;
            camera.viewportWidth = kWidth;
            camera.viewportHeight = kHeight;
            camera.Update();
            m_Screen = camera.screenProjectionMatrix;
        }

        void TearDown() override
        {
            // Unbinds before releasing the framebuffer and then its texture, then checks that
            // nothing in the test raised a GL error.
            glBindFramebuffer(GL_FRAMEBUFFER, 0);
            m_Frame.reset();
            m_Target.reset();
            EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
        }

        void ClearFrame()
        {
            // Opaque black, so an unlit pixel reads r = g = 0.
            glClearColor(0, 0, 0, 1);
            glClear(GL_COLOR_BUFFER_BIT);
        }

        void Use(gv::Shader& shader)
        {
            // The program must be current first, because glUniformMatrix4fv writes to the current
            // program.
            glUseProgram(shader.program);
            glUniformMatrix4fv(shader.GetUniformLocation("viewProjMatrix"), 1, GL_FALSE, glm::value_ptr(m_Screen));
        }

        // The frame's pixels, row 0 at the bottom.
        std::vector<Pixel> ReadFrame()
        {
            // 64 * 36 = 2304 pixels, filled row by row from y = 0, which matches At's y * kWidth +
            // x; for example pixel (1, 3) is index 193.
            std::vector<Pixel> pixels(kWidth * kHeight);
            glReadPixels(0, 0, kWidth, kHeight, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
            return pixels;
        }

        // Callers keep x in 0..63 and y in 0..35.
        static const Pixel& At(const std::vector<Pixel>& frame, int x, int y) { return frame[y * kWidth + x]; }

        std::unique_ptr<gv::Texture> m_Target;
        std::unique_ptr<gv::FrameBuffer> m_Frame;
        // Identity only until SetUp replaces it with the camera's screen matrix.
        glm::mat4 m_Screen{1.0f};
    };

    const glm::vec4 kRed{1, 0, 0, 1};
    const glm::vec4 kGreen{0, 1, 0, 1};
}

TEST_F(DrawTest, LinesAndBoxLightTheirPixelsInTheirOwnColours)
{
    gv::Shader shader{{kLineVertex, ShaderStage::Vertex}, {kLineFragment, ShaderStage::Fragment}};
    gv::LineBatch batch;
    // No indirect buffer exists before the first Upload.
    EXPECT_EQ(batch.GetIndirectBuffer(), nullptr);
    batch.Draw(); // nothing uploaded yet: nothing drawn, no GL error

    // Pixel centres: row 3 for the line, columns 20 and 40, rows 8 and 30 for the rectangle.
    batch.AddLine({.start = {0.0f, 3.5f, 0.0f}, .end = {64.0f, 3.5f, 0.0f}}, kRed);
    batch.AddBox({.corner0 = {20.5f, 8.5f, 0.0f}, .corner1 = {40.5f, 30.5f, 0.0f}}, kGreen);
    // Upload copies the batch to GL and Clear then empties the CPU side; the Draw below still
    // draws the uploaded copy.
    batch.Upload();
    batch.Clear();
    ASSERT_NE(batch.GetIndirectBuffer(), nullptr);
    // Two commands, one for the line and one for the flat box, each with four 32-bit fields: 2 x
    // 16 = 32 bytes.
    EXPECT_EQ(batch.GetIndirectBuffer()->size, 32);

    Use(shader);
    batch.Draw();
    glUseProgram(0);
    const std::vector<Pixel> frame = ReadFrame();

    // Each probe names a frame pixel with its expected red and green bytes; blue is not checked.
    struct Probe
    {
        const char* Name;
        int X, Y;
        uint8_t R, G;
    };
    // The line probes stay one column inside the frame's ends, each edge probe lies on its edge
    // away from the corners, and the last two are off every drawn pixel.
    const Probe probes[] = {
        {.Name = "line start", .X = 1, .Y = 3, .R = 255, .G = 0},
        {.Name = "line end", .X = 62, .Y = 3, .R = 255, .G = 0},
        {.Name = "left edge", .X = 20, .Y = 20, .R = 0, .G = 255},
        {.Name = "right edge", .X = 40, .Y = 12, .R = 0, .G = 255},
        {.Name = "bottom edge", .X = 30, .Y = 8, .R = 0, .G = 255},
        {.Name = "top edge", .X = 25, .Y = 30, .R = 0, .G = 255},
        {.Name = "inside the box", .X = 30, .Y = 20, .R = 0, .G = 0},
        {.Name = "beside the line", .X = 10, .Y = 5, .R = 0, .G = 0},
    };
    for (const Probe& p : probes)
    {
        // Labels any failure with the probe's name.
        SCOPED_TRACE(p.Name);
        EXPECT_EQ(At(frame, p.X, p.Y).r, p.R);
        EXPECT_EQ(At(frame, p.X, p.Y).g, p.G);
    }

    // The next frame has no lines: its upload empties the buffers and the
    // draw does nothing.
    ClearFrame();
    // Upload with nothing added since Clear.
    batch.Upload();
    EXPECT_EQ(batch.GetIndirectBuffer()->size, 0);
    Use(shader);
    batch.Draw();
    glUseProgram(0);
    const std::vector<Pixel> empty = ReadFrame();
    // Every pixel must still be the cleared black.
    EXPECT_TRUE(std::all_of(empty.begin(), empty.end(), [](const Pixel& p) { return p.r == 0 && p.g == 0; }));
}

TEST_F(DrawTest, ScreenTextLightsPixelsOnlyInsideItsGlyphQuads)
{
    const std::string font = VantorTest::SourceDir() + "/Editor/res/Fonts/Boogaloo.ttf";
    gv::TextRenderer renderer;
    ASSERT_TRUE(renderer.LoadFont(font));

    Vantor::ECS::Text text;
    text.font = font;
    text.String = "|#";
    Vantor::ECS::Transform transform;
    transform.Translation = {4.0f, 10.0f, 0.0f};
    transform.Scale = {25.0f, 25.0f, 1.0f}; // half a frame pixel per font pixel
    transform.InScreenSpace = true;
    // Two glyphs at six vertices each.
    ASSERT_EQ(renderer.SubmitText(transform, text), 12);
    text.String = "world";
    // This string goes to the world batch, which DrawScreen leaves undrawn, so only the screen
    // batch's quads can light pixels.
    transform.InScreenSpace = false;
    renderer.SubmitText(transform, text);
    // Copied before Clear empties the batch, because the loops below need the screen quads'
    // corners.
    const std::vector<gv::TextVertex> quads = renderer.GetScreenBatch().vertices;
    renderer.Upload();
    renderer.Clear();

    // The atlas is registered in the ResourceManager under the font path, and the renderer's Font
    // must point at that same texture.
    const gv::Texture* atlas = Vantor::System::ResourceManager<gv::Texture, std::string>::Get(font);
    ASSERT_NE(atlas, nullptr);
    ASSERT_EQ(atlas, renderer.GetFont(font)->atlas);

    gv::Shader shader{{kTextVertex, ShaderStage::Vertex}, {kTextFragment, ShaderStage::Fragment}};
    Use(shader);
    // Unit 0 matches layout(binding = 0) in kTextFragment.
    glBindTextureUnit(0, atlas->id);
    renderer.DrawScreen(); // the world batch is not drawn
    glBindTextureUnit(0, 0);
    glUseProgram(0);
    const std::vector<Pixel> frame = ReadFrame();

    // Which frame pixels lie inside a glyph quad of the screen batch.
    auto insideQuad = [&](int x, int y) {
        for (size_t q = 0; q < quads.size(); q += 6)
        {
            const glm::vec3& top = quads[q].position;        // x0, y1
            const glm::vec3& bottom = quads[q + 2].position; // x1, y0
            if (x + 0.5f >= top.x && x + 0.5f <= bottom.x && y + 0.5f >= bottom.y && y + 0.5f <= top.y)
                return true;
        }
        return false;
    };
    int litInside = 0;
    int litOutside = 0;
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x)
            if (At(frame, x, y).r > 64)
                ++(insideQuad(x, y) ? litInside : litOutside);
    // More than 40 lit pixels inside the quads shows that the glyphs were drawn at all.
    EXPECT_GT(litInside, 40);
    EXPECT_EQ(litOutside, 0);

    // The bar's quad is lit in its middle.
    const float middleX = (quads[0].position.x + quads[2].position.x) / 2.0f;
    const float middleY = (quads[0].position.y + quads[2].position.y) / 2.0f;
    EXPECT_GT(At(frame, static_cast<int>(middleX), static_cast<int>(middleY)).r, 128);
}

TEST_F(DrawTest, AtlasIsOneChannelWithGlyphsOnePixelApart)
{
    const std::string font = VantorTest::SourceDir() + "/Editor/res/Fonts/Boogaloo.ttf";
    gv::TextRenderer renderer;
    ASSERT_TRUE(renderer.LoadFont(font));
    // Upload creates the GL texture, after which pendingPixels is expected to be empty.
    renderer.Upload();
    const gv::Font& loaded = *renderer.GetFont(font);
    const gv::Texture& atlas = *loaded.atlas;
    EXPECT_EQ(atlas.format, gv::TextureFormat::Red8);
    EXPECT_EQ(atlas.width, loaded.atlasWidth);
    EXPECT_EQ(atlas.height, loaded.atlasHeight);
    EXPECT_TRUE(loaded.pendingPixels.empty());
    // Asks GL for the texture's actual internal format instead of trusting the format field.
    GLint internalFormat = 0;
    glGetTextureLevelParameteriv(atlas.id, 0, GL_TEXTURE_INTERNAL_FORMAT, &internalFormat);
    EXPECT_EQ(internalFormat, GL_R8);

    std::vector<uint8_t> pixels(static_cast<size_t>(atlas.width) * atlas.height);
    // Atlas rows are one byte per pixel and the width need not be a multiple of 4, so alignment 1
    // keeps rows packed like the pixels vector; 4, GL's default, is restored after.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glGetTextureImage(atlas.id, 0, GL_RED, GL_UNSIGNED_BYTE, static_cast<GLsizei>(pixels.size()), pixels.data());
    glPixelStorei(GL_PACK_ALIGNMENT, 4);
    // Sums the red bytes down column x.
    auto column = [&](int x) {
        int sum = 0;
        for (int y = 0; y < atlas.height; ++y)
            sum += pixels[static_cast<size_t>(y) * atlas.width + x];
        return sum;
    };
    for (char c : std::string("AW|m"))
    {
        SCOPED_TRACE(c);
        const gv::Glyph& glyph = loaded.glyphs.at(c);
        // uOffset is a fraction of the atlas width; adding 0.5 before truncating rounds to the
        // nearest column, e.g. 0.25 of a 400-wide atlas gives column 100.
        const int left = static_cast<int>(glyph.uOffset * atlas.width + 0.5f);
        const int right = left + static_cast<int>(glyph.width);
        int ink = 0;
        for (int x = left; x < right; ++x)
            ink += column(x);
        EXPECT_GT(ink, 0);
        // The column just past the glyph must hold no ink, which is the one-pixel gap.
        EXPECT_EQ(column(right), 0) << "the gap after the glyph";
    }

    // A second renderer loading the same path finds the registered atlas.
    gv::TextRenderer second;
    // Loading again in a new renderer must reuse the registered texture instead of making another.
    ASSERT_TRUE(second.LoadFont(font));
    second.Upload();
    EXPECT_EQ(second.GetFont(font)->atlas, &atlas);
}

TEST_F(DrawTest, MeshBuffersHoldTheBlocksAndIndices)
{
    struct Case
    {
        const char* Name;
        gv::Model Model;
        int32_t Bytes;
        uint32_t Indices;
    };
    // 56 bytes per vertex are 12 for the position, 8 for the texture coordinate and 12 each for
    // the normal, tangent and bitangent; the quad's 4 vertices give 224.
    const Case cases[] = {
        {.Name = "quad", .Model = gv::CreateQuad(), .Bytes = 224, .Indices = 6},
        {.Name = "sphere", .Model = gv::CreateSphere(), .Bytes = 56 * 289, .Indices = 1536},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.Name);
        const gv::Mesh mesh = gv::CreateMesh(c.Model);
        EXPECT_EQ(mesh.vertexBuffer.size, c.Bytes);
        EXPECT_EQ(mesh.indexCount, c.Indices);
        // Indices are 32-bit, 4 bytes each.
        EXPECT_EQ(mesh.indexBuffer.size, static_cast<int32_t>(c.Indices * 4));
        // One attribute for each of the five arrays.
        EXPECT_EQ(mesh.vertexArray.nextAttribute, 5u);

        const size_t n = c.Model.positions.size();
        std::vector<glm::vec2> texCoords(n);
        // Attributes lie in separate blocks, not interleaved: positions fill the first 12 * n
        // bytes, then texture coordinates fill 8 * n.
        glGetNamedBufferSubData(mesh.vertexBuffer.buffer, static_cast<GLintptr>(12 * n),
                                static_cast<GLsizeiptr>(8 * n), texCoords.data());
        EXPECT_EQ(texCoords, c.Model.texCoords);
        glm::vec3 lastBitangent{0.0f};
        // Bitangents are the last block, so the buffer's final 12 bytes are the last vertex's
        // bitangent.
        glGetNamedBufferSubData(mesh.vertexBuffer.buffer, c.Bytes - 12, 12, &lastBitangent);
        EXPECT_EQ(lastBitangent, c.Model.bitangents.back());

        std::vector<uint32_t> indices(c.Indices);
        glGetNamedBufferSubData(mesh.indexBuffer.buffer, 0, static_cast<GLsizeiptr>(4 * c.Indices), indices.data());
        EXPECT_EQ(indices, c.Model.indices);
        GLint elementBuffer = 0;
        // The vertex array records the index buffer as its element buffer, so binding the vertex
        // array alone is enough for an indexed draw.
        glGetVertexArrayiv(mesh.vertexArray.vertexArray, GL_ELEMENT_ARRAY_BUFFER_BINDING, &elementBuffer);
        EXPECT_EQ(static_cast<uint32_t>(elementBuffer), mesh.indexBuffer.buffer);
    }
}
