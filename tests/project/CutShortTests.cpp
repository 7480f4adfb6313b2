// A scene's rename, delete, the restore of a deleted current scene and an
// import, stopped at each of their file-system calls: the process ended just
// before the call (a child process that the test ends there), or every change
// refused from that call on (a file system remounted read-only, a permission
// taken away, no descriptor left, an I/O error). The next load then lists the
// scene with every file its folder held, at its name, at its new name, or at
// a ".kept" name that a warning names; a delete or an import may also have
// happened whole. Nothing is left under a temporary's name once the process
// that made it has ended.

#include "support/ProjectTestSupport.h"

#include <linux/sched.h>
#include <sched.h>
#include <signal.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "FileCallSwap.h"
#include "RenameFallback.h"
#include "Vantor/Scene/Scene.h"

namespace ProjectTest
{
    namespace
    {
        // The user's own files in the watched folder, beside its layer and
        // descriptor.
        const std::map<std::string, std::string> kOwnFiles = {
            {"notes.txt", "the user's notes"},
            {"Sub", "<dir>"},
            {"Sub/deep.txt", "kept deep"},
        };

        std::map<std::string, std::string> TreeOf(const fs::path& folder)
        {
            std::error_code error;
            return fs::is_directory(folder, error) ? Tree(folder) : std::map<std::string, std::string>{};
        }

        bool Mentions(const std::vector<std::string>& warnings, const std::string& text)
        {
            for (const std::string& warning : warnings)
                if (warning.find(text) != std::string::npos)
                    return true;
            return false;
        }

        struct CutShortCase
        {
            const char* Name;
            // The watched folder: a scene's, in "Scenes", or the import's
            // source (outside the project).
            std::string Watched;
            // Done to the loaded project before the act.
            std::function<void()> Prepare = [] {};
            // The act; whether it says it succeeded.
            std::function<bool()> Act;
            // Whether the act may take the watched scene away whole: a delete.
            bool MayGo = false;
            // Whether the watched folder is the import's source.
            bool Import = false;
            // A file system that cannot rename without replacing.
            bool Fallback = false;
            // The scene whose folder is watched, as the project keys it
            // before the act; none for an import.
            std::string Holder{};
            // The warnings of the act done whole.
            std::vector<std::string> Warned{};
            // When given, the names the scene may be listed under after the
            // act (or a ".kept" name of one): never one cut short.
            std::vector<std::string> Named{};
        };

        // The longest name a scene is given, of 3-byte letters.
        std::string LongestLetters()
        {
            std::string name;
            while (name.size() + 3 <= Vantor::System::Project::kMaxSceneNameBytes)
                name += "\xe2\x82\xac"; // €
            return name;
        }

        class CutShort : public ProjectFixture
        {
        protected:
            fs::path Scenes() const { return m_Project / "Scenes"; }
            fs::path Source() const { return m_Project.parent_path() / (m_Project.filename().string() + "-S") / "S"; }

            // A fresh project: A current, B; each scene with its layer, its
            // descriptor and the user's own files; an import source S beside
            // it with the same.
            void Begin(const CutShortCase& c, const std::string& run)
            {
                m_Project = m_Dir / c.Name / run;
                m_ProjectFile = WriteProject(m_Project, "P", {"A", "B"}, "A", "A");
                for (const fs::path& folder : {Scenes() / "A", Scenes() / "B", Source()})
                {
                    const std::string name = folder.filename().string();
                    WriteFile(folder / (name + ".json"), DescriptorText(name));
                    for (const auto& [file, content] : kOwnFiles)
                        if (content != "<dir>")
                            WriteFile(folder / file, content);
                }
                WriteFile(Source() / "LS.json", LayerText(0, {"s"}));
                ASSERT_TRUE(Manager().LoadProject(m_ProjectFile));
                c.Prepare();
                m_Watched = c.Import ? Source() : Scenes() / c.Watched;
                m_Before = TreeOf(m_Watched);
                m_Identity = Identity(m_Watched);
                VantorTest::Log().Clear();
            }

            // The calls of the act done whole, which warns as the case says
            // (a save warns of every file of the folder that is no layer).
            size_t CountCalls(const CutShortCase& c)
            {
                Begin(c, "Counted");
                const FileCallSwap counting(Scenes());
                EXPECT_TRUE(c.Act());
                std::vector<std::string> warnings = Warnings();
                std::erase_if(warnings, [](const std::string& warning) {
                    return warning == SceneRead || warning.ends_with("is left as it is: it could not be read as a layer");
                });
                EXPECT_EQ(warnings, c.Warned);
                return counting.Calls();
            }

            // Runs each case, on a file system without the rename that never
            // replaces where it says so, given the count of its calls.
            void ForEachCase(const std::function<void(const CutShortCase& c, size_t calls)>& run)
            {
                for (const CutShortCase& c : Cases())
                {
                    SCOPED_TRACE(c.Name);
                    std::optional<RenameFallbackScope> fallback;
                    if (c.Fallback)
                        fallback.emplace();
                    const size_t calls = CountCalls(c);
                    EXPECT_GT(calls, 0u);
                    run(c, calls);
                }
            }

