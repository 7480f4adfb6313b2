#pragma once

#include <cstdint>
#include <functional>
#include <set>
#include <string>

#include "Platform/Win32Types.h"
#include "Vantor/Core.h"
#include "Vantor/IO/InputManager.h"

namespace Vantor
{
    class Event;
    class EventQueue;

    // The program's spine: window, message pump, frame loop and the engine's
    // start-up and shutdown. The editor derives from it and fills in the hooks.
    class Application : public aNonCopyable, public aNonMovable
    {
    public:
        using EventHandlerFn = std::function<void(Scope<Event>&)>;

        Application(int32_t width, int32_t height, float aspect, std::string title);
        virtual ~Application();

        virtual void OnInit() {}
        virtual void OnUpdate() {}
        virtual void OnRender() {}
        virtual void OnPostRender() {}
        virtual void OnShutdown() {}
        virtual void OnEvent(Scope<Event>& event) {}
        virtual void QueueEvent(Scope<Event> event);
        virtual void DispatchEvents(const EventHandlerFn& handler);
        virtual void OnLeftMouseDrag(Platform::Point point);
        virtual void OnRightMouseDrag(Platform::Point point);
        virtual void OnLeftMouseDown(uint8_t modifiers, Platform::Point point);
        virtual void OnLeftMouseUp(uint8_t modifiers, Platform::Point point);
        virtual void OnRightMouseDown(uint8_t modifiers, Platform::Point point);
        virtual void OnRightMouseUp(uint8_t modifiers, Platform::Point point);
        virtual void OnKeyDown(uint8_t key, bool previouslyDown);
        virtual void OnKeyUp(uint8_t key);
        virtual Platform::LResult WndProcHook(Platform::WindowHandle window, Platform::MessageId message,
                                              Platform::WParam wParam, Platform::LParam lParam)
        {
            return 0;
        }

        // Stores the command-line words (each once, byte order) in CommandLineWords.
        static void ParseCommandLine(const std::string& commandLine);
        static inline std::set<std::string> CommandLineWords;

        int32_t Width = 1600;
        int32_t Height = 900;
        float Aspect = 16.0f / 9.0f;
        Scope<EventQueue> Queue;
        System::InputManager Input;
        bool Initialised = false;
        std::string Title = "Orlinde";
    };

    extern Scope<Application> g_Application;
}
