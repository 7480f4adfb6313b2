#pragma once

#include <algorithm>
#include <cstdint>
#include <memory>
#include <utility>

#include "Vantor/Assert.h"
#include "Vantor/ECS/EntitySet.h"
#include "Vantor/ECS/Types.h"

namespace Vantor::ECS
{
    // The entities whose records of the arrays that keep it may have been
    // written since its reader last looked. A record can only be written
    // through what its array hands out, and a record handed out for writing
    // (GetData, Slot, a view's record) may be written through until the end
    // of the hold it was taken in (EndHold: the world's systems pass ends
    // one), so it stays held, looked at by every reader, until then; from
    // the end of its hold until the reader next takes the log it is written.
    // A change made at once (Edit, an added or removed record) is written
    // only. Reading through Read marks nothing. Empty() is true exactly when
    // no record can differ from what the reader last saw.
    class WriteLog
    {
    public:
        // A record handed out for writing: held until the hold ends.
        void Mark(EntityID entity)
        {
            m_Held.insert(entity);
            ++m_Marks;
        }
        // A record changed at once, written through nothing kept.
        void MarkChanged(EntityID entity)
        {
            m_Written.insert(entity);
            ++m_Marks;
        }
        // A held record that its only holder let go (a walk's visit that
        // took nothing else for writing): written from now on, not held.
        void LetGo(EntityID entity)
        {
            if (m_Held.erase(entity))
                m_Written.insert(entity);
        }
        // How many times a record was handed out for writing or changed so far.
        uint64_t Marks() const { return m_Marks; }
        bool Empty() const { return m_Written.empty() && m_Held.empty(); }
        // Written since the last take and no longer held.
        const EntitySet& Written() const { return m_Written; }
        // Handed out for writing in the current hold.
        const EntitySet& Held() const { return m_Held; }
        // Ends the hold: nothing handed out before is written through from
        // now on, and the reader's next take looks at each of those once.
        void EndHold()
        {
            if (m_Held.empty())
                return;
            for (EntityID entity : m_Held)
                m_Written.insert(entity);
            m_Held.clear();
        }
        // Forgets the written marks (held ones stay); Takes counts the takes,
        // so that a reader can tell whether another one took the marks since
        // it last did.
        void Take()
        {
            if (!m_Written.empty())
                m_Written.clear();
            ++m_Takes;
        }
        uint64_t Takes() const { return m_Takes; }

    private:
        EntitySet m_Written;
        EntitySet m_Held;
        uint64_t m_Marks = 0;
        uint64_t m_Takes = 0;
    };

    // Lets the component manager treat the arrays of all types alike.
    class IComponentArray
    {
    public:
        virtual ~IComponentArray() = default;
        // Removes the entity's record if the array holds one.
        virtual void EntityDestroyed(EntityID entity) = 0;

        // Makes the array keep bit `bit` of holders[entity] set exactly while
        // the entity has a record here, so that the owner of the table can
        // tell which arrays hold an entity without asking each of them.
        // Each record added or removed also counts one in `changes`.
        void TrackHolders(uint32_t* holders, uint32_t bit, uint64_t* changes)
        {
            m_Holders = holders;
            m_HolderBit = uint32_t{1} << bit;
            m_Changes = changes;
        }
        // Makes the array mark in the log every entity whose record it hands
        // out for writing, changes, adds or removes; null stops it.
        void TrackWrites(WriteLog* log) { m_Writes = log; }
        bool TracksWrites() const { return m_Writes != nullptr; }

    protected:
        void MarkHolder(EntityID entity, bool holds)
        {
            if (m_Changes)
                ++*m_Changes;
            if (!m_Holders)
                return;
            if (holds)
                m_Holders[entity] |= m_HolderBit;
            else
                m_Holders[entity] &= ~m_HolderBit;
        }
        void MarkHeld(EntityID entity)
        {
            if (m_Writes)
                m_Writes->Mark(entity);
        }
        void MarkChanged(EntityID entity)
        {
            if (m_Writes)
                m_Writes->MarkChanged(entity);
        }
        WriteLog* Writes() const { return m_Writes; }

    private:
        uint32_t* m_Holders = nullptr; // MAX_ENTITIES entries, not owned
        uint32_t m_HolderBit = 0;
        uint64_t* m_Changes = nullptr; // not owned
        WriteLog* m_Writes = nullptr;  // not owned
    };

    // One array's records as a walk over many entities finds them: the
    // array's tables, fetched once before the walk, so that each look-up is
    // a load from the entity-to-slot table and a compare. The tables never
    // move, and each look-up reads them afresh, so records added or removed
    // during the walk are seen as GetData would see them. Ids must lie below
    // MAX_ENTITIES, as every member of an entity set does. A view of const T
    // reads: it has no log and marks nothing.
    template <typename T>
    class RecordView
    {
    public:
        RecordView(T* records, const uint32_t* entityToSlot, WriteLog* writes)
            : m_Records(records), m_EntityToSlot(entityToSlot), m_Writes(writes)
        {
        }

        // The slot of the entity's record, or NoRecordSlot; and the entity's
        // record in its slot, for writing once Hold marked it.
        uint32_t SlotOf(EntityID entity) const { return m_EntityToSlot[entity]; }
        T& At(uint32_t slot) const { return m_Records[slot]; }
        // Marks the entity's record held in the log, if the array keeps one.
        void Hold(EntityID entity) const
        {
            if (m_Writes)
                m_Writes->Mark(entity);
        }
        WriteLog* Log() const { return m_Writes; }

        static constexpr uint32_t NoRecordSlot = 0xFFFFFFFFu;

    private:
        T* m_Records;
        const uint32_t* m_EntityToSlot;
        WriteLog* m_Writes;
    };

