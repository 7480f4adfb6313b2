// The bot at ten frames a second with the hero at a wall of the second
// level's arena and a danger beside it, where getting away from it the
// straight way runs into the wall: a meteor's mark spreading from beside the
// hero, or an energy ball running along the wall at it. The wall holds the
// hero; the bot must not keep pressing into it, but run along the wall out of
// the meteor's reach, or step off the wall out of the ball's path. The boss
// casts nothing else.

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "PlayerBot.h"
#include "Vantor/ECS/Components/Components.h"
#include "Vantor/ECS/ECSManager.h"
#include "Vantor/EntityPool/EntityPool.h"
#include "Vantor/Systems/Scripting/Boss2System.h"

namespace GameTest
{
    namespace
    {
        using namespace Vantor::ECS;

        struct Corner
        {
            const char* Name;
            glm::vec2 Hero;   // x and z, against the wall
            glm::vec2 Meteor; // where the meteor lands
        };

        // The hero's centre stops half a unit (its radius) off a wall's
        // inner face: x 26 at the east wall, z -66 at the north wall.
        const Corner kCorners[] = {
            {.Name = "EastWall", .Hero = {26.0f, -50.0f}, .Meteor = {20.0f, -49.8f}},
            {.Name = "NorthWall", .Hero = {4.0f, -66.0f}, .Meteor = {4.2f, -60.0f}},
            {.Name = "NorthEastCorner", .Hero = {26.0f, -66.0f}, .Meteor = {21.5f, -61.5f}},
        };

        struct Lane
        {
            const char* Name;
            glm::vec2 Hero; // x and z, against the wall
            glm::vec2 From; // where the ball starts, aimed at the hero
        };

        // An energy ball five units off, inside the bot's view of dangers at
        // once, running along the wall a fifth of a unit inside the hero's
        // line (clear of the wall's face) at the hero: along a wall, and
        // along one wall into a corner.
        const Lane kLanes[] = {
            {.Name = "EastWallNorthward", .Hero = {26.0f, -40.0f}, .From = {25.8f, -35.0f}},
            {.Name = "NorthWallWestward", .Hero = {6.0f, -66.0f}, .From = {11.0f, -65.8f}},
            {.Name = "SouthWallEastward", .Hero = {12.0f, -22.5f}, .From = {7.0f, -22.7f}},
            {.Name = "NorthEastCornerNorthward", .Hero = {26.0f, -66.0f}, .From = {25.8f, -61.0f}},
            {.Name = "NorthWestCornerWestward", .Hero = {-7.5f, -66.0f}, .From = {-2.5f, -65.8f}},
            {.Name = "SouthEastCornerEastward", .Hero = {26.0f, -22.5f}, .From = {21.0f, -22.7f}},
            {.Name = "SouthWestCornerSouthward", .Hero = {-7.5f, -22.5f}, .From = {-7.3f, -27.5f}},
        };

        // The second level's arena with its boss arrived and then idle: it
        // casts nothing and the hero's shots do not hurt it.
        class SecondArena : public PlayerBot
        {
        protected:
            // Plays up to the boss's arrival and places the hero; gives the
            // boss's caster.
            Boss2System* HeroAt(const glm::vec2& at)
            {
                const float dt = 0.1f;
                Play("Level_2");
                // The program's own first frame plays the level anew.
                Step(dt);
                hero = Named("Player");
                const EntityID boss = Named("Boss");
                if (hero == NULL_ENTITY || boss == NULL_ENTITY)
                {
                    ADD_FAILURE() << "the level has no Player or no Boss";
                    return nullptr;
                }
                if (!StepUntil([&] { return Get<Boss2>(boss)->phase == 0 && Get<Boss2>(boss)->phaseStage == 1; }, dt,
                               20.0f))
                {
                    ADD_FAILURE() << "the boss has not arrived in 20 s";
                    return nullptr;
                }
                meteor = Get<Boss2>(boss)->meteorPrefab;
                g_ECSManager->RemoveComponent<Boss2>(boss);
                Get<Health>(boss)->paused = true;
                health = HealthOf(hero);
                Place(hero, {at.x, Get<Transform>(hero)->Translation.y, at.y});
                for (System* system : g_ECSManager->GetSystems())
                    if (auto* found = dynamic_cast<Boss2System*>(system))
                        return found;
                return nullptr;
            }

