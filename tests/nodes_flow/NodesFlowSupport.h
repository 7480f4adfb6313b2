#pragma once

// Fixture of the value and control-flow node kind tests: fresh blueprint,
// node-script and variable managers per test, and small scripts to feed a
// node's inputs and to record which flow successors ran.

#include <gtest/gtest.h>

#include <any>
#include <string>
#include <vector>

#include "Vantor/Blueprint/BlueprintManager.h"
#include "Vantor/Blueprint/Node/Node.h"
#include "Vantor/Blueprint/Utilities/VariableManager.h"
#include "Vantor/NodeScript/NodeScript.h"
#include "Vantor/NodeScript/NodeScriptManager/NodeScriptManager.h"
#include "support/TestSupport.h"

namespace NodesFlowTest
{
    // A flow successor that appends its label to a shared record when run.
    class Recorder : public Vantor::NodeScript::INodeScript
    {
    public:
        Recorder(std::vector<std::string>& record, std::string label) : m_Record(record), m_Label(std::move(label)) {}
        void Run() override { m_Record.push_back(m_Label); }
        std::any operator[](uint64_t) override { return {}; }
        INodeScript* SetInput(uint64_t, INodeScript*, uint64_t) override { return this; }
        INodeScript* SetNext(INodeScript*, uint64_t) override { return this; }

    private:
        std::vector<std::string>& m_Record;
        std::string m_Label;
    };

    // A node's pins as (name, type name) pairs, in order.
    using PinList = std::vector<std::pair<std::string, std::string>>;
    PinList Pins(const std::vector<Vantor::Pin>& pins);

    class Fixture : public ::testing::Test
    {
    protected:
        void SetUp() override;
        void TearDown() override;

        static std::vector<std::string> Warnings();

        // Pulls output 0 of a script as T.
        template <typename T>
        static T Pull(Vantor::NodeScript::INodeScript& script, uint64_t output = 0)
        {
            std::any value = script[output];
            const T* held = std::any_cast<T>(&value);
            EXPECT_NE(held, nullptr) << "held " << value.type().name();
            return held ? *held : T{};
        }

        // A constant source, kept alive by the fixture.
        template <typename T>
        Vantor::NodeScript::INodeScript* Source(T value)
        {
            m_Sources.push_back(Vantor::CreateScope<Vantor::NodeScript::DataNodeScript<T>>(std::move(value)));
            return m_Sources.back().get();
        }

        std::vector<Vantor::Scope<Vantor::NodeScript::INodeScript>> m_Sources;
    };
}
