#include "Window/Diagnostic/DiagnosticWindow.h"

#include <imgui.h>

namespace UI
{
    void DiagnosticWindow::Init()
    {
        Flags |= ImGuiWindowFlags_MenuBar;
    }

    void DiagnosticWindow::Show() {}

    void DiagnosticWindow::Shutdown() {}
}
