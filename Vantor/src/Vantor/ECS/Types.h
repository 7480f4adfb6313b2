#pragma once

#include <bitset>
#include <cstddef>
#include <cstdint>
#include <string>

namespace Vantor::ECS
{
    // An entity is a number below MAX_ENTITIES; NULL_ENTITY (all bits set) means none.
    using EntityID = uint32_t;
    inline constexpr uint32_t MAX_ENTITIES = 16384;
    inline constexpr EntityID NULL_ENTITY = 0xFFFFFFFFu;

    // A component type's position in its world's registration order; also its
    // bit in entity and system signatures.
    using ComponentType = uint32_t;
    inline constexpr uint32_t MAX_COMPONENTS = 32;

    using Signature = std::bitset<MAX_COMPONENTS>;

    namespace Detail
    {
        inline constexpr uint32_t kNoTypeIndex = 0xFFFFFFFFu;

        inline uint32_t NextTypeIndex()
        {
            static uint32_t next = 0;
            return next++;
        }
    }

    namespace Detail
    {
        // T's number once given, kNoTypeIndex before.
        template <typename T>
        inline constinit uint32_t g_TypeIndex = kNoTypeIndex;
    }

    // A small number of its own for each type that asks, counted from 0 in the
    // order of first use within this run; worlds index their tables of
    // component types and systems with it instead of hashing a key. It is
    // given on first use by the one thread that runs the worlds.
    template <typename T>
    uint32_t TypeIndex()
    {
        uint32_t& index = Detail::g_TypeIndex<T>;
        if (index == Detail::kNoTypeIndex) [[unlikely]]
            index = Detail::NextTypeIndex();
        return index;
    }

    // T's number if it was given, else kNoTypeIndex: what a look-up in a table
    // filled at registration needs, since a type without a number was never
    // registered. A plain load with no store, so that a look-up inlined into
    // a loop leaves the loop free of writes.
    template <typename T>
    uint32_t GivenTypeIndex()
    {
        return Detail::g_TypeIndex<T>;
    }

    // A signature as it appears in messages: 32 characters, bit 31 first.
    inline std::string SignatureText(const Signature& signature) { return signature.to_string(); }
}
