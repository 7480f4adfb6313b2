/*
 * Tests the blueprint link rules, the cast table and the deletion helpers, both as plain functions
 * on a graph and through requests injected into the drawn canvas. LinkRuleTest builds one event
 * graph with two nodes, Left at (40, 100) and Right at (400, 300), whose pins pair up into one
 * case per rule. It also links Left's Int output to Right's "linked" input and Left's Flow output
 * to Right's Flow input before any test runs. The canvas tests settle the rig, inject a drag, a
 * deletion or real input, and run a frame. They then read the graph's Nodes and Links and each
 * pin's own Links list.
 */
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <utility>
#include <vector>

#include "Vantor/Utilities/EnumNames.h"
#include "Window/Blueprint/LinkRules.h"
#include "editor_blueprint/BlueprintEditorTest.h"
#include "support/TestSupport.h"

// The link rules, the cast table and deletions: as functions on a graph and
// through the canvas's requests.
namespace
{
    using namespace BlueprintEditorTest;
    using UI::BlueprintRenderer;
    using UI::LinkRules::Outcome;
    namespace Canvas = UI::NodeCanvas;

    // Two nodes whose pins cover the rules: Left's outputs feed Right's inputs.
    class LinkRuleTest : public BlueprintEditorFixture
    {
    protected:
        void SetUp() override
        {
            BlueprintEditorFixture::SetUp();
            Blueprint = &AddBlueprint("Player");
            Graph = &EventGraph(*Blueprint);
            // Left's only input, "own", lets an output be paired with an input of its own node,
            // which rule 3 refuses.
            Left = &AddNode(*Graph, "Left", {{"own", PinType::Int}},
                            {{"int", PinType::Int},
                             {"flow", PinType::Flow},
                             {"string", PinType::String},
                             {"bool", PinType::Bool},
                             {"entity", PinType::Entity},
                             {"v2", PinType::vec2},
                             {"set", PinType::Vector}},
                            ImVec2(40.0f, 100.0f));
            // Right gives each rule a target: "int" and "v2" match exactly, "float", "entity",
            // "int2" and "v4" take part in casts, and "linked" is taken in SetUp so that a second
            // source is refused.
            Right = &AddNode(*Graph, "Right",
                             {{"int", PinType::Int},
                              {"float", PinType::Float},
                              {"flow", PinType::Flow},
                              {"entity", PinType::Entity},
                              {"int2", PinType::Int},
                              {"v2", PinType::vec2},
                              {"v4", PinType::vec4},
                              {"linked", PinType::Int}},
                             {{"out", PinType::Int}, {"flowOut", PinType::Flow}}, ImVec2(400.0f, 300.0f));
            // The Int output already feeds one input, the Flow output one Flow input.
            Connect(*Graph, Out("int"), In("linked"));
            // Made second, so this link sits at Graph->Links[1] after the Int link at [0]; the
            // deletion test expects its log lines in that order.
            Connect(*Graph, Out("flow"), *Pin(Right->Inputs, "flow"));
        }

        // Linear search by name that returns the first match, or nullptr when the node has no such
        // pin.
        static Vantor::Pin* Pin(std::vector<Vantor::Pin>& pins, const std::string& name)
        {
            for (Vantor::Pin& pin : pins)
                if (pin.Name == name)
                    return &pin;
            return nullptr;
        }
        // Out and In dereference the search result, so callers must pass a name the node has.
        Vantor::Pin& Out(const std::string& name) { return *Pin(Left->Outputs, name); }
        Vantor::Pin& In(const std::string& name) { return *Pin(Right->Inputs, name); }

        // Set in SetUp; Left is no longer usable once a test deletes that node.
        Vantor::Blueprint* Blueprint = nullptr;
        Vantor::IGraph* Graph = nullptr;
        Vantor::Node* Left = nullptr;
        Vantor::Node* Right = nullptr;
    };

    // Expected stroke colours, as the case table pairs them: red for refusals by rules 1 to 3,
    // pink for rules 4 and 8, green for every link or cast.
    const ImVec4 kRed{1.0f, 0.0f, 0.0f, 1.0f};
    const ImVec4 kPink{1.0f, 128 / 255.0f, 128 / 255.0f, 1.0f};
    const ImVec4 kGreen{128 / 255.0f, 1.0f, 128 / 255.0f, 1.0f};

