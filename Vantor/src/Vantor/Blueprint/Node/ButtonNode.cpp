/*
 * Builds button event nodes. One table maps each button kind to its node title and the UI event
 * type it answers. CreateNode resolves the kind and builds an event node with that title.
 * CreateScript subscribes a UIListener for the node and entity to the kind's event, then registers
 * a relay script under the node's ID.
 */
#include "Vantor/Blueprint/Node/ButtonNode.h"

#include "Vantor/Blueprint/Node/EventNodes.h"
#include "Vantor/Events/Events.h"

namespace Vantor
{
    namespace
    {
        // Title is the node's display name; Event is the StaticType of the UI button event the
        // node listens to.
        struct ButtonKind
        {
            const char* Title;
            int32_t Event;
        };

        // By kind, in the order of ButtonNode::Type.
        constexpr ButtonKind kButtonKinds[] = {
            {"ButtonEvent OnClick ", UIButtonPressedEvent::StaticType},
            {"ButtonEvent OnHold ", UIButtonHeldEvent::StaticType},
            {"ButtonEvent OnRelease ", UIButtonReleasedEvent::StaticType},
            {"ButtonEvent OnHoverEnter ", UIButtonHoverEnterEvent::StaticType},
            {"ButtonEvent OnHover ", UIButtonHoverEvent::StaticType},
            {"ButtonEvent OnHoverExit ", UIButtonHoverExitEvent::StaticType},
        };
    }

    Scope<Node> ButtonNode::CreateNode(const std::string& typeString)
    {
        const uint32_t id = GenerateElementID();
        const std::optional<Type> kind = FindEventKind<ButtonNode>(typeString, id);
        if (!kind)
            return nullptr;
        // The table is indexed by the kind's integer value, so its rows must stay in step with
        // ButtonNode::Type.
        return MakeEventNode<ButtonNode>(id, NodeCategory::Button, *kind, kButtonKinds[static_cast<size_t>(*kind)].Title);
    }

    NodeScript::INodeScript* ButtonNode::CreateScript(uint32_t entity)
    {
        // END has no row in kButtonKinds, so it is stopped here before indexing; it gets no
        // listener and no script.
        if (Kind == Type::END)
            return nullptr;
        RegisterEventListener(kButtonKinds[static_cast<size_t>(Kind)].Event, CreateScope<UIListener>(ID, entity));
        return RegisterNodeScript(entity, ID, MakeRelayScript());
    }

    std::string ButtonNode::GetTypeInString() const { return std::string(EnumName(Kind)); }
}
