/*
 * Tests the conditional, constant and group node kinds made through NodeFactory: their titles,
 * type strings and pins, and how each built script behaves. Flow outputs are wired to Recorder
 * successors that append their label. Data inputs are wired to fixture Source scripts, so a test
 * can Run a script, compare the recorded labels and Pull the value it hands out. Unlinked inputs
 * are covered too, showing the defaults a script falls back to.
 */
#include "NodesFlowSupport.h"

#include <bit>

#include "Vantor/Blueprint/Node/ConditionalNode.h"
#include "Vantor/Blueprint/Node/ConstantsNode.h"
#include "Vantor/Blueprint/Node/GroupNode.h"

using namespace Vantor;
using Vantor::NodeScript::g_NodeScriptManager;

namespace NodesFlowTest
{
    using ControlFlowTest = Fixture;
    using ConstantsTest = Fixture;

    // Each conditional variant's expected title, inputs and outputs. Every variant ends its
    // outputs with a data pin that echoes its input.
    TEST_F(ControlFlowTest, TitlesAndPinsOfEveryVariant)
    {
        struct Case
        {
            const char* Type;
            const char* Title;
            PinList Inputs;
            PinList Outputs;
        };
        // Branch and While share these outputs: two flow pins, then the condition echoed as Bool
        // Out.
        const PinList branchOut = {{"True", "Flow"}, {"False", "Flow"}, {"Out", "Bool"}};
        const Case cases[] = {
            {"Branching", "Branch", {{"", "Flow"}, {"Condition", "Bool"}}, branchOut},
            {"While", "While", {{"", "Flow"}, {"Condition", "Bool"}}, branchOut},
            {"TwoSwitch",
             "Two-Switch",
             {{"", "Flow"}, {"choice", "Int"}},
             {{"case 0", "Flow"}, {"case 1", "Flow"}, {"default", "Flow"}, {"choice", "Int"}}},
            {"ThreeSwitch",
             "Three-Switch",
             {{"", "Flow"}, {"choice", "Int"}},
             {{"case 0", "Flow"}, {"case 1", "Flow"}, {"case 2", "Flow"}, {"default", "Flow"}, {"choice", "Int"}}},
            {"FiveSwitch",
             "Five-Switch",
             {{"", "Flow"}, {"choice", "Int"}},
             {{"case 0", "Flow"},
              {"case 1", "Flow"},
              {"case 2", "Flow"},
              {"case 3", "Flow"},
              {"case 4", "Flow"},
              {"default", "Flow"},
              {"choice", "Int"}}},
        };
        for (const Case& c : cases)
        {
            SCOPED_TRACE(c.Type);
            Scope<Node> node = NodeFactory("Conditional", c.Type);
            ASSERT_NE(node, nullptr);
            EXPECT_EQ(node->Category, NodeCategory::Conditional);
            EXPECT_EQ(node->Name, c.Title);
            EXPECT_EQ(node->GetTypeInString(), c.Type);
            EXPECT_EQ(Pins(node->Inputs), c.Inputs);
            EXPECT_EQ(Pins(node->Outputs), c.Outputs);
            // Both final data pins carry Index 0, the index that SetInput and Pull use for them in
            // the tests below.
            EXPECT_EQ(node->Outputs.back().Index, 0);
            EXPECT_EQ(node->Inputs.back().Index, 0);
        }
        EXPECT_TRUE(Warnings().empty());
    }

    TEST_F(ControlFlowTest, UnknownAndEndVariantsGiveNullAfterDrawingAnId)
    {
        // END is refused without a warning. A type that does not exist is refused with the warning
        // checked next.
        EXPECT_EQ(ConditionalNode::CreateNode("END"), nullptr);
        EXPECT_TRUE(Warnings().empty());
        EXPECT_EQ(ConditionalNode::CreateNode("Branch"), nullptr);
        EXPECT_EQ(Warnings(), std::vector<std::string>{"CreateNode class Vantor::ConditionalNode : type Branch does not "
                                                       "exist"});
        // A fresh manager is made per test, and the next id is expected to be 3, so each refused
        // creation still drew an id.
        EXPECT_EQ(g_BlueprintManager->ElementIDs.GenerateID(), 3u);
    }

