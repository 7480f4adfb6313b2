#include "Vantor/Log.h"

#include <spdlog/async.h>
#include <spdlog/async_logger.h>
#include <spdlog/pattern_formatter.h>

namespace Vantor
{
    namespace
    {
        std::shared_ptr<spdlog::details::thread_pool> s_ThreadPool;

        std::shared_ptr<spdlog::logger> MakeLogger(const std::string& name, spdlog::sinks_init_list sinks)
        {
            auto logger = std::make_shared<spdlog::async_logger>(name, sinks, s_ThreadPool,
                                                                 spdlog::async_overflow_policy::block);
            logger->set_level(spdlog::level::trace);
            logger->set_formatter(Log::MakeFormatter());
            return logger;
        }
    }

    std::unique_ptr<spdlog::formatter> Log::MakeFormatter(const std::string& pattern)
    {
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
        ClientLogger = MakeLogger("App", {});
    }

    void Log::Flush()
    {
        if (CoreLogger)
            CoreLogger->flush();
        if (ClientLogger)
            ClientLogger->flush();
    }
}
