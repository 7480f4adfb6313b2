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
}
