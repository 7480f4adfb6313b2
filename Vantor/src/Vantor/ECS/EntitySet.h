#pragma once

#include <algorithm>
#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <iterator>
#include <set>
#include <utility>

#include "Vantor/ECS/Types.h"

namespace Vantor::ECS
{
    // A set of entity ids below MAX_ENTITIES, held as one bit per id, walked in
    // ascending id order. Inserting and erasing never allocate.
    //
    // A walk may insert and erase ids, the one being visited included: each
    // step goes to the lowest id in the set above the one just visited, so an
    // id inserted above the walk's position is visited and one erased above it
    // is not. Ids of MAX_ENTITIES or more are never members.
    class EntitySet
    {
        static constexpr uint32_t WordBits = 64;
        static constexpr uint32_t WordCount = MAX_ENTITIES / WordBits;
        static constexpr uint32_t SummaryCount = (WordCount + WordBits - 1) / WordBits;

    public:
        using value_type = EntityID;
        using size_type = std::size_t;

        class const_iterator
        {
        public:
            using iterator_category = std::forward_iterator_tag;
            using value_type = EntityID;
            using difference_type = std::ptrdiff_t;
            using pointer = const EntityID*;
            using reference = const EntityID&;

            const_iterator() = default;
            const_iterator(const EntitySet* set, EntityID entity)
                : m_Set(set), m_Entity(entity), m_Word(entity / WordBits),
                  m_From(entity < MAX_ENTITIES ? uint64_t{1} << (entity % WordBits) : 0)
            {
            }

            reference operator*() const { return m_Entity; }
            pointer operator->() const { return &m_Entity; }
            // The lowest member above the current id. The current word is read
            // again at each step, so that changes made during the walk count.
            // Only the bits above the current id are kept, worked out from the
            // bits the last step found (x ^ -x keeps the bits above x's lowest),
            // so that one step waits on the last for three operations.
            const_iterator& operator++()
            {
                const uint64_t above = m_Set->m_Words[m_Word] & (m_From ^ (uint64_t{0} - m_From));
                if (above) [[likely]]
                {
                    // A word was read, so the id found is below MAX_ENTITIES:
                    // said here, the walk needs no test for the end.
                    if (m_Word >= WordCount)
                        __builtin_unreachable();
                    m_From = above;
                    m_Entity = m_Word * WordBits + static_cast<uint32_t>(std::countr_zero(above));
                }
                else
                {
                    *this = const_iterator{m_Set, m_Set->FirstFrom((m_Word + 1) * WordBits)};
                }
                return *this;
            }
            const_iterator operator++(int)
            {
                const_iterator before = *this;
                ++*this;
                return before;
            }
            friend bool operator==(const const_iterator& a, const const_iterator& b) { return a.m_Entity == b.m_Entity; }

        private:
            const EntitySet* m_Set = nullptr;
            EntityID m_Entity = MAX_ENTITIES; // MAX_ENTITIES is the end
            uint32_t m_Word = WordCount;      // the word of m_Entity
            // Bits of that word whose lowest is m_Entity's (the bits above it
            // may be stale); 0 at the end.
            uint64_t m_From = 0;
        };
        using iterator = const_iterator;

        EntitySet() = default;
        EntitySet(std::initializer_list<EntityID> entities)
        {
            for (EntityID entity : entities)
                insert(entity);
        }

        const_iterator begin() const { return {this, FirstFrom(0)}; }
        const_iterator end() const { return {this, MAX_ENTITIES}; }

        size_type size() const { return m_Size; }
        bool empty() const { return m_Size == 0; }

        bool contains(EntityID entity) const
        {
            return entity < MAX_ENTITIES && (m_Words[entity / WordBits] >> (entity % WordBits) & 1u) != 0;
        }
        size_type count(EntityID entity) const { return contains(entity) ? 1 : 0; }
        const_iterator find(EntityID entity) const { return contains(entity) ? const_iterator{this, entity} : end(); }

        // Adds the id; an id already present, or out of range, changes nothing.
        std::pair<const_iterator, bool> insert(EntityID entity)
        {
            if (entity >= MAX_ENTITIES)
                return {end(), false};
            const uint32_t word = entity / WordBits;
            const uint64_t bit = uint64_t{1} << (entity % WordBits);
            if (m_Words[word] & bit)
                return {const_iterator{this, entity}, false};
            m_Words[word] |= bit;
            m_Summary[word / WordBits] |= uint64_t{1} << (word % WordBits);
            ++m_Size;
            return {const_iterator{this, entity}, true};
        }

        // Removes the id; the number of ids removed (0 or 1).
        size_type erase(EntityID entity)
        {
            if (!contains(entity))
                return 0;
            const uint32_t word = entity / WordBits;
            m_Words[word] &= ~(uint64_t{1} << (entity % WordBits));
            if (m_Words[word] == 0)
                m_Summary[word / WordBits] &= ~(uint64_t{1} << (word % WordBits));
            --m_Size;
            return 1;
        }

        void clear()
        {
            m_Words.fill(0);
            m_Summary.fill(0);
            m_Size = 0;
        }

        friend bool operator==(const EntitySet& a, const EntitySet& b)
        {
            return a.m_Size == b.m_Size && a.m_Words == b.m_Words;
        }
        friend bool operator==(const EntitySet& a, const std::set<EntityID>& b)
        {
            return a.size() == b.size() && std::equal(b.begin(), b.end(), a.begin());
        }

    private:
        // The lowest member at or above from, or MAX_ENTITIES when there is none.
        EntityID FirstFrom(EntityID from) const
        {
            if (from >= MAX_ENTITIES)
                return MAX_ENTITIES;
            uint32_t word = from / WordBits;
            const uint64_t here = m_Words[word] & (~uint64_t{0} << (from % WordBits));
            if (here)
                return word * WordBits + static_cast<uint32_t>(std::countr_zero(here));
            // The next word holding a member, found through the summary.
            ++word;
            for (uint32_t s = word / WordBits; s < SummaryCount && word < WordCount; ++s, word = s * WordBits)
            {
                const uint64_t words = m_Summary[s] & (~uint64_t{0} << (word % WordBits));
                if (words)
                {
                    const uint32_t found = s * WordBits + static_cast<uint32_t>(std::countr_zero(words));
                    return found * WordBits + static_cast<uint32_t>(std::countr_zero(m_Words[found]));
                }
            }
            return MAX_ENTITIES;
        }

        std::array<uint64_t, WordCount> m_Words{};     // bit e % 64 of word e / 64: e is a member
        std::array<uint64_t, SummaryCount> m_Summary{}; // bit w % 64 of word w / 64: word w is not zero
        uint32_t m_Size = 0;
    };
}
