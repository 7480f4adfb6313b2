/*
 * Supports the event node tests. Pins renders pins as name:type:index strings, and the fixture
 * turns factory-made nodes into scripts whose flow successor records a label in runs. SetUp clears
 * the log after engine setup, and TearDown syncs the log and drops entities, scripts and
 * successors before the engine goes down.
 */
#include "NodesEventSupport.h"

#include <fmt/format.h>

#include "Vantor/Utilities/EnumNames.h"

using namespace Vantor;

namespace NodesEventTest
{
    std::vector<std::string> Pins(const std::vector<Pin>& pins)
    {
        std::vector<std::string> list;
        for (const Pin& pin : pins)
            list.push_back(fmt::format("{}:{}:{}", pin.Name, EnumName(pin.Type), pin.Index));
        return list;
    }

    void Fixture::SetUp()
    {
        EngineTest::SetUp();
        VantorTest::Log().Clear();
    }

    void Fixture::TearDown()
    {
        VantorTest::Log().Sync();
        entities.clear();
        // Scripts are cleared before the successors their flow points at.
        NodeScript::g_NodeScriptManager->Clear();
        successors.clear();
        EngineTest::TearDown();
    }

    Scope<Node> Fixture::Make(const std::string& category, const std::string& type)
    {
        Scope<Node> node = NodeFactory(category, type);
        EXPECT_NE(node, nullptr) << category << " " << type;
        return node;
    }

    NodeScript::INodeScript* Fixture::Build(Node& node, uint32_t entity, const std::string& label)
    {
        NodeScript::INodeScript* script = node.CreateScript(entity);
        if (script)
        {
            // The successor is held in successors so the pointer given to SetNext stays valid
            // until TearDown. It captures label by value, so each time the flow reaches output 0,
            // runs gets a copy of the label.
            successors.push_back(CreateScope<VantorTest::FunctionScript>([this, label] { runs.push_back(label); }));
            script->SetNext(successors.back().get(), 0);
        }
        return script;
    }
}
