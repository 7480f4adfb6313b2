// The hero's attack in the boss levels, played through the project loader, the
// blueprints, the program's input fed by its window messages and every system:
// the left mouse button and the space bar fire a shot towards the point under
// the cursor, one per cooldown; a shot that touches the boss or a minion hurts
// it once and bursts, one that touches a wall or nothing ends after its life,
// and a boss shielded by its minions takes nothing.

#include <algorithm>
#include <optional>

#include <glm/glm.hpp>

#include "LevelFixture.h"
#include "Platform/Win32Messages.h"
#include "Vantor/Blueprint/BlueprintManager.h"
#include "Vantor/Graphics/Camera.h"
#include "Vantor/Systems/Scripting/GameplayCommon.h"
#include "support/WindowInput.h"

namespace GameTest
{
    namespace
    {
        using namespace Vantor::ECS;

        constexpr float kShotDamage = 3.0f; // the shot blueprint's "Damage"
        constexpr float kShotSpeed = 30.0f; // the player blueprint's "ShotSpeed"
        constexpr float kCooldown = 0.3f;   // its "ShotCooldown"
        constexpr float kShotLife = 1.0f;   // the shot prefab's life span

        class HeroAttack : public Level
        {
        protected:
            // The program's input, the cursor and the game view, as the
            // program keeps them.
            void SetUp() override
            {
                Level::SetUp();
                program.emplace();
            }
            void TearDown() override
            {
                program.reset();
                Level::TearDown();
            }
            Vantor::System::InputManager& FrameInput() override { return program->Input(); }

            // The level with its intro over, the player untouchable by the
            // boss's contact, the boss standing still where the test puts it.
            void Begin(const std::string& scene)
            {
                Start(scene);
                ASSERT_TRUE(RunUntil([] { return !*GlobalValue<bool>("PAUSE"); }, 40.0f));
                WithoutContactDamage();
                if (NavAgent* agent = Get<NavAgent>(boss))
                    agent->Speed = 0.0f;
                if (Boss1* walker = Get<Boss1>(boss))
                    walker->speed = 0.0f;
            }

            void Steps(float seconds)
            {
                for (float t = 0.0f; t < seconds; t += kStep)
                    Frame();
            }

            // The cursor goes where the next frame sees the world point (its
            // matrices follow the camera as it stands now), and that frame
            // reads it: a button's press takes the cursor from that reading.
            // When the camera moves on in that frame, the point is aimed at
            // again.
            void PointAt(const vek::Vector3<float>& at)
            {
                for (int aim = 0; aim < 3; ++aim)
                {
                    const glm::mat4 seen = ViewProjection();
                    const glm::vec4 clip = seen * glm::vec4(at.x, at.y, at.z, 1.0f);
                    const glm::vec2 ndc = glm::vec2(clip) / clip.w;
                    const Vantor::System::ViewportRect& view = *Vantor::System::g_ViewportRect;
                    cursor = glm::vec2{view.X + (ndc.x + 1.0f) * 0.5f * view.Width,
                                       view.Y + (1.0f - ndc.y) * 0.5f * view.Height};
                    const glm::ivec2 pixel = Pixel();
                    VantorTest::SendMouseMove(pixel.x, pixel.y, m_ButtonDown);
                    Frame();
                    if (ViewProjection() == seen)
                        return;
                }
                ADD_FAILURE() << "the camera does not come to rest";
            }

            // The camera's matrices as the next frame makes them.
            static glm::mat4 ViewProjection()
            {
                Vantor::Graphics::Camera camera = *Vantor::Graphics::g_Camera;
                camera.Update();
                return camera.viewProjectionMatrix;
            }

            // The cursor's client pixel.
            glm::ivec2 Pixel() const
            {
                const Vantor::System::ViewportRect& view = *Vantor::System::g_ViewportRect;
                return glm::ivec2(glm::round(*cursor - glm::vec2{view.X, view.Y}));
            }

            // The button and the key as their messages reach the program.
            void LeftButton(bool down)
            {
                m_ButtonDown = down;
                const glm::ivec2 pixel = Pixel();
                VantorTest::SendLeftButton(down, pixel.x, pixel.y);
            }
            // Down and up within one frame's messages.
            void Click()
            {
                LeftButton(true);
                LeftButton(false);
            }
            static void PressSpace() { VantorTest::SendKey(Vantor::Platform::VK_SPACE, true); }
            static void ReleaseSpace() { VantorTest::SendKey(Vantor::Platform::VK_SPACE, false); }

            // The live shots, oldest first.
            static std::vector<EntityID> Shots()
            {
                const Vantor::BlueprintID shot = Vantor::g_BlueprintManager->GetBlueprintID("HeroShotScript");
                std::vector<EntityID> found;
                for (const auto& [id, entity] : Vantor::System::g_EntityPool->Entities)
                    if (const Script* script = Get<Script>(id); script && script->blueprint == shot)
                        found.push_back(id);
                std::sort(found.begin(), found.end());
                return found;
            }

            static size_t CountOf(const std::vector<std::string>& names, const std::string& name)
            {
                return static_cast<size_t>(std::count(names.begin(), names.end(), name));
            }

