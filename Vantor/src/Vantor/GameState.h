#pragma once

#include <cstdint>

#include "Vantor/Core.h"

namespace Vantor::System
{
    // The process-wide game state. 2 and 3 are never set.
    class GameStateMachine
    {
    public:
        enum GameState : int32_t
        {
            StartPlay = 0,
            Playing = 1,
            Editing = 4,
            Paused = 5,
        };

        // Window activated or play requested: Editing -> StartPlay, Paused -> Playing
        // (un-pausing every live sound channel first).
        void Resume();
        // Window deactivated: pauses every live sound channel, then Paused.
        void Pause();

        int32_t State = Editing;
    };

    // Frame time from the performance counter, in integer nanoseconds.
    struct FrameTimer
    {
        FrameTimer();

        int64_t StartTime = 0;
        int64_t DeltaTime = 0;
        int64_t LastTime = 0;
        int64_t FixedStep = 16'000'000;
        int32_t StepCount = 0;
        int64_t Accumulator = 0;
    };

    extern Scope<GameStateMachine> g_GameStateMachine;
    extern Scope<FrameTimer> g_FrameTimer;
}
