/*
 * Builds the tests' own node kind from type strings such as "Number:5", gives each kind its pins
 * and a runnable script, and sets up and tears down the shared fixture. CreateNode parses the
 * string, draws an element id and fixes the category and pins. CreateScript later turns the node's
 * Kind and Argument into a script that it hands to the global node-script manager, and
 * GetTypeInString writes the string back. SetUp installs fresh global managers, puts
 * TestNode::CreateNode into the Utility and Conditional factory slots and attaches the capture
 * sink, and TearDown undoes each of these.
 */
#include "BlueprintTestSupport.h"

#include <tuple>

#include "Vantor/NodeScript/NodeScript.h"

using namespace Vantor;
using namespace Vantor::NodeScript;

namespace BlueprintTest
{
    // Shared by every Store script of every test, so SetUp clears it before each test.
    std::vector<std::string> TestNode::Stored;

    Scope<Node> TestNode::CreateNode(const std::string& typeString)
    {
        // The id is drawn before the string is checked, so a refused type string still uses up one
        // element id; the factory refusal tests count on this.
        const uint32_t id = GenerateElementID();
        // "Number:5" gives {"Number", "5"} and "Add" gives {"Add"}; Split keeps empty pieces, so
        // "Number:" also has two pieces and passes the count check below.
        const std::vector<std::string> pieces = Split(typeString, ":");
        const std::optional<Type> kind = FindNodeVariant<TestNode, Type>(pieces[0]);
        // An unknown name gives no value and is refused; END is refused too, with no warning from
        // here.
        if (!kind || *kind == Type::END)
            return nullptr;
        const bool takesArgument = *kind == Type::Number || *kind == Type::Store || *kind == Type::SetGlobal;
        // Kinds with an argument need exactly two pieces and the others exactly one, so "Number"
        // alone or "Add:x" is reported as corrupted.
        if (pieces.size() != (takesArgument ? 2u : 1u))
        {
            WarnCorruptedTypeInfo<TestNode>(typeString);
            return nullptr;
        }

        auto node = CreateScope<TestNode>();
        node->ID = id;
        node->Kind = *kind;
        node->Argument = takesArgument ? pieces[1] : "";
        // Name keeps the whole type string, argument included.
        node->Name = typeString;
        const bool conditional = *kind == Type::Branch || *kind == Type::While || *kind == Type::Switch;
        node->Category = conditional ? NodeCategory::Conditional : NodeCategory::Utility;
        // Pins are added in this order and each draws the next element id, so an Add node with id
        // 1 gets A=2, B=3 and Sum=4.
        switch (*kind)
        {
        case Type::Start:
            node->AddOutput("", PinType::Flow);
            break;
        case Type::Number:
            node->AddOutput("Value", PinType::Int);
            break;
        case Type::Add:
        case Type::Less:
            node->AddInput("A", PinType::Int);
            node->AddInput("B", PinType::Int);
            node->AddOutput(*kind == Type::Add ? "Sum" : "Less", *kind == Type::Add ? PinType::Int : PinType::Bool);
            break;
        case Type::Count:
            node->AddInput("", PinType::Flow);
            node->AddOutput("", PinType::Flow);
            node->AddOutput("Runs", PinType::Int);
            break;
        case Type::Store:
        case Type::SetGlobal:
            node->AddInput("", PinType::Flow);
            node->AddInput("Value", PinType::Int);
            node->AddOutput("", PinType::Flow);
            break;
        case Type::Branch:
        case Type::While:
            node->AddInput("", PinType::Flow);
            node->AddInput("Condition", PinType::Bool);
            node->AddOutput("True", PinType::Flow);
            node->AddOutput("False", PinType::Flow);
            break;
        case Type::Switch:
            node->AddInput("", PinType::Flow);
            node->AddInput("Choice", PinType::Int);
            node->AddOutput("0", PinType::Flow);
            node->AddOutput("1", PinType::Flow);
            node->AddOutput("2", PinType::Flow);
            break;
        case Type::END:
            break;
        }
        return node;
    }