            // Whether folder, listed as name, holds every file of the watched
            // folder: the same names, the descriptor perhaps following the
            // name, and the same content but for the descriptor and layers
            // (a save may rewrite those).
            bool HoldsAll(const fs::path& folder, const std::string& name) const
            {
                std::map<std::string, std::string> now = TreeOf(folder);
                // A save's temporary file is no file of the scene: the next
                // listing of the folder removes it.
                std::erase_if(now, [](const auto& entry) { return entry.first.ends_with(".saving"); });
                const std::string descriptor = m_Watched.filename().string() + ".json";
                const std::string renamed = name + ".json";
                // The empty file that claims the descriptor's new name on a
                // file system that cannot rename without replacing.
                if (renamed != descriptor && now.count(descriptor) == 1 && now.count(renamed) == 1 &&
                    now[renamed].empty())
                    now.erase(renamed);
                if (now.count(descriptor) == 0 && now.count(renamed) == 1)
                    now[descriptor] = now.extract(renamed).mapped();
                if (now.size() != m_Before.size())
                    return false;
                for (const auto& [file, content] : m_Before)
                {
                    auto found = now.find(file);
                    if (found == now.end() || (!file.ends_with(".json") && found->second != content))
                        return false;
                }
                return true;
            }

            // What the load after the act shows: the scene listed with every
            // file (one listed scene holds them all, whatever its name), or,
            // where the act may take it, none; a ".kept" name is named by a
            // warning; the act's temporaries are gone when ended is given.
            void ExpectKept(const CutShortCase& c, bool done, const std::vector<std::string>& actWarnings, bool ended)
            {
                VantorTest::Log().Clear();
                ASSERT_TRUE(Manager().LoadProject(m_ProjectFile));
                std::vector<std::string> warnings = Warnings();
                warnings.insert(warnings.end(), actWarnings.begin(), actWarnings.end());
                // The scenes holding the user's files, but for the other
                // scenes of the project.
                std::vector<std::string> holders;
                std::vector<std::string> whole;
                for (const std::string& name : Current().SceneNames)
                    if (TreeOf(Scenes() / name).count("notes.txt") == 1 &&
                        (name == c.Watched || (name != "A" && name != "B")))
                    {
                        holders.push_back(name);
                        if (HoldsAll(Scenes() / name, name))
                            whole.push_back(name);
                    }
                if (c.Import)
                {
                    EXPECT_EQ(TreeOf(Source()), m_Before);
                }
                const bool mayGo = c.MayGo || (c.Import && !done);
                if (!(mayGo && holders.empty()))
                {
                    ASSERT_EQ(whole.size(), 1u) << ::testing::PrintToString(holders) << " of "
                                                << ::testing::PrintToString(Current().SceneNames);
                    EXPECT_EQ(holders, whole);
                    if (!c.Named.empty())
                    {
                        EXPECT_TRUE(std::any_of(c.Named.begin(), c.Named.end(), [&whole](const std::string& name) {
                            return whole.front().starts_with(name);
                        })) << whole.front();
                    }
                    if (whole.front().find(".kept") != std::string::npos)
                    {
                        EXPECT_TRUE(Mentions(warnings, "Scenes/" + whole.front()))
                            << ::testing::PrintToString(warnings);
                    }
                }
                if (ended)
                {
                    for (const std::string& name : EntryNames(Scenes()))
                        EXPECT_FALSE(name.ends_with(".saving")) << name;
                }
            }

            std::vector<CutShortCase> Cases()
            {
                const auto rename = [this] { return Current().RenameScene(Scenes() / "B", "Bee"); };
                const auto remove = [this] { return Current().DeleteSceneAndFolder(Scenes() / "B"); };
                const auto restore = [this] {
                    Current().Save();
                    return Current().CurrentScene->Name.front() != '*';
                };
                const auto deleteCurrent = [this] { Current().DeleteScene(Scenes() / "A"); };
                const std::string longest = LongestLetters();
                return {
                    {.Name = "Rename", .Watched = "B", .Act = rename, .Holder = "B"},
                    {.Name = "RenameWithoutNoReplace", .Watched = "B", .Act = rename, .Fallback = true, .Holder = "B"},
                    {.Name = "Delete", .Watched = "B", .Act = remove, .MayGo = true, .Holder = "B"},
                    {.Name = "DeleteWithoutNoReplace",
                     .Watched = "B",
                     .Act = remove,
                     .MayGo = true,
                     .Fallback = true,
                     .Holder = "B"},
                    {.Name = "Restore", .Watched = "A", .Prepare = deleteCurrent, .Act = restore, .Holder = "*A"},
                    // The longest name, of 3-byte letters: a move's temporary
                    // holds it whole, and the folder comes back under it.
                    {.Name = "RenameOfTheLongestName",
                     .Watched = longest,
                     .Prepare = [this, longest] { EXPECT_TRUE(Current().RenameScene(Scenes() / "B", longest)); },
                     .Act = [this, longest] { return Current().RenameScene(Scenes() / longest, "Bee"); },
                     .Holder = longest,
                     .Named = {longest, "Bee"}},
                    // Another program moved the deleted scene's folder and put
                    // a file at its name: the scene is listed again under
                    // another name.
                    {.Name = "RestoreWhereTheNameIsTaken",
                     .Watched = "Moved",
                     .Prepare =
                         [this, deleteCurrent] {
                             deleteCurrent();
                             fs::rename(Scenes() / "A", Scenes() / "Moved");
                             WriteFile(Scenes() / "A", "another program's");
                         },
                     .Act = restore,
                     .Holder = "*A",
                     .Warned = {"Project::Save - The name A is taken: the deleted scene is listed again as A1"}},
                    {.Name = "Import",
                     .Watched = "S",
                     .Act =
                         [this] {
                             const size_t listed = Current().SceneNames.size();
                             Current().ImportScene(Source());
                             return Current().SceneNames.size() == listed + 1;
                         },
                     .Import = true},
                };
            }

