#include "Window/GridMesh/GridMeshWindow.h"

namespace UI
{
    void GridMeshWindow::Init() {}

    void GridMeshWindow::Show() {}

    void GridMeshWindow::Shutdown() {}
}
