/*
 * Tests the Scenes section of the asset manager window. It covers renaming, deleting with its
 * confirmation and refusals, and disabling Start and Load during play. It also covers the section
 * menu, hiding the section, and the grid and side-bar options. Each test starts with the scenes
 * Start, Other and Other2 created through the project and the Scenes section open. TearDown drops
 * the global game state machine before the base teardown because one test creates it. Names hands
 * back the project's own SceneNames list by reference, so each check sees the list's current order
 * and contents.
 */
#include <algorithm>

#include <imgui_internal.h>

#include "Vantor/GameState.h"
#include "Vantor/ProjectManager/ProjectManager.h"
#include "Vantor/Scene/Scene.h"
#include "editor_assets/AssetManagerTest.h"
#include "support/TestSupport.h"

namespace
{
    using namespace AssetTest;

    class SceneSectionTest : public AssetManagerTest
    {
    protected:
        void SetUp() override
        {
            // Scenes are created after the base SetUp, and the section is opened last, so the grid
            // already lists all three scenes.
            AssetManagerTest::SetUp();
            for (const char* name : {"Start", "Other", "Other2"})
                ASSERT_NE(Project().CreateScene(name), nullptr);
            OpenSection("Scenes");
        }

        void TearDown() override
        {
            Vantor::System::g_GameStateMachine.reset();
            AssetManagerTest::TearDown();
        }

        // A reference, not a copy: list order is what the rename and delete checks compare.
        std::vector<std::string>& Names() { return Project().SceneNames; }
    };
}

TEST_F(SceneSectionTest, ARenameCommitsTheTypedNameMadeUsable)
{
    struct Row
    {
        const char* Typed;
        const char* Expected;
        bool Warned;
    };
    // A space becomes an underscore. A taken name gets the suffix 1. Retyping the current name is
    // kept with no warning. A slash, "..", or an empty name is refused: the name stays "Start" and
    // Project::RenameScene logs a warning.
    const Row rows[] = {
        {.Typed = "My Level", .Expected = "My_Level", .Warned = false},
        {.Typed = "Other", .Expected = "Other1", .Warned = false},
        {.Typed = "Start", .Expected = "Start", .Warned = false},
        {.Typed = "a/b", .Expected = "Start", .Warned = true},
        {.Typed = "..", .Expected = "Start", .Warned = true},
        {.Typed = "", .Expected = "Start", .Warned = true},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.Typed);
        // Settling and clearing the log per row make sure any warning counted belongs to this
        // row's rename.
        Rig.Settle(Body);
        VantorTest::Log().Clear();
        ChooseFromItemMenu("Start", ICON_F044 " Rename");
        EXPECT_EQ(Window.renameState, UI::AssetManagerWindow::RenameEditing);
        ReplaceText(row.Typed);

        EXPECT_EQ(Window.renameState, UI::AssetManagerWindow::RenameIdle);
        // After a commit, all three rename fields are emptied, not only the state.
        EXPECT_TRUE(Window.renameBuffer.empty() && Window.renameFrom.empty() && Window.renamePath.empty());
        // The renamed scene keeps first place in SceneNames; its entry changes in place.
        EXPECT_EQ(Names(), (std::vector<std::string>{row.Expected, "Other", "Other2"}));
        ASSERT_TRUE(Project().HasScene(row.Expected));
        // The scene's stored path follows the new name to its folder under "Scenes".
        EXPECT_EQ(Project().Scenes.at(row.Expected)->Path, Folder / "Scenes" / row.Expected);
        const auto warnings = VantorTest::Log().Messages(spdlog::level::warn);
        EXPECT_EQ(std::any_of(warnings.begin(), warnings.end(),
                              [](const std::string& m) { return m.starts_with("Project::RenameScene"); }),
                  row.Warned);
        // Back to the first name for the next row.
        if (std::string(row.Expected) != "Start")
        {
            // Restored through the project directly, so the next row again starts from a scene
            // named "Start".
            ASSERT_TRUE(Project().RenameScene(Folder / "Scenes" / row.Expected, "Start"));
        }
    }
}

