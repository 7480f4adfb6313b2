// How the fighters of each boss level are drawn: one quad each, from their
// animation, turned to face the camera so that the steep view does not slant
// them; each frame of the hero one whole cell of its sheet; and their health
// bars, turned the same way, above them.

#define GLM_ENABLE_EXPERIMENTAL
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include <cstdio>

#include "LevelFixture.h"
#include "Vantor/Systems/Scripting/GameplayCommon.h"
#include "support/TestSupport.h"
#include "Vantor/Graphics/Camera.h"
#include "Vantor/Prefab/PrefabManager.h"

namespace GameTest
{
    namespace
    {
        using namespace Vantor::ECS;

        class Figures : public Level
        {
        };
    }

    TEST_F(Figures, TheBossAndThePlayerFaceTheCameraAndTheBossIsDrawnOnce)
    {
        for (const char* scene : {"Level_1", "Level_2", "Level_3"})
        {
            SCOPED_TRACE(scene);
            Start(scene);
            // The camera looks along the conjugate of its orientation applied to -z.
            const glm::quat orientation = glm::normalize(Vantor::Graphics::g_Camera->Orientation);
            const glm::vec3 view = glm::conjugate(orientation) * glm::vec3(0.0f, 0.0f, -1.0f);
            for (EntityID figure : {boss, player})
            {
                SCOPED_TRACE(Name(figure));
                Transform transform = *Get<Transform>(figure);
                transform.UpdateModelMatrix();
                const glm::vec3 facing = glm::normalize(glm::vec3(transform.model[2]));
                EXPECT_GT(glm::dot(facing, -view), 0.9999f);
            }
            // The animations draw the boss and the player; a sprite of the
            // whole sheet would be drawn over them.
            for (EntityID figure : {boss, player})
            {
                EXPECT_NE(Get<Animator>(figure), nullptr);
                EXPECT_EQ(Get<Sprite>(figure), nullptr);
            }
        }
        // The figures the bosses call up stand the same way.
        for (const char* prefab : {"Boss2Clone", "Boss3Minion"})
        {
            SCOPED_TRACE(prefab);
            Vantor::ECS::Entity* figure = Vantor::g_PrefabManager->GetPrefab(prefab);
            ASSERT_NE(figure, nullptr);
            EXPECT_EQ(figure->GetComponent<Sprite>(), nullptr);
            EXPECT_FLOAT_EQ(figure->GetComponent<Transform>()->Rotation.x, Get<Transform>(boss)->Rotation.x);
        }
    }

    TEST_F(Figures, EachFrameOfTheHeroShowsOneWholeCellOfItsSheet)
    {
        // The sheet's size from its PNG header: width and height, big-endian,
        // at bytes 16 to 23.
        const fs::path sheet = fs::path(VantorTest::SourceDir()) / "Orlinde" / "res" / "hero.png";
        std::FILE* file = std::fopen(sheet.c_str(), "rb");
        ASSERT_NE(file, nullptr);
        unsigned char header[24] = {};
        const size_t read = std::fread(header, 1, sizeof header, file);
        std::fclose(file);
        ASSERT_EQ(read, sizeof header);
        auto word = [&](int at) { return float((header[at] << 24) | (header[at + 1] << 16) | (header[at + 2] << 8) | header[at + 3]); };
        const float width = word(16), height = word(20);
        ASSERT_GT(height, 0.0f);

        Start("Level_1");
        const auto group = Get<Animator>(player)->group;
        ASSERT_TRUE(Vantor::System::g_AnimationManager->HasAnimationGroup(group));
        size_t frames = 0;
        for (const auto& clip : Vantor::System::g_AnimationManager->AnimationGroups.at(group).Animations)
            for (const auto& frame : clip.Frames)
            {
                SCOPED_TRACE(clip.Name);
                // One square cell, whole: as wide as the sheet is high,
                // starting on a cell's edge.
                EXPECT_NEAR((frame.TexMax.x - frame.TexMin.x) * width, height, 0.5f);
                const float cells = frame.TexMin.x * width / height;
                EXPECT_NEAR(cells, std::round(cells), 1e-3f);
                EXPECT_EQ(frame.TexMin.y, 0.0f);
                EXPECT_EQ(frame.TexMax.y, 1.0f);
                ++frames;
            }
        EXPECT_GE(frames, 4u);
    }

