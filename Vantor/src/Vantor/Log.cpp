#include "Vantor/Log.h"

#include <spdlog/async.h>
#include <spdlog/async_logger.h>
#include <spdlog/pattern_formatter.h>
#include <spdlog/sinks/base_sink.h>

namespace Vantor
{
    namespace
    {
        // One worker for both loggers; with the block policy a full 8192-message queue stalls the
        // logging thread instead of dropping.
        std::shared_ptr<spdlog::details::thread_pool> s_ThreadPool;

        std::shared_ptr<spdlog::logger> MakeLogger(const std::string& name, spdlog::sinks_init_list sinks)
        {
            auto logger = std::make_shared<spdlog::async_logger>(name, sinks, s_ThreadPool,
                                                                 spdlog::async_overflow_policy::block);
            // Trace, so nothing is filtered at the logger and every message reaches the sinks.
            logger->set_level(spdlog::level::trace);
            logger->set_formatter(Log::MakeFormatter());
            return logger;
        }
    }

    std::unique_ptr<spdlog::formatter> Log::MakeFormatter(const std::string& pattern)
    {
        // Every message uses local time and the "\r\n" line end.
        return std::make_unique<spdlog::pattern_formatter>(pattern, spdlog::pattern_time_type::local, LineEnd);
    }

    void Log::Init()
    {
        // Set up once per process: a second call keeps the running loggers and
        // the sinks already attached to them.
        if (CoreLogger)
            return;
        s_ThreadPool = std::make_shared<spdlog::details::thread_pool>(8192, 1);
        CoreSinks = std::make_shared<spdlog::sinks::dist_sink_mt>();
        CoreLogger = MakeLogger("Vantor", {CoreSinks});
        // No sinks: client messages are queued and formatted but reach no output.
        ClientLogger = MakeLogger("App", {});
    }

    void Log::Flush()
    {
        if (CoreLogger)
            CoreLogger->flush();
        if (ClientLogger)
            ClientLogger->flush();
    }

    struct LogCapture::Kept
    {
        bool Core = true; // of the engine logger, else of the client logger
        spdlog::level::level_enum Level = spdlog::level::info;
        spdlog::source_loc Where;
        std::string Text;
    };

    namespace
    {
        // Keeps each message of one stand-in logger, already formatted, in
        // the capture's list.
        class KeepingSink final : public spdlog::sinks::base_sink<spdlog::details::null_mutex>
        {
        public:
            KeepingSink(std::vector<LogCapture::Kept>& kept, bool core) : m_Kept(kept), m_Core(core) {}

        protected:
            void sink_it_(const spdlog::details::log_msg& message) override
            {
                // The payload is the message after its arguments are filled in; the pattern is
                // applied only when it is replayed.
                m_Kept.push_back(LogCapture::Kept{m_Core, message.level, message.source,
                                                  std::string(message.payload.data(), message.payload.size())});
            }
            void flush_() override {}

        private:
            std::vector<LogCapture::Kept>& m_Kept;
            bool m_Core;
        };

        std::shared_ptr<spdlog::logger> StandIn(const std::shared_ptr<spdlog::logger>& real,
                                                std::vector<LogCapture::Kept>& kept, bool core)
        {
            if (!real)
                return nullptr;
            // A synchronous logger under the real name, so the replayed message shows the same
            // name; the level is copied once, so messages below it are never kept.
            auto logger = std::make_shared<spdlog::logger>(real->name(), std::make_shared<KeepingSink>(kept, core));
            logger->set_level(real->level());
            return logger;
        }
    }

    LogCapture::LogCapture() : m_Outer(Log::Captured)
    {
        // Messages go where the log macros would send them: to the enclosing
        // capture's stand-ins when there is one.
        CoreLogger = StandIn(m_Outer ? m_Outer->CoreLogger : Log::CoreLogger, m_Kept, true);
        ClientLogger = StandIn(m_Outer ? m_Outer->ClientLogger : Log::ClientLogger, m_Kept, false);
        Log::Captured = this;
    }

    LogCapture::~LogCapture()
    {
        Stop();
    }

    void LogCapture::Stop()
    {
        // Idempotent: the destructor after Release or Stop does nothing more.
        if (!m_Capturing)
            return;
        m_Capturing = false;
        Log::Captured = m_Outer;
    }

    void LogCapture::Release()
    {
        Stop();
        std::vector<Kept> kept = std::move(m_Kept);
        // A moved-from vector has unspecified contents; clear makes it empty for certain.
        m_Kept.clear();
        for (const Kept& message : kept)
        {
            // Routed as the log macros route a message now.
            if (uint32_t* held = Log::HeldBack)
            {
                ++*held;
                continue;
            }
            const LogCapture* capture = Log::Captured;
            // Chosen again per message, since a listener could start or stop a capture during
            // replay.
            const std::shared_ptr<spdlog::logger>& logger =
                capture ? (message.Core ? capture->CoreLogger : capture->ClientLogger)
                        : (message.Core ? Log::CoreLogger : Log::ClientLogger);
            if (logger)
                logger->log(message.Where, message.Level, "{}", message.Text);
        }
    }
}