            fs::path m_Project;
            fs::path m_ProjectFile;
            fs::path m_Watched;
            std::map<std::string, std::string> m_Before;
            std::optional<std::pair<dev_t, ino_t>> m_Identity;
        };

    }

    TEST_F(CutShort, AnActEndedBeforeAnyCallLeavesEveryFileOfTheSceneWhereTheNextLoadListsIt)
    {
        ForEachCase([this](const CutShortCase& c, size_t calls) {
            // Up to calls: the last run is the act done whole.
            for (size_t call = 0; call <= calls; ++call)
            {
                SCOPED_TRACE(call);
                Begin(c, std::to_string(call));
                const pid_t child = ::fork();
                ASSERT_GE(child, 0);
                if (child == 0)
                {
                    {
                        const FileCallSwap end(Scenes(), call, [] { ::_exit(0); });
                        static_cast<void>(c.Act());
                    }
                    ::_exit(0);
                }
                int status = 0;
                ASSERT_EQ(::waitpid(child, &status, 0), child);
                ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
                ExpectKept(c, call == calls, {}, true);
            }
        });
    }

    TEST_F(CutShort, AnActWhoseChangesAreRefusedFromAnyCallOnLeavesEveryFileOfTheSceneAndSaysWhereItIs)
    {
        const int errors[] = {EROFS, EPERM, EMFILE, EIO};
        ForEachCase([this, &errors](const CutShortCase& c, size_t calls) {
            for (size_t call = 0; call < calls; ++call)
            {
                SCOPED_TRACE(call);
                Begin(c, std::to_string(call));
                const fs::path before = m_Watched;
                bool done = false;
                {
                    FileCallSwap refuse(Scenes());
                    refuse.FailChangesFrom(call, errors[call % std::size(errors)]);
                    done = c.Act();
                }
                const std::vector<std::string> warnings = Warnings();
                // A refused act lets go of no folder: the scene holds the one
                // it held.
                if (!done && !c.Holder.empty())
                {
                    const Vantor::System::Scene& scene = *Current().Scenes.at(c.Holder);
                    struct stat held = {};
                    ASSERT_TRUE(scene.HoldsFolder());
                    ASSERT_EQ(::fstat(scene.Folder().Held().Descriptor(), &held), 0);
                    EXPECT_EQ(std::make_pair(held.st_dev, held.st_ino), m_Identity);
                }
                // A refusal that leaves the scene's folder elsewhere says
                // where it is.
                if (!done && m_Identity && Identity(before) != m_Identity)
                {
                    fs::path now;
                    for (const std::string& name : EntryNames(Scenes()))
                        if (Identity(Scenes() / name) == m_Identity)
                            now = Scenes() / name;
                    EXPECT_TRUE(!now.empty() && Mentions(warnings, "Scenes/" + now.filename().string()))
                        << now << ::testing::PrintToString(warnings);
                }
                ExpectKept(c, done, warnings, false);
            }
        });
    }
}

