/*
 * Drops a destroyed entity's records, finding its tracked types through its holder bits.
 */
#include "Vantor/ECS/ComponentManager.h"

#include <bit>

namespace Vantor::ECS
{
    ComponentManager::ComponentManager() : m_Holders(std::make_unique<uint32_t[]>(MAX_ENTITIES)) {}

    void ComponentManager::EntityDestroyed(EntityID entity)
    {
        // Each pass clears the lowest set bit, so bits 0b1010 visit type 1, then type 3.
        if (entity < MAX_ENTITIES)
            for (uint32_t held = m_Holders[entity]; held != 0; held &= held - 1)
                m_Arrays[std::countr_zero(held)]->EntityDestroyed(entity);
        for (size_t type = MAX_COMPONENTS; type < m_Arrays.size(); ++type)
            if (m_Arrays[type])
                m_Arrays[type]->EntityDestroyed(entity);
    }
}
