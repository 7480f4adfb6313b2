// A binary PGM or PPM, decoded here rather than by the image library, which
// keeps the low byte of each big-endian sample of two bytes on a
// little-endian machine and scales no sample to the largest value. Each
// sample is scaled from 0..largest to 0..255, rounded to the nearest (a
// half up, as the format's own tools scale), as the format's readers take
// it. A sample past the largest value, which the format forbids, is taken
// as the largest, as the readers that load such a file take it (the
// format's own library refuses the file), so that one stray sample costs
// no picture. The header is the one the loader's check reads
// (PnmHeader.cpp).
#include <algorithm>
#include <cstdlib>
#include <limits>

#include "Vantor/Utilities/Image/Decoder.h"
#include "Vantor/Utilities/Image/FormatChecks.h"

namespace Vantor::Utilities::Image
{
    namespace
    {
        constexpr uint64_t kMostInt = std::numeric_limits<int>::max();
    }

    bool IsPnm(std::string_view bytes)
    {
        return StartsWith(bytes, "P5") || StartsWith(bytes, "P6");
    }

    bool ReadPnmInfo(std::string_view bytes, DecoderInfo& info)
    {
        PnmHeader header;
        if (!ReadPnmHeader(bytes, header) || !header.Ended || header.Largest > kPnmMostValue)
            return false;
        info.Width = static_cast<int>(std::min(header.Width, kMostInt));
        info.Height = static_cast<int>(std::min(header.Height, kMostInt));
        info.Channels = static_cast<int>(header.Channels);
        info.SampleBytes = static_cast<int>(header.SampleBytes());
        return true;
    }

    Decoded DecodePnm(std::string_view bytes, bool flip, uint64_t budget)
    {
        Decoded decoded;
        PnmHeader header;
        if (!ReadPnmHeader(bytes, header) || !header.Ended || header.Largest == 0 || header.Largest > kPnmMostValue ||
            header.Width == 0 || header.Height == 0 || header.Width > kDecoderMostSide ||
            header.Height > kDecoderMostSide)
            return decoded;
        const uint64_t sampleBytes = header.SampleBytes();
        const uint64_t row = header.Width * header.Channels;
        const uint64_t pictureBytes = row * header.Height;
        // The library counts the samples' bytes in an int.
        if (pictureBytes * sampleBytes > kMostInt || header.SamplesAt + pictureBytes * sampleBytes > bytes.size())
            return decoded;
        if (pictureBytes > budget)
        {
            decoded.OverBudget = true;
            return decoded;
        }
        auto* out = static_cast<unsigned char*>(std::malloc(pictureBytes));
        if (!out)
            return decoded;
        const auto largest = static_cast<uint32_t>(header.Largest);
        auto scaled = [largest](uint32_t sample) {
            return static_cast<unsigned char>((std::min(sample, largest) * 255 + largest / 2) / largest);
        };
        // Samples of one byte through a table of their 256 values.
        unsigned char bytesScaled[256];
        for (uint32_t sample = 0; sample < 256; ++sample)
            bytesScaled[sample] = scaled(sample);
        const unsigned char* samples = Data(bytes) + header.SamplesAt;
        for (uint64_t y = 0; y < header.Height; ++y)
        {
            const unsigned char* from = samples + y * row * sampleBytes;
            unsigned char* to = out + (flip ? header.Height - 1 - y : y) * row;
            if (sampleBytes == 1)
                for (uint64_t i = 0; i < row; ++i)
                    to[i] = bytesScaled[from[i]];
            else
                for (uint64_t i = 0; i < row; ++i)
                    to[i] = scaled(uint32_t{from[i * 2]} << 8 | from[i * 2 + 1]);
        }
        decoded.Pixels = out;
        decoded.Width = static_cast<int>(header.Width);
        decoded.Height = static_cast<int>(header.Height);
        decoded.Channels = static_cast<int>(header.Channels);
        return decoded;
    }
}
