#pragma once

// What this program's tests share: the program's engine, its window
// 1920 x 1080 as on a screen of that size, started once for the whole program
// (the engine starts once per process) before the first test and stopped after
// the last; the frame as drawn, and where two frames differ.

#include <cstdint>
#include <string>
#include <vector>

namespace ScreenTests
{
    inline constexpr int32_t kWidth = 1920;
    inline constexpr int32_t kHeight = 1080;

    // Empty, or the reason the engine could not start.
    const std::string& EngineFailure();

    // The frame as the program draws it into its window of that size: RGB,
    // rows top first.
    std::vector<unsigned char> Draw(int32_t width, int32_t height);

    // What the window procedure hears when a person resizes the window.
    void Resize(int32_t width, int32_t height);

    // A rectangle of a picture's pixels, both ends included; empty until a
    // pixel is added.
    struct Box
    {
        int32_t Left = -1;
        int32_t Right = -1;
        int32_t Top = -1;
        int32_t Bottom = -1;

        bool Empty() const { return Left < 0; }
        double CentreX() const { return 0.5 * (Left + Right + 1); }
        double CentreY() const { return 0.5 * (Top + Bottom + 1); }
        void Add(int32_t x, int32_t y);
    };

    // The pixels where two RGB pictures of that size differ clearly (by 48
    // in a channel): the pixels a change between them drew.
    Box Difference(const std::vector<unsigned char>& a, const std::vector<unsigned char>& b, int32_t width,
                   int32_t height);
}
