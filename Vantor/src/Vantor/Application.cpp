/*
 * Runs the program. Run installs the application and opens the window and OpenGL context through
 * Start. It then pumps window messages and performs one update, one render and one buffer swap per
 * pass until the quit message arrives, and then shuts down. OnEngineInit creates the engine's
 * global services and points physics and navigation debug drawing at the render controller's line
 * batch. OnEngineShutdown clears that borrowing before releasing the services. WndProc turns
 * window messages into the application's size, focus, key and mouse hooks. Each frame,
 * PlayGameFrame ticks the timer, reads the cursor and runs the game steps the timer grants.
 */
#include "Vantor/Application.h"

#include <glad/gl.h>

#include "Platform/OpenGL/GLContext.h"
#include "Platform/OpenGL/SparseBindlessTextureArray.h"
#include "Platform/Window.h"
#include "Vantor/AI/GridMesh.h"
#include "Vantor/AI/NavDebugLines.h"
#include "Vantor/Animation/AnimationManager.h"
#include "Vantor/Audio/AudioEngine.h"
#include "Vantor/Audio/SoundManager.h"
#include "Vantor/Blueprint/BlueprintManager.h"
#include "Vantor/Blueprint/Utilities/VariableManager.h"
#include "Vantor/ECS/Components/Meta.h"
#include "Vantor/ECS/ECSManager.h"
#include "Vantor/ECS/EngineRegistry.h"
#include "Vantor/ECS/ParticleManager.h"
#include "Vantor/ECS/System.h"
#include "Vantor/EntityPool/EntityPool.h"
#include "Vantor/EventQueue.h"
#include "Vantor/Events/EventManager.h"
#include "Vantor/GameState.h"
#include "Vantor/Graphics/Camera.h"
#include "Vantor/Graphics/LineBatch.h"
#include "Vantor/Graphics/RenderController.h"
#include "Vantor/Graphics/TextRenderer.h"
#include "Vantor/Log.h"
#include "Vantor/NodeScript/NodeScriptManager/NodeScriptManager.h"
#include "Vantor/PhysicSystem/PhysicsEngine.h"
#include "Vantor/Prefab/PrefabManager.h"
#include "Vantor/Profiler/Profiler.h"
#include "Vantor/Project/Project.h"
#include "Vantor/ProjectManager/ProjectManager.h"
#include "Vantor/ResourceManager/ResourceManager.h"

namespace Vantor
{
    // Set by Run. WndProc reaches the application only through this pointer and skips the
    // application's hooks while it is null.
    Scope<Application> g_Application;

    namespace
    {
        // Whether the open project's play is switching scenes (false with no
        // project open).
        bool IsSwitchingScene()
        {
            const System::Project* project =
                System::g_ProjectManager ? System::g_ProjectManager->CurrentProject.get() : nullptr;
            return project && project->IsSwitchingScene();
        }

        constexpr const char* WindowClassName = "Vantor";

        bool IsContextWindow(Platform::WindowHandle window)
        {
            // False while no context exists, so messages that arrive during context creation are
            // never taken for the main window's.
            return Graphics::g_GLContext && window != nullptr && window == Graphics::g_GLContext->GetWindowHandle();
        }

        // Client coordinates from the low and high halves of lParam, each sign-extended.
        Platform::Point PointFrom(Platform::LParam lParam)
        {
            return {Platform::GET_X_LPARAM(lParam), Platform::GET_Y_LPARAM(lParam)};
        }

        // Keeps the low eight bits of wParam, so key codes and button flags reach the hooks as one
        // byte.
        uint8_t LowByte(Platform::WParam wParam) { return static_cast<uint8_t>(wParam & 0xFF); }

