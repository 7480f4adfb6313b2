#pragma once

#include <filesystem>
#include <string>
#include <system_error>

#include "Vantor/Log.h"

namespace EditorTest
{
    // Runs the enclosed code in another working directory, as the editor runs
    // in Editor/ with the repository's res/ beside it.
    class WorkingDirectory
    {
    public:
        explicit WorkingDirectory(const std::filesystem::path& path)
        {
            std::error_code ec;
            m_Previous = std::filesystem::current_path(ec);
            std::filesystem::create_directories(path, ec);
            std::filesystem::current_path(path, ec);
            Ok = !ec;
        }
        ~WorkingDirectory()
        {
            std::error_code ec;
            std::filesystem::current_path(m_Previous, ec);
        }
        WorkingDirectory(const WorkingDirectory&) = delete;
        WorkingDirectory& operator=(const WorkingDirectory&) = delete;

        bool Ok = false;

    private:
        std::filesystem::path m_Previous;
    };

    // Detaches a sink that a test attached to the engine logger.
    template <typename Sink>
    void DetachFromEngineLogger(const std::shared_ptr<Sink>& sink)
    {
        Vantor::Log::Flush();
        if (Vantor::Log::CoreSinks)
            Vantor::Log::CoreSinks->remove_sink(sink);
    }
}
