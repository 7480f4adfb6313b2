#pragma once

#include "Window/Window.h"

namespace Vantor::AI
{
    class GridMesh;
}

namespace UI
{
    // The navigation grid's settings: position, cell size and size in cells
    // are edited in place; "Create Grid" rebuilds the cells from them and
    // "Bake" marks the obstacles and agents.
    class GridMeshWindow : public Window
    {
    public:
        GridMeshWindow() : Window("GridMesh Window") {}

        void Init() override;
        void Show() override;
        void Shutdown() override;

    private:
        static void DrawBody(Vantor::AI::GridMesh& grid);
    };
}
