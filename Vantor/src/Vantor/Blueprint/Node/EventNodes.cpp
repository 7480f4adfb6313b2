/*
 * Holds the event-node helpers that need the event manager, a relay script, and the registration
 * of the five event categories.
 */
#include "Vantor/Blueprint/Node/EventNodes.h"

#include "Vantor/Blueprint/Node/ButtonNode.h"
#include "Vantor/Blueprint/Node/CollisionNode.h"
#include "Vantor/Blueprint/Node/GameEventNode.h"
#include "Vantor/Blueprint/Node/InputEventNode.h"
#include "Vantor/Blueprint/Node/MouseEventNode.h"
#include "Vantor/Events/EventManager.h"

namespace Vantor
{
    void RegisterEventListener(int32_t eventType, Scope<IEventListener> listener)
    {
        // Without an event manager the listener's Scope is never handed on, so the listener is
        // destroyed on return.
        if (g_EventManager)
            g_EventManager->RegisterListener(eventType, std::move(listener));
    }

    Scope<NodeScript::INodeScript> MakeRelayScript()
    {
        // The empty body has no inputs or outputs, so a run does nothing itself except pass the
        // flow on.
        return NodeScript::MakeNodeScript<void()>([] {});
    }

    void RegisterEventNodes()
    {
        RegisterNodeKind(NodeCategory::InputEvent, &InputEventNode::CreateNode);
        RegisterNodeKind(NodeCategory::MouseEvent, &MouseEventNode::CreateNode);
        RegisterNodeKind(NodeCategory::GameEvent, &GameEventNode::CreateNode);
        RegisterNodeKind(NodeCategory::Collision, &CollisionNode::CreateNode);
        RegisterNodeKind(NodeCategory::Button, &ButtonNode::CreateNode);
    }
}
