#include "Vantor/Utilities/ImageLoader.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <string_view>

#include <stb_image.h>

#include "Vantor/Log.h"
#include "Vantor/Utilities/FileSystem.h"

namespace Vantor::Utilities
{
    namespace
    {
        int32_t s_LargestSide = ImageLoader::kLargestSideWithoutContext;

        uint32_t Little16(const unsigned char* at) { return at[0] | (at[1] << 8); }
        uint32_t Little32(const unsigned char* at)
        {
            return at[0] | (at[1] << 8) | (at[2] << 16) | (static_cast<uint32_t>(at[3]) << 24);
        }

        bool StartsWith(std::string_view bytes, std::string_view magic)
        {
            return bytes.substr(0, magic.size()) == magic;
        }

        // What a file's header says about its image: its size, and, where the
        // format stores its pixels uncompressed, how many bytes the whole file
        // needs (0 when that cannot be known before decoding).
        struct ImageHeader
        {
            uint64_t Width = 0;
            uint64_t Height = 0;
            uint64_t Needed = 0;
        };

        // A binary PGM or PPM header ("P5" or "P6", width, height, largest
        // sample value), read as the decoder reads it: blanks and comments
        // between the numbers, and one character after the last number before
        // the samples. Numbers too large for 64 bits saturate.
        bool ReadPnmHeader(std::string_view bytes, ImageHeader& header)
        {
            if (!StartsWith(bytes, "P5") && !StartsWith(bytes, "P6"))
                return false;
            const uint64_t channels = bytes[1] == '6' ? 3 : 1;
            size_t at = 2;
            auto atEnd = [&] { return at >= bytes.size(); };
            auto next = [&]() -> char { return atEnd() ? '\0' : bytes[at++]; };
            auto isBlank = [](char c) {
                return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
            };
            char c = next();
            auto skipBlanks = [&] {
                for (;;)
                {
                    while (!atEnd() && isBlank(c))
                        c = next();
                    if (atEnd() || c != '#')
                        return;
                    while (!atEnd() && c != '\n' && c != '\r')
                        c = next();
                }
            };
            auto number = [&] {
                uint64_t value = 0;
                while (!atEnd() && c >= '0' && c <= '9')
                {
                    constexpr uint64_t most = std::numeric_limits<uint64_t>::max();
                    value = value > most / 20 ? most : value * 10 + static_cast<uint64_t>(c - '0');
                    c = next();
                }
                return value;
            };
            skipBlanks();
            header.Width = number();
            skipBlanks();
            header.Height = number();
            skipBlanks();
            const uint64_t largest = number();
            const uint64_t sampleBytes = largest > 255 ? 2 : 1;
            // Saturating, so that no product of the header's numbers wraps.
            const uint64_t limit = uint64_t{1} << 40;
            const uint64_t pixels = std::min(header.Width, limit) * std::min(header.Height, limit);
            header.Needed = at + std::min(pixels, limit) * channels * sampleBytes;
            return true;
        }

        // An uncompressed BMP: the pixel rows start at the header's data offset
        // and each row is padded to four bytes.
        void BmpNeeded(std::string_view bytes, ImageHeader& header)
        {
            const auto* data = reinterpret_cast<const unsigned char*>(bytes.data());
            if (bytes.size() < 26)
                return;
            const uint32_t offset = Little32(data + 10);
            const uint32_t headerSize = Little32(data + 14);
            uint32_t bits = 0;
            uint32_t compression = 0;
            if (headerSize == 12)
                bits = Little16(data + 24);
            else if (bytes.size() >= 34)
            {
                bits = Little16(data + 28);
                compression = Little32(data + 30);
            }
            else
                return;
            if ((compression != 0 && compression != 3) || bits == 0 || bits > 32)
                return;
            const uint64_t rowBytes = (header.Width * bits + 31) / 32 * 4;
            header.Needed = uint64_t{offset} + rowBytes * header.Height;
        }

        // An uncompressed TGA (colour-mapped, true-colour or grey): the
        // 18-byte header, the image id, the colour map, then the pixels.
        void TgaNeeded(std::string_view bytes, ImageHeader& header)
        {
            const auto* data = reinterpret_cast<const unsigned char*>(bytes.data());
            if (bytes.size() < 18 || data[2] < 1 || data[2] > 3)
                return;
            const uint64_t mapBytes = data[1] ? uint64_t{Little16(data + 5)} * ((data[7] + 7u) / 8u) : 0;
            header.Needed = 18 + data[0] + mapBytes + header.Width * header.Height * ((data[16] + 7u) / 8u);
        }