    // EXPECT_FLOAT_EQ allows a few units in the last place, so colours built from n / 255.0f still
    // match.
    void ExpectColour(const ImVec4& actual, const ImVec4& expected)
    {
        EXPECT_FLOAT_EQ(actual.x, expected.x);
        EXPECT_FLOAT_EQ(actual.y, expected.y);
        EXPECT_FLOAT_EQ(actual.z, expected.z);
        EXPECT_FLOAT_EQ(actual.w, expected.w);
    }
}

// Judge tries the rules in order and the test expects the number of the first one that matches, so
// cases that could match two rules show which one wins. A linked input paired with another input
// reports the kind (2) before the linked input (4). A String output paired with the linked input
// reports 4 before the incompatible type (8).
TEST_F(LinkRuleTest, TheFirstMatchingRuleDecidesEveryPinPair)
{
    // Taken before the table, so the end of the test can check that judging every pair left the
    // link made in SetUp in place.
    Vantor::Pin& linkedFlowInput = *Pin(Right->Inputs, "flow");
    struct Case
    {
        const char* Name;
        Vantor::Pin* Start;
        Vantor::Pin* Other;
        int Rule;
        const char* Label;
        Outcome Result;
        ImVec4 Colour;
        float Thickness;
    };
    const Case cases[] = {
        {.Name = "a pin to itself", .Start = &Out("int"), .Other = &Out("int"), .Rule = 1,
         .Label = "x Linking pin to itself", .Result = Outcome::Refuse, .Colour = kRed, .Thickness = 2.0f},
        {.Name = "output to output", .Start = &Out("int"), .Other = Pin(Right->Outputs, "out"), .Rule = 2,
         .Label = "x Incompatible Pin Kind", .Result = Outcome::Refuse, .Colour = kRed, .Thickness = 2.0f},
        {.Name = "a linked input to another input reports the kind first", .Start = &In("linked"),
         .Other = &In("int"), .Rule = 2, .Label = "x Incompatible Pin Kind", .Result = Outcome::Refuse,
         .Colour = kRed, .Thickness = 2.0f},
        {.Name = "to an input of the same node", .Start = &Out("int"), .Other = Pin(Left->Inputs, "own"), .Rule = 3,
         .Label = "x Cannot connect to self", .Result = Outcome::Refuse, .Colour = kRed, .Thickness = 1.0f},
        {.Name = "an incompatible type to a linked input reports the input", .Start = &Out("string"),
         .Other = &In("linked"), .Rule = 4, .Label = "Too many inputs", .Result = Outcome::Refuse, .Colour = kPink,
         .Thickness = 1.0f},
        {.Name = "a linked Flow output", .Start = &Out("flow"), .Other = Pin(Right->Inputs, "flow"), .Rule = 4,
         .Label = "Too many inputs", .Result = Outcome::Refuse, .Colour = kPink, .Thickness = 1.0f},
        {.Name = "same types", .Start = &Out("int"), .Other = &In("int"), .Rule = 6, .Label = "+ Create Link",
         .Result = Outcome::MakeLink, .Colour = kGreen, .Thickness = 4.0f},
        {.Name = "dragged from the input", .Start = &In("int"), .Other = &Out("int"), .Rule = 6,
         .Label = "+ Create Link", .Result = Outcome::MakeLink, .Colour = kGreen, .Thickness = 4.0f},
        {.Name = "vec2 to vec2", .Start = &Out("v2"), .Other = &In("v2"), .Rule = 6, .Label = "+ Create Link",
         .Result = Outcome::MakeLink, .Colour = kGreen, .Thickness = 4.0f},
        {.Name = "Int to Float", .Start = &Out("int"), .Other = &In("float"), .Rule = 7, .Label = "+ Cast to Float",
         .Result = Outcome::InsertCast, .Colour = kGreen, .Thickness = 4.0f},
        {.Name = "Bool to Entity", .Start = &Out("bool"), .Other = &In("entity"), .Rule = 7,
         .Label = "+ Cast to Int", .Result = Outcome::InsertCast, .Colour = kGreen, .Thickness = 4.0f},
        {.Name = "Entity to Int", .Start = &In("int2"), .Other = &Out("entity"), .Rule = 7, .Label = "+ Cast to Int",
         .Result = Outcome::InsertCast, .Colour = kGreen, .Thickness = 4.0f},
        {.Name = "vec2 to vec4", .Start = &Out("v2"), .Other = &In("v4"), .Rule = 7, .Label = "+ Cast to Vector4",
         .Result = Outcome::InsertCast, .Colour = kGreen, .Thickness = 4.0f},
        {.Name = "String to Int", .Start = &Out("string"), .Other = &In("int"), .Rule = 8,
         .Label = "x Incompatible Pin Type", .Result = Outcome::Refuse, .Colour = kPink, .Thickness = 1.0f},
        {.Name = "Vector to Entity", .Start = &Out("set"), .Other = &In("entity"), .Rule = 8,
         .Label = "x Incompatible Pin Type", .Result = Outcome::Refuse, .Colour = kPink, .Thickness = 1.0f},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.Name);
        // Judge accepts the two pin IDs in either order, as the cases that start from an input
        // show; its optional is empty for a pin unknown to the graph, as the last check shows.
        const std::optional<UI::LinkRules::Verdict> verdict = UI::LinkRules::Judge(*Graph, c.Start->ID, c.Other->ID);
        ASSERT_TRUE(verdict.has_value());
        EXPECT_EQ(verdict->Rule, c.Rule);
        EXPECT_STREQ(verdict->Label, c.Label);
        EXPECT_EQ(verdict->Result, c.Result);
        ExpectColour(verdict->Colour, c.Colour);
        EXPECT_FLOAT_EQ(verdict->Thickness, c.Thickness);
        // The label background follows only the outcome, not the rule: every refusal shares one
        // background, and MakeLink and InsertCast share the other.
        ExpectColour(verdict->LabelBackground, c.Result == Outcome::Refuse ? UI::LinkRules::kRefusalBackground
                                                                         : UI::LinkRules::kAcceptanceBackground);
        // The pair is oriented from the output to the input.
        if (c.Rule > 2)
        {
            // Rules 1 and 2 are skipped because both pins there have the same kind, so no
            // output-to-input order exists; from rule 3 on, a pair dragged from the input still
            // comes back with From as the output.
            EXPECT_EQ(verdict->From->Kind, Vantor::PinKind::Output);
            EXPECT_EQ(verdict->To->Kind, Vantor::PinKind::Input);
        }
    }
    // A Flow output with a link refuses a second one even to a free Flow input.
    Vantor::Node& other = AddNode(*Graph, "Other", {{"flow", PinType::Flow}}, {});
    // Rule 5 is reached here rather than rule 4 because Other's Flow input is free; only the
    // output side already carries a link.
    const auto flow = UI::LinkRules::Judge(*Graph, Out("flow").ID, other.Inputs[0].ID);
    ASSERT_TRUE(flow.has_value());
    EXPECT_EQ(flow->Rule, 5);
    EXPECT_STREQ(flow->Label, "x Too many outputs!");
    // A data output can feed any number of inputs.
    EXPECT_EQ(UI::LinkRules::Judge(*Graph, Out("int").ID, In("int2").ID)->Rule, 6);
    // A link read from a file is listed by no pin; its input still counts as linked.
    Vantor::Node& loaded = AddNode(*Graph, "Loaded", {{"in", PinType::Int}}, {});
    // Appended straight to Graph->Links with no update to either pin's Links list, so the rule 4
    // result shows that Judge finds links on the graph itself.
    Graph->Links.emplace_back(Out("int").ID, loaded.Inputs[0].ID, vek::Vector4<float>(1.0f, 1.0f, 1.0f, 1.0f));
    EXPECT_EQ(UI::LinkRules::Judge(*Graph, Out("int").ID, loaded.Inputs[0].ID)->Rule, 4);
    // A pin the graph does not have gets no verdict.
    EXPECT_FALSE(UI::LinkRules::Judge(*Graph, Out("int").ID, 65000u).has_value());
    // Judging changed nothing: the Flow input linked in SetUp still lists its link.
    EXPECT_FALSE(linkedFlowInput.Links.empty());
}

