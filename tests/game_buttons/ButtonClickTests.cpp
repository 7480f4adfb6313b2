// Clicks on the buttons of Orlinde as a person makes them: the program's
// window at 1920 x 1080, the cursor placed on the screen and the button
// messages through the application's window procedure, each followed by a
// frame of the program's update. Every button presses on its drawn face,
// right up to its edges, and nowhere else: not a pixel beyond an edge, not
// on a screen's title, not in an empty corner.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include <rapidjson/document.h>

#include "Platform/OpenGL/GLContext.h"
#include "Platform/Win32Messages.h"
#include "Platform/Window.h"
#include "Vantor/Application.h"
#include "Vantor/ECS/Components/Button.h"
#include "Vantor/ECS/Components/Meta.h"
#include "Vantor/ECS/Components/Text.h"
#include "Vantor/ECS/Components/Transform.h"
#include "Vantor/ECS/ECSManager.h"
#include "Vantor/EntityPool/EntityPool.h"
#include "Vantor/IO/InputManager.h"
#include "Vantor/Project/Project.h"
#include "Vantor/ProjectManager/ProjectManager.h"
#include "Vantor/Scene/Scene.h"
#include "Vantor/Systems/Scripting/GameplayCommon.h"
#include "support/ProgramEngine.h"
#include "support/TestClock.h"
#include "support/TestSupport.h"
#include "support/TextBox.h"
#include "support/WindowInput.h"

namespace
{
    namespace fs = std::filesystem;
    using namespace Vantor;
    using ECS::EntityID;

    // The program's full-screen window on the test display.
    constexpr int32_t kWidth = 1920;
    constexpr int32_t kHeight = 1080;
    // Frames of a slow machine: the death screen's fall plays in fewer of them.
    constexpr float kFrame = 0.1f;

    // A rectangle in window pixels, y downwards.
    struct Box
    {
        double left = 0.0;
        double top = 0.0;
        double right = 0.0;
        double bottom = 0.0;
        double CentreX() const { return 0.5 * (left + right); }
        double CentreY() const { return 0.5 * (top + bottom); }
    };

    // A button record of the project: the scene whose layers hold it and its
    // name; with AfterDeath the scene is played as the hero's fall leaves the
    // game (its way back shows once the fall has played).
    struct ButtonRecord
    {
        std::string Scene;
        std::string Name;
        bool AfterDeath = false;

        std::string Key() const { return Scene + "/" + Name; }
    };

    // The screens with a button.
    const ButtonRecord kScreens[] = {
        {.Scene = "MainMenu", .Name = "StartButton"},
        {.Scene = "Credits", .Name = "MenuButton"},
        {.Scene = "Death", .Name = "MenuButton", .AfterDeath = true},
    };

    // One click of the table.
    struct Spot
    {
        std::string What;
        int32_t X = 0;
        int32_t Y = 0;
        bool Presses = false;
    };

    template <typename T>
    T* Get(EntityID entity)
    {
        return ECS::g_ECSManager->GetComponentManager().GetComponent<T>(entity);
    }

    using VantorTest::EntityNamed;
    using VantorTest::NextSceneName;
    using VantorTest::PlayedSceneName;

    // The entity records holding a "Button" below a layer file's "Entities",
    // children included.
    void CollectButtons(const rapidjson::Value& entities, const std::string& scene, std::vector<ButtonRecord>& found)
    {
        if (!entities.IsArray())
            return;
        for (const rapidjson::Value& entity : entities.GetArray())
        {
            if (!entity.IsObject())
                continue;
            if (entity.HasMember("Button") && entity.HasMember("Name") && entity["Name"].IsString())
                found.push_back({scene, entity["Name"].GetString()});
            if (entity.HasMember("Children"))
                CollectButtons(entity["Children"], scene, found);
        }
    }

    // Every button record of the project's files, in file order; a record
    // outside a scene's layers (a prefab's) has no scene.
    std::vector<ButtonRecord> ProjectButtons(const fs::path& project)
    {
        std::vector<fs::path> files;
        for (const fs::directory_entry& entry : fs::recursive_directory_iterator(project))
            if (entry.is_regular_file() && entry.path().extension() == ".json")
                files.push_back(entry.path());
        std::sort(files.begin(), files.end());
        std::vector<ButtonRecord> found;
        for (const fs::path& file : files)
        {
            rapidjson::Document document;
            document.Parse(VantorTest::ReadFile(file).c_str());
            if (document.HasParseError() || !document.IsObject() || !document.HasMember("Entities"))
                continue;
            const fs::path relative = file.lexically_relative(project);
            const bool inScene = relative.begin() != relative.end() && *relative.begin() == "Scenes";
            CollectButtons(document["Entities"], inScene ? relative.parent_path().filename().string() : "", found);
        }
        return found;
    }

