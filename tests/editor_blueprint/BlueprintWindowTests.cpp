/*
 * Pin colours and icon widths are checked by calling the renderer directly. The fixture tests add
 * blueprints, run Rig frames with Body and then read back what the canvas context recorded: drawn
 * pins, nodes, links, scroll and selection. They also count the last frame's vertices to check
 * fills. DrawnPin and VerticesOfColour only give meaningful answers after Body has been drawn at
 * least once.
 */
#include <gtest/gtest.h>

#include <cfloat>
#include <string>
#include <vector>

#include <imgui.h>
#include <imgui_internal.h>

#include "Action/Actions.h"
#include "Vantor/Blueprint/Node/GroupNode.h"
#include "editor_blueprint/BlueprintEditorTest.h"

// The blueprint editor's windows, tabs, splitter and node drawing, through the
// headless interface.
namespace
{
    using namespace BlueprintEditorTest;
    using UI::BlueprintRenderer;
    namespace Canvas = UI::NodeCanvas;

    class BlueprintWindowTest : public BlueprintEditorFixture
    {
    protected:
        // Linear search of the pins recorded for the blueprint's Event Graph canvas; returns null
        // if the canvas or the pin was not drawn.
        const Canvas::DrawnPin* DrawnPin(const Vantor::Blueprint& blueprint, uint32_t pin)
        {
            const Canvas::Canvas* canvas = DrawnCanvas(blueprint);
            if (!canvas)
                return nullptr;
            for (const Canvas::DrawnPin& drawn : canvas->Pins)
                if (drawn.Id == pin)
                    return &drawn;
            return nullptr;
        }

        // Vertices of the colour inside the rectangle, in the last frame's draw data.
        size_t VerticesOfColour(ImU32 colour, ImVec2 min, ImVec2 max)
        {
            // Counts vertices whose packed colour matches exactly and whose position falls inside
            // the rectangle, edges included, across every draw list.
            size_t count = 0;
            const ImDrawData* data = Rig.DrawData();
            for (int list = 0; list < data->CmdListsCount; ++list)
                for (const ImDrawVert& vertex : data->CmdLists[list]->VtxBuffer)
                    if (vertex.col == colour && vertex.pos.x >= min.x && vertex.pos.x <= max.x
                        && vertex.pos.y >= min.y && vertex.pos.y <= max.y)
                        ++count;
            return count;
        }
    };
}

// Each channel is the table's 0 to 255 value divided by 255 with alpha 1; END and values outside
// the listed types fall back to white.
TEST(BlueprintPins, ColourTableGivesEachTypeItsColourAndWhiteBeyondIt)
{
    struct Case
    {
        PinType Type;
        int Red, Green, Blue;
    };
    const Case cases[] = {
        {.Type = PinType::Flow, .Red = 192, .Green = 192, .Blue = 192},
        {.Type = PinType::Bool, .Red = 128, .Green = 0, .Blue = 0},
        {.Type = PinType::Byte, .Red = 0, .Green = 82, .Blue = 83},
        {.Type = PinType::Int, .Red = 46, .Green = 139, .Blue = 87},
        {.Type = PinType::Int64, .Red = 173, .Green = 223, .Blue = 173},
        {.Type = PinType::Float, .Red = 154, .Green = 205, .Blue = 50},
        {.Type = PinType::String, .Red = 212, .Green = 175, .Blue = 55},
        {.Type = PinType::vec2, .Red = 224, .Green = 176, .Blue = 255},
        {.Type = PinType::vec3, .Red = 255, .Green = 0, .Blue = 255},
        {.Type = PinType::vec4, .Red = 255, .Green = 192, .Blue = 203},
        {.Type = PinType::END, .Red = 255, .Green = 255, .Blue = 255},
        {.Type = PinType::Entity, .Red = 17, .Green = 166, .Blue = 212},
        {.Type = PinType::Vector, .Red = 235, .Green = 217, .Blue = 52},
        {.Type = static_cast<PinType>(13), .Red = 255, .Green = 255, .Blue = 255},
        {.Type = static_cast<PinType>(-1), .Red = 255, .Green = 255, .Blue = 255},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(static_cast<int>(c.Type));
        const ImVec4 colour = BlueprintRenderer::GetPinColour(c.Type);
        EXPECT_FLOAT_EQ(colour.x, c.Red / 255.0f);
        EXPECT_FLOAT_EQ(colour.y, c.Green / 255.0f);
        EXPECT_FLOAT_EQ(colour.z, c.Blue / 255.0f);
        EXPECT_FLOAT_EQ(colour.w, 1.0f);
    }
}

