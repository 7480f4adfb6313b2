#pragma once

#include <array>
#include <cstddef>
#include <tuple>
#include <utility>

#include "Vantor/ECS/ComponentManager.h"
#include "Vantor/ECS/EntitySet.h"
#include "Vantor/ECS/Types.h"

namespace Vantor::ECS
{
    namespace Detail
    {
        template <typename... Components, std::size_t... I, typename Visit>
        void WalkRecords(const EntitySet& entities, const std::tuple<RecordView<Components>...>& views,
                         std::index_sequence<I...>, Visit& visit)
        {
            for (EntityID entity : entities)
            {
                const std::array<uint32_t, sizeof...(Components)> slots{std::get<I>(views).SlotOf(entity)...};
                if (((slots[I] != RecordView<Components>::NoRecordSlot) && ...))
                    visit(entity, std::get<I>(views).At(entity, slots[I])...);
            }
        }
    }

    // Calls visit(entity, records...) for each entity of the set, in ascending
    // id order, that holds a record of every listed type. The arrays are found
    // once, before the walk: a type that is not registered is reported once and
    // nothing is visited. The visitor may add and remove records and set
    // members as a walk by GetComponent may: each entity's records are looked
    // up when the walk reaches it.
    template <typename... Components, typename Visit>
    void ForEach(const EntitySet& entities, ComponentManager& components, Visit&& visit)
    {
        const std::tuple<ComponentArray<Components>*...> arrays{components.GetComponentArray<Components>()...};
        if (((std::get<ComponentArray<Components>*>(arrays) == nullptr) || ...))
            return;
        const std::tuple<RecordView<Components>...> views{std::get<ComponentArray<Components>*>(arrays)->View()...};
        Detail::WalkRecords<Components...>(entities, views, std::index_sequence_for<Components...>{}, visit);
    }
}
