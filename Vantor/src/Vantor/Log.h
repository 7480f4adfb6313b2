#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include <spdlog/spdlog.h>
#include <spdlog/sinks/dist_sink.h>

namespace Vantor
{
    class LogCapture;

    // The two asynchronous loggers of the program. Only the engine logger ever
    // gets an output: sinks are added to its distributing sink (the console
    // window's terminal in the editor, a capture sink in tests).
    class Log
    {
    public:
        // Creates the shared thread pool (8192 messages, 1 worker) and both
        // loggers; a later call keeps what exists.
        static void Init();

        // Makes a formatter with the loggers' pattern and line end, for a sink
        // that is attached after start-up.
        static std::unique_ptr<spdlog::formatter> MakeFormatter(const std::string& pattern = Pattern);

        // Posts a flush of both loggers behind every message queued so far.
        static void Flush();

        static inline const std::string Pattern = "[%^%n %l %s:%#%$] %v";
        static inline const std::string LineEnd = "\r\n";

        static inline std::shared_ptr<spdlog::logger> CoreLogger;
        static inline std::shared_ptr<spdlog::logger> ClientLogger;
        // Thread-safe sink list of the engine logger; safe to extend while the
        // logging worker runs.
        static inline std::shared_ptr<spdlog::sinks::dist_sink_mt> CoreSinks;

        // A thread that reads ahead for the thread that makes the entities
        // holds its messages back: while this points at a counter, the
        // thread's messages are counted there and not logged, and the making
        // thread reads again whatever gave one, so that each message comes
        // in its place.
        static inline thread_local uint32_t* HeldBack = nullptr;
        // The capture of the thread's messages while one lives (LogCapture).
        static inline thread_local LogCapture* Captured = nullptr;
    };

    // Keeps the messages its thread logs while it captures, in their order,
    // for Release to log them later where they belong: work done ahead of its
    // turn logs as if done in turn. It captures from its making until Stop,
    // Release or its end; what is not released goes with it. Captures nest:
    // one made while another captures ends first, and releases into it.
    class LogCapture
    {
    public:
        LogCapture();
        ~LogCapture();
        LogCapture(const LogCapture&) = delete;
        LogCapture& operator=(const LogCapture&) = delete;

        // Ends the capturing; the messages stay kept.
        void Stop();
        // Stops, then logs what was kept as the thread's messages are logged
        // now (to Log's loggers, or to an enclosing capture) and keeps
        // nothing more.
        void Release();

        // Stand-ins of Log's loggers, null where those are: the log macros
        // write to these while the capture captures.
        std::shared_ptr<spdlog::logger> CoreLogger;
        std::shared_ptr<spdlog::logger> ClientLogger;

        struct Kept;

    private:
        std::vector<Kept> m_Kept;
        LogCapture* m_Outer = nullptr;
        bool m_Capturing = true;
    };
}

#define VANTOR_LOG_AT(logger, level, ...)                                                           \
    do                                                                                               \
    {                                                                                                \
        if (uint32_t* vantorHeldBack = ::Vantor::Log::HeldBack)                                      \
            ++*vantorHeldBack;                                                                       \
        else if (::Vantor::LogCapture* vantorCapture = ::Vantor::Log::Captured)                      \
        {                                                                                            \
            if (vantorCapture->logger)                                                               \
                vantorCapture->logger->log(spdlog::source_loc{__FILE__, __LINE__, SPDLOG_FUNCTION},  \
                                           level, __VA_ARGS__);                                      \
        }                                                                                            \
        else if (::Vantor::Log::logger)                                                              \
            ::Vantor::Log::logger->log(spdlog::source_loc{__FILE__, __LINE__, SPDLOG_FUNCTION}, level, \
                                       __VA_ARGS__);                                                 \
    } while (0)

#define VANTOR_CORE_TRACE(...) VANTOR_LOG_AT(CoreLogger, spdlog::level::trace, __VA_ARGS__)
#define VANTOR_CORE_INFO(...) VANTOR_LOG_AT(CoreLogger, spdlog::level::info, __VA_ARGS__)
#define VANTOR_CORE_WARN(...) VANTOR_LOG_AT(CoreLogger, spdlog::level::warn, __VA_ARGS__)
#define VANTOR_CORE_ERROR(...) VANTOR_LOG_AT(CoreLogger, spdlog::level::err, __VA_ARGS__)
#define VANTOR_CORE_CRITICAL(...) VANTOR_LOG_AT(CoreLogger, spdlog::level::critical, __VA_ARGS__)

#define VANTOR_TRACE(...) VANTOR_LOG_AT(ClientLogger, spdlog::level::trace, __VA_ARGS__)
#define VANTOR_INFO(...) VANTOR_LOG_AT(ClientLogger, spdlog::level::info, __VA_ARGS__)
#define VANTOR_WARN(...) VANTOR_LOG_AT(ClientLogger, spdlog::level::warn, __VA_ARGS__)
#define VANTOR_ERROR(...) VANTOR_LOG_AT(ClientLogger, spdlog::level::err, __VA_ARGS__)
#define VANTOR_CRITICAL(...) VANTOR_LOG_AT(ClientLogger, spdlog::level::critical, __VA_ARGS__)
