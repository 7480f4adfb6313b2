// The button state machine and the order of its events.

#include "SystemTestSupport.h"

#include "Vantor/Application.h"
#include "Vantor/ECS/Components/Button.h"
#include "Vantor/ECS/Components/Meta.h"
#include "Vantor/ECS/Components/Transform.h"
#include "Vantor/GameState.h"
#include "Vantor/IO/InputManager.h"
#include "Vantor/Systems/ButtonSystem.h"
#include "support/TestClock.h"

using Vantor::ECS::ButtonState;
using Strings = std::vector<std::string>;

namespace
{
    // A 200 x 100 button centred at (400, 300) of the 1600 x 900 view, y up.
    class ButtonSystemTest : public SystemTest::Fixture
    {
    protected:
        // Transform scale 100 x 50 times button scale 2 gives the 200 x 100 button, whose edges
        // lie at x 300 to 500 and y 250 to 350.
        void SetUp() override
        {
            Fixture::SetUp();
            // A fresh mouse state and view each test, so a press from one test cannot carry into
            // the next.
            Vantor::System::g_MouseState = Vantor::CreateScope<Vantor::System::MouseState>();
            Vantor::System::g_ViewportRect = Vantor::CreateScope<Vantor::System::ViewportRect>();
            entity = MakeEntity();
            Vantor::ECS::Transform& transform = *Components().GetComponent<Vantor::ECS::Transform>(entity);
            transform.InScreenSpace = true;
            transform.Translation = {400.0f, 300.0f, 0.0f};
            transform.Scale = {100.0f, 50.0f, 1.0f};
            Vantor::ECS::Button button;
            button.Scale = {2.0f, 2.0f, 1.0f};
            Components().AddComponent(entity, button);
            Attach(system, {entity});
            // Events end in this text, the entity number.
            id = std::to_string(entity);
        }

        void TearDown() override
        {
            Vantor::System::g_MouseState.reset();
            Vantor::System::g_ViewportRect.reset();
            Fixture::TearDown();
        }

        // One frame of the program, of one 16 ms step, with the cursor at
        // (x, y) in window pixels, y down, and the button down or up; the
        // events it sent.
        Strings Frame(float x, float y, bool down)
        {
            Vantor::System::g_MouseState->LeftButton = down;
            // 16,000,000 nanoseconds of test clock, so the frame timer gives one 16 ms step.
            VantorTest::TestClock::Advance(16'000'000);
            const auto cursor = [x, y](glm::vec2& at) {
                at = {x, y};
                return true;
            };
            // The update runs the button system once per step the timer gives.
            Vantor::PlayGameFrame(timer, input, cursor, [this](float dt) {
                system.OnUpdate(dt, Components());
                return true;
            });
            return TakeEvents();
        }
        ButtonState State()
        {
            return static_cast<ButtonState>(Components().GetComponent<Vantor::ECS::Button>(entity)->state);
        }
        std::string E(const char* name) { return std::string(name) + " " + id; }

        VantorTest::TestClock clock;
        Vantor::System::FrameTimer timer;
        Vantor::System::InputManager input;
        Vantor::ECS::ButtonSystem system;
        Vantor::ECS::EntityID entity = 0;
        std::string id;
    };

    constexpr float InX = 400.0f;
    // Window y 600 flips over the 900 pixel height to view y 300, the button's centre.
    constexpr float InY = 900.0f - 300.0f; // window pixels count downwards
    // Beyond the right edge at x 500.
    constexpr float OutX = 600.0f;
}

TEST_F(ButtonSystemTest, HoverPressHoldAndRelease)
{
    EXPECT_EQ(Frame(OutX, InY, false), Strings{});
    EXPECT_EQ(Frame(InX, InY, false), (Strings{E("UIBUTTONHOVERENTER"), E("UIBUTTONHOVER")}));
    EXPECT_EQ(State(), ButtonState::HOVERED);
    EXPECT_EQ(Frame(InX, InY, false), Strings{E("UIBUTTONHOVER")});
    // The held offset is the cursor's move since the last frame in window pixels: from (400, 600)
    // to (404, 598) gives 4 -2.
    EXPECT_EQ(Frame(InX + 4.0f, InY - 2.0f, true),
              (Strings{E("UIBUTTONHOVER"), E("UIBUTTONPRESSED"), E("UIBUTTONHELD") + " 4 -2"}));
    EXPECT_EQ(State(), ButtonState::PRESSED);
    EXPECT_EQ(Frame(InX + 4.0f, InY - 2.0f, true), (Strings{E("UIBUTTONHOVER"), E("UIBUTTONHELD") + " 0 0"}));
    EXPECT_EQ(Frame(InX + 4.0f, InY - 2.0f, false), (Strings{E("UIBUTTONHOVER"), E("UIBUTTONRELEASED")}));
    EXPECT_EQ(State(), ButtonState::HOVERED);
    EXPECT_EQ(Frame(OutX, InY, false), Strings{E("UIBUTTONHOVEREXIT")});
    EXPECT_EQ(State(), ButtonState::IDLE);
}

