#pragma once

// A person's mouse and keyboard as the program receives them: window messages
// handed to the application's window procedure, whose hooks feed the
// program's input (that of g_Application) through its latch, so that a press
// and a release between two frames are still seen by a played update.

#include <cstdint>

#include "Vantor/Core.h"
#include "Vantor/GameState.h"
#include "Vantor/IO/InputManager.h"

namespace Vantor
{
    class Application;
}

namespace VantorTest
{
    // The cursor moved to the client pixel (x, y), the left button held or not.
    void SendMouseMove(int32_t x, int32_t y, bool leftHeld);
    // The left button went down or up at the client pixel (x, y).
    void SendLeftButton(bool down, int32_t x, int32_t y);
    // A key went down (its first press, not a repeat) or up.
    void SendKey(uint8_t key, bool down);

    // While it lives, g_Application is a plain application whose input the
    // messages above reach, the game state plays (so that its input hooks
    // act), and the mouse record and the game view are new; what was there
    // before comes back when it goes.
    class ProgramInput
    {
    public:
        ProgramInput();
        ~ProgramInput();
        ProgramInput(const ProgramInput&) = delete;
        ProgramInput& operator=(const ProgramInput&) = delete;

        // The program's input, for the frames to play with.
        Vantor::System::InputManager& Input();

    private:
        // What was there before.
        Vantor::Scope<Vantor::Application> m_SavedApplication;
        Vantor::Scope<Vantor::System::GameStateMachine> m_SavedState;
        Vantor::Scope<Vantor::System::MouseState> m_SavedMouse;
        Vantor::Scope<Vantor::System::ViewportRect> m_SavedView;
    };
}
