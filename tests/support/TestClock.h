#pragma once

// The frame timer's time source for tests: time stands still until the test
// moves it on, so each frame is exactly as long as the test makes it.

#include <cstdint>

#include "Vantor/GameState.h"

namespace VantorTest
{
    // While an object lives, the frame timer reads this clock (its time set to
    // `start`); when it goes, the clock that was in place before comes back.
    // One at a time: the time is the process's.
    class TestClock
    {
    public:
        explicit TestClock(int64_t start = 0);
        ~TestClock();
        TestClock(const TestClock&) = delete;
        TestClock& operator=(const TestClock&) = delete;

        // The time it shows, in nanoseconds; a FrameTimer::ClockFn.
        static int64_t Now();
        static void Set(int64_t nanoseconds);
        static void Advance(int64_t nanoseconds);
        // Moves on by a frame of that many seconds, in whole nanoseconds
        // (the fraction dropped).
        static void AdvanceSeconds(float seconds);

    private:
        Vantor::System::FrameTimer::ClockFn m_Previous;
    };
}
