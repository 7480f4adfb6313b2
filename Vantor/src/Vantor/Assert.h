#pragma once

#include <string>

#include <fmt/format.h>

#include "Vantor/Log.h"

namespace Vantor::Debug
{
    // What happens after an assertion or consistency failure was logged.
    // The default stops the program (a trap under a debugger, abort otherwise);
    // tests install a handler that records or throws.
    using StopHandler = void (*)(const std::string& message);

    StopHandler SetStopHandler(StopHandler handler);
    void Stop(const std::string& message);

    // Logs "Assertion Failed: {0}" at critical level and goes on: for checks
    // that outside input can fail, where the program must keep running.
    void ReportAssertion(const std::string& message, const spdlog::source_loc& location);
    // Logs "Assertion Failed: {0}" at critical level, then stops.
    void AssertionFailed(const std::string& message, const spdlog::source_loc& location);
    // Logs the message itself at critical level, then stops.
    void ConsistencyFailed(const std::string& message, const spdlog::source_loc& location);
}

#define VANTOR_ASSERT(condition, ...)                                                                \
    do                                                                                               \
    {                                                                                                \
        if (!(condition))                                                                            \
            ::Vantor::Debug::AssertionFailed(fmt::format(__VA_ARGS__),                               \
                                             spdlog::source_loc{__FILE__, __LINE__, SPDLOG_FUNCTION}); \
    } while (0)

// Asserts, and returns result from the function when the assertion fails
// and the stop handler returns (as the handlers of tests do).
#define VANTOR_ASSERT_OR_RETURN(condition, result, ...)                                              \
    do                                                                                               \
    {                                                                                                \
        if (!(condition))                                                                            \
        {                                                                                            \
            ::Vantor::Debug::AssertionFailed(fmt::format(__VA_ARGS__),                               \
                                             spdlog::source_loc{__FILE__, __LINE__, SPDLOG_FUNCTION}); \
            return result;                                                                           \
        }                                                                                            \
    } while (0)

// The same for a function without a result.
#define VANTOR_ASSERT_OR_RETURN_VOID(condition, ...) VANTOR_ASSERT_OR_RETURN(condition, , __VA_ARGS__)

// Reports "Assertion Failed: ..." without stopping.
#define VANTOR_REPORT_ASSERTION(...)                                                                 \
    ::Vantor::Debug::ReportAssertion(fmt::format(__VA_ARGS__),                                       \
                                     spdlog::source_loc{__FILE__, __LINE__, SPDLOG_FUNCTION})

#define VANTOR_CONSISTENCY_CHECK(condition, message)                                                 \
    do                                                                                               \
    {                                                                                                \
        if (!(condition))                                                                            \
            ::Vantor::Debug::ConsistencyFailed(message,                                              \
                                               spdlog::source_loc{__FILE__, __LINE__, SPDLOG_FUNCTION}); \
    } while (0)