            vek::Vector3<float> PlayerAt() const { return Get<Transform>(player)->GetGlobalPosition(); }
            float BossHealth() const { return Get<Health>(boss)->CurrentHealth; }

            std::optional<VantorTest::ProgramInput> program;

        private:
            bool m_ButtonDown = false;
        };
    }

    TEST_F(HeroAttack, TheButtonAndTheSpaceBarFireOneShotPerCooldownTowardsTheCursor)
    {
        Begin("Level_1");
        Place(boss, {PlayerAt().x, PlayerAt().y, PlayerAt().z - 30.0f});
        // The cursor on a point beside the hero, at its height.
        PointAt(PlayerAt() + vek::Vector3<float>{8.0f, 0.0f, 0.0f});
        ASSERT_TRUE(Shots().empty());

        // A click whose press and release fall between two updates fires one
        // shot, with its cue, flying from the hero towards the cursor.
        Click();
        Frame();
        ASSERT_EQ(Shots().size(), 1u);
        const EntityID first = Shots()[0];
        EXPECT_EQ(CountOf(Cues(), "EnergyBall"), 1u);
        const vek::Vector3<float> velocity = Get<RigidBody>(first)->Velocity;
        EXPECT_NEAR(velocity.x, kShotSpeed, 0.05f);
        EXPECT_NEAR(velocity.y, 0.0f, 1e-3f);
        EXPECT_NEAR(velocity.z, 0.0f, 0.05f);
        EXPECT_EQ(Get<Collision>(first)->EntityType, EntityType::FRIENDLYPROJECTILE);
        EXPECT_GT(Get<Transform>(first)->GetGlobalPosition().x, PlayerAt().x);

        // Within the cooldown neither a second click nor the space bar fires.
        Click();
        PressSpace();
        Frame();
        ReleaseSpace();
        EXPECT_EQ(Shots().size(), 1u);

        // After it the space bar does, towards where the cursor now points.
        Steps(kCooldown);
        PointAt(PlayerAt() + vek::Vector3<float>{0.0f, 0.0f, -8.0f});
        PressSpace();
        ReleaseSpace();
        Frame();
        ASSERT_EQ(Shots().size(), 2u);
        const vek::Vector3<float> second = Get<RigidBody>(Shots()[1])->Velocity;
        EXPECT_NEAR(second.x, 0.0f, 0.05f);
        EXPECT_NEAR(second.z, -kShotSpeed, 0.05f);
        EXPECT_EQ(CountOf(Cues(), "EnergyBall"), 2u);

        // Held, the button fires on at the cooldown's pace: four shots in a
        // second held after the last one.
        Steps(kCooldown);
        const size_t fired = CountOf(Cues(), "EnergyBall");
        LeftButton(true);
        Steps(1.0f);
        LeftButton(false);
        EXPECT_EQ(CountOf(Cues(), "EnergyBall"), fired + 4);
        ExpectNoGameplayWarnings();
    }

    TEST_F(HeroAttack, AShotThatTouchesTheBossHurtsItOnceAndBursts)
    {
        Begin("Level_1");
        Place(boss, {PlayerAt().x, PlayerAt().y, PlayerAt().z - 9.0f});
        Run(0.5f); // the boss's hit recovery from any earlier touch is over
        const float full = BossHealth();
        PointAt(Get<Transform>(boss)->GetGlobalPosition());
        Click();
        Frame();
        ASSERT_EQ(Shots().size(), 1u);
        const EntityID shot = Shots()[0];
        ASSERT_TRUE(RunUntil([&] { return BossHealth() < full; }, 0.6f));
        EXPECT_FLOAT_EQ(BossHealth(), full - kShotDamage);

        // The shot bursts where it hit: gone within the frame, its impact
        // left behind with its cue.
        Frame();
        EXPECT_FALSE(Vantor::System::g_EntityPool->HasEntity(shot));
        EXPECT_NE(Named("HeroShotImpact"), NULL_ENTITY);
        EXPECT_EQ(CountOf(Cues(), "EnergyBallHit(Tentative)"), 1u);

        // Once: nothing more reaches the boss.
        Run(1.0f);
        EXPECT_FLOAT_EQ(BossHealth(), full - kShotDamage);
        ExpectNoGameplayWarnings();
    }

