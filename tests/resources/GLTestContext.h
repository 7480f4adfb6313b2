#pragma once

// One offscreen OpenGL 4.5 core context for the whole test program, made with
// SDL directly, and small image files written for the tests.

#include "support/TestImages.h"

namespace ResourceTest
{
    // True once the context is current and the entry points are loaded.
    bool HasGL();

    // Image files written for the tests (support/TestImages.h).
    using VantorTest::Pixel;
    using VantorTest::WriteImage;
}
