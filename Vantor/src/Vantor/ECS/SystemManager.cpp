#include "Vantor/ECS/SystemManager.h"

#include <algorithm>
#include <bit>

namespace Vantor::ECS
{
    void SystemManager::SystemAdded()
    {
        const uint32_t words = static_cast<uint32_t>((m_Systems.size() + WordBits - 1) / WordBits);
        if (words == m_Words)
            return;
        std::vector<uint64_t> wider(size_t(MAX_ENTITIES) * words, 0);
        for (size_t entity = 0; entity < MAX_ENTITIES; ++entity)
            std::copy_n(m_Membership.begin() + entity * m_Words, m_Words, wider.begin() + entity * words);
        m_Membership = std::move(wider);
        m_Words = words;
    }

    void SystemManager::EntitySignatureChanged(EntityID entity, Signature signature)
    {
        if (entity >= MAX_ENTITIES || m_Words == 0)
            return;
        const uint32_t entityMask = static_cast<uint32_t>(signature.to_ulong());
        const uint32_t count = static_cast<uint32_t>(m_Systems.size());
        uint64_t* held = &m_Membership[size_t(entity) * m_Words];
        for (uint32_t word = 0; word < m_Words; ++word)
        {
            const uint32_t first = word * WordBits;
            const uint32_t last = std::min(count, first + WordBits);
            uint64_t wanted = 0;
            for (uint32_t position = first; position < last; ++position)
                wanted |= uint64_t((entityMask & m_Masks[position]) == m_Masks[position]) << (position - first);
            for (uint64_t changed = wanted ^ held[word]; changed != 0; changed &= changed - 1)
            {
                const uint32_t bit = static_cast<uint32_t>(std::countr_zero(changed));
                EntitySet& entities = m_Systems[first + bit]->Entities;
                if (wanted >> bit & 1u)
                    entities.insert(entity);
                else
                    entities.erase(entity);
            }
            held[word] = wanted;
        }
    }

    void SystemManager::EntityDestroyed(EntityID entity)
    {
        if (entity >= MAX_ENTITIES || m_Words == 0)
            return;
        uint64_t* held = &m_Membership[size_t(entity) * m_Words];
        for (uint32_t word = 0; word < m_Words; ++word)
        {
            for (uint64_t bits = held[word]; bits != 0; bits &= bits - 1)
                m_Systems[word * WordBits + std::countr_zero(bits)]->Entities.erase(entity);
            held[word] = 0;
        }
    }
}
