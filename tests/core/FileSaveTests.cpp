// A save replaces its file whole or not at all: whatever step fails, the old
// file stays byte for byte, no temporary is left beside it, and the caller
// sees the failure.

#include <gtest/gtest.h>

#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <system_error>
#include <vector>

#include "Vantor/Utilities/FileSystem.h"
#include "support/TestSupport.h"

namespace
{
    namespace fs = std::filesystem;
    using Vantor::Utilities::CopyWholeFile;
    using Vantor::Utilities::FileSave;
    using Vantor::Utilities::SaveFaults;
    using Vantor::Utilities::SaveWholeFile;
    using VantorTest::ReadFile;
    using VantorTest::Tree;
    using VantorTest::WriteFile;

    // Old content with a zero byte and a line break, and new content longer
    // than one piece of a copy.
    const std::string kOld = std::string("old\0content", 11) + "\r\n{\"kept\": true}";
    const std::string kNew = std::string(100000, 'n') + "end";

    class FileSaves : public ::testing::Test
    {
    protected:
        void SetUp() override
        {
            m_Dir = VantorTest::MakeTempDir(std::string("FileSaves.") +
                                            ::testing::UnitTest::GetInstance()->current_test_info()->name());
            VantorTest::Log().Clear();
        }

        static std::vector<std::string> Warnings() { return VantorTest::Log().Messages(spdlog::level::warn); }

        fs::path m_Dir;
    };

    // The two ways to save: content from memory and a copy of a file.
    struct SaveWay
    {
        const char* Name;
        std::function<FileSave(const fs::path& source, const fs::path& file, std::error_code* reason)> Save;
    };

    std::vector<SaveWay> SaveWays()
    {
        return {
            {"Content",
             [](const fs::path&, const fs::path& file, std::error_code* reason) {
                 return SaveWholeFile(file, kNew, "Caller", reason);
             }},
            {"Copy",
             [](const fs::path& source, const fs::path& file, std::error_code* reason) {
                 return CopyWholeFile(source, file, "Caller", reason);
             }},
        };
    }
}

TEST_F(FileSaves, ASaveReplacesTheContentWhole)
{
    const fs::path source = m_Dir / "Source" / "New.bin";
    WriteFile(source, kNew);
    // The rest of a name that long must still fit in the temporary's.
    for (const std::string& name : {std::string("Data.json"), std::string(250, 'L')})
    {
        for (const SaveWay& way : SaveWays())
        {
            SCOPED_TRACE(std::string(way.Name) + " " + name.substr(0, 10));
            const fs::path folder = m_Dir / way.Name / std::to_string(name.size());
            WriteFile(folder / name, kOld);
            std::error_code reason = std::make_error_code(std::errc::io_error);

            EXPECT_EQ(way.Save(source, folder / name, &reason), FileSave::Done);

            EXPECT_FALSE(reason);
            EXPECT_EQ(Tree(folder), (std::map<std::string, std::string>{{name, kNew}}));
        }
    }

    // Shorter content over longer, and a new file.
    EXPECT_EQ(SaveWholeFile(m_Dir / "Content" / "9" / "Data.json", kOld, "Caller"), FileSave::Done);
    EXPECT_EQ(ReadFile(m_Dir / "Content" / "9" / "Data.json"), kOld);
    EXPECT_EQ(SaveWholeFile(m_Dir / "Content" / "9" / "Empty.json", "", "Caller"), FileSave::Done);
    EXPECT_TRUE(fs::is_regular_file(m_Dir / "Content" / "9" / "Empty.json"));
    EXPECT_EQ(ReadFile(m_Dir / "Content" / "9" / "Empty.json"), "");
    EXPECT_TRUE(Warnings().empty()) << ::testing::PrintToString(Warnings());
}

// Whichever step fails, over an old file or where there was none: the folder
// is as it was, the caller gets Failed and its reason, and one warning names
// the caller, the file and the reason.
TEST_F(FileSaves, AFailureAtAnyStepLeavesTheFolderAsItWas)
{
    struct SaveFaultCase
    {
        const char* Name;
        SaveFaults Faults;
        const char* Reason;
    };
    const SaveFaultCase cases[] = {
        {.Name = "NothingWritten", .Faults = {.WriteLimit = 0}, .Reason = "No space left on device"},
        {.Name = "CutPartWay", .Faults = {.WriteLimit = 7}, .Reason = "No space left on device"},
        {.Name = "CutInTheSecondPiece", .Faults = {.WriteLimit = 70000}, .Reason = "No space left on device"},
        {.Name = "CutBeforeTheLastByte",
         .Faults = {.WriteLimit = kNew.size() - 1},
         .Reason = "No space left on device"},
        {.Name = "FlushFails", .Faults = {.FailSync = true}, .Reason = "Input/output error"},
        {.Name = "RenameFails", .Faults = {.FailRename = true}, .Reason = "Input/output error"},
    };
    const fs::path source = m_Dir / "Source" / "New.bin";
    WriteFile(source, kNew);
    for (const SaveFaultCase& c : cases)
    {
        for (const SaveWay& way : SaveWays())
        {
            for (const bool existing : {true, false})
            {
                SCOPED_TRACE(std::string(c.Name) + " " + way.Name + (existing ? " over a file" : " new"));
                const fs::path folder = m_Dir / c.Name / way.Name / (existing ? "Existing" : "New");
                const fs::path file = folder / "Data.json";
                fs::create_directories(folder);
                if (existing)
                    WriteFile(file, kOld);
                const auto before = Tree(folder);
                VantorTest::Log().Clear();
                std::error_code reason;
                FileSave result = FileSave::Done;
                {
                    VantorTest::SaveFaultScope faults(c.Faults);
                    result = way.Save(source, file, &reason);
                }

                EXPECT_EQ(result, FileSave::Failed);
                EXPECT_EQ(Tree(folder), before);
                EXPECT_EQ(reason.message(), c.Reason);
                EXPECT_EQ(Warnings(), std::vector<std::string>{"Caller - Unable to write " + file.string() + ": " +
                                                               c.Reason});
            }
        }
    }

    // The faults are gone with their scope.
    EXPECT_EQ(SaveWholeFile(m_Dir / "After.json", kNew, "Caller"), FileSave::Done);
    EXPECT_EQ(ReadFile(m_Dir / "After.json"), kNew);
}

