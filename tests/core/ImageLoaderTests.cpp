#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include <fmt/format.h>
#include <stb_image_write.h>

#include "Vantor/Utilities/ImageLoader.h"
#include "support/TestSupport.h"

using Vantor::Utilities::ImageLoader;

namespace
{
    // The value of channel c of the pixel at column x of image row y (row 0 is
    // the top row): rows differ strongly so that JPEG keeps them apart.
    uint8_t Sample(int x, int y, int c) { return static_cast<uint8_t>(y * 100 + x * 10 + c * 5 + 20); }

    std::vector<uint8_t> MakePixels(int width, int height, int channels)
    {
        std::vector<uint8_t> pixels;
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x)
                for (int c = 0; c < channels; ++c)
                    pixels.push_back(Sample(x, y, c));
        return pixels;
    }

    uint32_t Crc32(const std::vector<uint8_t>& bytes, std::size_t from)
    {
        uint32_t crc = 0xFFFFFFFFu;
        for (std::size_t i = from; i < bytes.size(); ++i)
        {
            crc ^= bytes[i];
            for (int k = 0; k < 8; ++k)
                crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
        }
        return ~crc;
    }

    void PutBigEndian(std::vector<uint8_t>& out, uint32_t value)
    {
        for (int shift = 24; shift >= 0; shift -= 8)
            out.push_back(static_cast<uint8_t>(value >> shift));
    }

    void PutChunk(std::vector<uint8_t>& file, const char* type, const std::vector<uint8_t>& data)
    {
        PutBigEndian(file, static_cast<uint32_t>(data.size()));
        std::vector<uint8_t> body(type, type + 4);
        body.insert(body.end(), data.begin(), data.end());
        file.insert(file.end(), body.begin(), body.end());
        PutBigEndian(file, Crc32(body, 0));
    }

    // A 16-bit RGB PNG whose samples are Sample() in the high byte and 0x5A
    // in the low byte, its image data in stored (uncompressed) zlib blocks.
    void WritePng16(const std::string& path, int width, int height)
    {
        std::vector<uint8_t> raw;
        for (int y = 0; y < height; ++y)
        {
            raw.push_back(0); // no filter
            for (int x = 0; x < width; ++x)
                for (int c = 0; c < 3; ++c)
                {
                    raw.push_back(Sample(x, y, c));
                    raw.push_back(0x5A);
                }
        }
        std::vector<uint8_t> zlib{0x78, 0x01};
        const auto size = static_cast<uint16_t>(raw.size());
        zlib.insert(zlib.end(), {1, static_cast<uint8_t>(size), static_cast<uint8_t>(size >> 8),
                                 static_cast<uint8_t>(~size), static_cast<uint8_t>(~size >> 8)});
        zlib.insert(zlib.end(), raw.begin(), raw.end());
        uint32_t a = 1, b = 0;
        for (uint8_t byte : raw)
        {
            a = (a + byte) % 65521;
            b = (b + a) % 65521;
        }
        PutBigEndian(zlib, (b << 16) | a);

        std::vector<uint8_t> header;
        PutBigEndian(header, static_cast<uint32_t>(width));
        PutBigEndian(header, static_cast<uint32_t>(height));
        header.insert(header.end(), {16, 2, 0, 0, 0}); // 16 bits, RGB

        std::vector<uint8_t> file{0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
        PutChunk(file, "IHDR", header);
        PutChunk(file, "IDAT", zlib);
        PutChunk(file, "IEND", {});
        std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(file.data()), file.size());
    }

    bool WritePng(const std::string& path, int w, int h, int channels)
    {
        auto pixels = MakePixels(w, h, channels);
        return stbi_write_png(path.c_str(), w, h, channels, pixels.data(), w * channels) != 0;
    }

    bool WriteJpg(const std::string& path, int w, int h, int channels)
    {
        auto pixels = MakePixels(w, h, channels);
        return stbi_write_jpg(path.c_str(), w, h, channels, pixels.data(), 100) != 0;
    }
}

