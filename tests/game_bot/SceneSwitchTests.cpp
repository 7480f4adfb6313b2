// A click that leaves a scene, at ten frames a second: neither the frame of
// the press nor that of the release plays the next scene, which starts in a
// later frame with the button up. Were the switch played within the click's
// frame, the new scene would meet the button still down.

#include "PlayerBot.h"

namespace GameTest
{
    namespace
    {
        class SceneSwitch : public PlayerBot
        {
        };
    }

    TEST_F(SceneSwitch, TheNextSceneStartsInALaterFrameThanTheClickThatLeftTheLast)
    {
        const float dt = 0.1f;
        ASSERT_TRUE(StepUntil([&] { return SceneIs("MainMenu"); }, dt, 5.0f));
        ASSERT_TRUE(StepUntil([&] { return Named("StartButton") != Vantor::ECS::NULL_ENTITY; }, dt, 1.0f));
        MoveCursor(ScreenEntity(Named("StartButton")));
        Step(dt);
        LeftButton(true);
        Step(dt);
        EXPECT_FALSE(SceneIs("Level_1")) << "the frame of the press played the next scene";
        LeftButton(false);
        Step(dt);
        EXPECT_FALSE(SceneIs("Level_1")) << "the frame of the release played the next scene";
        EXPECT_TRUE(StepUntil([&] { return SceneIs("Level_1"); }, dt, 1.0f)) << SceneName();
    }
}
