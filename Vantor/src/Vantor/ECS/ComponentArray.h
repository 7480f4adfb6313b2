#pragma once

#include <memory>
#include <unordered_map>
#include <utility>

#include "Vantor/Assert.h"
#include "Vantor/ECS/Types.h"

namespace Vantor::ECS
{
    // Lets the component manager treat the arrays of all types alike.
    class IComponentArray
    {
    public:
        virtual ~IComponentArray() = default;
        // Removes the entity's record if the array holds one.
        virtual void EntityDestroyed(EntityID entity) = 0;
    };

    // All records of one component type, densely packed in MAX_ENTITIES slots
    // allocated once. Slots 0 to size-1 hold the records of the entities that
    // have a T; every other slot holds T's default record.
    template <typename T>
    class ComponentArray final : public IComponentArray
    {
    public:
        // Every slot value-initialised: zero-filled, then given T's default.
        ComponentArray() : m_Records(std::make_unique<T[]>(MAX_ENTITIES)) {}

        ComponentArray(const ComponentArray&) = delete;
        ComponentArray& operator=(const ComponentArray&) = delete;

        // Appends a copy of the record for an entity that holds no T.
        void AddData(EntityID entity, T component)
        {
            // Only ids outside the entity range can fill every slot.
            VANTOR_ASSERT(m_Size < MAX_ENTITIES, "ComponentArray slot {0} out of range", m_Size);
            if (m_Size >= MAX_ENTITIES)
                return;
            auto [indexIt, indexInserted] = m_IndexToEntity.try_emplace(m_Size, entity);
            if (!indexInserted)
            {
                VANTOR_CONSISTENCY_CHECK(false, "ComponentArray::SetData Data already set to ID.");
                return;
            }
            auto [entityIt, entityInserted] = m_EntityToIndex.try_emplace(entity, m_Size);
            if (!entityInserted)
            {
                // Leave the maps as they were before reporting.
                m_IndexToEntity.erase(indexIt);
                VANTOR_CONSISTENCY_CHECK(false, "ComponentArray::SetData ID already set to data.");
                return;
            }
            Slot(m_Size) = std::move(component);
            ++m_Size;
        }

        // Removes the entity's record: the last record moves into its slot and
        // the vacated last slot is reset to T's default. No record, no change.
        void RemoveData(EntityID entity)
        {
            auto entityIt = m_EntityToIndex.find(entity);
            if (entityIt == m_EntityToIndex.end())
                return;

            uint32_t removed = entityIt->second;
            uint32_t last = m_Size - 1;
            auto lastIt = m_IndexToEntity.find(last);
            VANTOR_ASSERT(lastIt != m_IndexToEntity.end(), "ComponentArray::RemoveData slot {0} has no entity", last);
            if (lastIt == m_IndexToEntity.end())
                return;
            EntityID moved = lastIt->second;

            if (removed != last)
            {
                using std::swap;
                swap(Slot(removed), Slot(last));
            }
            Slot(last) = T{};

            m_EntityToIndex[moved] = removed;
            m_IndexToEntity[removed] = moved;
            m_EntityToIndex.erase(entity);
            m_IndexToEntity.erase(last);
            --m_Size;
        }

        // The entity's record, or null when it has none (also for NULL_ENTITY).
        T* GetData(EntityID entity)
        {
            auto it = m_EntityToIndex.find(entity);
            if (it == m_EntityToIndex.end())
                return nullptr;
            return &Slot(it->second);
        }

        void EntityDestroyed(EntityID entity) override { RemoveData(entity); }

        uint32_t Size() const { return m_Size; }

        // Direct slot access, bounds-checked against MAX_ENTITIES.
        T& Slot(uint32_t index)
        {
            VANTOR_ASSERT(index < MAX_ENTITIES, "ComponentArray slot {0} out of range", index);
            return m_Records[index < MAX_ENTITIES ? index : MAX_ENTITIES - 1];
        }

        // The entity held in a slot in use, or NULL_ENTITY.
        EntityID EntityAt(uint32_t index) const
        {
            auto it = m_IndexToEntity.find(index);
            return it == m_IndexToEntity.end() ? NULL_ENTITY : it->second;
        }

    private:
        std::unique_ptr<T[]> m_Records;
        std::unordered_map<uint32_t, EntityID> m_IndexToEntity;
        std::unordered_map<EntityID, uint32_t> m_EntityToIndex;
        uint32_t m_Size = 0;
    };
}
