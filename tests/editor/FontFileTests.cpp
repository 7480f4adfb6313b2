#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <imgui.h>
#include <sys/stat.h>

#include "Editor.h"
#include "EditorTestSupport.h"
#include "Window/Console/ConsoleWindow.h"
#include "support/TestSupport.h"

// A font file that is there but empty (a failed copy, a full disk), or a
// pipe at its name, is reported like a missing one: the interface library
// would stop the program on the one, and a read would wait on the other.
TEST(EditorFontFiles, AnEmptyFontFileOrAPipeIsReportedAndSkipped)
{
    struct FontFileCase
    {
        const char* Name;
        bool Pipe;
    };
    const FontFileCase cases[] = {{.Name = "an empty file", .Pipe = false}, {.Name = "a pipe", .Pipe = true}};
    for (const FontFileCase& c : cases)
    {
        SCOPED_TRACE(c.Name);
        const std::string folder = VantorTest::MakeTempDir(c.Pipe ? "pipe-font" : "empty-font") + "Editor";
        EditorTest::WorkingDirectory directory(folder);
        ASSERT_TRUE(directory.Ok);
        std::filesystem::create_directories("res/fonts");
        if (c.Pipe)
            ASSERT_EQ(::mkfifo("res/fonts/GOTHICB.ttf", 0600), 0);
        else
            std::ofstream("res/fonts/GOTHICB.ttf").close();
        ASSERT_TRUE(std::filesystem::exists("res/fonts/GOTHICB.ttf"));

        Editor editor(64, 36, 16.0f / 9.0f, "Orlinde");
        VantorTest::Log().Clear();
        editor.OnInit();

        // Only the built-in font is in the atlas; the bold font is not set.
        ImFontAtlas& atlas = *ImGui::GetIO().Fonts;
        EXPECT_EQ(atlas.Fonts.Size, 1);
        EXPECT_EQ(UI::g_BoldFont, nullptr);
        std::vector<std::string> errors = VantorTest::Log().Messages(spdlog::level::err);
        EXPECT_EQ(std::count(errors.begin(), errors.end(), "Unable to load font res/fonts/GOTHICB.ttf"), 4);

        editor.OnShutdown();
        EditorTest::DetachFromEngineLogger(UI::ConsoleWindow::GetTerminal().GetTerminalHelper());
        EditorTest::ForgetUnreadEditorImages();
    }
}
