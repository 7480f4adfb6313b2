#include "Editor.h"

#include <array>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <limits>
#include <vector>

#include <imgui.h>
#include <backends/imgui_impl_opengl3.h>
#include <backends/imgui_impl_sdl.h>

#include "Action/ActionStack.h"
#include "Entity/Clipboard.h"
#include "Entity/EditingState.h"
#include "Entity/Selection.h"
#include "Gizmo/GizmoState.h"
#include "Interface/InterfaceMessages.h"
#include "Kits/Docking/Docking.h"
#include "Kits/Plot/Plot.h"
#include "Platform/OpenGL/GLContext.h"
#include "Platform/OpenGL/Texture.h"
#include "Platform/Window.h"
#include "Vantor/Blueprint/BlueprintManager.h"
#include "Vantor/ECS/ECSManager.h"
#include "Vantor/EventQueue.h"
#include "Vantor/GameState.h"
#include "Vantor/Log.h"
#include "Vantor/Profiler/Profiler.h"
#include "Vantor/ProjectManager/ProjectManager.h"
#include "Vantor/ResourceManager/ResourceManager.h"
#include "Vantor/Utilities/FileSystem.h"
#include "Window/Blueprint/BlueprintRenderer.h"
#include "Window/WindowRegistry.h"

namespace UI
{
    ImFont* g_BoldFont = nullptr;
}

namespace
{
    // The icon font's private-use range, merged into the text fonts.
    const ImWchar s_IconRanges[] = {0xE005, 0xF8FF, 0};

    ImFontConfig IconMergeConfig()
    {
        ImFontConfig config;
        config.MergeMode = true;
        config.GlyphMinAdvanceX = 13.0f;
        config.GlyphRanges = s_IconRanges;
        return config;
    }

    // Adds a font file to the atlas. A missing, unreadable or empty file is
    // reported and skipped instead of stopping in the interface library; a
    // merge with no font to merge into adds the font on its own. The file is
    // read once, by the read that opens before it looks and never waits on
    // a pipe, and the atlas takes the bytes read: nothing opens the name a
    // second time, where another entry may stand by then.
    ImFont* AddFont(ImFontAtlas& atlas, const char* path, float size, const ImFontConfig* config = nullptr)
    {
        std::string bytes;
        if (Vantor::Utilities::ReadWholeFile(path, bytes) != Vantor::Utilities::FileRead::Done || bytes.empty() ||
            bytes.size() > static_cast<size_t>(std::numeric_limits<int>::max()))
        {
            VANTOR_CORE_ERROR("Unable to load font {0}", path);
            return nullptr;
        }
        ImFontConfig fontConfig = config ? *config : ImFontConfig();
        if (fontConfig.MergeMode && atlas.Fonts.empty())
            fontConfig.MergeMode = false;
        // The name the atlas gives a font it reads by name itself: the file's
        // name and the size.
        if (fontConfig.Name[0] == '\0')
        {
            const std::string file = std::filesystem::path(path).filename().string();
            std::snprintf(fontConfig.Name, sizeof(fontConfig.Name), "%s, %.0fpx", file.c_str(), size);
        }
        // The atlas owns the copy and frees it with its own allocator.
        void* data = IM_ALLOC(bytes.size());
        std::memcpy(data, bytes.data(), bytes.size());
        return atlas.AddFontFromMemoryTTF(data, static_cast<int>(bytes.size()), size, &fontConfig,
                                          fontConfig.GlyphRanges);
    }

    struct ThemeColour
    {
        ImGuiCol Slot;
        ImVec4 Value;
    };

