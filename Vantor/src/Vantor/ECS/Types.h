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

    // A small number of its own for each type that asks, counted from 0 in the
    // order of first use within this run; worlds index their tables of
    // component types and systems with it instead of hashing a key. The
    // number is kept in a constant-initialised variable and given on first
    // use by the one thread that runs the worlds, so that asking for it
    // (on every component look-up) costs a load and a compare, no guarded
    // initialisation and no call.
    template <typename T>
    uint32_t TypeIndex()
    {
        static uint32_t index = Detail::kNoTypeIndex;
        if (index == Detail::kNoTypeIndex) [[unlikely]]
            index = Detail::NextTypeIndex();
        return index;
    }

    // A signature as it appears in messages: 32 characters, bit 31 first.
    inline std::string SignatureText(const Signature& signature) { return signature.to_string(); }
}
