#pragma once

#include <cstdint>

namespace Vantor::Platform
{
    // The high-resolution performance counter and its frequency (ticks per second).
    int64_t QueryPerformanceCounter();
    int64_t QueryPerformanceFrequency();

    // counter / frequency seconds in nanoseconds, split so that no 64-bit
    // overflow happens for long up-times.
    constexpr int64_t CounterToNanoseconds(int64_t counter, int64_t frequency)
    {
        return (counter / frequency) * 1'000'000'000 + (counter % frequency) * 1'000'000'000 / frequency;
    }

    // The performance-counter time in nanoseconds.
    int64_t NowNanoseconds();
}