// The rename moves the scene's folder with its name, and the delete removes
// the folder the scene has: neither the old name's folder nor the scene is
// left for the next load to find.
TEST_F(SceneSectionTest, RenameAndDeleteActOnTheScenesFolder)
{
    // Sorted because directory_iterator gives no fixed order. The scene list, by contrast, keeps
    // the order scenes were added.
    const auto folders = [this] {
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(Folder / "Scenes"))
            names.push_back(entry.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    };
    // A file inside the folder shows that the rename moves the folder's contents, not just its
    // name.
    WriteFile(Folder / "Scenes" / "Other" / "L.json", "{}");
    ChooseFromItemMenu("Other", ICON_F044 " Rename");
    ReplaceText("Renamed");
    EXPECT_EQ(Names(), (std::vector<std::string>{"Start", "Renamed", "Other2"}));
    EXPECT_EQ(folders(), (std::vector<std::string>{"Other2", "Renamed", "Start"}));
    EXPECT_EQ(VantorTest::ReadFile(Folder / "Scenes" / "Renamed" / "L.json"), "{}");

    ChooseFromItemMenu("Renamed", ICON_F1F8 " Delete");
    // The path to delete is recorded when the menu item is chosen, before any confirmation.
    EXPECT_EQ(Window.deleteScenePath, Folder / "Scenes" / "Renamed");
    ASSERT_TRUE(Rig.Click("", "Delete", Body));
    Rig.Settle(Body);
    EXPECT_EQ(Names(), (std::vector<std::string>{"Start", "Other2"}));
    EXPECT_EQ(folders(), (std::vector<std::string>{"Other2", "Start"}));
}

// The delete removes the folder the scene holds and nothing else: another
// program that moved it aside and put its own folder, or a link to a folder
// outside the project, at its path keeps everything it put there, and the
// scene stays listed with one warning.
TEST_F(SceneSectionTest, DeleteRemovesOnlyTheFolderTheSceneHolds)
{
    struct Row
    {
        const char* Scene;
        // Another program's act after the scene was made, given the scene's
        // folder and a folder of its own outside "Scenes".
        void (*Act)(const fs::path& scene, const fs::path& elsewhere);
        bool Deleted;
        // Why a refused delete is refused: what is at the scene's path.
        const char* Refused = "";
    };
    // Three rows. "Own" gains a nested file in its own folder and is still deleted whole.
    // "FolderPut" has its folder moved aside and a new folder placed at its path, so the delete is
    // refused. "LinkPut" has a directory link to an outside folder placed at its path, so the
    // delete is refused too.
    const Row rows[] = {
        {.Scene = "Own",
         .Act = [](const fs::path& scene, const fs::path&) { WriteFile(scene / "Sub" / "notes.txt", "notes"); },
         .Deleted = true},
        {.Scene = "FolderPut",
         .Act =
             [](const fs::path& scene, const fs::path& elsewhere) {
                 fs::rename(scene, elsewhere / "Aside");
                 WriteFile(scene / "todo.txt", "milk");
             },
         .Deleted = false,
         .Refused = "another folder is at its place"},
        {.Scene = "LinkPut",
         .Act =
             [](const fs::path& scene, const fs::path& elsewhere) {
                 fs::rename(scene, elsewhere / "Aside");
                 WriteFile(elsewhere / "Outside" / "todo.txt", "milk");
                 fs::create_directory_symlink(elsewhere / "Outside", scene);
             },
         .Deleted = false,
         .Refused = "a link is at its place"},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.Scene);
        ASSERT_NE(Project().CreateScene(row.Scene), nullptr);
        const fs::path scene = Folder / "Scenes" / row.Scene;
        const fs::path elsewhere = Folder / "Elsewhere" / row.Scene;
        WriteFile(scene / "L.json", "{}");
        fs::create_directories(elsewhere);
        row.Act(scene, elsewhere);
        // Snapshots of the whole "Scenes" tree and of this row's outside folder, compared after
        // the delete.
        const auto before = std::make_pair(VantorTest::Tree(Folder / "Scenes"), VantorTest::Tree(elsewhere));
        std::vector<std::string> names = Names();
        Rig.Settle(Body);
        VantorTest::Log().Clear();

        ChooseFromItemMenu(row.Scene, ICON_F1F8 " Delete");
        ASSERT_TRUE(Rig.Click("", "Delete", Body));
        Rig.Settle(Body);

        auto expected = before;
        std::vector<std::string> warnings;
        if (row.Deleted)
        {
            std::erase(names, row.Scene);
            // The first component of each Tree entry's relative path is the scene folder's name.
            // Only those entries drop out when the delete succeeds.
            std::erase_if(expected.first, [&row](const auto& entry) {
                return fs::path(entry.first).begin()->string() == row.Scene;
            });
        }
        else
            warnings = {"Project::DeleteScene - Unable to delete " + scene.string() + ": " + row.Refused};
        EXPECT_EQ(VantorTest::Log().Messages(spdlog::level::warn), warnings);
        EXPECT_EQ(Names(), names);
        EXPECT_EQ(Project().HasScene(row.Scene), !row.Deleted);
        // The outside folder must match its snapshot in every row, deleted or refused.
        EXPECT_EQ(std::make_pair(VantorTest::Tree(Folder / "Scenes"), VantorTest::Tree(elsewhere)), expected);
    }
}

