#pragma once

#include <cstdint>
#include <string>

namespace Vantor::Utilities
{
    // A name not in use in a scope: the name itself when free, else the name
    // followed directly by 1, 2, 3 ... in decimal, each candidate built from
    // the name itself. inUse(candidate) tells whether a candidate is taken.
    template <typename InUse>
    std::string MakeUniqueName(const std::string& name, InUse inUse)
    {
        if (!inUse(name))
            return name;
        for (uint64_t n = 1;; ++n)
        {
            std::string candidate = name + std::to_string(n);
            if (!inUse(candidate))
                return candidate;
        }
    }
}
