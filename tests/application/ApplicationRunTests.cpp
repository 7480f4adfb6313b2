/*
 * Runs the program's frame loop once, in SetUpTestSuite, and every test then reads the shared
 * record s_Run instead of driving the engine itself, so each test depends on that single run.
 * ScriptedApplication's OnUpdate first snapshots the engine into a FrameRecord and then acts for
 * that frame number in Script, so a message posted in frame N shows up in the record of frame N+1.
 * The globals s_HookSink, s_ConsumedMessage and s_ForwardKeys are switched on only around a
 * synchronous SendMessage, so the input hooks record or forward only for that one message.
 * Objects() names the process-wide objects, letting the init and shutdown snapshots be compared by
 * name.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <optional>
#include <set>
#include <string>
#include <system_error>
#include <vector>

#include <fmt/format.h>

#include "Platform/OpenGL/GLContext.h"
#include "Platform/OpenGL/RenderScale.h"
#include "Platform/OpenGL/SparseBindlessTextureArray.h"
#include "Platform/Window.h"
#include "Vantor/AI/GridMesh.h"
#include "Vantor/Animation/AnimationManager.h"
#include "Vantor/Application.h"
#include "Vantor/Audio/AudioEngine.h"
#include "Vantor/Audio/SoundManager.h"
#include "Vantor/Blueprint/BlueprintManager.h"
#include "Vantor/Blueprint/Utilities/VariableManager.h"
#include "Vantor/ECS/Components/Transform.h"
#include "Vantor/ECS/ECSManager.h"
#include "Vantor/ECS/ParticleManager.h"
#include "Vantor/EntityPool/EntityPool.h"
#include "Vantor/EventQueue.h"
#include "Vantor/Events/EventManager.h"
#include "Vantor/Events/Events.h"
#include "Vantor/GameState.h"
#include "Vantor/Graphics/Camera.h"
#include "Vantor/Graphics/RenderController.h"
#include "Vantor/NodeScript/NodeScriptManager/NodeScriptManager.h"
#include "Vantor/PhysicSystem/PhysicsEngine.h"
#include "Vantor/Prefab/PrefabManager.h"
#include "Vantor/Profiler/Profiler.h"
#include "Vantor/Project/Project.h"
#include "Vantor/ProjectManager/ProjectManager.h"
#include "Vantor/ResourceManager/ResourceManager.h"
#include "support/GLTestWindow.h"
#include "support/TestClock.h"
#include "support/TestSupport.h"

// One whole run of the program's frame loop, headless, with a scripted
// application: its update hook sends and posts window messages frame by frame
// and records what the engine did, and the test clock sets each frame's length.
// The tests below read the record.

namespace
{
    using namespace Vantor;
    using namespace Vantor::Platform;
    using System::GameStateMachine;
    using VantorTest::LogLine;

    // Timer values are in nanoseconds, so 16 * Ms is 16,000,000; Dt below converts them back with
    // 1e-9.
    constexpr int64_t Ms = 1'000'000;
    // Compared as a whole message, so its exact text matters to the count test.
    constexpr const char* NoProjectWarning = "Application::OnEngineUpdate - No project is open: the game cannot be played";

    // The process-wide objects by name, and whether each exists.
    const std::vector<std::pair<std::string, std::function<bool()>>>& Objects()
    {
        // Built once on first use. ParticleManager counts only once it has a World, and
        // EventManager only once it holds at least one handler, so these objects count as started
        // only after that setup.
        static const std::vector<std::pair<std::string, std::function<bool()>>> objects = {
            {"GLContext", [] { return Graphics::g_GLContext != nullptr; }},
            {"SBTexture2DManager", [] { return gv::g_SBTexture2DManager != nullptr; }},
            {"RenderController", [] { return gv::g_RenderController != nullptr; }},
            {"Camera", [] { return Graphics::g_Camera != nullptr; }},
            {"ECSManager", [] { return ECS::g_ECSManager != nullptr; }},
            {"Profiler", [] { return Profile::g_Profiler != nullptr; }},
            {"ProjectManager", [] { return System::g_ProjectManager != nullptr; }},
            {"EntityPool", [] { return System::g_EntityPool != nullptr; }},
            {"PrefabManager", [] { return g_PrefabManager != nullptr; }},
            {"ViewportRect", [] { return System::g_ViewportRect != nullptr; }},
            {"MouseState", [] { return System::g_MouseState != nullptr; }},
            {"AudioEngine", [] { return Audio::g_AudioEngine != nullptr; }},
            {"SoundManager", [] { return Audio::g_SoundManager != nullptr; }},
            {"AnimationManager", [] { return System::g_AnimationManager != nullptr; }},
            {"ParticleManager", [] { return ECS::g_ParticleManager != nullptr && ECS::g_ParticleManager->World; }},
            {"EventManager", [] { return g_EventManager != nullptr && !g_EventManager->Handlers.empty(); }},
            {"PhysicsEngine", [] { return ECS::g_PhysicsEngine != nullptr; }},
            {"GridMesh", [] { return AI::g_GridMesh != nullptr; }},
            {"BlueprintManager", [] { return g_BlueprintManager != nullptr; }},
            {"NodeScriptManager", [] { return NodeScript::g_NodeScriptManager != nullptr; }},
            {"VariableManager", [] { return g_VariableManager != nullptr; }},
            {"FrameTimer", [] { return System::g_FrameTimer != nullptr; }},
            {"GameStateMachine", [] { return System::g_GameStateMachine != nullptr; }},
        };
        return objects;
    }

    // A snapshot of which objects exist at the moment of the call, used at OnInit and at
    // OnShutdown.
    std::set<std::string> Existing()
    {
        std::set<std::string> names;
        for (const auto& [name, exists] : Objects())
            if (exists())
                names.insert(name);
        return names;
    }

    // One snapshot per OnUpdate, taken before Script acts. ChildDirty starts true, so a child
    // without a Transform reads as not yet placed.
    struct FrameRecord
    {
        std::optional<System::PlayState> State;
        int64_t DeltaTime = 0;
        int64_t FrameGameTime = 0;
        int32_t StepCount = 0;
        int64_t Accumulator = 0;
        float Dt = 0.0f;
        bool HasChannel = false;
        bool ChannelPaused = false;
        int32_t PlayState = -1; // -1 while no project is open
        bool Recording = false;
        int HeldKeyEvents = 0;
        bool WindowAlive = false;
        System::ViewportRect View;
        Rect Client;
        Point Origin;
        glm::vec3 ChildWorldPosition{0.0f};
        bool ChildDirty = true;
    };

    // Targets is (-1, -1) when no RenderController exists (see CurrentSize).
    struct SizeRecord
    {
        int32_t Width = 0;
        int32_t Height = 0;
        glm::vec2 Targets{0.0f};
    };

    // Fields that a hook fills start at values the tests reject: ExitCode -1 and
    // InitialisedAtOnInit true, for example, so a missing hook call fails the tests instead of
    // passing.
    struct RunRecord
    {
        int ExitCode = -1;
        std::vector<LogLine> Log;
        std::set<std::string> CommandLineWords;

        bool OnInitCalled = false;
        bool InitialisedAtOnInit = true;
        bool QueueAtOnInit = false;
        std::set<std::string> ObjectsAtOnInit;
        std::optional<System::PlayState> StateAtOnInit;
        Rect ClientAtOnInit;
        SizeRecord SizeAtOnInit;

        std::vector<FrameRecord> Frames; // [0] is frame 1
        std::vector<std::string> Calls;

        // One entry per Routes() row plus one final entry for the consumed-key probe; RouteResults
        // runs in parallel with it.
        std::vector<std::vector<std::string>> Routes; // hook calls per routing row
        std::vector<LResult> RouteResults;
        bool AliveAfterSystemKey = false;

        SizeRecord Minimised;
        SizeRecord Restored;
        SizeRecord AfterOtherWindow;
        bool OtherWindowMade = false;
        bool OtherAliveAfterClose = false;
        bool OtherGoneAfterDestroy = false;

        std::set<std::string> ObjectsAtShutdown;
        size_t SparseTexturesAtShutdown = 0;
    };

    // Filled once by SetUpTestSuite and only read by the tests.
    RunRecord s_Run;

    // Hook calls go here while a routing row is sent.
    std::vector<std::string>* s_HookSink = nullptr;
    // 0 means that no message is taken; otherwise WndProcHook takes only this message.
    MessageId s_ConsumedMessage = 0;
    // Set only around frame 12's key press, so that this press alone reaches the base class and
    // from there the engine's held-key handling.
    bool s_ForwardKeys = false;

    // With no sink set the text is dropped, so hook calls outside a routing row are not recorded.
    void Note(const std::string& text)
    {
        if (s_HookSink)
            s_HookSink->push_back(text);
    }

    std::string PointText(Point p) { return fmt::format("({},{})", p.x, p.y); }

    // One window message and the hook calls it must cause.
    struct RouteCase
    {
        MessageId Message;
        WParam wParam;
        LParam lParam;
        std::vector<std::string> Calls;
    };

    // Each coordinate is cut to 16 bits; -5 becomes 0xFFFB, and the window procedure must
    // sign-extend it to give back the -5 the rows expect.
    LParam Packed(int32_t x, int32_t y) { return MAKELPARAM(static_cast<uint16_t>(x), static_cast<uint16_t>(y)); }

    const std::vector<RouteCase>& Routes()
    {
        // All rows are sent synchronously during frame 4, and each row lists the exact hook calls
        // in order, so extra or reordered calls fail the test.
        static const std::vector<RouteCase> routes = {
            // Both buttons held: the left drag first, then the right; each
            // coordinate half is sign-extended.
            {WM_MOUSEMOVE, MK_LBUTTON | MK_RBUTTON, Packed(-5, 7), {"LeftDrag(-5,7)", "RightDrag(-5,7)"}},
            {WM_MOUSEMOVE, MK_RBUTTON | MK_SHIFT, Packed(3, -4), {"RightDrag(3,-4)"}},
            {WM_MOUSEMOVE, MK_MBUTTON, Packed(3, 4), {}},
            // Modifiers are the low byte of wParam.
            {WM_LBUTTONDOWN, 0x0109, Packed(3, -2), {"LeftDown 9 (3,-2)"}},
            {WM_LBUTTONUP, MK_SHIFT, Packed(1, 2), {"LeftUp 4 (1,2)"}},
            {WM_RBUTTONDOWN, MK_RBUTTON | MK_CONTROL, Packed(-32768, 32767), {"RightDown 10 (-32768,32767)"}},
            {WM_RBUTTONUP, 0, Packed(0, 0), {"RightUp 0 (0,0)"}},
            // Key code is the low byte of wParam; bit 30 of lParam says the key was down.
            {WM_KEYDOWN, 0x0141, LParam(1) << KF_REPEAT_BIT, {"KeyDown 65 held"}},
            {WM_KEYDOWN, 'B', 1, {"KeyDown 66 new"}},
            {WM_KEYUP, VK_ESCAPE, LParam(1) << KF_UP_BIT, {"KeyUp 27"}},
            // Not handled: no input.
            {WM_SYSKEYDOWN, VK_F4, LParam(1) << KF_ALTDOWN_BIT, {}},
            {WM_MBUTTONDOWN, MK_MBUTTON, Packed(1, 1), {}},
            {WM_MOUSEWHEEL, MAKEWPARAM(0, WHEEL_DELTA), Packed(1, 1), {}},
            {WM_LBUTTONDBLCLK, MK_LBUTTON, Packed(1, 1), {}},
            {WM_RBUTTONDBLCLK, MK_RBUTTON, Packed(1, 1), {}},
        };
        return routes;
    }

    // Key-held events offered to the handler of type 14.
    int s_HeldKeyEvents = 0;

    // Counts every event dispatched to it and keeps no listeners; frame 12 installs it in place of
    // the engine's handler for that event type.
    class HeldKeyRecorder : public IEventHandler
    {
    public:
        void AddListener(const IEventListener&) override {}
        void RemoveListener(uint32_t) override {}
        void Dispatch(const Event&) override { ++s_HeldKeyEvents; }
        bool IsEmpty() const override { return true; }
    };

    // Null until the GL context exists.
    WindowHandle MainWindow() { return Graphics::g_GLContext ? Graphics::g_GLContext->GetWindowHandle() : nullptr; }

    // The size of the renderer's targets for a window of this client size,
    // at the render scale the context chose (below 1 on a software rasteriser).
    glm::vec2 Targets(int32_t width, int32_t height)
    {
        // Negative sizes are clamped to 0 before scaling, which matches the minimised case where 0
        // x 0 is stored.
        const float scale = Graphics::GLContext::Features().RenderScale;
        return {static_cast<float>(Graphics::ScaledSize(static_cast<uint32_t>(std::max(width, 0)), scale)),
                static_cast<float>(Graphics::ScaledSize(static_cast<uint32_t>(std::max(height, 0)), scale))};
    }

    SizeRecord CurrentSize()
    {
        SizeRecord size;
        size.Width = g_Application->Width;
        size.Height = g_Application->Height;
        // -1 marks that no renderer exists, which no real target size can equal.
        size.Targets = gv::g_RenderController ? gv::g_RenderController->viewportSize : glm::vec2(-1.0f);
        return size;
    }

    class ScriptedApplication : public Application
    {
    public:
        using Application::Application;

        // Runs once, before the first frame; Initialised is read here to show that the flag is set
        // only after this hook returns.
        void OnInit() override
        {
            s_Run.OnInitCalled = true;
            s_Run.InitialisedAtOnInit = Initialised;
            s_Run.QueueAtOnInit = Queue != nullptr;
            s_Run.ObjectsAtOnInit = Existing();
            if (System::g_GameStateMachine)
                s_Run.StateAtOnInit = System::g_GameStateMachine->State;
            GetClientRect(MainWindow(), s_Run.ClientAtOnInit);
            s_Run.SizeAtOnInit = CurrentSize();
            // What passes between the timer's creation and the first frame.
            VantorTest::TestClock::Advance(16 * Ms);
            // The engine's context exists now.
            VantorTest::KeepLoadedLibraries();
        }

        // The counter is raised first, so frames are numbered from 1; Record runs before Script,
        // so each record shows what earlier frames posted.
        void OnUpdate() override
        {
            ++m_Frame;
            s_Run.Calls.push_back(fmt::format("Update {}", m_Frame));
            Record();
            Script();
        }

        // Render and post-render calls go into Calls with the frame number, so the test can check
        // the update, render and post-render order of every frame.
        void OnRender() override { s_Run.Calls.push_back(fmt::format("Render {}", m_Frame)); }
        void OnPostRender() override { s_Run.Calls.push_back(fmt::format("PostRender {}", m_Frame)); }

        // By this point the engine has already released some objects; the snapshot and the
        // sparse-texture count show what is left when the application's hook runs.
        void OnShutdown() override
        {
            s_Run.Calls.push_back("Shutdown");
            s_Run.ObjectsAtShutdown = Existing();
            s_Run.SparseTexturesAtShutdown = System::ResourceManager<gv::SBTexture2D, std::string>::Registry().size();
        }

        void OnLeftMouseDrag(Point p) override { Note("LeftDrag" + PointText(p)); }
        void OnRightMouseDrag(Point p) override { Note("RightDrag" + PointText(p)); }
        void OnLeftMouseDown(uint8_t m, Point p) override { Note(fmt::format("LeftDown {} {}", m, PointText(p))); }
        void OnLeftMouseUp(uint8_t m, Point p) override { Note(fmt::format("LeftUp {} {}", m, PointText(p))); }
        void OnRightMouseDown(uint8_t m, Point p) override { Note(fmt::format("RightDown {} {}", m, PointText(p))); }
        void OnRightMouseUp(uint8_t m, Point p) override { Note(fmt::format("RightUp {} {}", m, PointText(p))); }
        // The call is always noted, and it reaches the base class only while s_ForwardKeys is set.
        void OnKeyDown(uint8_t key, bool previouslyDown) override
        {
            Note(fmt::format("KeyDown {} {}", key, previouslyDown ? "held" : "new"));
            if (s_ForwardKeys)
                Application::OnKeyDown(key, previouslyDown);
        }
        void OnKeyUp(uint8_t key) override { Note(fmt::format("KeyUp {}", key)); }

        // Returning nonzero takes the message: for the consumed key only "Hook" is noted and
        // OnKeyDown never runs. Returning 0 lets every other message reach the normal routing.
        LResult WndProcHook(WindowHandle, MessageId message, WParam, LParam) override
        {
            if (s_ConsumedMessage == 0 || message != s_ConsumedMessage)
                return 0;
            Note("Hook");
            return 1;
        }

    private:
        // Dereferences the timer, state machine, audio engine, project manager, profiler and
        // viewport globals without checks, so every one of them must exist during every update.
        void Record()
        {
            FrameRecord frame;
            const System::FrameTimer& timer = *System::g_FrameTimer;
            frame.State = System::g_GameStateMachine->State;
            frame.DeltaTime = timer.DeltaTime;
            frame.FrameGameTime = timer.FrameGameTime;
            frame.StepCount = timer.StepCount;
            frame.Accumulator = timer.Accumulator;
            frame.Dt = timer.DeltaSeconds();
            auto& channels = Audio::g_AudioEngine->Channels;
            if (auto found = channels.find(m_Channel); found != channels.end())
            {
                frame.HasChannel = true;
                frame.ChannelPaused = found->second->Paused;
            }
            if (System::Project* project = System::g_ProjectManager->CurrentProject.get())
                frame.PlayState = project->PlayState;
            frame.Recording = Profile::g_Profiler->IsRecording;
            frame.HeldKeyEvents = s_HeldKeyEvents;
            frame.WindowAlive = IsWindow(MainWindow());
            frame.View = *System::g_ViewportRect;
            GetClientRect(MainWindow(), frame.Client);
            ClientToScreen(MainWindow(), frame.Origin);
            if (m_Child != ECS::NULL_ENTITY)
            {
                const auto* transform = ECS::g_ECSManager->GetComponentManager().GetComponent<ECS::Transform>(m_Child);
                if (transform)
                {
                    frame.ChildWorldPosition = glm::vec3(transform->model[3]);
                    frame.ChildDirty = transform->dirty;
                }
            }
            s_Run.Frames.push_back(frame);
        }

        // Frames 1 to 3 return before the common 1 ms advance, so frames 2, 3 and 4 measure
        // exactly 100, 12 and 10 ms; every later frame adds 1 ms after acting.
        void Script()
        {
            const WindowHandle window = MainWindow();
            switch (m_Frame)
            {
            case 1: VantorTest::TestClock::Advance(100 * Ms); return;
            case 2: VantorTest::TestClock::Advance(12 * Ms); return;
            case 3: VantorTest::TestClock::Advance(10 * Ms); return;
            case 4: SendRoutes(window); break;
            case 5: SendSizes(window); break;
            case 6:
                // Activation before any project is open.
                PostMessage(window, WM_ACTIVATE, WA_ACTIVE, 0);
                break;
            case 7:
                // Deactivation while minimised carries the minimised flag in
                // the high word, which the window procedure does not act on.
                PostMessage(window, WM_ACTIVATE, MAKEWPARAM(WA_INACTIVE, 1), 0);
                break;
            case 8:
                // Play has been waiting since frame 7's activation; with a project open, frame 9
                // both starts play and plays.
                OpenProject();
                Profile::g_Profiler->RecordOnPlay = true;
                break;
            case 9:
            {
                auto& engine = *Audio::g_AudioEngine;
                // An empty sound is registered and played, and its channel id is kept so Record
                // can follow its paused flag; the deactivation posted just after pauses it by
                // frame 10.
                m_Channel = engine.PlaySound(engine.RegisterSound({}), {});
                PostMessage(window, WM_ACTIVATE, WA_INACTIVE, 0);
                break;
            }
            case 10: PostMessage(window, WM_ACTIVATE, MAKEWPARAM(WA_ACTIVE, 1), 0); break;
            case 11: PostMessage(window, WM_ACTIVATE, WA_CLICKACTIVE, 0); break;
            case 12:
                g_EventManager->Handlers[Vantor::KeyHeldEventType] = CreateScope<HeldKeyRecorder>();
                AddLayerWithChild();
                s_ForwardKeys = true;
                // SendMessage runs the handler before returning, so the flag can be cleared right
                // after it.
                SendMessage(window, WM_KEYDOWN, 'A', 0);
                s_ForwardKeys = false;
                break;
            case 13: PostMessage(window, WM_ACTIVATE, WA_INACTIVE, 0); break;
            // The close is posted here and handled in frame 15, which is the last frame recorded.
            case 14: PostMessage(window, WM_CLOSE, 0, 0); break;
            default:
                // A run that goes astray ends with a code the tests reject.
                if (m_Frame >= 40)
                    PostQuitMessage(99);
                break;
            }
            VantorTest::TestClock::Advance(1 * Ms);
        }

        // The sink points at a local vector only during each SendMessage and is cleared before the
        // vector goes out of scope.
        void SendRoutes(WindowHandle window)
        {
            for (const RouteCase& route : Routes())
            {
                std::vector<std::string> calls;
                s_HookSink = &calls;
                s_Run.RouteResults.push_back(SendMessage(window, route.Message, route.wParam, route.lParam));
                s_HookSink = nullptr;
                s_Run.Routes.push_back(calls);
            }
            // Checked after the Alt+F4 row: that system key must not close the window.
            s_Run.AliveAfterSystemKey = IsWindow(window);

            // A message the hook takes goes no further.
            std::vector<std::string> calls;
            s_HookSink = &calls;
            s_ConsumedMessage = WM_KEYDOWN;
            s_Run.RouteResults.push_back(SendMessage(window, WM_KEYDOWN, 'C', 0));
            s_ConsumedMessage = 0;
            s_HookSink = nullptr;
            s_Run.Routes.push_back(calls);
        }

        // Minimising sends an lParam of 0 and restoring sends 64 x 36, so both cases are recorded
        // straight after each message.
        void SendSizes(WindowHandle window)
        {
            SendMessage(window, WM_SIZE, SIZE_MINIMIZED, 0);
            s_Run.Minimised = CurrentSize();
            SendMessage(window, WM_SIZE, SIZE_RESTORED, Packed(64, 36));
            s_Run.Restored = CurrentSize();

            // Another window of the class: its size, close and destroy do not
            // concern the application.
            WindowHandle other = CreateWindow(0, "Vantor", "Other", WS_OVERLAPPEDWINDOW, CW_USEDEFAULT, CW_USEDEFAULT,
                                              100, 100, nullptr, nullptr, nullptr, nullptr);
            // If creation fails, AfterOtherWindow keeps its zero defaults; the test asserts
            // OtherWindowMade before reading it.
            s_Run.OtherWindowMade = other != nullptr;
            if (!other)
                return;
            SendMessage(other, WM_SIZE, SIZE_RESTORED, Packed(10, 20));
            SendMessage(other, WM_CLOSE, 0, 0);
            s_Run.OtherAliveAfterClose = IsWindow(other);
            DestroyWindow(other);
            s_Run.OtherGoneAfterDestroy = !IsWindow(other);
            s_Run.AfterOtherWindow = CurrentSize();
        }

        // The one scene is made current, first and next, and ownership of the project passes to
        // the project manager.
        void OpenProject()
        {
            auto project = CreateScope<System::Project>("Scripted");
            project->SetFolder(m_ProjectFolder);
            System::Scene* scene = project->CreateScene("Main");
            project->CurrentScene = scene;
            project->BeginScene = scene;
            project->NextScene = scene;
            System::g_ProjectManager->CurrentProject = std::move(project);
        }

        // The layer's id is read before the layer is moved into the pool, since the moved-from
        // entity is not used again. The child's translation is set and marked dirty, so the next
        // render must rebuild its model matrix.
        void AddLayerWithChild()
        {
            System::EntityPool& pool = *System::g_EntityPool;
            ECS::Entity layer("Layer");
            const ECS::EntityID layerId = layer.ID;
            pool.AddLayer(std::move(layer), pool.Layers.size());
            m_Child = pool.CreateEntity(layerId, 0, "Child");
            auto* transform = ECS::g_ECSManager->GetComponentManager().GetComponent<ECS::Transform>(m_Child);
            if (!transform)
                return;
            transform->Translation = {1.0f, 2.0f, 3.0f};
            transform->dirty = true;
        }

    public:
        // Public so SetUpTestSuite can set it before handing the application to Run.
        std::filesystem::path m_ProjectFolder;

    private:
        int m_Frame = 0;
        // -1 means that no sound has been played yet.
        int64_t m_Channel = -1;
        ECS::EntityID m_Child = ECS::NULL_ENTITY;
    };

    class ApplicationRun : public ::testing::Test
    {
    protected:
        // Runs once for the whole suite. The error_code overloads keep a failing file operation
        // from throwing, and the working folder is restored after the run.
        static void SetUpTestSuite()
        {
            namespace fs = std::filesystem;
            // The program's layout: the working folder Editor/ with the
            // shared images in ../res.
            const fs::path root = VantorTest::MakeTempDir("application_run");
            std::error_code error;
            fs::create_directories(root / "Editor", error);
            fs::create_directory_symlink(fs::path(VantorTest::SourceDir()) / "res", root / "res", error);
            fs::create_directories(root / "Project", error);
            const fs::path previous = fs::current_path(error);
            fs::current_path(root / "Editor", error);

            // A 64 x 36 window; the tests expect the client area to be larger than this by OnInit.
            auto application = CreateScope<ScriptedApplication>(64, 36, 16.0f / 9.0f, "Orlinde");
            application->m_ProjectFolder = root / "Project";
            {
                // The test clock lasts exactly as long as Run, starting at 1,000,000 ms.
                const VantorTest::TestClock clock(1'000'000 * Ms);
                VantorTest::Log().Clear();
                // The doubled space and the repeated "--alpha" should collapse to the two words
                // {"--alpha", "beta"}.
                s_Run.ExitCode = Application::Run(std::move(application), nullptr, "--alpha  beta --alpha", SW_SHOW);
            }
            s_Run.Log = VantorTest::Log().Lines();
            s_Run.CommandLineWords = Application::CommandLineWords;
            fs::current_path(previous, error);
        }

        // Frame numbers are 1-based, and at() throws on a frame the run never reached.
        static const FrameRecord& Frame(size_t number) { return s_Run.Frames.at(number - 1); }

        static std::vector<std::string> Messages()
        {
            std::vector<std::string> messages;
            for (const LogLine& line : s_Run.Log)
                messages.push_back(line.Message);
            return messages;
        }

        // Position of the first message that starts with the text; -1 when none does.
        static long Position(const std::string& prefix)
        {
            // Messages are compared by prefix, so the text after it may vary.
            const auto messages = Messages();
            for (size_t i = 0; i < messages.size(); ++i)
                if (messages[i].rfind(prefix, 0) == 0)
                    return static_cast<long>(i);
            return -1;
        }
    };
}

// The close posted in frame 14 is handled in frame 15, so the window is gone only in that frame's
// record.
TEST_F(ApplicationRun, EndsWithExitCodeZeroAfterTheFrameOfTheCloseMessage)
{
    EXPECT_EQ(s_Run.ExitCode, 0);
    // The close was posted during frame 14; frame 15 received it and was still
    // updated, rendered and presented before the engine shut down.
    ASSERT_EQ(s_Run.Frames.size(), 15u);
    EXPECT_TRUE(Frame(14).WindowAlive);
    EXPECT_FALSE(Frame(15).WindowAlive);

    std::vector<std::string> expected;
    for (int frame = 1; frame <= 15; ++frame)
        for (const char* step : {"Update", "Render", "PostRender"})
            expected.push_back(fmt::format("{} {}", step, frame));
    expected.push_back("Shutdown");
    EXPECT_EQ(s_Run.Calls, expected);
}

// Log order proves the start-up order: start banner, default material, component registration,
// profiler, particle material.
TEST_F(ApplicationRun, StartsEveryObjectBeforeTheApplicationsInitHook)
{
    ASSERT_TRUE(s_Run.OnInitCalled);
    EXPECT_FALSE(s_Run.InitialisedAtOnInit) << "the flag is set after the hook";
    EXPECT_TRUE(s_Run.QueueAtOnInit);
    std::set<std::string> all;
    for (const auto& [name, exists] : Objects())
        all.insert(name);
    EXPECT_EQ(s_Run.ObjectsAtOnInit, all);
    EXPECT_EQ(s_Run.StateAtOnInit, GameStateMachine::Editing);
    EXPECT_EQ(s_Run.CommandLineWords, (std::set<std::string>{"--alpha", "beta"}));

    // The order shows in the messages of the steps that log.
    const long start = Position("Link starto!");
    const long renderer = Position("Asset loaded: DEFAULT");
    const long world = Position("Registered Component: [");
    const long profiler = Position("Profiler Online");
    const long particles = Position("Asset loaded: PARTICLE_DEFAULT");
    ASSERT_GE(start, 0);
    EXPECT_LT(start, renderer);
    EXPECT_LT(renderer, world);
    EXPECT_LT(world, profiler);
    EXPECT_LT(profiler, particles);
    EXPECT_EQ(s_Run.Log.at(static_cast<size_t>(start)).Level, spdlog::level::info);
    // The default material's three images, registered by the renderer.
    for (const char* image : {"../res/white.png", "../res/black.png", "../res/blue.png"})
    {
        const long loaded = Position(std::string("Asset loaded: ") + image);
        EXPECT_GT(loaded, start) << image;
        EXPECT_LT(loaded, world) << image;
    }
}

TEST_F(ApplicationRun, SizeMessagesBeforeStartUpAreKeptAndTheRendererStartsAtThatSize)
{
    // Going full screen resized the window before the engine started.
    const Rect& client = s_Run.ClientAtOnInit;
    EXPECT_GT(client.right, 64);
    EXPECT_EQ(s_Run.SizeAtOnInit.Width, client.right);
    EXPECT_EQ(s_Run.SizeAtOnInit.Height, client.bottom);
    EXPECT_EQ(s_Run.SizeAtOnInit.Targets, Targets(client.right, client.bottom));
}

TEST_F(ApplicationRun, ShutdownReleasesItsObjectsBeforeTheApplicationsHookAndSaysFarewell)
{
    const std::set<std::string> released = {"AudioEngine",      "Profiler",       "RenderController",
                                            "SBTexture2DManager", "AnimationManager", "ProjectManager",
                                            "PrefabManager",    "EntityPool"};
    std::set<std::string> kept;
    for (const auto& [name, exists] : Objects())
        if (!released.count(name))
            kept.insert(name);
    EXPECT_EQ(s_Run.ObjectsAtShutdown, kept);
    EXPECT_EQ(s_Run.SparseTexturesAtShutdown, 0u);

    ASSERT_FALSE(s_Run.Log.empty());
    const LogLine& last = s_Run.Log.back();
    EXPECT_EQ(last.Message, "じゃあな!");
    EXPECT_EQ(last.Level, spdlog::level::info);
    const auto messages = Messages();
    EXPECT_EQ(std::count(messages.begin(), messages.end(), "じゃあな!"), 1);
}

// Dt is the last game step in seconds; for frame 2 that is 10 ms, so 10,000,000 ns × 1e-9 = 0.01.
TEST_F(ApplicationRun, FrameTimerCountsFixedStepsOfTheMeasuredFrames)
{
    ASSERT_GE(s_Run.Frames.size(), 4u);
    struct Expected
    {
        int64_t Delta;
        int64_t Game; // the time handed to the frame's last game step
        int32_t Steps;
        int64_t Left;
    };
    // Frame 1 measures from the timer's creation (16 ms passed in OnInit);
    // frame 2 is longer than a game step and is played in steps of 30, 30,
    // 30 and 10 ms: the record holds the last.
    const std::vector<Expected> expected = {{16 * Ms, 16 * Ms, 1, 0},
                                            {100 * Ms, 10 * Ms, 1, 4 * Ms},
                                            {12 * Ms, 12 * Ms, 1, 0},
                                            {10 * Ms, 10 * Ms, 0, 10 * Ms}};
    for (size_t i = 0; i < expected.size(); ++i)
    {
        SCOPED_TRACE(i + 1);
        const FrameRecord& frame = Frame(i + 1);
        EXPECT_EQ(frame.DeltaTime, expected[i].Delta);
        EXPECT_EQ(frame.FrameGameTime, expected[i].Delta);
        EXPECT_EQ(frame.StepCount, expected[i].Steps);
        EXPECT_EQ(frame.Accumulator, expected[i].Left);
        EXPECT_FLOAT_EQ(frame.Dt, static_cast<float>(expected[i].Game) * 1e-9f);
    }
}

// The extra last entry is the consumed-key probe, which must list only "Hook".
TEST_F(ApplicationRun, WindowMessagesReachTheirInputHooks)
{
    const auto& routes = Routes();
    ASSERT_EQ(s_Run.Routes.size(), routes.size() + 1);
    for (size_t i = 0; i < routes.size(); ++i)
    {
        SCOPED_TRACE(fmt::format("row {} message 0x{:04X}", i, routes[i].Message));
        EXPECT_EQ(s_Run.Routes[i], routes[i].Calls);
        EXPECT_EQ(s_Run.RouteResults[i], 0);
    }
    EXPECT_TRUE(s_Run.AliveAfterSystemKey) << "Alt+F4 does not close the window";
    EXPECT_EQ(s_Run.Routes.back(), (std::vector<std::string>{"Hook"})) << "the hook took the key";
    EXPECT_EQ(s_Run.RouteResults.back(), 0);
}

// Minimised stores 0 x 0 while the renderer keeps targets of at least 1 x 1.
TEST_F(ApplicationRun, SizeMessagesOfTheMainWindowResizeTheApplicationAndTheRenderer)
{
    // Minimised: 0 x 0 is stored; the renderer's targets are at least 1 x 1.
    // Restored, they are the window's size at the render scale.
    EXPECT_EQ(s_Run.Minimised.Width, 0);
    EXPECT_EQ(s_Run.Minimised.Height, 0);
    EXPECT_EQ(s_Run.Minimised.Targets, glm::vec2(1.0f, 1.0f));
    EXPECT_EQ(s_Run.Restored.Width, 64);
    EXPECT_EQ(s_Run.Restored.Height, 36);
    EXPECT_EQ(s_Run.Restored.Targets, Targets(64, 36));

    // Another window of the class changes nothing, is not closed by a close
    // message, and its destruction does not end the program.
    ASSERT_TRUE(s_Run.OtherWindowMade);
    EXPECT_EQ(s_Run.AfterOtherWindow.Width, 64);
    EXPECT_EQ(s_Run.AfterOtherWindow.Height, 36);
    EXPECT_EQ(s_Run.AfterOtherWindow.Targets, Targets(64, 36));
    EXPECT_TRUE(s_Run.OtherAliveAfterClose);
    EXPECT_TRUE(s_Run.OtherGoneAfterDestroy);
    EXPECT_GT(s_Run.Frames.size(), 6u);
}

// Each expected row is one frame later than the frame that posted its message: the activation
// posted in frame 6 shows as StartPlay in frame 7.
TEST_F(ApplicationRun, ActivationStartsPlayOnceAProjectIsOpenAndDeactivationPausesTheSound)
{
    ASSERT_EQ(s_Run.Frames.size(), 15u);
    struct Expected
    {
        int Frame;
        System::PlayState State;
        int32_t PlayState;
    };
    const std::vector<Expected> expected = {
        {1, GameStateMachine::Editing, -1},   // the activation of the start-up show was ignored
        {6, GameStateMachine::Editing, -1},
        {7, GameStateMachine::StartPlay, -1}, // activated, no project: play waits
        {8, GameStateMachine::StartPlay, -1}, // minimised deactivation: no change
        // Project opened: start play and the first play step in the same frame.
        {9, GameStateMachine::Playing, System::Project::Running},
        {10, GameStateMachine::Paused, System::Project::Running},
        {11, GameStateMachine::Paused, System::Project::Running},  // minimised activation: no change
        {12, GameStateMachine::Playing, System::Project::Running}, // back to play without a new start
        {14, GameStateMachine::Paused, System::Project::Running},
        {15, GameStateMachine::Paused, System::Project::Running},  // the window's destruction deactivates it
    };
    for (const Expected& e : expected)
    {
        SCOPED_TRACE(e.Frame);
        EXPECT_EQ(Frame(e.Frame).State, e.State);
        EXPECT_EQ(Frame(e.Frame).PlayState, e.PlayState);
    }

    // The waiting start was reported once, however many frames it waited.
    const auto messages = Messages();
    // However many frames the start waited, the warning appears exactly once.
    EXPECT_EQ(std::count(messages.begin(), messages.end(), NoProjectWarning), 1);

    // Recording on play switches the profiler on as play starts.
    EXPECT_FALSE(Frame(8).Recording);
    EXPECT_TRUE(Frame(9).Recording);

    // The live channel follows deactivation and activation.
    ASSERT_TRUE(Frame(10).HasChannel);
    EXPECT_TRUE(Frame(10).ChannelPaused);
    EXPECT_TRUE(Frame(11).ChannelPaused);
    EXPECT_FALSE(Frame(12).ChannelPaused);
    EXPECT_TRUE(Frame(14).ChannelPaused);
}

// Frame 9 is the first frame of play; the reference size is fixed at 1600 x 900 whatever the
// client size.
TEST_F(ApplicationRun, PlayingTakesTheViewportFromTheClientArea)
{
    const FrameRecord& frame = Frame(9);
    EXPECT_EQ(frame.View.X, static_cast<float>(frame.Origin.x));
    EXPECT_EQ(frame.View.Y, static_cast<float>(frame.Origin.y));
    EXPECT_EQ(frame.View.Width, static_cast<float>(frame.Client.right));
    EXPECT_EQ(frame.View.Height, static_cast<float>(frame.Client.bottom));
    EXPECT_GT(frame.View.Width, 64.0f);
    EXPECT_EQ(frame.View.ReferenceWidth, 1600.0f);
    EXPECT_EQ(frame.View.ReferenceHeight, 900.0f);
}

// The key went down during frame 12, so only frame 13's update, while playing, sent a held event;
// paused frame 14 added none.
TEST_F(ApplicationRun, HeldKeysAreSentEachFrameOnlyWhilePlaying)
{
    // 'A' went down during frame 12; frame 13 sent it as held, frame 14 (paused) did not.
    EXPECT_EQ(Frame(12).HeldKeyEvents, 0);
    EXPECT_EQ(Frame(13).HeldKeyEvents, 1);
    EXPECT_EQ(Frame(14).HeldKeyEvents, 1);
}

// The child was added and marked dirty in frame 12; that frame's render placed it, as frame 13's
// record shows.
TEST_F(ApplicationRun, RenderUpdatesTheTransformsBelowEachLayer)
{
    // The child was added during frame 12 and placed by that frame's render.
    EXPECT_FALSE(Frame(13).ChildDirty);
    EXPECT_EQ(Frame(13).ChildWorldPosition, glm::vec3(1.0f, 2.0f, 3.0f));
}
