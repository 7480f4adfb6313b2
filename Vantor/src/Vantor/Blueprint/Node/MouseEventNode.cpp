/*
 * Turns mouse kind names into button event nodes and, at play time, into a listener plus a relay
 * script. The kind's number encodes both the button and the action.
 */
#include "Vantor/Blueprint/Node/MouseEventNode.h"

#include "Vantor/Blueprint/Node/EventNodes.h"
#include "Vantor/Events/Events.h"

namespace Vantor
{
    namespace
    {
        // The event type id of each action, in the order of the kinds of one button.
        constexpr int32_t kActionEvents[] = {
            MouseButtonHeldEvent::StaticType,
            MouseButtonPressedEvent::StaticType,
            MouseButtonReleasedEvent::StaticType,
        };

        // 0 left, 1 right, 2 middle.
        uint8_t ButtonCode(MouseEventNode::Type kind) { return static_cast<uint8_t>(static_cast<int32_t>(kind) / 3); }
        // RightMouseReleased is 5: the button is 5 / 3 = 1 (right), and the action is 5 % 3 = 2,
        // the released event.
        int32_t EventType(MouseEventNode::Type kind) { return kActionEvents[static_cast<int32_t>(kind) % 3]; }
    }

    Scope<Node> MouseEventNode::CreateNode(const std::string& typeString)
    {
        const uint32_t id = GenerateElementID();
        const std::optional<Type> kind =
            FindEventKind<MouseEventNode>(typeString, id, "Invalid InputEvent type for node {0}");
        if (!kind)
            return nullptr;
        // The title is the type string plus a space, e.g. "LeftMousePressed ".
        return MakeEventNode<MouseEventNode>(id, NodeCategory::MouseEvent, *kind, typeString + " ");
    }

    NodeScript::INodeScript* MouseEventNode::CreateScript(uint32_t entity)
    {
        // END is 9 and would decode to button 3, so it is stopped before the lookup.
        if (Kind == Type::END)
            return nullptr;
        RegisterEventListener(EventType(Kind), CreateScope<MouseEventListener>(ID, entity, ButtonCode(Kind)));
        return RegisterNodeScript(entity, ID, MakeRelayScript());
    }

    std::string MouseEventNode::GetTypeInString() const { return std::string(EnumName(Kind)); }
}
