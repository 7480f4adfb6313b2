#pragma once

// Fixture of the action, entity, scene, utility, gameplay and camera node
// kind tests: the engine's objects of a project (fresh per test), the mouse
// and view records, constant sources for a script's inputs and a recorder
// that shows whether a flow went on.

#include <gtest/gtest.h>

#include <any>
#include <string>
#include <vector>

#include "Vantor/Blueprint/Node/Node.h"
#include "Vantor/NodeScript/NodeScript.h"
#include "support/EngineTest.h"

namespace NodeKindTest
{
    // A flow successor that counts its runs.
    class Counter : public Vantor::NodeScript::INodeScript
    {
    public:
        void Run() override { ++Runs; }
        std::any operator[](uint64_t) override { return {}; }
        INodeScript* SetInput(uint64_t, INodeScript*, uint64_t) override { return this; }
        INodeScript* SetNext(INodeScript*, uint64_t) override { return this; }

        int Runs = 0;
    };

    // Vectors equal up to a tolerance.
    ::testing::AssertionResult Near(const vek::Vector3<float>& actual, const vek::Vector3<float>& expected,
                                    float tolerance = 1e-5f);

    // A node's pins as "Type Name" texts ("Flow", "vec3", "Entity Target"), in order.
    std::string PinText(const std::vector<Vantor::Pin>& pins);

    class Fixture : public VantorTest::EngineTest
    {
    protected:
        Fixture() : EngineTest(VantorTest::EngineLevel::Project) {}

        void SetUp() override;
        void TearDown() override;

        // A node made by the factory from its category and type string.
        static Vantor::Scope<Vantor::Node> Make(const std::string& category, const std::string& typeString);
        // Makes the node and its script for the owner; the node is kept by the fixture.
        Vantor::NodeScript::INodeScript* Script(const std::string& category, const std::string& typeString,
                                                uint32_t owner = 7);

        // Binds a script input to a constant, kept alive by the fixture.
        template <typename T>
        void Feed(Vantor::NodeScript::INodeScript* script, uint64_t input, T value)
        {
            m_Sources.push_back(Vantor::CreateScope<Vantor::NodeScript::DataNodeScript<T>>(std::move(value)));
            script->SetInput(input, m_Sources.back().get(), 0);
        }

        // Output n of a script as T.
        template <typename T>
        static T Pull(Vantor::NodeScript::INodeScript* script, uint64_t output = 0)
        {
            std::any value = (*script)[output];
            const T* held = std::any_cast<T>(&value);
            EXPECT_NE(held, nullptr) << "held " << value.type().name();
            return held ? *held : T{};
        }

        static std::vector<std::string> Warnings();

        std::vector<Vantor::Scope<Vantor::Node>> m_Nodes;
        std::vector<Vantor::Scope<Vantor::NodeScript::INodeScript>> m_Sources;
    };
}
