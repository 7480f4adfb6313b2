/*
 * Shows a folder or file picker by running zenity, unless a test has installed a responder, which
 * then answers every request instead. ShowDialog checks the shared s_Responder first. Otherwise it
 * builds an argument vector with ZenityArguments and runs it through RunAndCapture, which spawns
 * the program with only its standard output piped back. It then turns that output into paths: the
 * whole text for a folder, or one path per line through ParseZenityOutput for files. A failed
 * spawn, a cancel or any nonzero exit gives an empty result.
 */
#include "Platform/FileDialog.h"

#include <cerrno>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

// Handed to posix_spawnp so that zenity runs with this process's environment.
extern char** environ;

namespace Vantor::Platform
{
    namespace
    {
        // Empty until SetDialogResponder installs one, so by default ShowDialog runs zenity.
        DialogResponder s_Responder;

        // The separator between chosen files; also ends zenity's output.
        constexpr const char* FileSeparator = "\n";

        // "*.png;*.jpg" becomes "*.png *.jpg"; the all-files pattern "*.*"
        // becomes "*", since here a file need not have an extension.
        std::string ZenityPatterns(const std::string& patterns)
        {
            std::string out;
            std::size_t start = 0;
            // The test is <= rather than < so that the text after the last ';' is also read. Trace
            // "*.png; *.jpg": the segments are "*.png" and " *.jpg", and after trimming the result
            // is "*.png *.jpg". An empty input gives one empty segment and returns "".
            while (start <= patterns.size())
            {
                std::size_t end = patterns.find(';', start);
                if (end == std::string::npos)
                    end = patterns.size();
                std::string pattern = patterns.substr(start, end - start);
                while (!pattern.empty() && pattern.front() == ' ')
                    pattern.erase(pattern.begin());
                while (!pattern.empty() && pattern.back() == ' ')
                    pattern.pop_back();
                if (pattern == "*.*")
                    pattern = "*";
                // Empty segments, from ";;", a trailing ';' or blanks only, are dropped, so no
                // doubled or stray spaces reach zenity.
                if (!pattern.empty())
                {
                    if (!out.empty())
                        out += ' ';
                    out += pattern;
                }
                start = end + 1;
            }
            return out;
        }

        // Runs the program with the arguments, returning its standard output
        // when it exits with 0 (the user confirmed), nothing otherwise.
        bool RunAndCapture(const std::vector<std::string>& arguments, std::string& output)
        {
            output.clear();
            int pipeFds[2];
            // Both ends close on exec, so the child holds the write end only through the
            // standard-output copy made below.
            if (::pipe2(pipeFds, O_CLOEXEC) != 0)
                return false;

            posix_spawn_file_actions_t actions;
            posix_spawn_file_actions_init(&actions);
            // Standard input and standard error are /dev/null. Only standard output is captured,
            // and any messages zenity writes elsewhere cannot mix into it.
            posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
            posix_spawn_file_actions_adddup2(&actions, pipeFds[1], STDOUT_FILENO);
            posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);

            // These pointers point into the strings of arguments, which outlive the spawn call.
            std::vector<char*> argv;
            for (const auto& argument : arguments)
                argv.push_back(const_cast<char*>(argument.c_str()));
            argv.push_back(nullptr);

            pid_t pid = 0;
            // posix_spawnp looks argv[0] up on PATH. If zenity is not found, the spawn either
            // fails here or the child ends with a nonzero status, and both give false.
            const int spawned = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ);
            posix_spawn_file_actions_destroy(&actions);
            ::close(pipeFds[1]);
            if (spawned != 0)
            {
                ::close(pipeFds[0]);
                return false;
            }

            // The output is read to the end before waiting. A child writing more than the pipe
            // holds would otherwise block while the parent waited for it.
            char buffer[4096];
            for (;;)
            {
                const ssize_t count = ::read(pipeFds[0], buffer, sizeof(buffer));
                if (count > 0)
                    output.append(buffer, static_cast<std::size_t>(count));
                else if (count == 0 || errno != EINTR)
                    break;
            }
            ::close(pipeFds[0]);

            int status = 0;
            // waitpid is retried when a signal interrupts it. Any other failure counts as no
            // answer.
            while (::waitpid(pid, &status, 0) < 0)
            {
                if (errno != EINTR)
                    return false;
            }
            // Only a normal exit with status 0 counts. A cancel exits nonzero, and death by a
            // signal fails WIFEXITED.
            return WIFEXITED(status) && WEXITSTATUS(status) == 0;
        }
    }

    DialogResponder SetDialogResponder(DialogResponder responder)
    {
        // The old responder is moved out before the new one goes in, so a caller can reinstall it
        // later. Passing an empty function brings back zenity.
        DialogResponder previous = std::move(s_Responder);
        s_Responder = std::move(responder);
        return previous;
    }

    std::vector<std::string> ZenityArguments(const DialogRequest& request)
    {
        std::vector<std::string> arguments{"zenity", "--file-selection"};
        // Folder requests return early, so their filters are ignored and no --multiple is added.
        if (request.Kind == DialogKind::Folder)
        {
            arguments.push_back("--directory");
            return arguments;
        }
        arguments.push_back("--multiple");
        // The separator is the same "\n" that ParseZenityOutput splits on.
        arguments.push_back(std::string("--separator=") + FileSeparator);
        for (const auto& [name, patterns] : request.Filters)
        {
            // Example: {"Images", "*.png;*.jpg"} gives "--file-filter=Images | *.png *.jpg". A
            // filter whose patterns all come out empty is left out.
            const std::string zenityPatterns = ZenityPatterns(patterns);
            if (!zenityPatterns.empty())
                arguments.push_back("--file-filter=" + name + " | " + zenityPatterns);
        }
        return arguments;
    }

    std::vector<std::filesystem::path> ParseZenityOutput(const std::string& output)
    {
        std::vector<std::filesystem::path> paths;
        std::size_t start = 0;
        // Trace "a\nb\n": the lines are "a" and "b", after which start reaches the size and the
        // loop ends. Empty output gives no paths.
        while (start < output.size())
        {
            std::size_t end = output.find('\n', start);
            if (end == std::string::npos)
                end = output.size();
            if (end > start)
                paths.emplace_back(output.substr(start, end - start));
            start = end + 1;
        }
        return paths;
    }

    std::vector<std::filesystem::path> ShowDialog(const DialogRequest& request)
    {
        // An installed responder answers in place of zenity, which is then never run.
        if (s_Responder)
            return s_Responder(request);

        std::string output;
        if (!RunAndCapture(ZenityArguments(request), output))
            return {};
        // Folder output is taken whole, not split. Only one final '\n' is removed, and nothing
        // left means no folder.
        if (request.Kind == DialogKind::Folder)
        {
            // One folder: the whole output but its final line end.
            if (!output.empty() && output.back() == '\n')
                output.pop_back();
            if (output.empty())
                return {};
            return {std::filesystem::path(output)};
        }
        return ParseZenityOutput(output);
    }
}
