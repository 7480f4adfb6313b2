#include "Vantor/Application.h"

#include "Vantor/EventQueue.h"

namespace Vantor
{
    Scope<Application> g_Application;

    Application::Application(int32_t width, int32_t height, float aspect, std::string title)
        : Width(width), Height(height), Aspect(aspect), Title(std::move(title))
    {
    }

    Application::~Application() = default;

    void Application::QueueEvent(Scope<Event>) {}
    void Application::DispatchEvents(const EventHandlerFn&) {}
    void Application::OnLeftMouseDrag(Platform::Point) {}
    void Application::OnRightMouseDrag(Platform::Point) {}
    void Application::OnLeftMouseDown(uint8_t, Platform::Point) {}
    void Application::OnLeftMouseUp(uint8_t, Platform::Point) {}
    void Application::OnRightMouseDown(uint8_t, Platform::Point) {}
    void Application::OnRightMouseUp(uint8_t, Platform::Point) {}
    void Application::OnKeyDown(uint8_t, bool) {}
    void Application::OnKeyUp(uint8_t) {}
    void Application::ParseCommandLine(const std::string&) {}
}
