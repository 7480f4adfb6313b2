#pragma once

#include <array>
#include <cassert>
#include <cstddef>
#include <cstdint>

namespace gv
{
    // The row of a table indexed by an enumeration's value. A value outside
    // the table is a programming error: a debug assertion fails and the row of
    // value 0 is returned.
    template <typename E, typename T, size_t N>
    T LookUp(E value, const std::array<T, N>& table)
    {
        const auto index = static_cast<size_t>(static_cast<int32_t>(value));
        if (index >= N)
        {
            assert(!"enumeration value outside its table");
            return table[0];
        }
        return table[index];
    }
}
