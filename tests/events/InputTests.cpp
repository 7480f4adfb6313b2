/*
 * Drives Application's key and mouse hooks and PlayGameFrame through scripted steps, then checks
 * the input events sent and the mouse state left behind. SetUp replaces the handlers for types 12
 * to 17 with RecordingHandlers that write into sent, builds a 1600 by 900 application, and sets up
 * a test clock and a frame timer. Run carries out each Step in order by calling a hook, setting
 * the play state or view, or playing a frame. PlayFrame advances the clock by s_FrameLength and
 * hands PlayGameFrame the cursor reading.
 */
#include "EventTestSupport.h"

#include <cmath>
#include <limits>
#include <optional>

#include "Vantor/Application.h"
#include "support/TestClock.h"

using namespace Vantor;
using System::GameStateMachine;

namespace
{
    enum class Op
    {
        KeyDown,   // key-down message, key not marked as previously down
        KeyRepeat, // auto-repeat key-down message (previously down)
        KeyUp,
        Frame, // the frame's cursor reading, then the held inputs and the held-back releases while playing
        LeftDown,
        LeftUp,
        LeftDrag,
        RightDown,
        RightUp,
        RightDrag,
        State,
        View,
    };

    // Value holds a key character or a play state; X and Y hold the frame's cursor, and with W and
    // H they give a view.
    struct Step
    {
        Op Operation;
        int Value = 0;
        float X = 0.0f, Y = 0.0f, W = 0.0f, H = 0.0f;
    };

    // The character fills Value, so Key(Op::KeyDown, 'A') passes 65 to OnKeyDown.
    Step Key(Op op, char key) { return {op, key}; }
    Step Frame(float x, float y) { return {Op::Frame, 0, x, y}; }
    Step Mouse(Op op) { return {op}; }
    Step State(System::PlayState state) { return {Op::State, static_cast<int>(state)}; }
    Step View(float x, float y, float w, float h) { return {Op::View, 0, x, y, w, h}; }

    const Step Play = State(GameStateMachine::Playing);
    const float NaN = std::numeric_limits<float>::quiet_NaN();

    // The length of each frame, in nanoseconds.
    int64_t s_FrameLength = 0;

    class InputTest : public EventTest::Fixture
    {
    protected:
        void SetUp() override
        {
            EventTest::Fixture::SetUp();
            sent.clear();
            // 12 to 17 are the key and mouse event ids, so everything the input side sends lands
            // in sent instead of reaching listeners.
            for (int32_t type = 12; type <= 17; ++type)
                g_EventManager->Handlers[type] = CreateScope<EventTest::RecordingHandler>(type, sent);
            app = CreateScope<Application>(1600, 900, 16.0f / 9.0f, "Test");
            // One sixtieth of a second, rounded. It is reset here because a test changes it
            // between frames and the variable outlives each case.
            s_FrameLength = 16'666'667;
            clock.emplace();
            timer = CreateScope<System::FrameTimer>();
        }

        void TearDown() override
        {
            timer.reset();
            clock.reset();
            app.reset();
            EventTest::Fixture::TearDown();
        }

        // A frame of the program with the cursor at (x, y): its game steps,
        // each reporting where the game saw the cursor move in it.
        void PlayFrame(float x, float y, const std::function<void(glm::vec2)>& seen = {})
        {
            // Each game step reads the mouse state after PlayGameFrame has stored the reading, so
            // the difference is the movement that step saw.
            const System::MouseState& mouse = *System::g_MouseState;
            VantorTest::TestClock::Advance(s_FrameLength);
            const auto cursor = [x, y](glm::vec2& at) {
                at = {x, y};
                return true;
            };
            PlayGameFrame(*timer, app->Input, cursor, [&](float) {
                if (seen)
                    seen(mouse.CursorPosition - mouse.PreviousCursorPosition);
                // A step reports whether the state machine is Playing.
                return System::g_GameStateMachine->State == GameStateMachine::Playing;
            });
        }

