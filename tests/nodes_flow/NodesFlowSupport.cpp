/*
 * Gives each flow test fresh blueprint, node-script and variable managers and an empty log, then
 * tears them down in a set order. Pins lists (name, type name) pairs.
 */
#include "NodesFlowSupport.h"

#include "Vantor/Log.h"
#include "Vantor/Utilities/EnumNames.h"

using namespace Vantor;

namespace NodesFlowTest
{
    PinList Pins(const std::vector<Pin>& pins)
    {
        PinList list;
        for (const Pin& pin : pins)
            list.emplace_back(pin.Name, std::string(EnumName(pin.Type)));
        return list;
    }

    void Fixture::SetUp()
    {
        g_BlueprintManager = CreateScope<BlueprintManager>();
        NodeScript::g_NodeScriptManager = CreateScope<NodeScript::NodeScriptManager>();
        g_VariableManager = CreateScope<VariableManager>();
        VantorTest::Log().Clear();
    }

    void Fixture::TearDown()
    {
        VantorTest::Log().Sync();
        // The fixture's sources are released first, while the managers still exist.
        m_Sources.clear();
        NodeScript::g_NodeScriptManager.reset();
        g_BlueprintManager.reset();
        g_VariableManager.reset();
        VantorTest::ThrowOnStop();
    }

    std::vector<std::string> Fixture::Warnings() { return VantorTest::Log().Messages(spdlog::level::warn); }
}
