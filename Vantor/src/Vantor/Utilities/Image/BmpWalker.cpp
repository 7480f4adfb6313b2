#include "Vantor/Utilities/Image/ImageHeader.h"

namespace Vantor::Utilities::Image
{
    // An uncompressed BMP: the pixel rows start at the header's data
    // offset and each row is padded to four bytes. The decoder reads 1, 4,
    // 8, 16 or 24 bits a pixel, and 32 for any other count above 16; it
    // refuses other counts below 16 only after making the picture.
    void BmpNeeded(std::string_view bytes, ImageHeader& header)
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
            header.Broken = true;
            return;
        }
        const uint64_t rowBytes = (Times(header.Width, bits) + 31) / 32 * 4;
        header.Needed = uint64_t{offset} + Times(rowBytes, header.Height);
    }
}
