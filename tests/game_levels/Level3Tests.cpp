// The third level played through the project loader and every system: the
// demon king's arena and, at each frame time, its intro leap onto the first
// waypoint, an attack that hurts the player, the pull of its black hole on the
// hero, the summon of its minions at the other waypoints and the heal they
// keep up, and its death into the level's outro.

#include <algorithm>

#include "LevelFixture.h"
#include "Vantor/ECS/ECSManager.h"
#include "Vantor/Systems/Scripting/Boss3System.h"
#include "Vantor/Systems/Scripting/GameplayCommon.h"

namespace GameTest
{
    namespace
    {
        using namespace Vantor::ECS;

        class Level3 : public Level
        {
        protected:
            void SetUp() override
            {
                Game::SetUp();
                Start("Level_3");
            }

            Boss3& Record() const { return *Get<Boss3>(boss); }
            bool IntroOver() const { return Record().phase == 0 && Record().phaseStage == 1; }
            const std::vector<vek::Vector3<float>>& Waypoints() const { return Get<NavAgent>(boss)->Waypoints; }

            static bool Inside(const vek::Vector3<float>& at)
            {
                return at.x > Get<Transform>(Named("WallWest"))->Translation.x &&
                       at.x < Get<Transform>(Named("WallEast"))->Translation.x &&
                       at.z > Get<Transform>(Named("WallNorth"))->Translation.z &&
                       at.z < Get<Transform>(Named("WallSouth"))->Translation.z;
            }
        };

        class Level3Fight : public AtFrameTimes<Level3>
        {
        };
    }

    TEST_F(Level3, TheLevelHoldsWhatTheFightReads)
    {
        // The leap point first, then a summon spot per minion; all in the arena,
        // and the intro's stand for the player too.
        ASSERT_GE(Waypoints().size(), 3u);
        for (const auto& point : Waypoints())
        {
            SCOPED_TRACE(point.z);
            EXPECT_TRUE(Inside(point));
        }
        EXPECT_TRUE(Inside({8.5f, 0.7f, -143.9f}));
        const std::vector<EntityID> children = Children(boss);
        ASSERT_GE(children.size(), 1u);
        EXPECT_NE(Get<Collision>(children[0]), nullptr);
        EXPECT_EQ(Get<NavAgent>(boss)->target, player);
        ExpectClips(boss, {{.Number = 0, .Frames = 50},
                           {.Number = 2, .Frames = 50},
                           {.Number = 3, .Frames = 43},
                           {.Number = 4, .Frames = 40},
                           {.Number = 5, .Frames = 1},
                           {.Number = 11, .Frames = 25},
                           {.Number = 12, .Frames = 46},
                           {.Number = 13, .Frames = 38}});
    }

    TEST_P(Level3Fight, TheIntroLandsOnTheLeapPointAndAnAttackHurtsThePlayer)
    {
        ASSERT_TRUE(RunUntil([&] { return IntroOver(); }, 30.0f)) << "step " << Record().step;
        EXPECT_FALSE(*GlobalValue<bool>("PAUSE"));
        EXPECT_EQ(*GlobalValue<int32_t>("BOSS_TEXT_STATE"), 0);
        // Within a frame's travel of the point (about 25 units a second).
        const vek::Vector3<float> landed = Get<Transform>(boss)->GetGlobalPosition();
        const float tolerance = 30.0f * GameStep();
        EXPECT_NEAR(landed.x, Waypoints()[0].x, tolerance);
        EXPECT_NEAR(landed.z, Waypoints()[0].z, tolerance);
        EXPECT_EQ(Get<Collision>(boss)->EntityType, EntityType::ENEMIES);
        const std::vector<std::string> intro = Cues();
        EXPECT_EQ(std::count(intro.begin(), intro.end(), "BossRoar"), 2);
        EXPECT_EQ(std::count(intro.begin(), intro.end(), "DemonKingVoice4"), 1);

        // The player stands between the two attack ranges; the boss's next
        // choice is the black-hole slam, whose blast hurts where it lands (the
        // hole pulls the player into the orbs, whose touch is left out here).
        WithoutContactDamage();
        Place(player, {landed.x - 7.0f, Get<Transform>(player)->Translation.y, landed.z + 7.0f});
        const float before = PlayerHealth();
        ASSERT_TRUE(RunUntil(
            [&] {
                Record().nextState = Record().state == 0 ? 1 : Record().nextState;
                return Record().state == 1;
            },
            5.0f));
        const size_t earlier = Projectiles();
        ASSERT_TRUE(RunUntil([&] { return Projectiles() > earlier; }, 8.0f)) << "step " << Record().step;
        ASSERT_TRUE(RunUntil([&] { return PlayerHealth() < before; }, 15.0f)) << "step " << Record().step;
        const std::vector<std::string> cues = Cues();
        EXPECT_EQ(std::count(cues.begin(), cues.end(), "BigBossExplosion"), 1);
        EXPECT_EQ(before - PlayerHealth(), 25.0f);
        ExpectNoGameplayWarnings();
    }

