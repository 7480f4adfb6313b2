/*
 * Checks how nodes number and log their pins, how type strings are split, how a node serializes,
 * how links take ids, and how NodeFactory builds or refuses TestNode objects. Element ids come
 * from g_BlueprintManager->ElementIDs, which the fixture makes fresh, so the ids in each test
 * start at 1. Pins draw their ids as they are added. NodeFactory takes a category text and a type
 * string and, for Utility and Conditional, reaches TestNode::CreateNode.
 */
#include "BlueprintTestSupport.h"

#include <fmt/format.h>

#include "Vantor/Blueprint/Node/Link.h"
#include "Vantor/Serializer/Public/JsonWriter.h"

using namespace Vantor;

namespace BlueprintTest
{
    namespace
    {
        // A node of no kind, to add pins to.
        class PlainNode : public Node
        {
        public:
            // Returns no script; these tests never run the node.
            NodeScript::INodeScript* CreateScript(uint32_t) override { return nullptr; }
            std::string GetTypeInString() const override { return "Plain"; }
        };
    }

    class NodeTest : public Fixture
    {
    };

    // Pin ids come from the element id manager, not from the node's id 77, so the six pins take 1
    // to 6 in the order they are added.
    TEST_F(NodeTest, DataPinsAreNumberedPerSideAndFlowPinsCarryTheCountBeforeThem)
    {
        PlainNode node;
        node.ID = 77;
        node.AddInput("in", PinType::Flow);
        node.AddInput("a", PinType::Int);
        node.AddInput("", PinType::Flow);
        node.AddInput("b", PinType::Float);
        node.AddOutput("out", PinType::Flow);
        node.AddOutput("x", PinType::Bool);

        struct Expected
        {
            uint32_t ID;
            PinType Type;
            uint8_t Index;
            PinKind Kind;
        };
        // Data pins count 0, 1 on each side; a flow pin's Index is the number of data pins before
        // it on its side, so the second flow input, after "a", has 1.
        const Expected inputs[] = {{1, PinType::Flow, 0, PinKind::Input},
                                   {2, PinType::Int, 0, PinKind::Input},
                                   {3, PinType::Flow, 1, PinKind::Input},
                                   {4, PinType::Float, 1, PinKind::Input}};
        const Expected outputs[] = {{5, PinType::Flow, 0, PinKind::Output}, {6, PinType::Bool, 0, PinKind::Output}};
        ASSERT_EQ(node.Inputs.size(), 4u);
        ASSERT_EQ(node.Outputs.size(), 2u);
        for (size_t i = 0; i < 6; ++i)
        {
            SCOPED_TRACE(i);
            const Pin& pin = i < 4 ? node.Inputs[i] : node.Outputs[i - 4];
            const Expected& expected = i < 4 ? inputs[i] : outputs[i - 4];
            EXPECT_EQ(pin.ID, expected.ID);
            EXPECT_EQ(pin.Type, expected.Type);
            EXPECT_EQ(pin.Index, expected.Index);
            EXPECT_EQ(pin.Kind, expected.Kind);
            EXPECT_EQ(pin.NodeID, 77u);
            EXPECT_TRUE(pin.Links.empty());
        }
        EXPECT_EQ(node.Inputs[1].Name, "a");
        EXPECT_EQ(node.DataInputs, 2);
        EXPECT_EQ(node.DataOutputs, 1);

        // Each added pin logs its side and id at info level on the Vantor logger.
        const auto lines = VantorTest::Log().Lines();
        std::vector<std::string> logged;
        for (const auto& line : lines)
        {
            EXPECT_EQ(line.Logger, "Vantor");
            EXPECT_EQ(line.Level, spdlog::level::info);
            logged.push_back(line.Message);
        }
        EXPECT_EQ(logged, (std::vector<std::string>{"Input 1", "Input 2", "Input 3", "Input 4", "Output 5",
                                                     "Output 6"}));
    }

    TEST_F(NodeTest, OnlyFlowPinsLeaveTheDataCountsAtZero)
    {
        PlainNode node;
        node.AddInput("", PinType::Flow);
        node.AddOutput("", PinType::Flow);
        node.AddOutput("", PinType::Flow);
        EXPECT_EQ(node.DataInputs, 0);
        EXPECT_EQ(node.DataOutputs, 0);
        // With no data pins, every flow pin's Index stays 0.
        for (const Pin& pin : node.Outputs)
            EXPECT_EQ(pin.Index, 0);
    }

    TEST_F(NodeTest, SplitKeepsEmptyPieces)
    {
        struct Case
        {
            std::string Text;
            std::vector<std::string> Pieces;
        };
        // An empty text gives one empty piece, not none, and a separator at either end gives an
        // empty piece on that side.
        const Case cases[] = {
            {.Text = "Add:Float", .Pieces = {"Add", "Float"}},
            {.Text = "a::b", .Pieces = {"a", "", "b"}},
            {.Text = "Add:", .Pieces = {"Add", ""}},
            {.Text = ":x", .Pieces = {"", "x"}},
            {.Text = "", .Pieces = {""}},
            {.Text = "Pi", .Pieces = {"Pi"}},
            {.Text = "LocalGetter:Int:Speed", .Pieces = {"LocalGetter", "Int", "Speed"}},
        };
        for (const Case& c : cases)
        {
            SCOPED_TRACE(c.Text);
            EXPECT_EQ(Split(c.Text, ":"), c.Pieces);
        }
    }

