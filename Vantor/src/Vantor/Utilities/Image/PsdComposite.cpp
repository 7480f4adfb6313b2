// A PSD's composite with an alpha channel, decoded here rather than by the
// image library. The library takes the white matte out of such a picture's
// colour, c' = 255 - (255 - c) / alpha, and converts the sum to a byte even
// where it falls below zero (a colour darker than its alpha over white
// allows), which C++ leaves undefined. Here the same sum, in the same float
// steps, is clamped to 0..255 first: every pixel whose sum lies in range
// takes the library's value, the others 0. Everything else is read as the
// library reads it.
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

        // One channel's PackBits runs into every fourth byte from `out`;
        // false for a run past the channel's pixels, which the library
        // refuses.
        bool ReadRuns(Reader& reader, unsigned char* out, uint64_t pixels)
        {
            uint64_t done = 0;
            while (done < pixels)
            {
                const unsigned mark = reader.Byte();
                if (mark == 128)
                    continue;
                const uint64_t count = mark < 128 ? mark + 1 : 257 - mark;
                if (count > pixels - done)
                    return false;
                const unsigned repeated = mark > 128 ? reader.Byte() : 0;
                for (uint64_t i = 0; i < count; ++i, out += 4)
                    *out = static_cast<unsigned char>(mark < 128 ? reader.Byte() : repeated);
                done += count;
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

    bool IsPsdWithAlpha(std::string_view bytes)
    {
        return bytes.size() >= 14 && StartsWith(bytes, kPsdMagic) && Big16(Data(bytes) + 12) >= 4;
    }

    Decoded DecodePsdWithAlpha(std::string_view bytes, bool flip, uint64_t budget)
    {
        Decoded decoded;
        Reader reader(bytes);
        reader.Skip(4); // the magic
        if (reader.Big16() != 1)
            return decoded;
        reader.Skip(6);
        const unsigned channels = reader.Big16();
        const uint32_t height = reader.Big32(), width = reader.Big32();
        const unsigned depth = reader.Big16();
        if (channels > 16 || (depth != 8 && depth != 16) || reader.Big16() != 3 || width == 0 || height == 0 ||
            width > (1u << 24) || height > (1u << 24))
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
        if (compression == 1)
        {
            // A table of each row's packed length comes first, unread.
            reader.Skip(uint64_t{height} * channels * 2);
            for (int channel = 0; channel < 4; ++channel)
                if (!ReadRuns(reader, out + channel, pixels))
                {
                    std::free(out);
                    return decoded;
                }
        }
        else
        {
            // Planes of samples; of 16 bits, the high byte is kept.
            for (int channel = 0; channel < 4; ++channel)
                for (uint64_t i = 0; i < pixels; ++i)
                {
                    const unsigned sample = depth == 16 ? reader.Big16() >> 8 : reader.Byte();
                    out[i * 4 + channel] = static_cast<unsigned char>(sample);
                }
        }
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
