/*
 * Tests for the blueprint editor's variable side bar, driven through the fixture's headless
 * interface rig. Each test builds blueprints or global variables directly, draws the editor with
 * `Rig` and `Body`, clicks, types or drags, and then checks three things: the variable maps of the
 * blueprint and of `g_VariableManager`, the nodes of the event graph, and `Editor.PendingAction`.
 * The helpers open a header, address a variable's row or its context menu by ID, wrap the value
 * editor in its own window, and list variable names in sorted order. A rename or delete starts as
 * a pending action on the editor and is applied in a later frame, so tests settle frames between a
 * click and its check.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "Vantor/Blueprint/Node/VariableNode.h"
#include "Vantor/Blueprint/Utilities/VariableManager.h"
#include "editor_blueprint/BlueprintEditorTest.h"
#include "support/TestSupport.h"

// The variables side bar: creating, renaming, deleting and dragging variables.
namespace
{
    using namespace BlueprintEditorTest;
    using UI::BlueprintRenderer;
    using Action = BlueprintRenderer::PendingVariableAction;

    // Fixture helpers on top of `BlueprintEditorFixture`, using its `Rig`, `Body`, `Editor` and
    // `WindowOf`, so every click runs through the same frame body that draws the editor.
    class SideBarTest : public BlueprintEditorFixture
    {
    protected:
        // Settles `Body` first so the window and its header exist before the click. A failing
        // `ASSERT` here only returns from this helper, not from the calling test.
        void OpenHeader(const Vantor::Blueprint& blueprint, const char* header)
        {
            Rig.Settle(Body);
            ASSERT_TRUE(Rig.Click(WindowOf(blueprint), header, Body));
        }

        static std::string Row(const std::string& name, bool local)
        {
            // For example, `Row("speed", true)` gives "##treespeedlocal". The scope suffix keeps a
            // local and a global of the same name on different IDs.
            return "##tree" + name + (local ? "local" : "global");
        }

        // Chooses an item of a row's menu (Rename or Delete) in a blueprint's window.
        void RowMenu(const Vantor::Blueprint& blueprint, const std::string& name, bool local, const char* item)
        {
            // A right click on the row opens its context menu. The item is then searched in any
            // window (""), since the menu is drawn as its own popup window, with a label such as
            // "Rename##speedlocal".
            ASSERT_TRUE(Rig.Click(WindowOf(blueprint), Row(name, local), Body, ImGuiMouseButton_Right));
            ASSERT_TRUE(Rig.Click("", std::string(item) + "##" + name + (local ? "local" : "global"), Body));
        }

        // A window "Editor" holding the value editor of the variable.
        static VantorTest::InterfaceRig::Body ValueEditor(Vantor::VariableData& variable)
        {
            // Captures the variable by reference, so the variable must outlive every frame drawn
            // with the returned body. The fixed position and size keep the items at the same place
            // from frame to frame.
            return [&variable] {
                ImGui::SetNextWindowPos(ImVec2(10.0f, 10.0f));
                ImGui::SetNextWindowSize(ImVec2(400.0f, 300.0f));
                ImGui::Begin("Editor");
                BlueprintRenderer::ShowVariableValueEditor(variable);
                ImGui::End();
            };
        }

        // Sorting makes the comparison independent of the map's order. The `auto` parameter
        // accepts both the global map and a blueprint's `Variables`.
        static std::vector<std::string> Names(const auto& variables)
        {
            std::vector<std::string> names;
            for (const auto& [name, variable] : variables)
                names.push_back(name);
            std::sort(names.begin(), names.end());
            return names;
        }
    };
}

// Checks the default name chosen for each new variable and its zero value.
TEST_F(SideBarTest, AddMenusMakeVariablesNamedAfterTheirTypeHoldingZero)
{
    Vantor::Blueprint& blueprint = AddBlueprint("Player");
    OpenHeader(blueprint, "Global Variables");
    OpenHeader(blueprint, "Local Variables");

    // Each click on the add button opens a type menu, and choosing "Float" there creates the
    // variable.
    for (int i = 0; i < 2; ++i)
    {
        ASSERT_TRUE(Rig.Click(WindowOf(blueprint), "Add Global Variable", Body));
        ASSERT_TRUE(Rig.Click("", "Float", Body));
    }
    ASSERT_TRUE(Rig.Click(WindowOf(blueprint), "Add Local Variable", Body));
    ASSERT_TRUE(Rig.Click("", "vec3", Body));

    const auto& globals = Vantor::g_VariableManager->GlobalVariables;
    // The second Float takes "Float1" because "Float" is already used.
    ASSERT_EQ(Names(globals), (std::vector<std::string>{"Float", "Float1"}));
    for (const auto& [name, variable] : globals)
    {
        SCOPED_TRACE(name);
        EXPECT_EQ(variable->Type, PinType::Float);
        EXPECT_EQ(std::get<float>(variable->Value), 0.0f);
    }
    ASSERT_EQ(Names(blueprint.Variables), std::vector<std::string>{"vec3"});
    EXPECT_EQ(std::get<vek::Vector3<float>>(blueprint.Variables.at("vec3")->Value), vek::Vector3<float>(0, 0, 0));
}

TEST_F(SideBarTest, RenamingTakesTheTypedNameWithoutBlanksOnEnterWithItsNodes)
{
    Vantor::Blueprint& blueprint = AddBlueprint("Player");
    blueprint.CreateVariable(2.5f, "speed");
    EventGraph(blueprint).AddNode(Vantor::VariableNode::CreateNode("LocalGetter:Float:speed"));
    OpenHeader(blueprint, "Local Variables");

    // Settling two frames lets the menu close and the rename field appear before the state is
    // checked.
    RowMenu(blueprint, "speed", true, "Rename");
    Rig.Settle(Body, 2);
    EXPECT_EQ(Editor.PendingAction.Kind, Action::Renaming);
    // The edit starts from the current name.
    EXPECT_EQ(Editor.PendingAction.NewName, "speed");
    EXPECT_NE(Rig.FindItem(WindowOf(blueprint), "##rename"), nullptr);

    // Ctrl+A selects the existing text so the typed text replaces it rather than being appended.
    Rig.SetCtrl(true);
    Rig.PressKey(ImGuiKey_A, Body);
    Rig.SetCtrl(false);
    Rig.Type("top speed");
    // One frame lets the typed characters reach the field. `NewName` already lacks the space
    // before Enter is pressed.
    Rig.Frame(Body);
    EXPECT_EQ(Editor.PendingAction.NewName, "topspeed");
    Rig.PressKey(ImGuiKey_Enter, Body);

    EXPECT_EQ(Names(blueprint.Variables), std::vector<std::string>{"topspeed"});
    EXPECT_EQ(std::get<float>(blueprint.Variables.at("topspeed")->Value), 2.5f);
    // The getter node follows the rename, and its name takes the form "Local:" plus the new name.
    EXPECT_EQ(EventGraph(blueprint).Nodes.front()->Name, "Local:topspeed");
    EXPECT_EQ(Editor.PendingAction.Kind, Action::Idle);
}

TEST_F(SideBarTest, ClickingElsewhereEndsARenameWithoutRenaming)
{
    Vantor::Blueprint& blueprint = AddBlueprint("Player");
    blueprint.CreateVariable(int32_t{3}, "lives");
    OpenHeader(blueprint, "Local Variables");
    RowMenu(blueprint, "lives", true, "Rename");
    Rig.Settle(Body, 2);
    Rig.Type("x");
    // The point (5, 700) lies outside the side bar's rename field, so the click ends the rename.
    // The typed "x" is never applied.
    Rig.ClickAt(ImVec2(5.0f, 700.0f), Body);
    EXPECT_EQ(Editor.PendingAction.Kind, Action::Idle);
    EXPECT_EQ(Names(blueprint.Variables), std::vector<std::string>{"lives"});
}

// Two windows list a local variable of the same name: the one whose menu was
// used loses or renames it, also when the other window is drawn first.
TEST_F(SideBarTest, ALocalActionAppliesOnlyToTheBlueprintWhoseWindowChoseIt)
{
    Vantor::Blueprint& first = AddBlueprint("First");
    Vantor::Blueprint& chosen = AddBlueprint("Chosen");
    first.CreateVariable(1.0f, "speed");
    chosen.CreateVariable(2.0f, "speed");
    chosen.CreateVariable(3.0f, "other");
    // The windows side by side, the first one drawn first.
    Body = [this, &first, &chosen] {
        ImGui::SetWindowPos(WindowOf(first).c_str(), ImVec2(0.0f, 40.0f));
        ImGui::SetWindowSize(WindowOf(first).c_str(), ImVec2(300.0f, 300.0f));
        ImGui::SetWindowPos(WindowOf(chosen).c_str(), ImVec2(0.0f, 360.0f));
        ImGui::SetWindowSize(WindowOf(chosen).c_str(), ImVec2(300.0f, 300.0f));
        ImGui::SetNextWindowPos(ImVec2(900.0f, 0.0f));
        ImGui::Begin("Node Editor");
        Editor.Show();
        ImGui::End();
    };
    Editor.OpenGraphs.clear();
    OpenHeader(first, "Local Variables");
    OpenHeader(chosen, "Local Variables");

    // Confirming a rename with the name unchanged still returns the editor to `Idle`.
    RowMenu(chosen, "other", true, "Rename");
    Rig.Settle(Body, 2);
    EXPECT_EQ(Editor.PendingAction.Kind, Action::Renaming);
    Rig.PressKey(ImGuiKey_Enter, Body);
    EXPECT_EQ(Editor.PendingAction.Kind, Action::Idle);

    // Both blueprints have a "speed". Only the chosen one loses it, even though the first window
    // is drawn earlier in the frame.
    RowMenu(chosen, "speed", true, "Delete");
    Rig.Settle(Body, 2);
    EXPECT_EQ(Names(first.Variables), std::vector<std::string>{"speed"});
    EXPECT_EQ(Names(chosen.Variables), std::vector<std::string>{"other"});

    // The same holds the other way round: a rename started in the first window touches only the
    // first blueprint.
    RowMenu(first, "speed", true, "Rename");
    Rig.Settle(Body, 2);
    Rig.SetCtrl(true);
    Rig.PressKey(ImGuiKey_A, Body);
    Rig.SetCtrl(false);
    Rig.Type("pace");
    Rig.PressKey(ImGuiKey_Enter, Body);
    EXPECT_EQ(Names(first.Variables), std::vector<std::string>{"pace"});
    EXPECT_EQ(Names(chosen.Variables), std::vector<std::string>{"other"});
}

TEST_F(SideBarTest, DeletingAGlobalVariableRemovesItsNodesEverywhere)
{
    Vantor::Blueprint& blueprint = AddBlueprint("Player");
    Vantor::g_VariableManager->CreateGlobalVariable(int32_t{7}, "score");
    EventGraph(blueprint).AddNode(Vantor::VariableNode::CreateNode("GlobalSetter:Int:score"));
    OpenHeader(blueprint, "Global Variables");
    RowMenu(blueprint, "score", false, "Delete");
    // One frame after the menu click is enough for the deletion to apply, and it also removes the
    // setter node that refers to the global.
    Rig.Frame(Body);
    EXPECT_TRUE(Vantor::g_VariableManager->GlobalVariables.empty());
    EXPECT_TRUE(EventGraph(blueprint).Nodes.empty());
    EXPECT_EQ(Editor.PendingAction.Kind, Action::Idle);
}

TEST_F(SideBarTest, DroppingAVariableOnACanvasOffersAGetterAndASetterAtTheDropPoint)
{
    Vantor::Blueprint& blueprint = AddBlueprint("Player");
    blueprint.CreateVariable(0.5f, "speed");
    OpenHeader(blueprint, "Local Variables");
    Rig.Settle(Body);
    const UI::NodeCanvas::Canvas* canvas = DrawnCanvas(blueprint);
    ASSERT_NE(canvas, nullptr);
    // The drop point is 200 by 150 pixels inside the canvas, measured from its origin.
    const ImVec2 drop(canvas->Origin.x + 200.0f, canvas->Origin.y + 150.0f);

    struct Case
    {
        const char* Item;
        const char* Type;
    };
    const Case cases[] = {{.Item = "Get Variable", .Type = "LocalGetter:Float:speed"},
                          {.Item = "Set Variable", .Type = "LocalSetter:Float:speed"}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.Item);
        // Each case drags again, because choosing an item consumes the popup that the drop opened.
        ASSERT_TRUE(Rig.DragTo(WindowOf(blueprint), Row("speed", true), drop, Body));
        // The dragged variable is held as "type:name", with its scope kept separately.
        EXPECT_EQ(Editor.DraggedVariable, "Float:speed");
        EXPECT_EQ(Editor.DraggedVariableScope, "Local");
        Rig.Settle(Body, 2);
        // Once the popup has opened, its request flag is cleared. The "###AddSetVar" part gives
        // the popup a fixed ID while its label shows the variable.
        EXPECT_FALSE(Editor.VariablePopupRequest);
        EXPECT_EQ(Editor.VariablePopupTitle, "Float:speed###AddSetVar");
        // Counting the nodes before the click proves that exactly one node is added.
        const size_t before = EventGraph(blueprint).Nodes.size();
        ASSERT_TRUE(Rig.Click("", c.Item, Body));
        ASSERT_EQ(EventGraph(blueprint).Nodes.size(), before + 1);
        const Vantor::Node& node = *EventGraph(blueprint).Nodes.back();
        EXPECT_EQ(node.Name, "Local:speed");
        EXPECT_EQ(node.GetTypeInString(), c.Type);
        const ImVec2 placed = UI::NodeCanvas::GetNodePosition(node.ID);
        // The node is placed at the drop point in canvas coordinates, that is, the point minus
        // `Origin` minus `Scroll`. With no scroll this is (200, 150).
        EXPECT_FLOAT_EQ(placed.x, drop.x - canvas->Origin.x - canvas->Scroll.x);
        EXPECT_FLOAT_EQ(placed.y, drop.y - canvas->Origin.y - canvas->Scroll.y);
    }
}

TEST_F(SideBarTest, TheBoolEditorOffersTrueAndFalseAndSetsTheChoice)
{
    for (bool value : {true, false})
    {
        SCOPED_TRACE(value);
        Vantor::VariableData variable(value);
        const VantorTest::InterfaceRig::Body editor = ValueEditor(variable);
        Rig.Settle(editor);
        ASSERT_TRUE(Rig.Click("Editor", "##specialCombo", editor));
        // "true" is listed even when it is the current value, so the combo offers both choices.
        ASSERT_NE(Rig.FindItem("", "true"), nullptr);
        ASSERT_TRUE(Rig.Click("", value ? "false" : "true", editor));
        // Picking the opposite choice flips the stored bool, and the type stays `Bool`.
        EXPECT_EQ(std::get<bool>(variable.Value), !value);
        EXPECT_EQ(variable.Type, PinType::Bool);
    }
}

TEST_F(SideBarTest, EachValueEditorStoresTheTypedValueInItsOwnType)
{
    struct Case
    {
        const char* Field;
        Vantor::VariableData Start;
        const char* Typed;
        Vantor::VariableData::ValueType Expected;
    };
    // "300" into a `uint8_t` field is stored as 255, the type's maximum. 5000000000 does not fit
    // in 32 bits, so that case shows the value is kept as 64-bit.
    const Case cases[] = {
        {.Field = "##specialUInt8", .Start = uint8_t{3}, .Typed = "300", .Expected = uint8_t{255}},
        {.Field = "##specialInt", .Start = int32_t{3}, .Typed = "-42", .Expected = int32_t{-42}},
        {.Field = "##specialInt64", .Start = int64_t{3}, .Typed = "5000000000", .Expected = int64_t{5000000000}},
        {.Field = "##specialFloat", .Start = 3.0f, .Typed = "2.5", .Expected = 2.5f},
        {.Field = "##specialString", .Start = "old", .Typed = "new text", .Expected = std::string("new text")},
        // A field of several values is typed into at its middle one.
        {.Field = "##specialVec3", .Start = vek::Vector3<float>{1.0f, 2.0f, 3.0f}, .Typed = "7",
         .Expected = vek::Vector3<float>{1.0f, 7.0f, 3.0f}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.Field);
        Vantor::VariableData variable = c.Start;
        const VantorTest::InterfaceRig::Body editor = ValueEditor(variable);
        Rig.Settle(editor);
        ASSERT_TRUE(Rig.Click("Editor", c.Field, editor));
        Rig.SetCtrl(true);
        Rig.PressKey(ImGuiKey_A, editor);
        Rig.SetCtrl(false);
        Rig.Type(c.Typed);
        // A frame after typing, then Enter, then another frame, so the edit is committed and
        // written back to the variable.
        Rig.Frame(editor);
        Rig.PressKey(ImGuiKey_Enter, editor);
        Rig.Frame(editor);
        EXPECT_EQ(variable.Value, c.Expected);
        // The editor writes the value in the variant's existing type and never changes `Type`.
        EXPECT_EQ(variable.Type, c.Start.Type);
    }
}

TEST_F(SideBarTest, AVariableWhoseNameHoldsAColonMakesNoNodeAndIsReported)
{
    Vantor::Blueprint& blueprint = AddBlueprint("Player");
    // `CreateVariable` keeps the colon in the name, as the returned name shows.
    const std::string name = blueprint.CreateVariable(0.5f, "speed:max");
    ASSERT_EQ(name, "speed:max");
    OpenHeader(blueprint, "Local Variables");
    Rig.Settle(Body);
    const UI::NodeCanvas::Canvas* canvas = DrawnCanvas(blueprint);
    ASSERT_NE(canvas, nullptr);
    const ImVec2 drop(canvas->Origin.x + 200.0f, canvas->Origin.y + 150.0f);
    ASSERT_TRUE(Rig.DragTo(WindowOf(blueprint), Row(name, true), drop, Body));
    Rig.Settle(Body, 2);
    // The log is cleared just before the click, so only the warnings from this node creation are
    // compared.
    VantorTest::Log().Clear();
    ASSERT_TRUE(Rig.Click("", "Set Variable", Body));
    // No node is added, because the type string "LocalSetter:Float:speed:max" has one field more
    // than the node accepts.
    EXPECT_TRUE(EventGraph(blueprint).Nodes.empty());
    // The node's own refusal comes first, then the side bar's.
    EXPECT_EQ(VantorTest::Log().Messages(spdlog::level::warn),
              (std::vector<std::string>{
                  "CreateNode class Vantor::VariableNode : typeinfo (LocalSetter:Float:speed:max) corrupted",
                  "Unable to create Variable node"}));
}