    TEST_F(NodeTest, SerializeWritesNameSizeAndPosition)
    {
        PlainNode node;
        node.Name = "Add:Int";
        node.Position = {10.0f, 20.0f};
        JsonWriter writer;
        writer.StartObject();
        node.Serialize(writer);
        writer.EndObject();
        // Size is never set, so both of its values are written as 0.0.
        EXPECT_STREQ(writer.GetString(), R"({
    "Node": {
        "Name": "Add:Int",
        "Size": [
            0.0,
            0.0
        ],
        "Position": [
            10.0,
            20.0
        ]
    }
})");
    }

    TEST_F(NodeTest, LinkTakesAFreshIdAndLogsOnTheAppLogger)
    {
        // Uses up id 1 first, so the link's own id is 2.
        g_BlueprintManager->ElementIDs.GenerateID();
        const Link link(4, 9, {255.0f, 255.0f, 255.0f, 255.0f});
        EXPECT_EQ(link.ID, 2u);
        EXPECT_EQ(link.Start, 4u);
        EXPECT_EQ(link.End, 9u);
        EXPECT_EQ(link.Colour, (vek::Vector4<float>{255.0f, 255.0f, 255.0f, 255.0f}));
        const auto lines = VantorTest::Log().Lines();
        ASSERT_EQ(lines.size(), 1u);
        EXPECT_EQ(lines[0].Logger, "App");
        EXPECT_EQ(lines[0].Message, "NodeEditor: New link 2, start: 4, end: 9");
    }

    TEST_F(NodeTest, CategoryAndPinTypeNamesAreTheStoredTexts)
    {
        // END is the last value, 34, so the count of 35 includes END.
        EXPECT_EQ(EnumCount<NodeCategory>(), 35u);
        EXPECT_EQ(EnumName(NodeCategory::Conditional), "Conditional");
        EXPECT_EQ(static_cast<int>(NodeCategory::Conditional), 13);
        EXPECT_EQ(EnumName(NodeCategory::Health), "Health");
        EXPECT_EQ(static_cast<int>(NodeCategory::END), 34);
        EXPECT_EQ(EnumName(PinType::vec4), "vec4");
        EXPECT_EQ(EnumCast<PinType>("Vector"), PinType::Vector);
    }

    TEST_F(NodeTest, FactoryMakesNodesThroughTheTable)
    {
        // The node takes id 1 and its pins A, B and Sum take 2, 3 and 4, so Inputs[1], pin B, has
        // id 3.
        Scope<Node> node = NodeFactory("Utility", "Add");
        ASSERT_TRUE(node);
        EXPECT_EQ(node->ID, 1u);
        EXPECT_EQ(node->Category, NodeCategory::Utility);
        EXPECT_EQ(node->GetTypeInString(), "Add");
        EXPECT_EQ(node->Inputs[1].ID, 3u);

        Scope<Node> branch = NodeFactory("Conditional", "Branch");
        ASSERT_TRUE(branch);
        EXPECT_EQ(branch->Category, NodeCategory::Conditional);
    }

    TEST_F(NodeTest, FactoryRefusals)
    {
        struct Case
        {
            const char* Category;
            const char* Type;
            std::vector<std::string> Warnings;
            unsigned int IdsDrawn;
        };
        // IdsDrawn counts the element ids used before the refusal. A rejected category stops
        // before TestNode::CreateNode and draws none; only the lowercase "utility" warns, while
        // Function, GUI and END fail silently. Any refusal inside CreateNode has already drawn the
        // node's id, and "Number" without an argument counts as corrupted.
        const Case cases[] = {
            {.Category = "utility", .Type = "Add", .Warnings = {"No Category"}, .IdsDrawn = 0},
            {.Category = "Function", .Type = "Add", .Warnings = {}, .IdsDrawn = 0},
            {.Category = "GUI", .Type = "", .Warnings = {}, .IdsDrawn = 0},
            {.Category = "END", .Type = "Add", .Warnings = {}, .IdsDrawn = 0},
            {.Category = "Utility",
             .Type = "Sub",
             .Warnings = {"CreateNode class BlueprintTest::TestNode : type Sub does not exist"},
             .IdsDrawn = 1},
            {.Category = "Utility", .Type = "END", .Warnings = {}, .IdsDrawn = 1},
            {.Category = "Utility",
             .Type = "Number",
             .Warnings = {"CreateNode class BlueprintTest::TestNode : typeinfo (Number) corrupted"},
             .IdsDrawn = 1},
        };
        for (const Case& c : cases)
        {
            SCOPED_TRACE(fmt::format("{} {}", c.Category, c.Type));
            // A fresh manager per case, so the next id after the refusal is IdsDrawn + 1.
            g_BlueprintManager = CreateScope<BlueprintManager>();
            VantorTest::Log().Clear();
            EXPECT_EQ(NodeFactory(c.Category, c.Type), nullptr);
            EXPECT_EQ(Warnings(), c.Warnings);
            EXPECT_EQ(g_BlueprintManager->ElementIDs.GenerateID(), c.IdsDrawn + 1);
        }
    }

    TEST_F(NodeTest, FactoryRefusesANodeWhosePinsGotNoId)
    {
        auto& ids = g_BlueprintManager->ElementIDs;
        while (ids.FreeIDs.size() > 2)
            ids.GenerateID();
        // The node and its first pin get ids; its second pin and output do not.
        EXPECT_EQ(NodeFactory("Utility", "Add"), nullptr);
        // Running out of ids while the pins are added logs an error, and the factory then gives no
        // node.
        EXPECT_FALSE(Errors().empty());
    }
}