// A flush of the folder that fails after the rename comes when the file holds
// the new content: the save is done, and its warning says that the folder's
// flush failed; no temporary is left. A backup made so is kept and said so.
TEST_F(FileSaves, AFolderFlushFailingAfterTheRenameIsASaveDoneWithAWarning)
{
    const fs::path source = m_Dir / "Source" / "New.bin";
    WriteFile(source, kNew);
    for (const SaveWay& way : SaveWays())
    {
        for (const bool existing : {true, false})
        {
            SCOPED_TRACE(std::string(way.Name) + (existing ? " over a file" : " new"));
            const fs::path folder = m_Dir / way.Name / (existing ? "Existing" : "New");
            const fs::path file = folder / "Data.json";
            fs::create_directories(folder);
            if (existing)
                WriteFile(file, kOld);
            VantorTest::Log().Clear();
            std::error_code reason = std::make_error_code(std::errc::io_error);
            FileSave result = FileSave::Failed;
            {
                VantorTest::SaveFaultScope faults({.FolderSyncLimit = 0});
                result = way.Save(source, file, &reason);
            }

            EXPECT_EQ(result, FileSave::Done);
            EXPECT_FALSE(reason);
            EXPECT_EQ(Tree(folder), (std::map<std::string, std::string>{{"Data.json", kNew}}));
            EXPECT_EQ(Warnings(), std::vector<std::string>{"Caller - " + file.string() +
                                                           " is saved, but the flush of its folder failed: "
                                                           "Input/output error"});
        }
    }

    const fs::path kept = m_Dir / "Kept" / "Layer.json";
    WriteFile(kept, kOld);
    VantorTest::Log().Clear();
    bool keptOriginal = false;
    {
        VantorTest::SaveFaultScope faults({.FolderSyncLimit = 0});
        keptOriginal = Vantor::Utilities::KeepOriginal(kept, "Caller");
    }
    EXPECT_TRUE(keptOriginal);
    EXPECT_EQ(Tree(kept.parent_path()),
              (std::map<std::string, std::string>{{"Layer.json", kOld}, {"Layer.json.bak", kOld}}));
    EXPECT_EQ(Warnings(), (std::vector<std::string>{
                              "Caller - " + kept.string() + ".bak is saved, but the flush of its folder failed: "
                                                            "Input/output error",
                              "Caller - " + kept.string() + " was not read whole: the original is kept as " +
                                  kept.string() + ".bak",
                          }));
}

// What cannot be opened (a folder in the file's place, a missing folder, a
// source that is no file) changes nothing and is left to the caller to
// report: no warning.
TEST_F(FileSaves, WhatCannotBeOpenedIsLeftAsItIsWithoutAWarning)
{
    WriteFile(m_Dir / "Folder.json" / "inside.txt", "kept");
    WriteFile(m_Dir / "Source.bin", kNew);
    struct CannotOpenCase
    {
        const char* Name;
        fs::path Source;
        fs::path File;
        const char* Reason;
    };
    const CannotOpenCase cases[] = {
        {.Name = "a folder in the file's place", .Source = m_Dir / "Source.bin", .File = m_Dir / "Folder.json",
         .Reason = "Is a directory"},
        {.Name = "a missing folder", .Source = m_Dir / "Source.bin", .File = m_Dir / "Missing" / "Data.json",
         .Reason = "No such file or directory"},
        {.Name = "a missing source", .Source = m_Dir / "Gone.bin", .File = m_Dir / "Data.json",
         .Reason = "No such file or directory"},
        {.Name = "a folder as source", .Source = m_Dir / "Folder.json", .File = m_Dir / "Data.json",
         .Reason = "Is a directory"},
    };
    for (const CannotOpenCase& c : cases)
    {
        for (const SaveWay& way : SaveWays())
        {
            // Only a copy reads its source.
            if (c.Source != m_Dir / "Source.bin" && std::string(way.Name) == "Content")
                continue;
            SCOPED_TRACE(std::string(c.Name) + " " + way.Name);
            const auto before = Tree(m_Dir);
            std::error_code reason;

            EXPECT_EQ(way.Save(c.Source, c.File, &reason), FileSave::CannotOpen);

            EXPECT_EQ(Tree(m_Dir), before);
            EXPECT_EQ(reason.message(), c.Reason);
        }
    }
    EXPECT_TRUE(Warnings().empty()) << ::testing::PrintToString(Warnings());
}

