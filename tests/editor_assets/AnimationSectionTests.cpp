/*
 * Tests the asset manager's Animations section and its group editor window, all driven through the
 * headless interface rig. Each test starts with one group named "Hero" and the section open. The
 * tests cover creating groups with undo, cell rectangles on a sprite sheet, adding, copying and
 * removing frames, frame durations and flipping, keeping the entry animation index valid, the
 * material and animation combos, restoring the camera on close, closing when the edited group
 * disappears, and renaming.
 */
#include <set>

#include "Vantor/Animation/AnimationManager.h"
#include "Vantor/Graphics/Camera.h"
#include "Vantor/Graphics/Material.h"
#include "Vantor/ResourceManager/ResourceManager.h"
#include "editor_assets/AssetManagerTest.h"
#include "support/TestSupport.h"

namespace
{
    using namespace AssetTest;
    using Vantor::System::g_AnimationManager;
    using Materials = Vantor::System::ResourceManager<gv::Material, std::string>;

    class AnimationSectionTest : public AssetManagerTest
    {
    protected:
        void SetUp() override
        {
            AssetManagerTest::SetUp();
            // The id is kept rather than a reference, and Hero() looks the group up on every call,
            // because a test may take the group out of the manager's storage.
            Group = g_AnimationManager->CreateAnimationGroup("Hero");
            OpenSection("Animations");
        }

        Vantor::AnimationGroup& Hero() { return *g_AnimationManager->GetAnimationGroup(Group); }

        // Opens the group editor through the grid item's menu.
        void OpenEditor()
        {
            // The menu opens on the grid item "Hero#image", and the editor window must be shown
            // afterwards.
            ChooseFromItemMenu("Hero", ICON_F044 " Edit");
            ASSERT_TRUE(Rig.WindowShown(kEditor));
        }

        void Press(const char* button)
        {
            ASSERT_TRUE(Rig.Click(kEditor, button, Body)) << button;
        }

        // The editor window's title as the tests find it: the group name between spaces.
        static constexpr const char* kEditor = " Hero ";
        Vantor::AnimationGroupID Group = 0;
    };

    void ExpectRect(const Vantor::AnimationFrame& frame, float minX, float minY, float maxX, float maxY)
    {
        // Float comparison within a few ulps, because the rectangles are computed from float
        // strides.
        EXPECT_FLOAT_EQ(frame.TexMin.x, minX);
        EXPECT_FLOAT_EQ(frame.TexMin.y, minY);
        EXPECT_FLOAT_EQ(frame.TexMax.x, maxX);
        EXPECT_FLOAT_EQ(frame.TexMax.y, maxY);
    }
}

// The first new group is named "AnimationGroup" and a second one "AnimationGroup1"; each creation
// pushes one undo entry, and undoing both leaves only Hero.
TEST_F(AnimationSectionTest, CreateAnimationTwiceGivesTwoGroupsAndTwoUndoEntries)
{
    ChooseFromSectionMenu("Animations", "Create Animation");
    ChooseFromSectionMenu("Animations", "Create Animation");
    std::set<std::string> names;
    for (const auto& [id, group] : g_AnimationManager->AnimationGroups)
        names.insert(group.Name);
    EXPECT_EQ(names, (std::set<std::string>{"Hero", "AnimationGroup", "AnimationGroup1"}));
    ASSERT_EQ(Stack().UndoList.size(), 2u);
    EXPECT_EQ(Stack().UndoList[0]->Description, ICON_F0FE "Create Animation Group");
    Stack().Undo();
    Stack().Undo();
    EXPECT_EQ(g_AnimationManager->AnimationGroups.size(), 1u);
}

TEST_F(AnimationSectionTest, SheetCellsCountColumnsThenRows)
{
    struct Row
    {
        float StrideX, StrideY;
        uint64_t Cell;
        uint32_t Columns, Rows;
        float MinX, MinY, MaxX, MaxY;
    };
    const Row rows[] = {
        {.StrideX = 0.125f, .StrideY = 0.125f, .Cell = 0, .Columns = 8, .Rows = 8,
         .MinX = 0.0f, .MinY = 0.875f, .MaxX = 0.125f, .MaxY = 1.0f},
        {.StrideX = 0.125f, .StrideY = 0.125f, .Cell = 9, .Columns = 8, .Rows = 8,
         .MinX = 0.125f, .MinY = 0.75f, .MaxX = 0.25f, .MaxY = 0.875f},
        // Not square: cell 5 of four columns lies in the second row.
        {.StrideX = 0.25f, .StrideY = 0.5f, .Cell = 5, .Columns = 4, .Rows = 2,
         .MinX = 0.25f, .MinY = 0.0f, .MaxX = 0.5f, .MaxY = 0.5f},
        {.StrideX = 0.25f, .StrideY = 0.5f, .Cell = 3, .Columns = 4, .Rows = 2,
         .MinX = 0.75f, .MinY = 0.5f, .MaxX = 1.0f, .MaxY = 1.0f},
        {.StrideX = 0.3f, .StrideY = 1.0f, .Cell = 4, .Columns = 3, .Rows = 1,
         .MinX = 0.3f, .MinY = -1.0f, .MaxX = 0.6f, .MaxY = 0.0f},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(testing::Message() << row.StrideX << " x " << row.StrideY << " cell " << row.Cell);
        // The counts are derived from the strides only when ComputeSheetCounts runs, so the
        // strides are set first.
        Window.animationStrides[0] = row.StrideX;
        Window.animationStrides[1] = row.StrideY;
        Window.ComputeSheetCounts();
        EXPECT_EQ(Window.sheetColumns, row.Columns);
        EXPECT_EQ(Window.sheetRows, row.Rows);
        ExpectRect(Window.SheetCell(row.Cell), row.MinX, row.MinY, row.MaxX, row.MaxY);
    }
}

