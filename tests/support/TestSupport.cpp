/*
 * Gives the test programs their shared tools: a capture sink fed by the engine logger's worker,
 * stop handlers that throw or record, file and scratch-folder helpers, and helpers that fork child
 * processes. CaptureSink keeps each message and counts flushes under base_sink's mutex; Sync asks
 * the engine logger to flush and waits for that count to move, so Lines, Messages and Clear see
 * every message logged before them. Scratch folders all sit under one folder named by the process
 * id, so RemoveTempDirs takes them away in one call. LoggedBy and InChildBesidePipe serve code run
 * in a forked child, which has no logging worker.
 */
#include "support/TestSupport.h"

#include <fcntl.h>
#include <sched.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <thread>

#include <spdlog/details/null_mutex.h>

#include "Vantor/Assert.h"
#include "Vantor/Log.h"

namespace VantorTest
{
    // spdlog's base_sink calls this with mutex_ held; the formatted line uses the formatter Log()
    // gave the sink, so Formatted matches the engine's own pattern.
    void CaptureSink::sink_it_(const spdlog::details::log_msg& msg)
    {
        spdlog::memory_buf_t formatted;
        formatter_->format(msg, formatted);
        m_Lines.push_back({msg.level, std::string(msg.logger_name.begin(), msg.logger_name.end()),
                           std::string(msg.payload.begin(), msg.payload.end()), fmt::to_string(formatted)});
    }

    // Also runs with mutex_ held; the count only grows and is what Sync watches.
    void CaptureSink::flush_() { ++m_Flushes; }

    void CaptureSink::Sync()
    {
        // The count is read before the flush is asked for, so a flush that arrives after this read
        // ends the wait.
        uint64_t before;
        {
            std::lock_guard<std::mutex> lock(mutex_);
            before = m_Flushes;
        }
        // A flush travels through the logging queue behind every earlier
        // message and comes as soon as the worker has run, however slow the
        // machine. A flush that never came would hang here until ctest ends
        // the program, which reports it.
        Vantor::Log::CoreLogger->flush();
        for (;;)
        {
            {
                std::lock_guard<std::mutex> lock(mutex_);
                if (m_Flushes != before)
                    return;
            }
            // Polls every 200 microseconds rather than waiting on a condition.
            std::this_thread::sleep_for(std::chrono::microseconds(200));
        }
    }

    // Returns a copy taken under the lock, so the caller can read it while the worker keeps
    // appending.
    std::vector<LogLine> CaptureSink::Lines()
    {
        Sync();
        std::lock_guard<std::mutex> lock(mutex_);
        return m_Lines;
    }

    std::vector<std::string> CaptureSink::Messages()
    {
        std::vector<std::string> out;
        for (auto& line : Lines())
            out.push_back(line.Message);
        return out;
    }

    // Keeps only messages of exactly this level, not of this level and above.
    std::vector<std::string> CaptureSink::Messages(spdlog::level::level_enum level)
    {
        std::vector<std::string> out;
        for (auto& line : Lines())
            if (line.Level == level)
                out.push_back(line.Message);
        return out;
    }

    // Syncing first means messages still queued are dropped too, instead of arriving after the
    // clear.
    void CaptureSink::Clear()
    {
        Sync();
        std::lock_guard<std::mutex> lock(mutex_);
        m_Lines.clear();
    }

    CaptureSink& Log()
    {
        // Made once on first call and kept to program end; test main wraps the reference in a
        // non-owning shared_ptr to attach it.
        static std::shared_ptr<CaptureSink> sink = [] {
            auto s = std::make_shared<CaptureSink>();
            s->set_formatter(Vantor::Log::MakeFormatter());
            return s;
        }();
        return *sink;
    }

    namespace
    {
        // Filled by RecordingStop; RecordedStops hands out this vector itself, so a test reads and
        // clears it.
        std::vector<std::string> s_Stops;
        // Throwing from the handler unwinds out of the asserting code, so a test can catch
        // AssertionStop.
        [[noreturn]] void ThrowingStop(const std::string& message) { throw AssertionStop(message); }
        void RecordingStop(const std::string& message) { s_Stops.push_back(message); }
    }

    void ThrowOnStop() { Vantor::Debug::SetStopHandler(&ThrowingStop); }
    void RecordOnStop() { Vantor::Debug::SetStopHandler(&RecordingStop); }
    std::vector<std::string>& RecordedStops() { return s_Stops; }

    std::string SourceDir()
    {
        // The environment variable, when set, wins over the path compiled in.
        const char* dir = std::getenv("VANTOR_SOURCE_DIR");
        return dir ? dir : VANTOR_TEST_SOURCE_DIR;
    }

    std::string ReadFile(const std::filesystem::path& path)
    {
        // A file that cannot be opened reads as an empty string.
        std::ifstream stream(path);
        return std::string(std::istreambuf_iterator<char>(stream), std::istreambuf_iterator<char>());
    }

    void WriteFile(const std::filesystem::path& path, const std::string& text)
    {
        std::error_code ec;
        // The error is ignored; if the folder cannot be made, the stream fails and nothing is
        // written.
        std::filesystem::create_directories(path.parent_path(), ec);
        std::ofstream stream(path, std::ios::out | std::ios::trunc);
        stream << text;
    }

