#pragma once

// One offscreen OpenGL 4.5 core context for the whole test program, made with
// SDL directly, and small image files written for the tests.

#include <cstdint>
#include <string>
#include <vector>

namespace ResourceTest
{
    // True once the context is current and the entry points are loaded.
    bool HasGL();

    // Writes an image file (.png or .jpg by the extension) of width x height
    // with the given channel count; pixel (x, y) of row y from the top has the
    // bytes Pixel(x, y, c, seed).
    void WriteImage(const std::string& path, int width, int height, int channels, int seed = 0);
    unsigned char Pixel(int x, int y, int c, int seed = 0);
}