        void Run(const std::vector<Step>& steps)
        {
            // The hooks take the cursor from the mouse state, never from the message.
            const Platform::Point ignored{-5000, -5000};
            for (const Step& step : steps)
            {
                switch (step.Operation)
                {
                case Op::KeyDown: app->OnKeyDown(uint8_t(step.Value), false); break;
                case Op::KeyRepeat: app->OnKeyDown(uint8_t(step.Value), true); break;
                case Op::KeyUp: app->OnKeyUp(uint8_t(step.Value)); break;
                case Op::Frame: PlayFrame(step.X, step.Y); break;
                // The numeric first arguments go to the hooks as they stand; the position comes
                // from the mouse state.
                case Op::LeftDown: app->OnLeftMouseDown(1, ignored); break;
                case Op::LeftUp: app->OnLeftMouseUp(0, ignored); break;
                case Op::LeftDrag: app->OnLeftMouseDrag(ignored); break;
                case Op::RightDown: app->OnRightMouseDown(2, ignored); break;
                case Op::RightUp: app->OnRightMouseUp(0, ignored); break;
                case Op::RightDrag: app->OnRightMouseDrag(ignored); break;
                case Op::State: System::g_GameStateMachine->State = static_cast<System::PlayState>(step.Value); break;
                case Op::View: *System::g_ViewportRect = {step.X, step.Y, step.W, step.H, 1600.0f, 900.0f}; break;
                }
            }
        }

        std::vector<std::string> sent;
        Scope<Application> app;
        std::optional<VantorTest::TestClock> clock;
        Scope<System::FrameTimer> timer;
    };
}

