/*
 * Sets up the main window and its OpenGL core context, and takes them down again. OnInit first
 * calls Create_Window, which sizes the window from the application's client size, asks for a 4.6
 * core context and falls back to 4.5, then makes it current. It undoes every step if one fails.
 * Only after that does glad load the GL entry points. That loading must precede CheckFeatures,
 * HasExtension and PrintInfo, which all call GL. CheckFeatures fills the static s_Features that
 * the renderer reads. Shutdown releases the context, the device context and the window class, and
 * clears the handles.
 */
#include "Platform/OpenGL/GLContext.h"

#include <cstdlib>
#include <cstring>

#include <glad/gl.h>

#include "Platform/OpenGL/RenderScale.h"
#include "Platform/Window.h"
#include "Vantor/Application.h"
#include "Vantor/Log.h"
#include "Vantor/Utilities/ImageLoader.h"

namespace Vantor::Graphics
{
    Scope<GLContext> g_GLContext;

    namespace
    {
        // Window creation and Shutdown's UnregisterClass use this same name, so they stay paired.
        constexpr const char* WindowClassName = "Vantor";

        // Lets glad resolve each GL function by name through the platform's lookup.
        GLADapiproc LoadEntryPoint(const char* name)
        {
            return reinterpret_cast<GLADapiproc>(Platform::GetGLProcAddress(name));
        }

        // glGetString may return null, for example with no current context. The empty string keeps
        // the logging calls from receiving a null pointer.
        const char* GLText(GLenum name)
        {
            const GLubyte* text = glGetString(name);
            return text ? reinterpret_cast<const char*>(text) : "";
        }

        // Version line and optional features. A missing feature is reported
        // and left to the renderer's fallback path.
        void CheckFeatures(GLFeatures& features)
        {
            // The reset stops flags from an earlier context from surviving into this one.
            features = {};
            glGetIntegerv(GL_MAJOR_VERSION, &features.MajorVersion);
            glGetIntegerv(GL_MINOR_VERSION, &features.MinorVersion);
            // Example: 4.5 gives false and "#version 450 core", while 4.6 or 5.0 gives true.
            const bool version46 =
                features.MajorVersion > 4 || (features.MajorVersion == 4 && features.MinorVersion >= 6);
            features.ShaderVersion = version46 ? "#version 460 core" : "#version 450 core";
            if (!version46)
                VANTOR_CORE_WARN("GLAD_GL_VERSION_4_6 is not supported.");

            features.SparseTexture = GLContext::HasExtension("GL_ARB_sparse_texture");
            if (!features.SparseTexture)
                VANTOR_CORE_WARN("GL_ARB_sparse_texture is not supported.");
            features.BindlessTexture = GLContext::HasExtension("GL_ARB_bindless_texture");
            if (!features.BindlessTexture)
                VANTOR_CORE_WARN("GLAD_GL_ARB_bindless_texture is not supported.");
            features.GpuShader5 = GLContext::HasExtension("GL_NV_gpu_shader5");
            if (!features.GpuShader5)
                VANTOR_CORE_WARN("GLAD_GL_ARB_gpu_shader5 is not supported.");

            const char* renderer = GLText(GL_RENDERER);
            features.SoftwareRasteriser = NamesSoftwareRasteriser(renderer);
            // getenv returns null when the variable is unset, and ChooseRenderScale takes null as
            // "use the default".
            features.RenderScale = ChooseRenderScale(renderer, std::getenv(kRenderScaleVariable));
            // Only software rasterisers report their scale. Hardware renderers always draw at 1.
            if (features.SoftwareRasteriser)
                VANTOR_CORE_INFO("The software rasteriser {0} draws at {1:.3g} of the window's size", renderer,
                                 features.RenderScale);
        }
    }

    bool GLContext::Create_Window(Platform::InstanceHandle instance, Application* application)
    {
        using namespace Platform;
        // With no application there is no size or title, so nothing is created.
        if (!application)
            return false;

        Rect rect{0, 0, application->Width, application->Height};
        // Grows the rectangle from client size to outer window size, frame included. That keeps
        // the client area at Width x Height, and the outer size is right - left by bottom - top.
        AdjustWindowRect(rect, WS_OVERLAPPEDWINDOW, false);

        // Double-buffered RGBA, 24 colour, 24 depth and 8 stencil bits.
        PixelFormat format;
        if (!ChoosePixelFormat(format))
            return false;

        // The application is passed as the window's creation parameter.
        WindowHandle window = CreateWindow(0, WindowClassName, application->Title.c_str(), WS_OVERLAPPEDWINDOW,
                                           CW_USEDEFAULT, CW_USEDEFAULT, rect.right - rect.left,
                                           rect.bottom - rect.top, nullptr, nullptr, instance, application);
        if (!window)
            return false;
        m_WindowHandle = window;

        DeviceContext dc = GetDC(window);
        RenderContext context = nullptr;
        if (dc)
        {
            // The 4.6 core context is tried first. 4.5 is asked for only when 4.6 cannot be made.
            context = CreateGLContext(dc, 4, 6, true);
            if (!context)
                context = CreateGLContext(dc, 4, 5, true);
            if (!context)
                VANTOR_CORE_ERROR("GLContext: no OpenGL 4.5 core context: {0}", GetLastErrorText());
            else if (!MakeGLContextCurrent(dc, context))
            {
                VANTOR_CORE_ERROR("GLContext: the OpenGL context could not be made current: {0}", GetLastErrorText());
                // A context that could not be made current is deleted, so the failure path below
                // has one outcome.
                DeleteGLContext(context);
                context = nullptr;
            }
        }
        if (!context)
        {
            // Forget the window before destroying it, so that its destroy
            // message is not taken for the end of the program.
            m_WindowHandle = nullptr;
            // Release the device context before destroying the window it belongs to.
            if (dc)
                ReleaseDC(window, dc);
            DestroyWindow(window);
            return false;
        }
        // These members are set only on success, so a failed attempt leaves them null.
        m_DeviceContext = dc;
        m_RenderContext = context;
        return true;
    }

