/*
 * Routes assertion and consistency failures: each is logged at critical level through the core
 * logger when it exists, then handed to the replaceable stop handler. The default handler flushes
 * the log, waits briefly, raises a trap when a tracer is attached and then aborts.
 */
#include "Vantor/Assert.h"

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <fstream>
#include <thread>

namespace Vantor::Debug
{
    namespace
    {
        bool DebuggerAttached()
        {
            // A tracer is detected from the "TracerPid:" line of the process status; when the file
            // cannot be read, or has no such line, no debugger is assumed.
            std::ifstream status("/proc/self/status");
            std::string line;
            // The number starts after the 10 characters of "TracerPid:", and a value of 0 means
            // not traced.
            while (std::getline(status, line))
                if (line.rfind("TracerPid:", 0) == 0)
                    return std::atoi(line.c_str() + 10) != 0;
            return false;
        }

        void DefaultStop(const std::string&)
        {
            // Give the logging worker the chance to write the failure first.
            Log::Flush();
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
            if (DebuggerAttached())
                std::raise(SIGTRAP);
            std::abort();
        }

        StopHandler s_Handler = &DefaultStop;
    }

    StopHandler SetStopHandler(StopHandler handler)
    {
        StopHandler previous = s_Handler;
        // A null handler puts the default back; the previous handler is returned so that a test
        // can restore it.
        s_Handler = handler ? handler : &DefaultStop;
        return previous;
    }

    // When the handler returns, the caller goes on, which VANTOR_ASSERT_OR_RETURN relies on.
    void Stop(const std::string& message) { s_Handler(message); }

    void ReportAssertion(const std::string& message, const spdlog::source_loc& location)
    {
        // Without a core logger nothing is logged, and nothing stops here either way.
        if (Log::CoreLogger)
            Log::CoreLogger->log(location, spdlog::level::critical, "Assertion Failed: {0}", message);
    }

    void AssertionFailed(const std::string& message, const spdlog::source_loc& location)
    {
        ReportAssertion(message, location);
        Stop(message);
    }

    void ConsistencyFailed(const std::string& message, const spdlog::source_loc& location)
    {
        if (Log::CoreLogger)
            Log::CoreLogger->log(location, spdlog::level::critical, "{}", message);
        Stop(message);
    }
}