// Walks every ordered pair of PinType values, including each type with itself. For a filled cell
// it expects CastLabel to return that cell's label, and for every other pair nullptr. Flow and
// Vector appear in no cell, so they never cast. Bool, Byte, Int, Int64 and Float all reach Entity
// through "+ Cast to Int".
TEST(LinkCasts, TheCastTableOffersExactlyItsCells)
{
    using P = PinType;
    const std::map<std::pair<P, P>, std::string> filled = {
        {{P::Bool, P::Byte}, "+ Cast to Char"},     {{P::Bool, P::Int}, "+ Cast to Int"},
        {{P::Bool, P::Int64}, "+ Cast to Int64"},   {{P::Bool, P::Float}, "+ Cast to Float"},
        {{P::Bool, P::String}, "+ Cast to String"}, {{P::Bool, P::Entity}, "+ Cast to Int"},
        {{P::Byte, P::Bool}, "+ Cast to Bool"},     {{P::Byte, P::Int}, "+ Cast to Int"},
        {{P::Byte, P::Int64}, "+ Cast to Int64"},   {{P::Byte, P::Float}, "+ Cast to Float"},
        {{P::Byte, P::String}, "+ Cast to String"}, {{P::Byte, P::Entity}, "+ Cast to Int"},
        {{P::Int, P::Bool}, "+ Cast to Bool"},      {{P::Int, P::Byte}, "+ Cast to Char"},
        {{P::Int, P::Int64}, "+ Cast to Int64"},    {{P::Int, P::Float}, "+ Cast to Float"},
        {{P::Int, P::String}, "+ Cast to String"},  {{P::Int, P::Entity}, "+ Cast to Int"},
        {{P::Int64, P::Bool}, "+ Cast to Bool"},    {{P::Int64, P::Byte}, "+ Cast to Char"},
        {{P::Int64, P::Int}, "+ Cast to Int"},      {{P::Int64, P::Float}, "+ Cast to Float"},
        {{P::Int64, P::String}, "+ Cast to String"}, {{P::Int64, P::Entity}, "+ Cast to Int"},
        {{P::Float, P::Bool}, "+ Cast to Bool"},    {{P::Float, P::Byte}, "+ Cast to Char"},
        {{P::Float, P::Int}, "+ Cast to Int"},      {{P::Float, P::Int64}, "+ Cast to Int64"},
        {{P::Float, P::String}, "+ Cast to String"}, {{P::Float, P::Entity}, "+ Cast to Int"},
        {{P::vec2, P::String}, "+ Cast to String"}, {{P::vec2, P::vec3}, "+ Cast to Vector3"},
        {{P::vec2, P::vec4}, "+ Cast to Vector4"},  {{P::vec3, P::String}, "+ Cast to String"},
        {{P::vec3, P::vec2}, "+ Cast to Vector2"},  {{P::vec3, P::vec4}, "+ Cast to Vector4"},
        {{P::vec4, P::String}, "+ Cast to String"}, {{P::vec4, P::vec2}, "+ Cast to Vector2"},
        {{P::vec4, P::vec3}, "+ Cast to Vector3"},  {{P::Entity, P::Int}, "+ Cast to Int"},
        {{P::Entity, P::String}, "+ Cast to String"},
    };
    // The nested loops cover the full square of types from EnumValues, so every pair missing from
    // filled is checked to have no label.
    for (P from : Vantor::EnumValues<P>())
        for (P to : Vantor::EnumValues<P>())
        {
            SCOPED_TRACE(std::string(Vantor::EnumName(from)) + " to " + std::string(Vantor::EnumName(to)));
            const char* label = UI::LinkRules::CastLabel(from, to);
            const auto cell = filled.find({from, to});
            if (cell == filled.end())
                EXPECT_EQ(label, nullptr);
            else
            {
                // Asserted first, so a null label stops this pair before it is compared with a
                // std::string, which would need a string built from the pointer.
                ASSERT_NE(label, nullptr);
                // Comparing a const char* with a std::string compares the characters, not the
                // addresses.
                EXPECT_EQ(label, cell->second);
            }
        }
}

