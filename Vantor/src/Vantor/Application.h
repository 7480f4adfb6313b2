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

    namespace System
    {
        struct FrameTimer;
    }

    // Reads where the cursor stands on the screen into `at`; false when it
    // cannot be told.
    using CursorReader = std::function<bool(glm::vec2& at)>;

    // The screen's cursor as the program reads it, in screen pixels.
    bool ReadScreenCursor(glm::vec2& at);

    // The game part of one frame of the program, which the game tests play
    // too: the timer ticks; the cursor rolls (its last position becomes the
    // previous one, then `cursor` gives the new one, the old one staying when
    // it cannot be told); the camera's matrices follow its moves since the
    // last frame; the sound engine takes its step (channels start, stop and
    // follow their settings), once per frame however many game steps follow;
    // then the frame's game steps are played. `step` is handed each step's
    // time in seconds and answers whether the game was played in it; after a
    // played step the held keys and buttons act, and a key or button tapped
    // within the frame is released. The cursor's movement of the frame is seen
    // by its first step only (by the held button's event, the screen buttons
    // and the scripts). A scene switch of the open project ends the frame's
    // steps, so that each of its stages takes a frame of its own: the new
    // scene then starts with the input of a later frame, not with the click
    // that left the last. Without the mouse record (System::g_MouseState), the
    // camera (Graphics::g_Camera) or the sound engine (Audio::g_AudioEngine)
    // their parts are left out.
    void PlayGameFrame(System::FrameTimer& timer, System::InputManager& input, const CursorReader& cursor,
                       const std::function<bool(float)>& step);

    // The program's spine: window, message pump, frame loop and the engine's
    // start-up and shutdown. The editor derives from it and fills in the hooks.
    class Application : public aNonCopyable, public aNonMovable
    {
    public:
        using EventHandlerFn = std::function<void(Scope<Event>&)>;

        // Exit code of Run when the window or its OpenGL context cannot be made:
        // not 0, so that a program that could not start is not reported as
        // having ended normally.
        static constexpr int ContextFailureExitCode = 1;

        Application(int32_t width, int32_t height, float aspect, std::string title);
        virtual ~Application();

        virtual void OnInit() {}
        virtual void OnUpdate() {}
        virtual void OnRender() {}
        virtual void OnPostRender() {}
        virtual void OnShutdown() {}
        virtual void OnEvent(Scope<Event>& event) {}
        // Appends the event at the back of the event queue, which takes it over.
        virtual void QueueEvent(Scope<Event> event);
        // Hands every queued event, front to back, to the handler; each is
        // destroyed after its call.
        virtual void DispatchEvents(const EventHandlerFn& handler);
        virtual void OnLeftMouseDrag(Platform::Point point);
        virtual void OnRightMouseDrag(Platform::Point point);
        virtual void OnLeftMouseDown(uint8_t modifiers, Platform::Point point);
        virtual void OnLeftMouseUp(uint8_t modifiers, Platform::Point point);
        virtual void OnRightMouseDown(uint8_t modifiers, Platform::Point point);
        virtual void OnRightMouseUp(uint8_t modifiers, Platform::Point point);
        virtual void OnKeyDown(uint8_t key, bool previouslyDown);
        virtual void OnKeyUp(uint8_t key);
        // Sees every message first; a non-zero result ends its processing.
        virtual Platform::LResult WndProcHook(Platform::WindowHandle window, Platform::MessageId message,
                                              Platform::WParam wParam, Platform::LParam lParam)
        {
            return 0;
        }

        // The whole program life: takes the application over into
        // g_Application, sets up logging, keeps the command-line words,
        // starts the program full screen (Start), runs the frame loop until
        // the quit message, shuts the engine and the context down. Returns
        // the quit message's code, or ContextFailureExitCode when the context
        // cannot be made (nothing else is then started).
        static int Run(Scope<Application> application, Platform::InstanceHandle instance,
                       const std::string& commandLine, int32_t showCommand);

        // How the window shows once made: as the program shows it, a
        // borderless topmost popup over the whole screen; or at the client
        // size the application was made with, as on a screen of that size.
        enum class StartWindow
        {
            FullScreen,
            MadeSize,
        };

        // The program's start-up, all that Run does before its first frame
        // once g_Application holds the application: registers the window
        // class "Vantor", creates the window with its OpenGL context, shows
        // it as `window` says and starts the engine (OnEngineInit). False when
        // the context cannot be made, with the reason logged; nothing else is
        // then started.
        static bool Start(Platform::InstanceHandle instance, int32_t showCommand, StartWindow window);

        // The window procedure of the class "Vantor".
        static Platform::LResult WndProc(Platform::WindowHandle window, Platform::MessageId message,
                                         Platform::WParam wParam, Platform::LParam lParam);

        // Makes the context's window a borderless topmost popup, shown maximised.
        static void SetBorderlessFullscreen();

        // The engine's own frame functions, called by Run.
        void OnEngineInit();
        void OnEngineUpdate();
        void OnEngineRender();
        void OnEngineShutdown();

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

    private:
        // The game-state step of the frame update, dt in seconds.
        void UpdateGameState(float dt);

        // Whether the missing project was reported already.
        bool m_WarnedNoProject = false;
    };

    extern Scope<Application> g_Application;
}
