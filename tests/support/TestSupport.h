#pragma once

// Shared fixtures of the test programs: a capture sink on the engine logger,
// an assertion handler that throws, and paths of the source tree.

#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <string>
#include <vector>

#include <spdlog/sinks/base_sink.h>

#include "Vantor/Utilities/FileSystem.h"

namespace VantorTest
{
    struct LogLine
    {
        spdlog::level::level_enum Level;
        std::string Logger;
        std::string Message;   // the formatted message text alone
        std::string Formatted; // the whole line as the pattern writes it
    };

    // Collects every message of the engine logger (and of the App logger while
    // attached to it). Messages are delivered by the logging worker: call
    // Lines() or Clear(), which wait until every message logged so far arrived.
    class CaptureSink : public spdlog::sinks::base_sink<std::mutex>
    {
    public:
        std::vector<LogLine> Lines();
        std::vector<std::string> Messages(); // message texts only
        std::vector<std::string> Messages(spdlog::level::level_enum level);
        void Clear();
        void Sync();

    protected:
        void sink_it_(const spdlog::details::log_msg& msg) override;
        void flush_() override;

    private:
        std::vector<LogLine> m_Lines;
        uint64_t m_Flushes = 0;
    };

    // The sink attached by the test main to the engine logger.
    CaptureSink& Log();

    // Thrown by the test stop handler on an assertion or consistency failure.
    struct AssertionStop : std::runtime_error
    {
        using std::runtime_error::runtime_error;
    };

    // Installs the throwing handler (done by the test main) or a recording one.
    void ThrowOnStop();
    void RecordOnStop();
    std::vector<std::string>& RecordedStops();

    // The whole text of a file ("" when it cannot be read).
    std::string ReadFile(const std::filesystem::path& path);
    // Writes a file whole, making its folders first.
    void WriteFile(const std::filesystem::path& path, const std::string& text);
    // Every file and folder below the root: relative path -> content, folders
    // as "<dir>".
    std::map<std::string, std::string> Tree(const std::filesystem::path& root);

    // The repository root and a fresh temporary folder for this test.
    std::string SourceDir();
    std::string MakeTempDir(const std::string& name);
    // Removes every folder MakeTempDir made in this process.
    void RemoveTempDirs();

    // The id of a process that has ended: a child of this one, waited for
    // (0 when none could be started).
    int EndedProcessId();

    // Runs act in a child process of this one, with a pipe (FIFO) at pipe,
    // and gives whether act returned true there. Should act wait on the pipe
    // (an open for reading that waits for a writer, or a read that waits for
    // data), a writer comes, gives it kPipeText and goes, so that the wait
    // ends and act goes on with that text: a read that waits fails the test
    // instead of hanging it. No time bounds it: the writer comes whenever
    // the child waits. The child has no logging worker: act must not wait
    // for the log (Log().Messages()); LoggedBy gives what it logs.
    inline const std::string kPipeText = "{}";
    bool InChildBesidePipe(const std::filesystem::path& pipe, const std::function<bool()>& act);

    // The texts act logs on the engine logger, gathered as they are logged
    // without the logging worker (a child of InChildBesidePipe has none);
    // they go nowhere else. Those of a level below least are not gathered.
    std::vector<std::string> LoggedBy(const std::function<void()>& act,
                                      spdlog::level::level_enum least = spdlog::level::trace);

    // Every save of the program meets the faults while this lives.
    class SaveFaultScope
    {
    public:
        explicit SaveFaultScope(const Vantor::Utilities::SaveFaults& faults);
        ~SaveFaultScope();
        SaveFaultScope(const SaveFaultScope&) = delete;
        SaveFaultScope& operator=(const SaveFaultScope&) = delete;
    };

    // Runs the enclosed code in another working directory (made if missing),
    // as the editor runs in Editor/ with the repository's res/ beside it.
    class WorkingDirectory
    {
    public:
        explicit WorkingDirectory(const std::filesystem::path& path);
        ~WorkingDirectory();
        WorkingDirectory(const WorkingDirectory&) = delete;
        WorkingDirectory& operator=(const WorkingDirectory&) = delete;

        bool Ok = false; // the working directory is the path

    private:
        std::filesystem::path m_Previous;
    };
}
