#pragma once

#include <utility>
#include <vector>

#include "Vantor/Core.h"
#include "Vantor/ECS/ComponentManager.h"
#include "Vantor/ECS/EntityManager.h"
#include "Vantor/ECS/System.h"
#include "Vantor/ECS/SystemManager.h"
#include "Vantor/ECS/Types.h"
#include "Vantor/Log.h"
#include "Vantor/Utilities/TypeName.h"

namespace Vantor::ECS
{
    // One entity-component world: entities and their signatures, the component
    // arrays and the systems. Its tables are large, so a world is always made on
    // the heap (CreateScope<ECSManager>()).
    class ECSManager
    {
    public:
        ECSManager() = default;
        ECSManager(const ECSManager&) = delete;
        ECSManager& operator=(const ECSManager&) = delete;

        // A new entity id, or NULL_ENTITY when the world is full (reported).
        EntityID CreateEntity();
        // Drops the entity's records, takes it out of every system and frees its id.
        void DestroyEntity(EntityID entity);
        // Announces the stored signature: the entity is back in every matching system.
        void EnableEntity(EntityID entity);
        // Announces the empty signature: the entity leaves every system that
        // needs a component; its signature and records are kept.
        void DisableEntity(EntityID entity);
        // Every system's OnUpdate, in registration order; then ends the hold
        // of the records handed out for writing (WriteLog::EndHold).
        void UpdateSystems(float dt);

        template <typename T>
        void RegisterComponent()
        {
            m_ComponentManager.RegisterComponent<T>();
            VANTOR_CORE_TRACE("Registered Component: [{0}], mask: {1}", TypeName<T>(),
                              m_ComponentManager.GetComponentType<T>());
        }

        template <typename T>
        T* RegisterSystem()
        {
            T* system = m_SystemManager.RegisterSystem<T>();
            m_Systems.push_back(system);
            return system;
        }

        template <typename T>
        void SetSystemMask(Signature signature)
        {
            m_SystemManager.SetMask<T>(signature);
            VANTOR_CORE_TRACE("Registered system: [{0}], mask: {1}", TypeName<T>(), SignatureText(signature));
        }

        template <typename T>
        ComponentType GetComponentType() const
        {
            return m_ComponentManager.GetComponentType<T>();
        }

        // Stores the record and sets T's bit in the entity's signature.
        template <typename T>
        void AddComponent(EntityID entity, T component)
        {
            m_ComponentManager.AddComponent<T>(entity, std::move(component));
            Signature signature = m_EntityManager.GetMask(entity);
            ComponentType type = m_ComponentManager.GetComponentType<T>();
            // Both failures were reported by the lookups above.
            if (entity >= MAX_ENTITIES || type >= MAX_COMPONENTS)
                return;
            signature.set(type);
            m_EntityManager.SetMask(entity, signature);
            m_SystemManager.EntitySignatureChanged(entity, signature);
            if (m_TraceECS)
                VANTOR_CORE_TRACE("Added c[{0}] to e{1}, mask: {2}", TypeName<T>(), entity, SignatureText(signature));
        }

        // Removes the record (if any) and clears T's bit in the entity's signature.
        template <typename T>
        void RemoveComponent(EntityID entity)
        {
            m_ComponentManager.RemoveComponent<T>(entity);
            Signature signature = m_EntityManager.GetMask(entity);
            ComponentType type = m_ComponentManager.GetComponentType<T>();
            // Both failures were reported by the lookups above.
            if (entity >= MAX_ENTITIES || type >= MAX_COMPONENTS)
                return;
            signature.reset(type);
            m_EntityManager.SetMask(entity, signature);
            m_SystemManager.EntitySignatureChanged(entity, signature);
            if (m_TraceECS)
                VANTOR_CORE_TRACE("Removed c[{0}] from e{1}, mask: {2}", TypeName<T>(), entity,
                                  SignatureText(signature));
        }

        ComponentManager& GetComponentManager() { return m_ComponentManager; }
        EntityManager& GetEntityManager() { return m_EntityManager; }
        SystemManager& GetSystemManager() { return m_SystemManager; }
        // The systems in registration order, the order in which they run.
        const std::vector<System*>& GetSystems() const { return m_Systems; }

        bool GetTraceECS() const { return m_TraceECS; }
        void SetTraceECS(bool trace) { m_TraceECS = trace; }

    private:
        std::vector<System*> m_Systems;
        EntityManager m_EntityManager;
        ComponentManager m_ComponentManager;
        SystemManager m_SystemManager;
        bool m_TraceECS = false;
    };

    // The main world, used by the whole game and editor.
    extern Scope<ECSManager> g_ECSManager;
}
