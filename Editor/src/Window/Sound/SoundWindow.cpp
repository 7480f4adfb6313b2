/*
 * Sets the sound window to auto-resize; its Show draws nothing.
 */
#include "Window/Sound/SoundWindow.h"

#include <imgui.h>

namespace UI
{
    void SoundWindow::Init()
    {
        Flags |= ImGuiWindowFlags_AlwaysAutoResize;
    }

    void SoundWindow::Show() {}

    void SoundWindow::Shutdown() {}
}