        // The game steps of the frame the timer has just ticked (see
        // PlayGameFrame).
        void PlayGameSteps(System::FrameTimer& timer, System::InputManager& input,
                           const std::function<bool(float)>& step)
        {
            // Runs at least one step even when the timer owes none. It goes on while NextGameStep
            // grants another step, and stops once a step has begun a scene switch, so the frame's
            // remaining steps do not run during the switch.
            do
            {
                // step reports whether the game is playing. Held keys are sent again and taps
                // released only then, so taps made during a pause stay until a playing step.
                if (step(timer.DeltaSeconds()))
                {
                    input.DispatchKeyHeldInputs();
                    input.ReleaseTaps();
                }
                // The cursor's movement of the frame has been seen: the later
                // steps see the cursor at rest, so that a held drag moves as far
                // as the mouse did, however many steps the frame has.
                if (System::g_MouseState)
                    System::g_MouseState->PreviousCursorPosition = System::g_MouseState->CursorPosition;
            } while (!IsSwitchingScene() && timer.NextGameStep());
        }
    }

    Application::Application(int32_t width, int32_t height, float aspect, std::string title)
        : Width(width), Height(height), Aspect(aspect), Title(std::move(title))
    {
    }

    Application::~Application() = default;

    // Makes the queue on first use so events can be queued before OnEngineInit. OnEngineInit then
    // replaces it with a new queue, which drops anything queued earlier.
    void Application::QueueEvent(Scope<Event> event)
    {
        if (!Queue)
            Queue = CreateScope<EventQueue>();
        Queue->Push(std::move(event));
    }

    void Application::DispatchEvents(const EventHandlerFn& handler)
    {
        // With nothing queued it returns before the handler check. A missing handler is reported
        // only when events are waiting, and those events stay queued.
        if (!Queue || Queue->Size() == 0)
            return;
        if (!handler)
        {
            VANTOR_CORE_ERROR("Application::DispatchEvents - no handler for {0} queued events", Queue->Size());
            return;
        }
        Queue->Dispatch(handler);
    }

    int Application::Run(Scope<Application> application, Platform::InstanceHandle instance,
                         const std::string& commandLine, int32_t showCommand)
    {
        using namespace Platform;

        // Installed before Start, so WndProc and OnEngineInit can reach the application through
        // g_Application while the window is being created.
        g_Application = std::move(application);
        Log::Init();
        ParseCommandLine(commandLine);

        // A failed start flushes the log and returns ContextFailureExitCode without running any
        // shutdown.
        if (!Start(instance, showCommand, StartWindow::FullScreen))
        {
            Log::Flush();
            return ContextFailureExitCode;
        }

        // Every pending message is handled before each frame; the pass that
        // receives the quit message still updates, renders and presents once.
        bool running = true;
        int exitCode = 0;
        Message message;
        while (running)
        {
            while (PeekMessage(message))
            {
                if (message.Id == WM_QUIT)
                {
                    running = false;
                    // The code given to PostQuitMessage, taken as its low byte read as signed: 255
                    // becomes -1, and 3 stays 3.
                    exitCode = static_cast<int8_t>(static_cast<uint8_t>(message.wParam & 0xFF));
                }
                TranslateMessage(message);
                DispatchMessage(message);
            }
            // With no application installed, update, render and swap are skipped, but messages are
            // still pumped.
            if (g_Application)
            {
                g_Application->OnEngineUpdate();
                g_Application->OnEngineRender();
                Graphics::g_GLContext->SwapBuffers();
            }
        }

        // The application's services are shut down before the context, and the log is flushed
        // last.
        if (g_Application)
            g_Application->OnEngineShutdown();
        Graphics::g_GLContext->Shutdown();
        Log::Flush();
        return exitCode;
    }