TEST_F(InputTest, KeyAndMouseMessagesSendTheirEventSequences)
{
    // Key rules the cases show during play: a down message sends type 12 with repeat 0 at once,
    // each frame played while the key is held sends 14 with repeat 1, and every up message sends
    // 13. A second down while held sends nothing, with or without the repeat flag. A down before
    // the next update cancels the held-back release, so the key stays held.
    struct Case
    {
        const char* Name;
        std::vector<Step> Steps;
        std::vector<std::string> Expected;
    };
    // Event positions turn y upward as 900 - y, so pixel (1599, 899) is sent as (1599, 1). In the
    // view (100, 50, 800, 450) the scale is 2, so (900, 500) gives (1600, 0), which is still
    // inside because the bounds are inclusive. (901, 500) is outside, so its press is dropped, yet
    // the release at (99, 50) is sent anyway as (-2, 900).
    const Case cases[] = {
        {"key held for three frames",
         {Play, Key(Op::KeyDown, 'A'), Frame(0, 0), Frame(0, 0), Frame(0, 0), Key(Op::KeyUp, 'A'), Frame(0, 0)},
         {"12 KEYPRESSED A r0", "14 KEYPRESSED A r1", "14 KEYPRESSED A r1", "14 KEYPRESSED A r1",
          "13 KEYRELEASED A"}},
        {"auto-repeat of a held key sends nothing; every release is sent",
         {Play, Key(Op::KeyDown, 'A'), Key(Op::KeyRepeat, 'A'), Key(Op::KeyDown, 'A'), Frame(0, 0), Key(Op::KeyUp, 'A'),
          Key(Op::KeyUp, 'A')},
         {"12 KEYPRESSED A r0", "14 KEYPRESSED A r1", "13 KEYRELEASED A", "13 KEYRELEASED A"}},
        {"a tap between two updates is held for the next one and released after it",
         {Play, Frame(0, 0), Key(Op::KeyDown, 'A'), Key(Op::KeyUp, 'A'), Frame(0, 0), Frame(0, 0)},
         {"12 KEYPRESSED A r0", "14 KEYPRESSED A r1", "13 KEYRELEASED A"}},
        {"down again before the update: the key stays held",
         {Play, Key(Op::KeyDown, 'A'), Key(Op::KeyUp, 'A'), Key(Op::KeyDown, 'A'), Frame(0, 0), Frame(0, 0)},
         {"12 KEYPRESSED A r0", "14 KEYPRESSED A r1", "14 KEYPRESSED A r1"}},
        {"release of a key never pressed during play", {Play, Key(Op::KeyUp, 'B')}, {"13 KEYRELEASED B"}},
        {"nothing while editing, starting play or paused",
         {State(GameStateMachine::Editing), Key(Op::KeyDown, 'A'), Frame(10, 10), Mouse(Op::LeftDown),
          Mouse(Op::RightDrag), Frame(10, 10), Key(Op::KeyUp, 'A'), Mouse(Op::LeftUp),
          State(GameStateMachine::StartPlay), Key(Op::KeyDown, 'A'), Mouse(Op::LeftDown),
          State(GameStateMachine::Paused), Key(Op::KeyDown, 'A'), Mouse(Op::LeftDown), Play, Key(Op::KeyDown, 'A')},
         {"12 KEYPRESSED A r0"}},
        {"a key held across a pause stays held until released during play",
         {Play, Key(Op::KeyDown, 'A'), State(GameStateMachine::Paused), Key(Op::KeyUp, 'A'), Frame(0, 0),
          Key(Op::KeyDown, 'A'), Play, Frame(0, 0), Key(Op::KeyDown, 'A'), Key(Op::KeyUp, 'A'), Frame(0, 0)},
         {"12 KEYPRESSED A r0", "14 KEYPRESSED A r1", "13 KEYRELEASED A"}},
        {"click between two updates on the top-left client pixel: held for the next update, released after it",
         {Play, Frame(0, 0), Mouse(Op::LeftDown), Mouse(Op::LeftUp), Frame(0, 0), Frame(0, 0)},
         {"15 MOUSEBUTTONPRESSED b0 (0, 900) f0", "17 MOUSEBUTTONHELD b0 (0, 900) d(0, 0)",
          "16 MOUSEBUTTONRELEASED b0 (0, 900)"}},
        {"click on the bottom-right client pixel",
         {Play, Frame(1599, 899), Mouse(Op::LeftDown), Frame(1599, 899), Mouse(Op::LeftUp)},
         {"15 MOUSEBUTTONPRESSED b0 (1599, 1) f0", "17 MOUSEBUTTONHELD b0 (1599, 1) d(0, 0)",
          "16 MOUSEBUTTONRELEASED b0 (1599, 1)"}},
        {"offset, scaled view: bounds are inclusive; releases are never bounded",
         {Play, View(100, 50, 800, 450), Frame(900, 500), Mouse(Op::LeftDown), Frame(900, 500), Mouse(Op::LeftUp),
          Frame(901, 500), Mouse(Op::LeftDown), Frame(99, 50), Mouse(Op::LeftUp), Frame(500, 275),
          Mouse(Op::RightDown), Frame(500, 275), Mouse(Op::RightUp)},
         {"15 MOUSEBUTTONPRESSED b0 (1600, 0) f0", "17 MOUSEBUTTONHELD b0 (1600, 0) d(0, 0)",
          "16 MOUSEBUTTONRELEASED b0 (1600, 0)", "16 MOUSEBUTTONRELEASED b0 (-2, 900)",
          "15 MOUSEBUTTONPRESSED b1 (800, 450) f0", "17 MOUSEBUTTONHELD b1 (800, 450) d(0, 0)",
          "16 MOUSEBUTTONRELEASED b1 (800, 450)"}},
        {"press outside the view, then a drag into it",
         {Play, Frame(-1, 10), Mouse(Op::LeftDown), Frame(-1, 10), Frame(10, 10), Mouse(Op::LeftDrag),
          Mouse(Op::LeftDrag), Frame(14, 7), Frame(14, 7), Mouse(Op::LeftUp), Frame(14, 7)},
         {"15 MOUSEBUTTONPRESSED b0 (10, 890) f0", "17 MOUSEBUTTONHELD b0 (14, 893) d(4, -3)",
          "17 MOUSEBUTTONHELD b0 (14, 893) d(0, 0)", "16 MOUSEBUTTONRELEASED b0 (14, 893)"}},
        {"right button drag; a second release sends nothing",
         {Play, Frame(800, 450), Mouse(Op::RightDrag), Frame(790, 460), Mouse(Op::RightUp), Frame(790, 460),
          Mouse(Op::RightUp)},
         {"15 MOUSEBUTTONPRESSED b1 (800, 450) f0", "17 MOUSEBUTTONHELD b1 (790, 440) d(-10, 10)",
          "16 MOUSEBUTTONRELEASED b1 (790, 440)"}},
        {"a press while editing is not released during play",
         {State(GameStateMachine::Editing), Frame(10, 10), Mouse(Op::LeftDown), Play, Mouse(Op::LeftUp),
          Frame(10, 10)},
         {}},
        {"a button held across a pause keeps its held events",
         {Play, Frame(10, 10), Mouse(Op::LeftDown), State(GameStateMachine::Paused), Mouse(Op::LeftUp),
          Frame(20, 10), Play, Frame(30, 10), Mouse(Op::LeftUp)},
         {"15 MOUSEBUTTONPRESSED b0 (10, 890) f0", "17 MOUSEBUTTONHELD b0 (30, 890) d(10, 0)",
          "16 MOUSEBUTTONRELEASED b0 (30, 890)"}},
        {"a not-a-number cursor is outside the view",
         {Play, Frame(NaN, 10), Mouse(Op::LeftDown), Frame(NaN, 10), Mouse(Op::LeftUp)},
         {"16 MOUSEBUTTONRELEASED b0 (nan, nan)"}},
        {"a view of zero width puts the cursor at the origin",
         {Play, View(0, 0, 0, 900), Frame(500, 500), Mouse(Op::LeftDown)},
         {"15 MOUSEBUTTONPRESSED b0 (0, 900) f0"}},
        {"held keys are sent before held buttons",
         {Play, Frame(10, 10), Mouse(Op::LeftDown), Key(Op::KeyDown, 'W'), Frame(10, 10)},
         {"15 MOUSEBUTTONPRESSED b0 (10, 890) f0", "12 KEYPRESSED W r0", "14 KEYPRESSED W r1",
          "17 MOUSEBUTTONHELD b0 (10, 890) d(0, 0)"}},
    };
    // Deltas keep the cursor's own direction while positions are flipped: from (10, 10) to (14,
    // 7), y goes from 890 to 893 but the delta is d(4, -3). A drag hook sends the press when none
    // was sent, as in the right-button case and after a press outside the view.
    for (const Case& c : cases)
    {
        // A paused frame sends nothing but still takes a cursor reading. A button pressed at (10,
        // 10), paused at (20, 10) and resumed at (30, 10) shows d(10, 0), measured from the paused
        // reading. An up message while paused is ignored, so the button stays held.
        SetUp();
        // While editing, starting play or paused, no hook sends anything, and a press made then is
        // never released during play. A NaN cursor is outside, so its press is dropped but its
        // release is sent with nan coordinates. In a view of zero width the cursor maps to the
        // origin and is sent as (0, 900).
        Run(c.Steps);
        // Within one frame, held keys are sent before held buttons.
        EXPECT_EQ(sent, c.Expected) << c.Name;
        TearDown();
    }
}

