/*
 * Checks variable nodes built from type strings of three colon-separated parts (kind, pin type,
 * variable name): the name and pins they get, the warnings and null results for malformed strings,
 * and the scripts they create. Scripts read and write through g_VariableManager, so each test
 * loads its globals or locals there before calling CreateScript. The fixture's Warnings() is read
 * after the steps, so each case either expects an empty list or an exact warning text.
 */
#include "NodesFlowSupport.h"

#include "Vantor/Blueprint/Node/VariableNode.h"

using namespace Vantor;

namespace NodesFlowTest
{
    using VariableNodeTest = Fixture;

    // Getters get no inputs and one unnamed output of the variable's type; setters take a flow
    // input plus a "Set" value and give out flow plus the value. The node name keeps only the
    // scope word and the variable name, e.g. "LocalSetter:Int:hp" gives "Local:hp".
    TEST_F(VariableNodeTest, TypeStringsNamesAndPins)
    {
        struct Case
        {
            const char* Type;
            const char* Name;
            PinList Inputs;
            PinList Outputs;
        };
        const Case cases[] = {
            {"GlobalGetter:Float:Speed", "Global:Speed", {}, {{"", "Float"}}},
            {"LocalGetter:Entity:Target", "Local:Target", {}, {{"", "Entity"}}},
            {"LocalSetter:Int:hp", "Local:hp", {{"", "Flow"}, {"Set", "Int"}}, {{"", "Flow"}, {"", "Int"}}},
            {"GlobalSetter:String:Title", "Global:Title", {{"", "Flow"}, {"Set", "String"}},
             {{"", "Flow"}, {"", "String"}}},
        };
        for (const Case& c : cases)
        {
            SCOPED_TRACE(c.Type);
            Scope<Node> node = NodeFactory("Variable", c.Type);
            ASSERT_NE(node, nullptr);
            EXPECT_EQ(node->Category, NodeCategory::Variable);
            EXPECT_EQ(node->Name, c.Name);
            EXPECT_EQ(Pins(node->Inputs), c.Inputs);
            EXPECT_EQ(Pins(node->Outputs), c.Outputs);
            // A setter's value output comes after its flow output, yet the last output still
            // reports Index 0, the same as a getter's single output.
            EXPECT_EQ(node->Outputs.back().Index, 0);
            // Round trip: the string rebuilt from the node must equal the one handed to the
            // factory.
            EXPECT_EQ(node->GetTypeInString(), c.Type);
        }
        EXPECT_TRUE(Warnings().empty());
    }

    // The refused strings have two or four parts, a lowercase kind, a lowercase pin type, or are
    // empty; each gives null and exactly one "corrupted" warning quoting the string.
    TEST_F(VariableNodeTest, MalformedTypeStringsAreRefused)
    {
        for (const char* type : {"GlobalGetter:Float", "GlobalGetter:Float:a:b", "globalgetter:Float:x",
                                 "GlobalGetter:float:x", ""})
        {
            SCOPED_TRACE(type);
            // The log is cleared per case, so each iteration compares only its own warning.
            VantorTest::Log().Clear();
            EXPECT_EQ(VariableNode::CreateNode(type), nullptr);
            EXPECT_EQ(Warnings(), std::vector<std::string>{"CreateNode class Vantor::VariableNode : typeinfo (" +
                                                           std::string(type) + ") corrupted"});
        }
        VantorTest::Log().Clear();
        // A string that splits cleanly but has END as its kind is also refused, but with no
        // warning at all, unlike the corrupted strings above.
        EXPECT_EQ(VariableNode::CreateNode("END:Float:x"), nullptr);
        EXPECT_TRUE(Warnings().empty());
    }

    TEST_F(VariableNodeTest, RenameChangesTheTypeStringAndABrokenNameIsWarned)
    {
        Scope<Node> node = VariableNode::CreateNode("GlobalGetter:Float:Speed");
        node->Name = "Global:Pace"; // what a variable rename does to the node
        // The string is rebuilt from the current Name, so a rename shows up, while the kind and
        // the pin type stay as they were at construction.
        EXPECT_EQ(node->GetTypeInString(), "GlobalGetter:Float:Pace");
        node->Name = "Global:a:b";
        // With three parts in the name, only the text between the first and second colon ("a") is
        // used, and a warning quoting the whole name is logged.
        EXPECT_EQ(node->GetTypeInString(), "GlobalGetter:Float:a");
        EXPECT_EQ(Warnings(), std::vector<std::string>{"GetTypeInString class Vantor::VariableNode : name (Global:a:b) "
                                                       "corrupted"});
        // Once the name is broken, building a script fails.
        EXPECT_EQ(node->CreateScript(1), nullptr);
    }