TEST_F(SceneSectionTest, DeletingTheStartSceneIsRefusedAndNothingIsDeleted)
{
    // Making Start the begin scene is what makes its delete be refused without a confirmation.
    Project().BeginScene = Project().Scenes.at("Start").get();
    ChooseFromItemMenu("Start", ICON_F1F8 " Delete");

    EXPECT_TRUE(Window.cantDeleteScene);
    EXPECT_FALSE(Window.deleteSceneModalOpen);
    EXPECT_EQ(Rig.FindItem("", "Delete"), nullptr) << "no confirmation expected";
    EXPECT_TRUE(Rig.WindowShown(" Can't Delete Scene!"));
    EXPECT_EQ(Names(), (std::vector<std::string>{"Start", "Other", "Other2"}));
    EXPECT_TRUE(fs::is_directory(Folder / "Scenes" / "Start"));
}

TEST_F(SceneSectionTest, DeletingAnotherSceneAsksAndRemovesItOnlyOnDelete)
{
    ChooseFromItemMenu("Other", ICON_F1F8 " Delete");
    ASSERT_TRUE(Window.deleteSceneModalOpen);
    EXPECT_EQ(Window.deleteScenePath, Folder / "Scenes" / "Other");
    // Cancel closes the confirmation and leaves the list untouched.
    ASSERT_TRUE(Rig.Click("", "Cancel", Body));
    Rig.Settle(Body);
    EXPECT_FALSE(Window.deleteSceneModalOpen);
    EXPECT_EQ(Names(), (std::vector<std::string>{"Start", "Other", "Other2"}));

    ChooseFromItemMenu("Other", ICON_F1F8 " Delete");
    ASSERT_TRUE(Rig.Click("", "Delete", Body));
    Rig.Settle(Body);
    EXPECT_FALSE(Window.deleteSceneModalOpen);
    EXPECT_EQ(Names(), (std::vector<std::string>{"Start", "Other2"}));
    EXPECT_FALSE(Project().HasScene("Other"));
    // Confirming removes the list entry, the project's scene entry and the folder, and leaves the
    // sibling scene's folder in place.
    EXPECT_FALSE(fs::exists(Folder / "Scenes" / "Other"));
    EXPECT_TRUE(fs::is_directory(Folder / "Scenes" / "Other2"));
}

