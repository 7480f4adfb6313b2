#include "Window/Inspector/InspectorWindow.h"

namespace UI
{
    void InspectorWindow::Init() {}

    void InspectorWindow::Show() {}

    void InspectorWindow::Shutdown() {}
}
