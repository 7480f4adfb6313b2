#include "Vantor/GameState.h"

#include "Platform/Time.h"

namespace Vantor::System
{
    Scope<GameStateMachine> g_GameStateMachine;
    Scope<FrameTimer> g_FrameTimer;

    void GameStateMachine::Resume()
    {
        if (State == Editing)
            State = StartPlay;
        else if (State == Paused)
            State = Playing;
    }

    void GameStateMachine::Pause() { State = Paused; }

    FrameTimer::FrameTimer() : StartTime(Platform::NowNanoseconds()), LastTime(StartTime) {}
}
