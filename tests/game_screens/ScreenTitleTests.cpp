// The screens that close a game and the outros between the levels as the
// program draws them, each at several window sizes: the death screen, the
// credits, the ending and the three outros with their titles (and the outros'
// subtitles) centred across the window as drawn, and the buttons' labels
// centred on their faces. Pictures of each screen at 1920 x 1080 and
// 1280 x 720 go to pictures/ in the build tree, for a person to look at.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "ScreenSupport.h"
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

    // A screen, its texts centred across the window and the moment it is
    // pictured: once its way back to the menu shows, or after a while of its
    // sequence.
    struct ScreenCase
    {
        const char* Scene;
        const char* Picture;
        const char* Subtitle = nullptr; // a second text centred as the title is
        bool AfterDeath = false;        // played as the hero's fall leaves the game
        const char* ShownWith = nullptr; // pictured once this entity is active
        float Seconds = 0.0f;            // otherwise after this much play
    };

    // The outros are pictured once their fade from white has passed.
    const ScreenCase kScreens[] = {
        {.Scene = "Death", .Picture = "death", .AfterDeath = true, .ShownWith = "MenuButton"},
        {.Scene = "Credits", .Picture = "credits", .ShownWith = "MenuButton"},
        {.Scene = "Game_Ending", .Picture = "ending", .Seconds = 14.0f},
        {.Scene = "Level_1_Outro", .Picture = "outro_1", .Subtitle = "Banner", .Seconds = 2.0f},
        {.Scene = "Level_2_Outro", .Picture = "outro_2", .Subtitle = "Banner", .Seconds = 2.0f},
        {.Scene = "Level_3_Outro", .Picture = "outro_3", .Subtitle = "Banner", .Seconds = 2.0f},
    };

    // A button and the text on its face.
    struct LabelCase
    {
        const char* Scene;
        const char* Button;
        const char* Label;
        bool AfterDeath = false;
    };

    const LabelCase kLabels[] = {
        {.Scene = "MainMenu", .Button = "StartButton", .Label = "StartLabel"},
        {.Scene = "Credits", .Button = "MenuButton", .Label = "MenuLabel"},
        {.Scene = "Death", .Button = "MenuButton", .Label = "MenuLabel", .AfterDeath = true},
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
            // The game comes to the death screen with the hero fallen and to
            // the others without; no earlier case's fall is carried over.
            ECS::SetGlobal("GAMEOVER", screen.AfterDeath);
            ECS::SetGlobal("ShowDeathUI", false);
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

        // The pixels a text draws: what the frame `shown` loses without it.
        static Box GlyphsOf(EntityID entity, const WindowSize& size, const std::vector<unsigned char>& shown)
        {
            ECS::Text& text = *Get<ECS::Text>(entity);
            const std::string words = text.String;
            text.String.clear();
            const std::vector<unsigned char> untitled = ScreenTests::Draw(size.Width, size.Height);
            text.String = words;
            return ScreenTests::Difference(shown, untitled, size.Width, size.Height);
        }

        static void Resize(int32_t width, int32_t height) { ScreenTests::Resize(width, height); }
    };

    // The title's drawn glyphs (what the frame loses without the title) stand
    // in the middle of the window, within a pixel or two, at every size; so
    // do an outro's subtitle's.
    TEST_F(ScreenTitles, EachScreensTitleIsCentredAtEveryWindowSize)
    {
        for (const ScreenCase& screen : kScreens)
        {
            SCOPED_TRACE(screen.Scene);
            ASSERT_TRUE(PlayUntilShown(screen)) << "the screen is never shown; now " << PlayedSceneName();
            std::vector<std::string> texts = {"Title"};
            if (screen.Subtitle)
                texts.emplace_back(screen.Subtitle);
            for (const WindowSize& size : kSizes)
            {
                SCOPED_TRACE(::testing::Message() << size.Width << " x " << size.Height);
                Resize(size.Width, size.Height);
                const std::vector<unsigned char> shown = ScreenTests::Draw(size.Width, size.Height);
                for (const std::string& name : texts)
                {
                    SCOPED_TRACE(name);
                    const EntityID entity = EntityNamed(name);
                    ASSERT_NE(entity, ECS::NULL_ENTITY);
                    const Box glyphs = GlyphsOf(entity, size, shown);
                    ASSERT_FALSE(glyphs.Empty()) << "the text is not drawn";
                    EXPECT_NEAR(glyphs.CentreX(), 0.5 * size.Width, 2.0)
                        << "the glyphs run from column " << glyphs.Left << " to " << glyphs.Right;
                    EXPECT_LT(glyphs.Right - glyphs.Left, size.Width * 3 / 4) << "only the text changed";
                }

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

    // Each button's label stands in the middle of its face as drawn (the
    // pixels the frame loses without the face, and without the label), across
    // and up and down, within a pixel or two, at every size.
    TEST_F(ScreenTitles, EachButtonsLabelIsCentredOnItsFaceAtEveryWindowSize)
    {
        for (const LabelCase& label : kLabels)
        {
            SCOPED_TRACE(::testing::Message() << label.Scene << "/" << label.Label);
            const ScreenCase screen{.Scene = label.Scene, .Picture = nullptr, .AfterDeath = label.AfterDeath,
                                    .ShownWith = label.Button};
            ASSERT_TRUE(PlayUntilShown(screen)) << "the button is never shown; now " << PlayedSceneName();
            const EntityID button = EntityNamed(label.Button);
            const EntityID text = EntityNamed(label.Label);
            ASSERT_NE(text, ECS::NULL_ENTITY);
            for (const WindowSize& size : kSizes)
            {
                SCOPED_TRACE(::testing::Message() << size.Width << " x " << size.Height);
                Resize(size.Width, size.Height);
                const std::vector<unsigned char> shown = ScreenTests::Draw(size.Width, size.Height);
                ECS::Meta& face = *Get<ECS::Meta>(button);
                face.Active = false;
                const std::vector<unsigned char> faceless = ScreenTests::Draw(size.Width, size.Height);
                face.Active = true;
                const Box faceBox = ScreenTests::Difference(shown, faceless, size.Width, size.Height);
                const Box glyphs = GlyphsOf(text, size, shown);
                ASSERT_FALSE(faceBox.Empty()) << "the face is not drawn";
                ASSERT_FALSE(glyphs.Empty()) << "the label is not drawn";
                EXPECT_NEAR(glyphs.CentreX(), faceBox.CentreX(), 2.0)
                    << "the face runs from column " << faceBox.Left << " to " << faceBox.Right << ", the glyphs from "
                    << glyphs.Left << " to " << glyphs.Right;
                EXPECT_NEAR(glyphs.CentreY(), faceBox.CentreY(), 2.0)
                    << "the face runs from row " << faceBox.Top << " to " << faceBox.Bottom << ", the glyphs from "
                    << glyphs.Top << " to " << glyphs.Bottom;
            }
            Resize(kWidth, kHeight);
        }
    }
}
