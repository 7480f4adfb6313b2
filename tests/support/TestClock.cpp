/*
 * Swaps the frame timer's clock for one that reads a counter of nanoseconds shared by the whole
 * file, which the static setters move and the destructor hands back.
 */
#include "support/TestClock.h"

namespace VantorTest
{
    namespace
    {
        int64_t s_Now = 0;
    }

    // m_Previous is read before Clock is overwritten, so the destructor can put it back.
    TestClock::TestClock(int64_t start) : m_Previous(Vantor::System::FrameTimer::Clock)
    {
        s_Now = start;
        Vantor::System::FrameTimer::Clock = &Now;
    }

    TestClock::~TestClock() { Vantor::System::FrameTimer::Clock = m_Previous; }

    int64_t TestClock::Now() { return s_Now; }

    void TestClock::Set(int64_t nanoseconds) { s_Now = nanoseconds; }

    void TestClock::Advance(int64_t nanoseconds) { s_Now += nanoseconds; }

    void TestClock::AdvanceSeconds(float seconds) { s_Now += static_cast<int64_t>(static_cast<double>(seconds) * 1e9); }
}
