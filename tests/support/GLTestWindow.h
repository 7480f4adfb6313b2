#pragma once

// OpenGL set-up shared by the test programs that draw: a hidden SDL window
// with a context for tests of GL objects, the engine's window class and the
// few window-procedure duties the engine's context relies on, and the step
// that keeps the GL driver's libraries loaded for the leak check.

#include <gtest/gtest.h>

#include <string>

#include <SDL.h>

#include "Platform/Win32Types.h"

namespace Vantor
{
    class Application;
}

namespace VantorTest
{
    // Keeps every shared library that is loaded now loaded until the process
    // ends. The GL driver's libraries are otherwise closed at exit before the
    // leak check runs, and what they keep would show as leaks from an unknown
    // module that the suppression list cannot name. Call it once the GL
    // context exists (the driver is loaded by then).
    void KeepLoadedLibraries();

    // A hidden 64 x 36 SDL window with a current OpenGL 4.5 core context and
    // the GL entry points loaded, made with SDL directly.
    class GLTestWindow
    {
    public:
        // False, with the reason in Error(), when SDL, the window, the
        // context or the entry points fail.
        bool Open(const char* title);
        // Deletes the context and the window. SDL stays initialised:
        // unloading the GL driver before exit would hide the driver's own
        // allocations from the leak report's suppressions.
        void Close();
        const std::string& Error() const { return m_Error; }

    private:
        SDL_Window* m_Window = nullptr;
        SDL_GLContext m_Context = nullptr;
        std::string m_Error;
    };

    // Empties the registries of GL objects and drops the texture-array
    // manager while the context is still current: materials first, so that
    // their slices go back to their arrays before the arrays go.
    void ReleaseGLObjects();

    // One GLTestWindow for the whole test program, opened before its first
    // test. After the last test the GL objects are released while the context
    // is still current, then the window closes.
    class GLEnvironment : public ::testing::Environment
    {
    public:
        GLEnvironment(const char* title, bool textureArrays) : m_Title(title), m_TextureArrays(textureArrays) {}
        void SetUp() override;
        void TearDown() override;
        // True while the context is current and the entry points are loaded
        // (and the texture-array manager exists, when asked for).
        bool HasGL() const { return m_HasGL; }

    private:
        GLTestWindow m_Window;
        const char* m_Title;
        bool m_TextureArrays;
        bool m_HasGL = false;
    };

    // Registers a GLEnvironment with the test program (call it while the
    // program's static objects are made); with textureArrays the environment
    // also makes the texture-array manager.
    GLEnvironment* AddGLEnvironment(const char* title, bool textureArrays);

    // Registers the class "Vantor" with the given procedure and the style,
    // cursor and background the engine gives its own window class.
    bool RegisterEngineClass(Vantor::Platform::WindowProc proc);

    // What a window procedure standing in for the engine's must do for the
    // context's own window: closing it destroys it, its destruction ends the
    // message loop and its client size goes to the application. Every other
    // window and message goes to the default procedure.
    Vantor::Platform::LResult MainWindowProc(Vantor::Application* application, Vantor::Platform::WindowHandle window,
                                             Vantor::Platform::MessageId message, Vantor::Platform::WParam wParam,
                                             Vantor::Platform::LParam lParam);

    // Queues the close request a user's click on the window's close box makes.
    bool PushCloseRequest(Vantor::Platform::WindowHandle window);
}
