// The game's drawn sprites as the resource tool leaves them in the project:
// the space around each figure is clear, so that only the figure is drawn.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include "support/TestSupport.h"
#include "Vantor/Utilities/ImageLoader.h"

namespace GameTest
{
    namespace
    {
        struct Pixel
        {
            int R, G, B, A;
        };

        Pixel At(const Vantor::Utilities::ImageLoader& image, int x, int y)
        {
            const unsigned char* p = image.Pixels + (static_cast<size_t>(y) * image.Width + x) * image.Channels;
            return {p[0], p[1], p[2], p[3]};
        }
    }

    TEST(Art, SpritesHaveClearBackgrounds)
    {
        struct Row
        {
            const char* File;
            int Cell; // cell size of the sheet in pixels
        };
        const Row rows[] = {
            {.File = "boss.png", .Cell = 64},
            {.File = "hero.png", .Cell = 64},
            {.File = "fireball.png", .Cell = 64},
            {.File = "marker.png", .Cell = 64},
        };
        for (const Row& row : rows)
        {
            SCOPED_TRACE(row.File);
            const Vantor::Utilities::ImageLoader image(
                (std::filesystem::path(VantorTest::SourceDir()) / "Orlinde" / "res" / row.File).string(), false);
            ASSERT_NE(image.Pixels, nullptr);
            ASSERT_EQ(image.Channels, 4);
            // Every cell's corners are see-through.
            for (int y = 0; y < image.Height; y += row.Cell)
                for (int x = 0; x < image.Width; x += row.Cell)
                {
                    SCOPED_TRACE(::testing::Message() << "cell at " << x << ", " << y);
                    EXPECT_EQ(At(image, x, y).A, 0);
                    EXPECT_EQ(At(image, x + row.Cell - 1, y).A, 0);
                    EXPECT_EQ(At(image, x, y + row.Cell - 1).A, 0);
                    EXPECT_EQ(At(image, x + row.Cell - 1, y + row.Cell - 1).A, 0);
                }
        }
    }

    TEST(Art, TheBossIsADeepBlueFigureInEveryCell)
    {
        // The program test finds the boss on screen by its blue.
        const Vantor::Utilities::ImageLoader image(
            (std::filesystem::path(VantorTest::SourceDir()) / "Orlinde" / "res" / "boss.png").string(), false);
        ASSERT_NE(image.Pixels, nullptr);
        ASSERT_EQ(image.Width, 512);
        ASSERT_EQ(image.Height, 512);
        for (int y = 0; y < 512; y += 64)
            for (int x = 0; x < 512; x += 64)
            {
                SCOPED_TRACE(::testing::Message() << "cell at " << x << ", " << y);
                int opaque = 0, blue = 0;
                for (int v = y; v < y + 64; ++v)
                    for (int u = x; u < x + 64; ++u)
                    {
                        const Pixel p = At(image, u, v);
                        opaque += p.A == 255;
                        blue += p.A == 255 && p.B > p.R + 60 && p.B > p.G + 50;
                    }
                // The figure covers a good part of the cell, and most of it is blue.
                EXPECT_GT(opaque, 64 * 64 / 5);
                EXPECT_LT(opaque, 64 * 64 * 3 / 4);
                EXPECT_GT(blue, opaque * 3 / 4);
            }
    }

    // The hero's eyes are solid dots of whole pixels in both cells: an eye
    // that only partly covers its edge pixels leaves a ring of blends, which
    // the texture filter draws as a cross (the eyes of a fallen figure) where
    // the hero is drawn large, as on the menu.
    TEST(Art, TheHerosEyesAreSolidDotsOfWholePixels)
    {
        const Vantor::Utilities::ImageLoader image(
            (std::filesystem::path(VantorTest::SourceDir()) / "Orlinde" / "res" / "hero.png").string(), false);
        ASSERT_NE(image.Pixels, nullptr);
        ASSERT_EQ(image.Width, 128);
        ASSERT_EQ(image.Height, 64);
        const auto isEye = [](const Pixel& p) { return p.A == 255 && p.R < 60 && p.G < 60 && p.B < 60; };
        const auto isSkin = [](const Pixel& p) { return p.A == 255 && p.R > 220 && p.G > 180 && p.B > 140; };
        for (int cell = 0; cell < 2; ++cell)
        {
            SCOPED_TRACE(::testing::Message() << "cell " << cell);
            // The face between the hair and its round edge, each side of the
            // middle; the second cell is two pixels lower.
            const int middle = cell * 64 + 32;
            const int bob = cell * 2;
            for (const int side : {-1, 1})
            {
                SCOPED_TRACE(side < 0 ? "left eye" : "right eye");
                int eye = 0;
                int left = 64 * 2, right = -1, top = 64, bottom = -1;
                for (int v = 12 + bob; v <= 20 + bob; ++v)
                    for (int u = middle + (side < 0 ? -6 : 0); u <= middle + (side < 0 ? -1 : 5); ++u)
                    {
                        const Pixel p = At(image, u, v);
                        EXPECT_TRUE(isEye(p) || isSkin(p))
                            << "a blend at " << u << ", " << v << ": " << p.R << " " << p.G << " " << p.B;
                        if (!isEye(p))
                            continue;
                        ++eye;
                        left = std::min(left, u);
                        right = std::max(right, u);
                        top = std::min(top, v);
                        bottom = std::max(bottom, v);
                    }
                // One block, at least two pixels each way.
                ASSERT_GT(eye, 0);
                EXPECT_EQ(eye, (right - left + 1) * (bottom - top + 1));
                EXPECT_GE(right - left + 1, 2);
                EXPECT_GE(bottom - top + 1, 2);
            }
        }
    }
}
