/*
 * Implements the value-node fixture. Each test gets new blueprint and node-script managers and an
 * empty log. A case is evaluated by building its node, creating the node's script, binding a
 * constant script to each given input and pulling one output. Show turns values into "type value"
 * text so that table rows compare as strings. Nodes and constants made during a test are held by
 * the fixture until TearDown; warnings are read back from the test log.
 */
#include "ValueNodeTestSupport.h"

#include <fmt/format.h>

#include <cmath>
#include <cstdint>

#include "Vantor/Blueprint/BlueprintManager.h"
#include "Vantor/NodeScript/NodeScriptManager/NodeScriptManager.h"
#include "support/TestSupport.h"

using namespace Vantor;

namespace ValueNodeTest
{
    namespace
    {
        std::string ShowFloat(float value)
        {
            // Any NaN prints as plain "nan" whatever its sign bit, so an expected NAN matches
            // every NaN result.
            return std::isnan(value) ? std::string("nan") : fmt::format("{}", value);
        }

        // Ignores its inputs and next link and returns the same stored value for any output index;
        // it feeds a node input one fixed value.
        class ConstantScript final : public NodeScript::INodeScript
        {
        public:
            explicit ConstantScript(std::any value) : m_Value(std::move(value)) {}
            void Run() override {}
            std::any operator[](uint64_t) override { return m_Value; }
            INodeScript* SetInput(uint64_t, INodeScript*, uint64_t) override { return this; }
            INodeScript* SetNext(INodeScript*, uint64_t) override { return this; }

        private:
            std::any m_Value;
        };
    }

    // Exact any_cast is tried type by type, so a uint32_t prints as "entity" and a uint8_t as
    // "byte". A type not listed falls back to its implementation-defined type name, which still
    // makes two values of different types compare unequal.
    std::string Show(const std::any& value)
    {
        if (!value.has_value())
            return "none";
        if (const bool* v = std::any_cast<bool>(&value))
            return *v ? "bool true" : "bool false";
        if (const uint8_t* v = std::any_cast<uint8_t>(&value))
            return fmt::format("byte {}", *v);
        if (const int32_t* v = std::any_cast<int32_t>(&value))
            return fmt::format("int {}", *v);
        if (const int64_t* v = std::any_cast<int64_t>(&value))
            return fmt::format("int64 {}", *v);
        if (const uint32_t* v = std::any_cast<uint32_t>(&value))
            return fmt::format("entity {}", *v);
        if (const float* v = std::any_cast<float>(&value))
            return "float " + ShowFloat(*v);
        if (const std::string* v = std::any_cast<std::string>(&value))
            return "string \"" + *v + "\"";
        if (const auto* v = std::any_cast<vek::Vector2<float>>(&value))
            return fmt::format("vec2 ({}, {})", ShowFloat(v->x), ShowFloat(v->y));
        if (const auto* v = std::any_cast<vek::Vector3<float>>(&value))
            return fmt::format("vec3 ({}, {}, {})", ShowFloat(v->x), ShowFloat(v->y), ShowFloat(v->z));
        if (const auto* v = std::any_cast<vek::Vector4<float>>(&value))
            return fmt::format("vec4 ({}, {}, {}, {})", ShowFloat(v->x), ShowFloat(v->y), ShowFloat(v->z),
                               ShowFloat(v->w));
        return std::string("other ") + value.type().name();
    }

    // Inputs x and y of type Float and one unnamed Float output give "x:Float y:Float -> :Float";
    // a node without pins gives "->".
    std::string DescribePins(const Node& node)
    {
        std::string text;
        for (const Pin& pin : node.Inputs)
            text += fmt::format("{}:{} ", pin.Name, EnumName(pin.Type));
        text += "->";
        for (const Pin& pin : node.Outputs)
            text += fmt::format(" {}:{}", pin.Name, EnumName(pin.Type));
        return text;
    }

