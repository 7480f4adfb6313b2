#include "Vantor/Application.h"

#include "Vantor/GameState.h"

// The application's base input hooks: they feed the input manager and act only
// while the game is playing. The point the mouse hooks receive is not used:
// positions come from the cursor read at the start of the frame.
namespace Vantor
{
    namespace
    {
        bool IsPlaying()
        {
            return System::g_GameStateMachine && System::g_GameStateMachine->State == System::GameStateMachine::Playing;
        }
    }

    void Application::OnKeyDown(uint8_t key, bool)
    {
        if (IsPlaying())
            Input.KeyDown(key);
    }

    void Application::OnKeyUp(uint8_t key)
    {
        if (IsPlaying())
            Input.KeyUp(key);
    }

    // A move with a button down acts exactly as the base press of that button.
    void Application::OnLeftMouseDrag(Platform::Point point) { Application::OnLeftMouseDown(0, point); }

    void Application::OnRightMouseDrag(Platform::Point point) { Application::OnRightMouseDown(0, point); }

    void Application::OnLeftMouseDown(uint8_t, Platform::Point)
    {
        if (IsPlaying())
            Input.ButtonDown(0);
    }

    void Application::OnLeftMouseUp(uint8_t, Platform::Point)
    {
        if (IsPlaying())
            Input.ButtonUp(0);
    }

    void Application::OnRightMouseDown(uint8_t, Platform::Point)
    {
        if (IsPlaying())
            Input.ButtonDown(1);
    }

    void Application::OnRightMouseUp(uint8_t, Platform::Point)
    {
        if (IsPlaying())
            Input.ButtonUp(1);
    }
}