TEST(ImageLoader, DecodesWithTheFilesChannelsAndFlipsRows)
{
    const std::string dir = VantorTest::MakeTempDir("images");
    struct Case
    {
        const char* Name;
        int Width, Height, Channels; // as written
        int Loaded;                  // channels the loader reports
        int Tolerance;               // JPEG is lossy
        std::function<void(const std::string&, int, int, int)> Write;
    } cases[] = {
        {"rgba.png", 4, 3, 4, 4, 0, [](auto& p, int w, int h, int c) { ASSERT_TRUE(WritePng(p, w, h, c)); }},
        {"rgb.png", 2, 2, 3, 3, 0, [](auto& p, int w, int h, int c) { ASSERT_TRUE(WritePng(p, w, h, c)); }},
        {"odd.png", 5, 3, 3, 3, 0, [](auto& p, int w, int h, int c) { ASSERT_TRUE(WritePng(p, w, h, c)); }},
        {"grey.png", 3, 2, 1, 1, 0, [](auto& p, int w, int h, int c) { ASSERT_TRUE(WritePng(p, w, h, c)); }},
        {"greyalpha.png", 3, 2, 2, 2, 0, [](auto& p, int w, int h, int c) { ASSERT_TRUE(WritePng(p, w, h, c)); }},
        {"photo.jpg", 16, 16, 3, 3, 12, [](auto& p, int w, int h, int c) { ASSERT_TRUE(WriteJpg(p, w, h, c)); }},
        {"deep.png", 3, 2, 3, 3, 0, [](auto& p, int w, int h, int) { WritePng16(p, w, h); }},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.Name);
        const std::string path = dir + c.Name;
        c.Write(path, c.Width, c.Height, c.Channels);
        for (bool flip : {false, true})
        {
            SCOPED_TRACE(flip ? "flipped" : "as stored");
            VantorTest::Log().Clear();
            ImageLoader image(path, flip);
            ASSERT_NE(image.Pixels, nullptr);
            EXPECT_EQ(image.Path, path);
            EXPECT_EQ(image.Width, c.Width);
            EXPECT_EQ(image.Height, c.Height);
            EXPECT_EQ(image.Channels, c.Loaded);
            // Check the first column of every channel of every row in memory,
            // and the last column of the first row.
            for (int row = 0; row < c.Height; ++row)
            {
                const int imageRow = flip ? c.Height - 1 - row : row;
                for (int ch = 0; ch < c.Loaded; ++ch)
                {
                    const int got = image.Pixels[row * c.Width * c.Loaded + ch];
                    EXPECT_NEAR(got, Sample(0, imageRow, ch), c.Tolerance) << "row " << row << " ch " << ch;
                }
            }
            const int lastColumn = (c.Width - 1) * c.Loaded;
            EXPECT_NEAR(image.Pixels[lastColumn], Sample(c.Width - 1, flip ? c.Height - 1 : 0, 0), c.Tolerance);
            EXPECT_TRUE(VantorTest::Log().Lines().empty());
        }
    }
}

TEST(ImageLoader, UnusableFilesAreReportedAndLeftEmpty)
{
    const std::string dir = VantorTest::MakeTempDir("bad-images");
    std::ofstream(dir + "text.png") << "not an image at all";
    std::ofstream(dir + "empty.png");
    {
        // A PNG cut off inside its image data.
        ASSERT_TRUE(WritePng(dir + "whole.png", 8, 8, 4));
        std::ifstream in(dir + "whole.png", std::ios::binary);
        std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        std::ofstream(dir + "cut.png", std::ios::binary) << bytes.substr(0, bytes.size() / 2);
    }
    const std::string paths[] = {dir + "missing.png", dir + "text.png", dir + "empty.png", dir + "cut.png", dir};
    for (const auto& path : paths)
    {
        VantorTest::Log().Clear();
        for (bool flip : {true, false})
        {
            std::unique_ptr<ImageLoader> image;
            ASSERT_NO_THROW(image = std::make_unique<ImageLoader>(path, flip)) << path;
            EXPECT_EQ(image->Pixels, nullptr) << path;
            EXPECT_EQ(image->Width, 0);
            EXPECT_EQ(image->Height, 0);
            EXPECT_EQ(image->Path, path);
        }
        auto lines = VantorTest::Log().Lines();
        ASSERT_EQ(lines.size(), 2u) << path;
        for (const auto& line : lines)
        {
            EXPECT_EQ(line.Level, spdlog::level::err);
            EXPECT_EQ(line.Message, "Failed to load image! " + path);
        }
    }
}

