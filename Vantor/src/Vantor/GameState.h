#pragma once

#include <cstdint>

#include "Platform/Time.h"
#include "Vantor/Core.h"

namespace Vantor::System
{
    // The play states of the game. 2 and 3 are never set.
    enum class PlayState : int32_t
    {
        StartPlay = 0,
        Playing = 1,
        Editing = 4,
        Paused = 5,
    };

    // The process-wide game state.
    class GameStateMachine
    {
    public:
        // The states read as GameStateMachine::Playing and so on.
        using enum PlayState;

        // Window activated or play requested: Editing -> StartPlay; Paused ->
        // Playing after un-pausing every live sound channel. Nothing in
        // StartPlay or Playing.
        void Resume();
        // Window deactivated: pauses every live sound channel, then Paused,
        // whatever the state.
        void Pause();

        PlayState State = Editing;
    };

    // Frame time from the performance counter, in integer nanoseconds, with
    // the count of fixed 16 ms steps due in the current frame (read only by
    // the physics).
    //
    // The game is handed at most MaxGameDelta of a longer frame: a stall (a
    // first shader compile, a load, a busy or GPU-less machine) then slows
    // the game down instead of stepping clips past the frames its states wait
    // for. The bound lies above a 60 Hz frame and at the shortest clip frame
    // the game plays, so that no clip frame of 30 ms or longer is skipped;
    // timers, clips and physics steps all see the same bounded time.
    struct FrameTimer
    {
        // The time source in nanoseconds: the performance counter, unless a
        // test puts a clock of its own here.
        using ClockFn = int64_t (*)();
        static inline ClockFn Clock = &Platform::NowNanoseconds;

        FrameTimer();

        // The frame step: DeltaTime becomes the time since the last step and
        // GameDelta that time bounded by MaxGameDelta; as many whole fixed
        // steps as the accumulated game time holds are counted in StepCount,
        // the rest kept for the next frame.
        void Tick();
        // GameDelta in seconds, the frame time handed to the game.
        float DeltaSeconds() const { return static_cast<float>(static_cast<float>(GameDelta) * 1e-9); }

        int64_t StartTime = 0;
        int64_t DeltaTime = 0; // measured, unbounded: what a frame-rate readout shows
        int64_t GameDelta = 0;
        int64_t MaxGameDelta = 30'000'000;
        int64_t LastTime = 0;
        int64_t FixedStep = 16'000'000;
        int32_t StepCount = 0;
        int64_t Accumulator = 0;
    };

    extern Scope<GameStateMachine> g_GameStateMachine;
    extern Scope<FrameTimer> g_FrameTimer;
}