    // New global managers and a cleared log for every test, so ids drawn and messages logged by
    // earlier tests do not carry over.
    void Fixture::SetUp()
    {
        g_BlueprintManager = CreateScope<BlueprintManager>();
        NodeScript::g_NodeScriptManager = CreateScope<NodeScript::NodeScriptManager>();
        VantorTest::Log().Clear();
    }

    // The log is synced before anything is released. Nodes are dropped while the node-script
    // manager still exists, and constants while the blueprint manager does. ThrowOnStop runs last,
    // after both managers are gone.
    void Fixture::TearDown()
    {
        VantorTest::Log().Sync();
        m_Nodes.clear();
        NodeScript::g_NodeScriptManager.reset();
        m_Constants.clear();
        g_BlueprintManager.reset();
        VantorTest::ThrowOnStop();
    }

    Scope<Node> Fixture::Make(const std::string& category, const std::string& type)
    {
        Scope<Node> node = NodeFactory(category, type);
        // EXPECT rather than ASSERT: a null node records a failure, but the caller still gets it
        // back and decides whether to go on.
        EXPECT_TRUE(node) << category << " " << type;
        return node;
    }

    NodeScript::INodeScript* Fixture::Constant(std::any value)
    {
        // Owned by m_Constants, so the pointer given to SetInput stays valid until TearDown.
        m_Constants.push_back(CreateScope<ConstantScript>(std::move(value)));
        return m_Constants.back().get();
    }

    std::any Fixture::Evaluate(const Case& c)
    {
        Scope<Node> node = Make(c.Category, c.Type);
        if (!node)
            return {};
        // Each node gets the next entity number (1, 2, ...). The node itself is kept in m_Nodes
        // until TearDown rather than dropped when this function returns.
        NodeScript::INodeScript* script = node->CreateScript(m_Entity++);
        m_Nodes.push_back(std::move(node));
        if (!script)
            return {};
        // Input i is bound to output 0 of a constant; empty entries are skipped and leave the pin
        // unbound, and entries past the node's inputs are still passed to SetInput.
        for (size_t i = 0; i < c.In.size(); ++i)
            if (c.In[i].has_value())
                script->SetInput(i, Constant(c.In[i]), 0);
        return (*script)[c.Output];
    }

    void Fixture::RunTable(const std::vector<Case>& cases)
    {
        for (const Case& c : cases)
        {
            SCOPED_TRACE(fmt::format("{} {} output {}", c.Category, c.Type, c.Output));
            EXPECT_EQ(Show(Evaluate(c)), Show(c.Expected));
        }
        // A table passes only if no row's evaluation logged a warning.
        EXPECT_TRUE(Warnings().empty());
    }

    void Fixture::ExpectCorrupted(const char* category, const char* kindClass, const std::vector<const char*>& types)
    {
        for (const char* type : types)
        {
            SCOPED_TRACE(type);
            VantorTest::Log().Clear();
            // A marker draw: the failed creation must draw exactly one id, so the next draw lands
            // at before + 2.
            const uint32_t before = g_BlueprintManager->ElementIDs.GenerateID();
            EXPECT_FALSE(NodeFactory(category, type));
            EXPECT_EQ(Warnings(), std::vector<std::string>{fmt::format(
                                      "CreateNode class Vantor::{} : typeinfo ({}) corrupted", kindClass, type)});
            EXPECT_EQ(g_BlueprintManager->ElementIDs.GenerateID(), before + 2);
        }
    }

    std::vector<std::string> Fixture::Warnings() { return VantorTest::Log().Messages(spdlog::level::warn); }

    std::vector<std::string> Fixture::AllMessages()
    {
        std::vector<std::string> messages;
        // Keeps every line whose level is not info, so debug and trace lines count as well as
        // warnings and errors.
        for (const auto& line : VantorTest::Log().Lines())
            if (line.Level != spdlog::level::info)
                messages.push_back(line.Message);
        return messages;
    }
}
