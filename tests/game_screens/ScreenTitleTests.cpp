// The screens that close a game as the program draws them: the death screen,
// the credits and the ending, each at several window sizes, with its title
// centred across the window as drawn. Pictures of each screen at 1920 x 1080
// and 1280 x 720 go to pictures/ in the build tree, for a person to look at.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "ScreenSupport.h"
#include "Platform/OpenGL/GLContext.h"
#include "Platform/Win32Messages.h"
#include "Vantor/Application.h"
#include "Vantor/ECS/Components/Meta.h"
#include "Vantor/ECS/Components/Text.h"
#include "Vantor/ECS/ECSManager.h"
#include "Vantor/Scene/Scene.h"
#include "Vantor/Systems/Scripting/GameplayCommon.h"
#include "support/ProgramEngine.h"

namespace
{
    namespace fs = std::filesystem;
    using namespace Vantor;
    using ECS::EntityID;

    // The window the program opens on the test display; smaller sizes are
    // given to it as a resize.
    using ScreenTests::kHeight;
    using ScreenTests::kWidth;
    constexpr float kFrame = 0.1f;

    template <typename T>
    T* Get(EntityID entity)
    {
        return ECS::g_ECSManager->GetComponentManager().GetComponent<T>(entity);
    }

    using VantorTest::EntityNamed;
    using VantorTest::PlayedSceneName;

    // A screen and the moment it is pictured: once its way back to the menu
    // shows, or after a while of its sequence.
    struct ScreenCase
    {
        const char* Scene;
        const char* Picture;
        bool AfterDeath = false; // played as the hero's fall leaves the game
        const char* ShownWith = nullptr; // pictured once this entity is active
        float Seconds = 0.0f;            // otherwise after this much play
    };

    const ScreenCase kScreens[] = {
        {.Scene = "Death", .Picture = "death", .AfterDeath = true, .ShownWith = "MenuButton"},
        {.Scene = "Credits", .Picture = "credits", .ShownWith = "MenuButton"},
        {.Scene = "Game_Ending", .Picture = "ending", .Seconds = 14.0f},
    };

    struct WindowSize
    {
        int32_t Width;
        int32_t Height;
        bool Pictured; // saved for a person to look at
    };

    const WindowSize kSizes[] = {
        {.Width = 1920, .Height = 1080, .Pictured = true},
        {.Width = 1280, .Height = 720, .Pictured = true},
        {.Width = 1024, .Height = 768, .Pictured = false},
    };

    using ScreenTests::Box;

    class ScreenTitles : public ::testing::Test
    {
    protected:
        void SetUp() override { ASSERT_EQ(ScreenTests::EngineFailure(), ""); }
        void TearDown() override { Resize(kWidth, kHeight); }

        static void Frame() { VantorTest::PlayProgramFrame(kFrame); }

        // Plays the screen from its start until the moment it is pictured;
        // whether it came.
        static bool PlayUntilShown(const ScreenCase& screen)
        {
            if (!VantorTest::BeginPlayAt(screen.Scene))
                return false;
            if (screen.AfterDeath)
            {
                ECS::SetGlobal("GAMEOVER", true);
                ECS::SetGlobal("ShowDeathUI", false);
            }
            for (float t = 0.0f; t < 30.0f; t += kFrame)
            {
                Frame();
                if (PlayedSceneName() != screen.Scene)
                    continue;
                if (screen.ShownWith)
                {
                    const EntityID shown = EntityNamed(screen.ShownWith);
                    if (shown != ECS::NULL_ENTITY && Get<ECS::Meta>(shown)->Active)
                        return true;
                }
                else if (t >= screen.Seconds)
                    return true;
            }
            return false;
        }

        // What the window procedure hears when a person resizes the window.
        static void Resize(int32_t width, int32_t height)
        {
            Application::WndProc(Graphics::g_GLContext->GetWindowHandle(), Platform::WM_SIZE,
                                 Platform::SIZE_RESTORED,
                                 Platform::MAKELPARAM(static_cast<uint32_t>(width), static_cast<uint32_t>(height)));
        }
    };

    // The title's drawn glyphs (what the frame loses without the title) stand
    // in the middle of the window, within a pixel or two, at every size.
    TEST_F(ScreenTitles, EachClosingScreensTitleIsCentredAtEveryWindowSize)
    {
        for (const ScreenCase& screen : kScreens)
        {
            SCOPED_TRACE(screen.Scene);
            ASSERT_TRUE(PlayUntilShown(screen)) << "the screen is never shown; now " << PlayedSceneName();
            const EntityID title = EntityNamed("Title");
            ASSERT_NE(title, ECS::NULL_ENTITY);
            ECS::Text& text = *Get<ECS::Text>(title);
            const std::string words = text.String;
            for (const WindowSize& size : kSizes)
            {
                SCOPED_TRACE(::testing::Message() << size.Width << " x " << size.Height);
                Resize(size.Width, size.Height);
                const std::vector<unsigned char> shown = ScreenTests::Draw(size.Width, size.Height);
                text.String.clear();
                const std::vector<unsigned char> untitled = ScreenTests::Draw(size.Width, size.Height);
                text.String = words;

                const Box glyphs = ScreenTests::Difference(shown, untitled, size.Width, size.Height);
                ASSERT_FALSE(glyphs.Empty()) << "the title is not drawn";
                EXPECT_NEAR(glyphs.CentreX(), 0.5 * size.Width, 2.0)
                    << "the title's glyphs run from column " << glyphs.Left << " to " << glyphs.Right;
                EXPECT_LT(glyphs.Right - glyphs.Left, size.Width * 3 / 4) << "only the title changed";

                if (size.Pictured)
                {
                    const fs::path path = fs::path(VANTOR_PICTURES_DIR) / (std::string(screen.Picture) + "_" +
                                                                            std::to_string(size.Width) + "x" +
                                                                            std::to_string(size.Height) + ".png");
                    EXPECT_TRUE(VantorTest::WritePicture(path, size.Width, size.Height, shown)) << path;
                    std::printf("[ picture ] %s\n", path.c_str());
                }
            }
            Resize(kWidth, kHeight);
        }
    }
}