// A read, the look at a file's type and the look for an entry give the same
// answer by path and in a held folder, whatever is at the name: they are one
// step. Only a regular file (or a link to one) is read; a socket, like a
// folder or nothing, is no file to read.
TEST_F(FileSaves, EachStepAnswersAlikeByPathAndInAHeldFolder)
{
    namespace U = Vantor::Utilities;
    WriteFile(m_Dir / "Target.json", "text");
    fs::create_directory(m_Dir / "Folder");
    struct EntryCase
    {
        const char* Name;
        std::function<void(const fs::path& entry)> Make;
        U::FileRead Read;
        const char* Reason = ""; // the read's, by path; none for Done
        std::string Text = {};
        bool Regular = false;
        bool Entry = true;
    };
    const EntryCase cases[] = {
        {.Name = "a file",
         .Make = [](const fs::path& entry) { WriteFile(entry, "text"); },
         .Read = U::FileRead::Done,
         .Text = "text",
         .Regular = true},
        {.Name = "a link to a file",
         .Make = [](const fs::path& entry) { fs::create_symlink("Target.json", entry); },
         .Read = U::FileRead::Done,
         .Text = "text",
         .Regular = true},
        {.Name = "an empty file",
         .Make = [](const fs::path& entry) { WriteFile(entry, ""); },
         .Read = U::FileRead::Done,
         .Regular = true},
        {.Name = "nothing",
         .Make = [](const fs::path&) {},
         .Read = U::FileRead::NotAFile,
         .Reason = "No such file or directory",
         .Entry = false},
        {.Name = "a folder",
         .Make = [](const fs::path& entry) { fs::create_directory(entry); },
         .Read = U::FileRead::NotAFile,
         .Reason = "Is a directory"},
        {.Name = "a link to a folder",
         .Make = [](const fs::path& entry) { fs::create_directory_symlink("Folder", entry); },
         .Read = U::FileRead::NotAFile,
         .Reason = "Is a directory"},
        {.Name = "a link to nothing",
         .Make = [](const fs::path& entry) { fs::create_symlink("Missing.json", entry); },
         .Read = U::FileRead::NotAFile,
         .Reason = "No such file or directory"},
        {.Name = "a link to itself",
         .Make = [](const fs::path& entry) { fs::create_symlink(entry.filename(), entry); },
         .Read = U::FileRead::NotAFile,
         .Reason = "Too many levels of symbolic links"},
        {.Name = "a socket",
         .Make =
             [](const fs::path& entry) {
                 const int bound = ::socket(AF_UNIX, SOCK_STREAM, 0);
                 sockaddr_un address = {};
                 address.sun_family = AF_UNIX;
                 const std::string text = entry.string();
                 ASSERT_LT(text.size(), sizeof(address.sun_path));
                 std::copy(text.begin(), text.end(), address.sun_path);
                 ASSERT_EQ(::bind(bound, reinterpret_cast<const sockaddr*>(&address), sizeof(address)), 0);
                 ::close(bound);
             },
         .Read = U::FileRead::NotAFile,
         .Reason = "No such device or address"},
        {.Name = "a pipe",
         .Make = [](const fs::path& entry) { ASSERT_EQ(::mkfifo(entry.c_str(), 0600), 0); },
         .Read = U::FileRead::NotAFile,
         .Reason = "Invalid argument"},
        {.Name = "a link to a pipe",
         .Make =
             [](const fs::path& entry) {
                 const fs::path pipe = entry.string() + ".pipe";
                 ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
                 fs::create_symlink(pipe.filename(), entry);
             },
         .Read = U::FileRead::NotAFile,
         .Reason = "Invalid argument"},
    };
    U::HeldFolder held;
    ASSERT_TRUE(held.HoldFollowingLinks(m_Dir));
    int n = 0;
    for (const EntryCase& c : cases)
    {
        SCOPED_TRACE(c.Name);
        const std::string name = "E" + std::to_string(n++);
        const fs::path path = m_Dir / name;
        c.Make(path);
        // A read that waited on the pipe would fail here, not hang.
        const auto read = [&] {
            std::string byPath = "stale";
            std::string inHeld = "stale";
            std::error_code reason;
            return U::ReadWholeFile(path, byPath, &reason) == c.Read && byPath == c.Text &&
                   (reason ? reason.message() : std::string()) == c.Reason &&
                   U::ReadWholeFile(held, name, inHeld) == c.Read && inHeld == c.Text;
        };
        EXPECT_TRUE(VantorTest::InChildBesidePipe(path, read));
        EXPECT_EQ(U::IsRegularFile(path), c.Regular);
        EXPECT_EQ(U::IsRegularFile(held, name), c.Regular);
        EXPECT_EQ(U::HasEntry(path), c.Entry);
        EXPECT_EQ(U::HasEntry(held, name), c.Entry);
    }
}

// A copy takes only a regular file: a pipe at the source's name gives
// CannotOpen at once, and nothing is written.
TEST_F(FileSaves, APipeAsACopysSourceIsRefusedAtOnce)
{
    const fs::path pipe = m_Dir / "Source.json";
    ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
    const fs::path file = m_Dir / "Copy.json";
    EXPECT_TRUE(VantorTest::InChildBesidePipe(pipe, [&] {
        std::error_code reason;
        return CopyWholeFile(pipe, file, "Caller", &reason) == FileSave::CannotOpen &&
               reason == std::errc::invalid_argument && !Vantor::Utilities::HasEntry(file);
    }));
    EXPECT_FALSE(fs::exists(file));
}

// A file reached through a link is replaced where the link leads, the link
// stays; a replaced file keeps its permissions.
TEST_F(FileSaves, ALinkIsFollowedAndPermissionsAreKept)
{
    WriteFile(m_Dir / "Real" / "Data.json", kOld);
    fs::create_directories(m_Dir / "Links");
    fs::create_symlink("../Real/Data.json", m_Dir / "Links" / "Data.json");
    const fs::perms permissions = fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read;
    fs::permissions(m_Dir / "Real" / "Data.json", permissions);

    EXPECT_EQ(SaveWholeFile(m_Dir / "Links" / "Data.json", kNew, "Caller"), FileSave::Done);

    EXPECT_TRUE(fs::is_symlink(m_Dir / "Links" / "Data.json"));
    EXPECT_EQ(Tree(m_Dir / "Real"), (std::map<std::string, std::string>{{"Data.json", kNew}}));
    EXPECT_EQ(fs::status(m_Dir / "Real" / "Data.json").permissions(), permissions);
}