TEST(BlueprintPins, TypesWithoutAnIconTakeNoSpace)
{
    // These tests have no fixture, so a local rig supplies the ImGui context.
    VantorTest::InterfaceRig rig;
    struct Case
    {
        PinType Type;
        bool HasIcon;
    };
    const Case cases[] = {
        {.Type = PinType::Flow, .HasIcon = true},    {.Type = PinType::Bool, .HasIcon = true},
        {.Type = PinType::Int64, .HasIcon = true},   {.Type = PinType::String, .HasIcon = true},
        {.Type = PinType::vec3, .HasIcon = true},    {.Type = PinType::Vector, .HasIcon = true},
        {.Type = PinType::END, .HasIcon = false},    {.Type = static_cast<PinType>(13), .HasIcon = false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(static_cast<int>(c.Type));
        EXPECT_EQ(BlueprintRenderer::HasPinIcon(c.Type), c.HasIcon);
        float width = -1.0f;
        rig.Frame([&] {
            ImGui::Begin("Icons");
            const float before = ImGui::GetCursorScreenPos().x;
            BlueprintRenderer::DrawPinIcon(c.Type, false);
            ImGui::SameLine(0.0f, 0.0f);
            width = ImGui::GetCursorScreenPos().x - before;
            ImGui::End();
        });
        // An icon advances the cursor by 24; a type without one draws nothing, so SameLine lands
        // back where it started.
        EXPECT_FLOAT_EQ(width, c.HasIcon ? 24.0f : 0.0f);
    }
}

TEST_F(BlueprintWindowTest, PinsAreFilledExactlyWhenALinkStartsOrEndsAtThem)
{
    Vantor::Blueprint& blueprint = AddBlueprint("Player");
    Vantor::IGraph& graph = EventGraph(blueprint);
    Vantor::Node& source = AddNode(graph, "Source", {{"in", PinType::Int}}, {{"out", PinType::Int}}, ImVec2(20, 60));
    Vantor::Node& sink =
        AddNode(graph, "Sink", {{"a", PinType::Int}, {"b", PinType::Int}}, {{"sum", PinType::Int}}, ImVec2(300, 60));
    Connect(graph, source.Outputs[0], sink.Inputs[0]);
    Rig.Settle(Body);

    // Dark fill the renderer puts inside unfilled pins; its absence inside a pin's box means the
    // pin was drawn filled.
    const ImU32 inner = IM_COL32(32, 32, 32, 255);
    const ImU32 intColour = ImGui::ColorConvertFloat4ToU32(BlueprintRenderer::GetPinColour(PinType::Int));
    struct Case
    {
        const char* Name;
        uint32_t Pin;
        bool Filled;
    };
    const Case cases[] = {
        {.Name = "linked output", .Pin = source.Outputs[0].ID, .Filled = true},
        {.Name = "linked input", .Pin = sink.Inputs[0].ID, .Filled = true},
        {.Name = "free input", .Pin = source.Inputs[0].ID, .Filled = false},
        {.Name = "free input beside a linked one", .Pin = sink.Inputs[1].ID, .Filled = false},
        {.Name = "free output", .Pin = sink.Outputs[0].ID, .Filled = false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.Name);
        const Canvas::DrawnPin* pin = DrawnPin(blueprint, c.Pin);
        ASSERT_NE(pin, nullptr);
        EXPECT_GT(VerticesOfColour(intColour, pin->Min, pin->Max), 0u);
        // Every pin shows its type colour, and only unlinked pins show the inner dark colour as
        // well.
        EXPECT_EQ(VerticesOfColour(inner, pin->Min, pin->Max) > 0, !c.Filled);
    }
}

TEST_F(BlueprintWindowTest, OutputsEndAtTheColumnOfTitlePlusWidestOutputName)
{
    Vantor::Blueprint& blueprint = AddBlueprint("Player");
    Vantor::IGraph& graph = EventGraph(blueprint);
    Vantor::Node& wide = AddNode(graph, "A rather long title", {{"in", PinType::Float}},
                                 {{"x", PinType::Float}, {"a longer name", PinType::Float}}, ImVec2(20, 60));
    Vantor::Node& small = AddNode(graph, "T", {}, {{"o", PinType::Bool}}, ImVec2(20, 300));
    Rig.Settle(Body);

    // Style values are per context, so the rig's context must be current before the spacing is
    // read.
    ImGui::SetCurrentContext(Rig.Context());
    const float spacing = ImGui::GetStyle().ItemSpacing.x;
    struct Case
    {
        const char* Name;
        const Vantor::Node* Node;
        float Column;
    };
    const Case cases[] = {
        {.Name = "title plus widest name",
         .Node = &wide,
         .Column = BlueprintRenderer::TextWidth("A rather long title") + BlueprintRenderer::TextWidth("a longer name")},
        {.Name = "at least 50", .Node = &small, .Column = 50.0f},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.Name);
        EXPECT_FLOAT_EQ(BlueprintRenderer::OutputColumnWidth(*c.Node), c.Column);
        for (const Vantor::Pin& output : c.Node->Outputs)
        {
            SCOPED_TRACE(output.Name);
            const Canvas::DrawnPin* pin = DrawnPin(blueprint, output.ID);
            ASSERT_NE(pin, nullptr);
            // The name ends 26 before the column's end; the icon follows it.
            EXPECT_FLOAT_EQ(pin->Max.x - pin->Min.x, c.Column - 26.0f + spacing + 24.0f);
            // The pivot sits at the pin's right edge, where links attach.
            EXPECT_FLOAT_EQ(pin->Pivot.x, pin->Max.x);
        }
    }
}

