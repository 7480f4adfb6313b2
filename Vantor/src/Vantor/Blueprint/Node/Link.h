#pragma once

#include <cstdint>

#include "Vantor/Math/Vek.h"

namespace Vantor
{
    // A directed link of a graph from an output pin (the value's source, or
    // the Flow output that runs first) to an input pin.
    struct Link
    {
        // Takes a new id from the element id manager (0 when none was left).
        Link(uint32_t start, uint32_t end, const vek::Vector4<float>& colour);

        uint32_t ID = 0;
        uint32_t Start = 0;
        uint32_t End = 0;
        vek::Vector4<float> Colour; // red, green, blue, alpha, for the editor
    };
}
