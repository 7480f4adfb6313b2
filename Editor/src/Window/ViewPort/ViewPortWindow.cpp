#include "Window/ViewPort/ViewPortWindow.h"

#include <imgui.h>

namespace UI
{
    void ViewPortWindow::Init()
    {
        Flags |= ImGuiWindowFlags_NoScrollbar | ImGuiWindowFlags_NoScrollWithMouse | ImGuiWindowFlags_NoNavInputs
                 | ImGuiWindowFlags_NoNavFocus;
    }

    void ViewPortWindow::Show() {}

    void ViewPortWindow::Shutdown() {}
}
