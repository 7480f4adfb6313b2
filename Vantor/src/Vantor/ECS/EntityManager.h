#pragma once

#include <array>
#include <bitset>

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
        bool IsAlive(EntityID entity) const { return entity < MAX_ENTITIES && m_Active.test(entity); }
        // How often the id was released: an entity that gets the id back has
        // another serial than every entity that held it before, so that what
        // was found for one of those (a contact, a hit) is not taken for it.
        // 0 for an id out of range.
        uint32_t Serial(EntityID entity) const { return entity < MAX_ENTITIES ? m_Serials[entity] : 0; }

    private:
        std::bitset<MAX_ENTITIES> m_Active;
        // The free ids as a ring: m_FreeCount of them from m_FreeFront on.
        std::array<EntityID, MAX_ENTITIES> m_Free{};
        uint32_t m_FreeFront = 0;
        uint32_t m_FreeCount = 0;
        std::array<Signature, MAX_ENTITIES> m_Signatures{};
        std::array<uint32_t, MAX_ENTITIES> m_Serials{};
        uint32_t m_LivingCount = 0;
    };
}
