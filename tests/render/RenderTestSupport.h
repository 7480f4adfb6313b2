#pragma once

// The render tests' one headless OpenGL context, made before the first test
// with the texture-array manager, and what the tests share.

namespace RenderTest
{
    // True once the context is current and the entry points are loaded.
    bool HasGL();
}
