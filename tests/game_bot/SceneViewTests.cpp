// The game's screens as a person sees them, drawn as the program draws them.
// The menu looks the same however it is reached: after the death screen and
// after the credits it shows the picture and holds the camera of the first
// menu (nothing of the level, the death screen or the ending stays behind).
// Each outro and the ending show their titles on screen and their figure in
// view, reached by play as well as started at. Pictures of each go to the
// build tree.

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <optional>
#include <ostream>
#include <string>
#include <tuple>
#include <vector>

#include "PlayerBot.h"
#include "Vantor/ECS/Components/Components.h"
#include "Vantor/Graphics/Camera.h"
#include "Vantor/Graphics/RenderController.h"
#include "Vantor/Graphics/TextRenderer.h"
#include "Vantor/Project/Project.h"
#include "Vantor/Scene/Scene.h"
#include "Vantor/Systems/Scripting/SequenceFrame.h"
#include "support/TextBox.h"

namespace GameTest
{
    namespace
    {
        using namespace Vantor::ECS;

        constexpr float kDt = 1.0f / 30.0f;

        // What a scene takes over from the camera: its view and its
        // post-processing.
        std::vector<float> CameraView()
        {
            const Vantor::Graphics::Camera& c = *Vantor::Graphics::g_Camera;
            return {static_cast<float>(c.Mode), c.Aspect, c.FOV, c.NearClip, c.FarClip, c.Position.x, c.Position.y,
                    c.Position.z, c.Orientation.x, c.Orientation.y, c.Orientation.z, c.Orientation.w,
                    c.vignette_radius, c.vignette_intensity, c.vignetteColor.r, c.vignetteColor.g,
                    c.vignetteColor.b, c.fogColor.r, c.fogColor.g, c.fogColor.b, c.fog_distance, c.fog_density,
                    c.HDR_exposure, c.HDR_whitePoint, c.HDR_colorScale};
        }

        // Pixels whose colour differs from the other picture's by more than a
        // blend's rounding.
        size_t Differing(const Picture& a, const Picture& b)
        {
            size_t differing = 0;
            for (int row = 0; row < a.Height; ++row)
                for (int column = 0; column < a.Width; ++column)
                {
                    const glm::ivec3 d = glm::abs(a.At(column, row) - b.At(column, row));
                    differing += d.r + d.g + d.b > 48;
                }
            return differing;
        }

        // A screen-space text's glyph box in picture pixels (left, bottom,
        // right, top), as the text renderer lays it out.
        glm::vec4 TextBox(EntityID entity, const Picture& picture)
        {
            const glm::vec4 box = VantorTest::TextBox(entity).value_or(glm::vec4(1e9f, 1e9f, -1e9f, -1e9f));
            const Vantor::Graphics::Camera& camera = *Vantor::Graphics::g_Camera;
            const glm::vec2 toPicture(static_cast<float>(picture.Width) / static_cast<float>(camera.viewportWidth),
                                      static_cast<float>(picture.Height) / static_cast<float>(camera.viewportHeight));
            return {glm::vec2(box.x, box.y) * toPicture, glm::vec2(box.z, box.w) * toPicture};
        }

        // The entity's global position in picture pixels; none behind the camera.
        std::optional<glm::vec2> InPicture(EntityID entity, const Picture& picture)
        {
            const vek::Vector3<float> at =
                g_ECSManager->GetComponentManager().GetComponent<Transform>(entity)->GetGlobalPosition();
            const glm::vec4 clip = Vantor::Graphics::g_Camera->viewProjectionMatrix * glm::vec4(at.x, at.y, at.z, 1.0f);
            if (clip.w <= 1e-4f)
                return std::nullopt;
            const glm::vec2 ndc = glm::vec2(clip) / clip.w;
            return (ndc + 1.0f) * 0.5f * glm::vec2(picture.Width, picture.Height);
        }

        // The entity whose Text holds the string; NULL_ENTITY when none does.
        EntityID Showing(const std::string& string)
        {
            for (const auto& [id, entity] : Vantor::System::g_EntityPool->Entities)
            {
                const Text* text = g_ECSManager->GetComponentManager().GetComponent<Text>(id);
                if (text && text->String == string)
                    return id;
            }
            return NULL_ENTITY;
        }
    }

