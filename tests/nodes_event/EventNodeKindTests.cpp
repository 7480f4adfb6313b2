/*
 * Checks the event node factory. For each category and type string it verifies the node's title,
 * category and output pins and the ids given to the node and its pins. Refused type strings must
 * return null, warn as expected and still use up one element id. The keyboard table must map key
 * names to positions and virtual-key codes. An input node that names an unknown key must load but
 * build no script and register no listener.
 */
#include "NodesEventSupport.h"

#include <fmt/format.h>

#include "Vantor/Blueprint/Node/InputEventNode.h"
#include "Vantor/NodeScript/KeyboardKeyList.h"

using namespace Vantor;

namespace NodesEventTest
{
    TEST_F(Fixture, EveryKindHasItsTitleAndOutputs)
    {
        struct Case
        {
            const char* Category;
            const char* Type;
            const char* Title;
            std::vector<std::string> Outputs;
        };
        // These output lists are shared by many kinds. Each entry is compared with the text that
        // Pins produces for an output pin.
        const std::vector<std::string> flow = {":Flow:0"};
        const std::vector<std::string> overlap = {":Flow:0", "This:Entity:0", "Other:Entity:1"};
        // Titles are compared exactly. Many end in a trailing space, and key titles include the
        // key name taken from the type string.
        const Case cases[] = {
            {"InputEvent", "KeyHold:W", "On Key Hold W", flow},
            {"InputEvent", "KeyPressed:Spacebar", "On Key Pressed Spacebar", flow},
            {"InputEvent", "KeyReleased:Escape", "On Key Released Escape", flow},
            {"MouseEvent", "LeftMouseHold", "LeftMouseHold ", flow},
            {"MouseEvent", "LeftMousePressed", "LeftMousePressed ", flow},
            {"MouseEvent", "LeftMouseReleased", "LeftMouseReleased ", flow},
            {"MouseEvent", "RightMouseHold", "RightMouseHold ", flow},
            {"MouseEvent", "RightMousePressed", "RightMousePressed ", flow},
            {"MouseEvent", "RightMouseReleased", "RightMouseReleased ", flow},
            {"MouseEvent", "MiddleMouseHold", "MiddleMouseHold ", flow},
            {"MouseEvent", "MiddleMousePressed", "MiddleMousePressed ", flow},
            {"MouseEvent", "MiddleMouseReleased", "MiddleMouseReleased ", flow},
            {"GameEvent", "Event_BeginPlay", "Event BeginPlay ", flow},
            {"GameEvent", "Event_EndPlay", "Event EndPlay ", flow},
            {"GameEvent", "Event_OnTick", "Event OnTick", {":Flow:0", "dt:Float:0"}},
            {"GameEvent", "Event_OnDamaged", "Event OnDamaged", flow},
            {"GameEvent", "Event_OnRecovered", "Event OnRecovered", flow},
            {"GameEvent", "Event_OnDead", "Event OnDead", flow},
            {"Collision", "EventOverlapEnter", "Event Overlap Enter", overlap},
            {"Collision", "EventOverlapping", "Event Overlapping", overlap},
            {"Collision", "EventHit", "Event Hit",
             {":Flow:0", "This:Entity:0", "Other:Entity:1", "Hit Location:vec3:2", "Hit Normal:vec3:3"}},
            {"Button", "EventButtonPress", "ButtonEvent OnClick ", flow},
            {"Button", "EventButtonHold", "ButtonEvent OnHold ", flow},
            {"Button", "EventButtonRelease", "ButtonEvent OnRelease ", flow},
            {"Button", "EventButtonHoverEnter", "ButtonEvent OnHoverEnter ", flow},
            {"Button", "EventButtonHover", "ButtonEvent OnHover ", flow},
            {"Button", "EventButtonHoverExit", "ButtonEvent OnHoverExit ", flow},
        };
        for (const Case& c : cases)
        {
            SCOPED_TRACE(c.Type);
            Scope<Node> node = Make(c.Category, c.Type);
            ASSERT_NE(node, nullptr);
            EXPECT_EQ(node->Name, c.Title);
            EXPECT_EQ(std::string(EnumName(node->Category)), c.Category);
            EXPECT_TRUE(node->Inputs.empty());
            EXPECT_EQ(Pins(node->Outputs), c.Outputs);
            EXPECT_EQ(node->GetTypeInString(), c.Type);
            // The node and each pin took an id of their own, in that order.
            for (size_t i = 0; i < node->Outputs.size(); ++i)
            {
                EXPECT_EQ(node->Outputs[i].ID, node->ID + 1 + i);
                EXPECT_EQ(node->Outputs[i].NodeID, node->ID);
            }
        }
        // Across all these kinds, no call may have warned.
        EXPECT_TRUE(Messages(spdlog::level::warn).empty());
    }

