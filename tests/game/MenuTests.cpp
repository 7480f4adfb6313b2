// The main menu played through the project loader and every system, with the
// program's input fed by its window messages and its frame's steps: a click
// as a slow frame delivers it, press and release in one message drain.

#include <optional>

#include "support/GameFixture.h"
#include "support/WindowInput.h"
#include "Vantor/IO/InputManager.h"

namespace GameTest
{
    namespace
    {
        class Menu : public Game
        {
        protected:
            void SetUp() override
            {
                Game::SetUp();
                program.emplace();
            }

            void TearDown() override
            {
                program.reset();
                Game::TearDown();
            }

            // The frames play through the program's input.
            Vantor::System::InputManager& FrameInput() override { return program->Input(); }

            std::optional<VantorTest::ProgramInput> program;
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

        const glm::ivec2 pixel(*cursor);
        VantorTest::SendLeftButton(true, pixel.x, pixel.y);
        VantorTest::SendLeftButton(false, pixel.x, pixel.y);
        Frame();
        EXPECT_FALSE(Vantor::System::g_MouseState->LeftButton) << "released after the update that saw the press";
        ASSERT_TRUE(RunUntil([&] { return SceneName() == "Level_1"; }, 1.0f)) << "next " << NextSceneName();
    }
}
