/*
 * Tests the editor's per-frame hook and its window message hook against the engine globals they
 * use. SetUp resets the editor's static first-frame flags, gives the editor a fresh event queue
 * and makes a new project manager and game state machine, so each test starts as the first frame
 * of a new editor. TearDown drops those globals again, together with any ECS manager a test made.
 * Loads of the default project are counted from the warnings left in the test log, because the
 * working directory has no project beside it, so every load attempt logs one warning.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <imgui.h>

#include "Editor.h"
#include "EditorTestSupport.h"
#include "Interface/InterfaceMessages.h"
#include "Platform/Win32Messages.h"
#include "Vantor/ECS/ECSManager.h"
#include "Vantor/ECS/System.h"
#include "Vantor/EventQueue.h"
#include "Vantor/Events/Event.h"
#include "Vantor/GameState.h"
#include "Vantor/ProjectManager/ProjectManager.h"
#include "support/TestSupport.h"

using Vantor::System::GameStateMachine;

namespace
{
    // The editor's per-frame hook with the engine objects it reaches, in a
    // working directory without a default project beside it.
    class EditorUpdateTest : public ::testing::Test
    {
    protected:
        void SetUp() override
        {
            // The flags are static, shared by every Editor, so a previous test's editor would
            // otherwise leave this one past its second frame.
            Editor::FirstFrame = true;
            Editor::SecondFrame = false;
            // A fresh queue, so events left over from an earlier test are never drained by this
            // one.
            m_Editor.Queue = Vantor::CreateScope<Vantor::EventQueue>();
            Vantor::System::g_ProjectManager = Vantor::CreateScope<Vantor::System::ProjectManager>();
            Vantor::System::g_GameStateMachine = Vantor::CreateScope<GameStateMachine>();
            // ProjectLoads counts warnings in this log, so earlier tests' warnings must not be
            // counted.
            VantorTest::Log().Clear();
        }

        void TearDown() override
        {
            // The ECS manager is reset as well, although only one test creates it.
            Vantor::System::g_ProjectManager.reset();
            Vantor::System::g_GameStateMachine.reset();
            Vantor::ECS::g_ECSManager.reset();
        }

        // How often the default project was asked for so far.
        static int ProjectLoads()
        {
            // Each load attempt reads a project file that does not exist and logs exactly one such
            // warning, so the count of warnings is the count of loads; the EXPECT also checks that
            // the load used the project name passed to the editor.
            int loads = 0;
            for (const std::string& message : VantorTest::Log().Messages(spdlog::level::warn))
                if (message.starts_with("Corrupted file: Type == Empty at "))
                {
                    EXPECT_EQ(message, "Corrupted file: Type == Empty at ../Orlinde/Orlinde.json");
                    ++loads;
                }
            return loads;
        }

        // The editor is declared before the working directory, so it is constructed before the
        // directory member; "Orlinde" is the project name that appears in the expected warning
        // path.
        Editor m_Editor{64, 36, 16.0f / 9.0f, "Orlinde"};
        // A fresh temporary folder; the project path ../Orlinde/ is resolved from here, and
        // nothing named Orlinde exists beside it.
        EditorTest::WorkingDirectory m_Directory{VantorTest::MakeTempDir("editor-update") + "Editor"};
    };

    struct TestEvent : Vantor::Event
    {
        // An event with no data: the systems' records identify each event only by its address.
        VANTOR_EVENT_CLASS(12, "TestEvent")
    };

    // Records which system saw which event.
    std::vector<std::pair<std::string, const Vantor::Event*>> s_Seen;

    // Each N gives a distinct system type, so the manager can register two of them; only OnEvent
    // records anything.
    template <int N>
    class RecordingSystem : public Vantor::ECS::System
    {
    public:
        void OnBeginPlay(Vantor::ECS::ComponentManager&) override {}
        void OnEndPlay(Vantor::ECS::ComponentManager&) override {}
        void OnUpdate(float, Vantor::ECS::ComponentManager&) override {}
        void OnRender(float, Vantor::ECS::ComponentManager&) override {}
        void OnEvent(Vantor::Event& event) override { s_Seen.emplace_back("system " + std::to_string(N), &event); }
    };
}

// Frame 1 loads nothing and stays Editing; frame 2 loads once and sets StartPlay; frames 3 and 4
// neither reload nor change the state.
TEST_F(EditorUpdateTest, SecondFrameLoadsTheDefaultProjectOnceAndStartsPlay)
{
    ASSERT_TRUE(m_Directory.Ok);
    struct Frame
    {
        int Loads;
        Vantor::System::PlayState State;
    };
    // After frames 1 to 4: the load happens on frame 2 only; the engine (not
    // the editor) moves StartPlay on.
    const std::vector<Frame> frames = {
        {0, GameStateMachine::Editing},
        {1, GameStateMachine::StartPlay},
        {1, GameStateMachine::StartPlay},
        {1, GameStateMachine::StartPlay},
    };
    for (size_t i = 0; i < frames.size(); ++i)
    {
        SCOPED_TRACE("frame " + std::to_string(i + 1));
        // ProjectLoads counts every load made since SetUp, so a value that stays at 1 after frame
        // 2 shows there was no second load.
        m_Editor.OnUpdate();
        EXPECT_EQ(ProjectLoads(), frames[i].Loads);
        EXPECT_EQ(Vantor::System::g_GameStateMachine->State, frames[i].State);
    }
}

// Pausing after frame 1 still lets frame 2 load the project once, but play then resumes at Playing
// rather than StartPlay.
TEST_F(EditorUpdateTest, PausedBeforeTheSecondFrameResumesStraightToPlaying)
{
    m_Editor.OnUpdate();
    Vantor::System::g_GameStateMachine->Pause();
    m_Editor.OnUpdate();
    EXPECT_EQ(ProjectLoads(), 1);
    EXPECT_EQ(Vantor::System::g_GameStateMachine->State, GameStateMachine::Playing);
}

// Systems 2 and 1 are registered in that order, so the expected sequence follows registration and
// not N. Each event reaches both systems before the next event is handled, and the queue is
// emptied whether or not the events were delivered.
TEST_F(EditorUpdateTest, QueuedEventsReachEverySystemInRegistrationOrderUnlessTheInterfaceHasTheKeyboard)
{
    Vantor::ECS::g_ECSManager = Vantor::CreateScope<Vantor::ECS::ECSManager>();
    Vantor::ECS::g_ECSManager->RegisterSystem<RecordingSystem<2>>();
    Vantor::ECS::g_ECSManager->RegisterSystem<RecordingSystem<1>>();

    for (bool interfaceHasKeyboard : {false, true})
    {
        SCOPED_TRACE(interfaceHasKeyboard ? "interface has the keyboard" : "keyboard free");
        s_Seen.clear();
        // A context exists only for this update, so WantCaptureKeyboard can be set; destroying it
        // afterwards leaves no context, which the message-hook test relies on.
        ImGui::CreateContext();
        ImGui::GetIO().WantCaptureKeyboard = interfaceHasKeyboard;

        auto first = Vantor::CreateScope<TestEvent>();
        auto second = Vantor::CreateScope<TestEvent>();
        // The addresses are taken before the events are moved into the queue; they are only
        // compared, never dereferenced, and prove that the systems received these objects.
        const Vantor::Event* firstEvent = first.get();
        const Vantor::Event* secondEvent = second.get();
        m_Editor.Queue->Push(std::move(first));
        m_Editor.Queue->Push(std::move(second));
        m_Editor.OnUpdate();
        ImGui::DestroyContext();

        // The queue is empty in both cases: when the interface holds the keyboard, the events are
        // dropped rather than left for a later frame.
        EXPECT_EQ(m_Editor.Queue->Size(), 0u);
        using Seen = std::vector<std::pair<std::string, const Vantor::Event*>>;
        if (interfaceHasKeyboard)
            EXPECT_EQ(s_Seen, Seen{});
        else
            EXPECT_EQ(s_Seen, (Seen{{"system 2", firstEvent},
                                    {"system 1", firstEvent},
                                    {"system 2", secondEvent},
                                    {"system 1", secondEvent}}));
    }
}

TEST_F(EditorUpdateTest, WithoutAnInterfaceContextTheMessageHookLeavesEveryMessageToTheEngine)
{
    using namespace Vantor::Platform;
    // Every earlier test destroys any interface context it creates, so none should be current
    // here.
    ASSERT_EQ(ImGui::GetCurrentContext(), nullptr);
    // MAKELPARAM puts the hit-test code in the low word and the triggering mouse message in the
    // high word, as WM_SETCURSOR carries them; a return of 0 leaves the message to the engine.
    EXPECT_EQ(m_Editor.WndProcHook(nullptr, WM_SETCURSOR, 0, MAKELPARAM(HTCLIENT, WM_MOUSEMOVE)), 0);
    EXPECT_EQ(m_Editor.WndProcHook(nullptr, WM_KEYDOWN, 'A', 0), 0);
}
