#pragma once

#include <bitset>
#include <cstddef>
#include <cstdint>
#include <string>
#include <typeinfo>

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

    // Key of a component type or system class within this run: the hash code of
    // its run-time type information, computed once per type.
    using TypeKey = std::size_t;

    template <typename T>
    TypeKey GetTypeKey()
    {
        static const TypeKey key = typeid(T).hash_code();
        return key;
    }

    // A signature as it appears in messages: 32 characters, bit 31 first.
    inline std::string SignatureText(const Signature& signature) { return signature.to_string(); }
}