TEST_F(ButtonSystemTest, PressDraggedOffEndsSilently)
{
    Frame(InX, InY, false);
    Frame(InX, InY, true);
    ASSERT_EQ(State(), ButtonState::PRESSED);
    // Dragging off while held drops the button straight to idle.
    EXPECT_EQ(Frame(OutX, InY, true), Strings{}) << "no release and no hover exit";
    EXPECT_EQ(State(), ButtonState::IDLE);
    EXPECT_EQ(Frame(OutX, InY, false), Strings{});
}

TEST_F(ButtonSystemTest, HeldButtonEnteringPressesOneFrameLater)
{
    // The button is already down outside, so entering only hovers; the press comes the next frame.
    Frame(OutX, InY, true);
    EXPECT_EQ(Frame(InX, InY, true), (Strings{E("UIBUTTONHOVERENTER"), E("UIBUTTONHOVER")}));
    EXPECT_EQ(State(), ButtonState::HOVERED);
    EXPECT_EQ(Frame(InX, InY, true), (Strings{E("UIBUTTONHOVER"), E("UIBUTTONPRESSED"), E("UIBUTTONHELD") + " 0 0"}));
}

TEST_F(ButtonSystemTest, EdgesOutsideTheViewAndUnusableButtons)
{
    struct Case
    {
        const char* name;
        float x;
        float y;
        bool screen;
        bool active;
        ButtonState state;
    };
    // Edges count as inside: x 300 is the left edge and window y 550 is view y 350, the top;
    // window y 650.5 is view y 249.5, just outside. Window y 300 is view y 600, so a second flip
    // would wrongly land inside.
    const Case cases[] = {
        {.name = "left edge", .x = 300.0f, .y = InY, .screen = true, .active = true, .state = ButtonState::HOVERED},
        {.name = "top edge", .x = InX, .y = InY - 50.0f, .screen = true, .active = true, .state = ButtonState::HOVERED},
        {.name = "just below", .x = InX, .y = InY + 50.5f, .screen = true, .active = true, .state = ButtonState::IDLE},
        {.name = "y is not flipped twice", .x = InX, .y = 300.0f, .screen = true, .active = true,
         .state = ButtonState::IDLE},
        {.name = "world space", .x = InX, .y = InY, .screen = false, .active = true, .state = ButtonState::IDLE},
        {.name = "inactive", .x = InX, .y = InY, .screen = true, .active = false, .state = ButtonState::IDLE},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // Each case starts from state 0, whatever the case before left.
        Components().GetComponent<Vantor::ECS::Button>(entity)->state = 0;
        Components().GetComponent<Vantor::ECS::Transform>(entity)->InScreenSpace = c.screen;
        Components().GetComponent<Vantor::ECS::Meta>(entity)->Active = c.active;
        Frame(c.x, c.y, false);
        EXPECT_EQ(State(), c.state);
    }

    Components().GetComponent<Vantor::ECS::Transform>(entity)->InScreenSpace = true;
    Components().GetComponent<Vantor::ECS::Meta>(entity)->Active = true;
    // First frame hovers, second presses.
    Frame(InX, InY, true);
    Frame(InX, InY, true);
    ASSERT_EQ(State(), ButtonState::PRESSED);
    // x -1 and y 901 lie outside the 1600 x 900 view, so even the released button stays pressed
    // and sends nothing.
    EXPECT_EQ(Frame(-1.0f, InY, false), Strings{}) << "a cursor outside the view changes nothing";
    EXPECT_EQ(Frame(InX, 901.0f, false), Strings{});
    EXPECT_EQ(State(), ButtonState::PRESSED);
}
