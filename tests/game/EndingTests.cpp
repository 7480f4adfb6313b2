// The sequences that close the game play through the project loader and every
// system and hand over to the next scene, at each frame time: the last outro
// to the ending, the ending to the credits.

#include "support/GameFixture.h"

namespace GameTest
{
    namespace
    {
        class Ending : public AtFrameTimes<Game>
        {
        };

        struct Handover
        {
            const char* Scene;
            const char* Next;
            const char* Cue; // a cue the sequence plays on its way
        };
    }

    TEST_P(Ending, EachSequenceHandsOverToTheNextScene)
    {
        const Handover rows[] = {
            {.Scene = "Level_3_Outro", .Next = "Game_Ending", .Cue = "BigBossBlackhole(4sec)"},
            {.Scene = "Game_Ending", .Next = "Credits", .Cue = "ArchonLaugh"},
        };
        Load();
        for (const Handover& row : rows)
        {
            SCOPED_TRACE(row.Scene);
            Play(row.Scene);
            ASSERT_TRUE(RunUntil([&] { return NextSceneName() != row.Scene; }, 90.0f));
            EXPECT_EQ(NextSceneName(), row.Next);
            const std::vector<std::string> cues = Cues();
            EXPECT_GE(std::count(cues.begin(), cues.end(), row.Cue), 1);
            RunFrames(3);
            EXPECT_EQ(SceneName(), row.Next);
        }
        for (const std::string& warning : ProjectTest::Warnings())
            EXPECT_NE(warning.rfind("Gameplay", 0), 0u) << warning;
    }

    INSTANTIATE_TEST_SUITE_P(FrameTimes, Ending, ::testing::ValuesIn(kFrameTimes), FrameTimeTestName);
}
