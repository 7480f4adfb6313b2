/*
 * Tests the file dialogs: OpenFolderDialog and OpenFileDialog either go to a responder installed
 * with Platform::SetDialogResponder or, with none, run zenity found on PATH. The fixture saves
 * PATH and restores it after each test, and it clears the responder, so each test may change both.
 * ZenityArguments and ParseZenityOutput are tested directly. A shell script named zenity then
 * shows the exact argument vector that arrives and how its output and exit status map to results.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "Platform/FileDialog.h"
#include "Vantor/Utilities/FileUtilities.h"
#include "support/TestSupport.h"

namespace fs = std::filesystem;
using namespace Vantor;

namespace
{
    class FileDialogTest : public ::testing::Test
    {
    protected:
        void SetUp() override
        {
            // getenv gives null when PATH is unset; it is kept as an empty string.
            const char* path = std::getenv("PATH");
            m_Path = path ? path : "";
        }
        void TearDown() override
        {
            // The responder captures this, so it must not outlive the fixture that owns Requests.
            Platform::SetDialogResponder({});
            ::setenv("PATH", m_Path.c_str(), 1);
        }

        // Answers every dialog with the given paths, keeping the requests.
        void Answer(std::vector<fs::path> paths)
        {
            // paths is captured by value, so every later dialog gets the same list while its
            // request is recorded.
            Platform::SetDialogResponder([this, paths](const Platform::DialogRequest& request) {
                Requests.push_back(request);
                return paths;
            });
        }

        std::vector<Platform::DialogRequest> Requests;

    private:
        std::string m_Path;
    };

    const std::vector<Utilities::FileFilter> TextureFilters{
        {"PNG (*.png)", "*.png"}, {"JPEG (*.jpg)", "*.jpg"}, {"BMP (*.bmp)", "*.bmp"}, {"All Files (*.*)", "*.*"}};
}

TEST_F(FileDialogTest, DialogsReturnTheAnswer)
{
    // Escaped bytes and a space must come back unchanged.
    const fs::path folder = "/home/u/Proj\xC3\xA9kt/New Scene";
    const std::vector<fs::path> files{"/home/u/a b.png", "/home/u/\xC3\xBC.jpg"};

    Answer({folder});
    EXPECT_EQ(Utilities::OpenFolderDialog(), folder);
    Answer(files);
    EXPECT_EQ(Utilities::OpenFileDialog(TextureFilters), files);

    ASSERT_EQ(Requests.size(), 2u);
    EXPECT_EQ(Requests[0].Kind, Platform::DialogKind::Folder);
    EXPECT_EQ(Requests[1].Kind, Platform::DialogKind::OpenFiles);
    EXPECT_EQ(Requests[1].Filters, TextureFilters);
}

TEST_F(FileDialogTest, CancellingGivesAnEmptyResult)
{
    // An empty answer is a cancel, yet both calls still reach the responder, hence two requests.
    Answer({});
    EXPECT_TRUE(Utilities::OpenFolderDialog().empty());
    EXPECT_TRUE(Utilities::OpenFileDialog({{"WAV (*.wav)", "*.wav"}}).empty());
    EXPECT_EQ(Requests.size(), 2u);
}

TEST_F(FileDialogTest, ZenityArgumentsAndOutput)
{
    // A default request gives the directory arguments, so its Kind defaults to Folder.
    Platform::DialogRequest folder;
    EXPECT_EQ(Platform::ZenityArguments(folder),
              (std::vector<std::string>{"zenity", "--file-selection", "--directory"}));

    Platform::DialogRequest files;
    files.Kind = Platform::DialogKind::OpenFiles;
    files.Filters = {{"Images", "*.png; *.jpg"}, {"All Files (*.*)", "*.*"}, {"Nothing", ""}};
    // "*.png; *.jpg" becomes "*.png *.jpg", "*.*" becomes "*", and the filter with an empty
    // pattern is dropped. The newline separator keeps a path holding '|' whole, as in the cases
    // below.
    EXPECT_EQ(Platform::ZenityArguments(files),
              (std::vector<std::string>{"zenity", "--file-selection", "--multiple", "--separator=\n",
                                        "--file-filter=Images | *.png *.jpg", "--file-filter=All Files (*.*) | *"}));

    // Output is split at newlines: a final newline is optional and empty lines give no path.
    struct Case
    {
        std::string Output;
        std::vector<fs::path> Paths;
    } cases[] = {
        {"/a/b c.png\n/d|e.png\n", {"/a/b c.png", "/d|e.png"}},
        {"/only\n", {"/only"}},
        {"/no-final-line-end", {"/no-final-line-end"}},
        {"\n\n", {}},
        {"", {}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Platform::ParseZenityOutput(c.Output), c.Paths) << c.Output;
}

// A stand-in zenity on PATH shows that the arguments arrive unchanged (no
// shell in between), that its output becomes the result, and that a non-zero
// exit is a cancel.
TEST_F(FileDialogTest, RunsZenityFromPathWithAnArgumentVector)
{
    const std::string dir = VantorTest::MakeTempDir("fake-zenity");
    // dir is joined by string concatenation, so it must end in a separator.
    const std::string script = dir + "zenity";
    {
        std::ofstream out(script);
        // The script writes each argument raw to argN. It exits 1 if a cancel file exists and
        // answers a folder when the second argument is --directory. Otherwise it prints two paths,
        // one holding $(x), which must come back unexpanded.
        out << "#!/bin/sh\n"
               "i=0\n"
               "for a in \"$@\"; do i=$((i+1)); printf '%s' \"$a\" > '"
            << dir
            << "arg'$i; done\n"
               "if [ -e '"
            << dir
            << "cancel' ]; then exit 1; fi\n"
               "if [ \"$2\" = --directory ]; then printf '%s\\n' '/home/u/My Folder'; exit 0; fi\n"
               "printf '%s\\n%s\\n' '/home/u/a b.png' '/home/u/$(x).png'\n";
    }
    // owner_all makes the script executable; PATH then holds only dir, so no other zenity is
    // found.
    fs::permissions(script, fs::perms::owner_all);
    ::setenv("PATH", dir.c_str(), 1);

    // Reads arg1, arg2 and so on until one is missing, deleting each so the next call sees only
    // its own. "$@" excludes the program name, so "zenity" is never in the list.
    auto readArgs = [&dir] {
        std::vector<std::string> args;
        for (int i = 1; fs::exists(dir + "arg" + std::to_string(i)); ++i)
        {
            std::ifstream in(dir + "arg" + std::to_string(i), std::ios::binary);
            args.emplace_back((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
            fs::remove(dir + "arg" + std::to_string(i));
        }
        return args;
    };

    EXPECT_EQ(Utilities::OpenFolderDialog(), fs::path("/home/u/My Folder"));
    EXPECT_EQ(readArgs(), (std::vector<std::string>{"--file-selection", "--directory"}));

    // Quotes, a semicolon, $(...) and backticks in the label must reach zenity byte for byte. The
    // semicolon is in the label, not the pattern, so it is not split.
    const std::vector<Utilities::FileFilter> filters{{"It's \"odd\"; $(rm -rf x) `y`", "*.wav"}};
    EXPECT_EQ(Utilities::OpenFileDialog(filters),
              (std::vector<fs::path>{"/home/u/a b.png", "/home/u/$(x).png"}));
    EXPECT_EQ(readArgs(), (std::vector<std::string>{"--file-selection", "--multiple", "--separator=\n",
                                                    "--file-filter=It's \"odd\"; $(rm -rf x) `y` | *.wav"}));

    // With the cancel file present the script exits 1, which both dialogs must treat as a cancel.
    std::ofstream(dir + "cancel") << "";
    EXPECT_TRUE(Utilities::OpenFolderDialog().empty());
    EXPECT_TRUE(Utilities::OpenFileDialog(filters).empty());
}

TEST_F(FileDialogTest, WithoutZenityTheDialogsAreCancelled)
{
    // A fresh empty folder as the whole PATH leaves no zenity to run.
    const std::string dir = VantorTest::MakeTempDir("no-zenity");
    ::setenv("PATH", dir.c_str(), 1);
    EXPECT_TRUE(Utilities::OpenFolderDialog().empty());
    EXPECT_TRUE(Utilities::OpenFileDialog(TextureFilters).empty());
}