// A link whose target is missing gets its target written, as a plain write
// through it would make it; where the target cannot be made (its folder is
// missing, the links go round) nothing is written. Either way the link stays
// a link and no temporary is left.
TEST_F(FileSaves, ALinkToNothingIsNeverReplacedByAFile)
{
    struct LinkCase
    {
        const char* Name;
        // In Links: name -> where it leads; a target starting with '/' lies
        // below the case's folder.
        std::vector<std::pair<std::string, std::string>> Links;
        FileSave Result;
        bool Made;          // Real/Data.json, the links' end
        const char* Reason = "Success";
    };
    // The names in a folder (a tree of links that go round cannot be walked).
    const auto names = [](const fs::path& folder) {
        std::vector<std::string> found;
        for (const fs::directory_entry& entry : fs::directory_iterator(folder))
            found.push_back(entry.path().filename().string());
        std::sort(found.begin(), found.end());
        return found;
    };
    const LinkCase cases[] = {
        {.Name = "relative",
         .Links = {{"Data.json", "../Real/Data.json"}},
         .Result = FileSave::Done,
         .Made = true},
        {.Name = "absolute",
         .Links = {{"Data.json", "/Real/Data.json"}},
         .Result = FileSave::Done,
         .Made = true},
        {.Name = "through another link",
         .Links = {{"Data.json", "Next.json"}, {"Next.json", "../Real/Data.json"}},
         .Result = FileSave::Done,
         .Made = true},
        {.Name = "into a missing folder",
         .Links = {{"Data.json", "../Gone/Data.json"}},
         .Result = FileSave::CannotOpen,
         .Made = false,
         .Reason = "No such file or directory"},
        {.Name = "round",
         .Links = {{"Data.json", "Next.json"}, {"Next.json", "Data.json"}},
         .Result = FileSave::CannotOpen,
         .Made = false,
         .Reason = "Too many levels of symbolic links"},
    };
    for (const LinkCase& c : cases)
    {
        for (const SaveWay& way : SaveWays())
        {
            SCOPED_TRACE(std::string(c.Name) + " " + way.Name);
            const fs::path root = m_Dir / c.Name / way.Name;
            WriteFile(root / "Source.bin", kNew);
            fs::create_directories(root / "Real");
            fs::create_directories(root / "Links");
            for (const auto& [name, target] : c.Links)
            {
                fs::create_symlink(target.front() == '/' ? root.string() + target : target, root / "Links" / name);
            }
            VantorTest::Log().Clear();
            std::error_code reason;

            EXPECT_EQ(way.Save(root / "Source.bin", root / "Links" / "Data.json", &reason), c.Result);

            EXPECT_EQ(reason.message(), c.Reason);
            std::vector<std::string> links;
            for (const auto& [name, target] : c.Links)
            {
                EXPECT_TRUE(fs::is_symlink(root / "Links" / name)) << name;
                links.push_back(name);
            }
            std::sort(links.begin(), links.end());
            EXPECT_EQ(names(root / "Links"), links);
            EXPECT_EQ(names(root), (std::vector<std::string>{"Links", "Real", "Source.bin"}));
            const std::vector<std::string> made = c.Made ? std::vector<std::string>{"Data.json"}
                                                         : std::vector<std::string>{};
            EXPECT_EQ(names(root / "Real"), made);
            if (c.Made)
            {
                EXPECT_EQ(ReadFile(root / "Real" / "Data.json"), kNew);
            }
            EXPECT_TRUE(Warnings().empty()) << ::testing::PrintToString(Warnings());
        }
    }
}

// The temporary of a save still running (this process's own) is in no folder
// listing, so no loader takes it for data.
TEST_F(FileSaves, ALeftOverTemporaryIsNotListed)
{
    WriteFile(m_Dir / "Ground.json", kOld);
    WriteFile(m_Dir / ("Ground.json." + std::to_string(::getpid()) + ".0.saving"), std::string(kNew, 0, 9));
    WriteFile(m_Dir / ("Ground.json." + Vantor::Utilities::TemporaryMarks() + "." + std::to_string(::getpid()) +
                       ".1.saving"),
              std::string(kNew, 0, 9));
    WriteFile(m_Dir / ("Ground.json.other%2Ehost.4026531836.1.0.saving"), std::string(kNew, 0, 9));
    WriteFile(m_Dir / "Ground.saving.json", kOld);

    // Every form of the listing, by path and in a held folder, with and
    // without the removal of leftovers.
    const std::vector<std::string> expected{"Ground.json", "Ground.saving.json"};
    for (const bool quiet : {true, false})
    {
        SCOPED_TRACE(quiet ? "quietly" : "as a load lists");
        std::vector<fs::directory_entry> entries;
        ASSERT_TRUE(quiet ? Vantor::Utilities::ListFolderQuietly(m_Dir, entries)
                          : Vantor::Utilities::ListFolder(m_Dir, entries, "Test"));
        std::vector<std::string> names;
        for (const fs::directory_entry& entry : entries)
        {
            EXPECT_EQ(entry.path(), m_Dir / entry.path().filename());
            names.push_back(entry.path().filename().string());
        }
        EXPECT_EQ(names, expected);
        Vantor::Utilities::HeldFolder held;
        ASSERT_TRUE(held.HoldFollowingLinks(m_Dir));
        ASSERT_TRUE(quiet ? Vantor::Utilities::ListFolderQuietly(held, names)
                          : Vantor::Utilities::ListFolder(held, names, "Test"));
        EXPECT_EQ(names, expected);
    }
}

