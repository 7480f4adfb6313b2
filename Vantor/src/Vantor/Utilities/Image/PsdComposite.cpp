// A PSD's composite, decoded here rather than by the image library, which
// reads 16-bit PackBits runs as if they held a byte a sample, takes no more
// than 16 channels, and, for a picture with alpha, takes the white matte out
// of its colour, c' = 255 - (255 - c) / alpha, converting the sum to a byte
// even where it falls below zero (a colour darker than its alpha over white
// allows), which C++ leaves undefined. Here the same sum, in the same float
// steps, is clamped to 0..255 first: every pixel whose sum lies in range
// takes the library's value, the others 0. Runs of 16-bit samples are read
// as stored, two bytes a sample; a file of 17 channels or more gives its
// first four as one of 5 to 16 does. Everything else is read as the library
// reads it.
#include <algorithm>
#include <cstdlib>
#include <limits>

#include "Vantor/Utilities/Image/Decoder.h"
#include "Vantor/Utilities/Image/FormatChecks.h"

namespace Vantor::Utilities::Image
{
    namespace
    {
        constexpr std::string_view kPsdMagic = "8BPS";

        // The file's bytes from the start, giving 0 past the end, as the
        // library's reader does.
        class Reader
        {
        public:
            explicit Reader(std::string_view bytes) : m_Bytes(bytes) {}
            unsigned Byte() { return m_At < m_Bytes.size() ? static_cast<unsigned char>(m_Bytes[m_At++]) : 0; }
            unsigned Big16()
            {
                const unsigned high = Byte();
                return (high << 8) | Byte();
            }
            uint32_t Big32()
            {
                const uint32_t high = Big16();
                return (high << 16) | Big16();
            }
            // A length the library reads as a signed number skips to the
            // file's end when negative.
            void Skip(uint64_t count)
            {
                m_At = count >= (uint64_t{1} << 31) ? m_Bytes.size() : std::min<uint64_t>(m_At + count, m_Bytes.size());
            }

        private:
            std::string_view m_Bytes;
            uint64_t m_At = 0;
        };

        // The header of a PSD of RGB colour, 8 or 16 bits a sample, left
        // past it; none for another.
        struct PsdHeader
        {
            unsigned Channels = 0;
            uint32_t Width = 0, Height = 0;
            unsigned Depth = 0;
            bool Read = false;
        };

        PsdHeader ReadHeader(Reader& reader)
        {
            PsdHeader header;
            reader.Skip(4); // the magic
            if (reader.Big16() != 1)
                return header;
            reader.Skip(6);
            header.Channels = reader.Big16();
            header.Height = reader.Big32();
            header.Width = reader.Big32();
            header.Depth = reader.Big16();
            header.Read = (header.Depth == 8 || header.Depth == 16) && reader.Big16() == 3;
            return header;
        }

        // One channel's PackBits runs of `pixels` samples of `sampleBytes`
        // bytes (1 or 2), each sample's first (high) byte into every fourth byte
        // from `out`; false for a run past the channel's bytes, which the
        // library refuses.
        bool ReadRuns(Reader& reader, unsigned char* out, uint64_t pixels, unsigned sampleBytes)
        {
            const uint64_t bytes = pixels * sampleBytes;
            uint64_t done = 0;
            while (done < bytes)
            {
                const unsigned mark = reader.Byte();
                if (mark == 128)
                    continue;
                const uint64_t count = mark < 128 ? mark + 1 : 257 - mark;
                if (count > bytes - done)
                    return false;
                const unsigned repeated = mark > 128 ? reader.Byte() : 0;
                for (uint64_t i = 0; i < count; ++i, ++done)
                {
                    const unsigned byte = mark < 128 ? reader.Byte() : repeated;
                    if ((done & (sampleBytes - 1)) == 0)
                    {
                        *out = static_cast<unsigned char>(byte);
                        out += 4;
                    }
                }
            }
            return true;
        }