    TEST_P(Level3Fight, MinionsRiseOnTheSummonSpotsAndHealTheBossUntilDestroyed)
    {
        ASSERT_TRUE(RunUntil([&] { return IntroOver(); }, 30.0f));
        Run(kStep);
        // The minions of odd entity ids heal, the others shoot. Which ids a
        // summon gets depends on what was made and freed before it, so the
        // world hands out odd and even ids in turn from here: the minions,
        // made one after the other, are healers and shooters in turn.
        VantorTest::ReorderFreeIds(Vantor::ECS::g_ECSManager->GetEntityManager(), VantorTest::IdOrder::Alternating);
        // Drawing the summon only: the cooldown is over and the bag holds it.
        Get<Health>(boss)->CurrentHealth = 200.0f;
        ASSERT_TRUE(RunUntil(
            [&] {
                Record().nextState = Record().state == 0 ? 3 : Record().nextState;
                return Record().state == 3;
            },
            3.0f));
        ASSERT_TRUE(RunUntil([&] { return !Record().minions.empty(); }, 10.0f)) << "step " << Record().step;
        const std::vector<EntityID> minions = Record().minions;
        ASSERT_EQ(minions.size(), Waypoints().size() - 1);
        for (size_t i = 0; i < minions.size(); ++i)
        {
            SCOPED_TRACE(i);
            EXPECT_NE(Get<Minion>(minions[i]), nullptr);
            const vek::Vector3<float> at = Get<Transform>(minions[i])->GetGlobalPosition();
            EXPECT_NEAR(at.x, Waypoints()[i + 1].x, 1e-3f);
            EXPECT_NEAR(at.z, Waypoints()[i + 1].z, 1e-3f);
        }
        const auto healers = static_cast<float>(
            std::count_if(minions.begin(), minions.end(), [](EntityID id) { return id % 2 == 1; }));
        ASSERT_EQ(healers, static_cast<float>(minions.size() / 2)) << "healers and shooters in turn";

        // The heal: shielded, health rising by 1.5 a second for each healer,
        // homing shots from the shooters at the player.
        ASSERT_TRUE(RunUntil([&] { return Record().state == 8; }, 3.0f));
        const float healthBefore = Get<Health>(boss)->CurrentHealth;
        Run(2.5f);
        // Two and a half seconds of play, or the whole frames within them.
        EXPECT_NEAR(Get<Health>(boss)->CurrentHealth - healthBefore, 1.5f * healers * 2.5f, 1.5f * healers * 0.15f)
            << healers << " healers";
        EXPECT_TRUE(Get<Collision>(boss)->isInvulnerable);
        const std::vector<std::string> cues = Cues();
        EXPECT_GE(std::count(cues.begin(), cues.end(), "BossFire"), 1);

        // Every minion destroyed: the heal plays out and the boss is open again.
        for (EntityID minion : Record().minions)
            QueueForDeletion(minion);
        ASSERT_TRUE(RunUntil([&] { return Record().state == 0; }, 6.0f));
        EXPECT_FALSE(Get<Collision>(boss)->isInvulnerable);
        EXPECT_EQ(Get<Collision>(boss)->EntityType, EntityType::ENEMIES);
        ExpectNoGameplayWarnings();
    }

    TEST_F(Level3, MinionsWhoseHealthRunsOutFallAndLeaveAndTheHealEnds)
    {
        ASSERT_TRUE(RunUntil([&] { return IntroOver(); }, 30.0f));
        Run(kStep);
        ASSERT_TRUE(RunUntil(
            [&] {
                Record().nextState = Record().state == 0 ? 3 : Record().nextState;
                return Record().state == 3;
            },
            3.0f));
        ASSERT_TRUE(RunUntil([&] { return Record().state == 8; }, 10.0f)) << "step " << Record().step;
        const std::vector<EntityID> minions = Record().minions;
        ASSERT_FALSE(minions.empty());
        // What the hero's shots do to them: their health runs out.
        for (EntityID minion : minions)
            Get<Health>(minion)->CurrentHealth = 0.0f;
        // Each plays its fall for a second, then leaves; the boss is open again.
        Run(0.5f);
        for (EntityID minion : minions)
            EXPECT_TRUE(Pool().HasEntity(minion));
        ASSERT_TRUE(RunUntil([&] { return Record().minions.empty(); }, 1.5f));
        for (EntityID minion : minions)
            EXPECT_FALSE(Pool().HasEntity(minion) && Get<Minion>(minion));
        ASSERT_TRUE(RunUntil([&] { return Record().state == 0; }, 6.0f));
        EXPECT_FALSE(Get<Collision>(boss)->isInvulnerable);
        ExpectNoGameplayWarnings();
    }