    bool Application::Start(Platform::InstanceHandle instance, int32_t showCommand, StartWindow window)
    {
        using namespace Platform;

        WindowClass windowClass;
        // The whole window is redrawn when its width or height changes.
        windowClass.Style = CS_HREDRAW | CS_VREDRAW;
        windowClass.Proc = &Application::WndProc;
        windowClass.ClassExtra = 0;
        windowClass.WindowExtra = 0;
        windowClass.Instance = instance;
        windowClass.Cursor = LoadCursor(nullptr, IDC_ARROW);
        // A system colour used as a class background is given as its index plus one.
        windowClass.Background = COLOR_SCROLLBAR + 1;
        windowClass.ClassName = WindowClassName;
        // A failed registration is only logged. Context creation is still tried and reports its
        // own failure.
        if (!RegisterClass(windowClass))
            VANTOR_CORE_ERROR("Application::Run - Unable to register the window class {0}", WindowClassName);

        Graphics::g_GLContext = CreateScope<Graphics::GLContext>();
        if (!Graphics::g_GLContext->OnInit(instance, showCommand, g_Application.get()))
        {
            // Nothing else has been started, so there is nothing to shut down.
            VANTOR_CORE_CRITICAL("Application::Run - Unable to create the window and its OpenGL context: {0}",
                                 GetLastErrorText());
            return false;
        }

        // Borderless full screen is applied after the context exists, because it changes the
        // context's window.
        if (window == StartWindow::FullScreen)
            SetBorderlessFullscreen();
        // Engine services are created only once the context exists, since OnEngineInit makes
        // OpenGL calls.
        if (g_Application)
            g_Application->OnEngineInit();
        return true;
    }

    Platform::LResult Application::WndProc(Platform::WindowHandle window, Platform::MessageId message,
                                           Platform::WParam wParam, Platform::LParam lParam)
    {
        using namespace Platform;

        Application* application = g_Application.get();
        // A non-zero result from the hook claims the message: WndProc returns 0 and none of the
        // handling below runs.
        if (application && application->WndProcHook(window, message, wParam, lParam) != 0)
            return 0;

        switch (message)
        {
        case WM_DESTROY:
            // The context's temporary windows end without ending the program.
            if (IsContextWindow(window))
                PostQuitMessage(0);
            return 0;
        case WM_CLOSE:
            if (IsContextWindow(window))
                DestroyWindow(window);
            return 0;
        case WM_SIZE:
            if (!IsContextWindow(window))
                break;
            if (application)
            {
                // WM_SIZE packs the client size into the low and high 16 bits of lParam, each read
                // as signed. For a 1920×1080 client, Width becomes 1920 and Height 1080.
                application->Width = static_cast<int16_t>(LOWORD(static_cast<uintptr_t>(lParam)));
                application->Height = static_cast<int16_t>(HIWORD(static_cast<uintptr_t>(lParam)));
                // Until OnEngineInit has finished, only the size is stored; OnEngineInit uses it
                // for the first viewport.
                if (application->Initialised && gv::g_RenderController)
                    gv::g_RenderController->OnWindowResize(application->Width, application->Height);
            }
            return 0;
        case WM_ACTIVATE:
            if (application && application->Initialised && System::g_GameStateMachine)
            {
                // Focus gained by keyboard or click resumes the game and focus lost pauses it. Any
                // other wParam changes nothing.
                if (wParam == WA_ACTIVE || wParam == WA_CLICKACTIVE)
                    System::g_GameStateMachine->Resume();
                else if (wParam == WA_INACTIVE)
                    System::g_GameStateMachine->Pause();
            }
            return 0;
        // Both return 0 without reaching DefWindowProc, so system key presses get no default
        // handling.
        case WM_NCDESTROY:
        case WM_SYSKEYDOWN:
            return 0;
        case WM_KEYDOWN:
            if (application)
                application->OnKeyDown(LowByte(wParam), ((static_cast<uintptr_t>(lParam) >> KF_REPEAT_BIT) & 1u) != 0);
            return 0;
        case WM_KEYUP:
            if (application)
                application->OnKeyUp(LowByte(wParam));
            return 0;
        case WM_MOUSEMOVE:
            if (application)
            {
                // Only moves with a button held reach the application, and a move with both
                // buttons held goes to both drag hooks.
                if (wParam & MK_LBUTTON)
                    application->OnLeftMouseDrag(PointFrom(lParam));
                if (wParam & MK_RBUTTON)
                    application->OnRightMouseDrag(PointFrom(lParam));
            }
            return 0;
        case WM_LBUTTONDOWN:
            if (application)
                application->OnLeftMouseDown(LowByte(wParam), PointFrom(lParam));
            return 0;
        case WM_LBUTTONUP:
            if (application)
                application->OnLeftMouseUp(LowByte(wParam), PointFrom(lParam));
            return 0;
        case WM_RBUTTONDOWN:
            if (application)
                application->OnRightMouseDown(LowByte(wParam), PointFrom(lParam));
            return 0;
        case WM_RBUTTONUP:
            if (application)
                application->OnRightMouseUp(LowByte(wParam), PointFrom(lParam));
            return 0;
        default:
            break;
        }
        // Messages that break out of the switch get the system's default handling, including
        // WM_SIZE from other windows.
        return DefWindowProc(window, message, wParam, lParam);
    }

