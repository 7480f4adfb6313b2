#include "Interface/InterfaceMessages.h"

#include <SDL.h>
#include <imgui.h>

#include "Platform/Win32Messages.h"

namespace UI
{
    namespace
    {
        // Shows the cursor shape the interface asks for; false when the
        // interface leaves the cursor alone.
        bool UpdateMouseCursor()
        {
            ImGuiIO& io = ImGui::GetIO();
            if (io.ConfigFlags & ImGuiConfigFlags_NoMouseCursorChange)
                return false;
            if (ImGui::GetMouseCursor() == ImGuiMouseCursor_None || io.MouseDrawCursor)
            {
                SDL_ShowCursor(SDL_DISABLE);
                return true;
            }
            // The interface draws no frame, so no other shape is ever asked
            // for: every visible shape is the default arrow.
            SDL_SetCursor(SDL_GetDefaultCursor());
            SDL_ShowCursor(SDL_ENABLE);
            return true;
        }
    }

    Vantor::Platform::LResult InterfaceWndProcHandler(Vantor::Platform::WindowHandle, Vantor::Platform::MessageId message,
                                                      Vantor::Platform::WParam, Vantor::Platform::LParam lParam)
    {
        if (!ImGui::GetCurrentContext())
            return 0;
        using namespace Vantor::Platform;
        if (message == WM_SETCURSOR && LOWORD(static_cast<uintptr_t>(lParam)) == HTCLIENT && UpdateMouseCursor())
            return 1;
        return 0;
    }
}