    TEST_P(Level3Fight, TheBlackHoleDrawsTheStandingHeroInAndTheHeroWalksAgainstIt)
    {
        ASSERT_TRUE(RunUntil([&] { return IntroOver(); }, 30.0f));
        WithoutContactDamage();
        Boss3System& system = SystemOf<Boss3System>();
        const vek::Vector3<float> hole = Get<Transform>(boss)->GetGlobalPosition();
        const float y = Get<Transform>(player)->Translation.y;
        struct Row
        {
            const char* Name;
            float Distance; // west of the hole
            std::initializer_list<uint8_t> Keys;
            float Least, Most; // units drawn towards the hole in half a second; negative away
        };
        // From two seconds into the first phase's pull (12 units, 2 + 0.625 t^2
        // a frame as a velocity, along the line to the boss's body above the
        // hole): half a second draws a standing hero about two units, and a
        // hero walking away at 10 units a second gets away, slowed by as much.
        const Row rows[] = {
            {.Name = "standing beside it", .Distance = 6.0f, .Keys = {}, .Least = 1.5f, .Most = 3.0f},
            {.Name = "standing out of its reach", .Distance = 13.0f, .Keys = {}, .Least = 0.0f, .Most = 0.0f},
            {.Name = "walking away", .Distance = 6.0f, .Keys = {'A'}, .Least = -4.0f, .Most = -2.0f},
        };
        for (const Row& row : rows)
        {
            SCOPED_TRACE(row.Name);
            // The hole holds its pull, without its energy balls or its end.
            Record().state = Record().nextState = 1;
            Record().stateStage = 1;
            Record().step = 4;
            system.stateTimer = 2.0f;
            system.burstCount = 15;
            Get<NavAgent>(boss)->mode = 4;
            Get<RigidBody>(boss)->Velocity = {};
            Place(player, {hole.x - row.Distance, y, hole.z});
            input.HeldKeys = row.Keys;
            Run(GameStep());
            const vek::Vector3<float> from = Get<Transform>(player)->GetGlobalPosition();
            Run(0.5f);
            input.HeldKeys.clear();
            const vek::Vector3<float> to = Get<Transform>(player)->GetGlobalPosition();
            EXPECT_EQ(Record().step, 4);
            EXPECT_GE(to.x - from.x, row.Least);
            EXPECT_LE(to.x - from.x, row.Most);
            EXPECT_NEAR(to.z, from.z, 1e-3f);
        }

        // Without the hole nothing draws the hero: it stands where it was put
        // once the hole's last pull, taken a frame later, has been carried out.
        QueueForDeletion(boss);
        RunFrames(2);
        Place(player, {hole.x - 6.0f, y, hole.z});
        Run(0.5f);
        const vek::Vector3<float> at = Get<Transform>(player)->GetGlobalPosition();
        EXPECT_FLOAT_EQ(at.x, hole.x - 6.0f);
        EXPECT_FLOAT_EQ(at.z, hole.z);
        ExpectNoGameplayWarnings();
    }

    TEST_F(Level3, APullLeftAsTheSceneEndsIsNotCarriedIntoTheNext)
    {
        Current().NextScene = Current().Scenes.at("Level_1").get();
        Frame();
        // What the hole would add in the last frame of the level.
        *GlobalValue<vek::Vector3<float>>("BlackHolePull") = {5.0f, 0.0f, 5.0f};
        RunFrames(2);
        ASSERT_EQ(SceneName(), "Level_1");
        // The first level stands the hero where its file puts it.
        const vek::Vector3<float> at = Get<Transform>(Named("Player"))->GetGlobalPosition();
        EXPECT_FLOAT_EQ(at.x, 9.0f);
        EXPECT_FLOAT_EQ(at.z, -3.0f);
    }

    TEST_P(Level3Fight, TheBossDiesIntoTheOutro)
    {
        ASSERT_TRUE(RunUntil([&] { return IntroOver(); }, 30.0f));
        Get<Health>(boss)->CurrentHealth = 0.0f;
        ASSERT_TRUE(RunUntil([&] { return Record().state == 10; }, 8.0f)) << "state " << Record().state;
        ASSERT_TRUE(RunUntil([&] { return NextSceneName() != "Level_3"; }, 3.0f));
        EXPECT_EQ(NextSceneName(), "Level_3_Outro");
        RunFrames(3);
        EXPECT_EQ(SceneName(), "Level_3_Outro");
    }

    INSTANTIATE_TEST_SUITE_P(FrameTimes, Level3Fight, ::testing::ValuesIn(kFrameTimes), FrameTimeTestName);
}
