#pragma once

// Small image files written by tests, with pixel values that tell every
// pixel and channel apart.

#include <string>

namespace VantorTest
{
    // Byte c of pixel (x, y), y counted from the top row.
    unsigned char Pixel(int x, int y, int c, int seed = 0);

    // Writes an image file (.png, or .jpg by the extension) of width x height
    // with the given channel count and the bytes of Pixel; a failed write
    // fails the test.
    void WriteImage(const std::string& path, int width, int height, int channels, int seed = 0);
}
