#pragma once

// Fixture of the value node tests: fresh blueprint and node-script managers
// per test, constants to feed script inputs, and a printable form of the
// values scripts hand out, so that a table row can state its expected value.

#include <gtest/gtest.h>

#include <any>
#include <string>
#include <vector>

#include <fmt/format.h>

#include "Vantor/Blueprint/BlueprintManager.h"
#include "Vantor/Blueprint/Node/Node.h"
#include "Vantor/NodeScript/NodeScript.h"
#include "Vantor/NodeScript/NodeScriptManager/NodeScriptManager.h"
#include "support/TestSupport.h"

namespace ValueNodeTest
{
    // A value and its type as text: "int -3", "float nan", "vec2 (1, 2)",
    // "string \"x\"", "none" for an empty value.
    std::string Show(const std::any& value);

    // One evaluation: the node the factory makes from (Category, Type), with
    // input i fed the constant In[i] (an empty value leaves it unbound),
    // pulled at output Output.
    struct Case
    {
        const char* Category;
        std::string Type;
        std::vector<std::any> In;
        std::any Expected;
        uint64_t Output = 0;
    };

    class Fixture : public ::testing::Test
    {
    protected:
        void SetUp() override;
        void TearDown() override;

        // The node the factory makes; fails the test when there is none.
        Vantor::Scope<Vantor::Node> Make(const std::string& category, const std::string& type);
        // The value the case's script hands out; empty when there is no script.
        std::any Evaluate(const Case& c);
        // Runs every case of the table, each under its own trace.
        void RunTable(const std::vector<Case>& cases);

        static std::vector<std::string> Warnings();
        static std::vector<std::string> AllMessages();

        // Each type string gives null from the factory with exactly the one
        // warning "CreateNode class Vantor::<kindClass> : typeinfo (<type>) corrupted",
        // and draws exactly one id, which stays used.
        void ExpectCorrupted(const char* category, const char* kindClass, const std::vector<const char*>& types);

        // Feeds a script input a constant; kept until the test ends.
        Vantor::NodeScript::INodeScript* Constant(std::any value);

    private:
        std::vector<Vantor::Scope<Vantor::NodeScript::INodeScript>> m_Constants;
        std::vector<Vantor::Scope<Vantor::Node>> m_Nodes;
        uint32_t m_Entity = 1;
    };

    // The pins of a node as text, "name:Type" in order, inputs then "->" and outputs.
    std::string DescribePins(const Vantor::Node& node);
}
