// A save replaces its file whole or not at all: whatever step fails, the old
// file stays byte for byte, no temporary is left beside it, and the caller
// sees the failure.

#include <gtest/gtest.h>

#include <sys/stat.h>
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
// the caller, the file and the reason. Only a failed flush of the folder
// comes after the file was replaced: the save is failed all the same.
TEST_F(FileSaves, AFailureAtAnyStepLeavesTheFolderAsItWas)
{
    struct SaveFaultCase
    {
        const char* Name;
        SaveFaults Faults;
        const char* Reason;
        bool Replaced = false; // the failure came after the rename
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
        {.Name = "FolderFlushFails",
         .Faults = {.FailFolderSync = true},
         .Reason = "Input/output error",
         .Replaced = true},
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
                const std::map<std::string, std::string> replaced = {{"Data.json", kNew}};
                EXPECT_EQ(Tree(folder), c.Replaced ? replaced : before);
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
    WriteFile(m_Dir / "Ground.saving.json", kOld);

    std::vector<fs::directory_entry> entries;
    ASSERT_TRUE(Vantor::Utilities::ListFolder(m_Dir, entries, "Test"));
    std::vector<std::string> names;
    for (const fs::directory_entry& entry : entries)
        names.push_back(entry.path().filename().string());
    EXPECT_EQ(names, (std::vector<std::string>{"Ground.json", "Ground.saving.json"}));
}

// A temporary whose process has ended (a save or an import cut short by a
// crash) is removed by the next listing of a load, with an info line naming
// it; one of a running process, or whose name tells no process, stays. The
// quiet listing removes nothing.
TEST_F(FileSaves, ATemporaryOfAnEndedProcessIsRemovedByTheNextLoad)
{
    const int endedProcess = VantorTest::EndedProcessId();
    ASSERT_GT(endedProcess, 0);
    const std::string ended = std::to_string(endedProcess);
    const std::string mine = std::to_string(::getpid());

    const std::vector<std::string> gone = {"Ground.json." + ended + ".0.saving", "Scene." + ended + ".12.saving"};
    const std::vector<std::string> kept = {
        "Ground.json." + mine + ".1.saving", // this process may still be writing it
        "Ground.json.1.2.saving",            // the first process runs as long as the system
        "Ground.json.x.0.saving",
        "Ground.json." + ended + ".saving",
        ended + ".0.saving",
        "Ground.json.0.0.saving",
        "Ground.json.-5.0.saving",
        "Ground.json.99999999999999999999.0.saving",
        "Ground.json." + ended + ".0x.saving",
    };
    WriteFile(m_Dir / "Ground.json", kOld);
    WriteFile(m_Dir / gone[0], std::string(kNew, 0, 9));
    WriteFile(m_Dir / gone[1] / "Layer.json", kOld);
    for (const std::string& name : kept)
        WriteFile(m_Dir / name, kOld);
    const auto before = Tree(m_Dir);
    std::vector<fs::directory_entry> entries;

    ASSERT_TRUE(Vantor::Utilities::ListFolderQuietly(m_Dir, entries));
    EXPECT_EQ(Tree(m_Dir), before);
    ASSERT_TRUE(Vantor::Utilities::ListFolder(m_Dir, entries, "Loader::Load"));

    ASSERT_EQ(entries.size(), 1u);
    EXPECT_EQ(entries[0].path().filename(), "Ground.json");
    auto expected = before;
    for (const std::string& name : {gone[0], gone[1], gone[1] + "/Layer.json"})
        EXPECT_EQ(expected.erase(name), 1u) << name;
    EXPECT_EQ(Tree(m_Dir), expected);
    EXPECT_EQ(VantorTest::Log().Messages(spdlog::level::info),
              (std::vector<std::string>{
                  "Loader::Load - Removed " + (m_Dir / gone[0]).string() + ": left behind by a process that has ended",
                  "Loader::Load - Removed " + (m_Dir / gone[1]).string() + ": left behind by a process that has ended",
              }));
    EXPECT_TRUE(Warnings().empty()) << ::testing::PrintToString(Warnings());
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
    const std::string temporaryStart = (m_Dir / "Copies" / "Level.").string() + std::to_string(::getpid()) + ".";

    struct FolderFaultCase
    {
        const char* Name;
        SaveFaults Faults;
        fs::path Failed;
        const char* Reason;
    };
    const FolderFaultCase cases[] = {
        {.Name = "FirstFile", .Faults = {.WriteLimit = 0}, .Failed = source / "A.json",
         .Reason = "No space left on device"},
        {.Name = "FileInAFolder", .Faults = {.WriteLimit = kOld.size()}, .Failed = source / "Deep" / "C.json",
         .Reason = "No space left on device"},
        {.Name = "FlushOfAFolder", .Faults = {.FailFolderSync = true}, .Failed = source / "A.json",
         .Reason = "Input/output error"},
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

    // A link back to a folder being copied would copy it forever.
    fs::create_symlink("../..", source / "Deep" / "More" / "Up");
    EXPECT_EQ(CopyWholeFolder(source, m_Dir / "Copies" / "Loop", "Copier", &reason, &failed), FileSave::Failed);
    EXPECT_EQ(reason.message(), "Too many levels of symbolic links");
    EXPECT_EQ(failed, source / "Deep" / "More" / "Up");
    EXPECT_EQ(fs::directory_iterator(m_Dir / "Copies")->path().filename(), "Level");
    EXPECT_EQ(std::distance(fs::directory_iterator(m_Dir / "Copies"), fs::directory_iterator()), 1);
    EXPECT_TRUE(Warnings().empty()) << ::testing::PrintToString(Warnings());
}