namespace ProjectTest
{
    // A delete is whole or not at all, whichever removal in the scene's
    // folder fails (an entry that cannot be removed: a read-only folder,
    // another user's file, an I/O error). At the first nothing has gone: the
    // folder is put back whole at its name and the scene stays listed, with
    // one warning saying why. At any later one the delete is decided: the
    // scene is dropped, its folder stays aside under a removal's temporary's
    // name that one warning names, and the next load removes it, in this
    // process too, without listing it.
    TEST_F(CutShort, ADeleteWhoseRemovalFailsIsWholeOrNotAtAll)
    {
        const CutShortCase c = Cases()[2];
        ASSERT_EQ(std::string(c.Name), "Delete");
        size_t removals = 0;
        {
            Begin(c, "Counted");
            const FileCallSwap counting(Scenes());
            EXPECT_TRUE(c.Act());
            removals = counting.Removals();
        }
        // Each entry of the folder (B.json, LB.json, notes.txt, Sub and
        // Sub/deep.txt), then the folder itself.
        EXPECT_EQ(removals, 6u);
        const int errors[] = {EPERM, EACCES, EIO, EROFS};
        for (size_t removal = 0; removal < removals; ++removal)
        {
            SCOPED_TRACE(removal);
            Begin(c, std::to_string(removal));
            const std::error_code why(errors[removal % std::size(errors)], std::generic_category());
            bool deleted = false;
            {
                FileCallSwap refuse(Scenes());
                refuse.FailRemovalAt(removal, why.value());
                deleted = c.Act();
            }
            std::vector<fs::path> aside;
            for (const std::string& name : EntryNames(Scenes()))
                if (name.ends_with(".saving"))
                    aside.push_back(Scenes() / name);
            if (removal == 0)
            {
                EXPECT_FALSE(deleted);
                EXPECT_EQ(Warnings(), std::vector<std::string>{"Project::DeleteScene - Unable to delete " +
                                                               m_Watched.string() + ": " + why.message()});
                EXPECT_EQ(Current().SceneNames, (std::vector<std::string>{"A", "B"}));
                EXPECT_EQ(Identity(m_Watched), m_Identity);
                EXPECT_EQ(TreeOf(m_Watched), m_Before);
                EXPECT_TRUE(aside.empty()) << ::testing::PrintToString(aside);
            }
            else
            {
                EXPECT_TRUE(deleted);
                ASSERT_EQ(aside.size(), 1u) << ::testing::PrintToString(EntryNames(Scenes()));
                EXPECT_EQ(Identity(aside.front()), m_Identity);
                EXPECT_FALSE(Identity(m_Watched));
                EXPECT_LT(TreeOf(aside.front()).size(), m_Before.size());
                EXPECT_EQ(Warnings(), std::vector<std::string>{"Project::DeleteScene - " + m_Watched.string() +
                                                               " is deleted, but its folder, now " +
                                                               aside.front().string() + ", could not be removed: " +
                                                               why.message() + "; the next load removes it"});
                EXPECT_EQ(Current().SceneNames, std::vector<std::string>{"A"});
            }

            VantorTest::Log().Clear();
            ASSERT_TRUE(Manager().LoadProject(m_ProjectFile));
            EXPECT_EQ(Current().SceneNames,
                      (removal == 0 ? std::vector<std::string>{"A", "B"} : std::vector<std::string>{"A"}));
            for (const std::string& name : EntryNames(Scenes()))
                EXPECT_FALSE(name.ends_with(".saving")) << name;
            if (removal == 0)
            {
                EXPECT_EQ(TreeOf(m_Watched), m_Before);
            }
            else
            {
                EXPECT_EQ(Count(VantorTest::Log().Messages(spdlog::level::info),
                                "Project::Load() - Removed " + aside.front().string() +
                                    ": left by a removal cut short"),
                          1u);
            }
        }
    }

    // What a removal left aside was decided to go: a load removes it, never
    // listing it, once its process has ended, or at once when this process
    // left it; one of another running process stays.
    TEST_F(CutShort, ALoadRemovesWhatADecidedRemovalLeftAside)
    {
        struct LeftRemovalCase
        {
            const char* Name;
            std::string Process; // whose removal it was
            bool Stays = false;
        };
        const LeftRemovalCase cases[] = {
            {.Name = "Ended", .Process = std::to_string(VantorTest::EndedProcessId())},
            {.Name = "Own", .Process = std::to_string(::getpid())},
            {.Name = "Running", .Process = "1", .Stays = true},
        };
        for (const LeftRemovalCase& c : cases)
        {
            SCOPED_TRACE(c.Name);
            const fs::path project = m_Dir / c.Name;
            const fs::path projectFile = WriteProject(project, "P", {"A"}, "A", "A");
            const fs::path left =
                project / "Scenes" /
                ("B." + Vantor::Utilities::TemporaryMarks() + "." + c.Process + ".3.removing.saving");
            ASSERT_TRUE(Vantor::Utilities::IsSaveTemporary(left));
            ASSERT_FALSE(Vantor::Utilities::IsMoveTemporary(left));
            WriteFile(left / "notes.txt", "half removed");
            VantorTest::Log().Clear();

            ASSERT_TRUE(Manager().LoadProject(projectFile));

            EXPECT_EQ(Current().SceneNames, std::vector<std::string>{"A"});
            EXPECT_EQ(fs::exists(left), c.Stays);
            std::vector<std::string> warnings = Warnings();
            std::erase(warnings, SceneRead);
            EXPECT_TRUE(warnings.empty()) << ::testing::PrintToString(warnings);
            EXPECT_EQ(Count(VantorTest::Log().Messages(spdlog::level::info),
                            "Project::Load() - Removed " + left.string() + ": left by a removal cut short"),
                      c.Stays ? 0u : 1u);
        }
    }
}

namespace ProjectTest
{
    namespace
    {
        // A line of /proc/<process>/status ("State", "Threads"): its value's
        // first word; empty when there is none.
        std::string StatusOf(pid_t process, const std::string& key)
        {
            std::ifstream status("/proc/" + std::to_string(process) + "/status");
            for (std::string line; std::getline(status, line);)
                if (line.rfind(key + ":", 0) == 0)
                {
                    std::istringstream value(line.substr(key.size() + 1));
                    std::string word;
                    value >> word;
                    return word;
                }
            return {};
        }

        // The waiting thread of a process whose first thread has ended: a
        // bare clone that makes system calls alone, so that nothing of the C
        // library or the sanitizers runs outside their own threads.
        int WaitForLetGo(void* end)
        {
            static char s_Byte = 0;
            const auto pipe = static_cast<int>(reinterpret_cast<intptr_t>(end));
            while (::syscall(SYS_read, pipe, &s_Byte, 1) > 0)
            {
            }
            return 0;
        }