// The last argument of InjectLinkDrag says whether the mouse was released. Without a release the
// canvas only shows the verdict; with a release an accepted pair becomes a link.
TEST_F(LinkRuleTest, ReleasingOnAnAcceptedPinChangesTheGraphAndHoveringOnlyPreviews)
{
    Rig.Settle(Body);
    const std::string canvas = CanvasOf(*Blueprint);
    const size_t links = Graph->Links.size();

    // Hovering: the preview shows acceptance, the graph stays.
    Context->InjectLinkDrag(canvas, Out("int").ID, In("int").ID, false);
    Rig.Frame(Body);
    // This pointer is read again after later frames, so the test relies on the canvas keeping the
    // same Canvas object for this blueprint across frames.
    const Canvas::Canvas* state = DrawnCanvas(*Blueprint);
    ASSERT_NE(state, nullptr);
    EXPECT_EQ(state->Answer, Canvas::LinkAnswer::Accepted);
    // 4.0f is the thickness Judge gives accepted pairs in the rule table above.
    EXPECT_FLOAT_EQ(state->AnswerThickness, 4.0f);
    EXPECT_EQ(Graph->Links.size(), links);

    // A refusal previews in the rule's colour; releasing on it changes nothing.
    Context->InjectLinkDrag(canvas, Out("string").ID, In("int").ID, false);
    Rig.Frame(Body);
    EXPECT_EQ(state->Answer, Canvas::LinkAnswer::Rejected);
    ExpectColour(state->AnswerColour, kPink);
    // The same refused pair, now released: rule 8 refuses String to Int, so Links keeps its size.
    Context->InjectLinkDrag(canvas, Out("string").ID, In("int").ID, true);
    Rig.Frame(Body);
    EXPECT_EQ(Graph->Links.size(), links);

    // Released from the input's side: one link from the output, in its colour, listed by both pins.
    Context->InjectLinkDrag(canvas, In("int").ID, Out("int").ID, true);
    Rig.Frame(Body);
    ASSERT_EQ(Graph->Links.size(), links + 1);
    const Vantor::Link& made = Graph->Links.back();
    EXPECT_EQ(made.Start, Out("int").ID);
    EXPECT_EQ(made.End, In("int").ID);
    const ImVec4 intColour = BlueprintRenderer::GetPinColour(PinType::Int);
    // The new link takes the Int pin colour, with alpha set to 1.0.
    EXPECT_EQ(made.Colour, vek::Vector4<float>(intColour.x, intColour.y, intColour.z, 1.0f));
    // back() is used because Left's Int output already lists the SetUp link to "linked" and the
    // new id is appended after it; Right's "int" input had no link, so it lists only this one.
    EXPECT_EQ(Out("int").Links.back(), made.ID);
    EXPECT_EQ(In("int").Links, std::vector<uint32_t>{made.ID});
}