// A temporary of this host and process-id namespace whose process has ended
// (a save or an import cut short by a crash) is removed by the next listing
// of a load, with an info line naming it. One of a running process stays; so
// does one of another host or namespace (its process id is another machine's
// or container's), one whose name lacks those marks (made by an older
// program, perhaps on another machine) and one whose name tells no process.
// The quiet listing removes nothing.
TEST_F(FileSaves, ATemporaryOfAnEndedProcessIsRemovedByTheNextLoad)
{
    const int endedProcess = VantorTest::EndedProcessId();
    ASSERT_GT(endedProcess, 0);
    const std::string ended = std::to_string(endedProcess);
    const std::string mine = std::to_string(::getpid());
    const std::string marks = Vantor::Utilities::TemporaryMarks();
    const std::string host = marks.substr(0, marks.find('.'));
    const std::string space = marks.substr(marks.find('.') + 1);
    ASSERT_FALSE(host.empty());
    ASSERT_NE(space, "0");
    const std::string otherSpace = std::to_string(std::stoull(space) + 1);

    struct LeftTemporaryCase
    {
        std::string Name;
        bool Folder = false; // left by a folder copy, with a file in it
        bool Removed = false;
    };
    const LeftTemporaryCase cases[] = {
        {.Name = "Ground.json." + marks + "." + ended + ".0.saving", .Removed = true},
        {.Name = "Scene." + marks + "." + ended + ".12.saving", .Folder = true, .Removed = true},
        {.Name = "Level.2." + marks + "." + ended + ".3.saving", .Removed = true},
        // This process may still be writing it.
        {.Name = "Ground.json." + marks + "." + mine + ".1.saving"},
        // The first process runs as long as the system.
        {.Name = "Ground.json." + marks + ".1.2.saving"},
        // Another host's, or another namespace's: the process id means
        // another process there.
        {.Name = "Ground.json.another-host." + space + "." + ended + ".4.saving"},
        {.Name = "Ground.json." + host + "x." + space + "." + ended + ".5.saving"},
        {.Name = "Scene.another-host." + space + "." + ended + ".6.saving", .Folder = true},
        {.Name = "Ground.json." + host + "." + otherSpace + "." + ended + ".7.saving"},
        {.Name = "Ground.json." + host + ".0." + ended + ".8.saving"},
        // Without the marks.
        {.Name = "Ground.json." + ended + ".0.saving"},
        {.Name = "Scene." + ended + ".12.saving", .Folder = true},
        // Names that tell no process.
        {.Name = "Ground.json." + marks + ".x.0.saving"},
        {.Name = "Ground.json." + marks + "." + ended + ".saving"},
        {.Name = marks + "." + ended + ".0.saving"},
        {.Name = "Ground.json." + marks + ".0.0.saving"},
        {.Name = "Ground.json." + marks + ".-5.0.saving"},
        {.Name = "Ground.json." + marks + ".99999999999999999999.0.saving"},
        {.Name = "Ground.json." + marks + "." + ended + ".0x.saving"},
        {.Name = "Ground.json." + host + ".ns." + ended + ".0.saving"},
        {.Name = "Ground.json.a.b." + space + "." + ended + ".0.saving"},
    };
    WriteFile(m_Dir / "Ground.json", kOld);
    for (const LeftTemporaryCase& c : cases)
        WriteFile(c.Folder ? m_Dir / c.Name / "Layer.json" : m_Dir / c.Name, std::string(kNew, 0, 9));
    const auto before = Tree(m_Dir);
    std::vector<fs::directory_entry> entries;

    ASSERT_TRUE(Vantor::Utilities::ListFolderQuietly(m_Dir, entries));
    EXPECT_EQ(Tree(m_Dir), before);
    ASSERT_TRUE(Vantor::Utilities::ListFolder(m_Dir, entries, "Loader::Load"));

    ASSERT_EQ(entries.size(), 1u);
    EXPECT_EQ(entries[0].path().filename(), "Ground.json");
    std::vector<std::string> removed;
    for (const LeftTemporaryCase& c : cases)
    {
        SCOPED_TRACE(c.Name);
        EXPECT_EQ(fs::exists(m_Dir / c.Name), !c.Removed);
        if (c.Removed)
            removed.push_back("Loader::Load - Removed " + (m_Dir / c.Name).string() +
                              ": left behind by a process that has ended");
    }
    std::sort(removed.begin(), removed.end());
    EXPECT_EQ(VantorTest::Log().Messages(spdlog::level::info), removed);
    EXPECT_TRUE(Warnings().empty()) << ::testing::PrintToString(Warnings());
}

// A host's name becomes a mark that is safe in a file name and keeps the
// temporary's parts apart: no '.' or '/', at most 40 characters, and two
// names give two marks.
// A save's temporary holds as much of the file's name as leaves room for
// its marks, cut before a letter, never inside one (a name that is no UTF-8
// is refused by some file systems): its whole name fits in 255 bytes.
TEST_F(FileSaves, ATemporaryHoldsTheFileNameCutOnlyBetweenLetters)
{
    const std::string euro = "\xe2\x82\xac";
    const auto letters = [&euro](size_t count) {
        std::string text;
        for (size_t n = 0; n < count; ++n)
            text += euro;
        return text;
    };
    struct CutCase
    {
        const char* Name;
        std::string File;
        std::string Kept; // what its temporary's name begins with
    };
    const size_t room = Vantor::Utilities::kTemporaryNameRoom;
    // Leading bytes after which letters end right at the room, and one more,
    // after which the room ends inside a letter.
    const std::string atRoom(room % 3, 'a');
    const std::string acrossRoom = atRoom + "a";
    const CutCase cases[] = {
        {.Name = "Short", .File = "Ground.json", .Kept = "Ground.json"},
        {.Name = "Longest", .File = std::string(room, 'x'), .Kept = std::string(room, 'x')},
        {.Name = "Long", .File = std::string(200, 's'), .Kept = std::string(room, 's')},
        {.Name = "LettersEndingAtTheRoom", .File = atRoom + letters(room / 3) + ".json",
         .Kept = atRoom + letters(room / 3)},
        // The room ends inside a letter: the cut comes before it.
        {.Name = "LettersAcrossTheRoom", .File = acrossRoom + letters(60) + ".json",
         .Kept = acrossRoom + letters((room - acrossRoom.size()) / 3)},
    };
    const std::string marks = "." + Vantor::Utilities::TemporaryMarks() + "." + std::to_string(::getpid()) + ".";
    for (const CutCase& c : cases)
    {
        SCOPED_TRACE(c.Name);
        std::vector<std::string> temporaries;
        Vantor::Utilities::SetSaveFaults({.BeforeReplace = [&](const fs::path&) {
            for (const auto& entry : fs::directory_iterator(m_Dir))
                if (entry.path().extension() == ".saving")
                    temporaries.push_back(entry.path().filename().string());
        }});
        const FileSave saved = SaveWholeFile(m_Dir / c.File, "{}", "Caller");
        Vantor::Utilities::SetSaveFaults({});
        EXPECT_EQ(saved, FileSave::Done);
        EXPECT_EQ(ReadFile(m_Dir / c.File), "{}");
        ASSERT_EQ(temporaries.size(), 1u);
        EXPECT_TRUE(temporaries.front().starts_with(c.Kept + marks)) << temporaries.front();
        EXPECT_LE(temporaries.front().size(), 255u);
    }
}

