#pragma once

// What the event node kinds (key, mouse, game, collision and button events)
// share: how a node is filled from its kind's table row, how a script's
// listener is registered, and the one registration call of the family.
//
// An event node has no inputs and a Flow output with the empty name first,
// followed by its data outputs. Its script is built for the owner entity; the
// listener it registers runs that script through the node-script manager when
// an event concerns the owner, and the script then runs its successor.

#include <cstdint>
#include <initializer_list>
#include <optional>
#include <string>

#include "Vantor/Blueprint/Node/Node.h"
#include "Vantor/Blueprint/Node/ValueNodes.h"
#include "Vantor/Events/EventListener.h"
#include "Vantor/NodeScript/NodeScript.h"

namespace Vantor
{
    // A new node of the kind: the id drawn before the type string was read,
    // the category, title and kind, a Flow output with the empty name, then
    // the data outputs in order.
    template <typename KindNode>
    Scope<KindNode> MakeEventNode(uint32_t id, NodeCategory category, typename KindNode::Type kind, std::string title,
                                  std::initializer_list<PinSpec> outputs = {})
    {
        auto node = CreateScope<KindNode>();
        node->ID = id;
        node->Category = category;
        node->Kind = kind;
        node->AddOutput("", PinType::Flow);
        for (const PinSpec& pin : outputs)
            node->AddOutput(pin.Name, pin.Type);
        node->Name = std::move(title);
        return node;
    }

    // The kind a type string names, for kinds whose type string is the kind
    // name alone. Nothing for an unknown name ("CreateNode {0} : type {1} does
    // not exist") or for END, which logs endWarning with the node id when the
    // kind has one.
    template <typename KindNode>
    std::optional<typename KindNode::Type> FindEventKind(const std::string& typeString, uint32_t id,
                                                         const char* endWarning = nullptr)
    {
        using E = typename KindNode::Type;
        const std::optional<E> kind = FindNodeVariant<KindNode, E>(typeString);
        if (!kind || *kind != E::END)
            return kind;
        if (endWarning)
            VANTOR_CORE_WARN(fmt::runtime(endWarning), id);
        return std::nullopt;
    }

    // Hands the listener to the event manager under the event type id; it is
    // dropped when there is no event manager.
    void RegisterEventListener(int32_t eventType, Scope<IEventListener> listener);

    // A flow script with no data: running it runs its successor.
    Scope<NodeScript::INodeScript> MakeRelayScript();

    // Registers the key, mouse, game, collision and button event kinds.
    void RegisterEventNodes();
}
