/*
 * Drives the editor's hierarchy window through a headless ImGui rig and checks selection, context
 * menus, renaming, drag and drop, camera focus and scene saving against the entity pool, selection
 * and undo stack. The fixture builds one layer with rows A, B and C. Its Body lambda pins both
 * windows to fixed rectangles before each Show call, so the pixel positions the tests use stay the
 * same from frame to frame. Each test acts through the rig with clicks, drags, keys and typed
 * text, handing it Body to run the frames it needs, then reads back the pool, selection, clipboard
 * or stack. Items in popup menus are looked up with an empty window name.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include <imgui.h>
#include <imgui_internal.h>

#include "Interface/IconGlyphs.h"
#include "Interface/ItemProbe.h"
#include "Interface/Payloads.h"
#include "Vantor/ECS/Components/Transform.h"
#include "Vantor/Graphics/Camera.h"
#include "Vantor/Prefab/PrefabManager.h"
#include "Window/HierarchyWindow/HierarchyWindow.h"
#include "editor_ui/EditorSceneTest.h"
#include "support/InterfaceRig.h"
#include "support/TestSupport.h"

// The hierarchy window driven through the headless interface. This program
// runs as its own test entry, apart from the other editor tests.
namespace
{
    using namespace EditorTest;
    using VantorTest::InterfaceRig;

    // The part after ### is the ImGui id, so this string names the scene sub-window whatever its
    // visible title; every lookup, every click and the forced position in Body use it.
    constexpr const char* kSceneWindow = "Level###HierarchyScene";

    // Fixture state is rebuilt for each test, and Body is the per-frame callback handed to every
    // rig call in this file.
    class HierarchyWindowTest : public EditorSceneTest
    {
    protected:
        void SetUp() override
        {
            EditorSceneTest::SetUp();
            // Init comes before the first frame, so the window is ready when Body first calls
            // Show.
            Window.Init();
            Layer = LayerWith("Layer", {"A", "B", "C"});
            // Rows holds A, B and C in layer order, and tests index them as Rows[0] to Rows[2].
            Rows = Children(Layer);
            // Runs once per frame. SetNextWindowPos/Size apply to the next window begun, which is
            // whatever Show begins first, placing it at x 700 clear of the scene sub-window. That
            // sub-window is forced by name to (0, 0) and 500 by 500, so the coordinates in
            // OpenWindowMenu and the drop-target rects are the same every run.
            Body = [this] {
                ImGui::SetNextWindowPos(ImVec2(700.0f, 0.0f));
                ImGui::SetNextWindowSize(ImVec2(400.0f, 200.0f));
                ImGui::SetWindowPos(kSceneWindow, ImVec2(0.0f, 0.0f));
                ImGui::SetWindowSize(kSceneWindow, ImVec2(500.0f, 500.0f));
                Window.Show();
            };
            // Settling before the test body starts means the rows and their item rects already
            // exist for the first lookup.
            Rig.Settle(Body);
        }

        // Built the way the rows are labelled, from an icon, the entity name, ### and the entity
        // id, so the rig finds a row by this text while its ImGui id stays tied to the id and not
        // to the name.
        static std::string RowLabel(EntityID id)
        {
            return std::string(ICON_F1B2 " ") + Name(id) + "###" + std::to_string(id);
        }

        // Ctrl is held only for this one click and released after, so later rig calls are not
        // modified; an ASSERT failure here only returns from this helper, and the test keeps
        // running.
        void ClickRow(EntityID id, bool ctrl)
        {
            Rig.SetCtrl(ctrl);
            ASSERT_TRUE(Rig.Click(kSceneWindow, RowLabel(id), Body));
            Rig.SetCtrl(false);
        }

        // Right-clicks the scene window below its rows.
        void OpenWindowMenu()
        {
            // The point is 40 px in from the left edge and 40 px above the bottom of the 500 px
            // tall window, well below the three rows, so the right-click lands on empty space and
            // opens the window's own menu rather than a row's.
            const ImGuiWindow* scene = Rig.FindWindow(kSceneWindow);
            ASSERT_NE(scene, nullptr);
            Rig.ClickAt(ImVec2(scene->Pos.x + 40.0f, scene->Pos.y + scene->Size.y - 40.0f), Body, ImGuiMouseButton_Right);
        }

        UI::HierarchyWindow Window;
        InterfaceRig Rig;
        InterfaceRig::Body Body;
        EntityID Layer = 0;
        std::vector<EntityID> Rows;
    };
}

TEST_F(HierarchyWindowTest, APlainClickSelectsOneRowAndCtrlClickTogglesRows)
{
    ASSERT_TRUE(Rig.WindowShown(kSceneWindow));
    ClickRow(Rows[0], false);
    EXPECT_EQ(Selection(), std::vector<EntityID>{Rows[0]});
    // A plain click replaces the selection, and Ctrl adds in click order: {A} becomes {A, C}; Ctrl
    // on A again removes it, leaving {C}; a plain click on B gives {B}.
    ClickRow(Rows[2], true);
    EXPECT_EQ(Selection(), (std::vector<EntityID>{Rows[0], Rows[2]}));
    ClickRow(Rows[0], true);
    EXPECT_EQ(Selection(), std::vector<EntityID>{Rows[2]});
    ClickRow(Rows[1], false);
    EXPECT_EQ(Selection(), std::vector<EntityID>{Rows[1]});
}

TEST_F(HierarchyWindowTest, UndoAndRedoAreDisabledWithEmptyListsAndEmptyTheSelection)
{
    // With the fresh undo stack both lists are empty; Add Canvas is also disabled in this state,
    // while Add Layer stays enabled.
    OpenWindowMenu();
    const VantorTest::ItemRect* undo = Rig.FindItem("", ICON_F0E2 " Undo");
    const VantorTest::ItemRect* redo = Rig.FindItem("", ICON_F01E " Redo");
    const VantorTest::ItemRect* canvas = Rig.FindItem("", ICON_F7FA " Add Canvas");
    ASSERT_NE(undo, nullptr);
    ASSERT_NE(redo, nullptr);
    ASSERT_NE(canvas, nullptr);
    EXPECT_TRUE(undo->Disabled);
    EXPECT_TRUE(redo->Disabled);
    EXPECT_TRUE(canvas->Disabled);
    EXPECT_FALSE(Rig.FindItem("", ICON_F65E " Add Layer")->Disabled);

    // Add a layer from the menu, then undo it from the menu.
    ASSERT_TRUE(Rig.Click("", ICON_F65E " Add Layer", Body));
    ASSERT_EQ(Pool().Layers.size(), 2u);
    EXPECT_EQ(Name(Pool().Layers[1]), "New_Layer");
    // A row is selected just before the undo so the final check shows that undo empties the
    // selection rather than leaving an empty one alone.
    Selection() = {Rows[0]};
    // Clicking Add Layer closed the popup, so the menu is opened again.
    OpenWindowMenu();
    ASSERT_NE(Rig.FindItem("", ICON_F0E2 " Undo"), nullptr);
    EXPECT_FALSE(Rig.FindItem("", ICON_F0E2 " Undo")->Disabled);
    ASSERT_TRUE(Rig.Click("", ICON_F0E2 " Undo", Body));
    EXPECT_EQ(Pool().Layers, std::vector<EntityID>{Layer});
    EXPECT_TRUE(Selection().empty());
}

TEST_F(HierarchyWindowTest, RenamingFromTheEntityMenuCommitsOnceOnEnter)
{
    // Right-clicking B opens its entity menu; two settle frames let the rename field open, shown
    // by state 2 with B as the target.
    ASSERT_TRUE(Rig.Click(kSceneWindow, RowLabel(Rows[1]), Body, ImGuiMouseButton_Right));
    ASSERT_TRUE(Rig.Click("", ICON_F573 "  Rename", Body));
    Rig.Settle(Body, 2);
    EXPECT_EQ(Window.NameEditState, 2);
    EXPECT_EQ(Window.NameEditTarget, Rows[1]);

    // Ctrl+A selects the old text so the typed A replaces it; one frame delivers the character
    // before Enter commits.
    Rig.SetCtrl(true);
    Rig.PressKey(ImGuiKey_A, Body);
    Rig.SetCtrl(false);
    Rig.Type("A");
    Rig.Frame(Body);
    Rig.PressKey(ImGuiKey_Enter, Body);
    Rig.Settle(Body);

    EXPECT_EQ(Window.NameEditState, 0);
    // A is already the name of Rows[0], so the commit yields A_1, and it pushes exactly one Rename
    // Entity action.
    EXPECT_EQ(Name(Rows[1]), "A_1");
    ASSERT_EQ(Stack().UndoList.size(), 1u);
    EXPECT_EQ(Stack().UndoList.back()->Description, ICON_F573 " Rename Entity");
}

TEST_F(HierarchyWindowTest, ADoubleClickPutsTheCameraAboveAndBehindTheEntity)
{
    ASSERT_TRUE(Vantor::Graphics::g_Camera);
    // The camera is expected 10 units above and 10 behind the entity on z: a translation of (1, 2,
    // 3) gives (1, 12, 13). The double-click also leaves only that row selected.
    Get<Vantor::ECS::Transform>(Rows[1])->Translation = {1.0f, 2.0f, 3.0f};
    ASSERT_TRUE(Rig.DoubleClick(kSceneWindow, RowLabel(Rows[1]), Body));
    EXPECT_EQ(Vantor::Graphics::g_Camera->Position, glm::vec3(1.0f, 12.0f, 13.0f));
    EXPECT_EQ(Selection(), std::vector<EntityID>{Rows[1]});
}

TEST_F(HierarchyWindowTest, TheCanvasMenuAddsAButtonFirstAndOffersNoSlider)
{
    // Label exists before the menu is used, so the result shows Add Button inserting ahead of
    // existing children; the canvas is collapsed to show that adding opens it.
    const EntityID canvas = AddCanvas("Canvas");
    Pool().CreateEntity(canvas, kEnd, "Label");
    Pool().GetEntity(canvas).Expanded = false;
    Rig.Settle(Body);
    // Canvas rows are matched by icon and name alone, with no ### id part.
    const std::string row = std::string(ICON_F14B " ") + "Canvas";
    ASSERT_TRUE(Rig.Click(kSceneWindow, row, Body, ImGuiMouseButton_Right));
    // In the canvas menu Add Slider is disabled, and so is Paste Under in this state.
    const VantorTest::ItemRect* slider = Rig.FindItem("", ICON_F1B2 " Add Slider");
    ASSERT_NE(slider, nullptr);
    EXPECT_TRUE(slider->Disabled);
    EXPECT_TRUE(Rig.FindItem("", ICON_F0EA "  Paste Under")->Disabled);

    // Add Button expands the canvas, puts Button before Label and records a single undo action.
    ASSERT_TRUE(Rig.Click("", ICON_F1B2 " Add Button", Body));
    EXPECT_TRUE(Pool().GetEntity(canvas).Expanded);
    EXPECT_EQ(ChildNames(canvas), (std::vector<std::string>{"Button", "Label"}));
    EXPECT_EQ(Stack().UndoList.size(), 1u);
}

TEST_F(HierarchyWindowTest, LeavingAnUntouchedNameFieldKeepsALongNameWhole)
{
    // Sixty characters, set straight through the pool so no undo action exists before the field
    // opens.
    const std::string longName(60, 'n');
    Pool().RenameEntity(Rows[0], longName);
    // Setting state 1 by hand starts an edit on A, as the rename item does; three settle frames
    // bring it to state 2, the open field.
    Window.NameEditState = 1;
    Window.NameEditTarget = Rows[0];
    Rig.Settle(Body, 3);
    EXPECT_EQ(Window.NameEditState, 2);

    // Clicking another row leaves the untouched field: the state returns to 0, the whole
    // 60-character name is kept and nothing is pushed on the stack.
    ASSERT_TRUE(Rig.Click(kSceneWindow, RowLabel(Rows[2]), Body));
    EXPECT_EQ(Window.NameEditState, 0);
    EXPECT_EQ(Name(Rows[0]), longName);
    EXPECT_TRUE(Stack().UndoList.empty());
}

TEST_F(HierarchyWindowTest, DroppingARowMovesItWithOneActionAndADraggedRowOffersNoTargetsOfItsOwn)
{
    // Targets "Insert Under" in drawing order: the layer, then A, B, C.
    std::vector<VantorTest::ItemRect> under = Rig.FindItems(kSceneWindow, "Insert Under");
    ASSERT_EQ(under.size(), 4u);
    size_t targetsWhileDragging = 0;
    // The extra callback samples the target count while C is being dragged, when only three Insert
    // Under targets remain because C's own is not drawn. Dropping on under[1], A's target, makes C
    // the only child of A in one Move Entity action.
    ASSERT_TRUE(Rig.DragTo(kSceneWindow, RowLabel(Rows[2]), under[1].Centre(), Body,
                           [&] { targetsWhileDragging = Rig.CountItems(kSceneWindow, "Insert Under"); }));
    EXPECT_EQ(targetsWhileDragging, 3u);
    EXPECT_EQ(Children(Rows[0]), std::vector<EntityID>{Rows[2]});
    EXPECT_EQ(Children(Layer), (std::vector<EntityID>{Rows[0], Rows[1]}));
    ASSERT_EQ(Stack().UndoList.size(), 1u);
    EXPECT_EQ(Stack().UndoList.back()->Description, ICON_F0B2 " Move Entity");

    // B onto "Insert After" of A: where it already is, nothing happens.
    Rig.Settle(Body);
    std::vector<VantorTest::ItemRect> after = Rig.FindItems(kSceneWindow, "Insert After");
    ASSERT_FALSE(after.empty());
    ASSERT_TRUE(Rig.DragTo(kSceneWindow, RowLabel(Rows[1]), after[0].Centre(), Body));
    EXPECT_EQ(Children(Layer), (std::vector<EntityID>{Rows[0], Rows[1]}));
    // A drop that leaves B where it is adds no undo action.
    EXPECT_EQ(Stack().UndoList.size(), 1u);

    // Undoing the single move puts C back as the layer's last child.
    Stack().Undo();
    EXPECT_EQ(Children(Layer), (std::vector<EntityID>{Rows[0], Rows[1], Rows[2]}));
}

TEST_F(HierarchyWindowTest, ShowsEveryKindOfRowWithoutAnInterfaceAssertion)
{
    // The threadsafe style re-runs the test binary for the child, so the fixture's SetUp runs
    // again there before the lambda.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // Builds every row kind at once: a canvas with a button, an inactive nested entity, a two-row
    // selection, an expanded layer and an open name field on C.
    auto everything = [this] {
        const EntityID canvas = AddCanvas("Canvas");
        UI::HierarchyWindow::AddButton(canvas);
        const EntityID nested = Pool().CreateEntity(Rows[0], kEnd, "Nested");
        Get<Vantor::ECS::Meta>(nested)->Active = false;
        Selection() = {nested, Rows[2]};
        Pool().GetEntity(Layer).Expanded = true;
        Window.NameEditState = 1;
        Window.NameEditTarget = Rows[2];
        Rig.Settle(Body, 4);
        // A right-click on a row opens its menu, then the window's menu.
        Rig.Click(kSceneWindow, RowLabel(Rows[0]), Body, ImGuiMouseButton_Right);
        OpenWindowMenu();
        Rig.Settle(Body);
        // std::_Exit ends the child without destructors or gtest teardown, with code 0 only if the
        // scene window is still shown; any other way of ending, such as an abort, fails
        // ExitedWithCode(0).
        std::_Exit(Rig.WindowShown(kSceneWindow) ? 0 : 1);
    };
    EXPECT_EXIT(everything(), ::testing::ExitedWithCode(0), "");
}

TEST_F(HierarchyWindowTest, TheEntityMenuAddsAndPastesUnderItsRowOrRightAfterIt)
{
    // Settles, right-clicks the row, then clicks the item, with the item's text added to a failure
    // message; an ASSERT failure inside this lambda only returns from it.
    const auto choose = [this](EntityID row, const char* item) {
        Rig.Settle(Body);
        ASSERT_TRUE(Rig.Click(kSceneWindow, RowLabel(row), Body, ImGuiMouseButton_Right));
        ASSERT_TRUE(Rig.Click("", item, Body)) << item;
    };
    const EntityID a = Rows[0], b = Rows[1], c = Rows[2];

    choose(b, ICON_F1AE "  Add Child Entity");
    const std::vector<EntityID> underB = Children(b);
    ASSERT_EQ(underB.size(), 1u);
    // Add Child Entity gave B one child; Insert Entity After now puts a new sibling straight after
    // B, at index 2, which moves C to index 3.
    choose(b, ICON_F1B2 "  Insert Entity After");
    std::vector<EntityID> layer = Children(Layer);
    ASSERT_EQ(layer.size(), 4u);
    EXPECT_EQ((std::vector<EntityID>{layer[0], layer[1], layer[3]}), (std::vector<EntityID>{a, b, c}));
    const EntityID inserted = layer[2];

    // Copy takes the selection, A, and not the right-clicked row C.
    Selection() = {a};
    choose(c, ICON_F0C5 "  Copy");
    EXPECT_EQ(UI::g_Clipboard->CopiedIds, std::vector<EntityID>{a});
    // Paste After B puts the copy of A at index 2, pushing the inserted entity to 3 and C to 4.
    choose(b, ICON_F0EA "  Paste After");
    layer = Children(Layer);
    ASSERT_EQ(layer.size(), 5u);
    EXPECT_EQ((std::vector<EntityID>{layer[0], layer[1], layer[3], layer[4]}),
              (std::vector<EntityID>{a, b, inserted, c}));
    // Paste Under B puts the copy first, so B's earlier child is now second; four menu actions
    // leave four undo entries.
    choose(b, ICON_F0EA "  Paste Under");
    ASSERT_EQ(Children(b).size(), 2u);
    EXPECT_EQ(Children(b)[1], underB[0]);
    EXPECT_EQ(Stack().UndoList.size(), 4u);

    // Deleting empties the selection first, whatever it held.
    Selection() = {a, c};
    choose(b, ICON_F1F8 "  Delete");
    EXPECT_TRUE(Selection().empty());
    // Deleting B takes it out of the pool and leaves four children in the layer: A, the pasted
    // copy, the inserted entity and C.
    EXPECT_FALSE(Pool().HasEntity(b));
    EXPECT_EQ(Children(Layer).size(), 4u);
}

TEST_F(HierarchyWindowTest, TheLayerMenuAppendsAnEntityAndOpensTheLayer)
{
    // Collapsed first so the result shows Add Entity opening the layer; the collapsed layer row is
    // found by this icon, and the prefab test below finds the expanded one by another.
    Pool().GetEntity(Layer).Expanded = false;
    Rig.Settle(Body);
    ASSERT_TRUE(Rig.Click(kSceneWindow, ICON_F07B " Layer", Body, ImGuiMouseButton_Right));
    ASSERT_TRUE(Rig.Click("", ICON_F1B2 " Add Entity", Body));
    EXPECT_TRUE(Pool().GetEntity(Layer).Expanded);
    const std::vector<EntityID> layer = Children(Layer);
    ASSERT_EQ(layer.size(), 4u);
    // The new entity goes last, after A, B and C, with one undo action.
    EXPECT_EQ((std::vector<EntityID>{layer[0], layer[1], layer[2]}), Rows);
    EXPECT_EQ(Stack().UndoList.size(), 1u);
}

namespace
{
    // A window "Source" with a button that offers a payload of the value's bytes.
    template <typename T>
    void PayloadSource(const char* type, const T& value)
    {
        // Placed at (700, 300), below the hierarchy window's 400 by 200 rect at (700, 0), so the
        // Offer button does not overlap it.
        ImGui::SetNextWindowPos(ImVec2(700.0f, 300.0f));
        ImGui::Begin("Source");
        ImGui::Button("Offer");
        // Registers the button with the probe under Offer, the label the rig's DragTo looks for.
        UI::Probe::Item("Offer");
        if (ImGui::BeginDragDropSource())
        {
            // The payload is a copy of the value's own sizeof(T) bytes; for a pointer that is the
            // pointer value, and the receiving side checks the size.
            ImGui::SetDragDropPayload(type, &value, sizeof(T));
            ImGui::EndDragDropSource();
        }
        ImGui::End();
    }
}

TEST_F(HierarchyWindowTest, APrefabDroppedOnALayerBecomesItsLastChildAndAWrongSizeIsRefused)
{
    // CreatePrefab returns the registered name, which fetches the prefab whose pointer is offered.
    const std::string name = Vantor::g_PrefabManager->CreatePrefab("Orc");
    const Vantor::ECS::Entity* prefab = Vantor::g_PrefabManager->GetPrefab(name);
    ASSERT_NE(prefab, nullptr);
    // Each frame draws the hierarchy through Body, then the Source window after it.
    const InterfaceRig::Body offerPrefab = [&] {
        Body();
        PayloadSource(UI::Payload::AddPrefabToEntity, prefab);
    };
    Rig.Settle(offerPrefab);
    // The expanded layer row's centre is the drop target, and it is reused for the second drag.
    const VantorTest::ItemRect* layerRow = Rig.FindItem(kSceneWindow, ICON_F07C " Layer");
    ASSERT_NE(layerRow, nullptr);
    const ImVec2 target = layerRow->Centre();
    ASSERT_TRUE(Rig.DragTo("Source", "Offer", target, offerPrefab));
    std::vector<EntityID> layer = Children(Layer);
    ASSERT_EQ(layer.size(), 4u);
    EXPECT_EQ((std::vector<EntityID>{layer[0], layer[1], layer[2]}), Rows);
    // The dropped prefab is appended after A, B and C, named after the prefab, with one undo
    // action.
    EXPECT_EQ(Name(layer[3]), "Orc");
    ASSERT_EQ(Stack().UndoList.size(), 1u);

    // A 4-byte value under the same payload type; the test expects it to be refused, adding no
    // child and logging exactly one critical assertion message.
    const uint32_t notAPointer = 7;
    const InterfaceRig::Body offerShort = [&] {
        Body();
        PayloadSource(UI::Payload::AddPrefabToEntity, notAPointer);
    };
    Rig.Settle(offerShort);
    // Clearing the log first means only messages from this drop are counted.
    VantorTest::Log().Clear();
    ASSERT_TRUE(Rig.DragTo("Source", "Offer", target, offerShort));
    EXPECT_EQ(Children(Layer).size(), 4u);
    EXPECT_EQ(VantorTest::Log().Messages(spdlog::level::critical),
              std::vector<std::string>{"Assertion Failed: Payload of a wrong size"});
}

TEST_F(HierarchyWindowTest, SaveSceneInTheMenuBarAndInTheWindowMenuWritesTheCurrentScene)
{
    // Saving writes the scene folder Level and one Layer.json for the fixture's single layer,
    // listed relative to Scenes.
    const std::vector<std::string> expected = {"Level", "Level/Layer.json"};
    struct Case
    {
        const char* Name;
        std::function<void()> Open;
    };
    const Case cases[] = {
        // The bar's first menu starts at its left end.
        {"menu bar",
         [this] {
             const ImGuiWindow* window = Rig.FindWindow(Window.Name.c_str());
             ASSERT_NE(window, nullptr);
             const ImRect bar = window->MenuBarRect();
             // x is the bar's left edge plus the window padding and 4 px, and y is the middle of
             // the bar.
             Rig.ClickAt(ImVec2(bar.Min.x + ImGui::GetStyle().WindowPadding.x + 4.0f, bar.GetCenter().y), Body);
         }},
        {"window menu", [this] { OpenWindowMenu(); }},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.Name);
        // Each case gets its own temp folder with a Scenes subfolder, and the project and its
        // current scene are pointed at it, so one save cannot see the other's files.
        const std::string folder = VantorTest::MakeTempDir(std::string("SaveScene ") + c.Name);
        std::filesystem::create_directories(std::filesystem::path(folder) / "Scenes");
        Vantor::System::Project& project = *Vantor::System::g_ProjectManager->CurrentProject;
        project.SetFolder(folder);
        project.CurrentScene->SetPath(project.Folder);
        c.Open();
        ASSERT_TRUE(Rig.Click("", ICON_F0C7 " Save Scene", Body));
        std::vector<std::string> written;
        // Only the written paths are compared, not the file contents.
        for (const auto& [path, content] : VantorTest::Tree(std::filesystem::path(folder) / "Scenes"))
            written.push_back(path);
        EXPECT_EQ(written, expected);
    }
}
