/*
 * Tests that the path helpers take the last name after either kind of slash, replace only space
 * characters, and strip the open project's folder from the front of a path. It also tests that the
 * command line is split into a sorted set of unique words. RelativePathTest sets up a global
 * project manager and resets it after each test, so GetRelativePath sees a project only when a
 * test opens one.
 */
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "Vantor/Application.h"
#include "Vantor/ProjectManager/ProjectManager.h"
#include "Vantor/Utilities/FileUtilities.h"
#include "support/TestSupport.h"

using namespace Vantor;

// Both separators count; a path ending in a separator, a bare drive or a bare server name gives an
// empty name.
TEST(FileUtilities, GetFileName)
{
    struct Case
    {
        std::string Path, Name;
    } cases[] = {
        {"C:\\a\\b.png", "b.png"},
        {"b.png", "b.png"},
        {"C:\\a\\", ""},
        {"", ""},
        {"a/b/c.json", "c.json"},
        {"a\\b/c d.json", "c d.json"},
        {"/abs/x", "x"},
        {"dir/", ""},
        {"C:", ""},
        {"C:b.png", "b.png"},
        {"\\\\server\\share\\f.png", "f.png"},
        {"\\\\server", ""},
        {"Textures/\xC3\xBC\xC3\x9F.png", "\xC3\xBC\xC3\x9F.png"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(UI::GetFileName(c.Path), c.Name) << c.Path;
}

// Tabs, line feeds and carriage returns stay as they are; only the space character becomes an
// underscore.
TEST(FileUtilities, ReplaceSpacesTouchesOnlyBlanks)
{
    struct Case
    {
        std::string In, Out;
    } cases[] = {
        {"New Scene 2", "New_Scene_2"},
        {"a\tb c", "a\tb_c"},
        {"line\nbreak\r", "line\nbreak\r"},
        {"  ", "__"},
        {"", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Utilities::ReplaceSpaces(c.In), c.Out) << c.In;
}

namespace
{
    class RelativePathTest : public ::testing::Test
    {
    protected:
        // Resetting the global manager keeps one test's project from reaching the next test.
        void TearDown() override { System::g_ProjectManager.reset(); }

        // Each call builds a fresh manager and project, so the loop below can switch folders
        // without leftover state.
        void OpenProject(const std::string& folder)
        {
            System::g_ProjectManager = CreateScope<System::ProjectManager>();
            System::g_ProjectManager->CurrentProject = CreateScope<System::Project>();
            System::g_ProjectManager->CurrentProject->Folder = folder;
        }
    };
}

// Both folder spellings must give the same results; paths outside the project fall back to their
// file name.
TEST_F(RelativePathTest, StripsTheProjectFolderOnlyAtTheStart)
{
    struct Case
    {
        std::string Path, Relative;
    } cases[] = {
        {"D:\\Games\\Demo\\Scenes\\Main", "Scenes/Main"},
        {"D:/Games/Demo/res/a b.png", "res/a b.png"},
        {"E:\\Other\\Main", "Main"},
        // The folder text occurs, but not at the start: outside the project.
        {"X:\\Backup\\D:\\Games\\Demo\\Scenes\\Main", "Main"},
        {"D:/Games/DemoOld/a.png", "a.png"},
        {"D:/Games/Demo", "Demo"},
        {"D:/Games/Demo/", ""},
        {"a.png", "a.png"},
        {"", ""},
    };
    // The folder as the project keeps it, and as a Windows path without its final separator.
    for (const std::string folder : {"D:/Games/Demo/", "D:\\Games\\Demo"})
    {
        OpenProject(folder);
        for (const auto& c : cases)
            EXPECT_EQ(Utilities::GetRelativePath(c.Path), c.Relative) << folder << " | " << c.Path;
    }
}

// This covers both no manager at all and a manager with no current project.
TEST_F(RelativePathTest, WithoutAProjectGivesTheFileName)
{
    EXPECT_EQ(Utilities::GetRelativePath("D:\\Games\\Demo\\Scenes\\Main"), "Main");
    System::g_ProjectManager = CreateScope<System::ProjectManager>();
    EXPECT_EQ(Utilities::GetRelativePath("../res/white.png"), "white.png");
    EXPECT_EQ(Utilities::GetRelativePath("C:\\res\\"), "");
}

// Words split only at white space, so quotes do not group words; std::set orders by byte, so "A"
// sorts before "z" and the two-byte word comes last.
TEST(CommandLine, WordsAreSplitAtWhiteSpaceAndKeptOnceInByteOrder)
{
    struct Case
    {
        std::string Line;
        std::set<std::string> Words;
    } cases[] = {
        {"  -a  b -a ", {"-a", "b"}},
        {"", {}},
        {" \t\r\n ", {}},
        {"-x\t\"a b\"\r\n-y", {"\"a", "-x", "-y", "b\""}},
        {"\xC3\xA9 z \xC3\xA9 A", {"A", "z", "\xC3\xA9"}},
    };
    for (const auto& c : cases)
    {
        // Seeding a stale word checks that ParseCommandLine clears the set before filling it.
        Application::CommandLineWords = {"stale"};
        Application::ParseCommandLine(c.Line);
        EXPECT_EQ(Application::CommandLineWords, c.Words) << c.Line;
    }
    EXPECT_EQ(*Application::CommandLineWords.begin(), "A");
    // The words are global, so they are cleared for later tests.
    Application::CommandLineWords.clear();
}