        // The pixel data a file needs by its header, where the header tells
        // it, and a JPEG must hold its end-of-image marker. Compressed data
        // has a size only after decoding, but no format packs more than
        // kMostPixelsPerByte pixels into a byte (a one-bit PNG of one colour
        // comes closest, at about 8300): a header that claims more than the
        // file can hold that way is refused too, above a small image's size.
        constexpr uint64_t kMostPixelsPerByte = 16384;
        constexpr uint64_t kFewPixels = uint64_t{1} << 20;

        void DataNeeded(std::string_view bytes, ImageHeader& header)
        {
            const uint64_t pixels = header.Width * header.Height;
            if (pixels > kFewPixels)
                header.Needed = pixels / kMostPixelsPerByte;
            if (StartsWith(bytes, "BM"))
                BmpNeeded(bytes, header);
            else if (StartsWith(bytes, "\xFF\xD8"))
            {
                if (bytes.find("\xFF\xD9", 2) == std::string_view::npos)
                    header.Needed = bytes.size() + 2;
            }
            else if (!StartsWith(bytes, "\x89PNG") && !StartsWith(bytes, "GIF8") && !StartsWith(bytes, "8BPS") &&
                     !StartsWith(bytes, "\x53\x80\xF6\x34") && !StartsWith(bytes, "#?"))
                TgaNeeded(bytes, header);
        }
    }

    void ImageLoader::SetLargestSide(int32_t pixels)
    {
        s_LargestSide = pixels > 0 ? pixels : kLargestSideWithoutContext;
    }

    int32_t ImageLoader::LargestSide()
    {
        return s_LargestSide;
    }

    ImageLoader::ImageLoader(std::string path, bool flip) : Path(std::move(path))
    {
        // The flip setting is process-wide; it is set before every load.
        stbi_set_flip_vertically_on_load(flip ? 1 : 0);

        std::string bytes;
        bool refused = false;
        if (ReadWholeFile(Path, bytes) == FileRead::Done && !bytes.empty() &&
            bytes.size() <= static_cast<size_t>(std::numeric_limits<int>::max()))
        {
            const auto* data = reinterpret_cast<const stbi_uc*>(bytes.data());
            const int length = static_cast<int>(bytes.size());
            // The size is checked before anything is decoded: a header may
            // claim far more pixels than the file holds or a texture can take.
            ImageHeader header;
            int width = 0, height = 0, channels = 0;
            if (!ReadPnmHeader(bytes, header) && stbi_info_from_memory(data, length, &width, &height, &channels))
            {
                header.Width = static_cast<uint64_t>(width);
                header.Height = static_cast<uint64_t>(height);
                DataNeeded(bytes, header);
            }
            const auto largest = static_cast<uint64_t>(s_LargestSide);
            if (header.Width > largest || header.Height > largest)
            {
                VANTOR_CORE_ERROR("Image {0} refused: {1} x {2} pixels, larger than the largest texture ({3} x {3})",
                                  Path, header.Width, header.Height, largest);
                refused = true;
            }
            else if (header.Needed > bytes.size())
            {
                VANTOR_CORE_ERROR("Image {0} refused: its header claims {1} x {2} pixels, which need at least {3} bytes "
                                  "of file, but the file holds {4} bytes",
                                  Path, header.Width, header.Height, header.Needed, bytes.size());
                refused = true;
            }
            else
            {
                Pixels = stbi_load_from_memory(data, length, &width, &height, &channels, 0);
                Width = width;
                Height = height;
                Channels = channels;
            }
        }

        if (!Pixels || Width <= 0 || Height <= 0)
        {
            // Project data may name a missing or broken image: report it as an
            // error and leave the image empty instead of stopping the program.
            if (!refused)
                VANTOR_CORE_ERROR("Failed to load image! {0}", Path);
            if (Pixels)
                stbi_image_free(Pixels);
            Pixels = nullptr;
            Width = Height = Channels = 0;
        }
    }

    ImageLoader::~ImageLoader()
    {
        if (Pixels)
            stbi_image_free(Pixels);
    }
}
