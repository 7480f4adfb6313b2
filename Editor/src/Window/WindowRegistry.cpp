/*
 * Holds the editor's window registry, fills it with the ten editor windows, and runs their Init
 * and Shutdown in map key order rather than registration order.
 */
#include "Window/WindowRegistry.h"

#include "Window/AssetManager/AssetManagerWindow.h"
#include "Window/Blueprint/NodeEditor.h"
#include "Window/Camera/CameraWindow.h"
#include "Window/Console/ConsoleWindow.h"
#include "Window/Diagnostic/DiagnosticWindow.h"
#include "Window/GridMesh/GridMeshWindow.h"
#include "Window/HierarchyWindow/HierarchyWindow.h"
#include "Window/Inspector/InspectorWindow.h"
#include "Window/Sound/SoundWindow.h"
#include "Window/ViewPort/ViewPortWindow.h"

namespace UI
{
    Vantor::Scope<WindowRegistry> g_WindowRegistry;

    void WindowRegistry::Register(const std::string& key, Vantor::Scope<Window> window)
    {
        // try_emplace leaves its argument unmoved when the key exists, so the duplicate window is
        // freed when the parameter goes out of scope.
        Windows.try_emplace(key, std::move(window));
    }

    void WindowRegistry::RegisterWindows()
    {
        Register("AssetManagerWindow", Vantor::CreateScope<AssetManagerWindow>());
        Register("HierarchyWindow", Vantor::CreateScope<HierarchyWindow>());
        Register("ViewPortWindow", Vantor::CreateScope<ViewPortWindow>());
        Register("DiagnosticWindow", Vantor::CreateScope<DiagnosticWindow>());
        Register("SoundWindow", Vantor::CreateScope<SoundWindow>());
        Register("CameraWindow", Vantor::CreateScope<CameraWindow>());
        Register("GridMesh Window", Vantor::CreateScope<GridMeshWindow>());
        Register("Console", Vantor::CreateScope<ConsoleWindow>());
        Register("NodeEditor", Vantor::CreateScope<NodeEditor>());
        Register("InspectorWindow", Vantor::CreateScope<InspectorWindow>());
    }

    void WindowRegistry::InitWindows()
    {
        // The map sorts keys, so the order runs from AssetManagerWindow, CameraWindow and Console
        // to ViewPortWindow last.
        for (auto& [key, window] : Windows)
            window->Init();
    }

    void WindowRegistry::ShutdownWindows()
    {
        // Shutdown runs in the same key order as Init, not in reverse.
        for (auto& [key, window] : Windows)
            window->Shutdown();
    }
}
