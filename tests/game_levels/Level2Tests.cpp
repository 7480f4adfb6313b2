// The second level played through the project loader and every system: the
// teleporting caster's arena and, at each frame time, each of its attacks
// hurting a player who stands still, its second phase behind four clones,
// and its death into the level's outro.

#include <algorithm>

#include <fmt/format.h>
#include <fmt/ranges.h>

#include "LevelFixture.h"
#include "Vantor/GameState.h"
#include "Vantor/Systems/Scripting/Boss2System.h"
#include "Vantor/Systems/Scripting/GameplayCommon.h"

namespace GameTest
{
    namespace
    {
        using namespace Vantor::ECS;

        class Level2 : public Level
        {
        protected:
            void SetUp() override
            {
                Game::SetUp();
                Start("Level_2");
            }

            Boss2& Record() const { return *Get<Boss2>(boss); }
            bool IntroOver(int32_t phase) const { return Record().phase == phase && Record().phaseStage == 1; }
        };

        class Level2Fight : public AtFrameTimes<Level2>
        {
        };
    }

    TEST_F(Level2, TheLevelHoldsWhatTheFightReads)
    {
        // Nine points at least: the intros arrive at point 8, the clones stand
        // on points 0 to 7; every point lies inside the walls.
        const auto& points = Record().telepoints;
        ASSERT_GE(points.size(), 9u);
        for (const auto& point : points)
        {
            SCOPED_TRACE(point.x);
            EXPECT_GT(point.x, Get<Transform>(Named("WallWest"))->Translation.x);
            EXPECT_LT(point.x, Get<Transform>(Named("WallEast"))->Translation.x);
            EXPECT_GT(point.y, Get<Transform>(Named("WallNorth"))->Translation.z);
            EXPECT_LT(point.y, Get<Transform>(Named("WallSouth"))->Translation.z);
        }
        // The intro hides its second child, its hit box is the first.
        const std::vector<EntityID> children = Children(boss);
        ASSERT_GE(children.size(), 2u);
        EXPECT_NE(Get<Collision>(children[0]), nullptr);
        EXPECT_EQ(Get<NavAgent>(boss)->target, player);
        ExpectClips(boss, {{.Number = 0, .Frames = 1},
                           {.Number = 2, .Frames = 9},
                           {.Number = 3, .Frames = 27},
                           {.Number = 7, .Frames = 1},
                           {.Number = 13, .Frames = 1}});
    }

    TEST_F(Level2, AGameSeedPlaysTheSameFightAgain)
    {
        // The fight from a fresh start of the level, the player outliving
        // every attack: what the boss does, where it stands, its next attacks
        // and where its spawns fly, every half second.
        const auto play = [&](uint32_t seed) {
            VantorTest::RenewGameplaySystems();
            Vantor::System::g_FrameTimer = Vantor::CreateScope<Vantor::System::FrameTimer>();
            SeedGameplayRandom(seed);
            Start("Level_2");
            Get<Health>(player)->MaxHealth = Get<Health>(player)->CurrentHealth = 1e6f;
            std::vector<std::string> trace;
            for (int i = 0; i < 40; ++i)
            {
                Run(0.5f);
                const vek::Vector3<float> at = Get<Transform>(boss)->GetGlobalPosition();
                vek::Vector3<float> spawns{};
                for (EntityID child : Children(Vantor::System::g_EntityPool->Layers.front()))
                    if (Get<Projectile>(child))
                        spawns += Get<Transform>(child)->GetGlobalPosition();
                trace.push_back(fmt::format("state {} step {} at ({:.3f}, {:.3f}) bag {} spawns ({:.3f}, {:.3f})",
                                            Record().state, Record().step, at.x, at.z,
                                            fmt::join(Record().attackBag, " "), spawns.x, spawns.z));
            }
            return trace;
        };
        const std::vector<std::string> first = play(seed->Value);
        EXPECT_EQ(play(seed->Value), first);
        // Another seed may deal the same attack bags and aims for 20 s (a bag
        // of three has only six orders), so the next few seeds are tried: at
        // least one of them plays another fight.
        bool another = false;
        for (uint32_t next = 1; next <= 4 && !another; ++next)
            another = play(seed->Value + next) != first;
        EXPECT_TRUE(another) << "seeds " << seed->Value + 1 << " to " << seed->Value + 4 << " play the same fight";
    }

