#pragma once

#include <map>
#include <string>

#include "Vantor/Core.h"
#include "Window/Window.h"

namespace UI
{
    // Owns every editor window under its key. Windows are visited in key order.
    class WindowRegistry
    {
    public:
        // Takes the window; a key that is already taken keeps its first window
        // and the given one is destroyed.
        void Register(const std::string& key, Vantor::Scope<Window> window);

        // Creates the ten editor windows and registers each under its key.
        void RegisterWindows();

        // Init (or Shutdown) of every registered window, in key order.
        void InitWindows();
        void ShutdownWindows();

        std::map<std::string, Vantor::Scope<Window>> Windows;
    };

    extern Vantor::Scope<WindowRegistry> g_WindowRegistry;
}
