#include "Window/ViewPort/ViewPortWindow.h"

#include <cstdio>

#include <imgui.h>

#include "Vantor/GameState.h"

namespace UI
{
    void ViewPortWindow::Init()
    {
        Flags |= ImGuiWindowFlags_NoScrollbar | ImGuiWindowFlags_NoScrollWithMouse | ImGuiWindowFlags_NoNavInputs
                 | ImGuiWindowFlags_NoNavFocus;
    }

    void ViewPortWindow::Show()
    {
        if (!Open)
            return;
        // The frame rate changes the shown title; "###Viewport" keeps the window's identity.
        const auto& timer = Vantor::System::g_FrameTimer;
        const double framesPerSecond = timer && timer->DeltaTime > 0 ? 1e9 / static_cast<double>(timer->DeltaTime) : 0.0;
        char label[64];
        std::snprintf(label, sizeof(label), "Viewport | %.1f fps ###Viewport", framesPerSecond);
        ShowFramed(label, false, [] {});
    }

    void ViewPortWindow::Shutdown() {}
}
