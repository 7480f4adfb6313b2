/*
 * Provides the shared helpers of the node kind tests. PinText turns a pin list into the text the
 * tables compare against, and Near compares vectors component by component. The fixture creates
 * the mouse and viewport records after the engine's own set-up, and releases its nodes and
 * constant sources before those records and the engine are torn down. Script keeps each
 * factory-made node in m_Nodes, so the node lives as long as the test while the caller holds its
 * script.
 */
#include "NodeKindTestSupport.h"

#include <cmath>

#include "Vantor/IO/InputManager.h"
#include "Vantor/Utilities/EnumNames.h"

using namespace Vantor;

namespace NodeKindTest
{
    std::string PinText(const std::vector<Pin>& pins)
    {
        std::string text;
        for (const Pin& pin : pins)
        {
            if (!text.empty())
                text += ", ";
            // An unnamed pin renders as its type alone, as in "Flow". A named one adds its name,
            // as in "Entity Target".
            text += std::string(EnumName(pin.Type));
            if (!pin.Name.empty())
                text += " " + pin.Name;
        }
        return text;
    }

    ::testing::AssertionResult Near(const vek::Vector3<float>& actual, const vek::Vector3<float>& expected,
                                    float tolerance)
    {
        // Each component's absolute difference is compared, and a difference equal to the
        // tolerance still passes.
        if (std::abs(actual.x - expected.x) <= tolerance && std::abs(actual.y - expected.y) <= tolerance &&
            std::abs(actual.z - expected.z) <= tolerance)
            return ::testing::AssertionSuccess();
        return ::testing::AssertionFailure() << "(" << actual.x << ", " << actual.y << ", " << actual.z << ") != ("
                                             << expected.x << ", " << expected.y << ", " << expected.z << ")";
    }

    void Fixture::SetUp()
    {
        EngineTest::SetUp();
        System::g_MouseState = CreateScope<System::MouseState>();
        System::g_ViewportRect = CreateScope<System::ViewportRect>();
        // Clearing here keeps set-up messages out of each test's Warnings.
        VantorTest::Log().Clear();
    }

    void Fixture::TearDown()
    {
        // The log is synced before anything is released, so messages from the test are complete.
        VantorTest::Log().Sync();
        m_Sources.clear();
        m_Nodes.clear();
        System::g_MouseState.reset();
        System::g_ViewportRect.reset();
        EngineTest::TearDown();
    }

    Scope<Node> Fixture::Make(const std::string& category, const std::string& typeString)
    {
        return NodeFactory(category, typeString);
    }

    NodeScript::INodeScript* Fixture::Script(const std::string& category, const std::string& typeString, uint32_t owner)
    {
        Scope<Node> node = Make(category, typeString);
        // EXPECT rather than ASSERT, because this function returns a value. A failed make gives
        // nullptr to the caller.
        EXPECT_NE(node, nullptr) << category << " " << typeString;
        if (!node)
            return nullptr;
        NodeScript::INodeScript* script = node->CreateScript(owner);
        // The node is moved into m_Nodes after its script is made, so it lives until TearDown.
        m_Nodes.push_back(std::move(node));
        return script;
    }

    // Only messages at warning level are returned.
    std::vector<std::string> Fixture::Warnings() { return VantorTest::Log().Messages(spdlog::level::warn); }
}