    class ButtonClicks : public ::testing::Test
    {
    protected:
        static void SetUpTestSuite()
        {
            s_Failure =
                VantorTest::StartProgramEngine(VantorTest::SourceDir(), kWidth, kHeight, &VantorTest::TestClock::Now);
        }
        static void TearDownTestSuite() { VantorTest::StopProgramEngine(); }

        void SetUp() override { ASSERT_EQ(s_Failure, ""); }

        static void Frame() { VantorTest::PlayProgramFrame(kFrame); }

        // Plays the button's scene from its start until the button is shown;
        // the button.
        static EntityID PlayUntilShown(const ButtonRecord& record)
        {
            if (!VantorTest::BeginPlayAt(record.Scene))
                return ECS::NULL_ENTITY;
            if (record.AfterDeath)
            {
                ECS::SetGlobal("GAMEOVER", true);
                ECS::SetGlobal("ShowDeathUI", false);
            }
            for (float t = 0.0f; t < 30.0f; t += kFrame)
            {
                Frame();
                const EntityID entity = PlayedSceneName() == record.Scene ? EntityNamed(record.Name) : ECS::NULL_ENTITY;
                if (entity != ECS::NULL_ENTITY && Get<ECS::Meta>(entity)->Active)
                    return entity;
            }
            return ECS::NULL_ENTITY;
        }

        // The cursor goes to the window pixel, then the left button goes
        // down and up, a frame after each; whether the button was pressed.
        static bool Click(int32_t x, int32_t y, EntityID button)
        {
            using namespace Platform;
            const System::ViewportRect& view = *System::g_ViewportRect;
            SetCursorPos(static_cast<int32_t>(view.X) + x, static_cast<int32_t>(view.Y) + y);
            VantorTest::SendMouseMove(x, y, false);
            Frame();
            VantorTest::SendLeftButton(true, x, y);
            Frame();
            const ECS::Button* record = Get<ECS::Button>(button);
            const bool pressed = record && record->state == static_cast<int32_t>(ECS::ButtonState::PRESSED);
            VantorTest::SendLeftButton(false, x, y);
            Frame();
            return pressed;
        }

        // A rectangle of the screen's reference units (y upwards) in window pixels.
        static Box ToWindow(float left, float bottom, float right, float top)
        {
            const System::ViewportRect& view = *System::g_ViewportRect;
            const double sx = view.Width / view.ReferenceWidth;
            const double sy = view.Height / view.ReferenceHeight;
            return {.left = left * sx,
                    .top = (view.ReferenceHeight - top) * sy,
                    .right = right * sx,
                    .bottom = (view.ReferenceHeight - bottom) * sy};
        }

        // The button's face as its sprite is drawn, in window pixels.
        static Box Face(EntityID button)
        {
            System::g_EntityPool->UpdateTransform(button);
            const glm::mat4& model = Get<ECS::Transform>(button)->model;
            const glm::vec4 low = model * glm::vec4(-0.5f, -0.5f, 0.0f, 1.0f);
            const glm::vec4 high = model * glm::vec4(0.5f, 0.5f, 0.0f, 1.0f);
            return ToWindow(std::min(low.x, high.x), std::min(low.y, high.y), std::max(low.x, high.x),
                            std::max(low.y, high.y));
        }

        // The box of a screen text's glyphs as the text renderer lays them
        // out, in window pixels.
        static std::optional<Box> TextBox(EntityID entity)
        {
            const std::optional<glm::vec4> box = VantorTest::TextBox(entity);
            if (!box)
                return std::nullopt;
            return ToWindow(box->x, box->y, box->z, box->w);
        }

