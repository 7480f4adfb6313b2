/*
 * Drives the application's window procedure directly with mouse and key messages as a window would
 * send them. ProgramInput moves the current application, game state machine, mouse state and
 * viewport rect into itself, installs fresh ones, and moves the saved ones back when it is
 * destroyed, so the messages reach a known input and the globals are left as found.
 */
#include "support/WindowInput.h"

#include "Platform/OpenGL/GLContext.h"
#include "Platform/Win32Messages.h"
#include "Vantor/Application.h"

namespace VantorTest
{
    namespace
    {
        using namespace Vantor::Platform;

        // The program's window when there is one; the procedure does not
        // look at it for input messages.
        WindowHandle Window()
        {
            return Vantor::Graphics::g_GLContext ? Vantor::Graphics::g_GLContext->GetWindowHandle() : nullptr;
        }

        // MAKELPARAM puts x in the low 16 bits and y in the high 16; a negative coordinate keeps
        // only its low 16 bits, e.g. -1 becomes 0xFFFF.
        LParam At(int32_t x, int32_t y) { return MAKELPARAM(static_cast<uint32_t>(x), static_cast<uint32_t>(y)); }
    }

    void SendMouseMove(int32_t x, int32_t y, bool leftHeld)
    {
        // The wParam carries MK_LBUTTON while the left button is held.
        Vantor::Application::WndProc(Window(), WM_MOUSEMOVE, leftHeld ? MK_LBUTTON : 0, At(x, y));
    }

    void SendLeftButton(bool down, int32_t x, int32_t y)
    {
        Vantor::Application::WndProc(Window(), down ? WM_LBUTTONDOWN : WM_LBUTTONUP, down ? MK_LBUTTON : 0, At(x, y));
    }

    void SendKey(uint8_t key, bool down)
    {
        // Repeat count 1; a release was down before and is going up.
        const LParam bits = down ? 1 : static_cast<LParam>(1u | (1u << KF_REPEAT_BIT) | (1u << KF_UP_BIT));
        Vantor::Application::WndProc(Window(), down ? WM_KEYDOWN : WM_KEYUP, key, bits);
    }

    ProgramInput::ProgramInput()
        : m_SavedApplication(std::move(Vantor::g_Application)),
          m_SavedState(std::move(Vantor::System::g_GameStateMachine)),
          m_SavedMouse(std::move(Vantor::System::g_MouseState)),
          m_SavedView(std::move(Vantor::System::g_ViewportRect))
    {
        // A 1600 x 900 application, so the messages use the same pixel size as the tests' view.
        Vantor::g_Application = Vantor::CreateScope<Vantor::Application>(1600, 900, 16.0f / 9.0f, "Orlinde");
        Vantor::System::g_GameStateMachine = Vantor::CreateScope<Vantor::System::GameStateMachine>();
        Vantor::System::g_GameStateMachine->State = Vantor::System::GameStateMachine::Playing;
        Vantor::System::g_MouseState = Vantor::CreateScope<Vantor::System::MouseState>();
        Vantor::System::g_ViewportRect = Vantor::CreateScope<Vantor::System::ViewportRect>();
    }

    ProgramInput::~ProgramInput()
    {
        Vantor::g_Application = std::move(m_SavedApplication);
        Vantor::System::g_GameStateMachine = std::move(m_SavedState);
        Vantor::System::g_MouseState = std::move(m_SavedMouse);
        Vantor::System::g_ViewportRect = std::move(m_SavedView);
    }

    // Valid only while this object lives, since the application it belongs to is replaced in the
    // destructor.
    Vantor::System::InputManager& ProgramInput::Input() { return Vantor::g_Application->Input; }
}