    std::map<std::string, std::string> Tree(const std::filesystem::path& root)
    {
        namespace fs = std::filesystem;
        std::map<std::string, std::string> tree;
        // Keys use forward slashes relative to root, e.g. root/a/b.txt gives "a/b.txt"; without an
        // error code the iterator throws when root is missing.
        for (const auto& entry : fs::recursive_directory_iterator(root))
            tree[fs::relative(entry.path(), root).generic_string()] =
                entry.is_directory() ? std::string("<dir>") : ReadFile(entry.path());
        return tree;
    }

    namespace
    {
        // The folder of this test program's scratch folders.
        std::filesystem::path TempRoot()
        {
            // The process id keeps test programs running side by side apart.
            return std::filesystem::temp_directory_path() / ("vantor-test-" + std::to_string(::getpid()));
        }
    }

    std::string MakeTempDir(const std::string& name)
    {
        namespace fs = std::filesystem;
        fs::path dir = TempRoot() / name;
        std::error_code ec;
        // Clearing first makes a second call with the same name give an empty folder; the trailing
        // slash lets callers append file names as text.
        fs::remove_all(dir, ec);
        fs::create_directories(dir, ec);
        return dir.string() + "/";
    }

    void RemoveTempDirs()
    {
        std::error_code ec;
        std::filesystem::remove_all(TempRoot(), ec);
    }

    int EndedProcessId()
    {
        // The child exits at once; once waitpid has reaped it, its id names no live child.
        const pid_t child = ::fork();
        if (child == 0)
            ::_exit(0);
        // A failed fork or wait gives 0.
        if (child < 0 || ::waitpid(child, nullptr, 0) != child)
            return 0;
        return child;
    }

    namespace
    {
        // Keeps the text of each message it gets.
        class TextSink final : public spdlog::sinks::base_sink<spdlog::details::null_mutex>
        {
        public:
            std::vector<std::string> Texts;

        protected:
            void sink_it_(const spdlog::details::log_msg& msg) override
            {
                Texts.emplace_back(msg.payload.begin(), msg.payload.end());
            }
            void flush_() override {}
        };
    }

    std::vector<std::string> LoggedBy(const std::function<void()>& act, spdlog::level::level_enum least)
    {
        // The capture takes the messages from the logging worker's queue and
        // is never released.
        auto sink = std::make_shared<TextSink>();
        // The sink drops messages below least by itself, whatever level the logger has.
        sink->set_level(least);
        Vantor::LogCapture capture;
        if (capture.CoreLogger)
            capture.CoreLogger->sinks().push_back(sink);
        act();
        return sink->Texts;
    }

    bool InChildBesidePipe(const std::filesystem::path& pipe, const std::function<bool()>& act)
    {
        const pid_t child = ::fork();
        if (child == 0)
        {
            // An exception from act counts as failure; _exit ends the child without static
            // destructors or atexit handlers copied from the parent.
            bool passed = false;
            try
            {
                passed = act();
            }
            catch (...)
            {
            }
            ::_exit(passed ? 0 : 1);
        }
        if (child < 0)
            return false;
        // A reader that lets go as the writer writes ends the write, not
        // this process.
        struct sigaction ignore = {};
        // Kept so the earlier SIGPIPE handling comes back when the child ends.
        struct sigaction previous = {};
        ignore.sa_handler = SIG_IGN;
        ::sigaction(SIGPIPE, &ignore, &previous);
        int status = 0;
        // Polls the child without blocking; each pass tries once to be the writer, so a waiting
        // child is freed whenever it waits.
        for (;;)
        {
            const pid_t ended = ::waitpid(child, &status, WNOHANG);
            // 0 means still running; a negative result means the wait failed, which counts as
            // failure.
            if (ended == child || ended < 0)
            {
                ::sigaction(SIGPIPE, &previous, nullptr);
                // Only a normal exit with status 0 passes; a child ended by a signal fails.
                return ended == child && WIFEXITED(status) && WEXITSTATUS(status) == 0;
            }
            // A writer opens without waiting only while a reader has the
            // pipe open, or waits to; anything else at the name is never
            // written.
            const int writer = ::open(pipe.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
            struct stat status = {};
            // The write's result is ignored; the text is written again on each pass while a reader
            // keeps the pipe open.
            if (writer >= 0 && ::fstat(writer, &status) == 0 && S_ISFIFO(status.st_mode))
                static_cast<void>(::write(writer, kPipeText.data(), kPipeText.size()));
            if (writer >= 0)
                ::close(writer);
            ::sched_yield();
        }
    }

    SaveFaultScope::SaveFaultScope(const Vantor::Utilities::SaveFaults& faults)
    {
        Vantor::Utilities::SetSaveFaults(faults);
    }

    SaveFaultScope::~SaveFaultScope()
    {
        // Ending the scope sets default faults, whatever was set before it began.
        Vantor::Utilities::SetSaveFaults({});
    }

    WorkingDirectory::WorkingDirectory(const std::filesystem::path& path)
    {
        std::error_code ec;
        // Taken before anything changes, so the destructor can return there.
        m_Previous = std::filesystem::current_path(ec);
        std::filesystem::create_directories(path, ec);
        std::filesystem::current_path(path, ec);
        // ec holds the result of the last call, the change of directory, so Ok reflects that
        // alone.
        Ok = !ec;
    }

    WorkingDirectory::~WorkingDirectory()
    {
        std::error_code ec;
        // Runs even when Ok is false, putting back the directory read at construction.
        std::filesystem::current_path(m_Previous, ec);
    }
}
