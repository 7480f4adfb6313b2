#include <gtest/gtest.h>

#include <atomic>
#include <condition_variable>
#include <cstdio>
#include <cstring>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <utility>

#include <fcntl.h>
#include <spdlog/sinks/base_sink.h>
#include <unistd.h>

#include "Vantor/Log.h"
#include "support/TestSupport.h"

TEST(Log, LoggersAreSetUpAsSpecifiedAndStayOnRepeatedInit)
{
    ASSERT_TRUE(Vantor::Log::CoreLogger);
    ASSERT_TRUE(Vantor::Log::ClientLogger);
    EXPECT_EQ(Vantor::Log::CoreLogger->name(), "Vantor");
    EXPECT_EQ(Vantor::Log::ClientLogger->name(), "App");
    EXPECT_EQ(Vantor::Log::CoreLogger->level(), spdlog::level::trace);
    EXPECT_EQ(Vantor::Log::ClientLogger->level(), spdlog::level::trace);
    // Not known to spdlog's registry by name.
    EXPECT_EQ(spdlog::get("Vantor"), nullptr);
    EXPECT_EQ(spdlog::get("App"), nullptr);
    // The engine logger writes only through its distributing sink; the App logger nowhere.
    ASSERT_EQ(Vantor::Log::CoreLogger->sinks().size(), 1u);
    EXPECT_EQ(Vantor::Log::CoreLogger->sinks()[0], Vantor::Log::CoreSinks);
    EXPECT_TRUE(Vantor::Log::ClientLogger->sinks().empty());

    // A second set-up keeps the running loggers and the sinks attached to them.
    auto core = Vantor::Log::CoreLogger;
    Vantor::Log::Init();
    EXPECT_EQ(Vantor::Log::CoreLogger, core);
    VantorTest::Log().Clear();
    VANTOR_CORE_INFO("still attached");
    EXPECT_EQ(VantorTest::Log().Messages(), std::vector<std::string>{"still attached"});
}

TEST(Log, EveryLevelInUseWritesTheSpecifiedLine)
{
    VantorTest::Log().Clear();
    const int line = __LINE__ + 1;
    VANTOR_CORE_TRACE("Added c[{0}] to e{1}, mask: {2}", 3, 17, "0101");
    VANTOR_CORE_INFO("Profiler Online");
    VANTOR_CORE_WARN("Asset loaded: {0}", "res/a b.png");
    VANTOR_CORE_ERROR("DOES NOT CONTAIN COLLISION COMPONENT");
    VANTOR_CORE_CRITICAL("Assertion Failed: {0}", "Failed to load image! x.png");

    struct Expected
    {
        spdlog::level::level_enum Level;
        std::string Formatted;
    };
    const std::string at = " LogTests.cpp:";
    const Expected expected[] = {
        {spdlog::level::trace, "[Vantor trace" + at + std::to_string(line) + "] Added c[3] to e17, mask: 0101\r\n"},
        {spdlog::level::info, "[Vantor info" + at + std::to_string(line + 1) + "] Profiler Online\r\n"},
        {spdlog::level::warn, "[Vantor warning" + at + std::to_string(line + 2) + "] Asset loaded: res/a b.png\r\n"},
        {spdlog::level::err,
         "[Vantor error" + at + std::to_string(line + 3) + "] DOES NOT CONTAIN COLLISION COMPONENT\r\n"},
        {spdlog::level::critical, "[Vantor critical" + at + std::to_string(line + 4) +
                                      "] Assertion Failed: Failed to load image! x.png\r\n"},
    };
    auto lines = VantorTest::Log().Lines();
    ASSERT_EQ(lines.size(), std::size(expected));
    for (std::size_t i = 0; i < lines.size(); ++i)
    {
        EXPECT_EQ(lines[i].Level, expected[i].Level) << i;
        EXPECT_EQ(lines[i].Logger, "Vantor") << i;
        EXPECT_EQ(lines[i].Formatted, expected[i].Formatted) << i;
    }
}

TEST(Log, AppLoggerMessagesReachNoOutput)
{
    VantorTest::Log().Clear();
    VANTOR_INFO("Retrieved ID {0}", 42);
    VANTOR_CRITICAL("Selected {0}", "Cube");
    VANTOR_CORE_INFO("after");
    // Both loggers share the one worker, so the engine message comes last.
    EXPECT_EQ(VantorTest::Log().Messages(), std::vector<std::string>{"after"});
}

namespace
{
    // Holds the logging worker inside its first message until released,
    // counting every message it receives. Its waits end after a minute only
    // so that a fault cannot stop the tests.
    class GateSink : public spdlog::sinks::base_sink<std::mutex>
    {
    public:
        bool WaitEntered()
        {
            std::unique_lock<std::mutex> lock(m_GateMutex);
            m_Changed.wait(lock, [this] { return m_Entered; });
            return true;
        }
        void Release()
        {
            std::lock_guard<std::mutex> lock(m_GateMutex);
            m_Released = true;
            m_Changed.notify_all();
        }
        std::atomic<int> Count{0};

    protected:
        void sink_it_(const spdlog::details::log_msg&) override
        {
            if (Count++ != 0)
                return;
            std::unique_lock<std::mutex> lock(m_GateMutex);
            m_Entered = true;
            m_Changed.notify_all();
            m_Changed.wait(lock, [this] { return m_Released; });
        }
        void flush_() override {}

    private:
        std::mutex m_GateMutex;
        std::condition_variable m_Changed;
        bool m_Entered = false;
        bool m_Released = false;
    };
}