TEST_F(BlueprintWindowTest, ADeletedBlueprintLeavesTheOpenListAndUndoDoesNotReopenIt)
{
    Vantor::Blueprint& kept = AddBlueprint("Kept");
    Vantor::Blueprint& gone = AddBlueprint("Gone");
    const Vantor::BlueprintID keptId = kept.ID, goneId = gone.ID;
    const std::string goneWindow = WindowOf(gone);
    Rig.Settle(Body);
    ASSERT_TRUE(Rig.WindowShown(goneWindow.c_str()));

    // Takes the blueprint out of the manager; the delete action holds the entry so Undo can put it
    // back.
    auto [id, entry] = Vantor::g_BlueprintManager->ExtractBlueprint(goneId);
    UI::Action::DeleteBlueprint deletion(std::move(entry), id);
    // A single frame is enough for the editor to drop an id whose blueprint is gone.
    Rig.Frame(Body);
    EXPECT_EQ(Editor.OpenBlueprints, std::vector<uint32_t>{keptId});
    EXPECT_FALSE(Rig.WindowShown(goneWindow.c_str()));

    // Undo restores the blueprint to the manager but does not add it back to OpenBlueprints.
    deletion.Undo();
    ASSERT_NE(Vantor::g_BlueprintManager->GetBlueprint(goneId), nullptr);
    Rig.Settle(Body);
    EXPECT_EQ(Editor.OpenBlueprints, std::vector<uint32_t>{keptId});
    EXPECT_FALSE(Rig.WindowShown(goneWindow.c_str()));
    // Its tabs stay for when it is opened again.
    EXPECT_EQ(Editor.OpenGraphs.at(goneId), std::vector<std::string>{"Event Graph"});
}

