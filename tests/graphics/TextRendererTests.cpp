/*
 * Checks TextRenderer's CPU side with one loaded font. It covers the single-row atlas of codes 32
 * to 127, the six vertices per glyph quad and their corners, and pen advance. It checks which
 * bytes make quads and how each string is appended to the world or screen batch with its own
 * indirect command. It also checks failures: text in a never-loaded font warns once per path, and
 * a file that is no font is refused with a logged reason. The fixture shares one renderer, and
 * SetUp clears its batches and the captured log before each test.
 */
#include <gtest/gtest.h>

#include "GraphicsTestSupport.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iostream>
#include <string>
#include <vector>

#include <sys/stat.h>

#include "support/TestSupport.h"
#include "Vantor/ECS/Components/Text.h"
#include "Vantor/ECS/Components/Transform.h"
#include "Vantor/Graphics/TextRenderer.h"

using ArraysCommand = gv::DrawArraysIndirectCommand;
using gv::TextRenderer;

namespace
{
    std::string FontPath()
    {
        return VantorTest::SourceDir() + "/Editor/res/Fonts/Boogaloo.ttf";
    }

    Vantor::ECS::Text MakeText(const std::string& string, const std::string& font = FontPath())
    {
        Vantor::ECS::Text text;
        text.font = font;
        text.String = string;
        return text;
    }

    // World space by default; screen = true routes the text to the screen batch.
    Vantor::ECS::Transform At(vek::Vector3<float> position, bool screen = false, vek::Vector3<float> scale = {1, 1, 1})
    {
        Vantor::ECS::Transform transform;
        transform.Translation = position;
        transform.Scale = scale;
        transform.InScreenSpace = screen;
        return transform;
    }

    // One renderer with the font loaded, shared by the tests (rasterising
    // takes a while under the sanitizers); each test starts with empty batches.
    class TextRendererTest : public ::testing::Test
    {
    protected:
        // The renderer lives for the whole suite; a failed load is kept in s_Loaded and reported
        // by each test's SetUp.
        static void SetUpTestSuite()
        {
            s_Renderer = new TextRenderer();
            s_Loaded = s_Renderer->LoadFont(FontPath());
        }
        static void TearDownTestSuite()
        {
            delete s_Renderer;
            s_Renderer = nullptr;
        }
        void SetUp() override
        {
            ASSERT_TRUE(s_Loaded) << FontPath();
            // Empties the batches only; the loaded font stays.
            s_Renderer->Clear();
            VantorTest::Log().Clear();
        }

        TextRenderer& Renderer() { return *s_Renderer; }
        // Dereferenced unchecked; only valid once s_Loaded is true, which SetUp asserts.
        const gv::Font& Font() { return *s_Renderer->GetFont(FontPath()); }
        // glyphs.at throws for a code that is not in the atlas.
        const gv::Glyph& GlyphOf(char c) { return Font().glyphs.at(c); }

        static TextRenderer* s_Renderer;
        static bool s_Loaded;
    };

    TextRenderer* TextRendererTest::s_Renderer = nullptr;
    bool TextRendererTest::s_Loaded = false;
}

TEST_F(TextRendererTest, AtlasIsOneRowOfAllPrintableGlyphs)
{
    const gv::Font& font = Font();
    // Codes 32 to 127 inclusive are 96 glyphs.
    EXPECT_EQ(font.glyphs.size(), 96u); // 32 to 127
    float width = 0.0f;
    float height = 0.0f;
    float nextU = 0.0f;
    for (int32_t code = 32; code <= 127; ++code)
    {
        SCOPED_TRACE(code);
        const gv::Glyph& glyph = font.glyphs.at(code);
        // Rebuilds the packing: each glyph starts where the previous one's width plus one pixel
        // ended, as a fraction of atlasWidth, e.g. widths 10 and 12 put the third at 24 /
        // atlasWidth.
        EXPECT_FLOAT_EQ(glyph.uOffset, nextU); // side by side, one pixel apart, in code order
        width += glyph.width + 1.0f;
        height = std::max(height, glyph.height);
        nextU = width / static_cast<float>(font.atlasWidth);
    }
    // Width is the sum of all glyph widths plus their gaps; height is the tallest glyph.
    EXPECT_EQ(font.atlasWidth, static_cast<int32_t>(width));
    EXPECT_EQ(font.atlasHeight, static_cast<int32_t>(height));
    EXPECT_GT(font.atlasHeight, 30);
    EXPECT_LE(font.atlasHeight, 64);
    // A space has no bitmap but still advances the pen.
    EXPECT_EQ(GlyphOf(' ').width, 0.0f);
    EXPECT_GT(GlyphOf(' ').advanceX, 0.0f);
}