// With the one worker held, the queue takes exactly 8192 messages; the next
// caller waits for room and no message is lost. Nothing is bound by the
// clock: a queue too small would hold the caller until the worker passed
// the gate, a queue that never blocks would let the caller return before
// the gate opened.
namespace
{
    // The scheduling state of a thread of this process, as the kernel shows
    // it: 'R' running or ready, 'S' asleep (waiting on a lock or condition).
    char ThreadState(pid_t thread)
    {
        char path[64];
        std::snprintf(path, sizeof path, "/proc/self/task/%d/stat", static_cast<int>(thread));
        const int file = open(path, O_RDONLY);
        if (file < 0)
            return '?';
        char text[512];
        const ssize_t length = read(file, text, sizeof text - 1);
        close(file);
        if (length <= 0)
            return '?';
        text[length] = '\0';
        // The name in parentheses may hold blanks; the state follows it.
        const char* end = std::strrchr(text, ')');
        return end && end[1] == ' ' ? end[2] : '?';
    }
}

TEST(Log, FullQueueBlocksTheCallerAndLosesNothing)
{
    VantorTest::Log().Clear();
    auto gate = std::make_shared<GateSink>();
    Vantor::Log::CoreSinks->add_sink(gate);

    VANTOR_CORE_TRACE("held");
    ASSERT_TRUE(gate->WaitEntered());

    for (int i = 0; i < 8192; ++i)
        VANTOR_CORE_TRACE("fill {0}", i);
    const int passedWhileFilling = gate->Count.load() - 1;

    // The gate opens once the caller has gone to sleep in its message, or
    // has returned from it: a caller that is not held returns without
    // sleeping, however slow the machine.
    const pid_t caller = gettid();
    std::atomic<bool> calling{false}, returned{false}, returnedBeforeRelease{false};
    std::thread releaser([&] {
        while (!calling)
            std::this_thread::yield();
        while (!returned && ThreadState(caller) != 'S')
            std::this_thread::yield();
        returnedBeforeRelease = returned.load();
        gate->Release();
    });
    calling = true;
    VANTOR_CORE_TRACE("overflow");
    returned = true;
    releaser.join();

    VantorTest::Log().Sync();
    Vantor::Log::CoreSinks->remove_sink(gate);

    EXPECT_EQ(passedWhileFilling, 0) << "the queue holds fewer than 8192 messages";
    EXPECT_FALSE(returnedBeforeRelease) << "a full queue did not block the caller";
    EXPECT_EQ(gate->Count.load(), 8194);
    auto messages = VantorTest::Log().Messages();
    ASSERT_EQ(messages.size(), 8194u);
    EXPECT_EQ(messages[1], "fill 0");
    EXPECT_EQ(messages[8192], "fill 8191");
    EXPECT_EQ(messages[8193], "overflow");
    VantorTest::Log().Clear();
}

// A capture keeps its thread's messages instead of logging them; released,
// they are logged as they were (level, text and the line that logged them)
// where the thread has then reached. What is not released is dropped, and a
// capture made inside another releases into it.
TEST(Log, CapturedMessagesAreLoggedAsTheyWereWhenReleased)
{
    VantorTest::Log().Clear();
    VANTOR_CORE_INFO("before");
    int line = 0;
    {
        Vantor::LogCapture capture;
        line = __LINE__ + 1;
        VANTOR_CORE_WARN("kept {0} {1}", 1, "{}");
        VANTOR_INFO("kept by the App logger");
        EXPECT_EQ(VantorTest::Log().Messages(), std::vector<std::string>{"before"});
        capture.Stop();
        VANTOR_CORE_INFO("after the capture stopped");
        capture.Release();
        capture.Release(); // nothing more to log
    }
    const auto lines = VantorTest::Log().Lines();
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[1].Message, "after the capture stopped");
    EXPECT_EQ(lines[2].Level, spdlog::level::warn);
    EXPECT_EQ(lines[2].Formatted, "[Vantor warning LogTests.cpp:" + std::to_string(line) + "] kept 1 {}\r\n");

    struct Case
    {
        const char* Name;
        std::function<void()> Run;
        std::vector<std::string> Logged;
    };
    const Case cases[] = {
        {"dropped unreleased", [] {
             Vantor::LogCapture capture;
             VANTOR_CORE_WARN("dropped");
         },
         {}},
        {"released into the enclosing capture, which is dropped", [] {
             Vantor::LogCapture outer;
             {
                 Vantor::LogCapture inner;
                 VANTOR_CORE_WARN("inner");
                 inner.Release();
             }
             VANTOR_CORE_WARN("outer");
         },
         {}},
        {"nested captures released in turn", [] {
             Vantor::LogCapture outer;
             VANTOR_CORE_WARN("first");
             {
                 Vantor::LogCapture inner;
                 VANTOR_CORE_WARN("third");
                 inner.Stop();
                 VANTOR_CORE_WARN("second");
                 inner.Release();
             }
             outer.Release();
             VANTOR_CORE_WARN("fourth");
         },
         {"first", "second", "third", "fourth"}},
        {"counted while held back", [] {
             Vantor::LogCapture capture;
             VANTOR_CORE_WARN("held");
             uint32_t held = 0;
             uint32_t* const outer = std::exchange(Vantor::Log::HeldBack, &held);
             capture.Release();
             Vantor::Log::HeldBack = outer;
             EXPECT_EQ(held, 1u);
         },
         {}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.Name);
        VantorTest::Log().Clear();
        c.Run();
        EXPECT_EQ(Vantor::Log::Captured, nullptr);
        EXPECT_EQ(VantorTest::Log().Messages(), c.Logged);
    }
}
