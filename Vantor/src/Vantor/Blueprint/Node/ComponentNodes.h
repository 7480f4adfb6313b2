#pragma once

// Shared pieces of the node kinds that act on the components of an entity
// (sprite, health, physics, AI, animation, audio and particles): the row of a
// kind table, node creation from it, and the look-up of a target's component.

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <tuple>
#include <type_traits>
#include <vector>

#include "Vantor/Blueprint/Node/KindTable.h"
#include "Vantor/Blueprint/Node/Node.h"
#include "Vantor/Blueprint/Node/ValueNodes.h"
#include "Vantor/ECS/ECSManager.h"

namespace Vantor
{
    // Pins that most kind tables use.
    namespace KindPins
    {
        inline constexpr PinSpec Flow{"", PinType::Flow};
        inline constexpr PinSpec Target{"Target", PinType::Entity};
        constexpr PinSpec Unnamed(PinType type) { return {"", type}; }
    }

    // The kind table of a category: one row per kind, in the order of the
    // kind enum (END has none).
    template <typename KindNode>
    using NodeKindTable = std::array<NodeKindRow, static_cast<size_t>(KindNode::Type::END)>;

    // CreateNode of the kinds whose type string is the kind name: draws the
    // id first, looks the name up ("CreateNode {0} : type {1} does not exist"
    // when unknown), gives null for END, and builds the node from its row.
    template <typename KindNode>
    Scope<Node> CreateKindNode(const std::string& typeString, NodeCategory category,
                               const NodeKindTable<KindNode>& rows)
    {
        using E = typename KindNode::Type;
        const uint32_t id = GenerateElementID();
        const std::optional<E> kind = FindNodeVariant<KindNode, E>(typeString);
        if (!kind || *kind == E::END)
            return nullptr;
        return BuildKindNode<KindNode>(id, category, *kind, rows[static_cast<size_t>(*kind)]);
    }

    // The entity's component of type T in the main world; null when it has
    // none (also for an id that names no entity, or without a world). Read
    // where T is const.
    template <typename T>
    T* FindComponent(uint32_t entity)
    {
        if (!ECS::g_ECSManager)
            return nullptr;
        if constexpr (std::is_const_v<T>)
            return ECS::g_ECSManager->GetComponentManager().ReadComponent<std::remove_const_t<T>>(entity);
        else
            return ECS::g_ECSManager->GetComponentManager().GetComponent<T>(entity);
    }

    // Scripts of kinds that act on one component T of their target. A target
    // without T is passed over: nothing changes, and outputs give false or
    // zero.

    // A flow script without outputs, inputs (target, In...): applies work to
    // the target's T.
    template <typename T, typename... In, typename Work>
    Scope<NodeScript::INodeScript> ComponentFlow(Work work)
    {
        return NodeScript::MakeNodeScript<void(uint32_t, In...)>([work](uint32_t target, In... inputs) {
            if (T* component = FindComponent<T>(target))
                work(*component, inputs...);
        });
    }

    // A flow script with one Bool output, inputs (target, In...): the output
    // is what work returns for the target's T.
    template <typename T, typename... In, typename Work>
    Scope<NodeScript::INodeScript> ComponentFlowWithResult(Work work)
    {
        return NodeScript::MakeNodeScript<std::tuple<bool>(uint32_t, In...)>([work](uint32_t target, In... inputs) {
            T* component = FindComponent<T>(target);
            return std::tuple<bool>(component ? work(*component, inputs...) : false);
        });
    }

    // A pure script, input (target), output what read gives for the
    // target's T.
    template <typename T, typename Out, typename Read>
    Scope<NodeScript::INodeScript> ComponentValue(Read read)
    {
        return MakeValueScript<Out, uint32_t>([read](uint32_t target) {
            const T* component = FindComponent<T>(target);
            return component ? Out(read(*component)) : Out{};
        });
    }

    // "Set ... Paused": inputs (Paused, target); the flag of the target's T
    // := Paused, and the Bool output is Paused.
    template <typename T>
    Scope<NodeScript::INodeScript> PausedSetter(bool T::*flag)
    {
        return NodeScript::MakeNodeScript<std::tuple<bool>(bool, uint32_t)>([flag](bool paused, uint32_t target) {
            T* component = FindComponent<T>(target);
            if (component)
                component->*flag = paused;
            return std::tuple<bool>(component && paused);
        });
    }

    // Registers the sprite, health, physics, AI, animation, audio and
    // particles node kinds.
    void RegisterComponentNodes();
}
