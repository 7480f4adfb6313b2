// The bot at ten frames a second with the hero at a wall of the second
// level's arena and a meteor's mark spreading from beside it, where running
// straight away from the mark runs into the wall. The wall holds the hero;
// the bot must not keep pressing into it while the meteor falls, but run
// along the wall out of the meteor's reach. The boss casts nothing else.

#include <algorithm>
#include <string>
#include <vector>

#include "PlayerBot.h"
#include "Vantor/ECS/Components/Components.h"
#include "Vantor/ECS/ECSManager.h"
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

        class HeldAtAWall : public PlayerBot, public ::testing::WithParamInterface<Corner>
        {
        };
    }

    TEST_P(HeldAtAWall, TheHeroRunsAlongTheWallOutOfTheMeteorsReach)
    {
        const Corner& corner = GetParam();
        const float dt = 0.1f;
        Play("Level_2");
        // The program's own first frame plays the level anew.
        Step(dt);
        const EntityID hero = Named("Player");
        const EntityID boss = Named("Boss");
        ASSERT_NE(hero, NULL_ENTITY);
        ASSERT_NE(boss, NULL_ENTITY);
        // The hero walks once the boss has arrived; from then on the boss
        // casts nothing and the hero's shots do not hurt it.
        ASSERT_TRUE(StepUntil([&] { return Get<Boss2>(boss)->phase == 0 && Get<Boss2>(boss)->phaseStage == 1; }, dt,
                              20.0f));
        const std::string meteor = Get<Boss2>(boss)->meteorPrefab;
        g_ECSManager->RemoveComponent<Boss2>(boss);
        Get<Health>(boss)->paused = true;

        const float health = HealthOf(hero);
        Place(hero, {corner.Hero.x, Get<Transform>(hero)->Translation.y, corner.Hero.y});
        Boss2System* caster = nullptr;
        for (System* system : g_ECSManager->GetSystems())
            if (auto* found = dynamic_cast<Boss2System*>(system))
                caster = found;
        ASSERT_NE(caster, nullptr);
        caster->SpawnMeteor(meteor, {corner.Meteor.x, 0.0f, corner.Meteor.y}, hero);

        // Until the meteor lands, with the sound of its hit.
        const auto landed = [] {
            const std::vector<std::string> cues = Cues();
            return std::find(cues.begin(), cues.end(), "MeteorHit") != cues.end();
        };
        for (int frame = 0; frame < 100 && !landed(); ++frame)
            FightFrame(dt);
        ReleaseKeys();
        LeftButton(false);
        ASSERT_TRUE(landed());
        const vek::Vector3<float> at = Get<Transform>(hero)->GetGlobalPosition();
        EXPECT_EQ(HealthOf(hero), health) << "the meteor landed " << glm::distance(glm::vec2(at.x, at.z), corner.Meteor)
                                          << " from the hero at " << at.x << ", " << at.z;
    }

    INSTANTIATE_TEST_SUITE_P(Walls, HeldAtAWall, ::testing::ValuesIn(kCorners),
                             [](const ::testing::TestParamInfo<Corner>& info) { return info.param.Name; });
}
