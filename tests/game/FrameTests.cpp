// A frame of the game tests is the program's frame: before its game steps the
// camera's matrices follow the camera's moves since the last frame, so that
// what the steps see through them (the cursor's aim at the ground, the
// markers over the figures) sees the camera where it stands.

#include "support/GameFixture.h"
#include "Vantor/Graphics/Camera.h"

namespace GameTest
{
    namespace
    {
        class GameFrame : public Game
        {
        };
    }

    TEST_F(GameFrame, TheCameraMatricesFollowTheCameraMovedSinceTheLastFrame)
    {
        Load();
        Play("Level_1");
        RunFrames(3);
        Vantor::Graphics::Camera& camera = *Vantor::Graphics::g_Camera;
        // Moved between two frames, turned and carried aside, as the intro's
        // sweep and the chase move it.
        camera.Position += glm::vec3(3.0f, 1.0f, -2.0f);
        camera.Orientation = glm::normalize(camera.Orientation * glm::quat(glm::vec3(0.1f, -0.2f, 0.0f)));
        Vantor::Graphics::Camera expected = camera;
        expected.Update();
        ASSERT_NE(expected.viewProjectionMatrix, camera.viewProjectionMatrix) << "the move changes the view";

        Frame();
        // The frame's matrices are those of the camera as the frame began;
        // the frame's steps may move it on for the next one.
        EXPECT_EQ(camera.viewMatrix, expected.viewMatrix);
        EXPECT_EQ(camera.projectionMatrix, expected.projectionMatrix);
        EXPECT_EQ(camera.viewProjectionMatrix, expected.viewProjectionMatrix);
        EXPECT_EQ(camera.reversedViewProjectionMatrix, expected.reversedViewProjectionMatrix);
    }
}