TEST_F(TextRendererTest, ThreeLettersGiveEighteenVerticesUnderOneCommand)
{
    // Three quads of six vertices, all under a single world command.
    EXPECT_EQ(Renderer().SubmitText(At({0, 0, 0}), MakeText("abc")), 18);
    const gv::TextBatch& world = Renderer().GetWorldBatch();
    EXPECT_EQ(world.vertices.size(), 18u);
    EXPECT_EQ(world.vertexCounter, 18);
    EXPECT_EQ(world.commands, (std::vector<ArraysCommand>{{18, 1, 0, 0}}));
    EXPECT_TRUE(Renderer().GetScreenBatch().commands.empty());
}

TEST_F(TextRendererTest, QuadCornersFollowPenScaleAndBearing)
{
    const vek::Vector3<float> position{1.0f, 2.0f, 3.0f};
    Renderer().SubmitText(At(position, false, {2.0f, 0.5f, 1.0f}), MakeText("Ab"));
    const auto& v = Renderer().GetWorldBatch().vertices;
    ASSERT_EQ(v.size(), 12u);

    const gv::Font& font = Font();
    const gv::Glyph& a = GlyphOf('A');
    const gv::Glyph& b = GlyphOf('b');
    // The expected scale is the transform's scale times 0.02 per font pixel: 2 * 0.02 = 0.04
    // across and 0.5 * 0.02 = 0.01 up.
    const float sx = 2.0f * 0.02f, sy = 0.5f * 0.02f;
    const float x0 = 1.0f + a.bearingX * sx, x1 = x0 + a.width * sx;
    // The quad's bottom is below the transform's y by the glyph's part under its bearing, height -
    // bearingY, and its top is height above that.
    const float y0 = 2.0f - (a.height - a.bearingY) * sy, y1 = y0 + a.height * sy;
    // v runs from 0 at the atlas top to height / atlasHeight, so a glyph shorter than the atlas
    // uses only part of the row.
    const float u0 = a.uOffset, u1 = u0 + a.width / font.atlasWidth, vb = a.height / font.atlasHeight;
    // Two triangles: top-left, bottom-left, bottom-right, then top-left, bottom-right, top-right.
    const std::vector<gv::TextVertex> first = {
        {{x0, y1, 3}, {u0, 0}}, {{x0, y0, 3}, {u0, vb}}, {{x1, y0, 3}, {u1, vb}},
        {{x0, y1, 3}, {u0, 0}}, {{x1, y0, 3}, {u1, vb}}, {{x1, y1, 3}, {u1, 0}},
    };
    EXPECT_EQ(std::vector<gv::TextVertex>(v.begin(), v.begin() + 6), first);
    // The pen moved by the advance of 'A' before 'b'.
    EXPECT_FLOAT_EQ(v[6].position.x, 1.0f + a.advanceX * sx + b.bearingX * sx);
}

TEST_F(TextRendererTest, FortyEightPixelBitmapAtScaleOneIsNearlyOneUnitTall)
{
    Vantor::ECS::Transform transform = At({0, 0, 0});
    Renderer().SubmitText(transform, MakeText("|"));
    const auto& v = Renderer().GetWorldBatch().vertices;
    ASSERT_EQ(v.size(), 6u);
    // Vertex 0 is a top corner and vertex 1 the bottom-left, so their difference is the glyph's
    // height at scale one.
    EXPECT_FLOAT_EQ(v[0].position.y - v[1].position.y, GlyphOf('|').height * 0.02f);
}