        // A process that waits until it is let go (its pipe closed), under
        // the id given when one is (clone3's set_tid, which needs
        // CAP_SYS_ADMIN or CAP_CHECKPOINT_RESTORE: Id is 0 when it is
        // refused), else under the next free one. With firstThreadEnds, a
        // second thread of it waits, and its first thread has ended once
        // this is made: its status then says Z (a zombie), yet it runs.
        class WaitingProcess
        {
        public:
            explicit WaitingProcess(pid_t id = 0, bool firstThreadEnds = false)
            {
                int ends[2] = {-1, -1};
                if (::pipe(ends) != 0)
                    return;
                clone_args args = {};
                args.exit_signal = SIGCHLD;
                if (id > 0)
                {
                    args.set_tid = reinterpret_cast<uint64_t>(&id);
                    args.set_tid_size = 1;
                }
                const long child = ::syscall(SYS_clone3, &args, sizeof(args));
                if (child == 0)
                {
                    ::close(ends[1]);
                    if (firstThreadEnds)
                    {
                        static char s_Stack[64 * 1024];
                        if (::clone(WaitForLetGo, s_Stack + sizeof(s_Stack),
                                    CLONE_VM | CLONE_FS | CLONE_FILES | CLONE_SIGHAND | CLONE_THREAD,
                                    reinterpret_cast<void*>(static_cast<intptr_t>(ends[0]))) < 0)
                            ::_exit(1);
                        // The first thread alone ends.
                        ::syscall(SYS_exit, 0);
                    }
                    char byte = 0;
                    while (::read(ends[0], &byte, 1) > 0)
                    {
                    }
                    ::_exit(0);
                }
                ::close(ends[0]);
                if (child < 0)
                {
                    Error = errno;
                    ::close(ends[1]);
                    return;
                }
                Id = static_cast<pid_t>(child);
                m_LetGo = ends[1];
                // The first thread ends just after the process starts: the
                // wait is for that, which always comes.
                if (firstThreadEnds)
                    for (std::string state = StatusOf(Id, "State"); !state.empty() && state != "Z";
                         state = StatusOf(Id, "State"))
                        ::sched_yield();
            }
            ~WaitingProcess()
            {
                if (Id <= 0)
                    return;
                ::close(m_LetGo);
                ::waitpid(Id, nullptr, 0);
            }
            WaitingProcess(const WaitingProcess&) = delete;
            WaitingProcess& operator=(const WaitingProcess&) = delete;

            pid_t Id = 0;
            int Error = 0;

        private:
            int m_LetGo = -1;
        };

        // A child process that has ended but that this process does not
        // wait for (a zombie) until this goes.
        class UnwaitedChild
        {
        public:
            UnwaitedChild()
            {
                const pid_t child = ::fork();
                if (child == 0)
                    ::_exit(0);
                // Waits for its end, leaving it not waited for (WNOWAIT).
                siginfo_t ended = {};
                if (child > 0 && ::waitid(P_PID, static_cast<id_t>(child), &ended, WEXITED | WNOWAIT) == 0)
                    Id = child;
            }
            ~UnwaitedChild()
            {
                if (Id > 0)
                    ::waitpid(Id, nullptr, 0);
            }
            UnwaitedChild(const UnwaitedChild&) = delete;
            UnwaitedChild& operator=(const UnwaitedChild&) = delete;

            pid_t Id = 0;
        };

        // Loads the project in a child process whose /proc shows no process
        // (an empty folder mounted over it, in a mount namespace of the
        // child's own), as where /proc hides the processes of other users:
        // gives whether it loaded, with the scenes it listed and the warnings
        // it logged (as Warnings() gives them), which it writes to results;
        // nothing when the child cannot have a mount namespace of its own
        // (that needs CAP_SYS_ADMIN).
        std::optional<bool> LoadWithoutProcesses(const fs::path& projectFile, const fs::path& results,
                                                 std::vector<std::string>& listed,
                                                 std::vector<std::string>& warnings)
        {
            const pid_t child = ::fork();
            if (child == 0)
            {
                // Private first: a mount made under a shared root would
                // reach this system's own namespace.
                if (::unshare(CLONE_NEWNS) != 0 || ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
                    ::mount("none", "/proc", "tmpfs", 0, nullptr) != 0)
                    ::_exit(2);
                bool loaded = false;
                const std::vector<std::string> logged = VantorTest::LoggedBy(
                    [&] { loaded = Vantor::System::g_ProjectManager->LoadProject(projectFile); },
                    spdlog::level::warn);
                // A line a scene, then a line a warning, each after its kind.
                std::ofstream out(results);
                for (const std::string& name : Vantor::System::g_ProjectManager->CurrentProject->SceneNames)
                    out << "scene " << name << '\n';
                for (const std::string& text : logged)
                    if (text.rfind("Asset loaded: ", 0) != 0)
                        out << "warning " << text << '\n';
                out.close();
                ::_exit(loaded && out ? 0 : 1);
            }
            int status = 0;
            if (child < 0 || ::waitpid(child, &status, 0) != child || !WIFEXITED(status))
                return false;
            if (WEXITSTATUS(status) == 2)
                return std::nullopt;
            std::ifstream in(results);
            for (std::string line; std::getline(in, line);)
            {
                const size_t space = line.find(' ');
                (line.substr(0, space) == "scene" ? listed : warnings).push_back(line.substr(space + 1));
            }
            return WEXITSTATUS(status) == 0;
        }