TEST_F(InputTest, AHeldDragMovesAsFarAsTheCursorInAFrameOfAnyNumberOfSteps)
{
    struct Case
    {
        const char* Name;
        int64_t Frame;
        std::vector<std::string> Expected;
        std::vector<glm::vec2> Seen; // the cursor's movement each game step saw
    };
    // After a press at (100, 100), sent as (100, 800), one frame to (140, 130) moves the cursor by
    // (40, 30). A 60 Hz frame runs one game step, which sees the whole movement. A quarter-second
    // frame runs four steps: the first sees the movement and the rest see (0, 0), each sending its
    // own held event. In both cases the held deltas add up to the cursor's movement.
    const Case cases[] = {
        {"one step at 60 frames a second",
         16'666'667,
         {"15 MOUSEBUTTONPRESSED b0 (100, 800) f0", "17 MOUSEBUTTONHELD b0 (140, 770) d(40, 30)"},
         {{40, 30}}},
        {"four steps in a frame of a quarter second",
         250'000'000,
         {"15 MOUSEBUTTONPRESSED b0 (100, 800) f0", "17 MOUSEBUTTONHELD b0 (140, 770) d(40, 30)",
          "17 MOUSEBUTTONHELD b0 (140, 770) d(0, 0)", "17 MOUSEBUTTONHELD b0 (140, 770) d(0, 0)",
          "17 MOUSEBUTTONHELD b0 (140, 770) d(0, 0)"},
         {{40, 30}, {0, 0}, {0, 0}, {0, 0}}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.Name);
        SetUp();
        Run({Play, Frame(100, 100), Mouse(Op::LeftDown)});
        // Changed only after the setup frame, so that frame used the default length.
        s_FrameLength = c.Frame;
        std::vector<glm::vec2> seen;
        PlayFrame(140, 130, [&](glm::vec2 movement) { seen.push_back(movement); });
        EXPECT_EQ(sent, c.Expected);
        EXPECT_EQ(seen, c.Seen);
        TearDown();
    }
}

