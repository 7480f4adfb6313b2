/*
 * Tests the node palette data and its popups in the blueprint editor. The plain tests walk
 * UI::NodePalette(), a list of trees that each hold items and labelled sub-trees. They check the
 * order and counts, and that each item's type string builds a node both through its tree and
 * through Vantor::NodeFactory. PaletteTest opens a blueprint's event graph, settles the rig and
 * keeps a point inside the canvas. The popup tests right-click there or inject a context menu,
 * click menu items by label, and then check the graph, the canvas positions and the drawn or
 * logged text.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "Vantor/Blueprint/Node/Node.h"
#include "Vantor/Utilities/EnumNames.h"
#include "Window/Blueprint/NodePalette.h"
#include "editor_blueprint/BlueprintEditorTest.h"
#include "editor_ui/LoggedText.h"
#include "support/TestSupport.h"

// The node palette, the "Create New Node" popup and the node, pin and link menus.
namespace
{
    using namespace BlueprintEditorTest;
    using UI::BlueprintRenderer;
    namespace Canvas = UI::NodeCanvas;

    // Linear search of the palette by tree label; nullptr when no tree has that label.
    const UI::PaletteTree* Tree(const std::string& label)
    {
        for (const UI::PaletteTree& tree : UI::NodePalette())
            if (tree.Label == label)
                return &tree;
        return nullptr;
    }

    // The same search within one tree's sub-trees.
    const UI::PaletteSubTree* SubTree(const UI::PaletteTree& tree, const std::string& label)
    {
        for (const UI::PaletteSubTree& sub : tree.SubTrees)
            if (sub.Label == label)
                return &sub;
        return nullptr;
    }

    class PaletteTest : public BlueprintEditorFixture
    {
    protected:
        void SetUp() override
        {
            BlueprintEditorFixture::SetUp();
            Blueprint = &AddBlueprint("Player");
            Graph = &EventGraph(*Blueprint);
            Rig.Settle(Body);
            const Canvas::Canvas* canvas = DrawnCanvas(*Blueprint);
            ASSERT_NE(canvas, nullptr);
            // A point inside the drawn canvas, used as the right-click spot; with no scroll it is
            // canvas point (150, 120).
            Inside = ImVec2(canvas->Origin.x + 150.0f, canvas->Origin.y + 120.0f);
        }

        // Right-clicks the canvas at the point: the next frame opens the menu.
        void RightClick(ImVec2 point) { Rig.ClickAt(point, Body, ImGuiMouseButton_Right); }

        // Returns whether the rig found and clicked an item with this label.
        bool Click(const std::string& label) { return Rig.Click("", label, Body); }

        Vantor::Blueprint* Blueprint = nullptr;
        Vantor::IGraph* Graph = nullptr;
        ImVec2 Inside;
    };
}

TEST(NodePalette, ListsTheTreesInOrderWithTheirItemCounts)
{
    std::vector<std::string> labels;
    for (const UI::PaletteTree& tree : UI::NodePalette())
        labels.push_back(tree.Label);
    // The order is fixed by the palette, not alphabetical: "Conditional" comes before
    // "Comparison", and "Input Events" comes after "Mouse Events".
    EXPECT_EQ(labels, (std::vector<std::string>{"Action", "AI", "Animation", "Arithmetic", "Audio", "Button", "Camera",
                                                "Collision", "Conditional", "Comparison", "Constants", "Entity",
                                                "Game Events", "Health", "Mouse Events", "Input Events",
                                                "Interpolation", "Logic", "Numerical", "Physics", "Particles",
                                                "Random", "Scene", "Sprite", "Time", "Trigonometry", "Utility",
                                                "Vector Functions"}));

    struct Case
    {
        const char* Tree;
        const char* SubTree; // null: the tree's own items
        size_t Count;
        const char* First;
        const char* FirstType;
    };
    // A null SubTree checks the tree's own Items, otherwise the named sub-tree. Sub-tree items
    // carry the sub-tree label after a colon in their type string, as in "Add:Int", while tree
    // items use the name alone.
    const Case cases[] = {
        {.Tree = "Action", .SubTree = nullptr, .Count = 12, .First = "SetEntityLocation", .FirstType = "SetEntityLocation"},
        {.Tree = "Arithmetic", .SubTree = "Int", .Count = 8, .First = "Add", .FirstType = "Add:Int"},
        {.Tree = "Arithmetic", .SubTree = "vec2", .Count = 7, .First = "Add", .FirstType = "Add:vec2"},
        {.Tree = "Comparison", .SubTree = "Byte", .Count = 6, .First = "Equal", .FirstType = "Equal:Byte"},
        {.Tree = "Health", .SubTree = nullptr, .Count = 16, .First = "SetToToggleColour", .FirstType = "SetToToggleColour"},
        {.Tree = "Input Events", .SubTree = "KeyPressed", .Count = 32, .First = "A", .FirstType = "KeyPressed:A"},
        {.Tree = "Scene", .SubTree = nullptr, .Count = 3, .First = "LoadScene", .FirstType = "LoadScene"},
        {.Tree = "Time", .SubTree = nullptr, .Count = 1, .First = "World_Delta_Time", .FirstType = "World_Delta_Time"},
        {.Tree = "Vector Functions", .SubTree = "vec3", .Count = 10, .First = "Make", .FirstType = "Make:vec3"},
        {.Tree = "Numerical", .SubTree = nullptr, .Count = 12, .First = "Abs_int", .FirstType = "Abs_int"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::string(c.Tree) + (c.SubTree ? std::string(" / ") + c.SubTree : ""));
        const UI::PaletteTree* tree = Tree(c.Tree);
        ASSERT_NE(tree, nullptr);
        const std::vector<UI::PaletteItem>* items = &tree->Items;
        if (c.SubTree)
        {
            const UI::PaletteSubTree* sub = SubTree(*tree, c.SubTree);
            ASSERT_NE(sub, nullptr);
            items = &sub->Items;
        }
        ASSERT_EQ(items->size(), c.Count);
        EXPECT_EQ(items->front().Name, c.First);
        EXPECT_EQ(items->front().TypeString, c.FirstType);
    }
    for (const UI::PaletteItem& item : SubTree(*Tree("Arithmetic"), "vec4")->Items)
        EXPECT_NE(item.Name, "Mod");
    EXPECT_EQ(Tree("Input Events")->SubTrees.back().Items.back().TypeString, "KeyReleased:Escape");
}

// Each item is built twice, by the tree's Create and by NodeFactory given the tree's category
// name, and both must agree on whether a node results. A built node must have the tree's category
// and a stored type string that starts with the item's. Feeding that string back to the factory
// must give a node with the same string and name.
TEST_F(PaletteTest, EveryItemsTypeStringBuildsItsNodeThroughTheFactory)
{
    size_t built = 0;
    std::vector<std::string> refused;
    auto check = [&](const UI::PaletteTree& tree, const UI::PaletteItem& item) {
        SCOPED_TRACE(tree.Label + " / " + item.TypeString);
        Vantor::Scope<Vantor::Node> direct = tree.Create(item.TypeString);
        const std::string category(Vantor::EnumName(tree.Category));
        Vantor::Scope<Vantor::Node> byFactory = Vantor::NodeFactory(category, item.TypeString);
        EXPECT_EQ(direct == nullptr, byFactory == nullptr);
        if (!direct)
        {
            refused.push_back(item.TypeString);
            return;
        }
        ++built;
        EXPECT_EQ(direct->Category, tree.Category);
        // The node's stored form names the item's kind and makes an equal node again.
        EXPECT_TRUE(direct->GetTypeInString().starts_with(item.TypeString));
        Vantor::Scope<Vantor::Node> stored = Vantor::NodeFactory(category, direct->GetTypeInString());
        ASSERT_NE(stored, nullptr);
        EXPECT_EQ(stored->GetTypeInString(), direct->GetTypeInString());
        EXPECT_EQ(stored->Name, direct->Name);
    };
    for (const UI::PaletteTree& tree : UI::NodePalette())
    {
        for (const UI::PaletteItem& item : tree.Items)
            check(tree, item);
        for (const UI::PaletteSubTree& sub : tree.SubTrees)
            for (const UI::PaletteItem& item : sub.Items)
                check(tree, item);
    }
    // The collision kind makes no node of that kind.
    EXPECT_EQ(refused, std::vector<std::string>{"EventOverlapExit"});
    // A lower bound, so that adding items does not break the test.
    EXPECT_GT(built, 400u);
}

// Nested menus are opened by clicking each label in turn: tree, then sub-tree, then item.
TEST_F(PaletteTest, ChoosingAnItemAddsItsNodeWhereTheCanvasWasRightClicked)
{
    RightClick(Inside);
    ASSERT_TRUE(Click("Arithmetic"));
    ASSERT_TRUE(Click("Float"));
    ASSERT_TRUE(Click("Mul"));

    ASSERT_EQ(Graph->Nodes.size(), 1u);
    const Vantor::Node& node = *Graph->Nodes.front();
    EXPECT_EQ(node.GetTypeInString(), "Mul:Float");
    const Canvas::Canvas* canvas = DrawnCanvas(*Blueprint);
    // The node lands at the right-click point converted from screen to canvas by subtracting the
    // canvas origin and scroll, which gives (150, 120) when not scrolled.
    const ImVec2 expected(Inside.x - canvas->Origin.x - canvas->Scroll.x, Inside.y - canvas->Origin.y - canvas->Scroll.y);
    EXPECT_EQ(node.Position, vek::Vector2<float>(expected.x, expected.y));
    // The popup closed with the choice.
    EXPECT_EQ(Rig.FindItem("", "Arithmetic"), nullptr);
}

TEST_F(PaletteTest, AnItemWhoseKindMakesNoNodeAddsNothingAndClosesThePopup)
{
    RightClick(Inside);
    ASSERT_TRUE(Click("Collision"));
    // Cleared after opening the tree, so the warning found below comes from choosing the item.
    VantorTest::Log().Clear();
    ASSERT_TRUE(Click("EventOverlapExit"));
    EXPECT_TRUE(Graph->Nodes.empty());
    const std::vector<std::string> warnings = VantorTest::Log().Messages(spdlog::level::warn);
    // Instead of adding a node, the graph logs the refusal as a warning.
    EXPECT_NE(std::find(warnings.begin(), warnings.end(), "IGraph::AddNode - Invalid arguments!"), warnings.end());
    EXPECT_EQ(Rig.FindItem("", "Collision"), nullptr);
}

TEST_F(PaletteTest, AddGroupAddsABoxNamedByTheFieldEachTimeAtThePopupPoint)
{
    RightClick(Inside);
    ASSERT_TRUE(Click("Add Group"));
    // Add Group is still drawn after the first click, so a second click adds a second box at the
    // same point.
    ASSERT_TRUE(Click("Add Group"));
    ASSERT_EQ(Graph->Nodes.size(), 2u);
    for (const auto& node : Graph->Nodes)
    {
        EXPECT_EQ(node->Category, Vantor::NodeCategory::Group);
        EXPECT_EQ(node->Name, "name");
        // New boxes have zero size and take their name from Editor.GroupName, which the test
        // expects to stay "name".
        EXPECT_EQ(node->Size, vek::Vector2<float>(0.0f, 0.0f));
    }
    const ImVec2 first = Canvas::GetNodePosition(Graph->Nodes[0]->ID);
    const ImVec2 second = Canvas::GetNodePosition(Graph->Nodes[1]->ID);
    EXPECT_EQ(first.x, second.x);
    EXPECT_EQ(first.y, second.y);
    EXPECT_EQ(Editor.GroupName, "name");
}

TEST_F(PaletteTest, NodeAndLinkMenusShowFactsAndDeleteThroughTheCanvas)
{
    Vantor::Node& a = AddNode(*Graph, "A", {}, {{"out", PinType::Int}}, ImVec2(20, 60));
    Vantor::Node& b = AddNode(*Graph, "B", {{"in", PinType::Int}}, {}, ImVec2(300, 60));
    const uint32_t link = Connect(*Graph, a.Outputs[0], b.Inputs[0]).ID;
    const uint32_t bId = b.ID;
    Rig.Settle(Body);
    const std::string canvas = CanvasOf(*Blueprint);

    // A node that is gone since the right-click: no Delete item.
    Context->InjectContextMenu(canvas, Canvas::ContextTarget::Node, 65000);
    Rig.Settle(Body, 2);
    EXPECT_EQ(Editor.ContextNodeId, 65000u);
    EXPECT_EQ(Rig.FindItem("", "Delete"), nullptr);
    // A left click away from the menu dismisses it before the next menu is injected.
    Rig.ClickAt(ImVec2(5.0f, 700.0f), Body);

    // The link menu's Delete removes the link from the graph and from the input pin's list.
    Context->InjectContextMenu(canvas, Canvas::ContextTarget::Link, link);
    Rig.Settle(Body, 2);
    ASSERT_TRUE(Click("Delete"));
    EXPECT_TRUE(Graph->Links.empty());
    EXPECT_TRUE(b.Inputs[0].Links.empty());

    Context->InjectContextMenu(canvas, Canvas::ContextTarget::Node, bId);
    Rig.Settle(Body, 2);
    ASSERT_TRUE(Click("Delete"));
    ASSERT_EQ(Graph->Nodes.size(), 1u);
    EXPECT_EQ(Graph->Nodes.front()->Name, "A");
}

TEST_F(PaletteTest, ThePinMenuNamesThePinAndItsNodeOrSaysThePinIsUnknown)
{
    Vantor::Node& node = AddNode(*Graph, "A", {{"in", PinType::Int}}, {{"out", PinType::Int}}, ImVec2(20, 60));
    Vantor::Pin& orphan = node.Inputs[0];
    orphan.NodeID = 0xFFFFFFFFu;
    Rig.Settle(Body);
    const std::string canvas = CanvasOf(*Blueprint);
    // Formats the pin ID as a pointer with %p, the same way the menu prints it, so the expected
    // text does not depend on how the platform writes pointers.
    const auto pinId = [](const Vantor::Pin& pin) {
        char text[32];
        std::snprintf(text, sizeof(text), "ID: %p", reinterpret_cast<void*>(static_cast<uintptr_t>(pin.ID)));
        return std::string(text);
    };

    struct Case
    {
        const char* Name;
        uint32_t Pin;
        std::vector<std::string> Lines;
    };
    const Case cases[] = {
        {.Name = "with its node", .Pin = node.Outputs[0].ID,
         .Lines = {"Pin Context Menu", pinId(node.Outputs[0]), "Node: " + std::to_string(node.ID)}},
        {.Name = "without a node", .Pin = orphan.ID, .Lines = {"Pin Context Menu", pinId(orphan), "Node: <none>"}},
        {.Name = "unknown", .Pin = 65000, .Lines = {"Pin Context Menu", "Unknown pin: 65000"}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.Name);
        Context->InjectContextMenu(canvas, Canvas::ContextTarget::Pin, c.Pin);
        Rig.Settle(Body, 2);
        EXPECT_EQ(Editor.ContextPinId, c.Pin);
        const std::string text = EditorTest::LoggedText(Rig, Body);
        size_t at = 0;
        for (const std::string& line : c.Lines)
        {
            // Each search starts where the previous line was found, so the lines must appear in
            // this order; once one line is missing, the searches after it start at npos and fail
            // too.
            at = text.find(line, at);
            EXPECT_NE(at, std::string::npos) << line << " in:\n" << text;
        }
        Rig.ClickAt(ImVec2(5.0f, 700.0f), Body);
    }
}

// Opens the Create New Node popup, hovers its "(?)" item and expects the filter help lines to
// appear in order in the drawn text.
TEST_F(PaletteTest, HoveringTheQuestionMarkOfTheNewNodePopupExplainsTheFilter)
{
    RightClick(Inside);
    Rig.Settle(Body);
    const VantorTest::ItemRect* help = Rig.FindItem("", "(?)");
    ASSERT_NE(help, nullptr);
    Rig.MoveMouse(help->Centre());
    Rig.Settle(Body);
    const std::string text = EditorTest::LoggedText(Rig, Body);
    size_t at = 0;
    for (const char* line : {"Filter Usage:", "  \"xxx\"      display lines containing \"xxx\"",
                             "  \"xxx,yyy\"  display lines containing \"xxx\" or \"yyy\"",
                             "  \"-xxx\"     hide lines containing \"xxx\""})
    {
        at = text.find(line, at);
        EXPECT_NE(at, std::string::npos) << line << " in:\n" << text;
    }
}
