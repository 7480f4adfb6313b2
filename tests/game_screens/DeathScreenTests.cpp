// The death screen as the program plays and draws it, frame by frame: from
// its first frame until its own end raises "ShowDeathUI", its interface (the
// "You died" title, the Menu button and its label) is neither shown nor drawn,
// whatever an earlier screen left raised (an outro's end, an earlier death's);
// from the frame after that end it is shown and drawn, and stays.

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "ScreenSupport.h"
#include "Platform/Window.h"
#include "Vantor/Blueprint/Utilities/VariableManager.h"
#include "Vantor/ECS/Components/Health.h"
#include "Vantor/ECS/Components/Meta.h"
#include "Vantor/ECS/Components/PlayerDead.h"
#include "Vantor/ECS/Components/Transform.h"
#include "Vantor/ECS/ECSManager.h"
#include "Vantor/EntityPool/EntityPool.h"
#include "Vantor/IO/InputManager.h"
#include "Vantor/Project/Project.h"
#include "Vantor/ProjectManager/ProjectManager.h"
#include "Vantor/Systems/Scripting/GameplayCommon.h"
#include "support/ProgramEngine.h"
#include "support/WindowInput.h"

namespace
{
    using namespace Vantor;
    using ECS::EntityID;
    using VantorTest::EntityNamed;
    using VantorTest::PlayedSceneName;

    // How the hero comes to fall in the level.
    struct DeathScreenCase
    {
        const char* Name;
        const char* Level;              // where the hero falls
        const char* Outro = nullptr;    // played first; its end leads into the level
        bool AfterEarlierDeath = false; // the hero fell there once, and the Menu led back to the level
    };

    void PrintTo(const DeathScreenCase& c, std::ostream* out) { *out << c.Name; }

    const DeathScreenCase kCases[] = {
        {.Name = "FirstDeathInLevel1", .Level = "Level_1"},
        {.Name = "FirstDeathInLevel2", .Level = "Level_2"},
        {.Name = "FirstDeathInLevel3", .Level = "Level_3"},
        {.Name = "DeathInLevel2AfterTheFirstOutro", .Level = "Level_2", .Outro = "Level_1_Outro"},
        {.Name = "DeathInLevel3AfterTheSecondOutro", .Level = "Level_3", .Outro = "Level_2_Outro"},
        {.Name = "SecondDeathAfterTheMenu", .Level = "Level_1", .AfterEarlierDeath = true},
    };

    // The death screen's interface.
    const std::vector<std::string> kInterface = {"Title", "MenuButton", "MenuLabel"};

    // Frames of a slow machine, four game steps each; drawn in a window of
    // half the screen's size, which keeps every frame's two drawings cheap.
    constexpr float kFrame = 0.1f;
    constexpr int32_t kDrawnWidth = ScreenTests::kWidth / 2;
    constexpr int32_t kDrawnHeight = ScreenTests::kHeight / 2;

    template <typename T>
    T* Get(EntityID entity)
    {
        return ECS::g_ECSManager->GetComponentManager().GetComponent<T>(entity);
    }

    class DeathScreen : public ::testing::TestWithParam<DeathScreenCase>
    {
    protected:
        void SetUp() override
        {
            ASSERT_EQ(ScreenTests::EngineFailure(), "");
            ScreenTests::Resize(kDrawnWidth, kDrawnHeight);
        }
        void TearDown() override { ScreenTests::Resize(ScreenTests::kWidth, ScreenTests::kHeight); }

        // One frame of the program: its update, then its drawing and the swap.
        static void Frame()
        {
            VantorTest::PlayProgramFrame(kFrame);
            ScreenTests::Draw(kDrawnWidth, kDrawnHeight);
        }

        // The scene is playing with its entities read.
        static bool SceneIs(const std::string& name)
        {
            return PlayedSceneName() == name && !System::g_EntityPool->Layers.empty();
        }

        // Frames until `done` holds, at most `seconds` of them; whether it came.
        static bool FramesUntil(const std::function<bool()>& done, float seconds)
        {
            for (float t = 0.0f; t < seconds; t += kFrame)
            {
                if (done())
                    return true;
                Frame();
            }
            return done();
        }

        // The game as it starts: every variable as the project holds it, then
        // play from the start of the scene until it is read.
        static void StartAt(const char* scene)
        {
            g_VariableManager->LocalVariables.clear();
            g_VariableManager->GlobalVariables.clear();
            System::g_ProjectManager->CurrentProject->LoadVariables();
            ASSERT_TRUE(VantorTest::BeginPlayAt(scene)) << scene;
            ASSERT_TRUE(FramesUntil([&] { return SceneIs(scene); }, 1.0f)) << PlayedSceneName();
        }

        // The hero's health runs out in the level; plays until the game has
        // switched to the death screen, whose entities are read on the next
        // frame.
        static void FallIn(const char* level)
        {
            ASSERT_TRUE(FramesUntil([&] { return SceneIs(level); }, 60.0f)) << PlayedSceneName();
            Frame();
            const EntityID hero = EntityNamed("Player");
            ASSERT_NE(hero, ECS::NULL_ENTITY);
            Get<ECS::Health>(hero)->CurrentHealth = 0.0f;
            ASSERT_TRUE(FramesUntil([&] { return PlayedSceneName() == "Death"; }, 10.0f)) << PlayedSceneName();
        }

