#pragma once

// Fixture of the event node kind tests: the engine's pool-level objects (world,
// event manager with its handlers, node-script manager, physics) and a
// blueprint manager for element ids, with successors that record which
// event node's flow ran.

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "Vantor/Blueprint/BlueprintManager.h"
#include "Vantor/Blueprint/Node/Node.h"
#include "Vantor/Events/EventManager.h"
#include "Vantor/Events/Events.h"
#include "Vantor/NodeScript/NodeScriptManager/NodeScriptManager.h"
#include "support/EngineTest.h"
#include "support/TestScripts.h"

namespace NodesEventTest
{
    // A node's pins as "name:type:index", in order.
    std::vector<std::string> Pins(const std::vector<Vantor::Pin>& pins);

    class Fixture : public VantorTest::EngineTest
    {
    protected:
        Fixture() : EngineTest(VantorTest::EngineLevel::Project) {}

        void SetUp() override;
        void TearDown() override;

        // A node made through the factory, as blueprint loading makes it;
        // fails the test when none is made.
        Vantor::Scope<Vantor::Node> Make(const std::string& category, const std::string& type);

        // Builds the node's script for the entity and makes its flow append
        // the label to `runs`. Returns the script (null when none was built).
        Vantor::NodeScript::INodeScript* Build(Vantor::Node& node, uint32_t entity, const std::string& label);

        static void Dispatch(int32_t type, const Vantor::Event& event) { Vantor::g_EventManager->Dispatch(type, event); }
        // Takes the recorded runs.
        std::vector<std::string> TakeRuns() { return std::exchange(runs, {}); }

        static std::vector<std::string> Messages(spdlog::level::level_enum level)
        {
            return VantorTest::Log().Messages(level);
        }

        std::vector<std::string> runs;
        std::vector<Vantor::Scope<Vantor::NodeScript::INodeScript>> successors;
        std::vector<Vantor::ECS::Entity> entities;
    };
}
