#pragma once

#include <cstdint>

#include "Platform/Win32Types.h"

namespace Vantor
{
    class Application;
}

namespace Vantor::Graphics
{
    // The rendering context of the program's main window.
    class Context
    {
    public:
        // Releases nothing: the owner calls Shutdown first.
        virtual ~Context() = default;

        // Creates the window of the application's size and title and its
        // rendering context, then shows the window with the show command.
        virtual bool OnInit(Platform::InstanceHandle instance, int32_t showCommand, Application* application) = 0;
        virtual void Shutdown() = 0;
        // Presents the finished frame.
        virtual void SwapBuffers() = 0;
        virtual Platform::WindowHandle GetWindowHandle() const = 0;
        virtual Platform::DeviceContext GetDeviceContext() const = 0;
        virtual Platform::RenderContext GetRenderContext() const = 0;
    };
}
