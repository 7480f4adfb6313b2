// The main menu played through the project loader and every system, with the
// program's input hooks and its frame's steps: a click as a slow frame
// delivers it, press and release in one message drain.

#include "support/GameFixture.h"
#include "Vantor/Application.h"
#include "Vantor/GameState.h"
#include "Vantor/IO/InputManager.h"

namespace GameTest
{
    namespace
    {
        namespace System = Vantor::System;

        class Menu : public Game
        {
        protected:
            void SetUp() override
            {
                Game::SetUp();
                m_Kept = {std::move(System::g_GameStateMachine), std::move(System::g_MouseState),
                          std::move(System::g_ViewportRect)};
                System::g_GameStateMachine = Vantor::CreateScope<System::GameStateMachine>();
                System::g_GameStateMachine->State = System::GameStateMachine::Playing;
                System::g_MouseState = Vantor::CreateScope<System::MouseState>();
                System::g_ViewportRect = Vantor::CreateScope<System::ViewportRect>();
                app = Vantor::CreateScope<Vantor::Application>(1600, 900, 16.0f / 9.0f, "Orlinde");
            }

            void TearDown() override
            {
                app.reset();
                System::g_GameStateMachine = std::move(m_Kept.State);
                System::g_MouseState = std::move(m_Kept.Mouse);
                System::g_ViewportRect = std::move(m_Kept.View);
                Game::TearDown();
            }

            // The frames play through the program's input.
            System::InputManager& FrameInput() override { return app->Input; }

            Vantor::Scope<Vantor::Application> app;

        private:
            struct
            {
                Vantor::Scope<System::GameStateMachine> State;
                Vantor::Scope<System::MouseState> Mouse;
                Vantor::Scope<System::ViewportRect> View;
            } m_Kept;
        };
    }

    TEST_F(Menu, AClickWithinOneFramePressesStart)
    {
        Load();
        Play("MainMenu");
        const EntityID start = Named("StartButton");
        ASSERT_NE(start, Vantor::ECS::NULL_ENTITY);
        // The cursor rests on the button (the view's y runs downward, the
        // button's upward); the button is hovered.
        const vek::Vector3<float> centre = Get<Vantor::ECS::Transform>(start)->GetGlobalPosition();
        cursor = glm::vec2{centre.x, 900.0f - centre.y};
        Frame();

        app->OnLeftMouseDown(0, {});
        app->OnLeftMouseUp(0, {});
        Frame();
        EXPECT_FALSE(System::g_MouseState->LeftButton) << "released after the update that saw the press";
        ASSERT_TRUE(RunUntil([&] { return SceneName() == "Level_1"; }, 1.0f)) << "next " << NextSceneName();
    }
}