    TEST_F(ControlFlowTest, SwitchesRunTheChosenCaseOrDefault)
    {
        struct Case
        {
            const char* Type;
            std::optional<int> Choice; // nothing: unlinked
            std::string Ran;
            int Stored;
        };
        // Choices past the last case, and negative ones, take default. The stored value is then
        // the index of the flow output taken, not the choice: 5 on a Two-Switch stores 2. An
        // unlinked choice acts as 0.
        const Case cases[] = {
            {.Type = "TwoSwitch", .Choice = 1, .Ran = "case 1", .Stored = 1},
            {.Type = "TwoSwitch", .Choice = 2, .Ran = "default", .Stored = 2},
            {.Type = "TwoSwitch", .Choice = 5, .Ran = "default", .Stored = 2},
            {.Type = "TwoSwitch", .Choice = -3, .Ran = "default", .Stored = 2},
            {.Type = "TwoSwitch", .Choice = std::nullopt, .Ran = "case 0", .Stored = 0},
            {.Type = "ThreeSwitch", .Choice = 2, .Ran = "case 2", .Stored = 2},
            {.Type = "ThreeSwitch", .Choice = 3, .Ran = "default", .Stored = 3},
            {.Type = "FiveSwitch", .Choice = 4, .Ran = "case 4", .Stored = 4},
            {.Type = "FiveSwitch", .Choice = 5, .Ran = "default", .Stored = 5},
        };
        uint32_t entity = 1;
        for (const Case& c : cases)
        {
            SCOPED_TRACE(std::string(c.Type) + " " + (c.Choice ? std::to_string(*c.Choice) : "unlinked"));
            Scope<Node> node = NodeFactory("Conditional", c.Type);
            // Each case builds for a new entity, starting at 2.
            NodeScript::INodeScript* script = node->CreateScript(++entity);
            ASSERT_NE(script, nullptr);
            EXPECT_EQ(Pull<int>(*script), 0); // before the first run
            std::vector<std::string> ran;
            std::vector<Scope<NodeScript::INodeScript>> successors;
            // Every output except the last (the data pin) gets a Recorder named after that pin, at
            // the same successor index.
            for (size_t k = 0; k + 1 < node->Outputs.size(); ++k)
            {
                successors.push_back(CreateScope<Recorder>(ran, node->Outputs[k].Name));
                script->SetNext(successors.back().get(), k);
            }
            if (c.Choice)
                script->SetInput(0, Source(*c.Choice), 0);
            script->Run();
            // Exactly one successor runs per Run.
            EXPECT_EQ(ran, std::vector<std::string>{c.Ran});
            EXPECT_EQ(Pull<int>(*script), c.Stored);
        }
    }

    TEST_F(ControlFlowTest, BranchAndWhile)
    {
        struct Case
        {
            const char* Name;
            const char* Type;
            std::optional<bool> Condition;
            bool LinkTrue;
            std::vector<std::string> Ran;
            bool Out;
        };
        // Branch treats an unlinked condition as false. A While whose condition is true but whose
        // True is unlinked records nothing and returns, with Out still true.
        const Case cases[] = {
            {"branch true", "Branching", true, true, {"True"}, true},
            {"branch false", "Branching", false, true, {"False"}, false},
            {"branch unlinked condition", "Branching", std::nullopt, true, {"False"}, false},
            {"while true, True unlinked", "While", true, false, {}, true},
            {"while false", "While", false, true, {"False"}, false},
        };
        uint32_t entity = 1;
        for (const Case& c : cases)
        {
            SCOPED_TRACE(c.Name);
            Scope<Node> node = NodeFactory("Conditional", c.Type);
            NodeScript::INodeScript* script = node->CreateScript(++entity);
            ASSERT_NE(script, nullptr);
            std::vector<std::string> ran;
            Recorder onTrue(ran, "True"), onFalse(ran, "False");
            if (c.LinkTrue)
                script->SetNext(&onTrue, 0);
            script->SetNext(&onFalse, 1);
            if (c.Condition)
                script->SetInput(0, Source(*c.Condition), 0);
            script->Run();
            EXPECT_EQ(ran, c.Ran);
            EXPECT_EQ(Pull<bool>(*script), c.Out);
        }
    }

