#include "Window/Inspector/InspectorWindow.h"

namespace UI
{
    void InspectorWindow::Init() {}

    void InspectorWindow::Show()
    {
        ShowFramed(Name.c_str(), false, [] {});
    }

    void InspectorWindow::Shutdown() {}
}
