#pragma once

#include <cstdint>

namespace Vantor
{
    // The value type a pin carries. The numbers are the ones stored in files
    // and the names are used as texts in type strings, so neither may change.
    enum class PinType : int32_t
    {
        Flow = 0,
        Bool = 1,
        Byte = 2,
        Int = 3,
        Int64 = 4,
        Float = 5,
        String = 6,
        vec2 = 7,
        vec3 = 8,
        vec4 = 9,
        END = 10,
        Entity = 11,
        Vector = 12,
    };
}
