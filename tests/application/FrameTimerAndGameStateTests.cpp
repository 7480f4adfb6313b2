#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "Vantor/Audio/AudioEngine.h"
#include "Vantor/GameState.h"
#include "support/TestClock.h"

using Vantor::System::FrameTimer;
using Vantor::System::GameStateMachine;

namespace
{
    constexpr int64_t Ms = 1'000'000;

    // Puts the test clock in place for one test and the real one back after.
    class FakeClockTest : public ::testing::Test
    {
    protected:
        VantorTest::TestClock clock{7'000 * Ms};
    };

    struct FrameCase
    {
        int64_t Duration;
        int64_t Game; // the time handed to the game
        int32_t Steps;
        int64_t Left;
    };
}

TEST_F(FakeClockTest, FixedStepsAreCountedFromTheAccumulatedGameTime)
{
    FrameTimer timer;
    EXPECT_EQ(timer.StartTime, 7'000 * Ms);
    EXPECT_EQ(timer.LastTime, timer.StartTime);
    EXPECT_EQ(timer.MaxGameDelta, 30 * Ms);

    // One run of frames: each row is the next frame, so the time left over
    // carries into the following row.
    const std::vector<FrameCase> frames = {
        {20 * Ms, 20 * Ms, 1, 4 * Ms},                // one step, 4 ms left
        {12 * Ms, 12 * Ms, 1, 0},                     // 4 + 12 ms: exactly one more
        {16 * Ms - 1, 16 * Ms - 1, 0, 16 * Ms - 1},   // just short of a step
        {1, 1, 1, 0},                                 // one nanosecond completes it
        {0, 0, 0, 0},                                 // no time passed
        {30 * Ms, 30 * Ms, 1, 14 * Ms},               // the bound itself is handed whole
        {100 * Ms, 30 * Ms, 2, 12 * Ms},              // a longer frame is handed the bound
        {1'000 * Ms, 30 * Ms, 2, 10 * Ms},            // and so is a one-second stall
        {8 * Ms, 8 * Ms, 1, 2 * Ms},
    };
    for (size_t i = 0; i < frames.size(); ++i)
    {
        SCOPED_TRACE(i);
        VantorTest::TestClock::Advance(frames[i].Duration);
        timer.Tick();
        EXPECT_EQ(timer.DeltaTime, frames[i].Duration);
        EXPECT_EQ(timer.GameDelta, frames[i].Game);
        EXPECT_EQ(timer.LastTime, VantorTest::TestClock::Now());
        EXPECT_EQ(timer.StepCount, frames[i].Steps);
        EXPECT_EQ(timer.Accumulator, frames[i].Left);
        EXPECT_FLOAT_EQ(timer.DeltaSeconds(), static_cast<float>(frames[i].Game) * 1e-9f);
    }
    EXPECT_EQ(timer.FixedStep, 16 * Ms);
}

TEST_F(FakeClockTest, FirstFrameMeasuresFromTheTimersCreation)
{
    FrameTimer timer;
    VantorTest::TestClock::Advance(24 * Ms);
    timer.Tick();
    EXPECT_EQ(timer.DeltaTime, 24 * Ms);
    EXPECT_EQ(timer.StepCount, 1);
    EXPECT_EQ(timer.Accumulator, 8 * Ms);
}

// A frame is handed to the game in steps of at most the bound: a slow frame
// whole, a stall only up to MaxGameSteps steps. Each step counts the fixed
// steps of its own time.
TEST_F(FakeClockTest, AFrameIsHandedInStepsOfAtMostTheBound)
{
    struct StepsCase
    {
        int64_t Duration;
        int64_t FrameGame;               // the game time of the whole frame
        std::vector<int64_t> Game;       // GameDelta of each step
        std::vector<int32_t> FixedSteps; // StepCount of each step
    };
    // One run of frames: the accumulator carries from row to row.
    const std::vector<StepsCase> frames = {
        {16 * Ms, 16 * Ms, {16 * Ms}, {1}},
        {0, 0, {0}, {0}},
        {30 * Ms, 30 * Ms, {30 * Ms}, {1}},                                    // 14 ms left
        {45 * Ms, 45 * Ms, {30 * Ms, 15 * Ms}, {2, 1}},                        // 12, then 11 left
        {100 * Ms, 100 * Ms, {30 * Ms, 30 * Ms, 30 * Ms, 10 * Ms}, {2, 2, 2, 0}}, // 9, 7, 5, 15 left
        {1'000 * Ms, 120 * Ms, {30 * Ms, 30 * Ms, 30 * Ms, 30 * Ms}, {2, 2, 2, 2}}, // 13, 11, 9, 7 left
    };
    FrameTimer timer;
    EXPECT_EQ(timer.MaxGameSteps, 4);
    for (size_t i = 0; i < frames.size(); ++i)
    {
        SCOPED_TRACE(i);
        VantorTest::TestClock::Advance(frames[i].Duration);
        timer.Tick();
        EXPECT_EQ(timer.FrameGameTime, frames[i].FrameGame);
        std::vector<int64_t> game;
        std::vector<int32_t> fixedSteps;
        do
        {
            game.push_back(timer.GameDelta);
            fixedSteps.push_back(timer.StepCount);
        } while (timer.NextGameStep() && game.size() < 10);
        EXPECT_EQ(game, frames[i].Game);
        EXPECT_EQ(fixedSteps, frames[i].FixedSteps);
        // Once the frame is handed, another step changes nothing.
        const int64_t left = timer.Accumulator;
        EXPECT_FALSE(timer.NextGameStep());
        EXPECT_EQ(timer.Accumulator, left);
    }
}

namespace
{
    struct TransitionCase
    {
        const char* Name;
        Vantor::System::PlayState From;
        bool Resume; // false: Pause
        Vantor::System::PlayState To;
        bool ChannelPausedBefore;
        bool ChannelPausedAfter;
    };

    // An audio engine with one live channel for one test.
    class GameStateTest : public ::testing::TestWithParam<TransitionCase>
    {
    protected:
        void SetUp() override
        {
            m_Saved = std::move(Vantor::Audio::g_AudioEngine);
            Vantor::Audio::AudioEngine::CreateInstance();
            auto& engine = *Vantor::Audio::g_AudioEngine;
            const int64_t sound = engine.RegisterSound({});
            m_Channel = engine.PlaySound(sound, {});
            ASSERT_EQ(engine.Channels.count(m_Channel), 1u);
            engine.Channels[m_Channel]->Paused = GetParam().ChannelPausedBefore;
        }
        void TearDown() override { Vantor::Audio::g_AudioEngine = std::move(m_Saved); }

        bool ChannelPaused() const { return Vantor::Audio::g_AudioEngine->Channels.at(m_Channel)->Paused; }

        int64_t m_Channel = -1;
        Vantor::Scope<Vantor::Audio::AudioEngine> m_Saved;
    };
}

TEST_P(GameStateTest, ResumeAndPauseMoveTheStateAndTheSound)
{
    const TransitionCase& c = GetParam();
    GameStateMachine game;
    game.State = c.From;
    if (c.Resume)
        game.Resume();
    else
        game.Pause();
    EXPECT_EQ(game.State, c.To);
    EXPECT_EQ(ChannelPaused(), c.ChannelPausedAfter);
}

INSTANTIATE_TEST_SUITE_P(
    Transitions, GameStateTest,
    ::testing::Values(
        // Only leaving Paused un-pauses the sound; Resume elsewhere touches none.
        TransitionCase{"EditingResume", GameStateMachine::Editing, true, GameStateMachine::StartPlay, true, true},
        TransitionCase{"PausedResume", GameStateMachine::Paused, true, GameStateMachine::Playing, true, false},
        TransitionCase{"StartPlayResume", GameStateMachine::StartPlay, true, GameStateMachine::StartPlay, true, true},
        TransitionCase{"PlayingResume", GameStateMachine::Playing, true, GameStateMachine::Playing, true, true},
        // Pause pauses the sound from any state, Paused included.
        TransitionCase{"EditingPause", GameStateMachine::Editing, false, GameStateMachine::Paused, false, true},
        TransitionCase{"StartPlayPause", GameStateMachine::StartPlay, false, GameStateMachine::Paused, false, true},
        TransitionCase{"PlayingPause", GameStateMachine::Playing, false, GameStateMachine::Paused, false, true},
        TransitionCase{"PausedPause", GameStateMachine::Paused, false, GameStateMachine::Paused, false, true}),
    [](const ::testing::TestParamInfo<TransitionCase>& info) { return std::string(info.param.Name); });

TEST(GameStateWithoutSound, PauseAndResumeWorkWithoutAnAudioEngine)
{
    auto saved = std::move(Vantor::Audio::g_AudioEngine);
    GameStateMachine game;
    EXPECT_EQ(game.State, GameStateMachine::Editing);
    game.Pause();
    EXPECT_EQ(game.State, GameStateMachine::Paused);
    game.Resume();
    EXPECT_EQ(game.State, GameStateMachine::Playing);
    Vantor::Audio::g_AudioEngine = std::move(saved);
}
