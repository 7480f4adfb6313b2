/*
 * Runs the world's entity lifecycle and per-frame update by passing each call on to the entity,
 * component and system managers, logging the change when tracing is on.
 */
#include "Vantor/ECS/ECSManager.h"

namespace Vantor::ECS
{
    Scope<ECSManager> g_ECSManager;

    EntityID ECSManager::CreateEntity()
    {
        EntityID entity = m_EntityManager.Create();
        if (entity == NULL_ENTITY)
            return NULL_ENTITY;
        if (m_TraceECS)
            VANTOR_CORE_WARN("Created entity {0}", entity);
        return entity;
    }

    void ECSManager::DestroyEntity(EntityID entity)
    {
        // The id is freed last, after the component arrays and the systems have dropped the
        // entity.
        m_ComponentManager.EntityDestroyed(entity);
        m_SystemManager.EntityDestroyed(entity);
        m_EntityManager.Destroy(entity);
        if (m_TraceECS)
            VANTOR_CORE_WARN("Destroyed entity {0}", entity);
    }

    void ECSManager::EnableEntity(EntityID entity)
    {
        // DisableEntity leaves the stored mask untouched, so announcing it again restores the same
        // system memberships.
        m_SystemManager.EntitySignatureChanged(entity, m_EntityManager.GetMask(entity));
        if (m_TraceECS)
            VANTOR_CORE_TRACE("Enabled e{0}", entity);
    }

    void ECSManager::DisableEntity(EntityID entity)
    {
        m_SystemManager.EntitySignatureChanged(entity, Signature{});
        if (m_TraceECS)
            VANTOR_CORE_TRACE("Disabled e{0}", entity);
    }

    void ECSManager::UpdateSystems(float dt)
    {
        // Each system gets the same component manager, so a later system sees the writes of an
        // earlier one in the same frame.
        for (System* system : m_Systems)
            system->OnUpdate(dt, m_ComponentManager);
        // No record handed out for writing is kept past the systems' pass.
        m_ComponentManager.Writes().EndHold();
    }
}
