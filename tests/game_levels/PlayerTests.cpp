// The player's own blueprint in a boss level, run through the project loader,
// the blueprint runtime and every system: held keys walk the player through
// its body's velocity, the camera follows it, and an enemy projectile that
// reaches it hurts it once per hit cooldown.

#include <filesystem>
#include <fstream>

#include <rapidjson/document.h>
#include <rapidjson/istreamwrapper.h>

#include "LevelFixture.h"
#include "Platform/Win32Messages.h"
#include "Vantor/Blueprint/BlueprintManager.h"
#include "Vantor/GameState.h"
#include "Vantor/Graphics/Camera.h"
#include "Vantor/Systems/Scripting/Boss1System.h"
#include "Vantor/Systems/Scripting/GameplayCommon.h"
#include "support/TestSupport.h"

namespace GameTest
{
    namespace
    {
        using namespace Vantor::ECS;

        class PlayerControl : public Level
        {
        protected:
            void SetUp() override
            {
                Game::SetUp();
                Start("Level_1");
            }

            bool Paused() const { return *GlobalValue<bool>("PAUSE") || *GlobalValue<bool>("GLOBAL_PAUSE"); }

            // Frames with the keys held, then one with them let go, sent as
            // the program sends them: the held-key events of each game step go
            // out after its update, so the velocity they set is carried out by
            // the physics steps that follow. Gives the physics steps that
            // carried it: those of the second frame to the last.
            int Hold(std::initializer_list<uint8_t> keys, int frames)
            {
                input.HeldKeys = keys;
                int steps = 0;
                for (int i = 0; i <= frames; ++i)
                {
                    if (i == frames)
                        input.HeldKeys.clear();
                    Frame();
                    if (i > 0)
                        steps += Vantor::System::g_FrameTimer->StepCount;
                }
                return steps;
            }

            vek::Vector3<float> PlayerAt() const { return Get<Transform>(player)->GetGlobalPosition(); }

            // The boss waits at the far end of the arena, so that only the
            // test's own spawns reach the player.
            void KeepTheBossAway()
            {
                Place(boss, {-5.0f, Get<Transform>(boss)->Translation.y, -40.0f});
                Get<NavAgent>(boss)->Speed = 0.0f;
                Get<Boss1>(boss)->speed = 0.0f;
            }

            static constexpr float kSpeed = 10.0f;      // the blueprint's "Speed"
            static constexpr float kFixedStep = 0.016f; // the physics step
        };
    }

    TEST_F(PlayerControl, EveryShippedBlueprintLoadsWithAllItsNodesAndLinks)
    {
        // A node of an unknown kind or a pin of another name or type would be
        // dropped on loading, and its links with it, without failing the load.
        const fs::path folder = fs::path(VantorTest::SourceDir()) / "Orlinde" / "Blueprints";
        size_t checked = 0;
        for (const fs::directory_entry& entry : fs::directory_iterator(folder))
        {
            if (entry.path().filename().string().starts_with("_"))
                continue;
            SCOPED_TRACE(entry.path().filename().string());
            std::ifstream file(entry.path());
            rapidjson::IStreamWrapper stream(file);
            rapidjson::Document document;
            document.ParseStream(stream);
            ASSERT_FALSE(document.HasParseError());
            size_t nodes = 0, links = 0;
            for (const auto& graph : document["Graphs"].GetArray())
            {
                nodes += graph["Graph"]["Nodes"].Size();
                links += graph["Graph"]["Links"].Size();
            }

            const Vantor::BlueprintID id = Vantor::g_BlueprintManager->GetBlueprintID(document["Name"].GetString());
            const Vantor::Blueprint* blueprint = Vantor::g_BlueprintManager->GetBlueprint(id);
            ASSERT_NE(blueprint, nullptr);
            size_t loadedNodes = 0, loadedLinks = 0;
            for (const auto& graph : blueprint->Graphs)
            {
                loadedNodes += graph->Nodes.size();
                loadedLinks += graph->Links.size();
            }
            EXPECT_EQ(loadedNodes, nodes);
            EXPECT_EQ(loadedLinks, links);
            ++checked;
        }
        EXPECT_GE(checked, 6u);
        EXPECT_EQ(Get<Script>(player)->blueprint, Vantor::g_BlueprintManager->GetBlueprintID("PlayerController"));
    }

