/*
 * Smoke and behaviour tests for the editor's registered windows, run in the headless interface
 * rig. The kWindows table drives two things: the parameterised test, which runs each window's Show
 * in a death-test child so that an interface assertion kills only that child, and the
 * closed-window test, which shares one registry and rig across all named windows. Further tests
 * check the camera window's close button, how the node editor handles the current canvas context
 * on shutdown, the frame rate in the viewport title, and the byte form of the icon glyph macros.
 * MadeWindows must build the registry first for each test that needs windows.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include <imgui.h>
#include <imgui_internal.h>

#include "Interface/IconGlyphs.h"
#include "Kits/NodeCanvas/NodeCanvas.h"
#include "Vantor/GameState.h"
#include "Window/Blueprint/NodeEditor.h"
#include "Window/WindowRegistry.h"
#include "support/InterfaceRig.h"

namespace
{
    using VantorTest::InterfaceRig;

    // Each registered window with the name of the interface window its Show
    // begins (none for the windows that draw no window of their own here).
    struct WindowCase
    {
        const char* Key;
        const char* InterfaceName;
    };
    // Both the flag check in ShowOneFrameAndExit and the closed-window test skip entries with a
    // null InterfaceName, so those windows are only checked for not asserting. The name must match
    // the interface window's name exactly, including any "###" identity suffix.
    const std::vector<WindowCase> kWindows = {
        {"AssetManagerWindow", "Asset Manager"},
        {"HierarchyWindow", "Hierarchy"},
        {"ViewPortWindow", "###Viewport"},
        {"DiagnosticWindow", "Diagnostics"},
        {"SoundWindow", nullptr},
        {"CameraWindow", ICON_F030 " Camera"},
        {"GridMesh Window", "GridMesh Window"},
        {"Console", nullptr},
        {"NodeEditor", "Node Editor"},
        {"InspectorWindow", "Inspector"},
    };

    // The registry's windows after Init; the asset manager's Init loads
    // textures, which needs a graphics context, so it keeps its flags of 0.
    UI::WindowRegistry MadeWindows()
    {
        UI::WindowRegistry registry;
        registry.RegisterWindows();
        // AssetManagerWindow and Console are left without Init, so their Show runs on the state
        // the registry gave them.
        for (auto& [key, window] : registry.Windows)
            if (key != "AssetManagerWindow" && key != "Console")
                window->Init();
        return registry;
    }

    // Runs one frame of the window's Show in a rig and exits with 0 when the
    // interface window of its name came out with the window's flags, 1 when
    // not. An interface assertion aborts instead.
    [[noreturn]] void ShowOneFrameAndExit(const WindowCase& c)
    {
        UI::WindowRegistry registry = MadeWindows();
        // at throws for a key not in the registry, and in the death-test child that ends the
        // process with a code other than 0.
        UI::Window& window = *registry.Windows.at(c.Key);
        InterfaceRig rig;
        rig.Frame([&] { window.Show(); });
        rig.Frame([&] { window.Show(); });
        bool ok = true;
        if (c.InterfaceName)
        {
            const ImGuiWindow* shown = rig.FindWindow(c.InterfaceName);
            // A window passes only if the rig finds it, it was active in the last frame, and every
            // bit of window.Flags is set on the interface window. Extra interface bits are
            // allowed, so a window whose Flags is 0 passes the flag part whenever it is shown.
            ok = shown && shown->Active && (shown->Flags & window.Flags) == window.Flags;
        }
        // std::_Exit ends the child at once, without destructors or atexit handlers, so tearing
        // down the registry or rig cannot change the exit code that EXPECT_EXIT compares.
        std::_Exit(ok ? 0 : 1);
    }

    class WindowSmokeTest : public ::testing::TestWithParam<WindowCase>
    {
    protected:
        // In the threadsafe style, gtest re-runs the test binary to run only this death test,
        // instead of forking the current process with its interface state.
        void SetUp() override { GTEST_FLAG_SET(death_test_style, "threadsafe"); }
    };
}

TEST_P(WindowSmokeTest, ShowRunsAFrameWithoutAnInterfaceAssertion)
{
    const WindowCase c = GetParam();
    // The empty pattern matches any stderr output, so only the exit code decides the result.
    EXPECT_EXIT(ShowOneFrameAndExit(c), ::testing::ExitedWithCode(0), "");
}

INSTANTIATE_TEST_SUITE_P(EveryWindow, WindowSmokeTest, ::testing::ValuesIn(kWindows),
                         [](const ::testing::TestParamInfo<WindowCase>& info) {
                             // Parameter names may hold only letters, digits and underscores, so
                             // "GridMesh Window" becomes "GridMeshWindow".
                             std::string name = info.param.Key;
                             std::erase(name, ' ');
                             return name;
                         });

TEST(WindowShow, AClosedWindowLeavesNoInterfaceWindowOfItsName)
{
    UI::WindowRegistry registry = MadeWindows();
    InterfaceRig rig;
    for (const WindowCase& c : kWindows)
    {
        if (!c.InterfaceName)
            continue;
        SCOPED_TRACE(c.Key);
        UI::Window& window = *registry.Windows.at(c.Key);
        window.Open = false;
        // One frame per window in a shared rig: windows closed on earlier passes stay closed, so
        // the frame should draw nothing at all.
        ImDrawData* data = rig.Frame([&] { window.Show(); });
        EXPECT_EQ(rig.FindWindow(c.InterfaceName), nullptr);
        ASSERT_NE(data, nullptr);
        // A total of zero vertices shows that no other interface window drew anything either.
        EXPECT_EQ(data->TotalVtxCount, 0);
    }
}

TEST(WindowShow, OnlyTheCameraWindowHasACloseButtonAndClosingItHidesItForGood)
{
    UI::WindowRegistry registry = MadeWindows();
    InterfaceRig rig;
    UI::Window& camera = *registry.Windows.at("CameraWindow");
    UI::Window& grid = *registry.Windows.at("GridMesh Window");
    auto body = [&] {
        // Fixed, separate positions keep the two windows from overlapping, so the click below
        // reaches only the camera's title bar.
        ImGui::SetNextWindowPos(ImVec2(10.0f, 10.0f));
        ImGui::SetNextWindowSize(ImVec2(300.0f, 200.0f));
        camera.Show();
        ImGui::SetNextWindowPos(ImVec2(400.0f, 10.0f));
        ImGui::SetNextWindowSize(ImVec2(300.0f, 200.0f));
        grid.Show();
    };
    rig.Settle(body);
    const ImGuiWindow* cameraWindow = rig.FindWindow(ICON_F030 " Camera");
    ASSERT_NE(cameraWindow, nullptr);
    EXPECT_TRUE(cameraWindow->HasCloseButton);
    EXPECT_FALSE(rig.FindWindow("GridMesh Window")->HasCloseButton);

    // The close button sits at the right end of the title bar.
    const ImRect title = cameraWindow->TitleBarRect();
    const float button = ImGui::GetFontSize();
    // The x is the right end of the title bar, less the frame padding and half a font size, which
    // is the centre of a square button one font size wide. The y is the title bar's vertical
    // centre.
    rig.ClickAt(ImVec2(title.Max.x - ImGui::GetStyle().FramePadding.x - button * 0.5f, title.GetCenter().y), body);
    EXPECT_FALSE(camera.Open);
    rig.Frame(body);
    EXPECT_FALSE(rig.WindowShown(ICON_F030 " Camera"));
    EXPECT_TRUE(rig.WindowShown("GridMesh Window"));
}

// Shutdown has to destroy only its own context: when another editor is current, that editor stays
// current. Destroying the current editor afterwards leaves no editor current.
TEST(WindowShow, NodeEditorShutdownLeavesAnotherCurrentContextInPlace)
{
    UI::NodeEditor editor;
    editor.Init();
    ASSERT_NE(editor.GetContext(), nullptr);
    EXPECT_EQ(UI::NodeCanvas::GetCurrentEditor(), editor.GetContext());
    EXPECT_EQ(editor.Flags, 0x400);

    Vantor::Scope<UI::NodeCanvas::EditorContext> other = UI::NodeCanvas::CreateEditor();
    UI::NodeCanvas::SetCurrentEditor(other.get());
    editor.Shutdown();
    EXPECT_EQ(editor.GetContext(), nullptr);
    EXPECT_EQ(UI::NodeCanvas::GetCurrentEditor(), other.get());
    UI::NodeCanvas::DestroyEditor(other);
    EXPECT_EQ(UI::NodeCanvas::GetCurrentEditor(), nullptr);
}

TEST(WindowShow, ViewportTitleShowsTheFrameRateAndKeepsItsIdentity)
{
    UI::WindowRegistry registry = MadeWindows();
    UI::Window& viewport = *registry.Windows.at("ViewPortWindow");
    auto& timer = Vantor::System::g_FrameTimer;
    // The global timer is moved aside so each case can set its own. The move at the end puts it
    // back.
    Vantor::Scope<Vantor::System::FrameTimer> kept = std::move(timer);

    struct Case
    {
        int64_t FrameNanoseconds; // -1: no frame timer
        const char* Title;
    };
    // DeltaTime is in nanoseconds: 100,000,000 ns is 0.1 s, which gives 10.0 fps. A delta of 0 and
    // no timer at all both show 0.0 fps. Text after "###" is the interface's identity, so the
    // window is found under "###Viewport" whatever rate the title shows.
    for (const Case& c : {Case{100'000'000, "Viewport | 10.0 fps ###Viewport"}, Case{0, "Viewport | 0.0 fps ###Viewport"},
                          Case{-1, "Viewport | 0.0 fps ###Viewport"}})
    {
        SCOPED_TRACE(c.FrameNanoseconds);
        timer.reset();
        if (c.FrameNanoseconds >= 0)
        {
            timer = Vantor::CreateScope<Vantor::System::FrameTimer>();
            timer->DeltaTime = c.FrameNanoseconds;
        }
        // The interface keeps the title a window was made with: a fresh context each time.
        InterfaceRig rig;
        rig.Frame([&] { viewport.Show(); });
        const ImGuiWindow* window = rig.FindWindow("###Viewport");
        ASSERT_NE(window, nullptr);
        EXPECT_STREQ(window->Name, c.Title);
        EXPECT_EQ(window->Flags & 0xC0018, 0xC0018);
    }
    timer = std::move(kept);
}

TEST(IconGlyphs, AreTheThreeByteUtf8FormsOfTheirCodePoints)
{
    auto utf8 = [](unsigned codePoint) {
        std::string bytes;
        // This is the standard three-byte UTF-8 form for code points 0x800 to 0xFFFF. For example,
        // 0xF002 gives 0xE0|0xF = 0xEF, then 0x80|(0x3C0&0x3F) = 0x80, then 0x80|0x2 = 0x82.
        bytes += static_cast<char>(0xE0 | (codePoint >> 12));
        bytes += static_cast<char>(0x80 | ((codePoint >> 6) & 0x3F));
        bytes += static_cast<char>(0x80 | (codePoint & 0x3F));
        return bytes;
    };
    const std::vector<std::pair<const char*, unsigned>> glyphs = {
        {ICON_F002, 0xF002}, {ICON_F01E, 0xF01E}, {ICON_F044, 0xF044}, {ICON_F0C1, 0xF0C1},
        {ICON_F0FE, 0xF0FE}, {ICON_F146, 0xF146}, {ICON_F1F8, 0xF1F8}, {ICON_F358, 0xF358},
        {ICON_F573, 0xF573}, {ICON_F65E, 0xF65E}, {ICON_F7FA, 0xF7FA}, {ICON_F810, 0xF810},
    };
    for (const auto& [glyph, codePoint] : glyphs)
    {
        SCOPED_TRACE(codePoint);
        EXPECT_EQ(std::string(glyph), utf8(codePoint));
    }
}
