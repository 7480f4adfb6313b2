#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iostream>
#include <limits>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fmt/format.h>
#include <stb_image.h>
#include <stb_image_write.h>
#include <zlib.h>

#include "Vantor/Utilities/Image/Decoder.h"
#include "Vantor/Utilities/ImageLoader.h"
#include "support/TestImages.h"
#include "support/TestSupport.h"

#if defined(__SANITIZE_ADDRESS__)
#define VANTOR_TEST_COUNTS_ALLOCATIONS 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define VANTOR_TEST_COUNTS_ALLOCATIONS 1
#endif
#endif
#if VANTOR_TEST_COUNTS_ALLOCATIONS
// The address sanitizer's allocation hooks (its header does not come with
// every compiler).
extern "C" int __sanitizer_install_malloc_and_free_hooks(void (*allocated)(const volatile void*, size_t),
                                                         void (*freed)(const volatile void*));
extern "C" int __sanitizer_get_ownership(const volatile void* pointer);
extern "C" size_t __sanitizer_get_allocated_size(const volatile void* pointer);
#endif

using Vantor::Utilities::ImageLoader;
namespace Image = Vantor::Utilities::Image;
using VantorTest::Encoded;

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

    // The processor time the calling thread has used, in seconds. It counts
    // the build's speed, the machine's and the kernel's work for the thread
    // (its page faults) as much as the loader's, so no load is held to a
    // number of seconds: only to a multiple of a reference load of the same
    // run (ReferenceSeconds).
    double ThreadSeconds()
    {
        timespec now{};
        clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
        return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
    }

    // The allocations made while a Counting object lives: their bytes summed,
    // and the most held at once (blocks allocated before it and freed while
    // it lives are taken off too, so that count errs low, never high). Only
    // the address sanitizer reports allocations; without it nothing is
    // counted.
    class Counting
    {
    public:
        Counting()
        {
#if VANTOR_TEST_COUNTS_ALLOCATIONS
            static const bool hooked = __sanitizer_install_malloc_and_free_hooks(&Allocated, &Freed) != 0;
            (void)hooked;
#endif
            s_Bytes = 0;
            s_Held = 0;
            s_MostHeld = 0;
            s_On = true;
        }
        ~Counting() { s_On = false; }
        size_t Bytes() const { return s_Bytes; }
        size_t MostHeld() const { return static_cast<size_t>(std::max<int64_t>(s_MostHeld, 0)); }

    private:
        static void Allocated(const volatile void*, size_t size)
        {
            if (!s_On)
                return;
            s_Bytes += size;
            const int64_t held = s_Held += static_cast<int64_t>(size);
            for (int64_t most = s_MostHeld; held > most && !s_MostHeld.compare_exchange_weak(most, held);)
            {
            }
        }
        static void Freed(const volatile void* pointer)
        {
#if VANTOR_TEST_COUNTS_ALLOCATIONS
            if (s_On && __sanitizer_get_ownership(pointer))
                s_Held -= static_cast<int64_t>(__sanitizer_get_allocated_size(pointer));
#endif
        }
        static inline std::atomic<bool> s_On{false};
        static inline std::atomic<size_t> s_Bytes{0};
        static inline std::atomic<int64_t> s_Held{0};
        static inline std::atomic<int64_t> s_MostHeld{0};
    };

    // Refused files are held to this many times the processor time of a
    // reference load (ReferenceSeconds): far above what reading and checking
    // any of them takes, far below the seconds that decoding one that costs
    // time would take.
    constexpr double kTimesReference = 8;

    // The bytes of the reference picture's file: more than any file that
    // must be refused cheaply holds (the largest, a BMP, holds 1 MB).
    constexpr size_t kReferenceBytes = size_t{1} << 20 | size_t{1} << 17;

    // The processor time that loading a valid picture of kReferenceBytes
    // takes in this run, the most of two loads, measured once: a grey PNG
    // of 1024 pixels a row, of noise in 16 shades that deflate codes in
    // about four bits a pixel, so that the decoder works through every byte
    // of its file, as the check of a crafted file does.
    double ReferenceSeconds()
    {
        static const double seconds = [] {
            std::string raw;
            uint32_t noise = 1;
            while (raw.size() < 2 * kReferenceBytes)
            {
                raw.push_back(0); // no filter
                for (int x = 0; x < 1024; ++x)
                {
                    noise = noise * 1664525u + 1013904223u;
                    raw.push_back(static_cast<char>((noise >> 28) * 17));
                }
            }
            uLongf size = compressBound(raw.size());
            std::string stream(size, '\0');
            EXPECT_EQ(compress(reinterpret_cast<Bytef*>(stream.data()), &size,
                               reinterpret_cast<const Bytef*>(raw.data()), raw.size()),
                      Z_OK);
            stream.resize(size);
            const int rows = static_cast<int>(raw.size() / 1025);
            const std::string file = VantorTest::PngAround(1024, rows, 0, 8, false, stream);
            EXPECT_GE(file.size(), kReferenceBytes);
            const std::string path = VantorTest::MakeTempDir("reference-load") + "reference.png";
            std::ofstream(path, std::ios::binary) << file;
            double most = 0;
            for (int i = 0; i < 2; ++i)
            {
                const double start = ThreadSeconds();
                const ImageLoader image(path, false);
                most = std::max(most, ThreadSeconds() - start);
                EXPECT_EQ(image.Height, rows);
            }
            return most;
        }();
        return seconds;
    }

    // Loads the file with the log cleared, its rows flipped, and measures
    // the load's work.
    struct MeasuredLoad
    {
        std::unique_ptr<ImageLoader> Image;
        size_t Allocated = 0;
        size_t MostHeld = 0;
        double Seconds = 0;
    };

    MeasuredLoad Measure(const std::string& path)
    {
        VantorTest::Log().Clear();
        MeasuredLoad load;
        const double start = ThreadSeconds();
        {
            const Counting counting;
            load.Image = std::make_unique<ImageLoader>(path, true);
            load.Allocated = counting.Bytes();
            load.MostHeld = counting.MostHeld();
        }
        load.Seconds = ThreadSeconds() - start;
        return load;
    }

    // Says once a test, in its output and its recorded properties, that the
    // allocations of its loads are not counted, so that an unchecked bound
    // never reads as a passed one.
    void SayAllocationsUncounted()
    {
#if !VANTOR_TEST_COUNTS_ALLOCATIONS
        static std::string said;
        const std::string test = ::testing::UnitTest::GetInstance()->current_test_info()->name();
        if (said != test)
        {
            said = test;
            ::testing::Test::RecordProperty("allocation_check", "skipped: built without the address sanitizer");
            std::cout << "[ SKIPPED  ] the allocation bounds of loads: built without the address sanitizer, "
                         "allocations are not counted\n";
        }
#endif
    }

    // A refused file is refused cheaply: 64 MB of allocations at most, and
    // kTimesReference times the reference load's processor time at most.
    void ExpectRefusedCheaply(const MeasuredLoad& load, size_t bytes)
    {
        EXPECT_LE(bytes, kReferenceBytes);
        const double reference = ReferenceSeconds();
        EXPECT_LT(load.Seconds, kTimesReference * reference)
            << "the reference load of a valid picture of " << kReferenceBytes << " bytes took " << reference << " s";
#if VANTOR_TEST_COUNTS_ALLOCATIONS
        EXPECT_LT(load.Allocated, size_t{64} << 20);
#else
        SayAllocationsUncounted();
#endif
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

    // A baseline colour JPEG written by stb, its colours sampled 2 x 2
    // (4:2:0) in one scan of all three components.
    std::string ColourJpeg(int w, int h)
    {
        auto pixels = MakePixels(w, h, 3);
        return Encoded([&](auto f, void* c) { return stbi_write_jpg_to_func(f, c, w, h, 3, pixels.data(), 80); });
    }

    // A baseline JPEG whose one scan is written `scans` times over: the
    // decoder decodes each in turn into the same picture.
    std::string RepeatedScans(const std::string& jpeg, int scans)
    {
        const size_t scan = jpeg.find("\xFF\xDA");
        const std::string once = jpeg.substr(scan, jpeg.size() - 2 - scan);
        std::string file = jpeg.substr(0, scan);
        for (int i = 0; i < scans; ++i)
            file += once;
        return file + "\xFF\xD9";
    }

    // A GIF of one frame as large as its screen whose codes give `pixels`
    // pixels (GrowingGifCodes), then end.
    std::string GifGiving(int width, int height, uint64_t pixels)
    {
        std::vector<uint16_t> codes = VantorTest::GrowingGifCodes(pixels);
        codes.push_back(5);
        return VantorTest::GifFile(width, height, {{0, 0, width, height, {}, false, codes}});
    }

    // A BMP whose rows are stored top row first: its height is negative.
    void WriteTopDownBmp(const std::string& path, int w, int h, int channels)
    {
        auto pixels = MakePixels(w, h, channels);
        ASSERT_TRUE(stbi_write_bmp(path.c_str(), w, h, channels, pixels.data()));
        std::ifstream in(path, std::ios::binary);
        std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        ASSERT_EQ(static_cast<uint8_t>(bytes[10]), 54); // the rows follow the 54-byte header
        const size_t row = (bytes.size() - 54) / h;
        std::string rows;
        for (int y = h - 1; y >= 0; --y)
            rows += bytes.substr(54 + y * row, row);
        const auto height = static_cast<uint32_t>(-h);
        for (int i = 0; i < 4; ++i)
            bytes[22 + i] = static_cast<char>(height >> (8 * i));
        std::ofstream(path, std::ios::binary) << bytes.substr(0, 54) + rows;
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
        {"topdown.bmp", 3, 2, 3, 3, 0, [](auto& p, int w, int h, int c) { WriteTopDownBmp(p, w, h, c); }},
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
    const std::string paths[] = {dir + "missing.png", dir + "text.png", dir + "empty.png", dir};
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

namespace
{
    std::string BytesOf(const std::string& path)
    {
        std::ifstream in(path, std::ios::binary);
        return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    }

    // A file its case writes, giving the refusal's text after "Image <path>
    // refused: ", or nothing when the image must load.
    struct SizeClaim
    {
        const char* Name;
        std::function<std::string(const std::string&)> Write;
    };

    // Images whose header claims more than a texture can take, or more pixel
    // data than the file holds, and images that hold just what it claims.
    std::vector<SizeClaim> SizeClaims()
    {
        auto cutFile = [](const std::string& path, size_t cut) {
            const std::string bytes = BytesOf(path);
            std::ofstream(path, std::ios::binary) << bytes.substr(0, bytes.size() - cut);
            return bytes.size() - cut;
        };
        auto tooLarge = [](int w, int h) {
            return fmt::format("{0} x {1} pixels, larger than the largest texture (16384 x 16384)", w, h);
        };
        auto inflatesPast = [](int most, int rows, int w, int h) {
            return fmt::format("its image data inflates to more than {0} bytes, the {1} bytes its rows of {2} x {3} "
                               "pixels take and one row more",
                               most, rows, w, h);
        };
        // Writes `bytes` and gives `refusal`.
        auto holding = [](std::string bytes, std::string refusal) {
            return [bytes, refusal](const std::string& p) {
                std::ofstream(p, std::ios::binary) << bytes;
                return refusal;
            };
        };
        auto shortFile = [](int w, int h, size_t needed, size_t held) {
            return fmt::format("its header claims {0} x {1} pixels, which need at least {2} bytes of file, but the "
                               "file holds {3} bytes",
                               w, h, needed, held);
        };
        return {
            {"square.pgm",
             [=](const std::string& p) {
                 std::ofstream(p, std::ios::binary) << "P5 8192 8192 255\n\x01\x02\x03"; // 20 bytes
                 return shortFile(8192, 8192, 17 + 8192ull * 8192, 20);
             }},
            {"tall.pgm",
             [=](const std::string& p) {
                 std::ofstream(p, std::ios::binary) << "P5 20 2112255 255\n\x01\x02"; // 20 bytes
                 return tooLarge(20, 2112255);
             }},
            {"digits.pgm",
             [=](const std::string& p) {
                 std::ofstream(p, std::ios::binary) << "P5 99999999999999999999999 1 255\n\x01";
                 return std::string("99999999999999999999999 x 1 pixels, larger than the largest texture (16384 x "
                                    "16384)");
             }},
            {"short.ppm",
             [=](const std::string& p) {
                 const std::string header = "P6\n# two by two\n2 2\n255\n";
                 std::ofstream(p, std::ios::binary) << header << std::string(11, '\x40');
                 return shortFile(2, 2, header.size() + 12, header.size() + 11);
             }},
            {"whole.ppm",
             [=](const std::string& p) {
                 std::ofstream(p, std::ios::binary) << "P6\n# two by two\n2 2\n255\n" << std::string(12, '\x40');
                 return std::string();
             }},
            {"deep.ppm",
             [=](const std::string& p) {
                 std::ofstream(p, std::ios::binary) << "P6 2 1 65535\n" << std::string(11, '\x40');
                 return shortFile(2, 1, 13 + 12, 13 + 11);
             }},
            {"wide.png",
             [=](const std::string& p) {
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
             [=](const std::string& p) {
                 auto pixels = MakePixels(5, 4, 3);
                 EXPECT_TRUE(stbi_write_bmp(p.c_str(), 5, 4, 3, pixels.data()));
                 return shortFile(5, 4, 54 + 16 * 4, cutFile(p, 3));
             }},
            {"cut.tga",
             [=](const std::string& p) {
                 auto pixels = MakePixels(3, 3, 4);
                 stbi_write_tga_with_rle = 0;
                 EXPECT_TRUE(stbi_write_tga(p.c_str(), 3, 3, 4, pixels.data()));
                 stbi_write_tga_with_rle = 1;
                 // The 18-byte header and 3 x 3 pixels of 4 bytes, cut to 48 bytes.
                 return shortFile(3, 3, 18 + 36, cutFile(p, BytesOf(p).size() - 48));
             }},
            {"screen.gif",
             [=](const std::string& p) {
                 // A 13904 x 2610 screen, one 1 x 1 frame: the decoder would clear
                 // and fill the whole screen, which no data backs.
                 std::ofstream(p, std::ios::binary) << VantorTest::GifFile(13904, 2610, {{0, 0, 1, 1, {1}}});
                 return std::string("its screen of 13904 x 2610 pixels is more than 16777216 pixels larger than its "
                                    "first frame (1 x 1 pixels)");
             }},
            {"screen-past-the-limit.gif",
             [=](const std::string& p) {
                 // 4096 x 4097 pixels of screen, 4095 of them covered by the
                 // frame: one more than the 16777216 that may be left uncovered
                 // (the valid pictures hold the file at that bound).
                 std::ofstream(p, std::ios::binary)
                     << VantorTest::GifFile(4096, 4097, {{0, 0, 4095, 1, std::vector<uint8_t>(4095, 1)}});
                 return std::string("its screen of 4096 x 4097 pixels is more than 16777216 pixels larger than its "
                                    "first frame (4095 x 1 pixels)");
             }},
            // The grey picture's one scan covers its 2 blocks, the colour one's
            // two units of 16 x 16 pixels of 6 blocks each (4:2:0): each file
            // may hold 18 such scans.
            {"eighteen-scans.jpg",
             [=](const std::string& p) {
                 std::ofstream(p, std::ios::binary) << RepeatedScans(VantorTest::JpegGreyFile(), 18);
                 return std::string();
             }},
            {"nineteen-scans.jpg",
             [=](const std::string& p) {
                 std::ofstream(p, std::ios::binary) << RepeatedScans(VantorTest::JpegGreyFile(), 19);
                 return std::string("it holds 19 scans of image data over 38 blocks, more than the 36 blocks of 18 "
                                    "scans of the whole picture a JPEG file may hold");
             }},
            {"eighteen-colour-scans.jpg",
             [=](const std::string& p) {
                 std::ofstream(p, std::ios::binary) << RepeatedScans(ColourJpeg(17, 5), 18);
                 return std::string();
             }},
            {"nineteen-colour-scans.jpg",
             [=](const std::string& p) {
                 std::ofstream(p, std::ios::binary) << RepeatedScans(ColourJpeg(17, 5), 19);
                 return std::string("it holds 19 scans of image data over 228 blocks, more than the 216 blocks of 18 "
                                    "scans of the whole picture a JPEG file may hold");
             }},
            {"flat.png",
             [=](const std::string& p) {
                 // Two million pixels of one grey pack into a small file, but far
                 // from as small as the refusal's bound.
                 const std::vector<uint8_t> grey(2000 * 1000, 0x80);
                 EXPECT_TRUE(stbi_write_png(p.c_str(), 2000, 1000, 1, grey.data(), 2000));
                 return std::string();
             }},
            {"cut.jpg",
             [=](const std::string& p) {
                 EXPECT_TRUE(WriteJpg(p, 16, 16, 3));
                 const size_t held = cutFile(p, 40);
                 return shortFile(16, 16, held + 2, held);
             }},
            // A frame's codes may give one code's worth (4096 pixels) more than
            // its pixels.
            {"codes-past-the-frame-by-4096.gif", holding(GifGiving(64, 64, 64 * 64 + 4096), "")},
            {"codes-past-the-frame-by-4097.gif",
             holding(GifGiving(64, 64, 64 * 64 + 4097), "its first frame's image data gives 8193 pixels, more than the "
                                                        "frame's 64 x 64 pixels and the 4096 one code may give")},
            // Image data may inflate to one row more than the rows take: 56
            // bytes of 8 (4-bit palette indices), 123 of 41 (16-bit RGBA), and
            // 632 bytes of interlaced rows of 64 rows of 9 bytes.
            {"a-row-more.png", holding(VantorTest::PngFile(13, 7, 3, 4, false, 0, 8), "")},
            {"a-row-and-a-byte-more.png",
             holding(VantorTest::PngFile(13, 7, 3, 4, false, 0, 9), inflatesPast(64, 56, 13, 7))},
            {"deep-a-row-more.png", holding(VantorTest::PngFile(5, 3, 6, 16, false, 0, 41), "")},
            {"deep-a-row-and-a-byte-more.png",
             holding(VantorTest::PngFile(5, 3, 6, 16, false, 0, 42), inflatesPast(164, 123, 5, 3))},
            {"interlaced-a-row-more.png", holding(VantorTest::PngFile(8, 64, 0, 8, true, 0, 9), "")},
            {"interlaced-a-row-and-a-byte-more.png",
             holding(VantorTest::PngFile(8, 64, 0, 8, true, 0, 10), inflatesPast(641, 632, 8, 64))},
        };
    }
}

// Images whose header claims more than a texture can take, or more pixel data
// than the file holds, are refused from the header alone, at once, with the
// file and the size named; the image whose file holds exactly what its header
// claims still decodes.
TEST(ImageLoader, OversizedAndCutImagesAreRefusedBeforeDecoding)
{
    const std::string dir = VantorTest::MakeTempDir("refused-images");
    for (const SizeClaim& c : SizeClaims())
    {
        SCOPED_TRACE(c.Name);
        const std::string path = dir + c.Name;
        const std::string refusal = c.Write(path);
        const MeasuredLoad load = Measure(path);
        const ImageLoader& image = *load.Image;
        if (refusal.empty())
        {
            ASSERT_NE(image.Pixels, nullptr);
            EXPECT_GT(image.Width, 0);
            EXPECT_TRUE(VantorTest::Log().Lines().empty());
            continue;
        }
        ExpectRefusedCheaply(load, std::filesystem::file_size(path));
        EXPECT_EQ(image.Pixels, nullptr);
        EXPECT_EQ(image.Width, 0);
        EXPECT_EQ(image.Height, 0);
        EXPECT_EQ(image.Channels, 0);
        EXPECT_EQ(VantorTest::Log().Messages(spdlog::level::err),
                  std::vector<std::string>{"Image " + path + " refused: " + refusal});
        EXPECT_EQ(VantorTest::Log().Lines().size(), 1u);
    }
}

namespace
{
    void PutNumber(std::string& bytes, size_t at, uint32_t value, int size, bool big)
    {
        for (int i = 0; i < size; ++i)
            bytes[at + i] = static_cast<char>(value >> (8 * (big ? size - 1 - i : i)));
    }

    // Replaces the text from `from` up to and including the next `until`.
    void ReplaceLine(std::string& bytes, const std::string& from, const std::string& until, const std::string& with)
    {
        const size_t start = bytes.find(from);
        bytes.replace(start, bytes.find(until, start) + until.size() - start, with);
    }

    // A PSD of three 8-bit channels, plain or each row one literal run.
    std::string Psd(int w, int h, bool runs)
    {
        std::string bytes("8BPS\0\1\0\0\0\0\0\0\0\3", 14);
        bytes.append(8, '\0');
        PutNumber(bytes, 14, h, 4, true);
        PutNumber(bytes, 18, w, 4, true);
        bytes.append(std::string("\0\10\0\3", 4) + std::string(12, '\0'));
        bytes.append(std::string("\0", 1) + (runs ? '\1' : '\0'));
        if (runs)
            for (int i = 0; i < 3 * h; ++i)
                bytes.append({'\0', static_cast<char>(w + 1)});
        for (int c = 0; c < 3; ++c)
            for (int y = 0; y < h; ++y)
            {
                if (runs)
                    bytes.push_back(static_cast<char>(w - 1));
                for (int x = 0; x < w; ++x)
                    bytes.push_back(static_cast<char>(Sample(x, y, c)));
            }
        return bytes;
    }

    // A GIF of two colours, LZW codes of three bits: a clear code before
    // every two pixels keeps the table from growing.
    std::string Gif(int w, int h)
    {
        std::string bytes("GIF89a\0\0\0\0\x80\0\0\0\0\0\xFF\xFF\xFF,\0\0\0\0\0\0\0\0\0\2", 30);
        PutNumber(bytes, 6, w, 2, false);
        PutNumber(bytes, 8, h, 2, false);
        PutNumber(bytes, 24, w, 2, false);
        PutNumber(bytes, 26, h, 2, false);
        std::string lzw;
        uint32_t bits = 0, held = 0;
        auto put = [&](uint32_t code) {
            bits |= code << held;
            for (held += 3; held >= 8; held -= 8, bits >>= 8)
                lzw.push_back(static_cast<char>(bits & 0xFF));
        };
        for (int i = 0; i < w * h; ++i)
        {
            if (i % 2 == 0)
                put(4);
            put((i / 3) % 2);
        }
        put(5);
        if (held > 0)
            lzw.push_back(static_cast<char>(bits));
        for (size_t at = 0; at < lzw.size(); at += 255)
        {
            const std::string block = lzw.substr(at, 255);
            bytes += static_cast<char>(block.size()) + block;
        }
        return bytes + std::string("\0;", 2);
    }

    // Files of every format the loader takes, each a small true picture that
    // a header can make claim another size.
    struct ImageFormat
    {
        const char* Name;
        std::function<std::string(int w, int h)> Make;
        std::function<void(std::string& bytes, uint32_t w, uint32_t h)> Claim;
        uint32_t Widest; // the widest picture the header can claim
    };

    std::vector<ImageFormat> ImageFormats()
    {
        auto png = [](int w, int h) {
            auto pixels = MakePixels(w, h, 4);
            return Encoded(
                [&](auto f, void* c) { return stbi_write_png_to_func(f, c, w, h, 4, pixels.data(), w * 4); });
        };
        auto jpg = [](int w, int h) {
            auto pixels = MakePixels(w, h, 3);
            return Encoded([&](auto f, void* c) { return stbi_write_jpg_to_func(f, c, w, h, 3, pixels.data(), 90); });
        };
        auto bmp = [](int w, int h) {
            auto pixels = MakePixels(w, h, 3);
            return Encoded([&](auto f, void* c) { return stbi_write_bmp_to_func(f, c, w, h, 3, pixels.data()); });
        };
        auto tga = [](bool runs) {
            return [runs](int w, int h) {
                // Rows of one colour, so that the runs are packets of repeats.
                std::vector<uint8_t> pixels;
                for (int i = 0; i < w * h * 4; ++i)
                    pixels.push_back(Sample(0, i / (w * 4), i % 4));
                stbi_write_tga_with_rle = runs ? 1 : 0;
                auto bytes =
                    Encoded([&](auto f, void* c) { return stbi_write_tga_to_func(f, c, w, h, 4, pixels.data()); });
                stbi_write_tga_with_rle = 1;
                return bytes;
            };
        };
        auto hdr = [](int w, int h) {
            std::vector<float> pixels;
            for (uint8_t sample : MakePixels(w, h, 3))
                pixels.push_back(sample / 64.0f);
            return Encoded([&](auto f, void* c) { return stbi_write_hdr_to_func(f, c, w, h, 3, pixels.data()); });
        };
        auto ppm = [](int w, int h) {
            auto pixels = MakePixels(w, h, 3);
            return fmt::format("P6\n{} {}\n255\n", w, h) + std::string(pixels.begin(), pixels.end());
        };
        auto at = [](size_t width, size_t height, int size, bool big) {
            return [=](std::string& bytes, uint32_t w, uint32_t h) {
                PutNumber(bytes, width, w, size, big);
                PutNumber(bytes, height, h, size, big);
            };
        };
        return {
            {"PNG", png, at(16, 20, 4, true), 100000},
            {"JPEG", jpg,
             [](std::string& bytes, uint32_t w, uint32_t h) {
                 const size_t frame = bytes.find("\xFF\xC0");
                 PutNumber(bytes, frame + 5, h, 2, true);
                 PutNumber(bytes, frame + 7, w, 2, true);
             },
             65535},
            {"BMP", bmp, at(18, 22, 4, false), 100000},
            {"TGA", tga(false), at(12, 14, 2, false), 65535},
            {"run-length TGA", tga(true), at(12, 14, 2, false), 65535},
            {"PSD", [](int w, int h) { return Psd(w, h, false); }, at(18, 14, 4, true), 100000},
            {"run-length PSD", [](int w, int h) { return Psd(w, h, true); }, at(18, 14, 4, true), 100000},
            {"GIF", Gif,
             [at](std::string& bytes, uint32_t w, uint32_t h) {
                 // The screen and its one frame.
                 at(6, 8, 2, false)(bytes, w, h);
                 at(24, 26, 2, false)(bytes, w, h);
             },
             65535},
            {"HDR", hdr,
             [](std::string& bytes, uint32_t w, uint32_t h) {
                 ReplaceLine(bytes, "-Y ", "\n", fmt::format("-Y {} +X {}\n", h, w));
                 // Each row's mark holds the width too.
                 const std::string mark("\2\2\0\x10", 4);
                 for (size_t at = bytes.find(mark); w < 32768 && at != std::string::npos; at = bytes.find(mark, at))
                     PutNumber(bytes, at + 2, w, 2, true);
             },
             100000},
            {"PPM", ppm,
             [](std::string& bytes, uint32_t w, uint32_t h) {
                 ReplaceLine(bytes, "P6\n", "255\n", fmt::format("P6\n{} {}\n255\n", w, h));
             },
             100000},
        };
    }

    // Writes the file and loads it, which must refuse it cheaply.
    std::unique_ptr<ImageLoader> LoadRefused(const std::string& path, const std::string& bytes)
    {
        std::ofstream(path, std::ios::binary) << bytes;
        MeasuredLoad load = Measure(path);
        ExpectRefusedCheaply(load, bytes.size());
        return std::move(load.Image);
    }

    // Sets the largest side taken for the life of the object.
    struct LargestSide
    {
        explicit LargestSide(int32_t pixels) { ImageLoader::SetLargestSide(pixels); }
        ~LargestSide() { ImageLoader::SetLargestSide(ImageLoader::kLargestSideWithoutContext); }
    };
}

// A small file of every format is refused when its bytes cannot hold the
// picture its header claims: cut short, or claiming 8192 x 8192 or a row as
// wide as the header can say. Each is refused at once, without making the
// picture, with an error naming the file, the size and the bytes; the whole
// file still loads. (The largest side is raised above the claims, so that
// only the bytes refuse them.)
TEST(ImageLoader, EveryFormatIsRefusedWhenItsBytesCannotHoldThePicture)
{
    const std::string dir = VantorTest::MakeTempDir("bounded-images");
    const LargestSide largest(1 << 17);
    for (const ImageFormat& format : ImageFormats())
    {
        SCOPED_TRACE(format.Name);
        const std::string whole = format.Make(16, 16);
        {
            const std::string path = dir + "whole";
            std::ofstream(path, std::ios::binary) << whole;
            VantorTest::Log().Clear();
            ImageLoader image(path, false);
            ASSERT_NE(image.Pixels, nullptr);
            EXPECT_EQ(image.Width, 16);
            EXPECT_EQ(image.Height, 16);
            EXPECT_TRUE(VantorTest::Log().Lines().empty());
        }
        struct Case
        {
            const char* Name;
            uint32_t Width, Height;
            std::string Bytes;
        };
        std::vector<Case> cases{{"cut", 16, 16, whole.substr(0, whole.size() * 3 / 4)},
                                {"square", 8192, 8192, whole},
                                {"row", format.Widest, 1, whole}};
        format.Claim(cases[1].Bytes, 8192, 8192);
        format.Claim(cases[2].Bytes, format.Widest, 1);
        for (const Case& c : cases)
        {
            SCOPED_TRACE(c.Name);
            const std::string path = dir + c.Name;
            const auto image = LoadRefused(path, c.Bytes);
            EXPECT_EQ(image->Pixels, nullptr);
            EXPECT_EQ(image->Width, 0);
            const auto errors = VantorTest::Log().Messages(spdlog::level::err);
            EXPECT_EQ(errors.size(), 1u);
            if (errors.empty())
                continue;
            const std::string claim = fmt::format("Image {0} refused: its header claims {1} x {2} pixels, which need "
                                                  "at least ",
                                                  path, c.Width, c.Height);
            const std::string held = fmt::format(" bytes of file, but the file holds {0} bytes", c.Bytes.size());
            EXPECT_EQ(errors[0].substr(0, claim.size()), claim);
            if (errors[0].substr(0, claim.size()) != claim || errors[0].size() <= claim.size() + held.size())
                continue;
            EXPECT_EQ(errors[0].substr(errors[0].size() - held.size()), held);
            const std::string needed = errors[0].substr(claim.size(), errors[0].size() - claim.size() - held.size());
            EXPECT_GT(std::stoull(needed), c.Bytes.size());
        }
    }
}

namespace
{
    // Whether `text` is `pattern`, where each '#' of the pattern stands for a
    // number.
    bool MatchesWithNumbers(const std::string& text, const std::string& pattern)
    {
        size_t at = 0;
        for (char c : pattern)
        {
            if (c != '#')
            {
                if (at >= text.size() || text[at++] != c)
                    return false;
                continue;
            }
            const size_t digits = at;
            while (at < text.size() && std::isdigit(static_cast<unsigned char>(text[at])))
                ++at;
            if (at == digits)
                return false;
        }
        return at == text.size();
    }

    // A GIF of one frame whose LZW data ends with its end code and is then
    // followed, inside the frame's sub-blocks, by `after` bytes that the
    // decoder skips.
    std::string GifWithBytesAfterEndCode(int screen, int frame, size_t after)
    {
        VantorTest::GifFrame one{0, 0, 1, 1, {1}};
        std::string file = VantorTest::GifFile(screen, screen, {one});
        // The frame's descriptor follows the screen, its table and a graphic
        // control extension; its width and height are its third and fourth
        // numbers.
        const size_t size = file.find(',') + 5;
        for (int i = 0; i < 4; ++i)
            file[size + i] = static_cast<char>(frame >> (i % 2 * 8));
        // One pixel's data: the file ends with its one data sub-block, the
        // empty one and the trailer.
        std::string junk;
        for (size_t i = 0; i < after; i += 255)
            junk += '\xFF' + std::string(255, '\x5A');
        return file.insert(file.size() - 2, junk);
    }

    // A progressive grey JPEG of `side` x `side` pixels: `dcScans` scans of
    // its DC coefficients, the first holding `dcBytes` bytes of data, the
    // others one byte, then `acScans` scans of its AC coefficients of one
    // byte each. Each table has one code, 0, of one bit: a DC difference of
    // 0, so that a byte of the DC data gives eight blocks; an AC
    // coefficient of magnitude 1, so that past its one byte (the decoder
    // reads 0 bits at the end of a scan's data) each AC scan has every
    // coefficient of every block read.
    std::string ProgressiveScans(int side, int dcScans, size_t dcBytes, int acScans)
    {
        std::string file("\xFF\xD8", 2);
        // Frame: 8 bits, the size, one component sampled 1 x 1 with table 0.
        file += std::string("\xFF\xC2\x00\x0B\x08", 5);
        file += {static_cast<char>(side >> 8), static_cast<char>(side), static_cast<char>(side >> 8),
                 static_cast<char>(side), 1, 1, 0x11, 0};
        // A table of all 1s for quantisation, a DC and an AC table.
        file += std::string("\xFF\xDB\x00\x43\x00", 5) + std::string(64, '\x01');
        for (const char* table : {"\xFF\xC4\x00\x14\x00\x01\x00", "\xFF\xC4\x00\x14\x10\x01\x01"})
            file += std::string(table, 6) + std::string(15, '\0') + table[6];
        for (int i = 0; i < dcScans; ++i)
            file += std::string("\xFF\xDA\x00\x08\x01\x01\x00\x00\x00\x00", 10) +
                    std::string(i == 0 ? dcBytes : 1, '\0');
        for (int i = 0; i < acScans; ++i)
            file += std::string("\xFF\xDA\x00\x08\x01\x01\x00\x01\x3F\x00\x00", 11);
        return file + "\xFF\xD9";
    }

    // A 1 x 1 GIF whose one frame's codes give 25,126,922 pixels a table,
    // `tables` times: strings growing to 4091 pixels, then the longest of
    // them again until the table holds the 8192 entries the decoder takes.
    std::string LzwBombGif(int tables)
    {
        std::vector<uint16_t> codes;
        for (int i = 0; i < tables; ++i)
        {
            const std::vector<uint16_t> growing = VantorTest::GrowingGifCodes(4091 * 4092 / 2);
            codes.insert(codes.end(), growing.begin(), growing.end());
            codes.insert(codes.end(), 4096, 4095);
        }
        codes.push_back(5);
        return VantorTest::GifFile(1, 1, {{0, 0, 1, 1, {0}, false, codes}});
    }

    // Deflate's bits, the first in the lowest bit of a byte; Huffman codes
    // go highest bit first.
    class DeflateBits
    {
    public:
        void Put(uint32_t value, int count)
        {
            for (int i = 0; i < count; ++i)
                PutBit((value >> i) & 1);
        }
        void PutCode(uint32_t code, int length)
        {
            for (int i = length - 1; i >= 0; --i)
                PutBit((code >> i) & 1);
        }
        std::string Finish()
        {
            if (m_Held > 0)
                m_Bytes.push_back(static_cast<char>(m_Bits));
            m_Bits = m_Held = 0;
            return std::move(m_Bytes);
        }

    private:
        void PutBit(uint32_t bit)
        {
            m_Bits |= bit << m_Held;
            if (++m_Held == 8)
            {
                m_Bytes.push_back(static_cast<char>(m_Bits));
                m_Bits = m_Held = 0;
            }
        }
        uint32_t m_Bits = 0;
        int m_Held = 0;
        std::string m_Bytes;
    };

    // A zlib stream of zeros as dense as deflate holds them: one dynamic
    // block of a literal 0 and `copies` copies of 258 bytes from one byte
    // back, two bits each (codes of one bit for the length 258 and the
    // distance). Its code lengths are given for `literalCodes` literal and
    // length codes: 286 at most as zlib takes them; the decoder takes up to
    // 288.
    std::string ZeroStream(size_t copies, int literalCodes)
    {
        DeflateBits bits;
        bits.Put(1, 1); // the last block
        bits.Put(2, 2); // dynamic codes
        bits.Put(literalCodes - 257, 5);
        bits.Put(0, 5);  // one distance code
        bits.Put(14, 4); // 18 code length codes
        // The code length codes' lengths, in their stored order: two bits
        // for lengths 0, 1 and 2 and for 18 (a run of 11 to 138 zeros), whose
        // codes are then 00, 01, 10 and 11.
        for (int symbol : {16, 17, 18, 0, 8, 7, 9, 6, 10, 5, 11, 4, 12, 3, 13, 2, 14, 1})
            bits.Put(symbol == 0 || symbol == 1 || symbol == 2 || symbol == 18 ? 2 : 0, 3);
        auto zeros = [&](uint32_t count) {
            bits.PutCode(3, 2);
            bits.Put(count - 11, 7);
        };
        // The literal and length codes' lengths: 2 for literal 0, 2 for the
        // end code 256, 1 for length 258 (285), 0 for the others; their
        // codes are then 10, 11 and 0.
        bits.PutCode(2, 2);
        zeros(138);
        zeros(117);
        bits.PutCode(2, 2);
        zeros(28);
        bits.PutCode(1, 2);
        for (int symbol = 286; symbol < literalCodes; ++symbol)
            bits.PutCode(0, 2);
        bits.PutCode(1, 2); // the one distance code, of one bit: 0
        bits.PutCode(2, 2); // literal 0
        for (size_t i = 0; i < copies; ++i)
            bits.Put(0, 2);
        bits.PutCode(3, 2);
        return std::string("\x78\x01", 2) + bits.Finish() + std::string(4, '\0');
    }

    // A 1 x 1 grey PNG whose image data holds its zlib stream, then `after`
    // bytes more, which no inflate reads, in chunks of 1 MB: the decoder
    // gathers them in a block it grows.
    std::string PngWithDataAfterStream(size_t after)
    {
        const std::string row("\0\x80", 2);
        uLongf size = compressBound(row.size());
        std::string stream(size, '\0');
        EXPECT_EQ(compress(reinterpret_cast<Bytef*>(stream.data()), &size, reinterpret_cast<const Bytef*>(row.data()),
                           row.size()),
                  Z_OK);
        stream.resize(size);
        return VantorTest::PngAround(1, 1, 0, 8, false, stream + std::string(after, '\x5A'), size_t{1} << 20);
    }

    // A flat baseline 64 x 64 grey JPEG with a restart interval of one
    // unit, its 63 restart markers written or not, then changed.
    std::string RestartedJpeg(const std::function<void(std::string&)>& change, bool markers = true)
    {
        std::string bytes = VantorTest::FlatJpegFile(
            {.Width = 64, .Height = 64, .Scans = {{{1}}}, .RestartInterval = 1, .Markers = markers});
        change(bytes);
        return bytes;
    }

    // A progressive grey JPEG as small as its picture allows: a bit for each
    // block in its DC scan, then 99 AC scans of a byte each, 100 scans in
    // all.
    std::string AcScans(int side)
    {
        return ProgressiveScans(side, 1, size_t(side / 8) * (side / 8) / 8, 99);
    }
}

namespace
{
    // A crafted file and the refusal's text after "Image <path> refused: ",
    // each '#' a number; or nothing for "Failed to load image! <path>".
    // Unwritten marks a file whose picture the decoder would make in part
    // from memory it never wrote.
    struct CraftedImage
    {
        const char* Name;
        std::string Bytes;
        std::string Refusal;
        bool Unwritten = false;
    };

    // Crafted files that would cost the decoder seconds or gigabytes, or
    // whose data the decoder refuses only after making a picture of the
    // size the header claims, or that would give memory it never wrote.
    std::vector<CraftedImage> CraftedImages()
    {
        const std::string square("\0\x20\0\x20", 4); // 8192 as little-endian 16 bits, twice
        return {
            {"wrong-width.hdr",
             "#?RADIANCE\nFORMAT=32-bit_rle_rgbe\n\n-Y 8192 +X 8192\n" + std::string("\2\2\0\x10", 4) +
                 std::string(64, '\x90'),
             ""},
            {"no-image.gif", "GIF89a" + square + std::string("\x80\0\0\0\0\0\xFF\xFF\xFF;", 10), ""},
            {"two-bits.bmp",
             [] {
                 auto pixels = MakePixels(4, 4, 3);
                 std::string bytes =
                     Encoded([&](auto f, void* c) { return stbi_write_bmp_to_func(f, c, 4, 4, 3, pixels.data()); });
                 PutNumber(bytes, 18, 8192, 4, false);
                 PutNumber(bytes, 22, 8192, 4, false);
                 PutNumber(bytes, 28, 2, 2, false);
                 return bytes + std::string(1 << 20, '\0');
             }(),
             ""},
            {"picture.pic",
             std::string("\x53\x80\xF6\x34", 4) + std::string(84, '\0') + "PICT" + std::string("\0\x10\0\x10", 4) +
                 std::string(8, '\0') + std::string("\0\x08\0\xE0", 4) + std::string(64, '\x40'),
             "Softimage PIC images are not supported"},
            // A 1 x 1 frame on an 8192 x 8192 screen, 28 KB of bytes after the
            // frame's end code (about 10 s and 576 MB to decode).
            {"screen-bomb.gif", GifWithBytesAfterEndCode(8192, 1, 28000),
             "its screen of 8192 x 8192 pixels is more than 16777216 pixels larger than its first frame (1 x 1 "
             "pixels)"},
            {"screen-bomb-16384.gif", GifWithBytesAfterEndCode(16384, 1, 101000),
             "its screen of 16384 x 16384 pixels is more than 16777216 pixels larger than its first frame (1 x 1 "
             "pixels)"},
            // A screen of 16 times its first frame, a 4096 x 4096 frame of one
            // colour in 8.8 KB (14 s and 1.3 GB to decode, nine tenths of it the
            // screen's fill).
            {"screen-16-times-its-frame.gif",
             VantorTest::GifFile(16384, 16384, {{0, 0, 4096, 4096, std::vector<uint8_t>(4096 * 4096, 1)}}),
             "its screen of 16384 x 16384 pixels is more than 16777216 pixels larger than its first frame (4096 x 4096 "
             "pixels)"},
            // A frame as large as its screen whose data gives one pixel, then
            // ends: the bytes after the end code do not count.
            {"bytes-after-end-code.gif", GifWithBytesAfterEndCode(8192, 8192, 28000),
             "its header claims 8192 x 8192 pixels, which need at least # bytes of file, but the file holds # bytes"},
            // A 42-byte file claiming 16384 x 16384 whose colour mode section is
            // 0xFFFFFFFC bytes long: summed in 32 bits, each section would start
            // where the first does. The decoder skips to the file's end and
            // fills the picture (25 s and 1 GB).
            {"wrapped-section.psd",
             std::string("8BPS\0\1\0\0\0\0\0\0\0\3\0\0\x40\0\0\0\x40\0\0\x08\0\3\xFF\xFF\xFF\xFC", 30) +
                 std::string(12, '\0'),
             "its header claims 16384 x 16384 pixels, which need at least # bytes of file, but the file holds 42 "
             "bytes"},
            // A Huffman table of 4,080 codes: the decoder keeps 256 and would
            // write the rest past its arrays.
            {"long-huffman-table.jpg",
             [] {
                 std::string table = std::string("\xFF\xC4\x10\x03\x00", 5) + std::string(16, '\xFF');
                 return VantorTest::JpegGreyFile().insert(2, table + std::string(16 * 255, '\x01'));
             }(),
             ""},
            // 1,000 scans of one byte over 704 x 704 pixels: the decoder visits
            // every block of the picture for each scan.
            {"many-scans.jpg", ProgressiveScans(704, 1000, 1, 0),
             "it holds 1000 scans of image data over 7744000 blocks, more than the 139392 blocks of 18 scans of the "
             "whole picture a JPEG file may hold"},
            // The bytes its blocks need, then 99 more scans of the whole picture
            // (4096 x 4096 pixels in 34 KB: 8 s to decode; 16384 x 16384 in
            // 526 KB: 114 s).
            {"ac-scans-4096.jpg", AcScans(4096),
             "it holds 100 scans of image data over 26214400 blocks, more than the 4718592 blocks of 18 scans of the "
             "whole picture a JPEG file may hold"},
            {"ac-scans-16384.jpg", AcScans(16384),
             "it holds 100 scans of image data over 419430400 blocks, more than the 75497472 blocks of 18 scans of the "
             "whole picture a JPEG file may hold"},
            // A 1 x 1 frame whose 47 KB of codes give 100 million pixels: the
            // decoder walks every code's string (2.2 billion pixels in 1 MB: 36
            // s).
            {"lzw-bomb.gif", LzwBombGif(4),
             "its first frame's image data gives 100507688 pixels, more than the frame's 1 x 1 pixels and the 4096 one "
             "code may give"},
            // A 1 x 1 PNG whose 65 KB of image data inflate to 67 MB of zeros:
            // the decoder inflates all of it, doubling its buffer (256 MB in
            // 261 KB: 2 s and 270 MB).
            {"inflate-bomb.png", VantorTest::PngAround(1, 1, 0, 8, false, ZeroStream(260000, 286)),
             "its image data inflates to more than 4 bytes, the 2 bytes its rows of 1 x 1 pixels take and one row "
             "more"},
            // The same with codes for 288 literal and length symbols: zlib stops
            // at once, the decoder would inflate it all.
            {"inflate-bomb-zlib-refuses.png", VantorTest::PngAround(1, 1, 0, 8, false, ZeroStream(260000, 288)), ""},
            // The decoder stops a scan where a restart marker is missing, and
            // leaves the blocks after it, and every block of a component no scan
            // holds, as the memory it never wrote: pointers and old pictures
            // would show in the pixels.
            {"restart-interval-without-markers.jpg", RestartedJpeg([](std::string&) {}, false),
             "scan 1 of its image data holds 0 of the 63 restart markers that its 64 units need at an interval of 1",
            true},
            {"last-restart-marker-missing.jpg",
             RestartedJpeg([](std::string& bytes) { bytes.erase(bytes.rfind('\xFF', bytes.size() - 3), 2); }),
             "scan 1 of its image data holds 62 of the 63 restart markers that its 64 units need at an interval of 1",
            true},
            {"restart-markers-out-of-order.jpg",
             RestartedJpeg([](std::string& bytes) {
                 for (size_t at = bytes.find("\xFF\xDA"); (at = bytes.find('\xFF', at + 1)) < bytes.size() - 2;)
                     bytes[at + 1] = '\xD0';
             }),
             "scan 1 of its image data holds restart marker RST0 where RST1 is due", true},
            // A scan of one component counts its own blocks, not the units of
            // the picture's largest factors: the luma scan of 24 x 24 pixels
            // sampled 2 x 2 has 9 blocks in 4 units.
            {"restart-marker-missing-from-a-luma-scan.jpg",
             [] {
                 std::string bytes = VantorTest::FlatJpegFile({.Width = 24,
                                                               .Height = 24,
                                                               .Components = 3,
                                                               .Sampling = 2,
                                                               .Scans = {{{1}}, {{2}}, {{3}}},
                                                               .RestartInterval = 2});
                 // The first scan's last restart marker, the last 0xFF before
                 // the second scan's header.
                 const size_t second = bytes.find("\xFF\xDA", bytes.find("\xFF\xDA") + 1);
                 return bytes.erase(bytes.rfind('\xFF', second - 1), 2);
             }(),
             "scan 1 of its image data holds 3 of the 4 restart markers that its 9 units need at an interval of 2",
            true},
            // Its blocks a byte each, restart markers between them: bytes enough
            // for every block of all three components.
            {"colour-scanning-one-component.jpg",
             VantorTest::FlatJpegFile(
                 {.Width = 16, .Height = 16, .Components = 3, .Scans = {{{1}}}, .RestartInterval = 1}),
             "its component 2 is in none of its scans", true},
            {"progressive-dc-missing-a-component.jpg",
             VantorTest::FlatJpegFile({.Width = 24,
                                       .Height = 24,
                                       .Components = 3,
                                       .Sampling = 2,
                                       .Progressive = true,
                                       .Scans = {{{1}}, {{2}}, {{1}, true}, {{2}, true}, {{3}, true}}}),
             "its component 3 is in none of its first scans of DC coefficients", true},
            // The decoder keeps its palette on its stack and fills only the
            // entries the file holds.
            {"palette-of-1-colour.bmp", VantorTest::BmpFile(16, 16, 8, false, {1, 256}),
             "its pixels use colour indices up to 255, but only indices below 1 are read from its palette", true},
            {"palette-of-16-colours.bmp", VantorTest::BmpFile(16, 16, 8, false, {16, 17}),
             "its pixels use colour indices up to 16, but only indices below 16 are read from its palette", true},
            {"palette-of-11-colours-4-bits.bmp", VantorTest::BmpFile(13, 5, 4, false, {11, 12}),
             "its pixels use colour indices up to 11, but only indices below 11 are read from its palette", true},
            {"palette-of-1-colour-1-bit.bmp", VantorTest::BmpFile(13, 5, 1, false, {1, 2}),
             "its pixels use colour indices up to 1, but only indices below 1 are read from its palette", true},
            {"palette-124-byte-header-top-row-first.bmp", VantorTest::BmpFile(16, 16, 8, true, {16, 256, 124}),
             "its pixels use colour indices up to 255, but only indices below 16 are read from its palette", true},
            // The decoder reads four entries fewer than the 12-byte header
            // form's palette holds.
            {"palette-12-byte-header.bmp", VantorTest::BmpFile(16, 16, 8, false, {16, 16, 12}),
             "its pixels use colour indices up to 15, but only indices below 12 are read from its palette", true},
            // A data offset inside the headers makes a palette of fewer than no
            // entries: the decoder paints every pixel from its first entry,
            // which it never wrote.
            {"data-offset-inside-headers.bmp",
             [] {
                 std::string bytes = VantorTest::BmpFile(16, 16, 8, false, {1});
                 PutNumber(bytes, 10, 30, 4, false);
                 return bytes;
             }(),
             "its pixel data starts at byte 30, inside its 54 bytes of headers", true},
            // The decoder skips as many bytes as the colour map's first entry's
            // number before the map: a map from entry 16, held whole, is read
            // from the wrong place, and the last pixels past the file's end.
            {"colour-map-from-entry-16.tga", VantorTest::TgaFile(10, 4, 1, 16).erase(22, 16),
             "its colour map starts at entry 16, and the decoder reads only maps that start at entry 0"},
            {"colour-map-from-entry-16-run-length.tga", VantorTest::TgaFile(10, 4, 9, 16).erase(22, 16),
             "its colour map starts at entry 16, and the decoder reads only maps that start at entry 0"},
            // Cut short of its own pixels too.
            {"colour-map-from-entry-16-cut.tga", VantorTest::TgaFile(10, 4, 1, 16).erase(22, 16).substr(0, 100),
             "its header claims 10 x 4 pixels, which need at least 126 bytes of file, but the file holds 100 bytes"},
            // The decoder gives a scan's selector to the first component of
            // its id, and leaves the others as memory it never wrote. The
            // scan's bytes are enough for all three components' blocks.
            {"frame-naming-component-1-thrice.jpg",
             VantorTest::FlatJpegFile(
                 {.Width = 64, .Height = 64, .Components = 3, .Scans = {{{1}}}, .Graded = true, .Ids = {1, 1, 1}}),
             "its frame names component 1 more than once", true},
            // The decoder's quantisation tables are memory it never wrote
            // until a table segment fills them; a baseline scan is
            // dequantised as it is decoded.
            {"quantisation-table-never-defined.jpg",
             VantorTest::FlatJpegFile({.Width = 64, .Height = 64, .Scans = {{{1}}}, .Graded = true, .Tables = {3}}),
             "scan 1 of its image data uses quantisation table 3 for its component 1, but no table segment before "
             "it defines that table", true},
            {"colour-without-quantisation-tables.jpg",
             VantorTest::FlatJpegFile({.Width = 64,
                                       .Height = 64,
                                       .Components = 3,
                                       .Scans = {{{1, 2, 3}}},
                                       .Graded = true,
                                       .TablesBeforeFrame = {}}),
             "scan 1 of its image data uses quantisation table 0 for its component 1, but no table segment before "
             "it defines that table", true},
            {"quantisation-table-after-the-scan.jpg",
             VantorTest::FlatJpegFile({.Width = 64,
                                       .Height = 64,
                                       .Scans = {{{1}}},
                                       .Graded = true,
                                       .TablesBeforeFrame = {},
                                       .TablesAtEnd = {0}}),
             "scan 1 of its image data uses quantisation table 0 for its component 1, but no table segment before "
             "it defines that table", true},
            {"progressive-table-after-the-first-scan-of-its-component.jpg",
             VantorTest::FlatJpegFile({.Width = 24,
                                       .Height = 24,
                                       .Components = 3,
                                       .Sampling = 2,
                                       .Progressive = true,
                                       .Scans = {{{1}}, {{2}}, {{3}}, {{1}, true}, {{2}, true, {1}}, {{3}, true}},
                                       .Graded = true,
                                       .Tables = {0, 1, 1}}),
             "scan 2 of its image data uses quantisation table 1 for its component 2, but no table segment before "
             "it defines that table", true},
        };
    }
}

// Crafted files that would cost the decoder seconds or gigabytes, or whose
// data the decoder refuses only after making a picture of the size the
// header claims, or of which it would make a picture in part from nothing,
// are refused at once: with the reason, or reported as unusable without
// decoding. A format whose files cannot be bounded is refused by name, a
// decode that would take more memory than its budget by that budget.
TEST(ImageLoader, CraftedFilesAreRefusedAtOnce)
{
    const std::string dir = VantorTest::MakeTempDir("late-images");
    for (const CraftedImage& c : CraftedImages())
    {
        SCOPED_TRACE(c.Name);
        const std::string path = dir + c.Name;
        const auto image = LoadRefused(path, c.Bytes);
        EXPECT_EQ(image->Pixels, nullptr);
        const auto errors = VantorTest::Log().Messages(spdlog::level::err);
        ASSERT_EQ(errors.size(), 1u);
        EXPECT_EQ(VantorTest::Log().Lines().size(), 1u);
        if (c.Refusal.empty())
            EXPECT_EQ(errors[0], "Failed to load image! " + path);
        else
            EXPECT_TRUE(MatchesWithNumbers(errors[0], "Image " + path + " refused: " + c.Refusal)) << errors[0];
    }
}

// Valid pictures of every format, in the shapes encoders write, load whole
// with their size and channels and without a message: the bounds that keep
// crafted files cheap are lower bounds no valid file falls under.
TEST(ImageLoader, EveryValidPictureLoads)
{
    const std::string dir = VantorTest::MakeTempDir("valid-images");
    for (const VantorTest::ImageSample& sample : VantorTest::ValidImageSamples())
    {
        SCOPED_TRACE(sample.Name);
        const std::string path = dir + "picture";
        std::ofstream(path, std::ios::binary | std::ios::trunc) << sample.Bytes;
        VantorTest::Log().Clear();
        ImageLoader image(path, false);
        EXPECT_NE(image.Pixels, nullptr);
        EXPECT_EQ(image.Width, sample.Width);
        EXPECT_EQ(image.Height, sample.Height);
        EXPECT_EQ(image.Channels, sample.Channels);
        EXPECT_EQ(VantorTest::Log().Messages(), std::vector<std::string>{});
    }
}

// Every picture the game and the editor ship loads.
TEST(ImageLoader, EveryPictureOfTheGameLoads)
{
    const std::set<std::string> images{".png", ".jpg", ".jpeg", ".bmp", ".tga", ".psd", ".gif",
                                       ".hdr", ".pic", ".ppm",  ".pgm",  ".pnm"};
    int loaded = 0;
    for (const char* folder : {"Orlinde", "Editor"})
        for (const auto& entry : std::filesystem::recursive_directory_iterator(VantorTest::SourceDir() + "/" + folder))
        {
            std::string extension = entry.path().extension().string();
            std::transform(extension.begin(), extension.end(), extension.begin(), ::tolower);
            if (!entry.is_regular_file() || !images.count(extension))
                continue;
            SCOPED_TRACE(entry.path().string());
            VantorTest::Log().Clear();
            ImageLoader image(entry.path().string(), true);
            EXPECT_NE(image.Pixels, nullptr);
            EXPECT_GT(image.Width, 0);
            EXPECT_TRUE(VantorTest::Log().Lines().empty());
            ++loaded;
        }
    EXPECT_GT(loaded, 0);
}

namespace
{
    // A picture file by name.
    struct PictureFile
    {
        std::string Name;
        std::string Bytes;
    };

    // A PNG of a palette of one entry whose pixels take every index: the
    // decoder keeps its palette on its stack, filled as far as the palette
    // goes.
    std::string PngPastItsPalette()
    {
        return VantorTest::PngFile(16, 16, 3, 8, false, 0, 0, 1);
    }

    // A 1 x 1 grey PNG whose one zlib stream holds `blocks` empty stored
    // blocks (the five bytes a sync flush writes), then its row, a pixel of
    // 0x80, with the stream's right checksum, in one image data chunk.
    std::string PngOfEmptyBlocks(size_t blocks)
    {
        const std::string row("\0\x80", 2);
        std::string stream("\x78\x01", 2);
        stream.reserve(2 + 5 * blocks + 5 + row.size() + 4);
        for (size_t i = 0; i < blocks; ++i)
            stream.append("\0\0\0\xFF\xFF", 5);
        stream += std::string("\x01\x02\0\xFD\xFF", 5) + row;
        const uLong adler = adler32(adler32(0, nullptr, 0), reinterpret_cast<const Bytef*>(row.data()), row.size());
        for (int shift = 24; shift >= 0; shift -= 8)
            stream.push_back(static_cast<char>(adler >> shift));
        return VantorTest::PngAround(1, 1, 0, 8, false, stream);
    }

    // A valid 1 x 1 grey PNG of a pixel of 0x80 whose image data is far
    // more than the 16 MiB a picture of one pixel may take beside it: the
    // decoder gathers all of it, in a block it grows by doubling, before it
    // inflates, and its inflate stops at the stream's end.
    PictureFile PngOfDataPastItsStream()
    {
        return {"17 MB of image data past its stream's end", PngWithDataAfterStream(size_t{17} << 20)};
    }

    // The PNGs of long image data: PngOfDataPastItsStream, and one of 3.5
    // million empty stored blocks before its row.
    std::vector<PictureFile> LongImageData()
    {
        return {{"3.5 million empty stored blocks before the row", PngOfEmptyBlocks(3500000)},
                PngOfDataPastItsStream()};
    }

    // Every picture of the loader's tables, valid and refused, by table and
    // name, PngPastItsPalette and PngOfDataPastItsStream; the files the size
    // claims write are written in `dir`. The PNG of 3.5 million empty
    // blocks is left to its own test: the decoder's seconds over its blocks
    // in a build without optimisation would add a third to this one's time.
    std::vector<PictureFile> TabledPictures(const std::string& dir)
    {
        std::vector<PictureFile> pictures;
        for (VantorTest::ImageSample& sample : VantorTest::ValidImageSamples())
            pictures.push_back({"valid: " + sample.Name, std::move(sample.Bytes)});
        for (const SizeClaim& claim : SizeClaims())
        {
            claim.Write(dir + claim.Name);
            pictures.push_back({std::string("size claim: ") + claim.Name, BytesOf(dir + claim.Name)});
        }
        for (const ImageFormat& format : ImageFormats())
        {
            const std::string whole = format.Make(16, 16);
            std::string square = whole, row = whole;
            format.Claim(square, 8192, 8192);
            format.Claim(row, format.Widest, 1);
            for (auto& [name, bytes] : {std::pair{"whole", whole}, std::pair{"cut", whole.substr(0, whole.size() / 2)},
                                        std::pair{"square", square}, std::pair{"row", row}})
                pictures.push_back({std::string("format: ") + format.Name + " " + name, bytes});
        }
        for (CraftedImage& crafted : CraftedImages())
            pictures.push_back({std::string("crafted: ") + crafted.Name, std::move(crafted.Bytes)});
        PictureFile pastItsStream = PngOfDataPastItsStream();
        pictures.push_back({"long image data: " + pastItsStream.Name, std::move(pastItsStream.Bytes)});
        pictures.push_back({"PNG of a palette of one entry, its pixels taking every index", PngPastItsPalette()});
        return pictures;
    }

    // Set in the processes the test below starts: the byte their memory is
    // filled with, and the file their outcomes go to.
    constexpr const char* kPatternVariable = "VANTOR_TEST_MEMORY_PATTERN";
    constexpr const char* kOutcomesVariable = "VANTOR_TEST_MEMORY_OUTCOMES";

    // Writes `pattern` over a stretch of the stack below the caller's frame,
    // where the calls it makes next keep their variables.
    [[gnu::noinline]] void FillStack(unsigned char pattern)
    {
        unsigned char stretch[size_t{1} << 18];
        std::memset(stretch, pattern, sizeof stretch);
        asm volatile("" : : "r"(stretch) : "memory");
    }

    // A picture's size and a digest of its pixels, or that there is none.
    std::string Picture(const unsigned char* pixels, int width, int height, int channels)
    {
        if (!pixels)
            return "no picture";
        uint64_t digest = 0xCBF29CE484222325u; // 64-bit FNV-1a
        for (size_t i = 0; i < size_t(width) * height * channels; ++i)
            digest = (digest ^ pixels[i]) * 0x100000001B3u;
        return fmt::format("{0} x {1} x {2}, pixels {3:016x}", width, height, channels, digest);
    }

    // What loading the file gives: its picture, and the messages, the file's
    // path left out.
    std::string LoadOutcome(const std::string& path, unsigned char pattern)
    {
        VantorTest::Log().Clear();
        FillStack(pattern);
        const ImageLoader image(path, false);
        std::string outcome = Picture(image.Pixels, image.Width, image.Height, image.Channels);
        for (std::string message : VantorTest::Log().Messages())
        {
            if (const size_t at = message.find(path); at != std::string::npos)
                message.replace(at, path.size(), "<file>");
            outcome += "; " + message;
        }
        return outcome;
    }

    // Loads every picture, a line "<name>\t<outcome>" for each.
    void WriteOutcomes(unsigned char pattern, const std::string& file)
    {
        const std::string dir = VantorTest::MakeTempDir("patterned-memory");
        std::ofstream out(file);
        for (const PictureFile& picture : TabledPictures(dir))
        {
            const std::string path = dir + "picture";
            std::ofstream(path, std::ios::binary | std::ios::trunc) << picture.Bytes;
            out << picture.Name << '\t' << LoadOutcome(path, pattern) << '\n';
        }
        // The files refused for the memory the decoder would not write are
        // given to it as they are: it writes all of its picture.
        std::vector<PictureFile> unchecked{{"PNG past its palette", PngPastItsPalette()}};
        for (CraftedImage& crafted : CraftedImages())
            if (crafted.Unwritten)
                unchecked.push_back({crafted.Name, std::move(crafted.Bytes)});
        for (const PictureFile& picture : unchecked)
        {
            FillStack(pattern);
            const Image::Decoded decoded = Image::Decode(picture.Bytes, false, uint64_t{1} << 26);
            out << "decoded unchecked: " << picture.Name << '\t'
                << Picture(decoded.Pixels, decoded.Width, decoded.Height, decoded.Channels) << '\n';
            Image::FreePixels(decoded.Pixels);
        }
    }

    // Runs the current test again in a process whose memory allocations come
    // filled with `pattern` (the address sanitizer's fill, or the C
    // library's), which writes its outcomes to `file` and its output beside.
    bool RunWithPattern(unsigned char pattern, const std::string& file)
    {
        std::vector<std::string> environment;
        for (char** variable = environ; *variable; ++variable)
            if (!std::string_view(*variable).starts_with("ASAN_OPTIONS=") &&
                !std::string_view(*variable).starts_with("MALLOC_PERTURB_="))
                environment.push_back(*variable);
        const char* asan = std::getenv("ASAN_OPTIONS");
        environment.push_back(fmt::format("ASAN_OPTIONS={0}{1}malloc_fill_byte={2}:max_malloc_fill_size={3}",
                                          asan ? asan : "", asan ? ":" : "", pattern,
                                          std::numeric_limits<int>::max()));
        environment.push_back(fmt::format("MALLOC_PERTURB_={0}", pattern));
        environment.push_back(fmt::format("{0}={1}", kPatternVariable, pattern));
        environment.push_back(fmt::format("{0}={1}", kOutcomesVariable, file));
        const ::testing::TestInfo* test = ::testing::UnitTest::GetInstance()->current_test_info();
        std::vector<std::string> arguments{
            "/proc/self/exe", fmt::format("--gtest_filter={0}.{1}", test->test_suite_name(), test->name())};
        auto pointers = [](std::vector<std::string>& strings) {
            std::vector<char*> list;
            for (std::string& s : strings)
                list.push_back(s.data());
            list.push_back(nullptr);
            return list;
        };
        std::vector<char*> argv = pointers(arguments), envp = pointers(environment);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        const std::string output = file + ".log";
        posix_spawn_file_actions_addopen(&actions, 1, output.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        posix_spawn_file_actions_adddup2(&actions, 1, 2);
        pid_t child = 0;
        const int spawned = posix_spawn(&child, argv[0], &actions, nullptr, argv.data(), envp.data());
        posix_spawn_file_actions_destroy(&actions);
        int status = 0;
        return spawned == 0 && waitpid(child, &status, 0) == child && WIFEXITED(status) && WEXITSTATUS(status) == 0;
    }

    std::vector<std::pair<std::string, std::string>> ReadOutcomes(const std::string& file)
    {
        std::vector<std::pair<std::string, std::string>> outcomes;
        std::ifstream in(file);
        for (std::string line; std::getline(in, line);)
        {
            const size_t tab = line.find('\t');
            outcomes.emplace_back(line.substr(0, tab), tab == std::string::npos ? "" : line.substr(tab + 1));
        }
        return outcomes;
    }
}

// Every picture of the loader's tables, valid and refused, gives the same
// pixels, or the same refusal, whatever the heap and the stack held before
// it was loaded: each is loaded in two processes whose allocations come
// filled with different bytes, after a stretch of the stack is written with
// them. Among them are files that once gave memory the decoder never wrote:
// a frame naming one component id three times, a grey frame quantised by a
// table no segment defines, a PNG whose pixels pass its palette. The files
// refused for such memory are given to the decoder unchecked too.
TEST(ImageLoader, EveryPictureIsTheSameWhateverTheHeapAndStackHeld)
{
    if (const char* pattern = std::getenv(kPatternVariable))
    {
        WriteOutcomes(static_cast<unsigned char>(std::atoi(pattern)), std::getenv(kOutcomesVariable));
        return;
    }
    const std::string dir = VantorTest::MakeTempDir("patterned-loads");
    std::vector<std::pair<std::string, std::string>> outcomes[2];
    const unsigned char patterns[] = {0x5A, 0xC3};
    for (int i = 0; i < 2; ++i)
    {
        const std::string file = dir + "outcomes-" + std::to_string(i);
        ASSERT_TRUE(RunWithPattern(patterns[i], file)) << "its output: " << file << ".log";
        outcomes[i] = ReadOutcomes(file);
    }
    ASSERT_EQ(outcomes[0].size(), outcomes[1].size());
    EXPECT_GT(outcomes[0].size(), TabledPictures(dir).size());
    for (size_t i = 0; i < outcomes[0].size(); ++i)
    {
        SCOPED_TRACE(outcomes[0][i].first);
        EXPECT_EQ(outcomes[1][i], outcomes[0][i]);
    }
}

// A PNG's pixels whose index lies past its palette are black, as mature
// decoders give them; those of its one entry take that entry's colour.
TEST(ImageLoader, PixelsPastThePaletteAreBlack)
{
    const std::string path = VantorTest::MakeTempDir("past-palette") + "picture.png";
    std::ofstream(path, std::ios::binary) << PngPastItsPalette();
    VantorTest::Log().Clear();
    const ImageLoader image(path, false);
    ASSERT_NE(image.Pixels, nullptr);
    ASSERT_EQ(image.Channels, 3);
    int black = 0;
    for (int y = 0; y < image.Height; ++y)
        for (int x = 0; x < image.Width; ++x)
        {
            const unsigned char* pixel = image.Pixels + (y * image.Width + x) * 3;
            const bool first = VantorTest::Pixel(x, y, 0) == 0;
            const std::vector<int> expected = first ? std::vector<int>{0, 255, 0} : std::vector<int>{0, 0, 0};
            EXPECT_EQ(std::vector<int>(pixel, pixel + 3), expected) << x << ", " << y;
            black += first ? 0 : 1;
        }
    EXPECT_GT(black, 0);
    EXPECT_EQ(VantorTest::Log().Messages(), std::vector<std::string>{});
}

// A PNG whose image data far outweighs its picture loads as the decoder reads
// it: the budget counts the image data the decoder gathers from the file
// beside the picture's share. What the load holds at once stays within the
// file it reads whole, the image data gathered in a block grown by doubling
// (twice it, and the old block while it is copied) and the picture's 16 MiB.
TEST(ImageLoader, ImageDataFarLargerThanItsPictureLoads)
{
    const std::string path = VantorTest::MakeTempDir("long-image-data") + "picture.png";
    for (const PictureFile& picture : LongImageData())
    {
        SCOPED_TRACE(picture.Name);
        std::ofstream(path, std::ios::binary | std::ios::trunc) << picture.Bytes;
        const MeasuredLoad load = Measure(path);
        const ImageLoader& image = *load.Image;
        EXPECT_EQ(VantorTest::Log().Messages(), std::vector<std::string>{});
        EXPECT_EQ(image.Width, 1);
        EXPECT_EQ(image.Height, 1);
        EXPECT_EQ(image.Channels, 1);
        if (image.Pixels)
            EXPECT_EQ(image.Pixels[0], 0x80);
        else
            ADD_FAILURE() << "no picture";
#if VANTOR_TEST_COUNTS_ALLOCATIONS
        EXPECT_GT(load.MostHeld, picture.Bytes.size());
        EXPECT_LT(load.MostHeld, 4 * picture.Bytes.size() + (size_t{16} << 20));
#else
        SayAllocationsUncounted();
#endif
    }
}

namespace
{
    // The shared library's 8-bit picture of a file, in the file's channels,
    // its rows flipped or not: its bytes (none when the library cannot
    // decode the file) and its channels.
    struct LibraryPicture
    {
        std::vector<int> Bytes;
        int Channels = 0;
    };

    LibraryPicture LoadWithLibrary(const std::string& bytes, bool flip)
    {
        stbi_set_flip_vertically_on_load(flip ? 1 : 0);
        int width = 0, height = 0, channels = 0;
        stbi_uc* pixels = stbi_load_from_memory(reinterpret_cast<const stbi_uc*>(bytes.data()),
                                                static_cast<int>(bytes.size()), &width, &height, &channels, 0);
        stbi_set_flip_vertically_on_load(0);
        LibraryPicture picture;
        if (!pixels)
            return picture;
        picture.Bytes.assign(pixels, pixels + size_t{1} * width * height * channels);
        picture.Channels = channels;
        stbi_image_free(pixels);
        return picture;
    }
}

// A PSD whose colours lie below what their alpha over white allows loads:
// taking out the white matte, each colour is the decoder's where its sum
// lies in 0..255, and 0 where it falls below, whether the channels are
// stored in PackBits runs or plain, of 8 bits or 16, four of them, five or
// seventeen, the rows flipped or not. The decoder's pixels come from a copy
// of the plain file (of 16 channels at most, which the decoder takes) whose
// colours below their alpha's bound are raised to it (c + alpha = 255,
// taken out to 0), where its sums stay in range.
TEST(ImageLoader, PsdColoursBelowTheirAlphaAreClampedToBlack)
{
    const int width = 61, height = 47;
    const std::string dir = VantorTest::MakeTempDir("psd-alpha");
    for (int channels : {4, 5, 17})
    {
        SCOPED_TRACE(fmt::format("{0} channels", channels));
        const int decoded = std::min(channels, 16);
        std::string raised = VantorTest::PsdWithAlphaFile(width, height, decoded, false);
        const size_t planes = raised.size() - size_t(decoded) * width * height;
        int clamped = 0, inRange = 0;
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x)
            {
                const int alpha = VantorTest::PsdGradient(x, y, 3, width, height);
                for (int c = 0; c < 3; ++c)
                {
                    const int colour = VantorTest::PsdGradient(x, y, c, width, height);
                    if (alpha == 0 || alpha == 255)
                        continue;
                    const bool below = colour + alpha < 255;
                    (below ? clamped : inRange) += 1;
                    if (below)
                        raised[planes + (size_t{c} * height + y) * width + x] = static_cast<char>(255 - alpha);
                }
            }
        EXPECT_GT(clamped, 1000);
        EXPECT_GT(inRange, 1000);
        for (bool flip : {false, true})
        {
            SCOPED_TRACE(flip ? "flipped" : "as stored");
            const LibraryPicture expected = LoadWithLibrary(raised, flip);
            ASSERT_EQ(expected.Bytes.size(), size_t{width} * height * 4);
            ASSERT_EQ(expected.Channels, 4);
            for (auto [runs, depth] :
                 {std::pair{true, 8}, std::pair{false, 8}, std::pair{false, 16}, std::pair{true, 16}})
            {
                SCOPED_TRACE(fmt::format("{0}, {1} bits", runs ? "run-length" : "plain", depth));
                const std::string path = dir + "picture.psd";
                std::ofstream(path, std::ios::binary | std::ios::trunc)
                    << VantorTest::PsdWithAlphaFile(width, height, channels, runs, depth);
                VantorTest::Log().Clear();
                const ImageLoader image(path, flip);
                ASSERT_NE(image.Pixels, nullptr);
                ASSERT_EQ(image.Width, width);
                ASSERT_EQ(image.Height, height);
                ASSERT_EQ(image.Channels, 4);
                int wrong = 0;
                for (size_t i = 0; i < size_t{width} * height * 4; ++i)
                    if (image.Pixels[i] != expected.Bytes[i] && ++wrong <= 5)
                        ADD_FAILURE() << "byte " << i << " (pixel " << i / 4 % width << ", " << i / 4 / width
                                      << " of the rows in memory, channel " << i % 4 << "): "
                                      << int(image.Pixels[i]) << ", not " << expected.Bytes[i];
                EXPECT_EQ(wrong, 0);
                EXPECT_EQ(VantorTest::Log().Messages(), std::vector<std::string>{});
            }
        }
    }
}

namespace
{
    // A file whose header holds a number the decoder cannot take, refused
    // with the text after "Image <path> refused: ", or, with no refusal, a
    // picture beside it that loads: its size and, where given, its bytes.
    struct HeaderNumberCase
    {
        const char* Name;
        std::string Bytes;
        std::string Refusal;
        int Width = 0, Height = 0;
        std::vector<int> Pixels = {};
        int32_t LargestSide = ImageLoader::kLargestSideWithoutContext;
    };

    std::string HdrOfSizeLine(const std::string& sizeLine, int pixels)
    {
        std::string file = "#?RADIANCE\nFORMAT=32-bit_rle_rgbe\n\n" + sizeLine + "\n";
        for (int i = 0; i < pixels; ++i)
            file += std::string("\x80\x80\x80\x81", 4);
        return file;
    }

    std::vector<HeaderNumberCase> HeaderNumberCases()
    {
        const std::string nines(30, '9');
        const std::string zeros(30, '0');
        auto pnmLargest = [](const std::string& value) {
            return fmt::format("its largest sample value is {0}, outside the 1 to 65535 the decoder reads", value);
        };
        auto hdrPastInt = [](const std::string& name, const std::string& value) {
            return fmt::format("its {0}, {1}, lies past the range of the int the decoder keeps it in", name, value);
        };
        // Channels of 1, 2, 3 and 4 in turn, opaque.
        auto planes = [](int channels) {
            std::vector<std::vector<uint16_t>> planes(channels, {1, 2, 3, 4});
            planes[3] = {255, 255, 255, 255};
            return planes;
        };
        return {
            // The decoder parses the largest value in an int.
            {"largest value of 11 digits.pgm", std::string("P5 1 1 99999999999\n\0\0", 21),
             pnmLargest("99999999999")},
            {"largest value 2147483648.ppm", "P6 1 1 2147483648\n" + std::string(6, '\x40'),
             pnmLargest("2147483648")},
            {"largest value of 30 digits.pgm", "P5 1 1 " + nines + "\n" + std::string(2, '\x40'),
             pnmLargest(std::string(24, '9') + "...")},
            // A number written in more than 24 characters is named by its
            // digits after the zeros that lead them.
            {"largest value 70000 after 30 zeros.pgm", "P5 1 1 " + zeros + "70000\n" + std::string(2, '\x40'),
             pnmLargest("70000")},
            {"largest value of 30 digits after 30 zeros.pgm", "P5 1 1 " + zeros + nines + "\n" + std::string(2, '\x40'),
             pnmLargest(std::string(24, '9') + "...")},
            {"largest value of 30 zeros.pgm", "P5 1 1 " + zeros + "\n" + std::string(2, '\x40'), pnmLargest("0")},
            {"largest value 65536.pgm", std::string("P5 1 1 65536\n\0\0", 15), pnmLargest("65536")},
            {"largest value 0.pgm", std::string("P5 1 1 0\n\0", 10), pnmLargest("0")},
            // Samples of two bytes, each byte the same (257 is past 256).
            {"largest value 65535.ppm", "P6 1 1 65535\n\x12\x12\x56\x56\x9A\x9A", "", 1, 1, {0x12, 0x56, 0x9A}},
            {"largest value 65535 after zeros.pgm", "P5 1 1 00065535\n\xAB\xAB", "", 1, 1, {0xAB}},
            {"largest value 256.pgm", "P5 1 1 256\n\x01\x01", "", 1, 1, {255}},
            {"largest value 1.pgm", std::string("P5 2 1 1\n\x01\0", 11), "", 2, 1, {255, 0}},
            {"largest value 255 between blanks and comments.pgm", "P5\t2\v# a comment\r1\f255\r\x10\x20", "", 2, 1,
             {0x10, 0x20}},
            // The decoder parses the size line's numbers in a long and keeps
            // them in ints: 4294967297 would be 1.
            {"height 4294967297.hdr", HdrOfSizeLine("-Y 4294967297 +X 1", 1), hdrPastInt("height", "4294967297")},
            {"height -4294967295.hdr", HdrOfSizeLine("-Y -4294967295 +X 1", 1), hdrPastInt("height", "-4294967295")},
            {"width 4294967298.hdr", HdrOfSizeLine("-Y 1 +X 4294967298", 2), hdrPastInt("width", "4294967298")},
            {"height after zeros and a sign.hdr", HdrOfSizeLine("-Y \t+0000000000000000000001 +X 2", 2), "", 2, 1},
            {"height past an int after a sign and 30 zeros.hdr", HdrOfSizeLine("-Y +" + zeros + "4294967297 +X 1", 1),
             hdrPastInt("height", "+4294967297")},
            // The decoder counts the screen's bytes in an int, and an
            // interlaced frame's rows to seven past the screen's last.
            {"screen of 32768 x 16377.gif", VantorTest::GifFile(32768, 16377, {{0, 0, 1, 1, {1}}}),
             "its screen of 32768 x 16377 pixels, at four bytes a pixel and 7 rows more, passes the 2147483647 bytes "
             "the decoder counts in an int",
             0, 0, {}, 32768},
            {"screen of 32768 x 16376.gif", VantorTest::GifFile(32768, 16376, {{0, 0, 1, 1, {1}}}),
             "its screen of 32768 x 16376 pixels is more than 16777216 pixels larger than its first frame (1 x 1 "
             "pixels)",
             0, 0, {}, 32768},
            // A PSD holds 1 to 56 channels; these files hold a channel's bytes
            // all the same.
            {"no channel.psd", VantorTest::PsdOfPlanes(2, 2, 8, false, {}) + std::string(4, '\x40'),
             "its header gives no channel, so it holds no picture"},
            {"no channel, PackBits.psd", VantorTest::PsdOfPlanes(2, 2, 8, true, {}) + std::string("\3\x40\x40\x40\x40"),
             "its header gives no channel, so it holds no picture"},
            {"57 channels.psd", VantorTest::PsdOfPlanes(2, 2, 8, false, planes(57)),
             "its header gives 57 channels, more than the 56 a PSD holds"},
            {"56 channels.psd", VantorTest::PsdOfPlanes(2, 2, 8, false, planes(56)), "", 2, 2,
             {1, 1, 1, 255, 2, 2, 2, 255, 3, 3, 3, 255, 4, 4, 4, 255}},
        };
    }
}

// A header number the decoder would parse or count past an int, or would
// not read at all, is refused by the loader's check before the decoder is
// given the file, with its reason; the numbers beside each bound load.
TEST(ImageLoader, HeaderNumbersTheDecoderCannotTakeAreRefusedFirst)
{
    const std::string dir = VantorTest::MakeTempDir("header-numbers");
    for (const HeaderNumberCase& c : HeaderNumberCases())
    {
        SCOPED_TRACE(c.Name);
        const LargestSide largest(c.LargestSide);
        const std::string path = dir + c.Name;
        std::ofstream(path, std::ios::binary) << c.Bytes;
        VantorTest::Log().Clear();
        const ImageLoader image(path, false);
        if (!c.Refusal.empty())
        {
            EXPECT_EQ(image.Pixels, nullptr);
            EXPECT_EQ(VantorTest::Log().Messages(),
                      std::vector<std::string>{"Image " + path + " refused: " + c.Refusal});
            continue;
        }
        EXPECT_EQ(VantorTest::Log().Messages(), std::vector<std::string>{});
        EXPECT_EQ(image.Width, c.Width);
        EXPECT_EQ(image.Height, c.Height);
        if (!image.Pixels || c.Pixels.empty())
            continue;
        const size_t bytes = static_cast<size_t>(image.Width) * image.Height * image.Channels;
        EXPECT_EQ(std::vector<int>(image.Pixels, image.Pixels + bytes), c.Pixels);
    }
}

namespace
{
    // A PSD of `Channels` channels of `Depth` bits, plain or in PackBits
    // runs, of PsdSample's samples unless Planes gives them.
    struct PsdCase
    {
        const char* Name;
        int Width, Height, Channels, Depth;
        bool Runs;
        std::vector<std::vector<uint16_t>> Planes = {};
    };

    // Sample c of pixel (x, y) of a PsdCase file. Of 16 bits, the low byte
    // is the high one for two pixels of three, so that runs of one byte
    // cross samples and rows at odd places; the alpha (channel 3) is 0 or
    // 255, which keeps the colours as stored.
    uint16_t PsdSample(int x, int y, int c, int depth)
    {
        const int high = c == 3 ? ((x + y) % 4 == 0 ? 0 : 255) : (x / 3 * 37 + y * 11 + c * 53 + 16) & 0xFF;
        if (depth == 8)
            return static_cast<uint16_t>(high);
        return static_cast<uint16_t>(high << 8 | (x % 3 == 2 ? (x * 7 + c) & 0xFF : high));
    }

    std::vector<std::vector<uint16_t>> PlanesOf(const PsdCase& c)
    {
        if (!c.Planes.empty())
            return c.Planes;
        std::vector<std::vector<uint16_t>> planes(c.Channels);
        for (int channel = 0; channel < c.Channels; ++channel)
            for (int y = 0; y < c.Height; ++y)
                for (int x = 0; x < c.Width; ++x)
                    planes[channel].push_back(PsdSample(x, y, channel, c.Depth));
        return planes;
    }
}

// A PSD loads as stored, four channels a pixel: each sample's high byte,
// whether its channels are plain or in PackBits runs (two bytes a sample
// of 16 bits), of one channel to 56; the channels it lacks are black and
// opaque. Where the decoder reads the file right (8 bits, or plain 16),
// the picture is the decoder's.
TEST(ImageLoader, PsdsLoadAsStored)
{
    const std::string dir = VantorTest::MakeTempDir("psd-stored");
    // Each 8-bit value v as the 16-bit v * 257.
    auto deep = [](std::vector<uint16_t> values) {
        for (uint16_t& value : values)
            value = static_cast<uint16_t>(value * 257);
        return values;
    };
    const PsdCase cases[] = {
        {"1 x 2 RGBA of (16, 48, 80, 255) over (32, 64, 96, 255), 16 bits, PackBits", 1, 2, 4, 16, true,
         {deep({16, 32}), deep({48, 64}), deep({80, 96}), deep({255, 255})}},
        {"64 x 64 RGBA, 16 bits, PackBits", 64, 64, 4, 16, true},
        {"7 x 5 RGB, 16 bits, PackBits", 7, 5, 3, 16, true},
        {"130 x 3 RGB, 16 bits, PackBits rows over 128 bytes", 130, 3, 3, 16, true},
        {"9 x 3 of one channel, 16 bits, PackBits", 9, 3, 1, 16, true},
        {"9 x 3 of two channels, 16 bits, PackBits", 9, 3, 2, 16, true},
        {"5 x 3 of 17 channels, 16 bits, PackBits", 5, 3, 17, 16, true},
        {"5 x 3 of 17 channels, 8 bits, PackBits", 5, 3, 17, 8, true},
        {"5 x 3 of 56 channels, 8 bits, plain", 5, 3, 56, 8, false},
        {"5 x 3 of 56 channels, 16 bits, PackBits", 5, 3, 56, 16, true},
        {"9 x 3 of one channel, 8 bits, PackBits", 9, 3, 1, 8, true},
        {"9 x 3 of two channels, 16 bits, plain", 9, 3, 2, 16, false},
        {"7 x 5 RGB, 8 bits, plain", 7, 5, 3, 8, false},
        {"7 x 5 RGB, 8 bits, PackBits", 7, 5, 3, 8, true},
        {"7 x 5 RGB, 16 bits, plain", 7, 5, 3, 16, false},
        {"7 x 5 RGBA, 16 bits, plain", 7, 5, 4, 16, false},
        {"7 x 5 of 16 channels, 8 bits, PackBits", 7, 5, 16, 8, true},
    };
    for (const PsdCase& c : cases)
    {
        SCOPED_TRACE(c.Name);
        const std::vector<std::vector<uint16_t>> planes = PlanesOf(c);
        const std::string bytes = VantorTest::PsdOfPlanes(c.Width, c.Height, c.Depth, c.Runs, planes);
        const std::string path = dir + "picture.psd";
        std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
        VantorTest::Log().Clear();
        const ImageLoader image(path, false);
        EXPECT_EQ(VantorTest::Log().Messages(), std::vector<std::string>{});
        EXPECT_EQ(image.Width, c.Width);
        EXPECT_EQ(image.Height, c.Height);
        EXPECT_EQ(image.Channels, 4);
        if (!image.Pixels || image.Width != c.Width || image.Height != c.Height || image.Channels != 4)
            continue;
        const std::vector<int> loaded(image.Pixels, image.Pixels + size_t{4} * c.Width * c.Height);
        std::vector<int> expected;
        for (size_t i = 0; i < size_t{1} * c.Width * c.Height; ++i)
            for (int channel = 0; channel < 4; ++channel)
                expected.push_back(channel < c.Channels ? planes[channel][i] >> (c.Depth - 8) : channel == 3 ? 255 : 0);
        int wrong = 0;
        for (size_t i = 0; i < expected.size(); ++i)
            if (loaded[i] != expected[i] && ++wrong <= 5)
                ADD_FAILURE() << "pixel " << i / 4 % c.Width << ", " << i / 4 / c.Width << ", channel " << i % 4
                              << ": " << loaded[i] << ", not " << expected[i];
        EXPECT_EQ(wrong, 0);
        if ((c.Depth == 8 || !c.Runs) && c.Channels <= 16)
        {
            EXPECT_EQ(LoadWithLibrary(bytes, false).Bytes, loaded);
        }
    }
}

namespace
{
    // A binary PGM (1 channel) or PPM (3) of `Width` pixels a row whose
    // largest sample value is `Largest`, samples of two bytes when it is over
    // 255, and the bytes its samples load as, rows flipped or not.
    struct PnmScaleCase
    {
        const char* Name;
        int Width, Channels, Largest;
        std::vector<uint16_t> Samples;
        std::vector<int> Expected;
        bool Flip = false;
    };

    std::string PnmOf(const PnmScaleCase& c)
    {
        const int height = static_cast<int>(c.Samples.size()) / (c.Width * c.Channels);
        std::string bytes = fmt::format("P{0}\n{1} {2}\n{3}\n", c.Channels == 3 ? 6 : 5, c.Width, height, c.Largest);
        for (const uint16_t sample : c.Samples)
        {
            if (c.Largest > 255)
                bytes.push_back(static_cast<char>(sample >> 8));
            bytes.push_back(static_cast<char>(sample));
        }
        return bytes;
    }
}

// A binary PGM or PPM loads each sample scaled from 0..largest to 0..255,
// rounded to the nearest (a half up), a sample past the largest value as
// 255: of one byte a sample or two, grey or colour, its rows flipped or not.
// Of largest value 255 the bytes are the file's, and of 65535 each within 1
// of its high byte. No other PNM form is taken.
TEST(ImageLoader, PnmsLoadScaledToTheirLargestValue)
{
    const std::string dir = VantorTest::MakeTempDir("pnm-scaled");
    const PnmScaleCase cases[] = {
        {"PGM, largest value 1, samples past it", 4, 1, 1, {0, 1, 2, 255}, {0, 255, 255, 255}},
        {"PPM, largest value 1", 2, 3, 1, {1, 0, 1, 0, 1, 0}, {255, 0, 255, 0, 255, 0}},
        {"PGM, largest value 2", 4, 1, 2, {0, 1, 2, 3}, {0, 128, 255, 255}},
        {"PPM, largest value 2, rows flipped", 1, 3, 2, {0, 1, 2, 2, 1, 0}, {255, 128, 0, 0, 128, 255}, true},
        {"PPM, largest value 100, halves up", 2, 3, 100, {0, 50, 100, 101, 2, 98}, {0, 128, 255, 255, 5, 250}},
        {"PGM, largest value 255", 6, 1, 255, {0, 1, 127, 128, 254, 255}, {0, 1, 127, 128, 254, 255}},
        {"PPM, largest value 255", 2, 3, 255, {0, 1, 127, 128, 254, 255}, {0, 1, 127, 128, 254, 255}},
        {"PPM, largest value 256", 3, 3, 256, {0, 1, 128, 255, 256, 257, 0xFFFF, 2, 127},
         {0, 1, 128, 254, 255, 255, 255, 2, 127}},
        {"PGM, largest value 1023", 9, 1, 1023, {0, 2, 3, 511, 512, 1022, 1023, 1024, 0xFFFF},
         {0, 0, 1, 127, 128, 255, 255, 255, 255}},
        {"PGM, largest value 1023, rows flipped", 2, 1, 1023, {0, 1023, 512, 511}, {128, 127, 0, 255}, true},
        {"PPM, largest value 4095", 3, 3, 4095, {0, 8, 9, 2047, 2048, 4094, 4095, 4096, 0xFFFF},
         {0, 0, 1, 127, 128, 255, 255, 255, 255}},
        {"PGM, largest value 65535", 9, 1, 65535,
         {0, 0x0080, 0x0081, 0x1234, 0x12FF, 0x7FFF, 0x8000, 0xFEFF, 0xFFFF},
         {0, 0, 1, 0x12, 0x13, 0x7F, 0x80, 0xFE, 0xFF}},
        {"PPM, largest value 65535, rows flipped", 1, 3, 65535, {0x1234, 0x5678, 0x9ABC, 0x00FF, 0xFF00, 0x8080},
         {0x01, 0xFE, 0x80, 0x12, 0x56, 0x9A}, true},
    };
    for (const PnmScaleCase& c : cases)
    {
        SCOPED_TRACE(c.Name);
        const std::string bytes = PnmOf(c);
        const std::string path = dir + "picture";
        std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
        VantorTest::Log().Clear();
        const ImageLoader image(path, c.Flip);
        EXPECT_EQ(VantorTest::Log().Messages(), std::vector<std::string>{});
        const int height = static_cast<int>(c.Samples.size()) / (c.Width * c.Channels);
        EXPECT_EQ(image.Width, c.Width);
        EXPECT_EQ(image.Height, height);
        EXPECT_EQ(image.Channels, c.Channels);
        if (!image.Pixels || image.Width != c.Width || image.Height != height || image.Channels != c.Channels)
            continue;
        const std::vector<int> loaded(image.Pixels, image.Pixels + c.Samples.size());
        EXPECT_EQ(loaded, c.Expected);
        // The decoder keeps a sample of two bytes' low byte and scales none:
        // only a largest value of 255 loads as it does.
        if (c.Largest == 255)
        {
            EXPECT_EQ(LoadWithLibrary(bytes, c.Flip).Bytes, loaded);
        }
    }
    // The ASCII forms, the bitmaps and PAM are no image the loader reads.
    const std::pair<const char*, std::string> others[] = {
        {"ASCII PGM", "P2\n2 1\n1\n0 1\n"},          {"ASCII PPM", "P3\n1 1\n1\n0 1 0\n"},
        {"ASCII PBM", "P1\n8 1\n1 0 1 0 1 0 1 0\n"}, {"binary PBM", "P4\n8 1\n\xAA"},
        {"PAM", "P7\nWIDTH 1\nHEIGHT 1\nDEPTH 1\nMAXVAL 1\nTUPLTYPE GRAYSCALE\nENDHDR\n\x01"},
    };
    for (const auto& [name, bytes] : others)
    {
        SCOPED_TRACE(name);
        const std::string path = dir + "other";
        std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
        VantorTest::Log().Clear();
        const ImageLoader image(path, false);
        EXPECT_EQ(image.Pixels, nullptr);
        EXPECT_EQ(VantorTest::Log().Messages(), std::vector<std::string>{"Failed to load image! " + path});
    }
}

namespace
{
    // A binary PGM or PPM header, with what it loads as: the picture's bytes,
    // or the one error it gives ("{0}" standing for the file's path).
    struct PnmHeaderCase
    {
        const char* Name;
        std::string Bytes;
        std::vector<int> Pixels = {};
        std::string Error = {};
    };
}

// A PGM or PPM header may hold blanks and comments before each number, and
// one blank after the largest value ends it: a comment right there ends
// with its line end, which is that blank, and the samples follow. What
// follows the one blank is samples, a line end or a comment as well; a
// header ended by another byte gives no picture, and one that the file ends
// in is short of its samples.
TEST(ImageLoader, PnmHeadersEndWithOneBlankAfterTheLargestValue)
{
    const std::string dir = VantorTest::MakeTempDir("pnm-headers");
    const std::string samples = "\x10\x20";
    auto shortOf = [](size_t needed, size_t held) {
        return fmt::format("Image {{0}} refused: its header claims 2 x 1 pixels, which need at least {0} bytes of "
                           "file, but the file holds {1} bytes",
                           needed, held);
    };
    auto endsBefore = [](std::string_view number) {
        return fmt::format("Image {{0}} refused: the file ends before its header's {0}", number);
    };
    const PnmHeaderCase cases[] = {
        {"blanks between the numbers", "P5 2 1 255\n" + samples, {0x10, 0x20}},
        {"a comment right after the largest value", "P5 2 1 255#c\n" + samples, {0x10, 0x20}},
        {"an empty comment right after the largest value", "P5 2 1 255#\n" + samples, {0x10, 0x20}},
        {"a comment ending in CR right after the largest value", "P5 2 1 255# c\r" + samples, {0x10, 0x20}},
        {"a comment right after a largest value of 65535",
         "P6 1 1 65535#x\n" + std::string("\x12\x12\x34\x34\x56\x56"), {0x12, 0x34, 0x56}},
        {"a comment holding digits right after the largest value", "P5 2 1 25#5\n" + samples, {163, 255}},
        {"CR LF after the largest value: the LF is a sample", "P5 2 1 255\r\n" + samples, {0x0A, 0x10}},
        {"a blank, then a comment: the comment is samples", "P5 2 1 255 #c\n" + samples, {'#', 'c'}},
        {"two comments: the second is samples", "P5 2 1 255#a\n#b\n" + samples, {'#', 'b'}},
        {"a comment right after the magic", "P5#c\n2 1 255\n" + samples, {0x10, 0x20}},
        {"comments right after the width and the height", "P5 2#w\n1#h 1\n255\n" + samples, {0x10, 0x20}},
        {"blanks of every kind and comments between the numbers", "P5\t2\v# a\r1\f#b\n\n255\r" + samples,
         {0x10, 0x20}},
        {"another byte after the largest value", "P5 2 1 255X" + samples, {}, "Failed to load image! {0}"},
        {"the file ends after the largest value", "P5 2 1 255", {}, shortOf(13, 10)},
        {"the file ends in a comment after the largest value", "P5 2 1 255#c", {}, shortOf(15, 12)},
        // A file that ends before a number of its header stores none.
        {"the file ends before the largest value", "P5 3 2", {}, endsBefore("largest sample value")},
        {"the file ends in blanks and a comment before the largest value", "P6 3 2 \n# c", {},
         endsBefore("largest sample value")},
        {"the file ends before the height", "P5 3", {}, endsBefore("height")},
        {"the file ends after the magic", "P5\n", {}, endsBefore("width")},
    };
    for (const PnmHeaderCase& c : cases)
    {
        SCOPED_TRACE(c.Name);
        const std::string path = dir + "picture";
        std::ofstream(path, std::ios::binary | std::ios::trunc) << c.Bytes;
        VantorTest::Log().Clear();
        const ImageLoader image(path, false);
        if (!c.Error.empty())
        {
            EXPECT_EQ(image.Pixels, nullptr);
            EXPECT_EQ(VantorTest::Log().Messages(), std::vector<std::string>{fmt::format(fmt::runtime(c.Error), path)});
            continue;
        }
        EXPECT_EQ(VantorTest::Log().Messages(), std::vector<std::string>{});
        EXPECT_NE(image.Pixels, nullptr);
        if (!image.Pixels)
            continue;
        const size_t bytes = static_cast<size_t>(image.Width) * image.Height * image.Channels;
        EXPECT_EQ(std::vector<int>(image.Pixels, image.Pixels + bytes), c.Pixels);
    }
}

namespace
{
    // A file whose header gives a number the loader refuses it for, and the
    // refusal's text after "Image <path> refused: ".
    struct RefusedNumberCase
    {
        const char* Name;
        std::string Bytes;
        std::string Refusal;
    };

    std::vector<RefusedNumberCase> RefusedNumberCases()
    {
        // A 2 x 2 file of the format whose header claims `w` x `h` pixels.
        const std::vector<ImageFormat> formats = ImageFormats();
        auto claiming = [&](std::string_view name, uint32_t w, uint32_t h) {
            const auto format = std::find_if(formats.begin(), formats.end(), [&](auto& f) { return f.Name == name; });
            std::string bytes = format->Make(2, 2);
            format->Claim(bytes, w, h);
            return bytes;
        };
        auto larger = [](std::string_view w, std::string_view h) {
            return fmt::format("{0} x {1} pixels, larger than the largest texture (16384 x 16384)", w, h);
        };
        std::string oldestBmp = VantorTest::BmpFile(2, 1, 24, false, {.HeaderSize = 12});
        PutNumber(oldestBmp, 18, 65535, 2, false);
        std::string psdChannels = claiming("PSD", 2, 2);
        PutNumber(psdChannels, 12, 65535, 2, true);
        const std::string topRowFirst = VantorTest::BmpFile(5, 4, 24, true);
        return {
            {"PNG width 16385", claiming("PNG", 16385, 2), larger("16385", "2")},
            {"PNG height 16385", claiming("PNG", 2, 16385), larger("2", "16385")},
            // A BMP's sides are signed: a negative height gives the rows top
            // row first.
            {"BMP width -1", claiming("BMP", 0xFFFFFFFF, 2), larger("-1", "2")},
            {"BMP width 16385", claiming("BMP", 16385, 2), larger("16385", "2")},
            {"BMP height 16385", claiming("BMP", 2, 16385), larger("2", "16385")},
            {"BMP height -16385", claiming("BMP", 2, static_cast<uint32_t>(-16385)), larger("2", "-16385")},
            {"BMP height -2147483648", claiming("BMP", 2, 0x80000000), larger("2", "-2147483648")},
            {"BMP of the 12-byte header (unsigned sides), width 65535", oldestBmp, larger("65535", "1")},
            {"BMP of height -4, cut", topRowFirst.substr(0, topRowFirst.size() - 3),
             fmt::format("its header claims 5 x -4 pixels, which need at least 118 bytes of file, but the file holds "
                         "{0} bytes",
                         topRowFirst.size() - 3)},
            // A Radiance HDR's sides are signed numbers written on its size
            // line, named as written.
            {"HDR width -1", HdrOfSizeLine("-Y 1 +X -1", 1), larger("-1", "1")},
            {"HDR height -1", HdrOfSizeLine("-Y -1 +X 1", 1), larger("1", "-1")},
            {"HDR width 16385", HdrOfSizeLine("-Y 1 +X 16385", 1), larger("16385", "1")},
            {"HDR width +0016385", HdrOfSizeLine("-Y 1 +X +0016385", 1), larger("+0016385", "1")},
            {"HDR width 4294967295", HdrOfSizeLine("-Y 1 +X 4294967295", 1), larger("4294967295", "1")},
            // A PSD's sides and channel count are unsigned.
            {"PSD width 4294967295", claiming("PSD", 0xFFFFFFFF, 2), larger("4294967295", "2")},
            {"PSD height 2147483648", claiming("PSD", 2, 0x80000000), larger("2", "2147483648")},
            {"PSD width 16385", claiming("PSD", 16385, 2), larger("16385", "2")},
            {"PSD of 65535 channels", psdChannels, "its header gives 65535 channels, more than the 56 a PSD holds"},
            {"GIF screen width 65535", claiming("GIF", 65535, 2), larger("65535", "2")},
            {"GIF screen height 65535", claiming("GIF", 2, 65535), larger("2", "65535")},
            {"JPEG width 65535", claiming("JPEG", 65535, 2), larger("65535", "2")},
            {"JPEG height 65535", claiming("JPEG", 2, 65535), larger("2", "65535")},
            {"TGA width 65535", claiming("TGA", 65535, 2), larger("65535", "2")},
            {"TGA height 65535", claiming("TGA", 2, 65535), larger("2", "65535")},
            // A PGM's or PPM's numbers are named as written.
            {"PGM width 0016385", "P5 0016385 1 255\n" + std::string(2, '\x40'), larger("0016385", "1")},
            {"PPM height of 30 digits", "P6 1 " + std::string(30, '9') + " 255\n" + std::string(3, '\x40'),
             larger("1", std::string(24, '9') + "...")},
            {"PGM largest value 65536", "P5 1 1 65536\n" + std::string(2, '\x40'),
             "its largest sample value is 65536, outside the 1 to 65535 the decoder reads"},
        };
    }
}

// A refusal names the numbers of the file's header as the file stores them:
// a signed field as signed, an unsigned one as unsigned, a number written
// in digits as written, never as the decoder converts it; one row for each
// header field that a file can be refused for.
TEST(ImageLoader, RefusalsNameTheHeadersNumbersAsStored)
{
    const std::string dir = VantorTest::MakeTempDir("refused-numbers");
    for (const RefusedNumberCase& c : RefusedNumberCases())
    {
        SCOPED_TRACE(c.Name);
        const std::string path = dir + "picture";
        std::ofstream(path, std::ios::binary | std::ios::trunc) << c.Bytes;
        VantorTest::Log().Clear();
        const ImageLoader image(path, false);
        EXPECT_EQ(image.Pixels, nullptr);
        EXPECT_EQ(VantorTest::Log().Messages(), std::vector<std::string>{"Image " + path + " refused: " + c.Refusal});
    }
}