TEST_F(BlueprintWindowTest, TabsOfMissingGraphsCloseAndTheLastTabTakesTheEntry)
{
    Vantor::Blueprint& player = AddBlueprint("Player");
    Vantor::Blueprint& enemy = AddBlueprint("Enemy");
    player.Graphs.push_back(Vantor::CreateScope<Vantor::FunctionGraph>("Move"));
    // Tabs naming graphs the blueprint lacks, placed before and after real ones.
    Editor.OpenGraphs[player.ID] = {"Gone", "Event Graph", "Move", "Gone too"};
    Editor.OpenGraphs[enemy.ID] = {"Nothing"};
    Rig.Settle(Body);

    // Missing graphs' tabs are removed while the real ones keep their order.
    EXPECT_EQ(Editor.OpenGraphs.at(player.ID), (std::vector<std::string>{"Event Graph", "Move"}));
    // Closing the last tab takes the entry; drawing the window again starts an empty list.
    EXPECT_TRUE(Editor.OpenGraphs[enemy.ID].empty());
    EXPECT_TRUE(Rig.WindowShown(CanvasOf(player, "Move").c_str()));
    EXPECT_TRUE(Rig.WindowShown(CanvasOf(player).c_str()));
    // The enemy's window stays open without tabs.
    EXPECT_TRUE(Rig.WindowShown(WindowOf(enemy).c_str()));

    // Closing tabs one by one; closing the last one removes the blueprint's entry entirely.
    Editor.CloseGraphTab(player.ID, "Event Graph");
    EXPECT_EQ(Editor.OpenGraphs.at(player.ID), std::vector<std::string>{"Move"});
    Editor.CloseGraphTab(player.ID, "Move");
    EXPECT_FALSE(Editor.OpenGraphs.contains(player.ID));
}

TEST_F(BlueprintWindowTest, ClosingAWindowKeepsItsTabsForTheNextOpening)
{
    Vantor::Blueprint& blueprint = AddBlueprint("Player");
    Rig.Settle(Body);
    const ImGuiWindow* window = Rig.FindWindow(WindowOf(blueprint).c_str());
    ASSERT_NE(window, nullptr);
    const ImRect title = window->TitleBarRect();
    // Clicks where the close button sits: one frame padding plus half a font size in from the
    // title bar's right end, at its vertical centre.
    Rig.ClickAt(ImVec2(title.Max.x - ImGui::GetStyle().FramePadding.x - ImGui::GetFontSize() * 0.5f,
                       title.GetCenter().y),
                Body);
    // The window leaves OpenBlueprints, but its graph tabs are kept.
    EXPECT_TRUE(Editor.OpenBlueprints.empty());
    EXPECT_EQ(Editor.OpenGraphs.at(blueprint.ID), std::vector<std::string>{"Event Graph"});
}

TEST_F(BlueprintWindowTest, TheSplitterKeepsTheSideBarBetween50And500)
{
    Vantor::Blueprint& blueprint = AddBlueprint("Player");
    Rig.Settle(Body);
    const std::string window = WindowOf(blueprint);
    const VantorTest::ItemRect* splitter = Rig.FindItem(window, "##Splitter");
    ASSERT_NE(splitter, nullptr);
    // The splitter is 10 pixels wide.
    EXPECT_FLOAT_EQ(splitter->Max.x - splitter->Min.x, 10.0f);

    struct Case
    {
        const char* Name;
        float Movement;
        float Width;
    };
    const Case cases[] = {
        {.Name = "a small drag moves by the mouse", .Movement = 40.0f, .Width = 290.0f},
        {.Name = "far right stops at 500", .Movement = 900.0f, .Width = 500.0f},
        {.Name = "far left stops at 50", .Movement = -900.0f, .Width = 50.0f},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.Name);
        // Each case resets the width and settles two frames so the splitter is laid out at 250
        // before the drag.
        Editor.SideBarWidth = 250.0f;
        Rig.Settle(Body, 2);
        const VantorTest::ItemRect* item = Rig.FindItem(window, "##Splitter");
        ASSERT_NE(item, nullptr);
        const ImVec2 start = item->Centre();
        // Hover, press, move and release each take their own frame so ImGui registers a drag on
        // the splitter.
        Rig.MoveMouse(start);
        Rig.Frame(Body);
        Rig.SetMouseButton(0, true);
        Rig.Frame(Body);
        Rig.MoveMouse(ImVec2(start.x + c.Movement, start.y));
        Rig.Frame(Body);
        Rig.SetMouseButton(0, false);
        Rig.Frame(Body);
        EXPECT_FLOAT_EQ(Editor.SideBarWidth, c.Width);
    }
}