    // All records of one component type, densely packed in MAX_ENTITIES slots
    // allocated once. Slots 0 to size-1 hold the records of the entities that
    // have a T; every other slot holds T's default record. Two flat tables
    // over the entity ids and the slots translate between them.
    //
    // Only ids below MAX_ENTITIES can hold a record: AddData refuses any other
    // id without a message (the world reports such an id through its signature
    // table), and GetData gives null for it.
    template <typename T>
    class ComponentArray final : public IComponentArray
    {
    public:
        // Every slot value-initialised: zero-filled, then given T's default.
        ComponentArray()
            : m_Records(std::make_unique<T[]>(MAX_ENTITIES)), m_EntityToSlot(std::make_unique<uint32_t[]>(MAX_ENTITIES)),
              m_SlotToEntity(std::make_unique<EntityID[]>(MAX_ENTITIES))
        {
            std::fill_n(m_EntityToSlot.get(), MAX_ENTITIES, NoSlot);
            std::fill_n(m_SlotToEntity.get(), MAX_ENTITIES, NULL_ENTITY);
        }

        ComponentArray(const ComponentArray&) = delete;
        ComponentArray& operator=(const ComponentArray&) = delete;

        // Appends a copy of the record for an entity that holds no T.
        void AddData(EntityID entity, T component)
        {
            // Only ids outside the entity range can fill every slot.
            VANTOR_ASSERT(m_Size < MAX_ENTITIES, "ComponentArray slot {0} out of range", m_Size);
            if (m_Size >= MAX_ENTITIES || entity >= MAX_ENTITIES)
                return;
            if (m_SlotToEntity[m_Size] != NULL_ENTITY)
            {
                VANTOR_CONSISTENCY_CHECK(false, "ComponentArray::SetData Data already set to ID.");
                return;
            }
            if (m_EntityToSlot[entity] != NoSlot)
            {
                VANTOR_CONSISTENCY_CHECK(false, "ComponentArray::SetData ID already set to data.");
                return;
            }
            m_Records[m_Size] = std::move(component);
            m_SlotToEntity[m_Size] = entity;
            m_EntityToSlot[entity] = m_Size;
            ++m_Size;
            MarkHolder(entity, true);
            MarkChanged(entity);
        }

        // Removes the entity's record: the last record moves into its slot and
        // the vacated last slot is reset to T's default. No record, no change.
        void RemoveData(EntityID entity)
        {
            if (entity >= MAX_ENTITIES || m_EntityToSlot[entity] == NoSlot)
                return;

            const uint32_t removed = m_EntityToSlot[entity];
            const uint32_t last = m_Size - 1;
            const EntityID moved = m_SlotToEntity[last];
            if (removed != last)
            {
                using std::swap;
                swap(m_Records[removed], m_Records[last]);
            }
            m_Records[last] = T{};

            m_EntityToSlot[moved] = removed;
            m_SlotToEntity[removed] = moved;
            m_EntityToSlot[entity] = NoSlot;
            m_SlotToEntity[last] = NULL_ENTITY;
            --m_Size;
            MarkHolder(entity, false);
            MarkChanged(entity);
        }

        // The entity's record for writing, or null when it has none (also
        // for NULL_ENTITY). It may be written through until its hold ends.
        T* GetData(EntityID entity)
        {
            if (entity >= MAX_ENTITIES)
                return nullptr;
            const uint32_t slot = m_EntityToSlot[entity];
            if (slot == NoSlot)
                return nullptr;
            MarkHeld(entity);
            return &m_Records[slot];
        }
        // The entity's record for a change made at once, or null: written
        // before any query, listener or other code runs, and not kept.
        T* Edit(EntityID entity)
        {
            if (entity >= MAX_ENTITIES)
                return nullptr;
            const uint32_t slot = m_EntityToSlot[entity];
            if (slot == NoSlot)
                return nullptr;
            MarkChanged(entity);
            return &m_Records[slot];
        }
        // The entity's record for reading, or null when it has none.
        const T* Read(EntityID entity) const
        {
            if (entity >= MAX_ENTITIES)
                return nullptr;
            const uint32_t slot = m_EntityToSlot[entity];
            return slot == NoSlot ? nullptr : &m_Records[slot];
        }

        void EntityDestroyed(EntityID entity) override { RemoveData(entity); }

        // The records for a walk that writes them, and for one that reads.
        RecordView<T> View() { return {m_Records.get(), m_EntityToSlot.get(), Writes()}; }
        RecordView<const T> ReadView() const { return {m_Records.get(), m_EntityToSlot.get(), nullptr}; }

        uint32_t Size() const { return m_Size; }

        // Direct slot access for writing, bounds-checked against MAX_ENTITIES.
        T& Slot(uint32_t index)
        {
            VANTOR_ASSERT(index < MAX_ENTITIES, "ComponentArray slot {0} out of range", index);
            if (index < m_Size)
                MarkHeld(m_SlotToEntity[index]);
            return m_Records[index < MAX_ENTITIES ? index : MAX_ENTITIES - 1];
        }

        // The entity held in a slot in use, or NULL_ENTITY.
        EntityID EntityAt(uint32_t index) const { return index < m_Size ? m_SlotToEntity[index] : NULL_ENTITY; }

    private:
        static constexpr uint32_t NoSlot = RecordView<T>::NoRecordSlot;

        std::unique_ptr<T[]> m_Records;
        std::unique_ptr<uint32_t[]> m_EntityToSlot; // by entity id; NoSlot when the entity has no record
        std::unique_ptr<EntityID[]> m_SlotToEntity; // by slot; NULL_ENTITY from size upward
        uint32_t m_Size = 0;
    };
}
