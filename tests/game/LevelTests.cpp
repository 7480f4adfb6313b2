// Every boss level played through the project loader and every system, at
// the program's frame rate and at the long frames of a slow machine: the
// intro ends and the boss hurts a player standing near it; the boss's death
// leads to the level's outro and the player's death to the death scene.

#include <tuple>

#include "support/GameFixture.h"
#include "Vantor/Systems/Scripting/GameplayCommon.h"

namespace GameTest
{
    namespace
    {
        using namespace Vantor::ECS;

        // The state-machine values every boss record holds.
        struct Stages
        {
            int32_t Phase = -1, PhaseStage = -1, State = -1;
        };

        template <typename B>
        Stages StagesOf(EntityID boss)
        {
            const B* record = Vantor::ECS::g_ECSManager->GetComponentManager().GetComponent<B>(boss);
            return record ? Stages{record->phase, record->phaseStage, record->state} : Stages{};
        }

        struct LevelCase
        {
            const char* Scene;
            const char* Outro;
            int32_t DeathState; // the boss's dying state
            Stages (*Read)(EntityID);
        };

        const LevelCase kLevels[] = {
            {.Scene = "Level_1", .Outro = "Level_1_Outro", .DeathState = 8, .Read = &StagesOf<Boss1>},
            {.Scene = "Level_2", .Outro = "Level_2_Outro", .DeathState = 9, .Read = &StagesOf<Boss2>},
            {.Scene = "Level_3", .Outro = "Level_3_Outro", .DeathState = 10, .Read = &StagesOf<Boss3>},
        };

        class Level : public Game, public ::testing::WithParamInterface<std::tuple<LevelCase, float>>
        {
        protected:
            void SetUp() override
            {
                frameTime = std::get<1>(GetParam());
                Game::SetUp();
                Load();
                Play(Case().Scene);
                boss = Named("Boss");
                player = Named("Player");
                ASSERT_NE(boss, NULL_ENTITY);
                ASSERT_NE(player, NULL_ENTITY);
            }

            static const LevelCase& Case() { return std::get<0>(GetParam()); }
            Stages Now() const { return Case().Read(boss); }
            // The first phase's states have begun.
            bool IntroOver() const { return Now().Phase == 0 && Now().PhaseStage == 1; }
            float PlayerHealth() const { return Get<Health>(player)->CurrentHealth; }

            EntityID boss = NULL_ENTITY;
            EntityID player = NULL_ENTITY;
        };
    }

    TEST_P(Level, TheIntroEndsAndTheBossHurtsThePlayer)
    {
        ASSERT_TRUE(RunUntil([&] { return IntroOver(); }, 20.0f)) << "phase stage " << Now().PhaseStage;
        EXPECT_FALSE(*GlobalValue<bool>("PAUSE"));
        const Vantor::ECS::Transform& at = *Get<Transform>(boss);
        Place(player, {at.GetGlobalPosition().x - 4.0f, 5.0f, at.GetGlobalPosition().z + 4.0f});
        const float before = PlayerHealth();
        ASSERT_TRUE(RunUntil([&] { return PlayerHealth() < before; }, 40.0f)) << "state " << Now().State;
        for (const std::string& warning : ProjectTest::Warnings())
            EXPECT_NE(warning.rfind("Gameplay", 0), 0u) << warning;
    }

    TEST_P(Level, TheBossDiesIntoTheOutro)
    {
        ASSERT_TRUE(RunUntil([&] { return IntroOver(); }, 20.0f));
        Get<Health>(boss)->CurrentHealth = 0.0f;
        ASSERT_TRUE(RunUntil([&] { return Now().State == Case().DeathState; }, 1.0f)) << "state " << Now().State;
        EXPECT_EQ(NextSceneName(), Case().Scene);
        ASSERT_TRUE(RunUntil([&] { return NextSceneName() != Case().Scene; }, 6.0f));
        EXPECT_EQ(NextSceneName(), Case().Outro);
        RunFrames(3);
        EXPECT_EQ(SceneName(), Case().Outro);
    }

    TEST_P(Level, ThePlayersDeathLeadsToTheDeathScene)
    {
        ASSERT_TRUE(RunUntil([&] { return IntroOver(); }, 20.0f));
        Get<Health>(player)->CurrentHealth = 0.0f;
        ASSERT_TRUE(RunUntil([&] { return NextSceneName() != Case().Scene; }, 6.0f));
        EXPECT_EQ(NextSceneName(), "Death");
        EXPECT_TRUE(*GlobalValue<bool>("GAMEOVER"));
        RunFrames(3);
        EXPECT_EQ(SceneName(), "Death");
    }

    INSTANTIATE_TEST_SUITE_P(Game, Level, ::testing::Combine(::testing::ValuesIn(kLevels), ::testing::ValuesIn(kFrameTimes)),
                             [](const ::testing::TestParamInfo<std::tuple<LevelCase, float>>& info) {
                                 return std::string(std::get<0>(info.param).Scene) + "_" +
                                        FrameTimeName(std::get<1>(info.param));
                             });
}

namespace GameTest
{
    namespace
    {
        class LevelContent : public Game
        {
        };
    }

    // The second boss teleports between at least nine points; the third leaps
    // to its first waypoint and summons a minion at each of the others. Every
    // point lies inside the arena the charges keep to.
    TEST_F(LevelContent, TheBossesHaveTheirPoints)
    {
        using namespace Vantor::ECS;
        Load();
        // Each level's arena lies where its boss's camera moves look; its
        // walls bound it.
        auto inside = [](float x, float z) {
            auto wall = [](const char* name) { return Get<Transform>(Named(name))->Translation; };
            return x > wall("WallWest").x && x < wall("WallEast").x && z > wall("WallNorth").z && z < wall("WallSouth").z;
        };

        Play("Level_2");
        const Boss2* archon = Get<Boss2>(Named("Boss"));
        ASSERT_NE(archon, nullptr);
        EXPECT_GE(archon->telepoints.size(), 9u);
        for (const auto& point : archon->telepoints)
            EXPECT_TRUE(inside(point.x, point.y)) << point.x << ", " << point.y;

        Play("Level_3");
        const EntityID warden = Named("Boss");
        ASSERT_NE(Get<Boss3>(warden), nullptr);
        const NavAgent* agent = Get<NavAgent>(warden);
        ASSERT_NE(agent, nullptr);
        EXPECT_GE(agent->Waypoints.size(), 3u);
        for (const auto& point : agent->Waypoints)
            EXPECT_TRUE(inside(point.x, point.z)) << point.x << ", " << point.z;
    }
}