    TEST_F(ControlFlowTest, WhileRepeatsTrueUntilTheConditionTurnsFalse)
    {
        Scope<Node> node = NodeFactory("Conditional", "While");
        NodeScript::INodeScript* loop = node->CreateScript(1);
        int rounds = 0;
        // The condition holds while fewer than three rounds ran.
        auto condition = NodeScript::MakeConstexprScript<std::tuple<bool>()>([&rounds] {
            return std::tuple<bool>(rounds < 3);
        });
        auto body = NodeScript::MakeNodeScript<void()>([&rounds] { ++rounds; });
        std::vector<std::string> ran;
        Recorder onFalse(ran, "False");
        // The condition is pulled again each round. The body runs while rounds is 0, 1 and 2, and
        // the fourth pull sees 3, so False runs once.
        loop->SetInput(0, condition.get(), 0);
        loop->SetNext(body.get(), 0);
        loop->SetNext(&onFalse, 1);
        loop->Run();
        EXPECT_EQ(rounds, 3);
        EXPECT_EQ(ran, std::vector<std::string>{"False"});
        EXPECT_TRUE(Pull<bool>(*loop)); // stored before the loop ran
    }

    TEST_F(ConstantsTest, EveryConstantHandsOutItsValue)
    {
        using Vec2 = vek::Vector2<float>;
        using Vec3 = vek::Vector3<float>;
        struct Case
        {
            const char* Type;
            const char* PinTypeName;
            std::any Value;
        };
        // The float constants are given as bit patterns and compared bit for bit below, so the
        // value must be exact.
        const Case cases[] = {
            {"Pi", "Float", std::bit_cast<float>(0x40490FDBu)},
            {"Epsilon", "Float", std::bit_cast<float>(0x3727C5ACu)},
            {"vec2i", "vec2", Vec2(1, 0)},
            {"vec2j", "vec2", Vec2(0, 1)},
            {"vec3i", "vec3", Vec3(1, 0, 0)},
            {"vec3j", "vec3", Vec3(0, 1, 0)},
            {"vec3k", "vec3", Vec3(0, 0, 1)},
            {"State0", "Int", 0},
            {"State3", "Int", 3},
            {"State5", "Int", 5},
        };
        uint32_t entity = 1;
        for (const Case& c : cases)
        {
            SCOPED_TRACE(c.Type);
            Scope<Node> node = NodeFactory("Constants", c.Type);
            ASSERT_NE(node, nullptr);
            EXPECT_EQ(node->Name, c.Type);
            EXPECT_EQ(node->GetTypeInString(), c.Type);
            EXPECT_TRUE(node->Inputs.empty());
            EXPECT_EQ(Pins(node->Outputs), (PinList{{"", c.PinTypeName}}));
            NodeScript::INodeScript* script = node->CreateScript(++entity);
            ASSERT_NE(script, nullptr);
            // Each constant has one output, yet index 5 must give the same value as index 0.
            for (uint64_t index : {0u, 5u})
            {
                // The type held in the std::any picks how to Pull and compare; int is the
                // fallback.
                if (const float* f = std::any_cast<float>(&c.Value))
                    EXPECT_EQ(std::bit_cast<uint32_t>(Pull<float>(*script, index)), std::bit_cast<uint32_t>(*f));
                else if (const Vec2* v2 = std::any_cast<Vec2>(&c.Value))
                    EXPECT_EQ(Pull<Vec2>(*script, index), *v2);
                else if (const Vec3* v3 = std::any_cast<Vec3>(&c.Value))
                    EXPECT_EQ(Pull<Vec3>(*script, index), *v3);
                else
                    EXPECT_EQ(Pull<int>(*script, index), std::any_cast<int>(c.Value));
            }
        }
        EXPECT_TRUE(Warnings().empty());
    }

    TEST_F(ConstantsTest, RefusalsAndGroups)
    {
        // Type lookup is case sensitive: lowercase pi is refused with a warning, END without one.
        EXPECT_EQ(ConstantsNode::CreateNode("pi"), nullptr);
        EXPECT_EQ(ConstantsNode::CreateNode("END"), nullptr);
        EXPECT_EQ(Warnings(),
                  std::vector<std::string>{"CreateNode class Vantor::ConstantsNode : type pi does not exist"});

        // Group accepts any name, even an empty one, as both its title and its type string. It has
        // no pins and builds no script.
        for (const char* name : {"", "Movement: keys"})
        {
            SCOPED_TRACE(name);
            Scope<Node> group = NodeFactory("Group", name);
            ASSERT_NE(group, nullptr);
            EXPECT_EQ(group->Category, NodeCategory::Group);
            EXPECT_EQ(group->Name, name);
            EXPECT_EQ(group->GetTypeInString(), name);
            EXPECT_TRUE(group->Inputs.empty() && group->Outputs.empty());
            EXPECT_EQ(group->CreateScript(9), nullptr);
        }
        // The group scripts that were not built left no script registered with the manager.
        EXPECT_TRUE(g_NodeScriptManager->Scripts.empty());
    }
}
