// The first level played through the project loader and every system: the
// level's make-up and the fight from the intro to the fireballs that hurt the
// player, at each frame time (the ways each level ends are in LevelTests).

#include <algorithm>

#include "support/GameFixture.h"
#include "Vantor/Animation/AnimationManager.h"
#include "Vantor/Blueprint/Utilities/VariableManager.h"
#include "Vantor/EntityPool/EntityPool.h"
#include "Vantor/Systems/Scripting/GameplayCommon.h"

namespace GameTest
{
    namespace
    {
        using namespace Vantor::ECS;

        class Level1 : public Game
        {
        protected:
            void SetUp() override
            {
                Game::SetUp();
                Load();
                Play("Level_1");
                boss = Named("Boss");
                player = Named("Player");
                ASSERT_NE(boss, NULL_ENTITY);
                ASSERT_NE(player, NULL_ENTITY);
            }

            Boss1& Record() const { return *Get<Boss1>(boss); }
            float PlayerHealth() const { return Get<Health>(player)->CurrentHealth; }

            // Live entities below the first layer (where spawns go) that carry
            // a projectile record.
            static size_t Projectiles()
            {
                const EntityID layer = Vantor::System::g_EntityPool->Layers.front();
                size_t count = 0;
                for (EntityID child : Get<Meta>(layer)->children)
                    count += Get<Projectile>(child) != nullptr;
                return count;
            }

            bool IntroOver() const { return Record().phase == 0 && Record().phaseStage == 1; }

            EntityID boss = NULL_ENTITY;
            EntityID player = NULL_ENTITY;
        };

        class Level1Fight : public AtFrameTimes<Level1>
        {
        };
    }

    TEST_F(Level1, TheLevelHoldsWhatTheFightReads)
    {
        auto& pool = *Vantor::System::g_EntityPool;
        // In play the prefab system's temporary layer comes first; the
        // scene's own first layer follows and holds no player.
        ASSERT_GE(pool.Layers.size(), 2u);
        EXPECT_EQ(Name(pool.Layers[0]), "Temp Layer");
        EXPECT_EQ(Name(pool.Layers[1]), "Spawn");
        EXPECT_NE(Parent(player), pool.Layers[1]);

        EXPECT_NE(Get<Player>(player), nullptr);
        EXPECT_NE(Get<Health>(player), nullptr);
        EXPECT_NE(Get<PointLightSource>(player), nullptr);
        EXPECT_NE(Get<Script>(player), nullptr);
        ASSERT_NE(Get<NavAgent>(player), nullptr);
        EXPECT_EQ(Get<NavAgent>(player)->AgentType, AgentType::PLAYER);
        ASSERT_NE(Get<RigidBody>(player), nullptr);
        EXPECT_EQ(Get<RigidBody>(player)->Damping, 1.0f);
        ASSERT_NE(Get<Collision>(player), nullptr);
        EXPECT_EQ(Get<Collision>(player)->EntityType, EntityType::FRIENDLY);
        EXPECT_EQ(PlayerAgent(Vantor::ECS::g_ECSManager->GetComponentManager()), player);

        // The light's begin-play script stored its id.
        const EntityID light = Named("GlobalLight");
        ASSERT_NE(light, NULL_ENTITY);
        EXPECT_NE(Get<DirectionalLightSource>(light), nullptr);
        const int32_t* stored = GlobalValue<int32_t>("GlobalLight");
        ASSERT_NE(stored, nullptr);
        EXPECT_EQ(*stored, static_cast<int32_t>(light));

        // The boss: its hit box is its first child, its marker another.
        const std::vector<EntityID> children = Children(boss);
        ASSERT_GE(children.size(), 2u);
        ASSERT_NE(Get<Collision>(children[0]), nullptr);
        EXPECT_TRUE(std::holds_alternative<AABBShape>(Get<Collision>(children[0])->Collider));
        EXPECT_TRUE(std::any_of(children.begin(), children.end(), [](EntityID child) { return Get<Marker>(child); }));
        EXPECT_NE(Get<Health>(boss), nullptr);
        EXPECT_EQ(Get<NavAgent>(boss)->target, player);

        // Its clips have the frames the states key on.
        const auto group = Get<Animator>(boss)->group;
        ASSERT_TRUE(Vantor::System::g_AnimationManager->HasAnimationGroup(group));
        const auto& clips = Vantor::System::g_AnimationManager->AnimationGroups.at(group).Animations;
        struct Need
        {
            size_t Clip;
            size_t Frames;
        };
        for (const Need need : {Need{.Clip = 0, .Frames = 1}, Need{.Clip = 1, .Frames = 32}, Need{.Clip = 2, .Frames = 47},
                                Need{.Clip = 5, .Frames = 1}, Need{.Clip = 6, .Frames = 35}, Need{.Clip = 8, .Frames = 1},
                                Need{.Clip = 9, .Frames = 32}})
        {
            SCOPED_TRACE(need.Clip);
            ASSERT_LT(need.Clip, clips.size());
            EXPECT_GE(clips[need.Clip].Frames.size(), need.Frames);
        }
    }

    TEST_P(Level1Fight, TheIntroEndsAndFireballsHitThePlayer)
    {
        ASSERT_TRUE(RunUntil([&] { return IntroOver(); }, 12.0f)) << "phase stage " << Record().phaseStage;
        EXPECT_FALSE(*GlobalValue<bool>("PAUSE"));
        EXPECT_FALSE(*GlobalValue<bool>("PhaseTransition"));
        EXPECT_EQ(*GlobalValue<int32_t>("BOSS_TEXT_STATE"), 0);
        const std::vector<std::string> intro = Cues();
        EXPECT_EQ(std::count(intro.begin(), intro.end(), "BossRoar"), 1);

        // The player steps up beside the boss, off its axis: the fireball burst.
        const Transform& at = *Get<Transform>(boss);
        Place(player, {at.Translation.x - 4.0f, at.Translation.y, at.Translation.z + 4.0f});
        const float before = PlayerHealth();
        ASSERT_TRUE(RunUntil([&] { return Record().state == 2; }, 4.0f)) << "state " << Record().state;
        ASSERT_TRUE(RunUntil([&] { return Projectiles() > 0; }, 4.0f));
        ASSERT_TRUE(RunUntil([&] { return PlayerHealth() < before; }, 4.0f));
        const std::vector<std::string> cues = Cues();
        EXPECT_GE(std::count(cues.begin(), cues.end(), "BossFire"), 1);
        EXPECT_GE(std::count(cues.begin(), cues.end(), "Explosion"), 1);
        // Nothing the fight looked up was missing or of another type.
        for (const std::string& warning : ProjectTest::Warnings())
            EXPECT_NE(warning.rfind("Gameplay", 0), 0u) << warning;
    }

    INSTANTIATE_TEST_SUITE_P(FrameTimes, Level1Fight, ::testing::ValuesIn(kFrameTimes), FrameTimeTestName);
}