    INodeScript* TestNode::CreateScript(uint32_t entity)
    {
        Scope<INodeScript> script;
        // Declared before the switch because the unbraced Switch case cannot hold a declaration
        // that the END label would jump past.
        const auto identity = [](auto value) { return value; };
        switch (Kind)
        {
        case Type::Start:
            script = MakeNodeScript<void()>([] {});
            break;
        case Type::Number:
            // std::stoi throws if Argument does not begin with a number.
            script = CreateScope<DataNodeScript<int>>(std::stoi(Argument));
            break;
        case Type::Add:
            script = MakeConstexprScript<std::tuple<int>(int, int)>([](int a, int b) { return std::tuple<int>(a + b); });
            break;
        case Type::Less:
            script = MakeConstexprScript<std::tuple<bool>(int, int)>([](int a, int b) { return std::tuple<bool>(a < b); });
            break;
        case Type::Count:
            // Each script has its own counter starting at 0, so its first run yields 1 and its
            // second yields 2.
            script = MakeNodeScript<std::tuple<int>()>([runs = 0]() mutable { return std::tuple<int>(++runs); });
            break;
        case Type::Store:
            // The name is captured by value, so the script keeps it even after the node is gone.
            script = MakeNodeScript<void(int)>([name = Argument](int value) {
                Stored.push_back(name + "=" + std::to_string(value));
            });
            break;
        case Type::SetGlobal:
        {
            Ref<int32_t> value = g_VariableManager->ShareGlobalValue<int32_t>(Argument, PinType::Int, entity);
            // When no shared value comes back, no script is made and nothing reaches the script
            // manager.
            if (!value)
                return nullptr;
            script = MakeNodeScript<void(int)>([value](int v) { *value = v; });
            break;
        }
        case Type::Branch:
        case Type::While:
        {
            auto body = [](bool condition) { return std::tuple<bool>(condition); };
            using Sig = std::tuple<bool>(bool);
            // Branch and While share one script type; the last argument is true only for While.
            script = CreateScope<ConditionScript<decltype(body), std::tuple<bool>, AllInputs<Sig>, InputNodes<Sig>>>(
                body, Kind == Type::While);
            break;
        }
        case Type::Switch:
            // Three ways; identity passes the Choice input through unchanged as the index of the
            // way to take.
            script = CreateScope<BranchingScript<decltype(identity), 3, AllInputs<int(int)>, InputNodes<int(int)>>>(
                identity);
            break;
        case Type::END:
            return nullptr;
        }
        // Ownership moves to the script manager, and the pointer it returns is the result.
        return g_NodeScriptManager->AddScript(entity, ID, std::move(script));
    }

    std::string TestNode::GetTypeInString() const
    {
        const std::string name(EnumName(Kind));
        // Inverse of CreateNode for these kinds: Number with Argument "5" gives "Number:5", and
        // Add gives "Add".
        return Argument.empty() ? name : name + ":" + Argument;
    }

    void Fixture::SetUp()
    {
        g_BlueprintManager = CreateScope<BlueprintManager>();
        g_NodeScriptManager = CreateScope<NodeScriptManager>();
        g_VariableManager = CreateScope<VariableManager>();
        // RegisterNodeKind returns the creator it replaces; that creator is kept here and
        // registered again in TearDown.
        m_Utility = RegisterNodeKind(NodeCategory::Utility, &TestNode::CreateNode);
        m_Conditional = RegisterNodeKind(NodeCategory::Conditional, &TestNode::CreateNode);
        TestNode::Stored.clear();
        // Aliasing an empty shared_ptr gives a non-owning pointer to the capture sink, so the
        // logger dropping it never deletes the sink.
        auto sink = std::shared_ptr<VantorTest::CaptureSink>(std::shared_ptr<VantorTest::CaptureSink>{},
                                                             &VantorTest::Log());
        Log::ClientLogger->sinks().push_back(sink);
        // Cleared after the sink is attached, so only this test's lines remain.
        VantorTest::Log().Clear();
    }

    void Fixture::TearDown()
    {
        VantorTest::Log().Sync();
        // Removes every sink of the client logger, not only the capture sink.
        Log::ClientLogger->sinks().clear();
        RegisterNodeKind(NodeCategory::Utility, m_Utility);
        RegisterNodeKind(NodeCategory::Conditional, m_Conditional);
        g_NodeScriptManager.reset();
        g_BlueprintManager.reset();
        g_VariableManager.reset();
        VantorTest::ThrowOnStop();
    }

    namespace
    {
        std::vector<std::string> AtLevel(spdlog::level::level_enum level)
        {
            return VantorTest::Log().Messages(level);
        }
    }

    std::vector<std::string> Fixture::Warnings() { return AtLevel(spdlog::level::warn); }
    std::vector<std::string> Fixture::Errors() { return AtLevel(spdlog::level::err); }
    std::vector<std::string> Fixture::Infos() { return AtLevel(spdlog::level::info); }
}
