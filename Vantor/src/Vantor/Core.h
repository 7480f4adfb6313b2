/*
 * Ownership aliases over the standard smart pointers, with their factory helpers, marker bases
 * that block copying or moving, and a bit-mask macro.
 */
#pragma once

#include <cstdint>
#include <memory>
#include <utility>

namespace Vantor
{
    // Uniquely owning pointer used for every owned engine object.
    template <typename T>
    using Scope = std::unique_ptr<T>;

    template <typename T, typename... Args>
    constexpr Scope<T> CreateScope(Args&&... args)
    {
        return std::make_unique<T>(std::forward<Args>(args)...);
    }

    template <typename T>
    using Ref = std::shared_ptr<T>;

    template <typename T, typename... Args>
    constexpr Ref<T> CreateRef(Args&&... args)
    {
        return std::make_shared<T>(std::forward<Args>(args)...);
    }

    // Marker bases that forbid copying and moving of the deriving class.
    class aNonCopyable
    {
    protected:
        // The protected constructor and destructor let these be used only as bases, never deleted
        // through a pointer to the base.
        aNonCopyable() = default;
        ~aNonCopyable() = default;
    public:
        aNonCopyable(const aNonCopyable&) = delete;
        aNonCopyable& operator=(const aNonCopyable&) = delete;
    };

    class aNonMovable
    {
    protected:
        aNonMovable() = default;
        ~aNonMovable() = default;
    public:
        // Declaring the move constructor also makes the implicit copy constructor deleted, so
        // aNonMovable blocks copying as well.
        aNonMovable(aNonMovable&&) = delete;
        aNonMovable& operator=(aNonMovable&&) = delete;
    };
}

// VANTOR_BIT(3) gives 8u. x must lie between 0 and 31 for a 32-bit unsigned value.
#define VANTOR_BIT(x) (1u << (x))
