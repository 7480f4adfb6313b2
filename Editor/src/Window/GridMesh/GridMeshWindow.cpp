#include "Window/GridMesh/GridMeshWindow.h"

namespace UI
{
    void GridMeshWindow::Init() {}

    void GridMeshWindow::Show()
    {
        ShowFramed(Name.c_str(), false, [] {});
    }

    void GridMeshWindow::Shutdown() {}
}