TEST_F(SceneSectionTest, ConfirmingTheDeletionOfTheCurrentSceneDeletesNothing)
{
    // Making Other the current scene makes the confirmed delete leave its entry and folder in
    // place.
    Project().CurrentScene = Project().Scenes.at("Other").get();
    ChooseFromItemMenu("Other", ICON_F1F8 " Delete");
    ASSERT_TRUE(Rig.Click("", "Delete", Body));
    Rig.Settle(Body);
    EXPECT_FALSE(Window.deleteSceneModalOpen);
    EXPECT_EQ(Names(), (std::vector<std::string>{"Start", "Other", "Other2"}));
    EXPECT_TRUE(fs::is_directory(Folder / "Scenes" / "Other"));
}

TEST_F(SceneSectionTest, StartAndLoadAreDisabledWhilePlaying)
{
    // The state machine is created here only; TearDown resets it for the other tests.
    Vantor::System::g_GameStateMachine = Vantor::CreateScope<Vantor::System::GameStateMachine>();
    Vantor::System::g_GameStateMachine->State = Vantor::System::GameStateMachine::Playing;
    ASSERT_TRUE(Rig.Click(kWindow, "Other#image", Body, ImGuiMouseButton_Right));
    for (const char* label : {ICON_F0F3 " Set As Start Scene", ICON_F56F " Load "})
    {
        SCOPED_TRACE(label);
        const VantorTest::ItemRect* item = Rig.FindItem("", label);
        ASSERT_NE(item, nullptr);
        EXPECT_TRUE(item->Disabled);
    }
    // Returning to Editing enables the items in the menu that is still open, and Set As Start then
    // takes effect.
    Vantor::System::g_GameStateMachine->State = Vantor::System::GameStateMachine::Editing;
    ASSERT_TRUE(Rig.Click("", ICON_F0F3 " Set As Start Scene", Body));
    EXPECT_EQ(Project().BeginScene, Project().Scenes.at("Other").get());
}

TEST_F(SceneSectionTest, SectionMenuCreatesAndImportsScenes)
{
    // New scenes take the base name "New_Scene" with spaces turned to underscores, then the next
    // free number, and are appended after the existing three.
    ChooseFromSectionMenu("Scenes", " Create Scene ");
    ChooseFromSectionMenu("Scenes", " Create Scene ");
    EXPECT_EQ(Names(), (std::vector<std::string>{"Start", "Other", "Other2", "New_Scene", "New_Scene1"}));

    // A cancelled folder dialog imports nothing.
    Answer({});
    ChooseFromSectionMenu("Scenes", " Import Scene ");
    // Exactly one dialog is asked for, of folder kind, and the scene count stays at five.
    ASSERT_EQ(Requests.size(), 1u);
    EXPECT_EQ(Requests[0].Kind, Vantor::Platform::DialogKind::Folder);
    EXPECT_EQ(Names().size(), 5u);
}

TEST_F(SceneSectionTest, ClickingTheLabelTwiceEmptiesTheContentArea)
{
    EXPECT_EQ(Window.selectedSection, UI::AssetManagerWindow::ScenesSection);
    EXPECT_EQ(Rig.CountItems(kWindow, "Start#image"), 1u);
    // The section is already open from SetUp, so this second click closes it and empties the grid.
    OpenSection("Scenes");
    EXPECT_FALSE(Window.scenesOpen);
    EXPECT_EQ(Window.selectedSection, UI::AssetManagerWindow::NoSection);
    EXPECT_EQ(Rig.CountItems(kWindow, "Start#image"), 0u);
}

TEST_F(SceneSectionTest, TheSectionIsAbsentWithoutAScenesFolder)
{
    // Without the folder the side-bar label is gone, though the project still holds the scene
    // names.
    fs::remove_all(Folder / "Scenes");
    Rig.Settle(Body);
    EXPECT_EQ(Rig.FindItem(kWindow, "Scenes"), nullptr);
    // The grid still lists the scene names.
    EXPECT_EQ(Rig.CountItems(kWindow, "Other2#image"), 1u);
}

