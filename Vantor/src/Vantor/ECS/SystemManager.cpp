/*
 * Keeps each system's entity set matched to entity signatures through bit tables, instead of
 * testing every system on each change. Each entity has one bit per system in m_Membership. For
 * each byte of a signature, m_Within gives the systems whose masks that byte satisfies.
 * RegisterSystem and SetMask refresh these tables through SystemAdded and NoteMask.
 * EntitySignatureChanged and EntityDestroyed then compare the wanted bits with the held bits and
 * touch only the sets that differ.
 */
#include "Vantor/ECS/SystemManager.h"

#include <algorithm>
#include <bit>

namespace Vantor::ECS
{
    namespace
    {
        constexpr size_t kBytes = 4;      // bytes of a signature
        constexpr size_t kByteValues = 256;
        constexpr size_t kWithinPerWord = kBytes * kByteValues;
    }

    void SystemManager::SystemAdded()
    {
        // Rounds up: 64 systems need one word, and the 65th needs two. Entities already present
        // get a 0 bit for the new system and join it only at their next signature change.
        const uint32_t words = static_cast<uint32_t>((m_Systems.size() + WordBits - 1) / WordBits);
        if (words != m_Words)
        {
            // Copies each entity's old words into its new, wider stride; the added words start
            // empty.
            std::vector<uint64_t> wider(size_t(MAX_ENTITIES) * words, 0);
            for (size_t entity = 0; entity < MAX_ENTITIES; ++entity)
                std::copy_n(m_Membership.begin() + entity * m_Words, m_Words, wider.begin() + entity * words);
            m_Membership = std::move(wider);
            m_Words = words;
            m_Within.resize(size_t(words) * kWithinPerWord, 0);
        }
        NoteMask(static_cast<uint32_t>(m_Systems.size() - 1));
    }

    void SystemManager::NoteMask(uint32_t position)
    {
        const uint64_t bit = uint64_t{1} << (position % WordBits);
        uint64_t* within = &m_Within[size_t(position / WordBits) * kWithinPerWord];
        for (size_t byte = 0; byte < kBytes; ++byte, within += kByteValues)
        {
            // A bit is set when the mask's byte is a subset of value. Example: needed 6 with value
            // 7 gives 6 & ~7 = 0, so the bit is set; value 4 gives 2, so it is cleared. A zero
            // byte sets the bit for all 256 values, so a mask of 0 matches every signature.
            const uint32_t needed = m_Masks[position] >> (8 * byte) & 0xFFu;
            for (uint32_t value = 0; value < kByteValues; ++value)
                within[value] = (needed & ~value) == 0 ? within[value] | bit : within[value] & ~bit;
        }
    }

    void SystemManager::EntitySignatureChanged(EntityID entity, Signature signature)
    {
        // With no systems there are no tables to read.
        if (entity >= MAX_ENTITIES || m_Words == 0)
            return;
        // Only the low 32 bits of the signature are read, one for each bit of the four table
        // bytes.
        const uint32_t entityMask = static_cast<uint32_t>(signature.to_ulong());
        uint64_t* held = &m_Membership[size_t(entity) * m_Words];
        const uint64_t* within = m_Within.data();
        for (uint32_t word = 0; word < m_Words; ++word, within += kWithinPerWord)
        {
            const uint32_t first = word * WordBits;
            // m_Within never has bits set for positions without a system, so wanted names only
            // existing systems and m_Systems[first + bit] stays in range.
            const uint64_t wanted = within[entityMask & 0xFFu] & within[kByteValues + (entityMask >> 8 & 0xFFu)] &
                                    within[2 * kByteValues + (entityMask >> 16 & 0xFFu)] &
                                    within[3 * kByteValues + (entityMask >> 24)];
            // Walks only the bits that differ, lowest first, clearing each in turn. Example:
            // wanted 101 and held 100 give changed 001, so only the system at first + 0 is
            // updated.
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
            // Each set bit names a system that holds the entity; clearing the word afterwards
            // means a later signature change starts from empty.
            for (uint64_t bits = held[word]; bits != 0; bits &= bits - 1)
                m_Systems[word * WordBits + std::countr_zero(bits)]->Entities.erase(entity);
            held[word] = 0;
        }
    }
}