        // The cursor goes to the middle of the named screen-space button and
        // the left button goes down and up there, a frame after each.
        static void Click(const std::string& button)
        {
            ASSERT_TRUE(FramesUntil([&] { return EntityNamed(button) != ECS::NULL_ENTITY; }, 1.0f)) << button;
            const vek::Vector3<float> at = Get<ECS::Transform>(EntityNamed(button))->Translation;
            const System::ViewportRect& view = *System::g_ViewportRect;
            const auto x = static_cast<int32_t>(at.x * view.Width / view.ReferenceWidth);
            const auto y = static_cast<int32_t>((view.ReferenceHeight - at.y) * view.Height / view.ReferenceHeight);
            Platform::SetCursorPos(static_cast<int32_t>(view.X) + x, static_cast<int32_t>(view.Y) + y);
            VantorTest::SendMouseMove(x, y, false);
            Frame();
            VantorTest::SendLeftButton(true, x, y);
            Frame();
            VantorTest::SendLeftButton(false, x, y);
            Frame();
        }

        // The named interface entities that are shown.
        static std::vector<std::string> Shown(const std::vector<std::string>& names)
        {
            std::vector<std::string> shown;
            for (const std::string& name : names)
            {
                const EntityID entity = EntityNamed(name);
                if (entity != ECS::NULL_ENTITY && Get<ECS::Meta>(entity)->Active)
                    shown.push_back(name);
            }
            return shown;
        }

        // Where the named entities draw in this frame: the frame as the
        // program draws it against the frame drawn with them hidden.
        static ScreenTests::Box Drawn(const std::vector<std::string>& names)
        {
            const std::vector<unsigned char> shown = ScreenTests::Draw(kDrawnWidth, kDrawnHeight);
            const std::vector<std::string> hidden = Shown(names);
            for (const std::string& name : hidden)
                Get<ECS::Meta>(EntityNamed(name))->Active = false;
            const std::vector<unsigned char> without = ScreenTests::Draw(kDrawnWidth, kDrawnHeight);
            for (const std::string& name : hidden)
                Get<ECS::Meta>(EntityNamed(name))->Active = true;
            return ScreenTests::Difference(shown, without, kDrawnWidth, kDrawnHeight);
        }

        // The death screen has come to its end: the fall has played and the
        // screen has asked for its last state.
        static bool Ended()
        {
            const EntityID fallen = EntityNamed("Fallen");
            const ECS::PlayerDead* screen = fallen != ECS::NULL_ENTITY ? Get<ECS::PlayerDead>(fallen) : nullptr;
            return screen && screen->nextState == 2;
        }
    };

    TEST_P(DeathScreen, ShowsItsInterfaceFromItsOwnEndOn)
    {
        const DeathScreenCase& c = GetParam();
        if (c.AfterEarlierDeath)
        {
            StartAt(c.Level);
            FallIn(c.Level);
            ASSERT_TRUE(FramesUntil([] { return Shown({"MenuButton"}).size() == 1; }, 20.0f));
            Click("MenuButton");
            ASSERT_TRUE(FramesUntil([] { return SceneIs("MainMenu"); }, 2.0f)) << PlayedSceneName();
            Click("StartButton");
        }
        else
            StartAt(c.Outro ? c.Outro : c.Level);
        FallIn(c.Level);

        // Every frame of the screen, from the one that switched to it (drawn
        // before its entities are read) to the end of its fall.
        int frame = 0;
        for (bool ended = false; !ended; ++frame)
        {
            SCOPED_TRACE(::testing::Message() << "frame " << frame << " of the death screen");
            ASSERT_LT(frame, 200) << "the fall never ends";
            // Frame 0 switched to the screen (drawn again here); each later
            // one is the program's update, then its drawing in Drawn.
            if (frame > 0)
                VantorTest::PlayProgramFrame(kFrame);
            ASSERT_EQ(PlayedSceneName(), "Death");
            // The frame's later steps may show the interface as soon as the
            // end has come.
            ended = Ended();
            if (ended)
            {
                ScreenTests::Draw(kDrawnWidth, kDrawnHeight);
                break;
            }
            // The first frame that shows it ends the case.
            ASSERT_EQ(Shown(kInterface), std::vector<std::string>{});
            const ScreenTests::Box drawn = Drawn(kInterface);
            ASSERT_TRUE(drawn.Empty()) << "the interface is drawn from column " << drawn.Left << " to "
                                       << drawn.Right << ", row " << drawn.Top << " to " << drawn.Bottom;
            // Once the screen is read the flag waits for its end.
            if (EntityNamed("Fallen") != ECS::NULL_ENTITY)
            {
                ASSERT_FALSE(*ECS::GlobalValue<bool>("ShowDeathUI")) << "raised before the screen's end";
            }
        }
        EXPECT_GE(frame, 30) << "the screen holds its black and fades in first";
        EXPECT_TRUE(*ECS::GlobalValue<bool>("ShowDeathUI"));

        // From the next frame on it is shown, each part drawn, and it stays.
        for (int after = 1; after <= 10; ++after)
        {
            SCOPED_TRACE(::testing::Message() << "frame " << after << " after the end");
            Frame();
            EXPECT_EQ(Shown(kInterface), kInterface);
        }
        for (const std::string& name : kInterface)
            EXPECT_FALSE(Drawn({name}).Empty()) << name << " is not drawn";
    }

    INSTANTIATE_TEST_SUITE_P(Falls, DeathScreen, ::testing::ValuesIn(kCases),
                             [](const ::testing::TestParamInfo<DeathScreenCase>& info) { return info.param.Name; });
}
