#pragma once

#include <utility>

namespace Vantor::Utilities
{
    // The value limited to the range between the two bounds, which may come
    // in either order; a value that is not a number gives the smaller bound.
    // Returns whichever of the three references is the result.
    template <typename T>
    T& Clamp(T& value, T& a, T& b)
    {
        T* low = &a;
        T* high = &b;
        if (*low > *high)
            std::swap(low, high);
        if (!(value >= *low))
            return *low;
        if (value > *high)
            return *high;
        return value;
    }
}
