#pragma once

#include <array>
#include <cstddef>
#include <tuple>
#include <type_traits>
#include <utility>

#include "Vantor/ECS/ComponentManager.h"
#include "Vantor/ECS/EntitySet.h"
#include "Vantor/ECS/Types.h"

namespace Vantor::ECS
{
    namespace Detail
    {
        template <typename Component>
        RecordView<Component> ViewOf(ComponentArray<std::remove_const_t<Component>>& array)
        {
            if constexpr (std::is_const_v<Component>)
                return array.ReadView();
            else
                return array.View();
        }

        template <typename... Components, std::size_t... I, typename Visit>
        void WalkRecords(const EntitySet& entities, const std::tuple<RecordView<Components>...>& views,
                         std::index_sequence<I...>, Visit& visit)
        {
            // The log the written records are marked in (every array that
            // keeps one keeps the world's).
            WriteLog* log = nullptr;
            ((log = log ? log : std::get<I>(views).Log()), ...);
            for (EntityID entity : entities)
            {
                const std::array<uint32_t, sizeof...(Components)> slots{std::get<I>(views).SlotOf(entity)...};
                if (!((slots[I] != RecordView<Components>::NoRecordSlot) && ...))
                    continue;
                if (!log)
                {
                    visit(entity, std::get<I>(views).At(slots[I])...);
                    continue;
                }
                // The records are held while the visit runs, and let go when
                // it returns unless something else took a record for writing
                // meanwhile (which may be this entity's, kept past the visit).
                const bool heldBefore = log->Held().contains(entity);
                (std::get<I>(views).Hold(entity), ...);
                const uint64_t marks = log->Marks();
                visit(entity, std::get<I>(views).At(slots[I])...);
                if (!heldBefore && log->Marks() == marks)
                    log->LetGo(entity);
            }
        }
    }

    // Calls visit(entity, records...) for each entity of the set, in ascending
    // id order, that holds a record of every listed type. A type listed const
    // is read (its records are const and marked nowhere); the others are
    // handed out for writing for the visit, and are not to be kept past it.
    // The arrays are found once, before the walk: a type that is not
    // registered is reported once and nothing is visited. The visitor may add
    // and remove records and set members as a walk by GetComponent may: each
    // entity's records are looked up when the walk reaches it.
    template <typename... Components, typename Visit>
    void ForEach(const EntitySet& entities, ComponentManager& components, Visit&& visit)
    {
        const std::tuple<ComponentArray<std::remove_const_t<Components>>*...> arrays{
            components.GetComponentArray<std::remove_const_t<Components>>()...};
        const bool missing = std::apply([](auto*... array) { return ((array == nullptr) || ...); }, arrays);
        if (missing)
            return;
        const std::tuple<RecordView<Components>...> views = std::apply(
            [](auto*... array) { return std::tuple<RecordView<Components>...>{Detail::ViewOf<Components>(*array)...}; },
            arrays);
        Detail::WalkRecords<Components...>(entities, views, std::index_sequence_for<Components...>{}, visit);
    }
}
