// What the bosses' intros show: each intro's camera moves end on fixed
// positions, so each level's arena has to lie where those views look, and
// the player's camera follow has to wait while an intro holds its view. At
// the view that ends each intro (or, for the second boss's second phase, the
// view in which the boss reappears, and for the third boss's second phase,
// the view held over its fly-by until it lands) the boss stands inside the
// picture, and where the level's arena fits in one view its walls are all in
// it. The first boss's arena, whose bounds its charge fixes, is deeper than
// one view: its boss waits at the near end, where the opening intro looks.

#include <cmath>
#include <functional>

#include <glm/glm.hpp>

#include "LevelFixture.h"
#include "Vantor/Graphics/Camera.h"

namespace GameTest
{
    namespace
    {
        using namespace Vantor::ECS;

        class IntroViews : public Level
        {
        protected:
            // The point in the camera's normalised device coordinates; w is
            // the clip-space w, positive in front of the camera.
            static glm::vec4 OnScreen(const vek::Vector3<float>& at)
            {
                Vantor::Graphics::Camera& camera = *Vantor::Graphics::g_Camera;
                camera.Update();
                const glm::vec4 clip = camera.viewProjectionMatrix * glm::vec4(at.x, at.y, at.z, 1.0f);
                return {clip.x / clip.w, clip.y / clip.w, clip.z / clip.w, clip.w};
            }

            // In front of the camera, between the clip planes and within
            // `reach` of the picture's middle (1 is the picture's edge).
            static void ExpectInView(const vek::Vector3<float>& at, float reach)
            {
                const glm::vec4 screen = OnScreen(at);
                const glm::vec3& camera = Vantor::Graphics::g_Camera->Position;
                SCOPED_TRACE(testing::Message() << "(" << at.x << ", " << at.y << ", " << at.z << ") is at ("
                                                << screen.x << ", " << screen.y << ", " << screen.z
                                                << ") on the screen of the camera at (" << camera.x << ", "
                                                << camera.y << ", " << camera.z << ")");
                EXPECT_GT(screen.w, 0.0f);
                EXPECT_LE(std::abs(screen.x), reach);
                EXPECT_LE(std::abs(screen.y), reach);
                EXPECT_LE(std::abs(screen.z), 1.0f);
            }

            // The arena's corners on the floor, where its walls' middle lines meet.
            static void ExpectArenaInView()
            {
                auto wall = [](const char* name) { return Get<Transform>(Named(name))->Translation; };
                for (const float x : {wall("WallWest").x, wall("WallEast").x})
                    for (const float z : {wall("WallNorth").z, wall("WallSouth").z})
                        ExpectInView({x, 0.0f, z}, 1.0f);
            }

            // Runs until the boss's record of type B satisfies `shown`.
            template <typename B>
            void RunUntilShown(const std::function<bool(const B&)>& shown, float seconds)
            {
                ASSERT_TRUE(RunUntil([&] { return shown(*Get<B>(boss)); }, seconds))
                    << "phase " << Get<B>(boss)->phase << ", step " << Get<B>(boss)->step;
            }

            // Plays the first phase's intro out, then asks the boss for the phase.
            template <typename B>
            void EnterPhase(int32_t phase)
            {
                RunUntilShown<B>([](const B& b) { return b.phase == 0 && b.phaseStage == 1; }, 40.0f);
                Get<B>(boss)->nextPhase = phase;
            }

            // Runs the level to the view looked at: `step` of the boss's
            // `phase` (a later phase is asked for once the first intro is
            // over), still in the phase's intro stage when `inIntro`.
            template <typename B>
            std::function<void()> ViewAt(int32_t phase, int32_t step, bool inIntro, float seconds)
            {
                return [this, phase, step, inIntro, seconds] {
                    if (phase > 0)
                        EnterPhase<B>(phase);
                    RunUntilShown<B>(
                        [=](const B& b) {
                            return b.phase == phase && b.step == step && (!inIntro || b.phaseStage == 0);
                        },
                        seconds);
                };
            }
        };
    }

    TEST_F(IntroViews, EachIntroShowsItsBossAndTheArenaWhereItFits)
    {
        struct Row
        {
            const char* Name;
            const char* Scene;
            // Runs the level to the view looked at.
            std::function<void()> Reach;
            bool WholeArena; // the first level's arena is deeper than one view
        };
        const Row rows[] = {
            {.Name = "first boss, phase 1", .Scene = "Level_1", .Reach = ViewAt<Boss1>(0, 3, true, 20.0f),
             .WholeArena = false},
            {.Name = "first boss, phase 2", .Scene = "Level_1", .Reach = ViewAt<Boss1>(1, 6, false, 20.0f),
             .WholeArena = false},
            {.Name = "second boss, phase 1", .Scene = "Level_2", .Reach = ViewAt<Boss2>(0, 4, true, 20.0f),
             .WholeArena = true},
            {.Name = "second boss, phase 2", .Scene = "Level_2", .Reach = ViewAt<Boss2>(1, 3, false, 20.0f),
             .WholeArena = true},
            {.Name = "third boss, phase 1", .Scene = "Level_3", .Reach = ViewAt<Boss3>(0, 14, true, 40.0f),
             .WholeArena = true},
            {.Name = "third boss, phase 2", .Scene = "Level_3", .Reach = ViewAt<Boss3>(1, 6, false, 40.0f),
             .WholeArena = true},
            {.Name = "third boss, phase 3", .Scene = "Level_3", .Reach = ViewAt<Boss3>(2, 16, true, 40.0f),
             .WholeArena = true},
        };
        for (const Row& row : rows)
        {
            SCOPED_TRACE(row.Name);
            Start(row.Scene);
            row.Reach();
            if (HasFatalFailure())
                return;
            // The boss's own point, well inside the picture so that its figure shows.
            ExpectInView(Get<Transform>(boss)->GetGlobalPosition(), 0.9f);
            if (row.WholeArena)
                ExpectArenaInView();
        }
    }
}
