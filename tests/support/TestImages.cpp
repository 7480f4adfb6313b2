#include "support/TestImages.h"

#include <gtest/gtest.h>

#include <vector>

#include <stb_image_write.h>

namespace VantorTest
{
    unsigned char Pixel(int x, int y, int c, int seed)
    {
        return static_cast<unsigned char>((x * 37 + y * 101 + c * 59 + seed * 13 + 11) & 0xFF);
    }

    void WriteImage(const std::string& path, int width, int height, int channels, int seed)
    {
        std::vector<unsigned char> data(static_cast<size_t>(width * height * channels));
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x)
                for (int c = 0; c < channels; ++c)
                    data[static_cast<size_t>((y * width + x) * channels + c)] = Pixel(x, y, c, seed);
        const bool jpg = path.size() > 4 && path.substr(path.size() - 4) == ".jpg";
        const int ok = jpg ? stbi_write_jpg(path.c_str(), width, height, channels, data.data(), 100)
                           : stbi_write_png(path.c_str(), width, height, channels, data.data(), width * channels);
        ASSERT_NE(ok, 0) << path;
    }
}
