// The game's ending plays through the project loader and every system and
// hands over to the credits.

#include "GameFixture.h"

namespace GameTest
{
    namespace
    {
        class Ending : public Game
        {
        };
    }

    TEST_F(Ending, TheEndingRollsIntoTheCredits)
    {
        Load();
        Play("Game_Ending");
        ASSERT_TRUE(RunUntil([&] { return NextSceneName() != "Game_Ending"; }, 90.0f));
        EXPECT_EQ(NextSceneName(), "Credits");
        const std::vector<std::string> cues = Cues();
        EXPECT_EQ(std::count(cues.begin(), cues.end(), "ArchonLaugh"), 1);
        Run(3 * kStep);
        EXPECT_EQ(SceneName(), "Credits");
        for (const std::string& warning : ProjectTest::Warnings())
            EXPECT_NE(warning.rfind("Gameplay", 0), 0u) << warning;
    }
}