// Images whose header claims more than a texture can take, or more pixel data
// than the file holds, are refused from the header alone, at once, with the
// file and the size named; the image whose file holds exactly what its header
// claims still decodes.
TEST(ImageLoader, OversizedAndCutImagesAreRefusedBeforeDecoding)
{
    const std::string dir = VantorTest::MakeTempDir("refused-images");
    auto bytesOf = [](const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    };
    auto cutFile = [&](const std::string& path, size_t cut) {
        const std::string bytes = bytesOf(path);
        std::ofstream(path, std::ios::binary) << bytes.substr(0, bytes.size() - cut);
        return bytes.size() - cut;
    };
    auto tooLarge = [](int w, int h) {
        return fmt::format("{0} x {1} pixels, larger than the largest texture (16384 x 16384)", w, h);
    };
    auto shortFile = [](int w, int h, size_t needed, size_t held) {
        return fmt::format("its header claims {0} x {1} pixels, which need at least {2} bytes of file, but the file "
                           "holds {3} bytes",
                           w, h, needed, held);
    };
    struct Case
    {
        const char* Name;
        // Writes the file; gives the refusal's text after "Image <path> refused: ",
        // or nothing when the image must load.
        std::function<std::string(const std::string&)> Write;
    } cases[] = {
        {"square.pgm",
         [&](const std::string& p) {
             std::ofstream(p, std::ios::binary) << "P5 8192 8192 255\n\x01\x02\x03"; // 20 bytes
             return shortFile(8192, 8192, 17 + 8192ull * 8192, 20);
         }},
        {"tall.pgm",
         [&](const std::string& p) {
             std::ofstream(p, std::ios::binary) << "P5 20 2112255 255\n\x01\x02"; // 20 bytes
             return tooLarge(20, 2112255);
         }},
        {"digits.pgm",
         [&](const std::string& p) {
             std::ofstream(p, std::ios::binary) << "P5 99999999999999999999999 1 255\n\x01";
             return std::string("18446744073709551615 x 1 pixels, larger than the largest texture (16384 x 16384)");
         }},
        {"short.ppm",
         [&](const std::string& p) {
             const std::string header = "P6\n# two by two\n2 2\n255\n";
             std::ofstream(p, std::ios::binary) << header << std::string(11, '\x40');
             return shortFile(2, 2, header.size() + 12, header.size() + 11);
         }},
        {"whole.ppm",
         [&](const std::string& p) {
             std::ofstream(p, std::ios::binary) << "P6\n# two by two\n2 2\n255\n" << std::string(12, '\x40');
             return std::string();
         }},
        {"deep.ppm",
         [&](const std::string& p) {
             std::ofstream(p, std::ios::binary) << "P6 2 1 65535\n" << std::string(11, '\x40');
             return shortFile(2, 1, 13 + 12, 13 + 11);
         }},
        {"wide.png",
         [&](const std::string& p) {
             std::vector<uint8_t> header;
             PutBigEndian(header, 16385);
             PutBigEndian(header, 1);
             header.insert(header.end(), {8, 2, 0, 0, 0});
             std::vector<uint8_t> file{0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
             PutChunk(file, "IHDR", header);
             std::ofstream(p, std::ios::binary).write(reinterpret_cast<const char*>(file.data()), file.size());
             return tooLarge(16385, 1);
         }},
        {"cut.bmp",
         [&](const std::string& p) {
             auto pixels = MakePixels(5, 4, 3);
             EXPECT_TRUE(stbi_write_bmp(p.c_str(), 5, 4, 3, pixels.data()));
             return shortFile(5, 4, 54 + 16 * 4, cutFile(p, 3));
         }},
        {"cut.tga",
         [&](const std::string& p) {
             auto pixels = MakePixels(3, 3, 4);
             stbi_write_tga_with_rle = 0;
             EXPECT_TRUE(stbi_write_tga(p.c_str(), 3, 3, 4, pixels.data()));
             stbi_write_tga_with_rle = 1;
             // The 18-byte header and 3 x 3 pixels of 4 bytes, cut to 48 bytes.
             return shortFile(3, 3, 18 + 36, cutFile(p, bytesOf(p).size() - 48));
         }},
        {"screen.gif",
         [&](const std::string& p) {
             // A 13904 x 2610 screen, one 1 x 1 frame: the decoder would clear
             // the whole screen three times over.
             std::ofstream(p, std::ios::binary) << std::string("GIF89a\x50\x36\x32\x0a\x00\x00\x00"
                                                               ",\x00\x00\x00\x00\x01\x00\x01\x00\x00"
                                                               "\x02\x02\x44\x01\x00;",
                                                               29);
             return shortFile(13904, 2610, 13904ull * 2610 / 16384, 29);
         }},
        {"flat.png",
         [&](const std::string& p) {
             // Two million pixels of one grey pack into a small file, but far
             // from as small as the refusal's bound.
             const std::vector<uint8_t> grey(2000 * 1000, 0x80);
             EXPECT_TRUE(stbi_write_png(p.c_str(), 2000, 1000, 1, grey.data(), 2000));
             return std::string();
         }},
        {"cut.jpg",
         [&](const std::string& p) {
             EXPECT_TRUE(WriteJpg(p, 16, 16, 3));
             const size_t held = cutFile(p, 40);
             return shortFile(16, 16, held + 2, held);
         }},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.Name);
        const std::string path = dir + c.Name;
        const std::string refusal = c.Write(path);
        VantorTest::Log().Clear();
        const auto start = std::chrono::steady_clock::now();
        ImageLoader image(path, true);
        const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        EXPECT_LT(seconds, 1.0);
        if (refusal.empty())
        {
            ASSERT_NE(image.Pixels, nullptr);
            EXPECT_GT(image.Width, 0);
            EXPECT_TRUE(VantorTest::Log().Lines().empty());
            continue;
        }
        EXPECT_EQ(image.Pixels, nullptr);
        EXPECT_EQ(image.Width, 0);
        EXPECT_EQ(image.Height, 0);
        EXPECT_EQ(image.Channels, 0);
        EXPECT_EQ(VantorTest::Log().Messages(spdlog::level::err),
                  std::vector<std::string>{"Image " + path + " refused: " + refusal});
        EXPECT_EQ(VantorTest::Log().Lines().size(), 1u);
    }
}
