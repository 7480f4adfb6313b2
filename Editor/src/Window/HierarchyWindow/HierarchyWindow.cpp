#include "Window/HierarchyWindow/HierarchyWindow.h"

#include <imgui.h>

namespace UI
{
    void HierarchyWindow::Init()
    {
        Flags |= ImGuiWindowFlags_MenuBar;
    }

    void HierarchyWindow::Show() {}

    void HierarchyWindow::Shutdown() {}
}