        // The library's matte removal, clamped.
        unsigned char Unmatted(unsigned char colour, float reciprocal, float white)
        {
            const float value = colour * reciprocal + white;
            return static_cast<unsigned char>(value < 0.0f ? 0.0f : value > 255.0f ? 255.0f : value);
        }
    }

    bool IsPsd(std::string_view bytes)
    {
        return StartsWith(bytes, kPsdMagic);
    }

    bool ReadPsdInfo(std::string_view bytes, DecoderInfo& info)
    {
        Reader reader(bytes);
        const PsdHeader header = ReadHeader(reader);
        if (!header.Read)
            return false;
        constexpr uint32_t kMostInt = std::numeric_limits<int>::max();
        info.Width = static_cast<int>(std::min(header.Width, kMostInt));
        info.Height = static_cast<int>(std::min(header.Height, kMostInt));
        info.Channels = 4;
        info.SampleBytes = static_cast<int>(header.Depth / 8);
        return true;
    }

    Decoded DecodePsd(std::string_view bytes, bool flip, uint64_t budget)
    {
        Decoded decoded;
        Reader reader(bytes);
        const PsdHeader header = ReadHeader(reader);
        const uint32_t width = header.Width, height = header.Height;
        if (!header.Read || header.Channels == 0 || header.Channels > kPsdMostChannels || width == 0 ||
            height == 0 || width > kDecoderMostSide || height > kDecoderMostSide)
            return decoded;
        for (int section = 0; section < 3; ++section)
            reader.Skip(reader.Big32());
        const unsigned compression = reader.Big16();
        const uint64_t pixels = uint64_t{width} * height;
        if (compression > 1 || pixels * 4 > static_cast<uint64_t>(std::numeric_limits<int>::max()))
            return decoded;
        if (pixels * 4 > budget)
        {
            decoded.OverBudget = true;
            return decoded;
        }
        auto* out = static_cast<unsigned char*>(std::calloc(pixels, 4));
        if (!out)
            return decoded;
        const unsigned sampleBytes = header.Depth / 8;
        const unsigned read = std::min(header.Channels, 4u);
        if (compression == 1)
        {
            // A table of each row's packed length comes first, unread.
            reader.Skip(uint64_t{height} * header.Channels * 2);
            for (unsigned channel = 0; channel < read; ++channel)
                if (!ReadRuns(reader, out + channel, pixels, sampleBytes))
                {
                    std::free(out);
                    return decoded;
                }
        }
        else
        {
            // Planes of samples; of 16 bits, the high byte is kept.
            for (unsigned channel = 0; channel < read; ++channel)
                for (uint64_t i = 0; i < pixels; ++i)
                {
                    const unsigned sample = sampleBytes == 2 ? reader.Big16() >> 8 : reader.Byte();
                    out[i * 4 + channel] = static_cast<unsigned char>(sample);
                }
        }
        // A colour the file does not hold is 0, its alpha opaque.
        if (read < 4)
            for (uint64_t i = 0; i < pixels; ++i)
                out[i * 4 + 3] = 255;
        else
            for (uint64_t i = 0; i < pixels; ++i)
            {
                unsigned char* pixel = out + i * 4;
                if (pixel[3] == 0 || pixel[3] == 255)
                    continue;
                const float alpha = pixel[3] / 255.0f;
                const float reciprocal = 1.0f / alpha;
                const float white = 255.0f * (1 - reciprocal);
                for (int c = 0; c < 3; ++c)
                    pixel[c] = Unmatted(pixel[c], reciprocal, white);
            }
        if (flip)
        {
            const size_t row = size_t{width} * 4;
            for (uint32_t top = 0, bottom = height - 1; top < bottom; ++top, --bottom)
                std::swap_ranges(out + top * row, out + (top + 1) * row, out + bottom * row);
        }
        decoded.Pixels = out;
        decoded.Width = static_cast<int>(width);
        decoded.Height = static_cast<int>(height);
        decoded.Channels = 4;
        return decoded;
    }
}