        // An id no process has now, near the top of the range the system
        // gives ids from, where none is given soon.
        pid_t FreeProcessId()
        {
            pid_t top = 32768;
            std::ifstream("/proc/sys/kernel/pid_max") >> top;
            for (pid_t id = top - 1; id > top - 1000; --id)
                if (::kill(id, 0) != 0 && errno == ESRCH)
                    return id;
            return 0;
        }

        // Waits until the clock is clearly past the entry's last change: a
        // process started then is no longer taken for its mover.
        void WaitPastChange(const fs::path& entry)
        {
            struct stat status = {};
            ASSERT_EQ(::stat(entry.c_str(), &status), 0);
            const auto changed = std::chrono::system_clock::time_point(
                std::chrono::duration_cast<std::chrono::system_clock::duration>(
                    std::chrono::seconds(status.st_ctim.tv_sec) + std::chrono::nanoseconds(status.st_ctim.tv_nsec)));
            while (std::chrono::system_clock::now() < changed + std::chrono::milliseconds(2500))
                std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
    }

    // A folder that a move left between its two names when its mover ended
    // (or this process's own, left by a move that failed) is never removed:
    // the next load puts it back at the name it was moved from, or at a
    // ".kept" name beside it, and lists it there, with a warning naming
    // where; an empty one whose name is taken (a claim) goes. A mover that
    // has ended but that its parent has not waited for (a zombie) has ended
    // all the same; a process whose first thread ended while another runs
    // has not. A process of the mover's id that started after the folder
    // was moved aside is not its mover. One that stays aside (its mover
    // still running, a process of its id whose start cannot be read,
    // another host's or namespace's, a name that does not say who moved it)
    // is named, with why, at each load.
    TEST_F(CutShort, ALoadPutsBackTheFolderAMoveCutShortLeftAside)
    {
        enum class Mover
        {
            Ended,
            Own,
            First,            // the process 1, running since the start
            StartedBefore,    // running, started before the folder was moved
            StartedAfter,     // running under the id, started after
            Unwaited,         // ended, not yet waited for by its parent
            FirstThreadEnded, // its first thread ended, another runs
        };
        struct LeftMoveCase
        {
            const char* Name;
            Mover By = Mover::Ended;
            // The temporary's marks between "B." and ".<process>"; this
            // process's host and namespace when empty. Unmarked: the name
            // holds no marks.
            std::string Marks{};
            bool Unmarked = false;
            bool Taken = false; // an entry at its name
            bool Empty = false;
            // The load runs where /proc shows no process.
            bool ProcessesHidden = false;
            std::vector<std::string> Listed;
            std::string Place{}; // where it is put back; none: it stays or goes
            // Why it stays aside ({P}: the mover's id); none: it does not.
            std::string Stays{};
        };
        const std::string ownMarks = Vantor::Utilities::TemporaryMarks();
        const std::string ownHost = ownMarks.substr(0, ownMarks.find('.'));
        const std::string ownSpace = ownMarks.substr(ownMarks.find('.') + 1);
        const std::string otherSpace = ownSpace == "1" ? "2" : "1";
        const LeftMoveCase cases[] = {
            {.Name = "Ended", .Listed = {"A", "B"}, .Place = "B"},
            {.Name = "Own", .By = Mover::Own, .Listed = {"A", "B"}, .Place = "B"},
            {.Name = "Taken", .Taken = true, .Listed = {"A", "B", "B.kept"}, .Place = "B.kept"},
            {.Name = "EmptyWhereTaken", .Taken = true, .Empty = true, .Listed = {"A", "B"}},
            {.Name = "EmptyWhereFree", .Empty = true, .Listed = {"A", "B"}, .Place = "B"},
            {.Name = "RunningSinceTheStart",
             .By = Mover::First,
             .Listed = {"A"},
             .Stays = "the process {P} that moved it is still running"},
            {.Name = "RunningStartedBefore",
             .By = Mover::StartedBefore,
             .Listed = {"A"},
             .Stays = "the process {P} that moved it is still running"},
            {.Name = "RunningStartedAfter", .By = Mover::StartedAfter, .Listed = {"A", "B"}, .Place = "B"},
            {.Name = "EndedNotWaitedFor", .By = Mover::Unwaited, .Listed = {"A", "B"}, .Place = "B"},
            {.Name = "RunningPastItsFirstThread",
             .By = Mover::FirstThreadEnded,
             .Listed = {"A"},
             .Stays = "the process {P} that moved it is still running"},
            {.Name = "RunningUnseen",
             .By = Mover::First,
             .ProcessesHidden = true,
             .Listed = {"A"},
             .Stays = "a process of id {P} runs"},
            {.Name = "EndedUnseen", .ProcessesHidden = true, .Listed = {"A", "B"}, .Place = "B"},
            {.Name = "AnotherHosts",
             .Marks = "elsewhere." + ownSpace,
             .Listed = {"A"},
             .Stays = "it was moved on another host (elsewhere)"},
            {.Name = "AnotherNamespaces",
             .Marks = ownHost + "." + otherSpace,
             .Listed = {"A"},
             .Stays = "it was moved in another process-id namespace (" + otherSpace + ")"},
            {.Name = "Unmarked",
             .Unmarked = true,
             .Listed = {"A"},
             .Stays = "its name does not say who moved it"},
        };
        bool startedAfterRefused = false;
        bool hiddenRefused = false;
        for (const LeftMoveCase& c : cases)
        {
            SCOPED_TRACE(c.Name);
            std::optional<WaitingProcess> running;
            std::optional<UnwaitedChild> unwaited;
            pid_t mover = VantorTest::EndedProcessId();
            if (c.By == Mover::Own)
                mover = ::getpid();
            else if (c.By == Mover::First)
                mover = 1;
            else if (c.By == Mover::StartedBefore)
                mover = running.emplace().Id;
            else if (c.By == Mover::StartedAfter)
                mover = FreeProcessId();
            else if (c.By == Mover::Unwaited)
                mover = unwaited.emplace().Id;
            else if (c.By == Mover::FirstThreadEnded)
            {
                mover = running.emplace(0, true).Id;
                ASSERT_GT(mover, 0);
                ASSERT_EQ(StatusOf(mover, "State"), "Z");
                ASSERT_EQ(StatusOf(mover, "Threads"), "2");
            }
            ASSERT_GT(mover, 0);
            const fs::path project = m_Dir / c.Name;
            const fs::path projectFile = WriteProject(project, "P", {"A"}, "A", "A");
            const fs::path scenes = project / "Scenes";
            const fs::path left =
                scenes / (c.Unmarked ? std::string("B.moving.saving")
                                     : "B." + (c.Marks.empty() ? ownMarks : c.Marks) + "." + std::to_string(mover) +
                                           ".3.moving.saving");
            ASSERT_TRUE(Vantor::Utilities::IsMoveTemporary(left));
            fs::create_directories(left);
            if (!c.Empty)
            {
                WriteFile(left / "LB.json", LayerText(0, {"b"}));
                WriteFile(left / "notes.txt", "mine");
            }
            if (c.Taken)
                WriteFile(scenes / "B" / "LB.json", LayerText(0, {"other"}));
            const std::map<std::string, std::string> before = Tree(left);
            if (c.By == Mover::StartedAfter)
            {
                WaitPastChange(left);
                running.emplace(mover);
                if (running->Error == EPERM)
                {
                    startedAfterRefused = true;
                    continue;
                }
                ASSERT_EQ(running->Id, mover) << std::strerror(running->Error);
            }
            // The mover's id is a process's as the load looks, a running
            // one or one not waited for.
            if (running || unwaited)
            {
                ASSERT_EQ(::kill(mover, 0), 0);
            }
            std::vector<std::string> listed;
            std::vector<std::string> warnings;
            if (c.ProcessesHidden)
            {
                const std::optional<bool> loaded =
                    LoadWithoutProcesses(projectFile, m_Dir / (std::string(c.Name) + ".load"), listed, warnings);
                if (!loaded)
                {
                    hiddenRefused = true;
                    continue;
                }
                ASSERT_TRUE(*loaded);
            }
            else
            {
                VantorTest::Log().Clear();
                ASSERT_TRUE(Manager().LoadProject(projectFile));
                listed = Current().SceneNames;
                warnings = Warnings();
            }

            EXPECT_EQ(listed, c.Listed);
            EXPECT_EQ(fs::exists(left), !c.Stays.empty());
            std::erase(warnings, SceneRead);
            if (!c.Place.empty())
            {
                EXPECT_EQ(TreeOf(scenes / c.Place), before);
                EXPECT_EQ(warnings, std::vector<std::string>{"Project::Load() - " + left.string() +
                                                             " was left by a move cut short: it is put back at " +
                                                             (scenes / c.Place).string()});
            }
            else if (!c.Stays.empty())
            {
                std::string why = c.Stays;
                if (const size_t at = why.find("{P}"); at != std::string::npos)
                    why.replace(at, 3, std::to_string(mover));
                EXPECT_EQ(TreeOf(left), before);
                EXPECT_EQ(warnings, std::vector<std::string>{"Project::Load() - " + left.string() +
                                                             " is a folder a move left aside: it is not put back, "
                                                             "since " +
                                                             why});
            }
            else
                EXPECT_TRUE(warnings.empty()) << ::testing::PrintToString(warnings);
            if (c.Taken)
            {
                EXPECT_EQ(ReadFile(scenes / "B" / "LB.json"), LayerText(0, {"other"}));
            }
            if (c.Empty && c.Taken)
            {
                EXPECT_EQ(Count(VantorTest::Log().Messages(spdlog::level::info),
                                "Project::Load() - Removed " + left.string() +
                                    ": an empty folder left by a move cut short"),
                          1u);
            }
        }
        if (startedAfterRefused || hiddenRefused)
            GTEST_SKIP() << (startedAfterRefused ? "a process cannot be started under a chosen id here (clone3's "
                                                   "set_tid is refused): the row of a mover's id taken by a later "
                                                   "process did not run. "
                                                 : "")
                         << (hiddenRefused ? "a child cannot have a mount namespace of its own here: the rows where "
                                             "/proc shows no process did not run."
                                           : "");
    }
}

namespace ProjectTest
{
    // A rename whose move onto the new name fails, and whose folder cannot go
    // back to its old name (another program took both while it moved), keeps
    // the folder at "<path>.kept" and says so, as a delete does: whatever
    // call the other program comes before, the refusal names where the
    // scene's folder is, and the next load lists it there with every file.
    TEST_F(CutShort, ARenameWhoseFolderCannotGoBackSaysWhereItIs)
    {
        const CutShortCase c = Cases().front();
        ASSERT_EQ(std::string(c.Name), "Rename");
        const size_t calls = CountCalls(c);
        size_t kept = 0;
        for (size_t call = 0; call < calls; ++call)
        {
            SCOPED_TRACE(call);
            Begin(c, std::to_string(call));
            bool done = false;
            {
                const FileCallSwap swap(Scenes(), call, [this] {
                    for (const char* name : {"B", "Bee"})
                        if (!fs::exists(Scenes() / name))
                            WriteFile(Scenes() / name, "another program's");
                });
                done = c.Act();
            }
            const std::vector<std::string> warnings = Warnings();
            if (!done && fs::is_directory(Scenes() / "B.kept"))
            {
                ++kept;
                EXPECT_EQ(warnings,
                          std::vector<std::string>{"Project::RenameScene - Unable to rename B to \"Bee\": " +
                                                   (Scenes() / "B").string() + " cannot be moved to " +
                                                   (Scenes() / "Bee").string() +
                                                   ": File exists; the scene's folder is now " +
                                                   (Scenes() / "B.kept").string()});
                EXPECT_EQ(Current().Scenes.at("B")->Folder().Path(), Scenes() / "B.kept");
            }
            ExpectKept(c, done, warnings, false);
        }
        EXPECT_GT(kept, 0u);
    }
}

namespace ProjectTest
{
    // A name longer than a move's temporary holds whole is given to no scene:
    // create, rename and import refuse it up front and say why, so that no
    // rename cut short puts a folder back under a name cut short. A folder of
    // such a name that a load finds (made before names were kept to that) is
    // listed as any, and its rename is refused, saying why, with nothing
    // moved.
    TEST_F(CutShort, ANameLongerThanAMoveHoldsWholeIsRefusedUpFrontAndAFolderOfOneStaysListed)
    {
        const fs::path scenes = m_Dir / "P" / "Scenes";
        const std::string bytes200(200, 'l');
        std::string letters50;
        for (int n = 0; n < 50; ++n)
            letters50 += "\xe2\x82\xac"; // 150 bytes
        const std::string longHad = bytes200.substr(0, 60) + letters50; // 210 bytes
        const fs::path projectFile = WriteProject(m_Dir / "P", "P", {"A", "B", longHad}, "A", "A");
        WriteFile(scenes / longHad / "notes.txt", "mine");
        const fs::path outside = m_Dir / "Outside" / bytes200;
        WriteFile(outside / "L.json", LayerText(0, {"i"}));
        ASSERT_TRUE(Manager().LoadProject(projectFile));
        EXPECT_EQ(Current().SceneNames, (std::vector<std::string>{"A", "B", longHad}));
        const auto tree = Tree(scenes);

        const std::string most = ": a scene's name holds at most " +
                                 std::to_string(Vantor::System::Project::kMaxSceneNameBytes) + " bytes";
        struct LongNameCase
        {
            const char* Name;
            std::function<bool()> Act; // whether it says it succeeded
            std::string Warned;
        };
        const LongNameCase cases[] = {
            {.Name = "Create",
             .Act = [&] { return Current().CreateScene(bytes200) != nullptr; },
             .Warned = "Project::CreateScene - Refused scene name \"" + bytes200 + "\"" + most},
            {.Name = "CreateOfLetters",
             .Act = [&] { return Current().CreateScene(letters50) != nullptr; },
             .Warned = "Project::CreateScene - Refused scene name \"" + letters50 + "\"" + most},
            {.Name = "RenameTo",
             .Act = [&] { return Current().RenameScene(scenes / "B", letters50); },
             .Warned = "Project::RenameScene - Unable to rename B to \"" + letters50 + "\"" + most},
            {.Name = "Import",
             .Act =
                 [&] {
                     Current().ImportScene(outside);
                     return Current().SceneNames.size() == 4;
                 },
             .Warned = "Project::ImportScene - Unable to import " + outside.string() + ": a scene cannot be named \"" +
                       bytes200 + "\"" + most},
            {.Name = "RenameFrom",
             .Act = [&] { return Current().RenameScene(scenes / longHad, "Short"); },
             .Warned = "Project::RenameScene - Unable to rename " + longHad +
                       " to \"Short\": a scene's folder of a name longer than " +
                       std::to_string(Vantor::System::Project::kMaxSceneNameBytes) + " bytes cannot be moved"},
        };
        for (const LongNameCase& c : cases)
        {
            SCOPED_TRACE(c.Name);
            VantorTest::Log().Clear();
            EXPECT_FALSE(c.Act());
            EXPECT_EQ(Warnings(), std::vector<std::string>{c.Warned});
            EXPECT_EQ(Tree(scenes), tree);
            EXPECT_EQ(Current().SceneNames, (std::vector<std::string>{"A", "B", longHad}));
        }

        // The scene of the longer name is read, saved and listed again.
        Current().ChangeScene(longHad);
        ASSERT_EQ(Current().CurrentScene, Current().Scenes.at(longHad).get());
        Current().Save();
        ASSERT_TRUE(Manager().LoadProject(projectFile));
        EXPECT_EQ(Current().SceneNames, (std::vector<std::string>{"A", "B", longHad}));
        EXPECT_EQ(ReadFile(scenes / longHad / "notes.txt"), "mine");
    }
}