TEST_F(FileSaves, AHostNameIsMarkedSafelyInATemporarysName)
{
    using Vantor::Utilities::TemporaryHostMark;
    const std::string longName(64, 'h');
    struct HostMarkCase
    {
        std::string Host;
        std::string Mark;
    };
    const HostMarkCase cases[] = {
        {"orlinde-01", "orlinde-01"},
        {"build.example.org", "build%2Eexample%2Eorg"},
        {"a/b_c d", "a%2Fb%5Fc%20d"},
        {"h\xc3\xa9te", "h%C3%A9te"},
        {std::string(40, 'h'), std::string(40, 'h')},
    };
    for (const HostMarkCase& c : cases)
        EXPECT_EQ(TemporaryHostMark(c.Host), c.Mark) << c.Host;

    const std::string cut = TemporaryHostMark(longName);
    EXPECT_EQ(cut.size(), 40u);
    EXPECT_EQ(cut.substr(0, 32), std::string(31, 'h') + "~");
    EXPECT_NE(TemporaryHostMark(longName + "x"), cut);
    EXPECT_EQ(TemporaryHostMark(longName), cut);
    const std::string dotted(30, '.');
    EXPECT_EQ(TemporaryHostMark(dotted).size(), 40u);
    EXPECT_EQ(TemporaryHostMark(dotted).find_first_of("./"), std::string::npos);
    const std::string marks = Vantor::Utilities::TemporaryMarks();
    EXPECT_EQ(marks.find('/'), std::string::npos);
    EXPECT_EQ(std::count(marks.begin(), marks.end(), '.'), 1);
}

// A folder is copied whole or not at all: every file and folder in it, but
// no temporary of a save. A failure at any file leaves no trace beside the
// copy's place; the caller gets the file of the source that failed and why.
TEST_F(FileSaves, AFolderIsCopiedWholeOrNotAtAll)
{
    using Vantor::Utilities::CopyWholeFolder;
    const fs::path source = m_Dir / "Source" / "Level";
    WriteFile(source / "A.json", "{}");
    WriteFile(source / "B.json", kOld);
    WriteFile(source / "Deep" / "C.json", kNew);
    WriteFile(source / "Deep" / "More" / "D.json", "d");
    fs::create_directories(source / "Empty");
    auto copied = Tree(source);
    WriteFile(source / ("Level.json." + std::to_string(::getpid()) + ".0.saving"), "cut");
    fs::create_directories(m_Dir / "Copies");
    const std::string temporaryStart = (m_Dir / "Copies" / "Level.").string() + Vantor::Utilities::TemporaryMarks() +
                                       "." + std::to_string(::getpid()) + ".";

    struct FolderFaultCase
    {
        const char* Name;
        SaveFaults Faults;
        fs::path Failed;
        const char* Reason;
        bool FileWarning = true; // a file's save failed and said so
    };
    // Folders are flushed after their last entry, deepest first: More, Deep,
    // Empty, the copy itself, and the folder it is renamed into last.
    const FolderFaultCase cases[] = {
        {.Name = "FirstFile", .Faults = {.WriteLimit = 0}, .Failed = source / "A.json",
         .Reason = "No space left on device"},
        {.Name = "FileInAFolder", .Faults = {.WriteLimit = kOld.size()}, .Failed = source / "Deep" / "C.json",
         .Reason = "No space left on device"},
        {.Name = "FlushOfAFolder", .Faults = {.FolderSyncLimit = 0}, .Failed = source / "Deep" / "More",
         .Reason = "Input/output error", .FileWarning = false},
        {.Name = "FlushOfTheCopy", .Faults = {.FolderSyncLimit = 3}, .Failed = source,
         .Reason = "Input/output error", .FileWarning = false},
        {.Name = "FlushAfterTheRename", .Faults = {.FolderSyncLimit = 4}, .Failed = source,
         .Reason = "Input/output error", .FileWarning = false},
    };
    for (const FolderFaultCase& c : cases)
    {
        SCOPED_TRACE(c.Name);
        VantorTest::Log().Clear();
        std::error_code reason;
        fs::path failed;
        FileSave result = FileSave::Done;
        {
            VantorTest::SaveFaultScope faults(c.Faults);
            result = CopyWholeFolder(source, m_Dir / "Copies" / "Level", "Copier", &reason, &failed);
        }

        EXPECT_EQ(result, FileSave::Failed);
        EXPECT_TRUE(fs::is_empty(m_Dir / "Copies"));
        EXPECT_EQ(failed, c.Failed);
        EXPECT_EQ(reason.message(), c.Reason);
        if (!c.FileWarning)
        {
            EXPECT_TRUE(Warnings().empty()) << ::testing::PrintToString(Warnings());
            continue;
        }
        // The file's own save names its place in the temporary folder.
        ASSERT_EQ(Warnings().size(), 1u) << ::testing::PrintToString(Warnings());
        EXPECT_EQ(Warnings()[0].rfind("Copier - Unable to write " + temporaryStart, 0), 0u) << Warnings()[0];
        EXPECT_TRUE(Warnings()[0].ends_with(fs::relative(c.Failed, source).string() + ": " + c.Reason))
            << Warnings()[0];
    }

    // Without a fault the copy is whole; where the temporary cannot be made
    // nothing is.
    VantorTest::Log().Clear();
    std::error_code reason = std::make_error_code(std::errc::io_error);
    EXPECT_EQ(CopyWholeFolder(source, m_Dir / "Copies" / "Level", "Copier", &reason), FileSave::Done);
    EXPECT_FALSE(reason);
    EXPECT_EQ(Tree(m_Dir / "Copies" / "Level"), copied);
    EXPECT_EQ(fs::directory_iterator(m_Dir / "Copies")->path().filename(), "Level");
    fs::path failed;
    EXPECT_EQ(CopyWholeFolder(source, m_Dir / "Missing" / "Level", "Copier", &reason, &failed), FileSave::CannotOpen);
    EXPECT_EQ(reason.message(), "No such file or directory");
    EXPECT_EQ(failed, source);
    EXPECT_FALSE(fs::exists(m_Dir / "Missing"));

    // What is done to the copy before the rename is in it; a failure there
    // fails the copy as any other.
    const auto finish = [](const fs::path& temporary) {
        std::error_code error;
        fs::rename(temporary / "A.json", temporary / "First.json", error);
        return error;
    };
    fs::create_directories(m_Dir / "Finished");
    EXPECT_EQ(CopyWholeFolder(source, m_Dir / "Finished" / "Level", "Copier", &reason, &failed,
                              [](const fs::path&) { return std::make_error_code(std::errc::invalid_argument); }),
              FileSave::Failed);
    EXPECT_EQ(reason.message(), "Invalid argument");
    EXPECT_EQ(failed, source);
    EXPECT_TRUE(fs::is_empty(m_Dir / "Finished"));
    EXPECT_EQ(CopyWholeFolder(source, m_Dir / "Finished" / "Level", "Copier", &reason, &failed, finish),
              FileSave::Done);
    auto finished = copied;
    finished["First.json"] = finished["A.json"];
    finished.erase("A.json");
    EXPECT_EQ(Tree(m_Dir / "Finished" / "Level"), finished);

    // A link back to a folder being copied would copy it forever.
    fs::create_symlink("../..", source / "Deep" / "More" / "Up");
    EXPECT_EQ(CopyWholeFolder(source, m_Dir / "Copies" / "Loop", "Copier", &reason, &failed), FileSave::Failed);
    EXPECT_EQ(reason.message(), "Too many levels of symbolic links");
    EXPECT_EQ(failed, source / "Deep" / "More" / "Up");
    EXPECT_EQ(fs::directory_iterator(m_Dir / "Copies")->path().filename(), "Level");
    EXPECT_EQ(std::distance(fs::directory_iterator(m_Dir / "Copies"), fs::directory_iterator()), 1);
    EXPECT_TRUE(Warnings().empty()) << ::testing::PrintToString(Warnings());
}