    void Application::SetBorderlessFullscreen()
    {
        using namespace Platform;
        if (!Graphics::g_GLContext)
            return;
        WindowHandle window = Graphics::g_GLContext->GetWindowHandle();
        const uint32_t style = GetWindowLong(window, GWL_STYLE);
        // Removes the caption and sizing border, makes the window a popup, keeps it above other
        // windows, then shows it maximised.
        SetWindowLong(window, GWL_STYLE, (style & ~(WS_CAPTION | WS_THICKFRAME)) | WS_POPUP);
        const uint32_t exStyle = GetWindowLong(window, GWL_EXSTYLE);
        SetWindowLong(window, GWL_EXSTYLE, (exStyle & ~WS_EX_WINDOWEDGE) | WS_EX_TOPMOST);
        ShowWindow(window, SW_SHOWMAXIMIZED);
    }

    namespace
    {
        void SetDebugLineTarget(gv::LineBatch* batch)
        {
            // Physics may not exist yet or any more, while navigation's target is set either way.
            if (ECS::g_PhysicsEngine)
                ECS::g_PhysicsEngine->debugLines = batch;
            AI::NavDebugLines::SetTarget(batch);
        }
    }

    void Application::OnEngineInit()
    {
        VANTOR_CORE_INFO("Link starto!");

        // Asks the driver's sparse-array layer limit where sparse textures exist.
        gv::g_SBTexture2DManager = CreateScope<gv::SBTexture2DManager>();
        // Created before the physics and navigation setup below, whose debug drawing borrows its
        // line batch.
        gv::g_RenderController = CreateScope<gv::RenderController>();

        glViewport(0, 0, Width, Height);
        glClearColor(0.0f, 0.0f, 0.0f, 1.0f);

        Graphics::g_Camera = CreateScope<Graphics::Camera>();

        ECS::g_ECSManager = CreateScope<ECS::ECSManager>();
        ECS::RegisterEngineComponentsAndSystems(*ECS::g_ECSManager);

        Profile::Profiler::Init();

        System::g_ProjectManager = CreateScope<System::ProjectManager>();
        System::g_ProjectManager->Load();

        System::g_EntityPool = CreateScope<System::EntityPool>();
        g_PrefabManager = CreateScope<PrefabManager>();
        System::g_ViewportRect = CreateScope<System::ViewportRect>();
        System::g_MouseState = CreateScope<System::MouseState>();
        Audio::AudioEngine::CreateInstance();
        Audio::g_SoundManager = CreateScope<Audio::SoundManager>();
        System::g_AnimationManager = CreateScope<System::AnimationManager>();
        ECS::g_ParticleManager = CreateScope<ECS::ParticleManager>();
        ECS::g_ParticleManager->Init();
        g_EventManager = CreateScope<EventManager>();
        g_EventManager->RegisterHandlers();
        ECS::g_PhysicsEngine = CreateScope<ECS::PhysicsEngine>();
        ECS::g_PhysicsEngine->SetProjectionPlane();
        AI::g_GridMesh = CreateScope<AI::GridMesh>();
        AI::g_GridMesh->CreateGrid();
        // Physics and navigation draw their debug outlines into the renderer's batch.
        SetDebugLineTarget(gv::g_RenderController->lineBatch.get());
        g_BlueprintManager = CreateScope<BlueprintManager>();
        NodeScript::g_NodeScriptManager = CreateScope<NodeScript::NodeScriptManager>();
        g_VariableManager = CreateScope<VariableManager>();
        System::g_FrameTimer = CreateScope<System::FrameTimer>();
        System::g_GameStateMachine = CreateScope<System::GameStateMachine>();

        Queue = CreateScope<EventQueue>();

        // The game's own OnInit runs with every service in place. Initialised is set after it, so
        // WM_SIZE and WM_ACTIVATE leave the renderer and game state alone until then.
        OnInit();
        Initialised = true;
    }

