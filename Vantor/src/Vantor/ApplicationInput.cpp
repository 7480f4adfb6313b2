#include "Vantor/Application.h"

#include "Vantor/Events/EventManager.h"
#include "Vantor/Events/Events.h"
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
        if (!IsPlaying())
            return;
        // Auto-repeat key-downs of a held key send nothing.
        System::KeyState& state = Input.KeyStates[key];
        if (state.Pressed)
            return;
        Input.HeldKeys.insert(key);
        state.Pressed = true;
        if (g_EventManager)
            g_EventManager->Dispatch(KeyPressedEvent::StaticType, KeyPressedEvent(key, 0));
    }

    void Application::OnKeyUp(uint8_t key)
    {
        if (!IsPlaying())
            return;
        // Sent even for a key that was never pressed during play.
        Input.KeyStates[key].Pressed = false;
        Input.HeldKeys.erase(key);
        if (g_EventManager)
            g_EventManager->Dispatch(KeyReleasedEvent::StaticType, KeyReleasedEvent(key));
    }

    // A move with a button down acts exactly as the base press of that button.
    void Application::OnLeftMouseDrag(Platform::Point point) { Application::OnLeftMouseDown(0, point); }

    void Application::OnRightMouseDrag(Platform::Point point) { Application::OnRightMouseDown(0, point); }

    // The button counts as down for the mouse state even when the press was
    // outside the view and sent nothing, so its release is always sent.
    void Application::OnLeftMouseDown(uint8_t, Platform::Point)
    {
        if (!IsPlaying())
            return;
        Input.MouseButtonDown(0);
        System::g_MouseState->LeftButton = true;
    }

    void Application::OnLeftMouseUp(uint8_t, Platform::Point)
    {
        if (!IsPlaying() || !System::g_MouseState->LeftButton)
            return;
        Input.MouseButtonUp(0);
        System::g_MouseState->LeftButton = false;
    }

    void Application::OnRightMouseDown(uint8_t, Platform::Point)
    {
        if (!IsPlaying())
            return;
        Input.MouseButtonDown(1);
        System::g_MouseState->RightButton = true;
    }

    void Application::OnRightMouseUp(uint8_t, Platform::Point)
    {
        if (!IsPlaying() || !System::g_MouseState->RightButton)
            return;
        Input.MouseButtonUp(1);
        System::g_MouseState->RightButton = false;
    }
}
