#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <iterator>
#include <set>
#include <utility>
#include <vector>

#include "Vantor/ECS/Types.h"

namespace Vantor::ECS
{
    // A set of ordered pairs of entity ids below MAX_ENTITIES, held in an
    // open-addressed hash table, so that asking for a pair, as the collision
    // pass does for every overlap of every step, costs a hash and a probe or
    // two. A pair with an id of MAX_ENTITIES or more is never a member.
    // The table grows as pairs come and is given back by clear, so that the
    // walks over it (erase_if, a removed entity's pairs) cost in proportion
    // to the pairs held since. A walk visits every member once, in no
    // particular order; inserting or erasing ends it.
    class PairSet
    {
        using Key = uint32_t; // first * MAX_ENTITIES + second
        static constexpr Key kEmpty = ~Key{0};
        static_assert(uint64_t{MAX_ENTITIES} * MAX_ENTITIES <= kEmpty, "a pair's key must fit below kEmpty");

    public:
        using value_type = std::pair<EntityID, EntityID>;
        using size_type = std::size_t;

        class const_iterator
        {
        public:
            using iterator_category = std::forward_iterator_tag;
            using value_type = PairSet::value_type;
            using difference_type = std::ptrdiff_t;
            using pointer = void;
            using reference = value_type;

            const_iterator() = default;
            const_iterator(const Key* slot, const Key* end) : m_Slot(slot), m_End(end) { SkipEmpty(); }

            value_type operator*() const { return {*m_Slot / MAX_ENTITIES, *m_Slot % MAX_ENTITIES}; }
            const_iterator& operator++()
            {
                ++m_Slot;
                SkipEmpty();
                return *this;
            }
            const_iterator operator++(int)
            {
                const_iterator before = *this;
                ++*this;
                return before;
            }
            friend bool operator==(const const_iterator& a, const const_iterator& b) { return a.m_Slot == b.m_Slot; }

        private:
            void SkipEmpty()
            {
                while (m_Slot != m_End && *m_Slot == kEmpty)
                    ++m_Slot;
            }

            const Key* m_Slot = nullptr;
            const Key* m_End = nullptr;
        };
        using iterator = const_iterator;

        PairSet() = default;
        PairSet(std::initializer_list<value_type> pairs)
        {
            for (const value_type& pair : pairs)
                insert(pair);
        }

        const_iterator begin() const { return {m_Slots.data(), m_Slots.data() + m_Slots.size()}; }
        const_iterator end() const { return {m_Slots.data() + m_Slots.size(), m_Slots.data() + m_Slots.size()}; }

        size_type size() const { return m_Size; }
        bool empty() const { return m_Size == 0; }

        bool contains(const value_type& pair) const
        {
            if (!InRange(pair) || m_Size == 0)
                return false;
            const Key key = KeyOf(pair);
            for (size_t slot = Home(key);; slot = Next(slot))
            {
                if (m_Slots[slot] == key)
                    return true;
                if (m_Slots[slot] == kEmpty)
                    return false;
            }
        }

        // Adds the pair; one already present, or out of range, changes
        // nothing. The bool tells whether it was added.
        std::pair<const_iterator, bool> insert(const value_type& pair)
        {
            if (!InRange(pair))
                return {end(), false};
            // At most half full, so that a probe ends soon.
            if (2 * (m_Size + 1) > m_Slots.size())
                Grow();
            const Key key = KeyOf(pair);
            size_t slot = Home(key);
            for (; m_Slots[slot] != kEmpty; slot = Next(slot))
                if (m_Slots[slot] == key)
                    return {At(slot), false};
            m_Slots[slot] = key;
            ++m_Size;
            return {At(slot), true};
        }

        // Removes the pair; the number of pairs removed (0 or 1).
        size_type erase(const value_type& pair)
        {
            if (!InRange(pair) || m_Size == 0)
                return 0;
            const Key key = KeyOf(pair);
            size_t slot = Home(key);
            for (; m_Slots[slot] != key; slot = Next(slot))
                if (m_Slots[slot] == kEmpty)
                    return 0;
            EraseAt(slot);
            return 1;
        }

        // Removes every pair the predicate holds for; how many it removed.
        // Each slot is looked at until it holds a pair to keep: an erasure
        // moves keys only into slots at or after the hole, up to the end of
        // its run, so every key is looked at once at least.
        template <typename Predicate>
        friend size_type erase_if(PairSet& set, Predicate predicate)
        {
            size_type removed = 0;
            for (size_t slot = 0; slot < set.m_Slots.size(); ++slot)
                while (set.m_Slots[slot] != kEmpty && predicate(value_type{set.m_Slots[slot] / MAX_ENTITIES,
                                                                           set.m_Slots[slot] % MAX_ENTITIES}))
                {
                    set.EraseAt(slot);
                    ++removed;
                }
            return removed;
        }

        // Removes every pair and gives the table back.
        void clear()
        {
            std::vector<Key>().swap(m_Slots);
            m_Shift = 32;
            m_Size = 0;
        }

        friend bool operator==(const PairSet& a, const PairSet& b)
        {
            if (a.size() != b.size())
                return false;
            for (const value_type pair : a)
                if (!b.contains(pair))
                    return false;
            return true;
        }
        friend bool operator==(const PairSet& a, const std::set<value_type>& b)
        {
            if (a.size() != b.size())
                return false;
            for (const value_type& pair : b)
                if (!a.contains(pair))
                    return false;
            return true;
        }

    private:
        static bool InRange(const value_type& pair) { return pair.first < MAX_ENTITIES && pair.second < MAX_ENTITIES; }
        static Key KeyOf(const value_type& pair) { return pair.first * MAX_ENTITIES + pair.second; }
        // Fibonacci hashing: the high bits of the key times 2^32 / phi.
        size_t Home(Key key) const { return static_cast<uint32_t>(key * 2654435769u) >> m_Shift; }
        size_t Next(size_t slot) const { return (slot + 1) & (m_Slots.size() - 1); }
        const_iterator At(size_t slot) const { return {m_Slots.data() + slot, m_Slots.data() + m_Slots.size()}; }

        // Empties a taken slot. The keys after it, up to the next empty
        // slot, move back into the hole where their probe passes it, so that
        // no probe stops short of a key it must reach.
        void EraseAt(size_t hole)
        {
            for (size_t slot = Next(hole); m_Slots[slot] != kEmpty; slot = Next(slot))
            {
                const size_t home = Home(m_Slots[slot]);
                const bool passesHole = hole <= slot ? (home <= hole || home > slot) : (home <= hole && home > slot);
                if (passesHole)
                {
                    m_Slots[hole] = m_Slots[slot];
                    hole = slot;
                }
            }
            m_Slots[hole] = kEmpty;
            --m_Size;
        }

        void Grow()
        {
            std::vector<Key> old(m_Slots.empty() ? 0 : m_Slots.size() * 2, kEmpty);
            old.swap(m_Slots);
            if (m_Slots.empty())
                m_Slots.assign(kFirstSlots, kEmpty);
            m_Shift = 32 - static_cast<uint32_t>(std::countr_zero(m_Slots.size()));
            for (Key key : old)
                if (key != kEmpty)
                {
                    size_t slot = Home(key);
                    while (m_Slots[slot] != kEmpty)
                        slot = Next(slot);
                    m_Slots[slot] = key;
                }
        }

        static constexpr size_t kFirstSlots = 64;
        std::vector<Key> m_Slots; // a power of two in size, or empty
        uint32_t m_Shift = 32;    // 32 - log2 of the table's size
        size_t m_Size = 0;
    };
}
