#pragma once

// Node kinds described by a table: one row per kind value, in the order of
// the kind's Type enum, giving the title and the pins. CreateNode of such a
// kind draws the id, finds the kind value and builds the node from its row.

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <type_traits>
#include <vector>

#include "Vantor/Blueprint/Node/Node.h"
#include "Vantor/Blueprint/Node/ValueNodes.h"
#include "Vantor/ECS/ComponentManager.h"
#include "Vantor/ECS/ECSManager.h"

namespace Vantor
{
    // A kind's title and its pins, inputs then outputs, in the order they are added.
    struct NodeKindRow
    {
        const char* Title;
        std::vector<PinSpec> Inputs;
        std::vector<PinSpec> Outputs;
    };

    // The row of a kind value in a table indexed by the values of KindNode::Type.
    template <typename KindNode, size_t N>
    const NodeKindRow& RowOf(const std::array<NodeKindRow, N>& rows, typename KindNode::Type kind)
    {
        static_assert(N == static_cast<size_t>(KindNode::Type::END), "one row per kind");
        return rows[static_cast<size_t>(kind)];
    }

    // A node of the kind with the row's title and pins, on an id drawn earlier.
    template <typename KindNode>
    Scope<KindNode> BuildKindNode(uint32_t id, NodeCategory category, typename KindNode::Type kind,
                                  const NodeKindRow& row)
    {
        auto node = CreateScope<KindNode>();
        node->ID = id;
        node->Category = category;
        node->Name = row.Title;
        node->Kind = kind;
        for (const PinSpec& pin : row.Inputs)
            node->AddInput(pin.Name, pin.Type);
        for (const PinSpec& pin : row.Outputs)
            node->AddOutput(pin.Name, pin.Type);
        return node;
    }

    // CreateNode of a kind whose type string is the kind name alone: the id
    // first, then "CreateNode {0} : type {1} does not exist" for an unknown
    // name, nothing for END, else the node of the name's row.
    template <typename KindNode, size_t N>
    Scope<Node> CreateTableNode(const std::string& typeString, NodeCategory category,
                                const std::array<NodeKindRow, N>& rows)
    {
        using Type = typename KindNode::Type;
        const uint32_t id = GenerateElementID();
        const std::optional<Type> kind = FindNodeVariant<KindNode, Type>(typeString);
        if (!kind || *kind == Type::END)
            return nullptr;
        return BuildKindNode<KindNode>(id, category, *kind, RowOf<KindNode>(rows, *kind));
    }

    // The component records of the main world, for scripts that read or write
    // an entity's components; null when there is no world.
    inline ECS::ComponentManager* MainWorldComponents()
    {
        return ECS::g_ECSManager ? &ECS::g_ECSManager->GetComponentManager() : nullptr;
    }

    // The entity's record of type T in the given records, or null; read
    // where T is const.
    template <typename T>
    T* ComponentOfEntity(ECS::ComponentManager* components, uint32_t entity)
    {
        if (!components)
            return nullptr;
        if constexpr (std::is_const_v<T>)
            return components->ReadComponent<std::remove_const_t<T>>(entity);
        else
            return components->GetComponent<T>(entity);
    }
}
