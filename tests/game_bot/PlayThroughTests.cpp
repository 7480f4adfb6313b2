// The shipped game played by a bot from the menu to the credits and back to
// the menu, with the mouse and keys only: it must beat each boss with the
// hero's shots, in one game from each seed of a table. Each level's game
// time is printed; pictures of the way (menu, levels, ending, credits) go to
// the build tree.

#include <algorithm>
#include <cstdio>

#include "PlayerBot.h"
#include "Vantor/ECS/Components/Components.h"
#include "Vantor/ECS/ECSManager.h"
#include "Vantor/Graphics/Camera.h"
#include "Vantor/Systems/Scripting/GameplayCommon.h"

namespace GameTest
{
    namespace
    {
        using namespace Vantor::ECS;

        struct Stage
        {
            const char* Level;
            const char* Outro;
            const char* Picture;
        };

        const Stage kStages[] = {
            {.Level = "Level_1", .Outro = "Level_1_Outro", .Picture = "level_1"},
            {.Level = "Level_2", .Outro = "Level_2_Outro", .Picture = "level_2"},
            {.Level = "Level_3", .Outro = "Level_3_Outro", .Picture = "level_3"},
        };

        // The longest a boss fight may take before the bot counts as stuck.
        constexpr float kFightLimit = 420.0f;
    }

    class PlayThrough : public PlayerBot
    {
    protected:
        // Plays one boss level from its first frame until the game leaves it
        // for its outro; whether the hero lived through it.
        bool Fight(const Stage& stage, float dt, bool pictures)
        {
            const double start = Clock;
            const EntityID boss = Named("Boss");
            const EntityID hero = Named("Player");
            EXPECT_NE(boss, NULL_ENTITY);
            EXPECT_NE(hero, NULL_ENTITY);
            double fallen = -1.0;
            double seen = -1.0;
            float bossHealth = HealthOf(boss);
            bool pictured = !pictures;
            double following = -1.0;
            while (SceneIs(stage.Level) && Clock - start < kFightLimit)
            {
                if (fallen < 0.0 && HealthOf(boss) <= 0.0f)
                    fallen = Clock - start;
                bossHealth = HealthOf(boss);
                if (seen < 0.0 && Visible(boss))
                    seen = Clock - start;
                // The picture: the hero's camera has followed it for a second
                // (no boss move holds a far view), a shot is on its way, and both
                // figures with their bars are inside the view (in the first half
                // minute well inside, later nearer an edge too).
                following = Vantor::Graphics::g_Camera->Position.y < 60.0f ? std::max(following, 0.0) + dt : -1.0;
                if (!pictured && following > 1.0 && !*GlobalValue<bool>("PAUSE") && ShotInFlight() &&
                    Visible(boss, Clock - start < 30.0 ? 0.18f : 0.06f) && Visible(hero, 0.12f))
                {
                    TakePicture(stage.Picture);
                    pictured = true;
                }
                FightFrame(dt);
            }
            ReleaseKeys();
            LeftButton(false);
            const double took = Clock - start;
            if (SceneName() == "Death")
            {
                // Dodging is not perfect: the bosses aim with chance in their
                // choices, and now and then one gets through.
                std::printf("[ bot ] %s at frames of %.4f s: the hero fell after %.1f s of game time\n", stage.Level,
                            dt, took);
                return false;
            }
            EXPECT_TRUE(pictured) << stage.Level << ": no moment with both figures in view and a shot in flight";
            // The boss comes into view with its entrance.
            EXPECT_GE(seen, 0.0) << stage.Level;
            EXPECT_LT(seen, 40.0) << stage.Level;
            EXPECT_GE(fallen, 0.0) << stage.Level << ": the boss still has " << bossHealth << " health after "
                                   << took << " s";
            EXPECT_EQ(SceneName(), stage.Outro) << stage.Level;
            std::printf("[ bot ] %s at frames of %.4f s: the boss fell after %.1f s, the level ended after %.1f s "
                        "of game time\n",
                        stage.Level, dt, fallen, took);
            return true;
        }

