#include "Window/Diagnostic/DiagnosticWindow.h"

#include <imgui.h>

namespace UI
{
    void DiagnosticWindow::Init()
    {
        Flags |= ImGuiWindowFlags_MenuBar;
    }

    void DiagnosticWindow::Show()
    {
        ShowFramed(Name.c_str(), false, [] {});
    }

    void DiagnosticWindow::Shutdown() {}
}