        // The centre, the pixels just inside each edge (pressing) and just
        // outside it (not pressing). An edge on a pixel's own coordinate is
        // left out on both sides: the pixels beside it are the nearest ones
        // whose side is certain.
        static std::vector<Spot> FaceSpots(const Box& face)
        {
            // An edge within rounding of a pixel's coordinate is on it.
            const auto snap = [](double edge) {
                const double pixel = std::round(edge);
                return std::abs(edge - pixel) < 1e-3 ? pixel : edge;
            };
            const auto inFromLow = [&](double edge) { return static_cast<int32_t>(std::floor(snap(edge))) + 1; };
            const auto outFromLow = [&](double edge) { return static_cast<int32_t>(std::ceil(snap(edge))) - 1; };
            const auto inFromHigh = [&](double edge) { return static_cast<int32_t>(std::ceil(snap(edge))) - 1; };
            const auto outFromHigh = [&](double edge) { return static_cast<int32_t>(std::floor(snap(edge))) + 1; };
            const auto x = static_cast<int32_t>(std::lround(face.CentreX()));
            const auto y = static_cast<int32_t>(std::lround(face.CentreY()));
            return {
                {"centre", x, y, true},
                {"just inside the left edge", inFromLow(face.left), y, true},
                {"just inside the right edge", inFromHigh(face.right), y, true},
                {"just inside the top edge", x, inFromLow(face.top), true},
                {"just inside the bottom edge", x, inFromHigh(face.bottom), true},
                {"just outside the left edge", outFromLow(face.left), y, false},
                {"just outside the right edge", outFromHigh(face.right), y, false},
                {"just outside the top edge", x, outFromLow(face.top), false},
                {"just outside the bottom edge", x, outFromHigh(face.bottom), false},
            };
        }

        // Clicks each spot on the shown button, showing it afresh after a
        // click that left its scene. With `leads`, the button leads to another
        // scene: the game leaves the scene exactly when the button is pressed.
        static void CheckSpots(const ButtonRecord& record, const std::vector<Spot>& spots, EntityID button,
                               bool leads)
        {
            for (const Spot& spot : spots)
            {
                SCOPED_TRACE(record.Key() + ", " + spot.What + " (" + std::to_string(spot.X) +
                             ", " + std::to_string(spot.Y) + ")");
                if (button == ECS::NULL_ENTITY)
                    button = PlayUntilShown(record);
                ASSERT_NE(button, ECS::NULL_ENTITY) << "the button is never shown";
                ASSERT_GE(spot.X, 0);
                ASSERT_GE(spot.Y, 0);
                ASSERT_LT(spot.X, kWidth);
                ASSERT_LT(spot.Y, kHeight);

                EXPECT_EQ(Click(spot.X, spot.Y, button), spot.Presses);
                const bool left = NextSceneName() != record.Scene || PlayedSceneName() != record.Scene;
                if (leads)
                    EXPECT_EQ(left, spot.Presses) << "scene " << PlayedSceneName() << ", next " << NextSceneName();
                if (left)
                    button = ECS::NULL_ENTITY;
            }
        }

        static inline std::string s_Failure;
    };

    // The program's window, seen by the game through its client rectangle.
    TEST_F(ButtonClicks, TheGameSeesTheProgramsWindowSize)
    {
        ASSERT_NE(PlayUntilShown(kScreens[0]), ECS::NULL_ENTITY);
        EXPECT_EQ(System::g_ViewportRect->Width, static_cast<float>(kWidth));
        EXPECT_EQ(System::g_ViewportRect->Height, static_cast<float>(kHeight));
    }