// Int to Float is rule 7, so releasing adds a Cast node and two links instead of one direct link.
TEST_F(LinkRuleTest, ACastNodeGoesHalfwayBetweenTheNodesWithTwoLinksInTheSourceColour)
{
    Rig.Settle(Body);
    const size_t nodes = Graph->Nodes.size(), links = Graph->Links.size();
    Context->InjectLinkDrag(CanvasOf(*Blueprint), Out("int").ID, In("float").ID, true);
    Rig.Frame(Body);

    ASSERT_EQ(Graph->Nodes.size(), nodes + 1);
    const Vantor::Node& cast = *Graph->Nodes.back();
    EXPECT_EQ(cast.Category, Vantor::NodeCategory::Cast);
    // The cast's stored type names the source and target types joined by a colon.
    EXPECT_EQ(cast.GetTypeInString(), "Int:Float");
    // Halfway between the top-left corners (40, 100) and (400, 300).
    EXPECT_EQ(cast.Position, vek::Vector2<float>(220.0f, 200.0f));
    // The canvas's own position for the new node matches Node::Position, so the node is drawn
    // where it is stored.
    EXPECT_EQ(Canvas::GetNodePosition(cast.ID).x, 220.0f);
    EXPECT_EQ(Canvas::GetNodePosition(cast.ID).y, 200.0f);

    ASSERT_EQ(Graph->Links.size(), links + 2);
    // The two new links are appended in order: first source to cast, then cast to target.
    const Vantor::Link& first = Graph->Links[links];
    const Vantor::Link& second = Graph->Links[links + 1];
    EXPECT_EQ(std::make_pair(first.Start, first.End), std::make_pair(Out("int").ID, cast.Inputs[0].ID));
    EXPECT_EQ(std::make_pair(second.Start, second.End), std::make_pair(cast.Outputs[0].ID, In("float").ID));
    // Both links are expected in this one colour, given here as fixed components rather than read
    // from GetPinColour.
    const vek::Vector4<float> intColour(46 / 255.0f, 139 / 255.0f, 87 / 255.0f, 1.0f);
    EXPECT_EQ(first.Colour, intColour);
    EXPECT_EQ(second.Colour, intColour);
    EXPECT_EQ(cast.Inputs[0].Links, std::vector<uint32_t>{first.ID});
    EXPECT_EQ(cast.Outputs[0].Links, std::vector<uint32_t>{second.ID});
    // The Float input lists only the link from the cast; no direct link from Left's Int output was
    // made.
    EXPECT_EQ(In("float").Links, std::vector<uint32_t>{second.ID});
}