// A folder copy never replaces what has the folder's name, there before the
// copy or made while the copy is made (as another program might): an empty
// folder, a folder with a file, a file and a link to nothing stay as they
// were, nothing of the copy stays, and the caller learns that the place is
// taken.
TEST_F(FileSaves, AFolderCopyNeverReplacesWhatHasItsName)
{
    using Vantor::Utilities::CopyWholeFolder;
    const fs::path source = m_Dir / "Source" / "Level";
    WriteFile(source / "A.json", "{}");
    WriteFile(source / "Deep" / "B.json", kOld);
    struct TakenPlaceCase
    {
        const char* Name;
        std::function<void(const fs::path& place)> Take; // before the copy
        SaveFaults Faults = {};
    };
    const TakenPlaceCase cases[] = {
        {"EmptyFolder", [](const fs::path& place) { fs::create_directories(place); }},
        {"FolderWithAFile", [](const fs::path& place) { WriteFile(place / "Kept.json", kOld); }},
        {"File", [](const fs::path& place) { WriteFile(place, kOld); }},
        {"LinkToNothing", [](const fs::path& place) { fs::create_directory_symlink("Nowhere", place); }},
        {"FolderMadeMeanwhile", [](const fs::path&) {}, {.FolderPlaceTaken = true}},
    };
    for (const TakenPlaceCase& c : cases)
    {
        SCOPED_TRACE(c.Name);
        const fs::path parent = m_Dir / "Taken" / c.Name;
        const fs::path place = parent / "Level";
        fs::create_directories(parent);
        c.Take(place);
        auto before = Tree(parent);
        if (c.Faults.FolderPlaceTaken)
            before["Level"] = "<dir>";
        const fs::file_type type =
            c.Faults.FolderPlaceTaken ? fs::file_type::directory : fs::symlink_status(place).type();
        VantorTest::Log().Clear();
        std::error_code reason;
        fs::path failed;
        FileSave result = FileSave::Done;
        {
            VantorTest::SaveFaultScope faults(c.Faults);
            result = CopyWholeFolder(source, place, "Copier", &reason, &failed);
        }

        EXPECT_EQ(result, FileSave::Failed);
        EXPECT_EQ(reason, std::errc::file_exists) << reason.message();
        EXPECT_EQ(failed, source);
        EXPECT_EQ(Tree(parent), before);
        EXPECT_EQ(fs::symlink_status(place).type(), type);
        EXPECT_TRUE(Warnings().empty()) << ::testing::PrintToString(Warnings());
    }
}

