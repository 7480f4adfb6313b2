#pragma once

#include "Window/Window.h"

namespace UI
{
    // The navigation grid settings.
    class GridMeshWindow : public Window
    {
    public:
        GridMeshWindow() : Window("GridMesh Window") {}

        void Init() override;
        void Show() override;
        void Shutdown() override;
    };
}