TEST_F(InputTest, MouseStateFollowsTheButtonHooksOnlyWhilePlaying)
{
    // The fresh state machine is not Playing, so these hooks leave both buttons up.
    Run({Frame(-50, -50), Mouse(Op::LeftDown), Mouse(Op::RightDown)});
    EXPECT_FALSE(System::g_MouseState->LeftButton);
    EXPECT_FALSE(System::g_MouseState->RightButton);

    // Outside the view: nothing is sent and the button is not held, but the
    // mouse state counts it as down.
    Run({Play, Mouse(Op::LeftDown), Mouse(Op::RightDrag)});
    EXPECT_TRUE(System::g_MouseState->LeftButton);
    EXPECT_TRUE(System::g_MouseState->RightButton);
    EXPECT_TRUE(app->Input.HeldButtons.empty());

    // Released before an update saw the press: the button stays down for the
    // next update and is let go at its end.
    Run({Mouse(Op::LeftUp)});
    EXPECT_TRUE(System::g_MouseState->LeftButton);
    EXPECT_TRUE(sent.empty());
    // The end of the frame lets the left button go and sends its release at (-50, 950), since 900
    // - (-50) = 950. The right button was never released, so it stays down.
    Run({Frame(-50, -50)});
    EXPECT_FALSE(System::g_MouseState->LeftButton);
    EXPECT_TRUE(System::g_MouseState->RightButton);
    EXPECT_EQ(sent, std::vector<std::string>{"16 MOUSEBUTTONRELEASED b0 (-50, 950)"});
}

TEST_F(InputTest, MousePositionInReferenceCoordinates)
{
    struct Case
    {
        System::ViewportRect View;
        glm::vec2 Cursor;
        glm::vec2 Expected;
    };
    // Unlike event positions, GetMousePosition keeps y pointing down. It subtracts the view's
    // corner and scales by the reference size over the view size, so (500, 275) in (100, 50, 800,
    // 450) gives (400 × 2, 225 × 2) = (800, 450). Points left of or above the view come out
    // negative rather than clamped, and a zero width or height gives (0, 0) for both axes.
    const Case cases[] = {
        {{0, 0, 1600, 900, 1600, 900}, {0, 0}, {0, 0}},
        {{0, 0, 1600, 900, 1600, 900}, {1599, 899}, {1599, 899}},
        {{100, 50, 800, 450, 1600, 900}, {500, 275}, {800, 450}},
        {{0, 0, 3200, 1800, 1600, 900}, {3200, 1800}, {1600, 900}},
        {{10, 10, 1600, 900, 1600, 900}, {0, 0}, {-10, -10}},
        {{0, 0, 0, 900, 1600, 900}, {500, 500}, {0, 0}},
        {{0, 0, 1600, 0, 1600, 900}, {500, 500}, {0, 0}},
        {{0, 0, 0.001f, 0.001f, 1600, 900}, {500, 500}, {0, 0}}, // scale too small to invert
    };
    for (const Case& c : cases)
    {
        *System::g_ViewportRect = c.View;
        System::g_MouseState->CursorPosition = c.Cursor;
        const glm::vec2 position = System::InputManager::GetMousePosition();
        // The view size is streamed so a failure names its case.
        EXPECT_FLOAT_EQ(position.x, c.Expected.x) << c.View.Width << "x" << c.View.Height;
        EXPECT_FLOAT_EQ(position.y, c.Expected.y) << c.View.Width << "x" << c.View.Height;
    }
}
