/*
 * Keeps entity ids in a fixed ring of free ids plus an active bitset. Create takes from the ring's
 * front and Destroy appends to its back, so ids are reused in the order they were freed.
 */
#include "Vantor/ECS/EntityManager.h"

#include "Vantor/Assert.h"
#include "Vantor/Log.h"

namespace Vantor::ECS
{
    EntityManager::EntityManager()
    {
        // Starting the ring as 0, 1, 2, ... makes the first Create return 0, the next 1, and so
        // on.
        for (EntityID entity = 0; entity < MAX_ENTITIES; ++entity)
            m_Free[entity] = entity;
        m_FreeCount = MAX_ENTITIES;
    }

    EntityID EntityManager::Create()
    {
        // Scene files and game spawns can ask for more entities than a world
        // holds: report it the way a failed check is reported, but hand out no
        // id and keep running; callers refuse NULL_ENTITY.
        if (m_LivingCount >= MAX_ENTITIES || m_FreeCount == 0)
        {
            VANTOR_REPORT_ASSERTION("EntityManager::CreateEntity Too many entities!");
            return NULL_ENTITY;
        }

        EntityID entity = m_Free[m_FreeFront];
        m_FreeFront = (m_FreeFront + 1) % MAX_ENTITIES;
        --m_FreeCount;
        m_Active.set(entity);
        ++m_LivingCount;
        return entity;
    }

    void EntityManager::Destroy(EntityID entity)
    {
        VANTOR_ASSERT_OR_RETURN_VOID(entity < MAX_ENTITIES, "EntityManager::DestroyEntity invalid id!");

        if (!m_Active.test(entity))
        {
            VANTOR_CORE_WARN("EntityManager::DestroyEntity id not in active list! {0}", entity);
            return;
        }
        m_Active.reset(entity);
        m_Signatures[entity].reset();
        ++m_Serials[entity];
        // The slot after the last free id. With m_FreeFront 3 and m_FreeCount 2 the id goes to
        // slot 5 (MAX_ENTITIES above 5), and the index wraps to 0 past the end of the array.
        m_Free[(m_FreeFront + m_FreeCount) % MAX_ENTITIES] = entity;
        ++m_FreeCount;
        --m_LivingCount;
    }

    Signature EntityManager::GetMask(EntityID entity) const
    {
        VANTOR_ASSERT_OR_RETURN(entity < MAX_ENTITIES, Signature{}, "EntityManager::GetMask invalid id!");
        return m_Signatures[entity];
    }

    void EntityManager::SetMask(EntityID entity, Signature signature)
    {
        VANTOR_ASSERT_OR_RETURN_VOID(entity < MAX_ENTITIES, "EntityManager::SetMask invalid id!");
        m_Signatures[entity] = signature;
    }
}