TEST_F(TextRendererTest, SpacesAndUnknownBytesAddNoQuads)
{
    struct Case
    {
        const char* Name;
        std::string String;
        int32_t Vertices;
    };
    // Only bytes with a glyph make quads. A string with none still gets a command, with count 0.
    const Case cases[] = {
        {.Name = "space", .String = " ", .Vertices = 0},
        {.Name = "space then x", .String = " x", .Vertices = 6},
        {.Name = "multi-byte character", .String = "\xC3\xA9x", .Vertices = 6},
        {.Name = "control character", .String = "\tx\n", .Vertices = 6},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.Name);
        Renderer().Clear();
        EXPECT_EQ(Renderer().SubmitText(At({0, 0, 0}), MakeText(c.String)), c.Vertices);
        ASSERT_EQ(Renderer().GetWorldBatch().commands.size(), 1u);
        EXPECT_EQ(Renderer().GetWorldBatch().commands[0].count, static_cast<uint32_t>(c.Vertices));
    }

    // A space advances the pen: " x" starts one space advance further right than "x".
    Renderer().Clear();
    Renderer().SubmitText(At({0, 0, 0}), MakeText("x"));
    Renderer().SubmitText(At({0, 0, 0}), MakeText(" x"));
    // Vertex 6 is the first corner of x in the second string; both strings start at x = 0, so the
    // gap is one space advance at the 0.02 scale.
    const auto& v = Renderer().GetWorldBatch().vertices;
    EXPECT_FLOAT_EQ(v[6].position.x - v[0].position.x, GlyphOf(' ').advanceX * 0.02f);
    // Skipped bytes log no warning.
    EXPECT_TRUE(VantorTest::Log().Messages(spdlog::level::warn).empty());
}

TEST_F(TextRendererTest, StringsShareTheirBatchAndStartWhereThePreviousEnded)
{
    EXPECT_EQ(Renderer().SubmitText(At({0, 0, 0}), MakeText("ab")), 12);
    EXPECT_EQ(Renderer().SubmitText(At({0, 0, 0}, true), MakeText("xyz")), 18);
    EXPECT_EQ(Renderer().SubmitText(At({5, 5, 0}), MakeText("c d")), 12);
    EXPECT_EQ(Renderer().SubmitText(At({0, 0, 0}, true), MakeText("")), 0);

    // One command per string, the empty one included: first is the batch's running vertexCounter
    // and baseInstance its command index, so the screen batch's empty string adds {0, 1, 18, 1}.
    EXPECT_EQ(Renderer().GetWorldBatch().commands, (std::vector<ArraysCommand>{{12, 1, 0, 0}, {12, 1, 12, 1}}));
    EXPECT_EQ(Renderer().GetWorldBatch().vertexCounter, 24);
    EXPECT_EQ(Renderer().GetScreenBatch().commands, (std::vector<ArraysCommand>{{18, 1, 0, 0}, {0, 1, 18, 1}}));
    EXPECT_EQ(Renderer().GetScreenBatch().vertexCounter, 18);

    Renderer().Clear();
    EXPECT_TRUE(Renderer().GetWorldBatch().vertices.empty());
    EXPECT_TRUE(Renderer().GetScreenBatch().commands.empty());
    EXPECT_EQ(Renderer().GetScreenBatch().vertexCounter, 0);
}

TEST_F(TextRendererTest, FontNeverLoadedDrawsNothingAndWarnsOncePerPath)
{
    // The missing path is used twice, but the expected log has one warning per distinct path.
    for (const char* font : {"res/Fonts/Missing.ttf", "res/Fonts/Missing.ttf", "Other.ttf"})
        EXPECT_EQ(Renderer().SubmitText(At({0, 0, 0}), MakeText("abc", font)), 0);
    EXPECT_TRUE(Renderer().GetWorldBatch().commands.empty());
    EXPECT_EQ(VantorTest::Log().Messages(spdlog::level::warn),
              (std::vector<std::string>{"TextRenderer: font res/Fonts/Missing.ttf is not loaded; its text is not drawn",
                                        "TextRenderer: font Other.ttf is not loaded; its text is not drawn"}));
}

