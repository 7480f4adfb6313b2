#include "Vantor/Utilities/Image/ImageHeader.h"

namespace Vantor::Utilities::Image
{
    namespace
    {
        // Deflate gives at most 258 bytes for the two bits of its shortest
        // length and distance codes.
        constexpr uint64_t kDeflateMostPerByte = 1032;
    }

    // A PNG: every chunk up to the image end lies in the file, and the
    // image data can hold the rows (a filter byte each) once inflated.
    void PngNeeded(std::string_view bytes, ImageHeader& header)
    {
        const auto* data = Data(bytes);
        uint64_t at = 8, imageData = 0, imageHeader = 0;
        for (;;)
        {
            if (at + 8 > bytes.size())
            {
                header.Needed = at + 12;
                return;
            }
            const uint64_t length = Big32(data + at);
            const std::string_view type = bytes.substr(at + 4, 4);
            if (type == "IEND")
            {
                // The decoder stops at the end chunk's type: what follows
                // it, its checksum, is never read.
                at += 8;
                break;
            }
            if (type == "IHDR" && length >= 13)
                imageHeader = at + 8;
            if (type == "IDAT")
                imageData += length;
            at += 12 + length;
            if (at > bytes.size())
            {
                header.Needed = at;
                return;
            }
        }
        if (imageHeader == 0)
            return; // the decoder refuses it before anything is allocated
        const unsigned depth = data[imageHeader + 8], colour = data[imageHeader + 9];
        const uint64_t samples = colour == 2 ? 3 : colour == 4 ? 2 : colour == 6 ? 4 : 1;
        const uint64_t row = 1 + (Times(Times(header.Width, samples), depth) + 7) / 8;
        header.Needed = at - imageData + Least(Times(row, header.Height), kDeflateMostPerByte, 1);
    }
}