    // The editor's colours by slot name. The library in use has no docking, so
    // the two docking colours have no slot and are left out.
    const std::array<ThemeColour, 48> s_Theme = {{
        {ImGuiCol_Text, {1.0f, 1.0f, 1.0f, 1.0f}},
        {ImGuiCol_TextDisabled, {0.4f, 0.4f, 0.4f, 1.0f}},
        {ImGuiCol_WindowBg, {0.19f, 0.19f, 0.19f, 0.96f}},
        {ImGuiCol_ChildBg, {0.0f, 0.0f, 0.0f, 0.14f}},
        {ImGuiCol_PopupBg, {0.21f, 0.21f, 0.21f, 0.83f}},
        {ImGuiCol_Border, {0.0f, 0.0f, 0.0f, 0.0f}},
        {ImGuiCol_BorderShadow, {0.0f, 0.0f, 0.0f, 0.57f}},
        {ImGuiCol_FrameBg, {0.25f, 0.25f, 0.25f, 0.77f}},
        {ImGuiCol_FrameBgHovered, {1.0f, 0.17f, 0.17f, 0.4f}},
        {ImGuiCol_FrameBgActive, {0.98f, 0.26f, 0.26f, 0.67f}},
        {ImGuiCol_TitleBg, {0.1f, 0.1f, 0.1f, 1.0f}},
        {ImGuiCol_TitleBgActive, {0.1f, 0.1f, 0.1f, 1.0f}},
        {ImGuiCol_TitleBgCollapsed, {0.1f, 0.1f, 0.1f, 0.78f}},
        {ImGuiCol_MenuBarBg, {0.1f, 0.1f, 0.1f, 1.0f}},
        {ImGuiCol_ScrollbarBg, {0.17f, 0.17f, 0.17f, 0.53f}},
        {ImGuiCol_ScrollbarGrab, {0.69f, 0.69f, 0.69f, 0.8f}},
        {ImGuiCol_ScrollbarGrabHovered, {0.49f, 0.49f, 0.49f, 0.8f}},
        {ImGuiCol_ScrollbarGrabActive, {1.0f, 0.26f, 0.26f, 1.0f}},
        {ImGuiCol_CheckMark, {0.98f, 0.27f, 0.27f, 1.0f}},
        {ImGuiCol_SliderGrab, {0.31f, 0.31f, 0.31f, 1.0f}},
        {ImGuiCol_SliderGrabActive, {0.57f, 0.14f, 0.14f, 0.8f}},
        {ImGuiCol_Button, {0.43f, 0.43f, 0.43f, 0.4f}},
        {ImGuiCol_ButtonHovered, {0.63f, 0.17f, 0.17f, 1.0f}},
        {ImGuiCol_ButtonActive, {1.0f, 0.26f, 0.26f, 1.0f}},
        {ImGuiCol_Header, {0.49f, 0.49f, 0.49f, 0.31f}},
        {ImGuiCol_HeaderHovered, {0.57f, 0.14f, 0.14f, 0.8f}},
        {ImGuiCol_HeaderActive, {0.98f, 0.27f, 0.27f, 1.0f}},
        {ImGuiCol_Separator, {0.1f, 0.1f, 0.1f, 0.78f}},
        {ImGuiCol_SeparatorHovered, {0.25f, 0.25f, 0.24f, 0.47f}},
        {ImGuiCol_SeparatorActive, {0.25f, 0.25f, 0.24f, 0.47f}},
        {ImGuiCol_ResizeGrip, {0.8f, 0.8f, 0.8f, 0.56f}},
        {ImGuiCol_ResizeGripHovered, {0.65f, 0.17f, 0.17f, 0.67f}},
        {ImGuiCol_ResizeGripActive, {0.74f, 0.2f, 0.2f, 0.95f}},
        {ImGuiCol_Tab, {0.1f, 0.1f, 0.1f, 0.93f}},
        {ImGuiCol_TabHovered, {1.0f, 0.27f, 0.26f, 0.69f}},
        {ImGuiCol_TabActive, {1.0f, 0.27f, 0.26f, 0.69f}},
        {ImGuiCol_TabUnfocused, {0.11f, 0.11f, 0.11f, 0.99f}},
        {ImGuiCol_TabUnfocusedActive, {0.19f, 0.19f, 0.19f, 0.96f}},
        {ImGuiCol_PlotLines, {0.74f, 0.2f, 0.2f, 0.95f}},
        {ImGuiCol_PlotLinesHovered, {1.0f, 0.35f, 0.35f, 1.0f}},
        {ImGuiCol_PlotHistogram, {1.0f, 0.35f, 0.35f, 1.0f}},
        {ImGuiCol_PlotHistogramHovered, {1.0f, 0.35f, 0.35f, 1.0f}},
        {ImGuiCol_TextSelectedBg, {0.98f, 0.26f, 0.26f, 0.35f}},
        {ImGuiCol_DragDropTarget, {0.98f, 0.26f, 0.26f, 0.95f}},
        {ImGuiCol_NavHighlight, {0.98f, 0.26f, 0.26f, 0.8f}},
        {ImGuiCol_NavWindowingHighlight, {0.7f, 0.7f, 0.7f, 0.7f}},
        {ImGuiCol_NavWindowingDimBg, {0.2f, 0.2f, 0.2f, 0.2f}},
        {ImGuiCol_ModalWindowDimBg, {0.2f, 0.2f, 0.2f, 0.35f}},
    }};
}