TEST_F(SceneSectionTest, ItemsPerRowSetsTheGridColumns)
{
    for (int columns : {5, 15})
    {
        SCOPED_TRACE(columns);
        Window.itemsPerRow = columns;
        Rig.Settle(Body);
        const VantorTest::ItemRect* first = Rig.FindItem(kWindow, "Start#image");
        const VantorTest::ItemRect* second = Rig.FindItem(kWindow, "Other#image");
        ASSERT_TRUE(first && second);
        EXPECT_EQ(first->Min.y, second->Min.y);
        const float step = second->Min.x - first->Min.x;
        // The gap between two neighbouring items times the column count should span the window
        // width less the side bar. For example, five columns give a gap of about a fifth of that
        // width. The 80-pixel tolerance absorbs padding and spacing.
        EXPECT_NEAR(step * columns, Rig.FindWindow(kWindow)->Size.x - Window.sideBarWidth, 80.0f);
    }
}

// The side bar's options: a click at either end of "Width" gives the side bar
// 150 or 500 pixels, and the grid beside it starts where the side bar ends;
// "Font Size" runs from 6 to 12.
TEST_F(SceneSectionTest, TheOptionSlidersSetTheSideBarWidthAndTheFontSizeWithinTheirRanges)
{
    // The cog icon opens the options menu.
    ASSERT_TRUE(Rig.Click(kWindow, ICON_F085, Body));
    Rig.Frame(Body);
    // "Options" is the first line of the cog's menu.
    const ImGuiWindow* menu = Rig.FindWindow("##Menu_00");
    ASSERT_NE(menu, nullptr);
    // The click lands 10 pixels in from the left padding, half a line height down, in the middle
    // of the menu's first line.
    ASSERT_TRUE(Rig.ClickAt(ImVec2(menu->Pos.x + menu->WindowPadding.x + 10.0f,
                                   menu->Pos.y + menu->WindowPadding.y + menu->CalcFontSize() * 0.5f),
                            Body));
    Rig.Frame(Body);
    struct Case
    {
        const char* Slider;
        bool RightEnd;
        float Width;
        int32_t FontSize;
    };
    // Each click lands one pixel inside an end of a slider. Width's right end gives 500 and its
    // left end 150; Font Size's left end gives 6 and its right end 12. Each case checks both
    // values: Font Size stays 10 until its own slider is clicked, and Width keeps its last value,
    // 150, through the Font Size cases.
    const Case cases[] = {
        {"Width", true, 500.0f, 10},
        {"Width", false, 150.0f, 10},
        {"Font Size", false, 150.0f, 6},
        {"Font Size", true, 150.0f, 12},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::string(c.Slider) + (c.RightEnd ? " right" : " left"));
        const VantorTest::ItemRect* slider = Rig.FindItem("", c.Slider);
        ASSERT_NE(slider, nullptr);
        // The item ends with its label; the slider's frame ends before it.
        const float frameEnd = slider->Max.x - ImGui::CalcTextSize(c.Slider).x - ImGui::GetStyle().ItemInnerSpacing.x;
        const float x = c.RightEnd ? frameEnd - 1.0f : slider->Min.x + 1.0f;
        ASSERT_TRUE(Rig.ClickAt(ImVec2(x, slider->Centre().y), Body));
        EXPECT_EQ(Window.sideBarWidth, c.Width);
        EXPECT_EQ(Window.fontSize, c.FontSize);
    }
    // Escape closes the menu. The grid's first item must then start just past the 150-pixel side
    // bar, within 40 pixels of padding.
    Rig.PressKey(ImGuiKey_Escape, Body);
    Rig.Settle(Body);
    const ImGuiWindow* window = Rig.FindWindow(kWindow);
    const VantorTest::ItemRect* first = Rig.FindItem(kWindow, "Start#image");
    ASSERT_TRUE(window && first);
    EXPECT_GT(first->Min.x, window->Pos.x + 150.0f);
    EXPECT_LT(first->Min.x, window->Pos.x + 150.0f + 40.0f);
}