// Deleting a node first deletes each link that touches it, logging each one in Graph->Links order,
// and then logs the node itself. The node's ID and its pin IDs go back to the free list, but the
// link IDs do not.
TEST_F(LinkRuleTest, DeletingANodeLogsItsLinksThenItselfAndGivesItsIdsBack)
{
    Rig.Settle(Body);
    // Links[0] and Links[1] are the two SetUp links, and both start at Left, so deleting Left must
    // remove both.
    const uint32_t firstLink = Graph->Links[0].ID, secondLink = Graph->Links[1].ID;
    const uint32_t intOut = Out("int").ID, flowOut = Out("flow").ID;
    const uint32_t linkedIn = In("linked").ID, flowIn = Pin(Right->Inputs, "flow")->ID;
    // Every ID expected back on the free list: the node's own and those of each of its input and
    // output pins.
    std::vector<uint32_t> freed{Left->ID};
    for (const Vantor::Pin& pin : Left->Inputs)
        freed.push_back(pin.ID);
    for (const Vantor::Pin& pin : Left->Outputs)
        freed.push_back(pin.ID);
    // Copied now because Left points at the deleted node after the frame.
    const uint32_t leftId = Left->ID;

    // Cleared so that only the deletion lines from this frame are collected.
    VantorTest::Log().Clear();
    // Only the node is named in the request; its links are removed along with it.
    Context->InjectDeletion(CanvasOf(*Blueprint), {}, {leftId});
    Rig.Frame(Body);

    std::vector<std::string> deletions;
    for (const VantorTest::LogLine& line : VantorTest::Log().Lines())
        if (line.Message.starts_with("NodeEditor: Deleted"))
        {
            deletions.push_back(line.Message);
            EXPECT_EQ(line.Logger, "App");
            EXPECT_EQ(line.Level, spdlog::level::info);
        }
    EXPECT_EQ(deletions, (std::vector<std::string>{
                             fmt::format("NodeEditor: Deleted link {}, start: {}, end: {}", firstLink, intOut, linkedIn),
                             fmt::format("NodeEditor: Deleted link {}, start: {}, end: {}", secondLink, flowOut, flowIn),
                             fmt::format("NodeEditor: Deleted node {}, Left", leftId),
                         }));
    EXPECT_TRUE(Graph->Links.empty());
    ASSERT_EQ(Graph->Nodes.size(), 1u);
    EXPECT_TRUE(In("linked").Links.empty());
    EXPECT_TRUE(Pin(Right->Inputs, "flow")->Links.empty());

    // std::binary_search needs FreeIDs sorted in ascending order, and the checks below rely on
    // that.
    const auto& free = Vantor::g_BlueprintManager->ElementIDs.FreeIDs;
    for (uint32_t id : freed)
    {
        SCOPED_TRACE(id);
        EXPECT_TRUE(std::binary_search(free.begin(), free.end(), id));
    }
    EXPECT_FALSE(std::binary_search(free.begin(), free.end(), firstLink));
    EXPECT_FALSE(std::binary_search(free.begin(), free.end(), secondLink));

    // Deleting what the graph does not have changes nothing.
    EXPECT_FALSE(UI::LinkRules::DeleteLink(*Graph, firstLink));
    EXPECT_FALSE(UI::LinkRules::DeleteNode(*Graph, leftId, Vantor::g_BlueprintManager->ElementIDs));
}

