#pragma once

// Fixture of the component node kind tests: the engine's objects up to a
// project, a layer for the test's entities, entity 0 kept bare for the
// program (an unbound Entity input reads it), and helpers that make nodes,
// feed their inputs and read their outputs.

#include <gtest/gtest.h>

#include <any>
#include <cstdint>
#include <functional>
#include <unordered_map>
#include <string>
#include <variant>
#include <vector>

#include "Vantor/Blueprint/Node/Node.h"
#include "Vantor/ECS/ECSManager.h"
#include "Vantor/NodeScript/NodeScript.h"
#include "support/EngineTest.h"
#include "support/TestSupport.h"

namespace ComponentNodeTest
{
    using Vec2 = vek::Vector2<float>;
    using Vec3 = vek::Vector3<float>;
    using Vec4 = vek::Vector4<float>;
    using Vantor::NodeScript::EntitySet;
    using Vantor::NodeScript::INodeScript;
    using Strings = std::vector<std::string>;

    // A value on a pin; monostate stands for none.
    using Value = std::variant<std::monostate, bool, int32_t, uint32_t, float, std::string, Vec2, Vec3, Vec4, EntitySet>;

    // The value a script hands out, as a Value (monostate for other types).
    Value FromAny(const std::any& value);
    std::string Describe(const Value& value);
    // Same type and value.
    ::testing::AssertionResult SameValue(const Value& actual, const Value& expected);

    // A flow successor that counts its runs.
    class Counter : public INodeScript
    {
    public:
        void Run() override { ++Runs; }
        std::any operator[](uint64_t) override { return {}; }
        INodeScript* SetInput(uint64_t, INodeScript*, uint64_t) override { return this; }
        INodeScript* SetNext(INodeScript*, uint64_t) override { return this; }
        int Runs = 0;
    };

    // A source that counts how often it is pulled.
    class PullCounter : public INodeScript
    {
    public:
        explicit PullCounter(Value value) : m_Value(std::move(value)) {}
        void Run() override {}
        std::any operator[](uint64_t) override;
        INodeScript* SetInput(uint64_t, INodeScript*, uint64_t) override { return this; }
        INodeScript* SetNext(INodeScript*, uint64_t) override { return this; }
        int Pulls = 0;

    private:
        Value m_Value;
    };

    class Fixture : public VantorTest::EngineTest
    {
    protected:
        Fixture() : EngineTest(VantorTest::EngineLevel::Project) {}

        static void SetUpTestSuite();
        void SetUp() override;
        void TearDown() override;

        static Vantor::ECS::ComponentManager& Components()
        {
            return Vantor::ECS::g_ECSManager->GetComponentManager();
        }

        // A pool entity under the test's layer: a Transform and a Meta.
        Vantor::ECS::EntityID Make(const std::string& name = "Thing");

        // Adds the component and returns the stored record. On entity 0 it is
        // removed again when the test ends.
        template <typename T>
        T& Add(Vantor::ECS::EntityID entity, T component = {})
        {
            Vantor::ECS::g_ECSManager->AddComponent(entity, std::move(component));
            if (entity == 0)
                m_OnEntityZero.push_back([] { Vantor::ECS::g_ECSManager->RemoveComponent<T>(0); });
            return *Get<T>(entity);
        }

        // A node made through the factory; the test fails without one.
        Vantor::Node& MakeNode(const std::string& category, const std::string& type);
        // The node's script for the owner, with a counter as its flow successor.
        INodeScript& MakeScript(Vantor::Node& node, Vantor::ECS::EntityID owner = 0);
        // Factory and script in one.
        INodeScript& Script(const std::string& category, const std::string& type, Vantor::ECS::EntityID owner = 0);

        // Binds data input `input` of the script to a constant.
        INodeScript& Bind(INodeScript& script, uint64_t input, const Value& value);
        // A constant source kept by the fixture.
        INodeScript* Source(const Value& value);

        // Runs a flow script and checks that its successor ran.
        void Run(INodeScript& script);
        // How often the successor of the script ran.
        int NextRuns(INodeScript& script) { return m_NextOf.at(&script)->Runs; }
        static Value Pull(INodeScript& script, uint64_t output = 0) { return FromAny(script[output]); }

        // Messages at warn level and above logged since the last call.
        static Strings Problems();

        Vantor::ECS::EntityID m_Layer = Vantor::ECS::NULL_ENTITY;
        std::unordered_map<INodeScript*, Counter*> m_NextOf;
        std::vector<Vantor::Scope<Vantor::Node>> m_Nodes;
        std::vector<Vantor::Scope<INodeScript>> m_Sources;
        std::vector<Vantor::Scope<Counter>> m_Counters;

    private:
        std::vector<std::function<void()>> m_OnEntityZero;
    };
}