TEST_F(TextRendererTest, LoadingAgainKeepsTheGlyphsAndAFileThatIsNoFontFails)
{
    // Copied before reloading so it can be compared after.
    const gv::Glyph before = GlyphOf('a');
    const gv::Font* font = &Font();
    // Loading a path that is already loaded returns true and keeps the same Font object.
    EXPECT_TRUE(Renderer().LoadFont(FontPath()));
    EXPECT_EQ(&Font(), font);
    EXPECT_EQ(GlyphOf('a').uOffset, before.uOffset);

    TextRenderer other;
    const std::string notAFont = VantorTest::MakeTempDir("text_not_a_font") + "/font.ttf";
    { std::ofstream(notAFont) << "not a font"; }
    for (const std::string& path : {notAFont, std::string("/no/such/font.ttf")})
    {
        SCOPED_TRACE(path);
        VantorTest::Log().Clear();
        EXPECT_FALSE(other.LoadFont(path));
        EXPECT_EQ(other.GetFont(path), nullptr);
        const auto errors = VantorTest::Log().Messages(spdlog::level::critical);
        // The bad file and the missing path log the same single critical message.
        EXPECT_EQ(errors, (std::vector<std::string>{"Assertion Failed: Could not load face!"}));
    }
}

// A font file that is missing, empty, no font, a folder or a pipe is refused
// at once, with the reason after the message: the file is read by the read
// that never waits on a pipe, and FreeType gets the bytes read. Each load
// runs in a child beside the pipe: a load that waited would be given the
// writer's text and refuse that for another reason, instead of hanging the
// test.
TEST(TextRendererFontFiles, AFileThatIsNoFontIsRefusedAtOnceWithItsReason)
{
    namespace fs = std::filesystem;
    // Make creates whatever lies at the path; Reason is the text expected after "could not be
    // opened: ".
    struct FontFileCase
    {
        const char* Name;
        std::function<void(const fs::path& path)> Make;
        const char* Reason;
    };
    const FontFileCase cases[] = {
        {.Name = "a missing file", .Make = [](const fs::path&) {}, .Reason = "No such file or directory"},
        {.Name = "an empty file",
         .Make = [](const fs::path& path) { std::ofstream(path).close(); },
         .Reason = "invalid stream operation"},
        {.Name = "a file that is no font",
         .Make = [](const fs::path& path) { std::ofstream(path) << std::string(1024, 'x'); },
         .Reason = "unknown file format"},
        {.Name = "a folder",
         .Make = [](const fs::path& path) { fs::create_directory(path); },
         .Reason = "Is a directory"},
        {.Name = "a pipe",
         .Make = [](const fs::path& path) { ASSERT_EQ(::mkfifo(path.c_str(), 0600), 0); },
         .Reason = "Invalid argument"},
    };
    // One folder for all cases, each case with its own file name in it.
    const fs::path folder = VantorTest::MakeTempDir("text_font_files");
    int row = 0;
    for (const FontFileCase& c : cases)
    {
        SCOPED_TRACE(c.Name);
        // Font1.ttf to Font5.ttf, so no case meets an earlier case's file.
        const fs::path path = folder / ("Font" + std::to_string(++row) + ".ttf");
        c.Make(path);
        // (The assertion report "Could not load face!" goes to the logger
        // itself, past any capture.)
        const std::vector<std::string> expected{"TextRenderer: font " + path.string() + " could not be opened: " +
                                                c.Reason};
        // The lambda runs in a child process and its boolean is the only result passed back, so a
        // log that does not match is printed to stderr first.
        EXPECT_TRUE(VantorTest::InChildBesidePipe(path, [&] {
            TextRenderer renderer;
            bool loaded = true;
            const std::vector<std::string> logged =
                VantorTest::LoggedBy([&] { loaded = renderer.LoadFont(path.string()); });
            if (logged != expected)
                std::cerr << "Logged: " << ::testing::PrintToString(logged) << "\n";
            // All three must hold: the load failed, no Font was registered under the path, and
            // exactly the expected message was logged.
            return !loaded && renderer.GetFont(path.string()) == nullptr && logged == expected;
        }));
    }
}
