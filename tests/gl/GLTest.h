#pragma once

// The context of the gl test program: one hidden 64 x 36 window with the
// texture-array manager, and a fixture that starts each test with no GL error
// pending and the log empty, and fails a test that leaves a GL error behind.

#include <gtest/gtest.h>

#include <iosfwd>

#include <glad/gl.h>

namespace GLTest
{
    // True once the context is current and the texture-array manager exists.
    bool HasGL();

    class Fixture : public ::testing::Test
    {
    protected:
        void SetUp() override;
        void TearDown() override;
    };

    // Pixel (x, y) of the current read frame buffer as RGBA bytes.
    struct RGBA
    {
        unsigned char r, g, b, a;
        bool operator==(const RGBA&) const = default;
    };
    RGBA ReadPixel(int x, int y);
    void PrintTo(const RGBA& pixel, std::ostream* out);
}
