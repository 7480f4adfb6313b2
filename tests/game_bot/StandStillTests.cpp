// A player who never touches the keys or the mouse after clicking Start
// loses: the boss wears the hero down, the death screen plays, and its Menu
// button leads back to the menu, from which a fresh level starts.

#include <algorithm>
#include <cstdio>

#include "PlayerBot.h"
#include "Vantor/ECS/Components/Components.h"
#include "Vantor/Systems/Scripting/GameplayCommon.h"

namespace GameTest
{
    namespace
    {
        using namespace Vantor::ECS;

        class StandingStill : public PlayerBot
        {
        };
    }

    TEST_F(StandingStill, TheHeroDiesAndTheMenuLeadsBackToAFreshLevel)
    {
        const float dt = 1.0f / 30.0f;
        ASSERT_TRUE(StepUntil([&] { return SceneIs("MainMenu"); }, dt, 5.0f));
        Click("StartButton", dt);
        ASSERT_TRUE(StepUntil([&] { return SceneIs("Level_1"); }, dt, 2.0f)) << SceneName();
        const EntityID hero = Named("Player");
        float lowest = HealthOf(hero);
        ASSERT_TRUE(StepUntil(
            [&] {
                if (SceneIs("Level_1"))
                    lowest = std::min(lowest, HealthOf(hero));
                return !SceneIs("Level_1");
            },
            dt, 300.0f));
        EXPECT_LE(lowest, 0.0f);
        ASSERT_TRUE(StepUntil([&] { return SceneIs("Death") && Named("Fallen") != NULL_ENTITY; }, dt, 1.0f))
            << SceneName();
        std::printf("[ bot ] standing still, the hero fell after %.1f s of game time\n", Clock);

        // The way back shows once the fall has played.
        const EntityID menu = Named("MenuButton");
        ASSERT_NE(menu, NULL_ENTITY);
        EXPECT_FALSE(Get<Meta>(menu)->Active);
        ASSERT_TRUE(StepUntil([&] { return Get<Meta>(menu)->Active; }, dt, 20.0f))
            << "death screen state " << Get<PlayerDead>(Named("Fallen"))->state;
        EXPECT_TRUE(*GlobalValue<bool>("ShowDeathUI"));
        TakePicture("death");
        Click("MenuButton", dt);
        ASSERT_TRUE(StepUntil([&] { return SceneIs("MainMenu"); }, dt, 2.0f)) << SceneName();

        // A fresh level: full health on both sides, and the hero walks once
        // the boss's entrance is over.
        Click("StartButton", dt);
        ASSERT_TRUE(StepUntil([&] { return SceneIs("Level_1"); }, dt, 2.0f)) << SceneName();
        const EntityID again = Named("Player");
        const EntityID boss = Named("Boss");
        EXPECT_EQ(HealthOf(again), Get<Health>(again)->MaxHealth);
        EXPECT_EQ(HealthOf(boss), Get<Health>(boss)->MaxHealth);
        EXPECT_FALSE(*GlobalValue<bool>("GAMEOVER"));
        EXPECT_FALSE(*GlobalValue<bool>("GLOBAL_PAUSE"));
        const float startX = Get<Transform>(again)->Translation.x;
        Key('D', true);
        EXPECT_TRUE(StepUntil([&] { return Get<Transform>(again)->Translation.x > startX + 2.0f; }, dt, 30.0f));
        Key('D', false);
    }
}
