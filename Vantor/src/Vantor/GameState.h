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
    // the count of fixed 16 ms steps due in the current game step (read only
    // by the physics).
    //
    // The game is handed a frame's time in steps of at most MaxGameDelta, so
    // that no clip frame of 30 ms or longer is skipped: the bound lies above a
    // 60 Hz frame and at the shortest clip frame the game plays. A frame of a
    // slow machine (say 45 ms without a GPU) is played in two steps and the
    // game keeps real time. Of a stall (a first shader compile, a load) only
    // MaxGameSteps steps are played: the game then slows down instead of
    // leaping ahead. Timers, clips and physics steps all see the same steps.
    struct FrameTimer
    {
        // The time source in nanoseconds: the performance counter, unless a
        // test puts a clock of its own here.
        using ClockFn = int64_t (*)();
        static inline ClockFn Clock = &Platform::NowNanoseconds;

        FrameTimer();

        // The frame step: DeltaTime becomes the time since the last step,
        // FrameGameTime that time bounded by MaxGameSteps steps, and the first
        // game step is taken (TakeGameStep).
        void Tick();
        // The frame's next game step, when some of its game time is left:
        // GameDelta becomes the next part of at most MaxGameDelta, as many
        // whole fixed steps as the accumulated game time holds are counted in
        // StepCount and the rest kept. False, changing nothing, when the
        // frame's game time is all handed.
        bool NextGameStep();
        // GameDelta in seconds, the time handed to the game's current step.
        float DeltaSeconds() const { return static_cast<float>(static_cast<float>(GameDelta) * 1e-9); }

        int64_t StartTime = 0;
        int64_t DeltaTime = 0; // measured, unbounded: what a frame-rate readout shows
        int64_t GameDelta = 0;
        int64_t MaxGameDelta = 30'000'000;
        int32_t MaxGameSteps = 4;
        int64_t FrameGameTime = 0; // the game time of the whole frame, all its steps
        int64_t GameTimeLeft = 0;  // of FrameGameTime, not yet handed
        int64_t LastTime = 0;
        int64_t FixedStep = 16'000'000;
        int32_t StepCount = 0;
        int64_t Accumulator = 0;

    private:
        void TakeGameStep();
    };

    extern Scope<GameStateMachine> g_GameStateMachine;
    extern Scope<FrameTimer> g_FrameTimer;
}