    bool GLContext::OnInit(Platform::InstanceHandle instance, int32_t showCommand, Application* application)
    {
        // Kept for Shutdown, which unregisters the window class with it.
        m_Instance = instance;
        // The context must actually be current, or the loader below would resolve entry points
        // with no context.
        if (!Create_Window(instance, application) || !Platform::GetCurrentGLContext())
            return false;

        // gladLoadGL returns 0 on failure. Every GL call after this point depends on it having
        // succeeded.
        if (gladLoadGL(LoadEntryPoint) == 0)
            return false;

        // Must follow the loader, since CheckFeatures calls glGetIntegerv and glGetStringi through
        // loaded pointers.
        CheckFeatures(s_Features);
        GLint largestTexture = 0;
        glGetIntegerv(GL_MAX_TEXTURE_SIZE, &largestTexture);
        Vantor::Utilities::ImageLoader::SetLargestSide(largestTexture);

        // The window is shown only once the context, loader and feature checks have succeeded.
        Platform::ShowWindow(m_WindowHandle, showCommand);
        PrintInfo();
        return true;
    }

    bool GLContext::HasExtension(const char* name)
    {
        // glad's function pointers stay null until loading. Before OnInit this returns false
        // instead of calling through null.
        if (!name || !glGetIntegerv || !glGetStringi)
            return false;
        GLint count = 0;
        glGetIntegerv(GL_NUM_EXTENSIONS, &count);
        // The core profile lists extensions one at a time through glGetStringi. The name must
        // match an entry exactly, not as a substring.
        for (GLint i = 0; i < count; ++i)
        {
            const GLubyte* extension = glGetStringi(GL_EXTENSIONS, static_cast<GLuint>(i));
            if (extension && std::strcmp(reinterpret_cast<const char*>(extension), name) == 0)
                return true;
        }
        return false;
    }

    // Needs the entry points loaded, so OnInit calls it last.
    void GLContext::PrintInfo()
    {
        GLint major = 0;
        GLint minor = 0;
        GLboolean doubleBuffer = GL_FALSE;
        GLint maxVertices = 0;
        GLint maxIndices = 0;
        GLint maxTextureSize = 0;
        GLint maxViewport[2] = {0, 0};
        glGetIntegerv(GL_MAJOR_VERSION, &major);
        glGetIntegerv(GL_MINOR_VERSION, &minor);
        glGetBooleanv(GL_DOUBLEBUFFER, &doubleBuffer);
        glGetIntegerv(GL_MAX_ELEMENTS_VERTICES, &maxVertices);
        glGetIntegerv(GL_MAX_ELEMENTS_INDICES, &maxIndices);
        glGetIntegerv(GL_MAX_TEXTURE_SIZE, &maxTextureSize);
        glGetIntegerv(GL_MAX_VIEWPORT_DIMS, maxViewport);

        VANTOR_CORE_TRACE("OpenGL");
        VANTOR_CORE_TRACE("Vendor: {0}", GLText(GL_VENDOR));
        VANTOR_CORE_TRACE("Renderer: {0}", GLText(GL_RENDERER));
        VANTOR_CORE_TRACE("Version: {0}", GLText(GL_VERSION));
        VANTOR_CORE_TRACE("Shader Version: {0}", GLText(GL_SHADING_LANGUAGE_VERSION));
        VANTOR_CORE_TRACE("GL Major Version: {0}", major);
        VANTOR_CORE_TRACE("GL Minor Version: {0}", minor);
        if (doubleBuffer)
            VANTOR_CORE_TRACE("Double buffering enabled");
        else
            VANTOR_CORE_TRACE("Double buffering disabled");
        VANTOR_CORE_TRACE("Maximum Vertex Count: {0}", maxVertices);
        VANTOR_CORE_TRACE("Maximum Indices Count: {0}", maxIndices);
        VANTOR_CORE_TRACE("Maximum texture size: {0}", maxTextureSize);
        VANTOR_CORE_TRACE("Maximum Viewport Dimensions: {0} x {1}", maxViewport[0], maxViewport[1]);
    }

    void GLContext::SwapBuffers()
    {
        // Without a device context, before creation or after Shutdown, there is nothing to
        // present.
        if (m_DeviceContext)
            Platform::SwapBuffers(m_DeviceContext);
    }

    void GLContext::Shutdown()
    {
        // The context is made not current before it is deleted.
        Platform::MakeGLContextCurrent(nullptr, nullptr);
        if (m_RenderContext)
            Platform::DeleteGLContext(m_RenderContext);
        if (m_DeviceContext)
            Platform::ReleaseDC(m_WindowHandle, m_DeviceContext);
        Platform::UnregisterClass(WindowClassName, m_Instance);
        // The handles are cleared so a later SwapBuffers does nothing and a second Shutdown
        // deletes nothing again.
        m_RenderContext = nullptr;
        m_DeviceContext = nullptr;
        m_WindowHandle = nullptr;
    }
}
