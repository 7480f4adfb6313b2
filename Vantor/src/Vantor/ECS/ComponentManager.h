#pragma once

#include <unordered_map>
#include <utility>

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
        // Gives T the next type id and creates its array.
        template <typename T>
        void RegisterComponent()
        {
            const TypeKey key = GetTypeKey<T>();
            ComponentType type = m_NextType++;
            bool typeInserted = m_Types.try_emplace(key, type).second;
            VANTOR_CONSISTENCY_CHECK(typeInserted, "ComponentManager::RegisterComponent Component type already registered.");
            if (!typeInserted)
                return;

            auto array = CreateScope<ComponentArray<T>>();
            bool arrayInserted = m_Arrays.try_emplace(key, nullptr).second;
            if (arrayInserted)
                m_Arrays[key] = std::move(array);
            else
                array.reset();
            VANTOR_CONSISTENCY_CHECK(arrayInserted, "ComponentManager::RegisterComponent Component array already registered.");
        }

        template <typename T>
        ComponentType GetComponentType() const
        {
            auto it = m_Types.find(GetTypeKey<T>());
            VANTOR_ASSERT(it != m_Types.end(), "ComponentManager: component {0} is not registered", TypeName<T>());
            return it == m_Types.end() ? ComponentType(MAX_COMPONENTS) : it->second;
        }

        template <typename T>
        bool IsRegistered() const
        {
            return m_Types.count(GetTypeKey<T>()) != 0;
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

        // The entity's record, or null when it has none.
        template <typename T>
        T* GetComponent(EntityID entity)
        {
            auto* array = GetComponentArray<T>();
            return array ? array->GetData(entity) : nullptr;
        }

        // Every array drops the entity's record.
        void EntityDestroyed(EntityID entity);

        template <typename T>
        ComponentArray<T>* GetComponentArray()
        {
            auto it = m_Arrays.find(GetTypeKey<T>());
            VANTOR_ASSERT(it != m_Arrays.end(), "ComponentManager: component {0} is not registered", TypeName<T>());
            if (it == m_Arrays.end())
                return nullptr;
            return static_cast<ComponentArray<T>*>(it->second.get());
        }

    private:
        ComponentType m_NextType = 0;
        std::unordered_map<TypeKey, ComponentType> m_Types;
        std::unordered_map<TypeKey, Scope<IComponentArray>> m_Arrays;
    };
}
