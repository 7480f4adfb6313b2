// After the last boss: its outro leads to the ending, and the ending to the
// credits, each scene asking for the next by itself.

#include "LevelFixture.h"

namespace GameTest
{
    namespace
    {
        class Ending : public Game
        {
        };
    }

    TEST_F(Ending, TheLastOutroLeadsThroughTheEndingToTheCredits)
    {
        Load();
        Play("Level_3_Outro");
        for (const char* next : {"Game_Ending", "Credits"})
        {
            SCOPED_TRACE(next);
            ASSERT_TRUE(RunUntil([&] { return NextSceneName() == next; }, 60.0f)) << "next " << NextSceneName();
            Run(3 * kStep);
            EXPECT_EQ(SceneName(), next);
        }
        // The credits stay.
        Run(2.0f);
        EXPECT_EQ(SceneName(), "Credits");
    }
}