    TEST_F(HeroAttack, AShotThatTouchesAWallOrNothingEndsAfterItsLife)
    {
        Begin("Level_1");
        Place(boss, {PlayerAt().x + 12.0f, PlayerAt().y, PlayerAt().z - 30.0f});
        const float full = BossHealth();
        struct Row
        {
            const char* Name;
            float Towards; // x of the aim, from the hero
        };
        // Two units from the west wall: the open arena lies east, the wall west.
        const float west = Get<Transform>(Named("WallWest"))->Translation.x + 1.0f;
        Place(player, {west + 2.5f, PlayerAt().y, PlayerAt().z});
        for (const Row& row : {Row{.Name = "into the open", .Towards = 8.0f}, Row{.Name = "into the wall", .Towards = -8.0f}})
        {
            SCOPED_TRACE(row.Name);
            Steps(kCooldown);
            PointAt(PlayerAt() + vek::Vector3<float>{row.Towards, 0.0f, 0.0f});
            Click();
            Frame();
            ASSERT_EQ(Shots().size(), 1u);
            const EntityID shot = Shots()[0];
            Steps(kShotLife - 0.1f);
            EXPECT_TRUE(Vantor::System::g_EntityPool->HasEntity(shot)) << "it flies on";
            Steps(0.2f);
            EXPECT_TRUE(Shots().empty());
        }
        EXPECT_FLOAT_EQ(BossHealth(), full);
        EXPECT_EQ(CountOf(Cues(), "EnergyBallHit(Tentative)"), 0u);
    }

    TEST_F(HeroAttack, AShieldedBossTakesNothingWhileItsMinionsDo)
    {
        Begin("Level_3");
        Boss3& record = *Get<Boss3>(boss);
        // The summon: the boss leaps to its first waypoint, calls its minions
        // and stays shielded while they heal it.
        ASSERT_TRUE(RunUntil(
            [&] {
                record.nextState = record.state == 0 ? 3 : record.nextState;
                return record.state == 3;
            },
            3.0f));
        ASSERT_TRUE(RunUntil([&] { return record.state == 8; }, 12.0f)) << "step " << record.step;
        ASSERT_FALSE(record.minions.empty());
        ASSERT_TRUE(Get<Collision>(boss)->isInvulnerable);

        // The hero beside the boss, shooting at it: the shot passes through.
        const vek::Vector3<float> at = Get<Transform>(boss)->GetGlobalPosition();
        Place(player, {at.x, PlayerAt().y, at.z + 8.0f});
        Steps(kCooldown);
        PointAt(at);
        Click();
        Frame();
        ASSERT_EQ(Shots().size(), 1u);
        const EntityID shot = Shots()[0];
        // It passes the boss, whose health only rises with the heal.
        for (float t = 0.0f; t < 0.4f; t += kStep)
        {
            const float before = BossHealth();
            Frame();
            EXPECT_GE(BossHealth(), before);
        }
        EXPECT_TRUE(Vantor::System::g_EntityPool->HasEntity(shot)) << "nothing stopped it";

        // A minion takes the shot's damage.
        const EntityID minion = record.minions.front();
        ASSERT_TRUE(Vantor::System::g_EntityPool->HasEntity(minion));
        const vek::Vector3<float> spot = Get<Transform>(minion)->GetGlobalPosition();
        Place(player, {spot.x, PlayerAt().y, spot.z + 8.0f});
        const float minionHealth = Get<Health>(minion)->CurrentHealth;
        Steps(kCooldown);
        PointAt(spot);
        Click();
        ASSERT_TRUE(RunUntil([&] { return Get<Health>(minion)->CurrentHealth < minionHealth; }, 0.6f));
        EXPECT_FLOAT_EQ(Get<Health>(minion)->CurrentHealth, minionHealth - kShotDamage);
    }

    TEST_F(HeroAttack, ASmallEnemyTheShotKillsGoesWithItWhileABossPlaysOutItsDeath)
    {
        Begin("Level_1");
        Place(boss, {PlayerAt().x + 12.0f, PlayerAt().y, PlayerAt().z - 30.0f});
        struct Row
        {
            const char* Name;
            const char* Prefab; // none: the level's boss
            bool Destroyed;
        };
        const Row rows[] = {
            {.Name = "a clone", .Prefab = "Boss2Clone", .Destroyed = true},
            {.Name = "a minion", .Prefab = "Boss3Minion", .Destroyed = true},
            {.Name = "the boss", .Prefab = nullptr, .Destroyed = false},
        };
        for (const Row& row : rows)
        {
            SCOPED_TRACE(row.Name);
            const vek::Vector3<float> spot = PlayerAt() + vek::Vector3<float>{0.0f, 0.0f, -8.0f};
            EntityID enemy = boss;
            if (row.Prefab)
                enemy = SpawnPrefab(row.Prefab, [&](Entity& spawned) { spawned.GetComponent<Transform>()->Translation = spot; });
            else
                Place(boss, spot);
            ASSERT_NE(enemy, NULL_ENTITY);
            Steps(kCooldown);
            // One shot left in it.
            Get<Health>(enemy)->CurrentHealth = kShotDamage;
            PointAt(spot);
            Click();
            Frame();
            ASSERT_EQ(Shots().size(), 1u);
            ASSERT_TRUE(RunUntil([&] { return Shots().empty(); }, 0.6f));
            ASSERT_TRUE(Vantor::System::g_EntityPool->HasEntity(enemy) || row.Destroyed);
            EXPECT_EQ(!Vantor::System::g_EntityPool->HasEntity(enemy), row.Destroyed);
        }
        // The boss plays out its own death, once its attack is over.
        ASSERT_TRUE(RunUntil([&] { return Get<Boss1>(boss)->state == 8; }, 8.0f)) << "state " << Get<Boss1>(boss)->state;
    }
}