TEST_F(BlueprintWindowTest, NodesTakeTheirPositionsFromTheCanvasButGroupsKeepTheirOwn)
{
    Vantor::Blueprint& blueprint = AddBlueprint("Player");
    Vantor::IGraph& graph = EventGraph(blueprint);
    Vantor::Node& node = AddNode(graph, "Node", {}, {{"out", PinType::Int}});
    Vantor::Node& group = *graph.AddNode(Vantor::GroupNode::CreateNode("Box"));
    node.Position = vek::Vector2<float>(120.0f, 80.0f);
    group.Position = vek::Vector2<float>(30.0f, 40.0f);
    group.Size = vek::Vector2<float>(200.0f, 100.0f);

    // A project load hands the stored positions to the canvas.
    BlueprintRenderer::PlaceLoadedNodes(*Vantor::g_BlueprintManager);
    EXPECT_EQ(Canvas::GetNodePosition(node.ID).x, 120.0f);
    EXPECT_EQ(Canvas::GetNodePosition(group.ID).y, 40.0f);
    // An id the canvas has never seen reports FLT_MAX.
    EXPECT_EQ(Canvas::GetNodePosition(999999).x, FLT_MAX);

    Canvas::SetNodePosition(node.ID, ImVec2(-15.0f, 22.5f));
    Canvas::SetNodePosition(group.ID, ImVec2(5.0f, 6.0f));
    Rig.Settle(Body);
    // After frames, a plain node's Position follows the canvas, while the group keeps its stored
    // position and size.
    EXPECT_EQ(node.Position, vek::Vector2<float>(-15.0f, 22.5f));
    EXPECT_EQ(group.Position, vek::Vector2<float>(30.0f, 40.0f));
    EXPECT_EQ(group.Size, vek::Vector2<float>(200.0f, 100.0f));
    // The canvas draws the group box at its own position, with the size it was given.
    const Canvas::Canvas* canvas = DrawnCanvas(blueprint);
    ASSERT_NE(canvas, nullptr);
    ASSERT_EQ(canvas->Nodes.size(), 2u);
    EXPECT_EQ(canvas->Nodes[1].Id, group.ID);
    // Screen x is the canvas origin plus scroll plus the canvas position, here 5.
    EXPECT_FLOAT_EQ(canvas->Nodes[1].Min.x, canvas->Origin.x + canvas->Scroll.x + 5.0f);
    EXPECT_GE(canvas->Nodes[1].Max.y - canvas->Nodes[1].Min.y, 100.0f);
}

TEST_F(BlueprintWindowTest, LinksAreDrawnOnlyBetweenPinsDrawnInTheFrame)
{
    Vantor::Blueprint& blueprint = AddBlueprint("Player");
    Vantor::IGraph& graph = EventGraph(blueprint);
    Vantor::Node& a = AddNode(graph, "A", {}, {{"out", PinType::Int}}, ImVec2(20, 60));
    Vantor::Node& b = AddNode(graph, "B", {{"in", PinType::Int}}, {}, ImVec2(300, 60));
    const Vantor::Link& drawn = Connect(graph, a.Outputs[0], b.Inputs[0]);
    const uint32_t drawnId = drawn.ID;
    // A second link to pin 77777, which no node has; it is not recorded or drawn.
    graph.Links.emplace_back(a.Outputs[0].ID, 77777u, vek::Vector4<float>(1.0f, 0.0f, 0.0f, 1.0f));
    Rig.Settle(Body);

    const Canvas::Canvas* canvas = DrawnCanvas(blueprint);
    ASSERT_NE(canvas, nullptr);
    ASSERT_EQ(canvas->Links.size(), 1u);
    EXPECT_EQ(canvas->Links[0].Id, drawnId);
    // The recorded link is drawn 2 pixels thick.
    EXPECT_FLOAT_EQ(canvas->Links[0].Thickness, 2.0f);
}

