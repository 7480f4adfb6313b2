/*
 * Provides the OpenGL and window support the drawing test programs share. GLTestWindow opens a
 * hidden SDL window with a GL 4.5 core context in a fixed sequence that stops at the first
 * failure, records the reason, and then pins the loaded shared libraries. GLEnvironment owns one
 * such window for the whole program: SetUp opens it and may create the texture-array manager,
 * while TearDown empties the GL registries through ReleaseGLObjects before closing the window, so
 * GL objects are freed while their context is still current. The rest of the file holds
 * Win32-style helpers that register the engine's window class, handle a few messages for the
 * context's window and queue an SDL close event.
 */
#include "support/GLTestWindow.h"

#include <dlfcn.h>
#include <link.h>

#include <glad/gl.h>

#include "Platform/OpenGL/GLContext.h"
#include "Platform/OpenGL/SparseBindlessTextureArray.h"
#include "Platform/OpenGL/Texture.h"
#include "Platform/Window.h"
#include "Vantor/Application.h"
#include "Vantor/Graphics/Material.h"
#include "Vantor/ResourceManager/ResourceManager.h"

namespace VantorTest
{
    void KeepLoadedLibraries()
    {
        // dl_iterate_phdr visits every loaded object; returning 0 from the callback continues the
        // walk.
        dl_iterate_phdr(
            [](dl_phdr_info* info, size_t, void*) {
                // The main program's entry has an empty name and is skipped. RTLD_NOLOAD loads
                // nothing new and only takes another reference, and RTLD_NODELETE keeps the object
                // mapped after its last dlclose.
                if (info->dlpi_name && info->dlpi_name[0])
                    dlopen(info->dlpi_name, RTLD_NOW | RTLD_NOLOAD | RTLD_NODELETE);
                return 0;
            },
            nullptr);
    }

    bool GLTestWindow::Open(const char* title)
    {
        if (SDL_Init(SDL_INIT_VIDEO) != 0)
        {
            m_Error = SDL_GetError();
            return false;
        }
        // The attributes must be set before the window and its context are created, because they
        // apply to contexts created afterwards.
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 4);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 5);
        m_Window = SDL_CreateWindow(title, 0, 0, 64, 36, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
        if (!m_Window)
        {
            m_Error = SDL_GetError();
            return false;
        }
        // SDL makes the new context current on this thread, which the entry-point loading below
        // relies on.
        m_Context = SDL_GL_CreateContext(m_Window);
        if (!m_Context)
        {
            m_Error = SDL_GetError();
            return false;
        }
        // gladLoadGL returns 0 when it fails; the lookup goes through SDL, so it resolves against
        // the driver behind the current context.
        if (gladLoadGL(reinterpret_cast<GLADloadfunc>(SDL_GL_GetProcAddress)) == 0)
        {
            m_Error = "the OpenGL entry points could not be loaded";
            return false;
        }
        // Called only after the context exists, so the driver's libraries are already loaded and
        // get pinned.
        KeepLoadedLibraries();
        return true;
    }

    void GLTestWindow::Close()
    {
        // The null checks let Close follow an Open that failed partway or be called twice;
        // SDL_Quit is never called.
        if (m_Context)
            SDL_GL_DeleteContext(m_Context);
        if (m_Window)
            SDL_DestroyWindow(m_Window);
        m_Context = nullptr;
        m_Window = nullptr;
    }

    void ReleaseGLObjects()
    {
        // Materials are emptied first, then the sparse 2D textures, then plain textures, and the
        // manager goes last.
        Vantor::System::ResourceManager<gv::Material, std::string>::Clear();
        Vantor::System::ResourceManager<gv::SBTexture2D, std::string>::Clear();
        Vantor::System::ResourceManager<gv::Texture, std::string>::Clear();
        gv::g_SBTexture2DManager.reset();
    }

    void GLEnvironment::SetUp()
    {
        // If the open fails, m_HasGL stays false and no manager is made, so tests can check HasGL
        // and skip.
        if (!m_Window.Open(m_Title))
            return;
        if (m_TextureArrays)
            gv::g_SBTexture2DManager = Vantor::CreateScope<gv::SBTexture2DManager>();
        m_HasGL = true;
    }

    void GLEnvironment::TearDown()
    {
        // The objects are released before the window closes, while the context is still current.
        ReleaseGLObjects();
        m_HasGL = false;
        m_Window.Close();
    }

    GLEnvironment* AddGLEnvironment(const char* title, bool textureArrays)
    {
        // Google Test takes ownership of the registered environment; the returned pointer is kept
        // only to query HasGL.
        auto* environment = new GLEnvironment(title, textureArrays);
        ::testing::AddGlobalTestEnvironment(environment);
        return environment;
    }

    bool RegisterEngineClass(Vantor::Platform::WindowProc proc)
    {
        using namespace Vantor::Platform;
        WindowClass windowClass;
        windowClass.Style = CS_HREDRAW | CS_VREDRAW;
        windowClass.Proc = proc;
        windowClass.Cursor = LoadCursor(nullptr, IDC_ARROW);
        // In the Win32 convention a system colour index plus one stands for that colour's brush.
        windowClass.Background = COLOR_SCROLLBAR + 1;
        windowClass.ClassName = "Vantor";
        return RegisterClass(windowClass);
    }

    Vantor::Platform::LResult MainWindowProc(Vantor::Application* application, Vantor::Platform::WindowHandle window,
                                             Vantor::Platform::MessageId message, Vantor::Platform::WParam wParam,
                                             Vantor::Platform::LParam lParam)
    {
        using namespace Vantor::Platform;
        using Vantor::Graphics::g_GLContext;
        // Without a GL context no window counts as the main one.
        const bool mainWindow = g_GLContext && window == g_GLContext->GetWindowHandle();
        switch (message)
        {
        case WM_DESTROY:
            if (mainWindow)
                PostQuitMessage(0);
            return 0;
        case WM_CLOSE:
            if (mainWindow)
                DestroyWindow(window);
            return 0;
        case WM_SIZE:
            if (!mainWindow)
                break;
            // For WM_SIZE the low word of lParam holds the client width and the high word the
            // height.
            application->Width = GET_X_LPARAM(lParam);
            application->Height = GET_Y_LPARAM(lParam);
            return 0;
        default:
            break;
        }
        return DefWindowProc(window, message, wParam, lParam);
    }

    bool PushCloseRequest(Vantor::Platform::WindowHandle window)
    {
        // A zero-initialised window event carrying SDL_WINDOWEVENT_CLOSE, which is what SDL queues
        // when the close box is clicked.
        SDL_Event close{};
        close.type = SDL_WINDOWEVENT;
        close.window.event = SDL_WINDOWEVENT_CLOSE;
        close.window.windowID = SDL_GetWindowID(Vantor::Platform::GetNativeWindow(window));
        // SDL_PushEvent returns 1 when the event was queued, and 0 or less when it was filtered
        // out or failed.
        return SDL_PushEvent(&close) == 1;
    }
}