Editor::Editor(int32_t width, int32_t height, float aspect, std::string title)
    : Vantor::Application(width, height, aspect, std::move(title))
{
}

Editor::~Editor() = default;

void Editor::OnInit()
{
    ImGui::CreateContext();
    UI::Plot::CreateContext();
    ImGui::StyleColorsDark();

    ImGuiIO& io = ImGui::GetIO();
    io.ConfigFlags |= ImGuiConfigFlags_NavEnableKeyboard;
    UI::Docking::Enable(io, true);

    const ImFontConfig iconMerge = IconMergeConfig();
    ImFontAtlas& atlas = *io.Fonts;
    AddFont(atlas, "res/fonts/GOTHIC.ttf", 16.0f);
    AddFont(atlas, "res/fonts/fa-regular-400.ttf", 13.0f, &iconMerge);
    AddFont(atlas, "res/fonts/fa-solid-900.ttf", 13.0f, &iconMerge);
    {
        ImFontConfig builtIn = iconMerge;
        if (atlas.Fonts.empty())
            builtIn.MergeMode = false;
        atlas.AddFontDefault(&builtIn);
    }

    ImGuiStyle& style = ImGui::GetStyle();
    for (const ThemeColour& colour : s_Theme)
        style.Colors[colour.Slot] = colour.Value;

    // The interface draws into the engine's window with its OpenGL context. Its
    // shaders take the context's own version line ("#version 460 core" on a
    // 4.6 context, "#version 450 core" on the 4.5 ones this runs on as well).
    using Vantor::Graphics::GLContext;
    using Vantor::Graphics::g_GLContext;
    SDL_Window* window = g_GLContext ? Vantor::Platform::GetNativeWindow(g_GLContext->GetWindowHandle()) : nullptr;
    void* context = g_GLContext ? Vantor::Platform::GetNativeGLContext(g_GLContext->GetRenderContext()) : nullptr;
    if (!window || !context)
        VANTOR_CORE_ERROR("Editor::OnInit - No window with an OpenGL context for the interface");
    else if (!ImGui_ImplSDL2_InitForOpenGL(window, context))
        VANTOR_CORE_ERROR("Editor::OnInit - The interface could not attach to the window");
    else if (!ImGui_ImplOpenGL3_Init(GLContext::Features().ShaderVersion))
        VANTOR_CORE_ERROR("Editor::OnInit - The interface renderer could not start");

    UI::g_WindowRegistry = Vantor::CreateScope<UI::WindowRegistry>();
    UI::g_WindowRegistry->RegisterWindows();
    for (auto& [key, registered] : UI::g_WindowRegistry->Windows)
    {
        WindowFlags[registered->Name] = &registered->Open;
        Windows[key] = registered.get();
    }
    UI::g_WindowRegistry->InitWindows();

    Vantor::System::ResourceManager<gv::Texture, std::string>::Load(LogoPath);

    AddFont(atlas, "res/fonts/fa-solid-900.ttf", 14.0f, &iconMerge);
    AddFont(atlas, "res/fonts/GOTHIC.ttf", 16.0f);
    AddFont(atlas, "res/fonts/GOTHICB.ttf", 16.0f);
    AddFont(atlas, "res/fonts/GOTHIC.ttf", 18.0f);
    AddFont(atlas, "res/fonts/GOTHICB.ttf", 25.0f);
    AddFont(atlas, "res/fonts/GOTHICB.ttf", 20.0f);
    AddFont(atlas, "res/fonts/GOTHIC.ttf", 18.0f);
    UI::g_BoldFont = AddFont(atlas, "res/fonts/GOTHICB.ttf", 16.0f);
    AddFont(atlas, "res/fonts/GOTHIC.ttf", 16.0f);
    AddFont(atlas, "res/fonts/fa-solid-900.ttf", 14.0f, &iconMerge);

    UI::g_GizmoState = Vantor::CreateScope<UI::GizmoState>();
    UI::Action::g_ActionStack = Vantor::CreateScope<UI::Action::ActionStack>();
    UI::g_Clipboard = Vantor::CreateScope<UI::Clipboard>();
    UI::g_SelectedEntities = Vantor::CreateScope<std::vector<Vantor::ECS::EntityID>>();
    UI::g_SelectedPrefabs = Vantor::CreateScope<std::vector<std::string>>();
    UI::g_BlueprintRenderer = Vantor::CreateScope<UI::BlueprintRenderer>();
    UI::ClearEditingState();

    // No interface frame is ever begun, so this request stays: the system
    // cursor is hidden over the client area for the whole run.
    ImGui::SetMouseCursor(ImGuiMouseCursor_None);
}

