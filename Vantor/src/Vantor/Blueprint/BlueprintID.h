#pragma once

#include <cstdint>

namespace Vantor
{
    // Id of a blueprint; -1 (all bits set) means none.
    using BlueprintID = uint32_t;
    inline constexpr BlueprintID NULL_BLUEPRINT = 0xFFFFFFFFu;
}