    class SceneView : public PlayerBot
    {
    protected:
        // Starts play in the named scene instead of the menu.
        void StartAt(const std::string& scene)
        {
            Vantor::System::Project& project = Current();
            ASSERT_EQ(project.Scenes.count(scene), 1u) << scene;
            project.BeginScene = project.Scenes.at(scene).get();
        }

        // Frames until the scene plays, then `seconds` more.
        void Reach(const char* scene, float limit, float seconds)
        {
            ASSERT_TRUE(StepUntil([&] { return SceneIs(scene); }, kDt, limit)) << scene << ", not " << SceneName();
            StepUntil([] { return false; }, kDt, seconds);
        }

        // The menu one second after it begins, its picture saved under the name.
        Picture Menu(const std::string& picture, float limit)
        {
            Reach("MainMenu", limit, 1.0f);
            return TakePicture(picture);
        }

        // The level with its boss's health at zero until the game leaves it.
        void DefeatBoss(const char* level)
        {
            ASSERT_TRUE(StepUntil([&] { return SceneIs(level); }, kDt, 5.0f)) << SceneName();
            ASSERT_TRUE(StepUntil(
                [&] {
                    const EntityID boss = Named("Boss");
                    if (boss != NULL_ENTITY)
                        Get<Health>(boss)->CurrentHealth = 0.0f;
                    return !SceneIs(level);
                },
                kDt, 60.0f))
                << "the boss of " << level << " does not fall";
        }
    };

    TEST_F(SceneView, TheMenuLooksTheSameAfterTheDeathScreenAndAfterTheCredits)
    {
        const Picture first = Menu("menu_first", 5.0f);
        const std::vector<float> firstView = CameraView();
        EXPECT_NE(Showing("Orlinde"), NULL_ENTITY);

        struct Way
        {
            const char* Name;
            std::function<void()> Leave; // from the menu to the screen with a Menu button
        };
        const Way ways[] = {
            {.Name = "menu_after_death",
             .Leave =
                 [&] {
                     // Standing still, the hero falls.
                     Click("StartButton", kDt);
                     ASSERT_TRUE(StepUntil([&] { return SceneIs("Death"); }, kDt, 300.0f)) << SceneName();
                 }},
            {.Name = "menu_after_credits",
             .Leave =
                 [&] {
                     // The ending played through to the credits.
                     ASSERT_TRUE(RequestScene("Game_Ending"));
                     ASSERT_TRUE(StepUntil([&] { return SceneIs("Credits"); }, kDt, 120.0f)) << SceneName();
                 }},
        };
        for (const Way& way : ways)
        {
            SCOPED_TRACE(way.Name);
            way.Leave();
            if (HasFatalFailure())
                return;
            ASSERT_TRUE(StepUntil(
                [&] {
                    const EntityID button = Named("MenuButton");
                    return button != NULL_ENTITY && Get<Meta>(button)->Active;
                },
                kDt, 30.0f));
            Click("MenuButton", kDt);
            const Picture again = Menu(way.Name, 5.0f);
            EXPECT_EQ(CameraView(), firstView);
            const size_t differing = Differing(first, again);
            EXPECT_LT(differing, first.Pixels.size() / 4 / 100)
                << differing << " pixels differ from the first menu's picture";
        }
    }

    namespace
    {
        struct Screen
        {
            const char* Scene;
            // The scene that play comes from: a level, whose boss is
            // defeated, or the outro before the ending.
            const char* From;
            const char* Titles[2];
            // The figure that must be in view, and when (seconds after the
            // scene begins).
            const char* Figure;
            float At;
        };

        const Screen kScreens[] = {
            {"Level_1_Outro", "Level_1", {"The first guardian falls", "Guardian defeated"}, "Sequence", 2.5f},
            {"Level_2_Outro", "Level_2", {"The archon is gone", "Archon defeated"}, "Sequence", 2.5f},
            {"Level_3_Outro", "Level_3", {"The last guardian falls", "Warden defeated"}, "Sequence", 2.5f},
            // The dead boss has risen out of the portal.
            {"Game_Ending", "Level_3_Outro", {"Orlinde is free", nullptr}, "DeadBigBoss", 15.0f},
        };

        void PrintTo(const Screen& screen, std::ostream* out) { *out << screen.Scene; }

