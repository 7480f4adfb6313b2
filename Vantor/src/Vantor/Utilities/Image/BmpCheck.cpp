#include "Vantor/Utilities/Image/FormatChecks.h"

#include <cstdlib>

#include <fmt/format.h>

namespace Vantor::Utilities::Image
{
    // A BMP stores its sides as signed numbers (but in the 12-byte header
    // form, whose 16-bit ones the decoder reads as unsigned): a negative
    // width lies past every texture, and a negative height gives the rows
    // top row first.
    void BmpSides(std::string_view, int width, int height, ImageCheck& check)
    {
        check.Width = static_cast<uint64_t>(int64_t{width});
        check.Height = static_cast<uint64_t>(std::abs(int64_t{height}));
        check.WidthText = fmt::to_string(width);
        check.HeightText = fmt::to_string(height);
    }

    // An uncompressed BMP: the pixel rows start at the header's data
    // offset and each row is padded to four bytes. The decoder reads 1, 4,
    // 8, 16 or 24 bits a pixel, and 32 for any other count above 16; it
    // refuses other counts below 16 only after making the picture.
    // Pixels of 1, 4 or 8 bits are indices into a palette, which the
    // decoder keeps on its stack and fills with the entries between the
    // headers and the pixels (four fewer in the 12-byte header form,
    // which it counts as 24 bytes): an index past them would give a
    // colour it never wrote. A data offset inside the headers would give
    // it fewer than no entries.
    void CheckBmp(std::string_view bytes, ImageCheck& check)
    {
        const auto* data = Data(bytes);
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
        if (compression != 0 && compression != 3)
            return; // refused by the decoder from the header
        if (bits > 16 && bits != 24)
            bits = 32;
        else if (bits != 1 && bits != 4 && bits != 8 && bits != 16 && bits != 24)
        {
            check.Broken = true;
            return;
        }
        const uint64_t rowBytes = (Times(check.Width, bits) + 31) / 32 * 4;
        check.Needed = uint64_t{offset} + Times(rowBytes, check.Height);
        if (bits > 8 || check.Needed > bytes.size())
            return;
        const int64_t headers = 14 + int64_t{headerSize};
        if (offset < headers)
        {
            check.Refusal =
                fmt::format("its pixel data starts at byte {0}, inside its {1} bytes of headers", offset, headers);
            return;
        }
        const int64_t colours = std::max<int64_t>(0, headerSize == 12 ? (offset - headers - 12) / 3
                                                                     : (offset - headers) / 4);
        const unsigned mask = (1u << bits) - 1;
        unsigned largest = 0;
        for (uint64_t row = 0; colours <= mask && largest < mask && row < check.Height; ++row)
        {
            const unsigned char* pixels = data + offset + row * rowBytes;
            for (uint64_t bit = 0; bit < check.Width * bits; bit += bits)
                largest = std::max(largest, (pixels[bit / 8] >> (8 - bits - bit % 8)) & mask);
        }
        if (largest >= colours)
            check.Refusal = fmt::format("its pixels use colour indices up to {0}, but only indices below {1} are "
                                        "read from its palette",
                                        largest, colours);
    }
}
