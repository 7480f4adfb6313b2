#pragma once

#include "Window/Window.h"

namespace UI
{
    // The scene's layers, canvases and entities as a tree.
    class HierarchyWindow : public Window
    {
    public:
        HierarchyWindow() : Window("Hierarchy") {}

        void Init() override;
        void Show() override;
        void Shutdown() override;
    };
}