    TEST_F(VariableNodeTest, GetterSeesLaterWritesAndSetterWritesAndPassesTheFlowOn)
    {
        // Both variables must exist before CreateScript; the local "hp" is created under 4, the
        // same value later given to CreateScript.
        g_VariableManager->LoadGlobalVariable("Speed", VariableData(1.5f));
        g_VariableManager->CreateLocalVariable(VariableData(int32_t{7}), 4, "hp");
        Scope<Node> getter = VariableNode::CreateNode("GlobalGetter:Float:Speed");
        Scope<Node> setter = VariableNode::CreateNode("GlobalSetter:Float:Speed");
        Scope<Node> local = VariableNode::CreateNode("LocalSetter:Int:hp");
        NodeScript::INodeScript* get = getter->CreateScript(4);
        NodeScript::INodeScript* set = setter->CreateScript(4);
        NodeScript::INodeScript* setLocal = local->CreateScript(4);
        ASSERT_TRUE(get && set && setLocal);
        // The getter returns the variable's value for output index 3 too, not only for index 0.
        EXPECT_EQ(Pull<float>(*get, 3), 1.5f);
        EXPECT_EQ(Pull<float>(*set), 0.0f); // before the first run

        std::vector<std::string> ran;
        Recorder next(ran, "next");
        // Input 0 is the "Set" pin. After Run, the getter built earlier reads 2.5 with no rebuild,
        // so it reads the variable when pulled rather than when it was created.
        set->SetInput(0, Source(2.5f), 0);
        set->SetNext(&next, 0);
        set->Run();
        EXPECT_EQ(Pull<float>(*get), 2.5f);
        EXPECT_EQ(Pull<float>(*set), 2.5f);
        // Run hands control to the script bound with SetNext exactly once.
        EXPECT_EQ(ran, std::vector<std::string>{"next"});

        // An unbound "Set" writes zero.
        setLocal->Run();
        EXPECT_EQ(std::get<int32_t>(g_VariableManager->GetLocalVariable(4, "hp")->Value), 0);
        // Building again keeps the first scripts.
        EXPECT_EQ(getter->CreateScript(4), get);
        EXPECT_TRUE(Warnings().empty());
    }

    // A variable that isn't loaded gives "Variable at 3 could not be found!"; a type the node
    // can't serve gives "Variable Type at 3 could not be found!". The 3 is the value given to
    // CreateScript.
    TEST_F(VariableNodeTest, RefusedScripts)
    {
        g_VariableManager->LoadGlobalVariable("Target", VariableData(int32_t{0}));
        // The global is loaded as an Int, then retyped to Entity and given a uint32_t value, so
        // the Entity getter can be checked while the Entity setter is refused.
        g_VariableManager->GlobalVariables["Target"]->Type = PinType::Entity;
        g_VariableManager->GlobalVariables["Target"]->Value = uint32_t{12};
        struct Case
        {
            const char* Type;
            std::vector<std::string> Warnings;
        };
        const Case cases[] = {
            {"LocalGetter:Int:Missing", {"Variable at 3 could not be found!"}},
            {"GlobalSetter:Float:Missing", {"Variable at 3 could not be found!"}},
            {"GlobalSetter:Entity:Target", {"Variable Type at 3 could not be found!"}},
            {"GlobalGetter:Flow:Target", {"Variable Type at 3 could not be found!"}},
            {"GlobalGetter:Vector:Target", {"Variable Type at 3 could not be found!"}},
            {"GlobalGetter:END:Target", {"Variable Type at 3 could not be found!"}},
        };
        for (const Case& c : cases)
        {
            SCOPED_TRACE(c.Type);
            Scope<Node> node = VariableNode::CreateNode(c.Type);
            ASSERT_NE(node, nullptr);
            // The log is cleared after CreateNode, so only CreateScript's warning is compared.
            VantorTest::Log().Clear();
            EXPECT_EQ(node->CreateScript(3), nullptr);
            EXPECT_EQ(Warnings(), c.Warnings);
        }
        // The Entity getter works.
        Scope<Node> getter = VariableNode::CreateNode("GlobalGetter:Entity:Target");
        NodeScript::INodeScript* script = getter->CreateScript(3);
        ASSERT_NE(script, nullptr);
        // The Entity getter yields the stored uint32_t unchanged.
        EXPECT_EQ(Pull<uint32_t>(*script), 12u);
    }
}