    // The menu as the program draws it, with the click area of each button
    // (as the button system measures it) outlined in yellow, for a person to
    // look at: pictures/menu_click_areas.png in the build tree.
    TEST_F(ButtonClicks, TheMenuIsPicturedWithItsClickAreas)
    {
        ASSERT_NE(PlayUntilShown(kScreens[0]), ECS::NULL_ENTITY);
        g_Application->OnEngineRender();
        std::vector<unsigned char> picture = VantorTest::ReadWindow(kWidth, kHeight);
        Graphics::g_GLContext->SwapBuffers();

        int outlined = 0;
        for (const auto& [entity, record] : System::g_EntityPool->Entities)
        {
            const ECS::Button* button = Get<ECS::Button>(entity);
            const ECS::Transform* transform = Get<ECS::Transform>(entity);
            if (!button || !transform || !transform->InScreenSpace)
                continue;
            const float w = transform->parentScale.x * button->Scale.x * (0.5f * transform->Scale.x);
            const float h = transform->parentScale.y * button->Scale.y * (0.5f * transform->Scale.y);
            const vek::Vector3<float> centre = transform->GetGlobalPosition();
            const Box area = ToWindow(centre.x - w, centre.y - h, centre.x + w, centre.y + h);
            const auto clampX = [](double x) { return std::clamp(static_cast<int32_t>(std::lround(x)), 0, kWidth - 1); };
            const auto clampY = [](double y) { return std::clamp(static_cast<int32_t>(std::lround(y)), 0, kHeight - 1); };
            const int32_t x0 = clampX(area.left), x1 = clampX(area.right), y0 = clampY(area.top), y1 = clampY(area.bottom);
            for (int32_t y = y0; y <= y1; ++y)
                for (int32_t x = x0; x <= x1; ++x)
                    if (x - x0 < 3 || x1 - x < 3 || y - y0 < 3 || y1 - y < 3)
                    {
                        unsigned char* pixel = &picture[(static_cast<size_t>(y) * kWidth + x) * 3];
                        pixel[0] = 255;
                        pixel[1] = 230;
                        pixel[2] = 0;
                    }
            ++outlined;
        }
        EXPECT_EQ(outlined, 1) << "the menu has one button";
        const fs::path path = fs::path(VANTOR_PICTURES_DIR) / "menu_click_areas.png";
        EXPECT_TRUE(VantorTest::WritePicture(path, kWidth, kHeight, picture)) << path;
        std::printf("[ picture ] %s\n", path.c_str());
    }

    // The three screens with a button: its face, the title and an empty
    // corner.
    TEST_F(ButtonClicks, OnEachScreenOnlyTheButtonsFacePresses)
    {
        for (const ButtonRecord& screen : kScreens)
        {
            SCOPED_TRACE(screen.Scene);
            const EntityID button = PlayUntilShown(screen);
            ASSERT_NE(button, ECS::NULL_ENTITY);
            const Box face = Face(button);
            EXPECT_NEAR(face.right - face.left, 256.0 * kWidth / 1600.0, 1e-3) << "the face is 256 units wide";
            EXPECT_NEAR(face.bottom - face.top, 64.0 * kHeight / 900.0, 1e-3) << "the face is 64 units high";
            const std::optional<Box> title = TextBox(EntityNamed("Title"));
            ASSERT_TRUE(title) << "the screen has a title";

            std::vector<Spot> spots = FaceSpots(face);
            spots.push_back({"the title", static_cast<int32_t>(title->CentreX()),
                             static_cast<int32_t>(title->CentreY()), false});
            spots.push_back({"the top right corner", kWidth - 4, 4, false});
            spots.push_back({"the bottom left corner", 4, kHeight - 4, false});
            CheckSpots(screen, spots, button, true);
        }
    }

    // Every other button record of the project, the same way at its face.
    // The shipped project has no button besides the screens' ones above, so
    // the loop below clicks nothing today: it guards the content to come, a
    // button added to any scene being clicked here without a test of its own.
    TEST_F(ButtonClicks, EveryOtherButtonOfTheProjectPressesExactlyOnItsFace)
    {
        const std::vector<ButtonRecord> buttons = ProjectButtons(fs::path(VantorTest::SourceDir()) / "Orlinde");
        const auto isScreen = [](const ButtonRecord& record) {
            return std::any_of(std::begin(kScreens), std::end(kScreens),
                               [&](const ButtonRecord& screen) { return screen.Key() == record.Key(); });
        };
        for (const ButtonRecord& screen : kScreens)
            EXPECT_EQ(std::count_if(buttons.begin(), buttons.end(),
                                    [&](const ButtonRecord& record) { return record.Key() == screen.Key(); }),
                      1)
                << screen.Key() << " is found once";

        for (const ButtonRecord& record : buttons)
        {
            if (isScreen(record))
                continue;
            SCOPED_TRACE(record.Key());
            ASSERT_FALSE(record.Scene.empty()) << "a button outside a scene's layers is not clicked by this table";
            const EntityID button = PlayUntilShown(record);
            ASSERT_NE(button, ECS::NULL_ENTITY) << "the button is never shown";
            CheckSpots(record, FaceSpots(Face(button)), button, false);
        }
    }
}