    TEST_F(Fixture, RefusedTypeStringsWarnAndUseUpOneId)
    {
        struct Case
        {
            const char* Category;
            const char* Type;
            const char* Warning; // "{}" stands for the id the call drew; empty: no message
        };
        const Case cases[] = {
            {"InputEvent", "KeyPressed", "CreateNode class Vantor::InputEventNode : typeinfo (KeyPressed) corrupted"},
            {"InputEvent", "KeyPressed:A:B",
             "CreateNode class Vantor::InputEventNode : typeinfo (KeyPressed:A:B) corrupted"},
            {"InputEvent", "KeyPressed:", "Create Node class Vantor::InputEventNode : key () corrupted"},
            {"InputEvent", "END:A", "Invalid InputEvent type for node {}"},
            {"InputEvent", "Jump:A", "CreateNode class Vantor::InputEventNode : type Jump:A does not exist"},
            {"MouseEvent", "END", "Invalid InputEvent type for node {}"},
            {"MouseEvent", "LeftMouse", "CreateNode class Vantor::MouseEventNode : type LeftMouse does not exist"},
            {"MouseEvent", "LeftMousePressed:A",
             "CreateNode class Vantor::MouseEventNode : type LeftMousePressed:A does not exist"},
            {"GameEvent", "END", "Invalid GameEvent type for node {}"},
            {"GameEvent", "Event BeginPlay ",
             "CreateNode class Vantor::GameEventNode : type Event BeginPlay  does not exist"},
            {"Collision", "EventOverlapExit", ""},
            {"Collision", "END", ""},
            {"Collision", "eventhit", "CreateNode class Vantor::CollisionNode : type eventhit does not exist"},
            {"Button", "END", ""},
            {"Button", "EventButtonClick", "CreateNode class Vantor::ButtonNode : type EventButtonClick does not exist"},
        };
        for (const Case& c : cases)
        {
            SCOPED_TRACE(c.Type);
            VantorTest::Log().Clear();
            // Two GenerateElementID calls bracket the factory call. A difference of 2 means the
            // refused call drew exactly one id, before+1. For example, with before = 40 the
            // factory drew 41, after is 42, and the warning names 41.
            const uint32_t before = GenerateElementID();
            EXPECT_EQ(NodeFactory(c.Category, c.Type), nullptr);
            const uint32_t after = GenerateElementID();
            EXPECT_EQ(after, before + 2);
            // An empty warning formats to an empty string, which means no warning is expected. The
            // Collision and Button END cases, and EventOverlapExit, are refused without any
            // message.
            const std::string expected = fmt::format(fmt::runtime(c.Warning), before + 1);
            EXPECT_EQ(Messages(spdlog::level::warn),
                      expected.empty() ? std::vector<std::string>{} : std::vector<std::string>{expected});
        }
    }

    TEST_F(Fixture, KeyTableGivesVirtualKeyCodes)
    {
        using NodeScript::KeyboardKey;
        struct Case
        {
            const char* Name;
            int Position;
            int Code;
        };
        // Letters take positions 0 to 25 with codes counting up from 65, so M at 12 has code 77.
        // Then come the arrows, Spacebar and Escape; END at 32 is one past the last key.
        const Case cases[] = {
            {"A", 0, 65},   {"M", 12, 77},      {"Z", 25, 90},      {"Left", 26, 37},
            {"Up", 27, 38}, {"Down", 28, 40},   {"Right", 29, 39},  {"Spacebar", 30, 32},
            {"Escape", 31, 27},
        };
        for (const Case& c : cases)
        {
            SCOPED_TRACE(c.Name);
            ASSERT_TRUE(NodeScript::FindKeyboardKey(c.Name).has_value());
            EXPECT_EQ(static_cast<int>(*NodeScript::FindKeyboardKey(c.Name)), c.Position);
            EXPECT_EQ(NodeScript::GetKeyCode(c.Name), c.Code);
        }
        EXPECT_EQ(static_cast<int>(KeyboardKey::END), 32);
        // The lookup is exact and case sensitive, and a failed lookup logs nothing critical.
        EXPECT_FALSE(NodeScript::FindKeyboardKey("a").has_value());
        EXPECT_FALSE(NodeScript::FindKeyboardKey("Space").has_value());
        EXPECT_TRUE(Messages(spdlog::level::critical).empty());

        // Asking for END's code returns 0, and only this call logs the critical message.
        EXPECT_EQ(NodeScript::GetKeyCode("END"), 0);
        EXPECT_EQ(Messages(spdlog::level::critical), std::vector<std::string>{"GetKeyString - Unable to get key string"});
    }

    TEST_F(Fixture, ANodeNamingNoKeyLoadsButBuildsNothing)
    {
        struct Case
        {
            const char* Type;
            std::vector<std::string> Warnings; // "{}" stands for the node id
            std::vector<std::string> Criticals;
        };
        // Each type string passes the factory, so the node loads and keeps its text. Build then
        // refuses the key. Unknown names warn with the node's title and id, while END logs a
        // critical message instead.
        const Case cases[] = {
            {"KeyPressed:a", {"Invalid key a stored inside of node On Key Pressed a : id {}"}, {}},
            {"KeyHold:Space", {"Invalid key Space stored inside of node On Key Hold Space : id {}"}, {}},
            {"KeyReleased:END", {}, {"GetKeyString - Unable to get key string"}},
        };
        const ECS::EntityID owner = entities.emplace_back("Owner").ID;
        for (const Case& c : cases)
        {
            SCOPED_TRACE(c.Type);
            Scope<Node> node = Make("InputEvent", c.Type);
            ASSERT_NE(node, nullptr);
            EXPECT_EQ(node->GetTypeInString(), c.Type);
            VantorTest::Log().Clear();
            EXPECT_EQ(Build(*node, owner, "ran"), nullptr);
            std::vector<std::string> warnings;
            for (const std::string& text : c.Warnings)
                warnings.push_back(fmt::format(fmt::runtime(text), node->ID));
            EXPECT_EQ(Messages(spdlog::level::warn), warnings);
            EXPECT_EQ(Messages(spdlog::level::critical), c.Criticals);
            // No script was registered under this owner and node id.
            EXPECT_EQ(NodeScript::g_NodeScriptManager->GetScript(owner, node->ID), nullptr);
        }
        // No listener was registered, so no key runs anything.
        EXPECT_TRUE(g_EventManager->ListenerIndex.empty());
        // Every 8-bit key code is sent, and none of them starts a run.
        for (int key = 0; key < 256; ++key)
            Dispatch(KeyPressedEvent::StaticType, KeyPressedEvent(static_cast<uint8_t>(key), 0));
        EXPECT_TRUE(TakeRuns().empty());
    }
}