// Each step that takes a held folder acts in that folder, wherever it was
// moved: another program's folder, or a link to one, put at the path it was
// held at is never written, read, emptied or renamed in, and no temporary is
// left anywhere.
TEST_F(FileSaves, EveryStepInAHeldFolderActsThereWhateverIsAtItsPath)
{
    namespace U = Vantor::Utilities;
    struct HeldStepCase
    {
        const char* Name;
        std::function<void(const U::HeldFolder& held)> Step;
        // The held folder afterwards: each entry with its text.
        std::map<std::string, std::string> Own;
        size_t Warned = 0; // the backup's notice
    };
    const HeldStepCase cases[] = {
        {.Name = "Save",
         .Step =
             [](const U::HeldFolder& held) {
                 EXPECT_EQ(U::SaveWholeFile(held, "L.json", "new", "Caller"), FileSave::Done);
             },
         .Own = {{"L.json", "new"}, {"notes.txt", "mine"}}},
        {.Name = "Read",
         .Step =
             [](const U::HeldFolder& held) {
                 std::string text;
                 EXPECT_EQ(U::ReadWholeFile(held, "L.json", text), U::FileRead::Done);
                 EXPECT_EQ(text, "old");
             },
         .Own = {{"L.json", "old"}, {"notes.txt", "mine"}}},
        {.Name = "KeepOriginal",
         .Step = [](const U::HeldFolder& held) { EXPECT_TRUE(U::KeepOriginal(held, "L.json", "Caller")); },
         .Own = {{"L.json", "old"}, {"L.json.bak", "old"}, {"notes.txt", "mine"}},
         .Warned = 1},
        {.Name = "ListAndRemove",
         .Step =
             [](const U::HeldFolder& held) {
                 std::vector<std::string> names;
                 EXPECT_TRUE(U::ListFolder(held, names, "Caller"));
                 EXPECT_EQ(names, (std::vector<std::string>{"L.json", "notes.txt"}));
                 EXPECT_FALSE(U::RemoveEntry(held, "notes.txt"));
                 EXPECT_TRUE(U::HasEntry(held, "L.json"));
                 EXPECT_FALSE(U::HasEntry(held, "notes.txt"));
             },
         .Own = {{"L.json", "old"}}},
        {.Name = "Rename",
         .Step = [](const U::HeldFolder& held) { EXPECT_FALSE(U::RenameToFreePlace(held, "L.json", "M.json")); },
         .Own = {{"M.json", "old"}, {"notes.txt", "mine"}}},
    };
    for (const bool link : {false, true})
        for (const HeldStepCase& c : cases)
        {
            SCOPED_TRACE(std::string(c.Name) + (link ? " with a link at the path" : " with a folder at the path"));
            const fs::path root = m_Dir / (std::string(c.Name) + (link ? "Link" : "Folder"));
            const fs::path path = root / "Scene";
            const fs::path aside = root / "Aside";
            WriteFile(path / "L.json", "old");
            WriteFile(path / "notes.txt", "mine");
            U::HeldFolder held;
            ASSERT_TRUE(held.HoldFollowingLinks(path));
            fs::rename(path, aside);
            const fs::path other = link ? root / "Outside" : path;
            WriteFile(other / "L.json", "theirs");
            WriteFile(other / "notes.txt", "theirs");
            if (link)
                fs::create_directory_symlink(other, path);
            const auto theirs = Tree(other);
            VantorTest::Log().Clear();

            c.Step(held);

            EXPECT_EQ(Warnings().size(), c.Warned) << ::testing::PrintToString(Warnings());
            EXPECT_EQ(Tree(other), theirs);
            EXPECT_EQ(Tree(aside), c.Own);
        }
}

// A held folder is removed only from where it is, with what it holds (a link
// in it goes as a link), and nothing else: another program's folder, a link
// to one or nothing at its path refuses the removal and leaves every entry
// as it is; a link at its path to the held folder itself goes as a link. No
// temporary is left.
TEST_F(FileSaves, AHeldFolderIsRemovedOnlyFromItsPath)
{
    namespace U = Vantor::Utilities;
    struct RemovalCase
    {
        const char* Name;
        // Whether another program moves the held folder "Scene" to "Aside"
        // once it is held, and what it puts at "Scene" then.
        bool MovedAside = true;
        std::function<void(const fs::path& root)> Put;
        // The reason of a refusal, naming what is at the path; empty when
        // the folder goes.
        std::string Refused{};
        // Whether an entry is at the path afterwards: the other program's.
        bool PathLeft = false;
    };
    const RemovalCase cases[] = {
        {.Name = "FolderInPlace", .MovedAside = false, .Put = [](const fs::path&) {}},
        {.Name = "AnotherFolderAtThePath",
         .Put = [](const fs::path& root) { WriteFile(root / "Scene" / "todo.txt", "theirs"); },
         .Refused = "another folder is at its place",
         .PathLeft = true},
        {.Name = "LinkToAnotherFolderAtThePath",
         .Put = [](const fs::path& root) { fs::create_directory_symlink(root / "Outside", root / "Scene"); },
         .Refused = "a link is at its place",
         .PathLeft = true},
        {.Name = "NothingAtThePath",
         .Put = [](const fs::path&) {},
         .Refused = "nothing is at its place"},
        {.Name = "FileAtThePath",
         .Put = [](const fs::path& root) { WriteFile(root / "Scene", "theirs"); },
         .Refused = "a file is at its place",
         .PathLeft = true},
        {.Name = "LinkToNothingAtThePath",
         .Put = [](const fs::path& root) { fs::create_directory_symlink(root / "Nowhere", root / "Scene"); },
         .Refused = "a link is at its place",
         .PathLeft = true},
        {.Name = "LinkToTheHeldFolderAtThePath",
         .Put = [](const fs::path& root) { fs::create_directory_symlink(root / "Aside", root / "Scene"); }},
    };
    for (const RemovalCase& c : cases)
    {
        SCOPED_TRACE(c.Name);
        const fs::path root = m_Dir / c.Name;
        const fs::path path = root / "Scene";
        WriteFile(path / "L.json", "old");
        WriteFile(path / "Sub" / "notes.txt", "mine");
        WriteFile(root / "Outside" / "keep.txt", "keep");
        fs::create_directory_symlink(root / "Outside", path / "Sub" / "Out");
        U::HeldFolder held;
        ASSERT_TRUE(held.HoldFollowingLinks(path));
        if (c.MovedAside)
            fs::rename(path, root / "Aside");
        c.Put(root);
        auto expected = Tree(root);
        // The entry at the path and below it goes only with a removal.
        if (c.Refused.empty())
            std::erase_if(expected, [](const auto& entry) { return entry.first.starts_with("Scene"); });
        VantorTest::Log().Clear();

        const std::error_code error = U::RemoveHeldFolder(held, path);

        EXPECT_EQ(U::IsNotTheHeldFolder(error), !c.Refused.empty()) << error.message();
        EXPECT_EQ(error ? error.message() : std::string(), c.Refused);
        EXPECT_EQ(held.IsHeld(), !c.Refused.empty());
        EXPECT_EQ(U::HasEntry(path), c.PathLeft);
        EXPECT_EQ(Tree(root), expected);
        EXPECT_TRUE(Warnings().empty()) << ::testing::PrintToString(Warnings());
    }
}