// Selects Right by clicking its title and presses Delete. Right's two incoming links go with it,
// and Left's output pins no longer list them.
TEST_F(LinkRuleTest, TheDeleteKeyDeletesTheSelectedNodeWithItsLinks)
{
    Rig.Settle(Body);
    const UI::NodeCanvas::Canvas* canvas = DrawnCanvas(*Blueprint);
    ASSERT_NE(canvas, nullptr);
    const auto right = std::find_if(canvas->Nodes.begin(), canvas->Nodes.end(),
                                    [this](const Canvas::DrawnNode& node) { return node.Id == Right->ID; });
    ASSERT_NE(right, canvas->Nodes.end());
    const uint32_t rightId = Right->ID;
    // Its title, away from the pins.
    Rig.ClickAt(ImVec2(right->Min.x + 12.0f, right->Min.y + 12.0f), Body);
    ASSERT_EQ(canvas->SelectedNodes, std::vector<uint32_t>{rightId});

    Rig.PressKey(ImGuiKey_Delete, Body);
    Rig.Frame(Body);
    ASSERT_EQ(Graph->Nodes.size(), 1u);
    EXPECT_EQ(Graph->Nodes.front()->ID, Left->ID);
    EXPECT_TRUE(Graph->Links.empty());
    EXPECT_TRUE(Out("int").Links.empty());
    EXPECT_TRUE(Out("flow").Links.empty());
    // The deleted node is also removed from the selection.
    EXPECT_TRUE(canvas->SelectedNodes.empty());
}

// Drives the real mouse path: press on the output pin's centre, move through the midpoint to the
// input pin's centre, then release. The link appears only after the release.
TEST_F(LinkRuleTest, DraggingFromAnOutputPinToAnInputPinWithTheMouseMakesTheLink)
{
    Rig.Settle(Body);
    const UI::NodeCanvas::Canvas* canvas = DrawnCanvas(*Blueprint);
    ASSERT_NE(canvas, nullptr);
    // Finds a pin's drawn rectangle and returns its centre; a pin that was not drawn fails the
    // test but returns (0, 0), so the remaining steps still run.
    auto centre = [canvas](uint32_t pin) {
        for (const Canvas::DrawnPin& drawn : canvas->Pins)
            if (drawn.Id == pin)
                return ImVec2((drawn.Min.x + drawn.Max.x) * 0.5f, (drawn.Min.y + drawn.Max.y) * 0.5f);
        ADD_FAILURE() << "pin " << pin << " not drawn";
        return ImVec2(0.0f, 0.0f);
    };
    const ImVec2 from = centre(Out("int").ID), to = centre(In("int").ID);
    const size_t links = Graph->Links.size();

    Rig.MoveMouse(from);
    Rig.Frame(Body);
    Rig.SetMouseButton(0, true);
    Rig.Frame(Body);
    Rig.MoveMouse(ImVec2((from.x + to.x) * 0.5f, (from.y + to.y) * 0.5f));
    Rig.Frame(Body);
    Rig.MoveMouse(to);
    Rig.Frame(Body);
    Rig.Frame(Body);
    // While the button is still held, the verdict is Accepted and no link exists yet.
    EXPECT_EQ(canvas->Answer, Canvas::LinkAnswer::Accepted);
    EXPECT_EQ(Graph->Links.size(), links);
    Rig.SetMouseButton(0, false);
    Rig.Frame(Body);
    Rig.Frame(Body);

    ASSERT_EQ(Graph->Links.size(), links + 1);
    EXPECT_EQ(Graph->Links.back().Start, Out("int").ID);
    EXPECT_EQ(Graph->Links.back().End, In("int").ID);
    // The drag is over: nothing more is made.
    Rig.Settle(Body);
    EXPECT_EQ(Graph->Links.size(), links + 1);
}
