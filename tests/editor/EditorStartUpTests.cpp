/*
 * Checks editor start-up and shutdown on a real engine window and OpenGL context. A global test
 * environment creates the window and context once, through EngineWindow::Open, and destroys them
 * after all tests. StartEditor opens the window, switches the working directory and runs OnInit.
 * The EditorStartUpTest suite shares one started editor across its tests and checks the editing
 * state, the registered windows, the console, fonts, theme colours, interface backends, textures
 * and the window procedure hook. The separate shutdown and no-resources tests each start their own
 * editor on the same window and context.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include <SDL.h>
#include <imgui.h>

#include "Action/ActionStack.h"
#include "Editor.h"
#include "EditorTestSupport.h"
#include "Entity/Clipboard.h"
#include "Entity/Selection.h"
#include "Gizmo/GizmoState.h"
#include "Interface/InterfaceMessages.h"
#include "Kits/NodeCanvas/NodeCanvas.h"
#include "Kits/Plot/Plot.h"
#include "Platform/OpenGL/GLContext.h"
#include "Platform/OpenGL/Texture.h"
#include "Platform/Window.h"
#include "Vantor/ProjectManager/ProjectManager.h"
#include "Vantor/ResourceManager/ResourceManager.h"
#include "Window/AssetManager/AssetManagerWindow.h"
#include "Window/Blueprint/BlueprintRenderer.h"
#include "Window/Blueprint/NodeEditor.h"
#include "Window/Console/ConsoleWindow.h"
#include "Window/WindowRegistry.h"
#include "support/GLTestWindow.h"
#include "support/TestSupport.h"

namespace
{
    using namespace Vantor::Platform;
    using Vantor::Graphics::g_GLContext;

    LResult TestWindowProc(WindowHandle window, MessageId message, WParam wParam, LParam lParam)
    {
        // The window class needs a procedure, and this one leaves every message to the default
        // handler.
        return DefWindowProc(window, message, wParam, lParam);
    }

    // The engine's window and OpenGL context, made once for the program as
    // the engine makes them (a small offscreen window).
    class EngineWindow : public ::testing::Environment
    {
    public:
        // Returns at once if the context already exists, so later editors reuse it. If OnInit
        // fails, Open drops the context and unregisters the class, so a later call starts over
        // from nothing.
        static bool Open(Vantor::Application& application)
        {
            if (g_GLContext)
                return true;
            WindowClass windowClass;
            windowClass.Proc = &TestWindowProc;
            windowClass.ClassName = "Vantor";
            if (!RegisterClass(windowClass))
                return false;
            g_GLContext = Vantor::CreateScope<Vantor::Graphics::GLContext>();
            if (g_GLContext->OnInit(nullptr, SW_SHOW, &application))
                return true;
            g_GLContext.reset();
            UnregisterClass("Vantor", nullptr);
            return false;
        }

        void TearDown() override
        {
            // Nothing to undo when Open never succeeded.
            if (!g_GLContext)
                return;
            // The window is destroyed before the context shuts down and is released.
            DestroyWindow(g_GLContext->GetWindowHandle());
            g_GLContext->Shutdown();
            g_GLContext.reset();
        }
    };
    // Registered during static initialisation; googletest takes ownership of the environment and
    // calls its TearDown after the last test.
    [[maybe_unused]] auto* const s_EngineWindow = ::testing::AddGlobalTestEnvironment(new EngineWindow);

    // Starts an editor the way the engine does at the end of its start-up:
    // working directory Editor/ of the repository, engine window current.
    bool StartEditor(Editor& editor, const std::string& workingDirectory = VantorTest::SourceDir() + "/Editor")
    {
        // Without the engine window and context there is nothing to start the editor on.
        if (!EngineWindow::Open(editor))
            return false;
        EditorTest::WorkingDirectory directory(workingDirectory);
        if (!directory.Ok)
            return false;
        // Runs while the working directory object is in scope, because resources such as the fonts
        // are loaded from relative paths like res/fonts/.
        editor.OnInit();
        // The interface renderer opens libGL itself and closes it at exit,
        // before the leak check runs: keep it and the driver loaded.
        VantorTest::KeepLoadedLibraries();
        return true;
    }

    // One editor started for the whole suite; shut down after its last test.
    class EditorStartUpTest : public ::testing::Test
    {
    protected:
        static void SetUpTestSuite()
        {
            // The editor is created once for the suite. s_Started records whether start-up worked,
            // so SetUp can fail each test with a message instead of using a half-started editor.
            s_Editor = new Editor(64, 36, 16.0f / 9.0f, "Orlinde");
            s_Started = StartEditor(*s_Editor);
        }

        static void TearDownTestSuite()
        {
            // OnShutdown runs only for an editor that finished start-up. The terminal sink is
            // detached either way, so the engine logger stops feeding it.
            if (s_Started)
                s_Editor->OnShutdown();
            EditorTest::DetachFromEngineLogger(UI::ConsoleWindow::GetTerminal().GetTerminalHelper());
            delete s_Editor;
            s_Editor = nullptr;
        }

        void SetUp() override { ASSERT_TRUE(s_Started) << "the engine window could not be made"; }

        static inline Editor* s_Editor = nullptr;
        static inline bool s_Started = false;
    };
}

TEST_F(EditorStartUpTest, StateObjectsStartWithTheirInitialValues)
{
    ASSERT_TRUE(UI::g_GizmoState && UI::Action::g_ActionStack && UI::g_Clipboard && UI::g_SelectedEntities
                && UI::g_SelectedPrefabs && UI::g_BlueprintRenderer);

    const UI::GizmoState& gizmo = *UI::g_GizmoState;
    EXPECT_EQ(gizmo.CurrentOperation, 0);
    EXPECT_EQ(gizmo.CurrentMode, 0);
    for (const glm::mat4* matrix : {&gizmo.View, &gizmo.Projection, &gizmo.Model, &gizmo.Delta})
        EXPECT_EQ(*matrix, glm::mat4(1.0f));
    EXPECT_EQ(gizmo.Translation, glm::vec3(0.0f));
    EXPECT_EQ(gizmo.ViewportX, 0.0f);
    EXPECT_EQ(gizmo.ViewportY, 0.0f);
    EXPECT_EQ(gizmo.ViewportWidth, 0.0f);
    EXPECT_EQ(gizmo.ViewportHeight, 0.0f);
    EXPECT_TRUE(gizmo.Enabled);

    EXPECT_TRUE(UI::Action::g_ActionStack->UndoList.empty());
    EXPECT_TRUE(UI::Action::g_ActionStack->RedoList.empty());
    EXPECT_TRUE(UI::g_Clipboard->CopiedIds.empty());
    EXPECT_FALSE(UI::g_Clipboard->Pruned);
    EXPECT_TRUE(UI::g_SelectedEntities->empty());
    EXPECT_TRUE(UI::g_SelectedPrefabs->empty());

    const UI::BlueprintRenderer& blueprints = *UI::g_BlueprintRenderer;
    // The two checks pin both the number and the name of the initial pending action: Idle has the
    // value 2.
    EXPECT_EQ(blueprints.PendingAction.Kind, 2);
    EXPECT_EQ(blueprints.PendingAction.Kind, UI::BlueprintRenderer::PendingVariableAction::Idle);
    EXPECT_TRUE(blueprints.PendingAction.Name.empty());
    EXPECT_TRUE(blueprints.PendingAction.NewName.empty());
    EXPECT_FALSE(blueprints.PendingAction.Local);
    EXPECT_EQ(blueprints.SplitterThickness, 10.0f);
    EXPECT_EQ(blueprints.SideBarWidth, 250.0f);
    EXPECT_EQ(blueprints.SideBarMinWidth, 50.0f);
    EXPECT_EQ(blueprints.SideBarMaxWidth, 500.0f);
    EXPECT_FALSE(blueprints.VariablePopupRequest);
    EXPECT_TRUE(blueprints.DraggedVariable.empty());
    EXPECT_TRUE(blueprints.DraggedVariableScope.empty());
    EXPECT_TRUE(blueprints.VariablePopupTitle.empty());
    EXPECT_EQ(blueprints.PopupPosition.x, 0.0f);
    EXPECT_EQ(blueprints.PopupPosition.y, 0.0f);
    EXPECT_EQ(blueprints.DockSpaceId, 0u);
    EXPECT_TRUE(blueprints.OpenBlueprints.empty());
    EXPECT_TRUE(blueprints.OpenGraphs.empty());
}

// Registry keys differ from display names for most windows. The editor's WindowFlags maps each
// display name to the address of that window's Open flag, so toggling it through the map opens or
// closes the window itself. Flags hold the values each window's Init leaves.
TEST_F(EditorStartUpTest, TenWindowsAreRegisteredInitialisedAndListedByName)
{
    ASSERT_TRUE(UI::g_WindowRegistry);
    struct Expected
    {
        const char* Key;
        const char* Name;
        int32_t Flags; // after Init
    };
    const std::vector<Expected> expected = {
        {"AssetManagerWindow", "AssetManager", 0},
        {"CameraWindow", "Camera", 0},
        {"Console", "Console", 0},
        {"DiagnosticWindow", "Diagnostics", 0x400},
        {"GridMesh Window", "GridMesh Window", 0},
        {"HierarchyWindow", "Hierarchy", 0x400},
        {"InspectorWindow", "Inspector", 0},
        {"NodeEditor", "Node Editor", 0x400},
        {"SoundWindow", "Sound", 0x40},
        {"ViewPortWindow", "ViewPort", 0xC0018},
    };
    const auto& windows = UI::g_WindowRegistry->Windows;
    ASSERT_EQ(windows.size(), expected.size());
    ASSERT_EQ(s_Editor->WindowFlags.size(), expected.size());
    for (const Expected& e : expected)
    {
        SCOPED_TRACE(e.Key);
        auto found = windows.find(e.Key);
        ASSERT_NE(found, windows.end());
        UI::Window& window = *found->second;
        EXPECT_EQ(window.Name, e.Name);
        EXPECT_EQ(window.Flags, e.Flags);
        EXPECT_TRUE(window.Open);
        auto flag = s_Editor->WindowFlags.find(e.Name);
        ASSERT_NE(flag, s_Editor->WindowFlags.end());
        EXPECT_EQ(flag->second, &window.Open);
    }

    // The node editor's Init made its canvas context current.
    auto* nodeEditor = dynamic_cast<UI::NodeEditor*>(windows.at("NodeEditor").get());
    ASSERT_NE(nodeEditor, nullptr);
    EXPECT_NE(nodeEditor->GetContext(), nullptr);
    EXPECT_EQ(UI::NodeCanvas::GetCurrentEditor(), nodeEditor->GetContext());
    EXPECT_EQ(nodeEditor->GetContext()->GetConfig().SettingsFile, "NodeEditor.json");
}

// The sink is emptied first, so only the line logged here is counted.
TEST_F(EditorStartUpTest, ConsoleShowsEngineLinesFromStartUpOn)
{
    VantorTest::Log().Sync();
    UI::ConsoleWindow::GetTerminal().GetTerminalHelper()->ClearMessages();
    const int line = __LINE__ + 1;
    VANTOR_CORE_ERROR("Editor started: {0}", 1);
    VantorTest::Log().Sync();

    std::vector<UI::Term::Message> messages = UI::ConsoleWindow::GetTerminal().GetTerminalHelper()->Messages();
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].Text, "[Vantor error EditorStartUpTests.cpp:" + std::to_string(line) + "] Editor started: 1");
}

// Entries follow the order in which start-up adds fonts to the atlas: 14 configurations make 9
// fonts. A merged entry adds its glyphs to an earlier font, so font 0 is GOTHIC at 16px with icon
// and ProggyClean glyphs merged in. Every merged entry uses the same glyph range list: one range
// followed by the terminating zero.
TEST_F(EditorStartUpTest, FontsAreAddedInOrderWithTheIconMerges)
{
    ImFontAtlas& atlas = *ImGui::GetIO().Fonts;
    struct Expected
    {
        const char* Name;
        bool Merge;
        int Font; // index of the font the glyphs go to
    };
    const std::vector<Expected> expected = {
        {"GOTHIC.ttf, 16px", false, 0},
        {"fa-regular-400.ttf, 13px", true, 0},
        {"fa-solid-900.ttf, 13px", true, 0},
        {"ProggyClean.ttf, 13px", true, 0},
        {"fa-solid-900.ttf, 14px", true, 0},
        {"GOTHIC.ttf, 16px", false, 1},
        {"GOTHICB.ttf, 16px", false, 2},
        {"GOTHIC.ttf, 18px", false, 3},
        {"GOTHICB.ttf, 25px", false, 4},
        {"GOTHICB.ttf, 20px", false, 5},
        {"GOTHIC.ttf, 18px", false, 6},
        {"GOTHICB.ttf, 16px", false, 7},
        {"GOTHIC.ttf, 16px", false, 8},
        {"fa-solid-900.ttf, 14px", true, 8},
    };
    ASSERT_EQ(atlas.ConfigData.Size, static_cast<int>(expected.size()));
    ASSERT_EQ(atlas.Fonts.Size, 9);
    for (size_t i = 0; i < expected.size(); ++i)
    {
        SCOPED_TRACE(i);
        const ImFontConfig& config = atlas.ConfigData[static_cast<int>(i)];
        EXPECT_STREQ(config.Name, expected[i].Name);
        EXPECT_EQ(config.MergeMode, expected[i].Merge);
        EXPECT_EQ(config.DstFont, atlas.Fonts[expected[i].Font]);
        if (expected[i].Merge)
        {
            ASSERT_NE(config.GlyphRanges, nullptr);
            EXPECT_EQ(config.GlyphRanges[0], 0xE005);
            EXPECT_EQ(config.GlyphRanges[1], 0xF8FF);
            EXPECT_EQ(config.GlyphRanges[2], 0);
            EXPECT_EQ(config.GlyphMinAdvanceX, 13.0f);
            EXPECT_EQ(config.OversampleH, 3);
            EXPECT_EQ(config.OversampleV, 1);
            EXPECT_FALSE(config.PixelSnapH);
        }
    }
    // The bold font pointer is font 7, GOTHICB at 16px.
    EXPECT_EQ(UI::g_BoldFont, atlas.Fonts[7]);
}

TEST_F(EditorStartUpTest, ThemeColoursGoToTheirNamedSlots)
{
    // Slots whose position differs from the docking build's numbering, and
    // slots of tables that keep the dark style.
    const ImVec4* colours = ImGui::GetStyle().Colors;
    struct Expected
    {
        ImGuiCol Slot;
        ImVec4 Value;
    };
    const std::vector<Expected> themed = {
        {ImGuiCol_WindowBg, {0.19f, 0.19f, 0.19f, 0.96f}},
        {ImGuiCol_TabUnfocusedActive, {0.19f, 0.19f, 0.19f, 0.96f}},
        {ImGuiCol_PlotLines, {0.74f, 0.2f, 0.2f, 0.95f}},
        {ImGuiCol_PlotHistogramHovered, {1.0f, 0.35f, 0.35f, 1.0f}},
        {ImGuiCol_TextSelectedBg, {0.98f, 0.26f, 0.26f, 0.35f}},
        {ImGuiCol_DragDropTarget, {0.98f, 0.26f, 0.26f, 0.95f}},
        {ImGuiCol_NavHighlight, {0.98f, 0.26f, 0.26f, 0.8f}},
        {ImGuiCol_NavWindowingHighlight, {0.7f, 0.7f, 0.7f, 0.7f}},
        {ImGuiCol_NavWindowingDimBg, {0.2f, 0.2f, 0.2f, 0.2f}},
        {ImGuiCol_ModalWindowDimBg, {0.2f, 0.2f, 0.2f, 0.35f}},
    };
    for (const Expected& e : themed)
    {
        SCOPED_TRACE(ImGui::GetStyleColorName(e.Slot));
        EXPECT_EQ(colours[e.Slot].x, e.Value.x);
        EXPECT_EQ(colours[e.Slot].y, e.Value.y);
        EXPECT_EQ(colours[e.Slot].z, e.Value.z);
        EXPECT_EQ(colours[e.Slot].w, e.Value.w);
    }

    // Compares the table slots with a freshly made dark style; only the x and w channels are
    // checked.
    ImGuiStyle dark;
    ImGui::StyleColorsDark(&dark);
    for (ImGuiCol slot : {ImGuiCol_TableHeaderBg, ImGuiCol_TableBorderStrong, ImGuiCol_TableBorderLight,
                          ImGuiCol_TableRowBg, ImGuiCol_TableRowBgAlt})
    {
        SCOPED_TRACE(ImGui::GetStyleColorName(slot));
        EXPECT_EQ(colours[slot].x, dark.Colors[slot].x);
        EXPECT_EQ(colours[slot].w, dark.Colors[slot].w);
    }
}

TEST_F(EditorStartUpTest, InterfaceRunsOnTheEngineWindowWithKeyboardNavigation)
{
    ImGuiIO& io = ImGui::GetIO();
    EXPECT_STREQ(io.BackendPlatformName, "imgui_impl_sdl");
    EXPECT_STREQ(io.BackendRendererName, "imgui_impl_opengl3");
    EXPECT_TRUE(io.ConfigFlags & ImGuiConfigFlags_NavEnableKeyboard);
    // Start-up also creates the plotting context.
    EXPECT_NE(UI::Plot::GetCurrentContext(), nullptr);
}

TEST_F(EditorStartUpTest, LogoAndAssetIconsAreInTheTextureRegistry)
{
    using Textures = Vantor::System::ResourceManager<gv::Texture, std::string>;
    // The texture registry is keyed by path string. The logo must be loaded with a GL id and its
    // 256 by 128 size.
    gv::Texture* logo = Textures::Get("../res/Palumet_logo.png");
    ASSERT_NE(logo, nullptr);
    EXPECT_NE(logo->id, 0u);
    EXPECT_EQ(logo->width, 256);
    EXPECT_EQ(logo->height, 128);

    auto* assets = dynamic_cast<UI::AssetManagerWindow*>(UI::g_WindowRegistry->Windows.at("AssetManagerWindow").get());
    ASSERT_NE(assets, nullptr);
    const std::vector<std::pair<const char*, uint32_t>> icons = {
        {"../res/icons/JSONIcon.png", assets->jsonIcon},
        {"../res/icons/AudioIcon.png", assets->audioIcon},
        {"../res/icons/IMGicon.png", assets->imageIcon},
        {"../res/icons/MaterialIcon.png", assets->materialIcon},
    };
    // Each asset icon id the window holds must be the GL id of the registered texture for that
    // path.
    for (const auto& [path, id] : icons)
    {
        SCOPED_TRACE(path);
        gv::Texture* icon = Textures::Get(path);
        ASSERT_NE(icon, nullptr);
        EXPECT_NE(id, 0u);
        EXPECT_EQ(id, icon->id);
    }
    // No texture is loaded for the animation icon at start-up, so its id stays 0.
    EXPECT_EQ(assets->animationIcon, 0u);
}

TEST_F(EditorStartUpTest, CursorRequestOverTheClientAreaHidesTheCursor)
{
    const WindowHandle window = g_GLContext->GetWindowHandle();
    struct Case
    {
        const char* What;
        MessageId Message;
        LParam lParam;
        LResult Result;
        int CursorAfter;
    };
    // Only a WM_SETCURSOR whose hit test is HTCLIENT makes the hook return 1 and hide the cursor.
    // Every other message returns 0 and leaves the cursor shown.
    const std::vector<Case> cases = {
        {"cursor request over the client area", WM_SETCURSOR, MAKELPARAM(HTCLIENT, WM_MOUSEMOVE), 1, SDL_DISABLE},
        {"cursor request outside the client area", WM_SETCURSOR, MAKELPARAM(HTNOWHERE, WM_MOUSEMOVE), 0, SDL_ENABLE},
        {"key down", WM_KEYDOWN, 0, 0, SDL_ENABLE},
        {"left button down", WM_LBUTTONDOWN, MAKELPARAM(5, 5), 0, SDL_ENABLE},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.What);
        // The cursor is shown again before each case and after the loop, so no case depends on an
        // earlier one and later tests in the shared suite see a visible cursor.
        SDL_ShowCursor(SDL_ENABLE);
        EXPECT_EQ(s_Editor->WndProcHook(window, c.Message, 0, c.lParam), c.Result);
        EXPECT_EQ(SDL_ShowCursor(SDL_QUERY), c.CursorAfter);
    }
    SDL_ShowCursor(SDL_ENABLE);
}

TEST(EditorShutdown, ReleasesTheInterfaceTheWindowsAndTheEditingState)
{
    Editor editor(64, 36, 16.0f / 9.0f, "Orlinde");
    ASSERT_TRUE(StartEditor(editor));
    // A project manager is created so its release by shutdown can be observed.
    Vantor::System::g_ProjectManager = Vantor::CreateScope<Vantor::System::ProjectManager>();
    // The window object outlives shutdown because the registry lives on, so its context can still
    // be queried afterwards.
    auto* nodeEditor = dynamic_cast<UI::NodeEditor*>(UI::g_WindowRegistry->Windows.at("NodeEditor").get());
    ASSERT_NE(nodeEditor, nullptr);

    editor.OnShutdown();
    EditorTest::DetachFromEngineLogger(UI::ConsoleWindow::GetTerminal().GetTerminalHelper());

    EXPECT_EQ(ImGui::GetCurrentContext(), nullptr);
    EXPECT_EQ(UI::Plot::GetCurrentContext(), nullptr);
    // Every window was shut down: the node editor's context is gone.
    EXPECT_EQ(nodeEditor->GetContext(), nullptr);
    EXPECT_EQ(UI::NodeCanvas::GetCurrentEditor(), nullptr);
    EXPECT_FALSE(UI::g_Clipboard);
    EXPECT_FALSE(UI::Action::g_ActionStack);
    EXPECT_FALSE(UI::g_SelectedEntities);
    EXPECT_FALSE(UI::g_SelectedPrefabs);
    EXPECT_FALSE(Vantor::System::g_ProjectManager);
    // These live until the program ends.
    EXPECT_TRUE(UI::g_WindowRegistry);
    EXPECT_TRUE(UI::g_GizmoState);
    EXPECT_TRUE(UI::g_BlueprintRenderer);
}

// The temporary working directory has no resources, so only ImGui's built-in font is added and no
// bold font is set. Each missing font file is reported once for each time start-up asks for it:
// GOTHICB four times (16, 25, 20 and 16px) and fa-solid-900 three times.
TEST(EditorStartUpWithoutResources, MissingFontsAreReportedAndTheBuiltInFontStands)
{
    Editor editor(64, 36, 16.0f / 9.0f, "Orlinde");
    VantorTest::Log().Clear();
    ASSERT_TRUE(StartEditor(editor, VantorTest::MakeTempDir("no-resources") + "Editor"));

    ImFontAtlas& atlas = *ImGui::GetIO().Fonts;
    ASSERT_EQ(atlas.Fonts.Size, 1);
    EXPECT_STREQ(atlas.ConfigData[0].Name, "ProggyClean.ttf, 13px");
    EXPECT_FALSE(atlas.ConfigData[0].MergeMode);
    EXPECT_EQ(UI::g_BoldFont, nullptr);
    std::vector<std::string> errors = VantorTest::Log().Messages(spdlog::level::err);
    EXPECT_EQ(std::count(errors.begin(), errors.end(), "Unable to load font res/fonts/GOTHICB.ttf"), 4);
    EXPECT_EQ(std::count(errors.begin(), errors.end(), "Unable to load font res/fonts/fa-solid-900.ttf"), 3);

    editor.OnShutdown();
    EditorTest::DetachFromEngineLogger(UI::ConsoleWindow::GetTerminal().GetTerminalHelper());
    EditorTest::ForgetUnreadEditorImages();
}