void Editor::OnUpdate()
{
    if (Queue)
        Queue->Dispatch([this](Vantor::Scope<Vantor::Event>& event) { OnEvent(event); });

    // Undo, selection and clipboard belong to the scene they were made in.
    UI::FollowCurrentScene();

    if (FirstFrame)
    {
        FirstFrame = false;
        SecondFrame = true;
    }
    else if (SecondFrame)
    {
        SecondFrame = false;
        // Play starts whether or not the project loaded. A new project leaves
        // nothing to undo, select or paste.
        if (Vantor::System::g_ProjectManager
            && Vantor::System::g_ProjectManager->LoadProject(Vantor::Utilities::NormalizePath(DefaultProject)))
        {
            UI::ClearEditingState();
            // Loaded graphs show where they were saved.
            if (Vantor::g_BlueprintManager)
                UI::BlueprintRenderer::PlaceLoadedNodes(*Vantor::g_BlueprintManager);
        }
        if (Vantor::System::g_GameStateMachine)
            Vantor::System::g_GameStateMachine->Resume();
    }
}

void Editor::OnPostRender()
{
    VANTOR_PROFILE_SCOPE("EDITOR_RENDER", "Editor::OnPostRender");
}

void Editor::OnShutdown()
{
    if (ImGui::GetCurrentContext())
    {
        ImGuiIO& io = ImGui::GetIO();
        if (io.BackendRendererUserData)
            ImGui_ImplOpenGL3_Shutdown();
        if (io.BackendPlatformUserData)
            ImGui_ImplSDL2_Shutdown();
    }
    UI::Plot::DestroyContext();
    if (ImGui::GetCurrentContext())
        ImGui::DestroyContext();

    if (UI::g_WindowRegistry)
        UI::g_WindowRegistry->ShutdownWindows();

    UI::g_Clipboard.reset();
    UI::Action::g_ActionStack.reset();
    Vantor::System::g_ProjectManager.reset();
    UI::g_SelectedEntities.reset();
    UI::g_SelectedPrefabs.reset();
}

void Editor::OnEvent(Vantor::Scope<Vantor::Event>& event)
{
    if (!event)
        return;
    if (ImGui::GetCurrentContext() && ImGui::GetIO().WantCaptureKeyboard)
        return;
    if (!Vantor::ECS::g_ECSManager)
        return;
    // A copy, so a system registered by a handler does not disturb the walk.
    const std::vector<Vantor::ECS::System*> systems = Vantor::ECS::g_ECSManager->GetSystems();
    for (Vantor::ECS::System* system : systems)
        system->OnEvent(*event);
}

Vantor::Platform::LResult Editor::WndProcHook(Vantor::Platform::WindowHandle window,
                                              Vantor::Platform::MessageId message, Vantor::Platform::WParam wParam,
                                              Vantor::Platform::LParam lParam)
{
    return UI::InterfaceWndProcHandler(window, message, wParam, lParam);
}