TEST_F(AnimationSectionTest, CreateFrameAndAddFrameUseTheSheetCells)
{
    OpenEditor();
    // ICON_F067 adds an animation named "NewAnimation"; the settle lets the next frame show the
    // frame buttons for it.
    Press(ICON_F067);
    ASSERT_EQ(Hero().Animations.size(), 1u);
    EXPECT_EQ(Hero().Animations[0].Name, "NewAnimation");
    Rig.Settle(Body);
    Press("Create Frame");
    auto& frames = Hero().Animations[0].Frames;
    ASSERT_EQ(frames.size(), 1u);
    // The first frame takes cell 0 of the default 8 by 8 sheet (the same rectangle as the first
    // sheet row above), with a duration of 100, white colour and no flip.
    ExpectRect(frames[0], 0.0f, 0.875f, 0.125f, 1.0f);
    EXPECT_EQ(frames[0].FrameDuration, 100.0f);
    EXPECT_EQ(frames[0].Colour, (vek::Vector4<float>{1.0f, 1.0f, 1.0f, 1.0f}));
    EXPECT_FALSE(frames[0].Flipped);

    frames[0].FrameDuration = 40.0f;
    frames[0].Colour = {0.5f, 0.25f, 1.0f, 1.0f};
    // Adding a frame takes the next cell (cell 1: x 0.125 to 0.25), copies the previous frame's
    // duration and colour, and selects the new frame.
    Press(ICON_F055);
    ASSERT_EQ(frames.size(), 2u);
    EXPECT_EQ(Window.selectedFrame, 1u);
    ExpectRect(frames[1], 0.125f, 0.875f, 0.25f, 1.0f);
    EXPECT_EQ(frames[1].FrameDuration, 40.0f);
    EXPECT_EQ(frames[1].Colour, frames[0].Colour);

    // Removing the selected frame moves the selection back to the remaining frame.
    Press(ICON_F1F8);
    EXPECT_EQ(frames.size(), 1u);
    EXPECT_EQ(Window.selectedFrame, 0u);
}

TEST_F(AnimationSectionTest, DurationsFlipAndAll)
{
    Hero().AddAnimation("Run");
    auto& frames = Hero().Animations[0].Frames;
    frames.resize(3);
    frames[0].TexMin = {0.0f, 0.5f};
    frames[0].TexMax = {0.25f, 1.0f};
    OpenEditor();

    // A negative duration is stored as 0. "ALL" then copies the field's value of 70 to all three
    // frames.
    ASSERT_TRUE(Rig.EnterValue(kEditor, "##Animation_Duration", "-5", Body));
    EXPECT_EQ(frames[0].FrameDuration, 0.0f);
    ASSERT_TRUE(Rig.EnterValue(kEditor, "##Animation_Duration", "70", Body));
    Press("ALL");
    for (const Vantor::AnimationFrame& frame : frames)
        EXPECT_EQ(frame.FrameDuration, 70.0f);

    // Flipping swaps TexMin.x and TexMax.x (0 and 0.25) and leaves y unchanged; the Flipped flag
    // itself stays false.
    Press(ICON_F024 " Flip ###Animation");
    ExpectRect(frames[0], 0.25f, 0.5f, 0.0f, 1.0f);
    EXPECT_FALSE(frames[0].Flipped);
}

