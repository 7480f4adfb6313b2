/*
 * Drives the global play state, pausing or resuming every audio channel along with it. It also
 * splits each measured frame into bounded game steps and counts the fixed physics steps due in
 * each one. Call Tick once per frame, then NextGameStep until it returns false.
 */
#include "Vantor/GameState.h"

#include <algorithm>
#include <limits>

#include "Vantor/Audio/AudioEngine.h"

namespace Vantor::System
{
    Scope<GameStateMachine> g_GameStateMachine;
    Scope<FrameTimer> g_FrameTimer;

    namespace
    {
        void SetAllChannelsPaused(bool paused)
        {
            if (!Audio::g_AudioEngine)
                return;
            for (auto& [id, channel] : Audio::g_AudioEngine->Channels)
                if (channel)
                    channel->SetPaused(paused);
        }
    }

    void GameStateMachine::Resume()
    {
        if (State == Editing)
        {
            State = StartPlay;
        }
        else if (State == Paused)
        {
            SetAllChannelsPaused(false);
            State = Playing;
        }
    }

    void GameStateMachine::Pause()
    {
        SetAllChannelsPaused(true);
        State = Paused;
    }

    FrameTimer::FrameTimer() : StartTime(Clock()), LastTime(StartTime) {}

    void FrameTimer::Tick()
    {
        const int64_t now = Clock();
        DeltaTime = now - LastTime;
        LastTime = now;
        // A bound set beyond any frame (a test's) holds no product.
        const int64_t steps = std::max(MaxGameSteps, 1);
        const int64_t limit = std::numeric_limits<int64_t>::max();
        // With the defaults the bound is 30 ms × 4 = 120 ms, so a 45 ms frame keeps all 45 ms and
        // a 500 ms stall gets 120 ms. The guard uses the int64 maximum where the product would
        // overflow.
        FrameGameTime = std::min(DeltaTime, MaxGameDelta > limit / steps ? limit : MaxGameDelta * steps);
        GameTimeLeft = FrameGameTime;
        TakeGameStep();
    }

    bool FrameTimer::NextGameStep()
    {
        if (GameTimeLeft <= 0)
            return false;
        TakeGameStep();
        return true;
    }

    void FrameTimer::TakeGameStep()
    {
        StepCount = 0;
        GameDelta = std::min(GameTimeLeft, MaxGameDelta);
        GameTimeLeft -= GameDelta;
        Accumulator += GameDelta;
        // With a 16 ms FixedStep and an empty accumulator, a 30 ms step counts one fixed step and
        // keeps 14 ms. The next 15 ms step brings the total to 29 ms: one step, 13 ms kept.
        while (Accumulator >= FixedStep)
        {
            Accumulator -= FixedStep;
            ++StepCount;
        }
    }
}
