/*
 * Shared helpers for the component-node tests: they turn std::any outputs into Value, describe
 * Values, and compare them with readable failure messages. The fixture builds nodes and scripts,
 * feeds inputs from data sources, wires each script's flow to its own counter, and collects
 * warnings. The fixture owns nodes, sources and counters in vectors, so the raw pointers given to
 * scripts stay valid until TearDown clears them. Run checks that each run continues the flow
 * exactly once. Problems drains the log of warnings and errors.
 */
#include "ComponentNodeSupport.h"

#include <sstream>

#include "Vantor/ECS/Components/Transform.h"
#include "Vantor/EntityPool/EntityPool.h"

using namespace Vantor;

namespace ComponentNodeTest
{
    namespace
    {
        // The fold tries any_cast for each Value alternative in order; the first match is assigned
        // and || stops the fold. If none matches, the result stays monostate. The pointer argument
        // only supplies the type list.
        template <typename... T>
        Value FromAnyOf(const std::any& value, std::variant<std::monostate, T...>*)
        {
            Value result;
            ((std::any_cast<T>(&value) ? (result = *std::any_cast<T>(&value), true) : false) || ...);
            return result;
        }
    }

    Value FromAny(const std::any& value) { return FromAnyOf(value, static_cast<Value*>(nullptr)); }

    std::string Describe(const Value& value)
    {
        std::ostringstream out;
        std::visit(
            [&out](const auto& v) {
                using T = std::decay_t<decltype(v)>;
                if constexpr (std::is_same_v<T, std::monostate>)
                    out << "none";
                else if constexpr (std::is_same_v<T, Vec2>)
                    out << "(" << v.x << ", " << v.y << ")";
                else if constexpr (std::is_same_v<T, Vec3>)
                    out << "(" << v.x << ", " << v.y << ", " << v.z << ")";
                else if constexpr (std::is_same_v<T, Vec4>)
                    out << "(" << v.x << ", " << v.y << ", " << v.z << ", " << v.w << ")";
                else if constexpr (std::is_same_v<T, EntitySet>)
                    out << "set of " << v.size();
                else
                    out << v;
            },
            value);
        return out.str();
    }

    ::testing::AssertionResult SameValue(const Value& actual, const Value& expected)
    {
        // The failure message prints both alternative indices, so a float and an int that print
        // the same digits can still be told apart.
        if (actual == expected)
            return ::testing::AssertionSuccess();
        return ::testing::AssertionFailure() << Describe(actual) << " (alternative " << actual.index() << ") instead of "
                                             << Describe(expected) << " (alternative " << expected.index() << ")";
    }

    // Every pull is counted and returns the held alternative wrapped in std::any, whatever the
    // output index.
    std::any PullCounter::operator[](uint64_t)
    {
        ++Pulls;
        return std::visit([](const auto& v) -> std::any { return v; }, m_Value);
    }

    void Fixture::SetUpTestSuite()
    {
        EngineTest::SetUpTestSuite();
        // Entity 0 is the first entity of the program's world; it stays,
        // bare but for its Transform, so that unbound inputs find it.
        static bool made = false;
        // The static flag makes sure entity 0 is created only once, even when several suites run.
        // The assertion checks that it really got id 0.
        if (!made)
        {
            made = true;
            const ECS::EntityID zero = ECS::g_ECSManager->CreateEntity();
            ASSERT_EQ(zero, 0u);
            ECS::g_ECSManager->AddComponent(zero, ECS::Transform{});
        }
    }

    void Fixture::SetUp()
    {
        EngineTest::SetUp();
        m_Layer = AddLayer("Layer");
        VantorTest::Log().Clear();
    }

    void Fixture::TearDown()
    {
        // The callbacks in m_OnEntityZero run first. The scripts, sources and counters are
        // released before the engine is torn down.
        for (auto& remove : m_OnEntityZero)
            remove();
        m_OnEntityZero.clear();
        m_Nodes.clear();
        m_Sources.clear();
        m_Counters.clear();
        m_NextOf.clear();
        EngineTest::TearDown();
    }

    ECS::EntityID Fixture::Make(const std::string& name) { return Pool().CreateEntity(m_Layer, VantorTest::kEnd, name); }

    Node& Fixture::MakeNode(const std::string& category, const std::string& type)
    {
        // When there is no node, the failure is recorded and the throw ends the test, because no
        // reference can be returned.
        Scope<Node> node = NodeFactory(category, type);
        if (!node)
        {
            ADD_FAILURE() << "no node for " << category << " " << type;
            throw std::runtime_error("no node");
        }
        m_Nodes.push_back(std::move(node));
        return *m_Nodes.back();
    }

    NodeScript::INodeScript& Fixture::MakeScript(Node& node, ECS::EntityID owner)
    {
        INodeScript* script = node.CreateScript(owner);
        if (!script)
        {
            ADD_FAILURE() << "no script for " << node.Name;
            throw std::runtime_error("no script");
        }
        // Each script gets its own counter as its flow successor, and m_NextOf records it for
        // NextRuns. The log is cleared to drop messages from script creation.
        m_Counters.push_back(CreateScope<Counter>());
        m_NextOf[script] = m_Counters.back().get();
        script->SetNext(m_Counters.back().get(), 0);
        VantorTest::Log().Clear();
        return *script;
    }

    NodeScript::INodeScript& Fixture::Script(const std::string& category, const std::string& type, ECS::EntityID owner)
    {
        return MakeScript(MakeNode(category, type), owner);
    }

    NodeScript::INodeScript* Fixture::Source(const Value& value)
    {
        m_Sources.push_back(std::visit(
            [](const auto& v) -> Scope<INodeScript> {
                using T = std::decay_t<decltype(v)>;
                // An empty value gives a null source. Any other value gets a data script holding a
                // copy of it.
                if constexpr (std::is_same_v<T, std::monostate>)
                    return nullptr;
                else
                    return CreateScope<NodeScript::DataNodeScript<T>>(v);
            },
            value));
        return m_Sources.back().get();
    }

    NodeScript::INodeScript& Fixture::Bind(INodeScript& script, uint64_t input, const Value& value)
    {
        // Always links output 0 of the new source.
        script.SetInput(input, Source(value), 0);
        return script;
    }

    void Fixture::Run(INodeScript& script)
    {
        const int before = NextRuns(script);
        script.Run();
        // Exactly one run of the successor must follow, or the flow stopped or ran twice.
        EXPECT_EQ(NextRuns(script), before + 1) << "the flow goes on";
    }

    Strings Fixture::Problems()
    {
        Strings problems;
        // Keeps lines at warn level or above, formatted as "level: message". The log is then
        // cleared, so each call reports only new lines.
        for (const VantorTest::LogLine& line : VantorTest::Log().Lines())
            if (line.Level >= spdlog::level::warn)
                problems.push_back(std::string(spdlog::level::to_string_view(line.Level).data(),
                                               spdlog::level::to_string_view(line.Level).size()) +
                                   ": " + line.Message);
        VantorTest::Log().Clear();
        return problems;
    }
}