    void Application::OnEngineUpdate()
    {
        // The profiler moves to a new frame before this frame's scopes open.
        if (Profile::g_Profiler)
            Profile::g_Profiler->NextFrame();
        VANTOR_PROFILE_SCOPE("ENGINE", "Vantor::Application::OnEngineUpdate");

        {
            VANTOR_PROFILE_SCOPE("GAME", "Game");
            // Each step updates the game state and reports whether play is running, which decides
            // whether held keys are sent again after it.
            PlayGameFrame(*System::g_FrameTimer, Input, &ReadScreenCursor, [this](float dt) {
                UpdateGameState(dt);
                return System::g_GameStateMachine->State == System::GameStateMachine::Playing;
            });
        }

        OnUpdate();
    }

    bool ReadScreenCursor(glm::vec2& at)
    {
        Platform::Point cursor;
        if (!Platform::GetCursorPos(cursor))
            return false;
        at = {static_cast<float>(cursor.x), static_cast<float>(cursor.y)};
        return true;
    }

    void PlayGameFrame(System::FrameTimer& timer, System::InputManager& input, const CursorReader& cursor,
                       const std::function<bool(float)>& step)
    {
        // Ticked first so the steps below know how much time the frame owes.
        timer.Tick();
        if (System::g_MouseState)
        {
            System::MouseState& mouse = *System::g_MouseState;
            // Previous takes the last frame's position before the new one is read, so their
            // difference is this frame's cursor movement.
            mouse.PreviousCursorPosition = mouse.CursorPosition;
            glm::vec2 at;
            if (cursor && cursor(at))
                mouse.CursorPosition = at;
        }
        // Camera and audio update once per frame, before the game steps and outside them.
        if (Graphics::g_Camera)
            Graphics::g_Camera->Update();
        if (Audio::g_AudioEngine)
        {
            VANTOR_PROFILE_SCOPE("AUDIO", "Audio");
            Audio::g_AudioEngine->Update();
        }
        PlayGameSteps(timer, input, step);
    }

    void Application::UpdateGameState(float dt)
    {
        System::GameStateMachine& game = *System::g_GameStateMachine;
        // Only StartPlay and Playing advance; every other state leaves the project untouched.
        if (game.State != System::GameStateMachine::StartPlay && game.State != System::GameStateMachine::Playing)
            return;

        // Play needs an open project; until one is loaded (the default project
        // may be missing or broken, or the window was activated before the
        // load) the state waits as it is.
        System::Project* project =
            System::g_ProjectManager ? System::g_ProjectManager->CurrentProject.get() : nullptr;
        if (!project)
        {
            if (!m_WarnedNoProject)
                VANTOR_CORE_WARN("Application::OnEngineUpdate - No project is open: the game cannot be played");
            // The flag limits the warning to one print, however many frames wait.
            m_WarnedNoProject = true;
            return;
        }

        // The first step in StartPlay starts the project's play and moves to Playing, so StartPlay
        // runs once per start. That same step then goes on to update the project. Profiler
        // recording starts here when RecordOnPlay is set.
        if (game.State == System::GameStateMachine::StartPlay)
        {
            if (Profile::g_Profiler && Profile::g_Profiler->RecordOnPlay)
                Profile::g_Profiler->IsRecording = true;
            project->StartPlay();
            game.State = System::GameStateMachine::Playing;
        }

        Platform::WindowHandle window = Graphics::g_GLContext ? Graphics::g_GLContext->GetWindowHandle() : nullptr;
        Platform::Rect client;
        Platform::Point origin;
        // The viewport is refreshed every step, and it keeps its last value if either call fails.
        // With the client origin at screen (100, 50) and a 1280×720 client, it becomes X 100, Y
        // 50, Width 1280, Height 720.
        if (Platform::GetClientRect(window, client) && Platform::ClientToScreen(window, origin))
        {
            System::ViewportRect& view = *System::g_ViewportRect;
            view.X = static_cast<float>(origin.x + client.left);
            view.Y = static_cast<float>(origin.y + client.top);
            view.Width = static_cast<float>(client.right - client.left);
            view.Height = static_cast<float>(client.bottom - client.top);
        }
        project->OnUpdate(dt);
    }

