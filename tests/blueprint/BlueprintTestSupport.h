#pragma once

// Shared fixture of the visual scripting tests: fresh blueprint, node-script
// and variable managers per test, the capture sink on the App logger too, and
// a small node kind of the tests' own registered into the node factory.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "Vantor/Blueprint/BlueprintManager.h"
#include "Vantor/Blueprint/Node/Node.h"
#include "Vantor/Blueprint/Utilities/VariableManager.h"
#include "Vantor/Log.h"
#include "Vantor/NodeScript/NodeScriptManager/NodeScriptManager.h"
#include "support/TestSupport.h"

namespace BlueprintTest
{
    // The tests' node kind. Type strings: Start, Number:<int>, Add, Less,
    // Count, Store:<name> (appends "<name>=<value>" to Stored), SetGlobal:<name>
    // (writes an Int global variable), Branch, While, Switch (three ways).
    // Branch, While and Switch are Conditional nodes, the others Utility nodes.
    class TestNode : public Vantor::Node
    {
    public:
        enum class Type
        {
            Start,
            Number,
            Add,
            Less,
            Count,
            Store,
            SetGlobal,
            Branch,
            While,
            Switch,
            END,
        };

        static Vantor::Scope<Vantor::Node> CreateNode(const std::string& typeString);
        Vantor::NodeScript::INodeScript* CreateScript(uint32_t entity) override;
        std::string GetTypeInString() const override;

        Type Kind = Type::END;
        std::string Argument;

        static std::vector<std::string> Stored;
    };

    class Fixture : public ::testing::Test
    {
    protected:
        void SetUp() override;
        void TearDown() override;

        // Messages of one level, of both loggers, in order.
        static std::vector<std::string> Warnings();
        static std::vector<std::string> Errors();
        static std::vector<std::string> Infos();

    private:
        Vantor::NodeCreator m_Utility = nullptr;
        Vantor::NodeCreator m_Conditional = nullptr;
    };
}
