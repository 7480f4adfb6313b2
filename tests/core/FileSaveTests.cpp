// A save replaces its file whole or not at all: whatever step fails, the old
// file stays byte for byte, no temporary is left beside it, and the caller
// sees the failure.

#include <gtest/gtest.h>

#include <sys/stat.h>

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

// A temporary that a save cut short by the end of the program left behind is
// in no folder listing, so no loader takes it for data.
TEST_F(FileSaves, ALeftOverTemporaryIsNotListed)
{
    WriteFile(m_Dir / "Ground.json", kOld);
    WriteFile(m_Dir / "Ground.json.4242.0.saving", std::string(kNew, 0, 9));
    WriteFile(m_Dir / "Ground.saving.json", kOld);

    std::vector<fs::directory_entry> entries;
    ASSERT_TRUE(Vantor::Utilities::ListFolder(m_Dir, entries, "Test"));
    std::vector<std::string> names;
    for (const fs::directory_entry& entry : entries)
        names.push_back(entry.path().filename().string());
    EXPECT_EQ(names, (std::vector<std::string>{"Ground.json", "Ground.saving.json"}));
}