        // Each screen started at (false) and reached by play (true).
        using ScreenWay = std::tuple<Screen, bool>;

        // "Level_1_Outro_started_at", "Level_1_Outro_by_play": the test's
        // and the picture's name.
        std::string NameOf(const ScreenWay& way)
        {
            return std::string(std::get<0>(way).Scene) + (std::get<1>(way) ? "_by_play" : "_started_at");
        }

        std::string ScreenName(const ::testing::TestParamInfo<ScreenWay>& info) { return NameOf(info.param); }

        class ScreenView : public SceneView, public ::testing::WithParamInterface<ScreenWay>
        {
        };
    }

    TEST_P(ScreenView, ShowsItsTitlesOnScreenAndItsFigureInView)
    {
        const auto& [screen, byPlay] = GetParam();
        StartAt(byPlay ? screen.From : screen.Scene);
        if (byPlay && std::string(screen.From).find("Outro") == std::string::npos)
        {
            ASSERT_NO_FATAL_FAILURE(DefeatBoss(screen.From));
        }
        ASSERT_NO_FATAL_FAILURE(Reach(screen.Scene, 60.0f, screen.At));
        ASSERT_TRUE(SceneIs(screen.Scene)) << SceneName();
        const Picture picture = TakePicture(NameOf(GetParam()));

        for (const char* title : screen.Titles)
        {
            if (!title)
                continue;
            SCOPED_TRACE(title);
            const EntityID entity = Showing(title);
            ASSERT_NE(entity, NULL_ENTITY);
            ASSERT_TRUE(Get<Meta>(entity)->Active);
            // Wholly on screen, and drawn in the text's white where it stands.
            const glm::vec4 box = TextBox(entity, picture);
            ASSERT_LT(box.x, box.z) << "no glyph of the title is laid out on the screen";
            EXPECT_GE(box.x, 0.0f);
            EXPECT_GE(box.y, 0.0f);
            EXPECT_LE(box.z, static_cast<float>(picture.Width));
            EXPECT_LE(box.w, static_cast<float>(picture.Height));
            size_t white = 0;
            size_t inside = 0;
            for (int row = std::max(0, static_cast<int>(box.y)); row < std::min(picture.Height, static_cast<int>(box.w));
                 ++row)
                for (int column = std::max(0, static_cast<int>(box.x));
                     column < std::min(picture.Width, static_cast<int>(box.z)); ++column)
                {
                    const glm::ivec3 colour = picture.At(column, row);
                    white += std::min({colour.r, colour.g, colour.b}) > 200;
                    ++inside;
                }
            EXPECT_GT(white, inside / 20) << white << " white pixels of " << inside << " in the title's box";
        }

        // The figure stands inside the view, and the picture around it is
        // not the plain background.
        const EntityID figure = Named(screen.Figure);
        ASSERT_NE(figure, NULL_ENTITY);
        const std::optional<glm::vec2> at = InPicture(figure, picture);
        ASSERT_TRUE(at.has_value()) << "the figure is behind the camera";
        ASSERT_TRUE(at->x > 0.05f * picture.Width && at->x < 0.95f * picture.Width &&
                    at->y > 0.05f * picture.Height && at->y < 0.95f * picture.Height)
            << "the figure shows at (" << at->x << ", " << at->y << ") of the " << picture.Width << " x "
            << picture.Height << " picture";
        const int reach = picture.Height / 20;
        glm::ivec3 low(255);
        glm::ivec3 high(0);
        for (int row = std::max(0, static_cast<int>(at->y) - reach); row < std::min(picture.Height, static_cast<int>(at->y) + reach);
             ++row)
            for (int column = std::max(0, static_cast<int>(at->x) - reach);
                 column < std::min(picture.Width, static_cast<int>(at->x) + reach); ++column)
            {
                low = glm::min(low, picture.At(column, row));
                high = glm::max(high, picture.At(column, row));
            }
        const glm::ivec3 spread = high - low;
        EXPECT_GT(spread.r + spread.g + spread.b, 150) << "nothing drawn around the figure";
    }

    INSTANTIATE_TEST_SUITE_P(Screens, ScreenView, ::testing::Combine(::testing::ValuesIn(kScreens), ::testing::Bool()),
                             ScreenName);
}
