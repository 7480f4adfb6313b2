// After each boss its outro leads on, at each frame time: the first two to
// the next level once their banner has shown a while, the last to the
// ending, and the ending to the credits, each scene asking for the next by
// itself. Each outro shows the boss of its own level.

#include <set>

#include "LevelFixture.h"
#include "Vantor/Systems/Scripting/GameplayCommon.h"

namespace GameTest
{
    namespace
    {
        class Ending : public AtFrameTimes<Game>
        {
        };
    }

    TEST_P(Ending, TheLastOutroLeadsThroughTheEndingToTheCredits)
    {
        Load();
        Play("Level_3_Outro");
        for (const char* next : {"Game_Ending", "Credits"})
        {
            SCOPED_TRACE(next);
            ASSERT_TRUE(RunUntil([&] { return NextSceneName() == next; }, 60.0f)) << "next " << NextSceneName();
            RunFrames(3);
            EXPECT_EQ(SceneName(), next);
        }
        // The credits stay.
        Run(2.0f);
        EXPECT_EQ(SceneName(), "Credits");
    }
}

namespace GameTest
{
    TEST_P(Ending, TheFirstOutrosLeadOnToTheNextLevelAfterTheirBanner)
    {
        struct Row
        {
            const char* Outro;
            const char* Next;
        };
        const Row rows[] = {
            {.Outro = "Level_1_Outro", .Next = "Level_2"},
            {.Outro = "Level_2_Outro", .Next = "Level_3"},
        };
        Load();
        for (const Row& row : rows)
        {
            SCOPED_TRACE(row.Outro);
            // Played one after the other, the second outro starts with the
            // banner flag the first one raised; it waits for its own.
            Play(row.Outro);
            const bool* banner = Vantor::ECS::GlobalValue<bool>("ShowDeathUI");
            ASSERT_NE(banner, nullptr);
            EXPECT_FALSE(*banner);
            ASSERT_TRUE(RunUntil([&] { return *banner; }, 60.0f));
            // The banner holds for three seconds, then the next level is asked for.
            Run(2.9f);
            EXPECT_EQ(NextSceneName(), row.Outro);
            ASSERT_TRUE(RunUntil([&] { return NextSceneName() == row.Next; }, 0.2f)) << "next " << NextSceneName();
            RunFrames(3);
            ASSERT_EQ(SceneName(), row.Next);
            EXPECT_NE(Named("Boss"), Vantor::ECS::NULL_ENTITY);
            EXPECT_NE(Named("Player"), Vantor::ECS::NULL_ENTITY);
        }
        for (const std::string& warning : ProjectTest::Warnings())
            EXPECT_NE(warning.rfind("Gameplay", 0), 0u) << warning;
    }

    INSTANTIATE_TEST_SUITE_P(FrameTimes, Ending, ::testing::ValuesIn(kFrameTimes), FrameTimeTestName);

    using OutroFigure = Game;

    // Each outro shows the boss of its level as the fight drew it: the same
    // animation group, so the same sheet, clips and colours; no two outros
    // show the same boss.
    TEST_F(OutroFigure, EachOutroShowsTheBossOfItsLevel)
    {
        struct Row
        {
            const char* Level;
            const char* Outro;
        };
        const Row rows[] = {
            {.Level = "Level_1", .Outro = "Level_1_Outro"},
            {.Level = "Level_2", .Outro = "Level_2_Outro"},
            {.Level = "Level_3", .Outro = "Level_3_Outro"},
        };
        const auto groupName = [](Vantor::AnimationGroupID group) {
            const Vantor::AnimationGroup* found = Vantor::System::g_AnimationManager->GetAnimationGroup(group);
            return found ? found->Name : std::string("none");
        };
        Load();
        std::set<std::string> shown;
        for (const Row& row : rows)
        {
            SCOPED_TRACE(row.Outro);
            Play(row.Level);
            const Vantor::ECS::Animator* boss = Get<Vantor::ECS::Animator>(Named("Boss"));
            ASSERT_NE(boss, nullptr);
            const std::string fought = groupName(boss->group);
            Play(row.Outro);
            const Vantor::ECS::Animator* figure = Get<Vantor::ECS::Animator>(Named("Sequence"));
            ASSERT_NE(figure, nullptr);
            EXPECT_EQ(groupName(figure->group), fought);
            shown.insert(groupName(figure->group));
        }
        EXPECT_EQ(shown.size(), std::size(rows));
    }
}