            // The bot's frames at ten a second until `done` holds, at most
            // `frames` of them, then hands off; whether it came to hold.
            bool FightUntil(const std::function<bool()>& done, int frames)
            {
                for (int frame = 0; frame < frames && !done(); ++frame)
                    FightFrame(0.1f);
                ReleaseKeys();
                LeftButton(false);
                return done();
            }

            glm::vec2 HeroPlace() const
            {
                const vek::Vector3<float> at = Get<Transform>(hero)->GetGlobalPosition();
                return {at.x, at.z};
            }

            EntityID hero = NULL_ENTITY;
            float health = 0.0f;
            std::string meteor;
        };

        class HeldAtAWall : public SecondArena, public ::testing::WithParamInterface<Corner>
        {
        };

        class ShotAlongAWall : public SecondArena, public ::testing::WithParamInterface<Lane>
        {
        };
    }

    TEST_P(HeldAtAWall, TheHeroRunsAlongTheWallOutOfTheMeteorsReach)
    {
        const Corner& corner = GetParam();
        Boss2System* caster = HeroAt(corner.Hero);
        ASSERT_NE(caster, nullptr);
        caster->SpawnMeteor(meteor, {corner.Meteor.x, 0.0f, corner.Meteor.y}, hero);

        // Until the meteor lands, with the sound of its hit.
        const auto landed = [] {
            const std::vector<std::string> cues = Cues();
            return std::find(cues.begin(), cues.end(), "MeteorHit") != cues.end();
        };
        ASSERT_TRUE(FightUntil(landed, 100));
        const glm::vec2 at = HeroPlace();
        EXPECT_EQ(HealthOf(hero), health) << "the meteor landed " << glm::distance(at, corner.Meteor)
                                          << " from the hero at " << at.x << ", " << at.y;
    }

    TEST_P(ShotAlongAWall, TheHeroStepsOffTheWallOutOfTheBallsPath)
    {
        const Lane& lane = GetParam();
        Boss2System* caster = HeroAt(lane.Hero);
        ASSERT_NE(caster, nullptr);
        caster->LaunchEnergyBall({lane.From.x, 0.0f, lane.From.y}, {lane.Hero.x, 0.0f, lane.Hero.y});
        const auto ball = [] {
            for (const auto& [id, entity] : Vantor::System::g_EntityPool->Entities)
                if (const Collision* collision = Get<Collision>(id);
                    Get<Projectile>(id) && collision && collision->EntityType == EntityType::ENEMYPROJECTILE)
                    return id;
            return NULL_ENTITY;
        };
        ASSERT_NE(ball(), NULL_ENTITY);

        // Until the ball is gone or three units past the hero on its way.
        const glm::vec2 way = glm::normalize(lane.Hero - lane.From);
        const auto passed = [&] {
            const EntityID shot = ball();
            if (shot == NULL_ENTITY)
                return true;
            const vek::Vector3<float> at = Get<Transform>(shot)->GetGlobalPosition();
            return glm::dot(glm::vec2(at.x, at.z) - HeroPlace(), way) > 3.0f;
        };
        ASSERT_TRUE(FightUntil(passed, 20));
        const glm::vec2 at = HeroPlace();
        EXPECT_EQ(HealthOf(hero), health) << "the hero at " << at.x << ", " << at.y;
    }

    INSTANTIATE_TEST_SUITE_P(Walls, HeldAtAWall, ::testing::ValuesIn(kCorners),
                             [](const ::testing::TestParamInfo<Corner>& info) { return info.param.Name; });
    INSTANTIATE_TEST_SUITE_P(Walls, ShotAlongAWall, ::testing::ValuesIn(kLanes),
                             [](const ::testing::TestParamInfo<Lane>& info) { return info.param.Name; });
}