    TEST_F(PlayerControl, HeldKeysWalkThePlayerOnceTheIntroIsOver)
    {
        // During the intro the game is paused and the keys do nothing.
        ASSERT_TRUE(Paused());
        const vek::Vector3<float> start = PlayerAt();
        Hold({'D', 'W'}, 10);
        EXPECT_FLOAT_EQ(PlayerAt().x, start.x);
        EXPECT_FLOAT_EQ(PlayerAt().z, start.z);

        ASSERT_TRUE(RunUntil([&] { return !Paused(); }, 12.0f));
        KeepTheBossAway();
        struct Row
        {
            const char* Name;
            std::initializer_list<uint8_t> Keys;
            float X; // steps along x and z per physics step, in units of speed x fixed step
            float Z;
        };
        using namespace Vantor::Platform;
        const Row rows[] = {
            {.Name = "D", .Keys = {'D'}, .X = 1.0f, .Z = 0.0f},
            {.Name = "A", .Keys = {'A'}, .X = -1.0f, .Z = 0.0f},
            {.Name = "W", .Keys = {'W'}, .X = 0.0f, .Z = -1.0f},
            {.Name = "S", .Keys = {'S'}, .X = 0.0f, .Z = 1.0f},
            {.Name = "arrows", .Keys = {VK_LEFT, VK_UP}, .X = -1.0f, .Z = -1.0f},
            {.Name = "right and down arrows", .Keys = {VK_RIGHT, VK_DOWN}, .X = 1.0f, .Z = 1.0f},
            {.Name = "opposite keys", .Keys = {'A', 'D'}, .X = 0.0f, .Z = 0.0f},
        };
        constexpr int frames = 12;
        for (const Row& row : rows)
        {
            SCOPED_TRACE(row.Name);
            // The keys set the body's velocity, which the fixed physics steps
            // carry out: at 60 frames a second about one step a frame.
            const vek::Vector3<float> from = PlayerAt();
            const int steps = Hold(row.Keys, frames);
            EXPECT_GE(steps, frames - 1);
            EXPECT_LE(steps, frames + 1);
            const float step = kSpeed * kFixedStep * static_cast<float>(steps);
            EXPECT_NEAR(PlayerAt().x, from.x + row.X * step, 1e-3f);
            EXPECT_NEAR(PlayerAt().y, from.y, 1e-5f);
            EXPECT_NEAR(PlayerAt().z, from.z + row.Z * step, 1e-3f);
            // Released, the player stands.
            const vek::Vector3<float> stop = PlayerAt();
            Run(0.1f);
            EXPECT_NEAR(PlayerAt().x, stop.x, 1e-5f);
            EXPECT_NEAR(PlayerAt().z, stop.z, 1e-5f);
        }
    }

    TEST_F(PlayerControl, TheCameraFollowsThePlayerAtTheOffset)
    {
        ASSERT_TRUE(RunUntil([&] { return !Paused(); }, 12.0f));
        KeepTheBossAway();
        auto expectFollowing = [&] {
            const vek::Vector3<float> at = PlayerAt();
            const vek::Vector3<float> offset = *GlobalValue<vek::Vector3<float>>("camera_offset");
            const glm::vec3& camera = Vantor::Graphics::g_Camera->Position;
            EXPECT_NEAR(camera.x, at.x + offset.x, 1e-4f);
            EXPECT_NEAR(camera.y, at.y + offset.y, 1e-4f);
            EXPECT_NEAR(camera.z, at.z + offset.z, 1e-4f);
        };
        // The camera moves in the frame after the player's: each frame's
        // blueprint places it before the systems move anything.
        Frame();
        expectFollowing();
        // North-east, clear of the south wall that would push it back.
        Hold({'D', 'W'}, 20);
        Frame();
        expectFollowing();
        // A changed offset (the skill dips it) is followed too.
        SetGlobal("camera_offset", vek::Vector3<float>{1.0f, 12.0f, 6.0f});
        Frame();
        expectFollowing();
    }

    TEST_F(PlayerControl, AnEnemyProjectileHurtsOncePerHitCooldown)
    {
        ASSERT_TRUE(RunUntil([&] { return !Paused(); }, 12.0f));
        KeepTheBossAway();
        Run(0.6f); // the hit timer is past its cooldown
        const float full = PlayerHealth();
        ASSERT_GT(*GlobalValue<float>("IsHit"), 0.5f);

        // A still energy ball on the player's spot, lasting long enough for
        // three cooldowns.
        const vek::Vector3<float> at = PlayerAt();
        const EntityID ball = SpawnPrefab("EnergyBall", [&](Entity& spawned) {
            spawned.GetComponent<Transform>()->Translation = at;
            spawned.GetComponent<Projectile>()->LifeSpan = 1.4f;
        });
        ASSERT_NE(ball, NULL_ENTITY);
        ASSERT_TRUE(RunUntil([&] { return PlayerHealth() < full; }, 0.1f));
        EXPECT_FLOAT_EQ(PlayerHealth(), full - 10.0f);
        EXPECT_LT(*GlobalValue<float>("IsHit"), 2 * kStep);

        // Standing in it, the player is hurt again only when the cooldown ran out.
        Run(0.4f);
        EXPECT_FLOAT_EQ(PlayerHealth(), full - 10.0f);
        ASSERT_TRUE(RunUntil([&] { return PlayerHealth() < full - 10.0f; }, 0.2f));
        EXPECT_FLOAT_EQ(PlayerHealth(), full - 20.0f);
        // The hit shows as the red vignette while the timer is fresh.
        Frame();
        EXPECT_GT(Vantor::Graphics::g_Camera->vignetteColor.x, 0.5f);

        // Once the ball is gone nothing hurts any more.
        ASSERT_TRUE(RunUntil([&] { return !Vantor::System::g_EntityPool->HasEntity(ball); }, 1.5f));
        const float after = PlayerHealth();
        Run(1.0f);
        EXPECT_FLOAT_EQ(PlayerHealth(), after);
        ExpectNoGameplayWarnings();
    }

    TEST_F(PlayerControl, OtherTriggersDoNotHurtThePlayer)
    {
        ASSERT_TRUE(RunUntil([&] { return !Paused(); }, 12.0f));
        KeepTheBossAway();
        Run(0.6f);
        const float full = PlayerHealth();
        const vek::Vector3<float> at = PlayerAt();
        // The same ball fired by the player's side.
        const EntityID ball = SpawnPrefab("EnergyBall", [&](Entity& spawned) {
            spawned.GetComponent<Transform>()->Translation = at;
            spawned.GetComponent<Collision>()->EntityType = EntityType::MISC;
        });
        ASSERT_NE(ball, NULL_ENTITY);
        Run(1.0f);
        EXPECT_FLOAT_EQ(PlayerHealth(), full);
    }
}
