/*
 * Reads SDL's performance counter and converts it to nanoseconds; the frequency is fetched once,
 * on first use, and then reused.
 */
#include "Platform/Time.h"

#include <SDL.h>

namespace Vantor::Platform
{
    int64_t QueryPerformanceCounter() { return static_cast<int64_t>(SDL_GetPerformanceCounter()); }

    int64_t QueryPerformanceFrequency()
    {
        static const int64_t frequency = static_cast<int64_t>(SDL_GetPerformanceFrequency());
        return frequency;
    }

    int64_t NowNanoseconds() { return CounterToNanoseconds(QueryPerformanceCounter(), QueryPerformanceFrequency()); }
}
