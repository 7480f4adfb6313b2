/*
 * Begins and ends each window's interface frame; the close button clears Open through its pointer.
 */
#include "Window/Window.h"

#include <imgui.h>

namespace UI
{
    bool Window::BeginFrame(const char* label, bool closeButton)
    {
        return ImGui::Begin(label, closeButton ? &Open : nullptr, Flags);
    }

    void Window::EndFrame()
    {
        ImGui::End();
    }
}
