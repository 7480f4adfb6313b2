#pragma once

#include <array>
#include <queue>
#include <unordered_set>

#include "Vantor/ECS/Types.h"

namespace Vantor::ECS
{
    // Hands out entity ids and keeps each entity's signature. Every id is either
    // living (in the active set) or free (in the queue); freed ids are reused
    // first in, first out.
    class EntityManager
    {
    public:
        EntityManager();

        // A new entity id, or NULL_ENTITY when all MAX_ENTITIES ids are living.
        EntityID Create();
        // Releases a living id; an id that is not living is reported and ignored.
        void Destroy(EntityID entity);

        Signature GetMask(EntityID entity) const;
        void SetMask(EntityID entity, Signature signature);

        uint32_t LivingCount() const { return m_LivingCount; }
        bool IsAlive(EntityID entity) const { return m_Active.count(entity) != 0; }

    private:
        std::unordered_set<EntityID> m_Active;
        std::queue<EntityID> m_Free;
        std::array<Signature, MAX_ENTITIES> m_Signatures{};
        uint32_t m_LivingCount = 0;
    };
}