        // From the menu to the credits, then back to the menu; false when the
        // hero fell on the way and the game went back to the menu (a failed
        // check ends the play and gives true, the failure being reported).
        bool FromMenuToCredits(float dt, bool pictures)
        {
            SCOPED_TRACE(::testing::Message() << "frames of " << dt << " s");
            EXPECT_TRUE(StepUntil([&] { return SceneIs("MainMenu"); }, dt, 5.0f)) << SceneName();
            if (::testing::Test::HasFailure())
                return true;
            if (pictures)
            {
                StepUntil([] { return false; }, dt, 1.0f);
                TakePicture("menu");
            }
            Click("StartButton", dt);
            for (const Stage& stage : kStages)
            {
                EXPECT_TRUE(StepUntil([&] { return SceneIs(stage.Level); }, dt, 90.0f)) << SceneName();
                if (::testing::Test::HasFailure())
                    return true;
                if (!Fight(stage, dt, pictures))
                {
                    // As a person would: the death screen's way back to the menu.
                    const bool shown = StepUntil(
                        [&] {
                            const EntityID menu = Named("MenuButton");
                            return SceneIs("Death") && menu != NULL_ENTITY && Get<Meta>(menu)->Active;
                        },
                        dt, 30.0f);
                    EXPECT_TRUE(shown) << SceneName();
                    if (!shown)
                        return true;
                    Click("MenuButton", dt);
                    EXPECT_TRUE(StepUntil([&] { return SceneIs("MainMenu"); }, dt, 5.0f)) << SceneName();
                    return ::testing::Test::HasFailure();
                }
                if (::testing::Test::HasFailure())
                    return true;
            }
            EXPECT_TRUE(StepUntil([&] { return SceneIs("Game_Ending"); }, dt, 60.0f)) << SceneName();
            if (pictures)
            {
                StepUntil([] { return false; }, dt, 14.0f);
                TakePicture("ending");
            }
            EXPECT_TRUE(StepUntil([&] { return SceneIs("Credits"); }, dt, 90.0f)) << SceneName();
            if (pictures)
            {
                StepUntil([] { return false; }, dt, 1.0f);
                TakePicture("credits");
            }
            // The credits stay until the player goes back to the menu.
            StepUntil([] { return false; }, dt, 2.0f);
            EXPECT_EQ(SceneName(), "Credits");
            Click("MenuButton", dt);
            EXPECT_TRUE(StepUntil([&] { return SceneIs("MainMenu"); }, dt, 2.0f)) << SceneName();
            return true;
        }
    };

    namespace
    {
        // One game of the table: its frames and the seed of its random draws.
        struct GameCase
        {
            const char* Name;
            float Frame; // seconds
            bool Pictures;
            uint32_t Seed;
        };

        // Seeds whose games the bot wins: each must reach the credits in one
        // game. A game lost with a seed of this table is a fault to look at;
        // VANTOR_GAME_SEED plays another seed instead (one game at each frame
        // time), to replay a failure or to try a seed for the table.
        const GameCase kGames[] = {
            {.Name = "At60FramesASecond", .Frame = 1.0f / 60.0f, .Pictures = true, .Seed = 11},
            // Where the game is handed at most its bound of each frame and the
            // bot sees and reacts once a frame.
            {.Name = "AtTenFramesASecond", .Frame = 0.1f, .Pictures = false, .Seed = 12},
        };
    }

    class PlayThroughGame : public PlayThrough, public ::testing::WithParamInterface<GameCase>
    {
    protected:
        void SetUp() override
        {
            // Each game starts as in a program just begun, whatever the tests
            // before it made and freed: the ids of its entities decide things
            // in the game (the third boss's minions heal or shoot by theirs).
            VantorTest::ReorderFreeIds(Vantor::ECS::g_ECSManager->GetEntityManager(), VantorTest::IdOrder::Ascending);
            PlayThrough::SetUp();
            seed.emplace(GetParam().Seed);
        }
    };

    TEST_P(PlayThroughGame, EveryBossFallsToTheHerosShotsFromTheMenuToTheCredits)
    {
        const GameCase& game = GetParam();
        EXPECT_TRUE(FromMenuToCredits(game.Frame, game.Pictures)) << "the hero fell";
    }

    INSTANTIATE_TEST_SUITE_P(Seeds, PlayThroughGame, ::testing::ValuesIn(kGames),
                             [](const ::testing::TestParamInfo<GameCase>& info) { return info.param.Name; });
}
