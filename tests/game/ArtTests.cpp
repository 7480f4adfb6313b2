// The game's drawn sprites as the resource tool leaves them in the project:
// the space around each figure is clear, so that only the figure is drawn.

#include <gtest/gtest.h>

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
}
