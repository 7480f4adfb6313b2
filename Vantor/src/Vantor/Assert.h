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

#define VANTOR_CONSISTENCY_CHECK(condition, message)                                                 \
    do                                                                                               \
    {                                                                                                \
        if (!(condition))                                                                            \
            ::Vantor::Debug::ConsistencyFailed(message,                                              \
                                               spdlog::source_loc{__FILE__, __LINE__, SPDLOG_FUNCTION}); \
    } while (0)