    TEST_F(Figures, TheHealthBarsStandAboveTheFiguresFacingTheCameraAndShrinkWithTheHealth)
    {
        for (const char* scene : {"Level_1", "Level_2", "Level_3"})
        {
            SCOPED_TRACE(scene);
            Start(scene);
            // The camera where play keeps it, at its offset from the player,
            // and the boss in front of the player as in the fight (an intro
            // may hold it out of sight).
            const vek::Vector3<float> at = Get<Transform>(player)->GetGlobalPosition();
            Place(boss, {at.x + 3.0f, at.y, at.z - 10.0f});
            const vek::Vector3<float> eye = at + *GlobalValue<vek::Vector3<float>>("camera_offset");
            Vantor::Graphics::g_Camera->Position = {eye.x, eye.y, eye.z};
            Vantor::Graphics::g_Camera->Update();
            const glm::mat4& viewProjection = Vantor::Graphics::g_Camera->viewProjectionMatrix;
            const glm::quat orientation = glm::normalize(Vantor::Graphics::g_Camera->Orientation);
            const glm::vec3 view = glm::conjugate(orientation) * glm::vec3(0.0f, 0.0f, -1.0f);
            auto onScreen = [&](const glm::mat4& model, glm::vec2 corner) {
                const glm::vec4 clip = viewProjection * model * glm::vec4(corner, 0.0f, 1.0f);
                return glm::vec2(clip) / clip.w;
            };
            for (EntityID figure : {boss, player})
            {
                SCOPED_TRACE(Name(figure));
                Health& health = *Get<Health>(figure);
                EXPECT_TRUE(health.ShowHealthBar);
                // The bar as the health system places it.
                auto barModel = [&] {
                    Transform bar;
                    bar.Translation = health.barTransform.Translation + Get<Transform>(figure)->Translation;
                    bar.Rotation = health.barTransform.Rotation;
                    bar.Scale = health.barTransform.Scale;
                    bar.UpdateModelMatrix();
                    return bar.model;
                };
                Transform body = *Get<Transform>(figure);
                body.UpdateModelMatrix();
                const glm::mat4 bar = barModel();
                EXPECT_GT(glm::dot(glm::normalize(glm::vec3(bar[2])), -view), 0.9999f) << "faces the camera";
                // Above the figure's top edge on screen, centred on it.
                const glm::vec2 top = onScreen(body.model, {0.0f, 0.5f});
                const glm::vec2 centre = onScreen(bar, {0.0f, 0.0f});
                EXPECT_GT(onScreen(bar, {0.0f, -0.5f}).y, top.y);
                EXPECT_NEAR(centre.x, top.x, 1e-3f);
                EXPECT_LT(centre.y - top.y, 0.2f) << "close above it";
                // Coloured, not grey.
                ASSERT_FALSE(health.barSprite.Frames.empty());
                const auto& colour = health.barSprite.Frames[0].Colour;
                EXPECT_GT(std::max({colour.x, colour.y, colour.z}) - std::min({colour.x, colour.y, colour.z}), 0.4f);
                // Full at the start, half as wide at half health, its left end
                // kept.
                EXPECT_GT(health.barWidth, 0.0f);
                EXPECT_FLOAT_EQ(health.barTransform.Scale.x, health.barWidth);
                const float left = health.barTransform.Translation.x - health.barTransform.Scale.x * 0.5f;
                health.TakeDamage(health.MaxHealth * 0.5f);
                EXPECT_FLOAT_EQ(health.barTransform.Scale.x, health.barWidth * 0.5f);
                EXPECT_FLOAT_EQ(health.barTransform.Translation.x - health.barTransform.Scale.x * 0.5f, left);
            }
        }
    }
}
