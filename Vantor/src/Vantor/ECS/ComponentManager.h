#pragma once

#include <memory>
#include <utility>
#include <vector>

#include "Vantor/Assert.h"
#include "Vantor/Core.h"
#include "Vantor/ECS/ComponentArray.h"
#include "Vantor/ECS/Types.h"
#include "Vantor/Utilities/TypeName.h"

namespace Vantor::ECS
{
    // The registry of a world's component types: gives each type its id (its
    // registration order) and owns and finds the type's array.
    class ComponentManager
    {
    public:
        ComponentManager();
        ComponentManager(const ComponentManager&) = delete;
        ComponentManager& operator=(const ComponentManager&) = delete;

        // Gives T the next type id and creates its array.
        template <typename T>
        void RegisterComponent()
        {
            const uint32_t index = TypeIndex<T>();
            ComponentType type = m_NextType++;
            bool typeInserted = Lookup(index) == NotRegistered;
            VANTOR_CONSISTENCY_CHECK(typeInserted, "ComponentManager::RegisterComponent Component type already registered.");
            if (!typeInserted)
                return;
            if (index >= m_TypeOfIndex.size())
                m_TypeOfIndex.resize(index + 1, NotRegistered);
            m_TypeOfIndex[index] = type;

            auto array = CreateScope<ComponentArray<T>>();
            if (type >= m_Arrays.size())
                m_Arrays.resize(type + 1);
            bool arrayInserted = m_Arrays[type] == nullptr;
            VANTOR_CONSISTENCY_CHECK(arrayInserted, "ComponentManager::RegisterComponent Component array already registered.");
            if (!arrayInserted)
                return;
            if (type < MAX_COMPONENTS)
                array->TrackHolders(m_Holders.get(), type, &m_RecordChanges);
            m_Arrays[type] = std::move(array);
        }

        template <typename T>
        ComponentType GetComponentType() const
        {
            const ComponentType type = Lookup(GivenTypeIndex<T>());
            VANTOR_ASSERT(type != NotRegistered, "ComponentManager: component {0} is not registered", TypeName<T>());
            return type == NotRegistered ? ComponentType(MAX_COMPONENTS) : type;
        }

        template <typename T>
        bool IsRegistered() const
        {
            return Lookup(GivenTypeIndex<T>()) != NotRegistered;
        }

        // Adds or removes the record alone; the entity's signature is left as it was.
        template <typename T>
        void AddComponent(EntityID entity, T component)
        {
            if (auto* array = GetComponentArray<T>())
                array->AddData(entity, std::move(component));
        }

        template <typename T>
        void RemoveComponent(EntityID entity)
        {
            if (auto* array = GetComponentArray<T>())
                array->RemoveData(entity);
        }

        // The entity's record for writing, or null when it has none.
        template <typename T>
        T* GetComponent(EntityID entity)
        {
            auto* array = GetComponentArray<T>();
            return array ? array->GetData(entity) : nullptr;
        }
        // The entity's record for reading, or null when it has none.
        template <typename T>
        const T* ReadComponent(EntityID entity)
        {
            const auto* array = GetComponentArray<T>();
            return array ? array->Read(entity) : nullptr;
        }

        // The log of the entities whose records of the types that keep it
        // were handed out for writing; TrackWrites<T> makes T's array keep it
        // from now on.
        WriteLog& Writes() { return m_Writes; }
        // How many records the arrays of the types below MAX_COMPONENTS
        // added and removed so far.
        uint64_t RecordChanges() const { return m_RecordChanges; }
        template <typename T>
        void TrackWrites()
        {
            if (auto* array = GetComponentArray<T>())
                array->TrackWrites(&m_Writes);
        }

        // Whether the entity has a record of T: GetComponent<T> != null
        // without reaching T's array where the holder bits answer.
        template <typename T>
        bool HoldsRecord(EntityID entity)
        {
            const ComponentType type = Lookup(GivenTypeIndex<T>());
            if (type < MAX_COMPONENTS && entity < MAX_ENTITIES)
                return (m_Holders[entity] >> type & 1u) != 0;
            return GetComponent<T>(entity) != nullptr;
        }

        // Bit t set while the array of type t holds a record of the entity, for
        // the types below MAX_COMPONENTS; 0 for ids of MAX_ENTITIES or more.
        uint32_t HolderBits(EntityID entity) const { return entity < MAX_ENTITIES ? m_Holders[entity] : 0u; }

        // The type id of the component whose TypeIndex is given, or
        // MAX_COMPONENTS or more when it is not registered.
        ComponentType TypeOfIndex(uint32_t typeIndex) const { return Lookup(typeIndex); }

        // Every array that holds a record of the entity drops it.
        void EntityDestroyed(EntityID entity);

        template <typename T>
        ComponentArray<T>* GetComponentArray()
        {
            const ComponentType type = Lookup(GivenTypeIndex<T>());
            if (type == NotRegistered) [[unlikely]]
                return NotRegisteredArray<T>();
            return static_cast<ComponentArray<T>*>(m_Arrays[type].get());
        }

    private:
        // Reports a look-up of a type no array was registered for. Kept out of
        // line, so that the look-up inlined into a system's loop holds no
        // message formatting.
        template <typename T>
        [[gnu::noinline, gnu::cold]] static ComponentArray<T>* NotRegisteredArray()
        {
            VANTOR_ASSERT_OR_RETURN(false, nullptr, "ComponentManager: component {0} is not registered",
                                    TypeName<T>());
            return nullptr;
        }

        static constexpr ComponentType NotRegistered = 0xFFFFFFFFu;

        ComponentType Lookup(uint32_t typeIndex) const
        {
            return typeIndex < m_TypeOfIndex.size() ? m_TypeOfIndex[typeIndex] : NotRegistered;
        }

        ComponentType m_NextType = 0;
        std::vector<ComponentType> m_TypeOfIndex;    // by TypeIndex<T>(): T's id, or NotRegistered
        std::vector<Scope<IComponentArray>> m_Arrays; // by component type id
        // By entity id: bit t set while array t holds a record of the entity
        // (types from MAX_COMPONENTS up are not tracked and always asked).
        std::unique_ptr<uint32_t[]> m_Holders;
        WriteLog m_Writes;
        uint64_t m_RecordChanges = 0;
    };
}