    void Application::OnEngineRender()
    {
        VANTOR_PROFILE_SCOPE("RENDER", "Vantor::Application::OnEngineRender");

        // The camera is handed over before anything is queued for the frame.
        gv::g_RenderController->BeginFrame(*Graphics::g_Camera);

        ECS::ComponentManager& components = ECS::g_ECSManager->GetComponentManager();
        System::EntityPool& pool = *System::g_EntityPool;
        // Transforms are updated from each layer's direct children before any system draws. Layers
        // without a Meta component are skipped.
        for (ECS::EntityID layer : pool.Layers)
        {
            const ECS::Meta* meta = components.GetComponent<ECS::Meta>(layer);
            if (!meta)
                continue;
            for (ECS::EntityID child : meta->children)
                pool.UpdateTransform(child);
        }

        {
            VANTOR_PROFILE_SCOPE("RENDER", "EcsDraw");
            for (ECS::System* system : ECS::g_ECSManager->GetSystems())
                system->OnRender(0.0f, components);
        }

        {
            VANTOR_PROFILE_SCOPE("RENDER", "ParticlesDraw");
            // Particles are drawn from their own ECS world, after the main world's systems.
            if (ECS::g_ParticleManager && ECS::g_ParticleManager->World)
            {
                ECS::ECSManager& particles = *ECS::g_ParticleManager->World;
                for (ECS::System* system : particles.GetSystems())
                    system->OnRender(0.0f, particles.GetComponentManager());
            }
        }

        {
            VANTOR_PROFILE_SCOPE("RENDER", "GsmDraw");
        }

        // The game's own drawing is queued after the engine's and before the draw call.
        OnRender();

        {
            VANTOR_PROFILE_SCOPE("RENDER", "DrawCall");
            // The frame's debug lines and text go to the GPU; the lists start
            // empty for the next frame.
            gv::RenderController& renderer = *gv::g_RenderController;
            // Lines and text are uploaded and cleared only when both the line batch and the text
            // renderer exist.
            if (renderer.lineBatch && renderer.textRenderer)
            {
                renderer.lineBatch->Upload();
                renderer.lineBatch->Clear();
                renderer.textRenderer->Upload();
                renderer.textRenderer->Clear();
            }
            renderer.Render();
            glFlush();
            // ClearFrame runs after the flush, once the frame's draws have been issued.
            gv::g_RenderController->ClearFrame();
        }

        // Runs after the frame is submitted; Run swaps the buffers afterwards.
        OnPostRender();
    }

    void Application::OnEngineShutdown()
    {
        // Each global pointer is cleared before its object is destroyed.
        Audio::g_AudioEngine.reset();
        Profile::g_Profiler.reset();
        // The slices go back to their containers while the manager still exists.
        System::ResourceManager<gv::SBTexture2D, std::string>::Clear();
        // Physics and navigation stop borrowing the line batch before the render controller that
        // owns it is destroyed.
        SetDebugLineTarget(nullptr);
        gv::g_RenderController.reset();
        gv::g_SBTexture2DManager.reset();
        System::g_AnimationManager.reset();
        System::g_ProjectManager.reset();
        g_PrefabManager.reset();
        System::g_EntityPool.reset();

        // The game's OnShutdown runs after the services released above are gone.
        OnShutdown();
        VANTOR_CORE_INFO("じゃあな!");
    }
}
