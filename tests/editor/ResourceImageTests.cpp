#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include <stb_image.h>

#include "support/TestSupport.h"

namespace
{
    struct Image
    {
        int Width = 0;
        int Height = 0;
        std::vector<uint8_t> Pixels; // RGBA

        std::array<int, 4> At(int x, int y) const
        {
            const uint8_t* p = &Pixels[(static_cast<size_t>(y) * Width + x) * 4];
            return {p[0], p[1], p[2], p[3]};
        }
    };

    Image Read(const std::string& name)
    {
        Image image;
        const std::string path = VantorTest::SourceDir() + "/res/" + name;
        int channels = 0;
        // Rows as stored in the file; the setting is process-wide and set before every load.
        stbi_set_flip_vertically_on_load(0);
        stbi_uc* data = stbi_load(path.c_str(), &image.Width, &image.Height, &channels, 4);
        if (data)
        {
            image.Pixels.assign(data, data + static_cast<size_t>(image.Width) * image.Height * 4);
            stbi_image_free(data);
        }
        return image;
    }
}

TEST(ResourceImages, DefaultTexturesAreUniformInTheirColour)
{
    struct Case
    {
        const char* Name;
        std::array<int, 4> Colour;
    };
    // The renderer's default material: white albedo, black emission and a
    // flat normal map pointing straight out of the surface.
    const std::vector<Case> cases = {
        {"white.png", {255, 255, 255, 255}},
        {"black.png", {0, 0, 0, 255}},
        {"blue.png", {128, 128, 255, 255}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.Name);
        Image image = Read(c.Name);
        ASSERT_GT(image.Width, 0) << "made by the build (tools/)";
        EXPECT_EQ(image.Width, image.Height);
        for (int y = 0; y < image.Height; ++y)
            for (int x = 0; x < image.Width; ++x)
                ASSERT_EQ(image.At(x, y), c.Colour) << x << ", " << y;
    }
}

TEST(ResourceImages, SkyboxFacesAreSquareOfOneSizeWithTheSkyAbove)
{
    Image top = Read("kek/top.png");
    Image bottom = Read("kek/bottom.png");
    ASSERT_GT(top.Width, 0);
    for (const char* face : {"kek/right.png", "kek/left.png", "kek/front.png", "kek/back.png"})
    {
        SCOPED_TRACE(face);
        Image image = Read(face);
        ASSERT_EQ(image.Width, top.Width);
        ASSERT_EQ(image.Height, top.Width);
        // A cube map face is read without flipping: its first row looks up.
        EXPECT_GT(image.At(image.Width / 2, 0)[2], image.At(image.Width / 2, image.Height - 1)[2]);
    }
    ASSERT_EQ(bottom.Width, top.Width);
    EXPECT_GT(top.At(top.Width / 2, top.Height / 2)[2], bottom.At(bottom.Width / 2, bottom.Height / 2)[2]);
}
