#pragma once

#include <cstdint>

#include "Platform/Win32Types.h"
#include "Vantor/Core.h"
#include "Vantor/Graphics/Context.h"

namespace Vantor::Graphics
{
    // What the context offers beyond OpenGL 4.5 core. The renderer chooses
    // its paths from these: without sparse or bindless textures or
    // NV_gpu_shader5 it takes its plain texture-array path.
    struct GLFeatures
    {
        int32_t MajorVersion = 0;
        int32_t MinorVersion = 0;
        bool SparseTexture = false;   // GL_ARB_sparse_texture
        bool BindlessTexture = false; // GL_ARB_bindless_texture
        bool GpuShader5 = false;      // GL_NV_gpu_shader5
        // The first line of every shader: "#version 460 core" on a 4.6
        // context, "#version 450 core" otherwise.
        const char* ShaderVersion = "#version 450 core";
        // The renderer string names a software rasteriser (RenderScale.h).
        bool SoftwareRasteriser = false;
        // The fraction of the window's client size the renderer's
        // window-sized targets are made at: 1 on a hardware renderer.
        float RenderScale = 1.0f;
    };

    // The program's main window with its OpenGL core context (4.6, or 4.5
    // where the driver has no 4.6), current on the main thread from OnInit
    // until Shutdown.
    class GLContext : public Context, public aNonCopyable, public aNonMovable
    {
    public:
        GLContext() = default;
        ~GLContext() override = default;

        // Creates the window and context, loads the entry points, checks the
        // features, shows the window and logs the driver's facts. False when
        // the window, the context or the loader fails.
        bool OnInit(Platform::InstanceHandle instance, int32_t showCommand, Application* application) override;
        // Makes no context current, deletes the context, releases the device
        // context and unregisters the window class "Vantor". The window itself
        // has been destroyed by closing it.
        void Shutdown() override;
        void SwapBuffers() override;
        Platform::WindowHandle GetWindowHandle() const override { return m_WindowHandle; }
        Platform::DeviceContext GetDeviceContext() const override { return m_DeviceContext; }
        Platform::RenderContext GetRenderContext() const override { return m_RenderContext; }

        // The window of class "Vantor" with the application's title and client
        // size (style overlapped-window), its device context and a current
        // core context. Leaves nothing behind on failure.
        bool Create_Window(Platform::InstanceHandle instance, Application* application);

        // Logs the driver's facts at trace level.
        static void PrintInfo();

        // The features of the context made by the last successful OnInit.
        static const GLFeatures& Features() { return s_Features; }
        // Whether the current context lists the extension.
        static bool HasExtension(const char* name);

    private:
        Platform::WindowHandle m_WindowHandle = nullptr;
        Platform::DeviceContext m_DeviceContext = nullptr;
        Platform::RenderContext m_RenderContext = nullptr;
        Platform::InstanceHandle m_Instance = nullptr;

        static inline GLFeatures s_Features;
    };

    extern Scope<GLContext> g_GLContext;
}