    TEST_P(Level2Fight, EachAttackReachesAPlayerStandingNearby)
    {
        struct Row
        {
            const char* Name;
            uint64_t Code; // drawn from the attack bag
            int32_t State;
            const char* Cue;
            bool Hurts; // the attack itself deals damage where it lands (contact damage is the player's own)
        };
        const Row rows[] = {
            {.Name = "meteor", .Code = 0, .State = 1, .Cue = "MeteorLanding", .Hurts = true},
            {.Name = "ring", .Code = 1, .State = 2, .Cue = "Explosion", .Hurts = true},
            {.Name = "volley", .Code = 2, .State = 3, .Cue = "EnergyBall", .Hurts = true},
        };
        ASSERT_TRUE(RunUntil([&] { return IntroOver(0); }, 12.0f)) << "step " << Record().step;
        EXPECT_FALSE(*GlobalValue<bool>("PAUSE"));
        EXPECT_EQ(*GlobalValue<int32_t>("BOSS_TEXT_STATE"), 0);
        // The boss arrived at the intro's point.
        const vek::Vector2<float> arrival = Record().telepoints[8];
        EXPECT_NEAR(Get<Transform>(boss)->GetGlobalPosition().x, arrival.x, 1e-3f);
        EXPECT_NEAR(Get<Transform>(boss)->GetGlobalPosition().z, arrival.y, 1e-3f);

        // A player who outlives every attack, so that each one shows.
        Get<Health>(player)->MaxHealth = Get<Health>(player)->CurrentHealth = 1e6f;
        for (const Row& row : rows)
        {
            SCOPED_TRACE(row.Name);
            // The boss idles and the last attack's spawns are gone.
            ASSERT_TRUE(RunUntil([&] { return Record().state == 0 && Record().stateStage == 1 && Projectiles() == 0; },
                                 30.0f));
            Get<Health>(boss)->CurrentHealth = Get<Health>(boss)->MaxHealth;
            Record().attackBag = {row.Code};
            SystemOf<Boss2System>().teleportTimer = 0.0f;
            const vek::Vector3<float> at = Get<Transform>(boss)->GetGlobalPosition();
            Place(player, {at.x - 5.0f, Get<Transform>(player)->Translation.y, at.z + 5.0f});
            const float before = PlayerHealth();
            ASSERT_TRUE(RunUntil([&] { return Record().state == row.State; }, 4.0f)) << "state " << Record().state;
            ASSERT_TRUE(RunUntil([&] { return Projectiles() > 0; }, 4.0f));
            if (row.Hurts)
                ASSERT_TRUE(RunUntil([&] { return PlayerHealth() < before; }, 8.0f));
            EXPECT_TRUE(RunUntil(
                [&] {
                    const std::vector<std::string> cues = Cues();
                    return std::find(cues.begin(), cues.end(), row.Cue) != cues.end();
                },
                10.0f));
        }
        ExpectNoGameplayWarnings();
    }

    TEST_P(Level2Fight, AtHalfHealthTheBossHidesBehindClonesAndComesBackHurt)
    {
        ASSERT_TRUE(RunUntil([&] { return IntroOver(0); }, 12.0f));
        Get<Health>(boss)->CurrentHealth = Get<Health>(boss)->MaxHealth * 0.5f;
        ASSERT_TRUE(RunUntil([&] { return IntroOver(1); }, 20.0f)) << "step " << Record().step;
        ASSERT_EQ(Record().clones.size(), 4u);
        for (size_t i = 0; i < 4; ++i)
        {
            SCOPED_TRACE(i);
            const vek::Vector3<float> at = Get<Transform>(Record().clones[i])->GetGlobalPosition();
            EXPECT_NEAR(at.x, Record().telepoints[i].x, 1e-3f);
            EXPECT_NEAR(at.z, Record().telepoints[i].y, 1e-3f);
        }
        // The clones shoot at the player.
        ASSERT_TRUE(RunUntil([&] { return Record().state == 6; }, 4.0f));
        ASSERT_TRUE(RunUntil([&] { return Projectiles() > 0; }, 4.0f));

        // The player destroys every clone: the boss returns, 30 health down,
        // and fights on. It idles only for the step or two before its next
        // attack, which one long frame may hold whole: what shows at the end
        // of a frame is that the boss has left the clones and its return.
        const float health = Get<Health>(boss)->CurrentHealth;
        for (EntityID clone : Record().clones)
            QueueForDeletion(clone);
        ASSERT_TRUE(RunUntil(
            [&] {
                return Record().clones.empty() && Record().state != kBoss2Clones && Record().state != kBoss2Returning;
            },
            5.0f))
            << "state " << Record().state;
        EXPECT_FLOAT_EQ(Get<Health>(boss)->CurrentHealth, health - 30.0f);
        EXPECT_NEAR(Get<Transform>(boss)->GetGlobalPosition().x, Record().returnPoint.x, 1e-3f);
        ExpectNoGameplayWarnings();
    }

    TEST_P(Level2Fight, TheBossDiesIntoTheOutro)
    {
        ASSERT_TRUE(RunUntil([&] { return IntroOver(0); }, 12.0f));
        Get<Health>(boss)->CurrentHealth = 0.0f;
        ASSERT_TRUE(RunUntil([&] { return Record().state == 9; }, 4.0f));
        ASSERT_TRUE(RunUntil([&] { return NextSceneName() != "Level_2"; }, 3.0f));
        EXPECT_EQ(NextSceneName(), "Level_2_Outro");
        RunFrames(3);
        EXPECT_EQ(SceneName(), "Level_2_Outro");
    }

    TEST_P(Level2Fight, ThePlayersDeathLeadsToTheDeathScene)
    {
        ASSERT_TRUE(RunUntil([&] { return IntroOver(0); }, 12.0f));
        Get<Health>(player)->CurrentHealth = 0.0f;
        ASSERT_TRUE(RunUntil([&] { return NextSceneName() != "Level_2"; }, 6.0f));
        EXPECT_EQ(NextSceneName(), "Death");
    }

    INSTANTIATE_TEST_SUITE_P(FrameTimes, Level2Fight, ::testing::ValuesIn(kFrameTimes), FrameTimeTestName);
}