TEST_F(BlueprintWindowTest, DraggingANodeMovesItAndDraggingTheBackgroundPansTheView)
{
    Vantor::Blueprint& blueprint = AddBlueprint("Player");
    Vantor::Node& node = AddNode(EventGraph(blueprint), "Node", {}, {{"out", PinType::Int}}, ImVec2(40.0f, 60.0f));
    Rig.Settle(Body);
    const Canvas::Canvas* canvas = DrawnCanvas(blueprint);
    ASSERT_NE(canvas, nullptr);
    ASSERT_EQ(canvas->Nodes.size(), 1u);

    // The move is split in two steps, with an extra frame after release so the canvas can finish
    // the drag before the checks.
    auto drag = [&](ImVec2 from, ImVec2 by, int button) {
        Rig.MoveMouse(from);
        Rig.Frame(Body);
        Rig.SetMouseButton(button, true);
        Rig.Frame(Body);
        Rig.MoveMouse(ImVec2(from.x + by.x * 0.5f, from.y + by.y * 0.5f));
        Rig.Frame(Body);
        Rig.MoveMouse(ImVec2(from.x + by.x, from.y + by.y));
        Rig.Frame(Body);
        Rig.SetMouseButton(button, false);
        Rig.Frame(Body);
        Rig.Frame(Body);
    };
    // By its title, away from the pins.
    drag(ImVec2(canvas->Nodes[0].Min.x + 12.0f, canvas->Nodes[0].Min.y + 12.0f), ImVec2(30.0f, 20.0f), 0);
    // The node starts at 40, 60 and moves by the mouse's 30, 20, ending at 70, 80; the dragged
    // node also becomes the selection.
    EXPECT_EQ(node.Position, vek::Vector2<float>(70.0f, 80.0f));
    EXPECT_EQ(canvas->SelectedNodes, std::vector<uint32_t>{node.ID});

    const ImVec2 scroll = canvas->Scroll;
    // A right-button drag on empty background, away from the node, changes the scroll by exactly
    // the mouse movement.
    drag(ImVec2(canvas->Origin.x + 400.0f, canvas->Origin.y + 400.0f), ImVec2(-50.0f, 25.0f), 1);
    EXPECT_FLOAT_EQ(canvas->Scroll.x, scroll.x - 50.0f);
    EXPECT_FLOAT_EQ(canvas->Scroll.y, scroll.y + 25.0f);
    // Panning moves the view, not the node.
    EXPECT_EQ(node.Position, vek::Vector2<float>(70.0f, 80.0f));
}

TEST_F(BlueprintWindowTest, ARenamedBlueprintIsShownUnderItsNewTitleAsANewWindow)
{
    Vantor::Blueprint& blueprint = AddBlueprint("Player");
    Rig.Settle(Body);
    const std::string before = WindowOf(blueprint);
    ASSERT_TRUE(Rig.WindowShown(before.c_str()));

    // RenameBlueprint returns the name it applied, which is checked before the frame.
    ASSERT_EQ(Vantor::g_BlueprintManager->RenameBlueprint(blueprint.ID, "Hero"), "Hero");
    Rig.Frame(Body);
    const std::string id = std::to_string(blueprint.ID);
    // The title is Name.bp with the id, plus a ## suffix; ImGui hashes the whole string, so a new
    // name means a new window.
    const std::string after = "Hero.bp | id: " + id + "##" + id;
    EXPECT_TRUE(Rig.WindowShown(after.c_str()));
    EXPECT_FALSE(Rig.WindowShown(before.c_str()));
    EXPECT_NE(Rig.FindWindow(after.c_str()), Rig.FindWindow(before.c_str()));
    // The canvas title depends only on the graph name and the id, so the canvas window stays
    // shown.
    EXPECT_TRUE(Rig.WindowShown(CanvasOf(blueprint).c_str()));
}