// The animations start as Idle, Run and Jump, with Jump (index 2) as the entry. Removing Idle
// shifts Jump to index 1. Removing Jump, the entry and also the last item, leaves Run at index 0.
// Removing Run leaves the list empty with the entry at 0. The editor then shows EMPTY and NONE and
// no remove button.
TEST_F(AnimationSectionTest, RemovingAnimationsKeepsTheEntryAnimationValid)
{
    for (const char* name : {"Idle", "Run", "Jump"})
        Hero().AddAnimation(name);
    Hero().EntryAnimation = 2;
    OpenEditor();
    struct Step
    {
        uint64_t Selected;
        uint64_t Entry; // after the removal
        const char* EntryName;
    };
    const Step steps[] = {
        {.Selected = 0, .Entry = 1, .EntryName = "Jump"}, // an earlier one went
        {.Selected = 1, .Entry = 0, .EntryName = "Run"},  // the entry itself went, the last one
        {.Selected = 0, .Entry = 0, .EntryName = nullptr},
    };
    for (const Step& step : steps)
    {
        SCOPED_TRACE(step.Selected);
        Window.selectedAnimation = step.Selected;
        // The settle lets the new selection reach the window before the remove button is pressed.
        Rig.Settle(Body);
        Press(ICON_F068);
        EXPECT_EQ(Hero().EntryAnimation, step.Entry);
        if (step.EntryName)
        {
            EXPECT_EQ(Hero().Animations[Hero().EntryAnimation].Name, step.EntryName);
        }
    }
    EXPECT_TRUE(Hero().Animations.empty());
    Rig.Settle(Body);
    EXPECT_NE(Rig.FindItem(kEditor, " EMPTY "), nullptr);
    EXPECT_NE(Rig.FindItem(kEditor, " NONE "), nullptr);
    EXPECT_EQ(Rig.FindItem(kEditor, ICON_F068), nullptr);
}

// Combo entries are labelled by name and list index; the materials are cleared at the end so they
// do not stay registered for later tests.
TEST_F(AnimationSectionTest, ChoosingTheMaterialAndTheAnimations)
{
    gv::Material* rock = Materials::Create("Rock");
    Materials::Create("Sand");
    Hero().AddAnimation("Idle");
    Hero().AddAnimation("Run");
    OpenEditor();
    EXPECT_NE(Rig.FindItem(kEditor, "NO MATERIAL"), nullptr);
    ASSERT_TRUE(Rig.Click(kEditor, "##AnimationMaterial", Body));
    ASSERT_TRUE(Rig.Click("", "Rock##0", Body));
    EXPECT_EQ(Hero().Animations[0].Material, rock);

    ASSERT_TRUE(Rig.Click(kEditor, "##AnimationName", Body));
    ASSERT_TRUE(Rig.Click("", "Run##1", Body));
    EXPECT_EQ(Window.selectedAnimation, 1u);
    ASSERT_TRUE(Rig.Click(kEditor, "##DefaultAnimation", Body));
    ASSERT_TRUE(Rig.Click("", "Run##1", Body));
    EXPECT_EQ(Hero().EntryAnimation, 1u);
    Materials::Clear();
}

// Closing with ICON_F00C hides the editor, resets the selected animation to 0 and reloads the
// camera position saved before the editor opened, so the move to 9, 9, 9 is lost.
TEST_F(AnimationSectionTest, ClosingTheEditorReloadsTheCamera)
{
    auto& camera = *Vantor::Graphics::g_Camera;
    camera.Position = {1.0f, 2.0f, 3.0f};
    Project().SaveCamera();
    OpenEditor();
    camera.Position = {9.0f, 9.0f, 9.0f};
    Window.selectedAnimation = 4;
    Press(ICON_F00C);
    Rig.Settle(Body);
    EXPECT_FALSE(Window.animationEditorOpen);
    EXPECT_FALSE(Rig.WindowShown(kEditor));
    EXPECT_EQ(Window.selectedAnimation, 0u);
    EXPECT_EQ(camera.Position, glm::vec3(1.0f, 2.0f, 3.0f));
}

// A single frame after the group disappears is enough for the editor to close and for its id to
// become −1; the extracted entry is then put back into the manager.
TEST_F(AnimationSectionTest, AGroupTakenAwayWhileEditedClosesTheEditor)
{
    OpenEditor();
    auto entry = g_AnimationManager->ExtractAnimationGroup(Group);
    Rig.Settle(Body);
    EXPECT_FALSE(Window.animationEditorOpen);
    EXPECT_EQ(Window.editedGroupId, -1);
    EXPECT_FALSE(Rig.WindowShown(kEditor));
    g_AnimationManager->AnimationGroups.insert(std::move(entry));
}

// Enter commits the rename and pushes a single undo entry. The name "a/b" is refused, leaving both
// the name and the undo list unchanged, so one undo brings back "Hero".
TEST_F(AnimationSectionTest, AGroupRenameEndsWithEnterAndIsUndoable)
{
    ChooseFromItemMenu("Hero", ICON_F044 " Rename ");
    ASSERT_EQ(Window.animationRenameState, UI::AssetManagerWindow::RenameEditing);
    ReplaceText("Villain");
    EXPECT_EQ(Hero().Name, "Villain");
    EXPECT_EQ(Window.animationRenameState, UI::AssetManagerWindow::RenameIdle);
    ASSERT_EQ(Stack().UndoList.size(), 1u);
    EXPECT_EQ(Stack().UndoList[0]->Description, ICON_F573 " Rename Animation Group");

    ChooseFromItemMenu("Villain", ICON_F044 " Rename ");
    ReplaceText("a/b");
    EXPECT_EQ(Hero().Name, "Villain");
    EXPECT_EQ(Stack().UndoList.size(), 1u);
    Stack().Undo();
    EXPECT_EQ(Hero().Name, "Hero");
}
