#include "Vantor/Utilities/Image/FormatChecks.h"

#include <limits>

#include <fmt/format.h>

#include "Vantor/Utilities/Image/Decoder.h"

namespace Vantor::Utilities::Image
{
    // Blanks and comments may stand between the numbers, and one character
    // follows the last number before the samples.
    bool ReadPnmHeader(std::string_view bytes, PnmHeader& header)
    {
        if (!IsPnm(bytes))
            return false;
        header.Channels = bytes[1] == '6' ? 3 : 1;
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
        size_t digits = 0; // where the last number's digits start
        auto number = [&] {
            digits = at - 1;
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
        header.Largest = number();
        header.LargestDigits = bytes.substr(digits, at - 1 - digits);
        header.SamplesAt = at;
        return true;
    }

    // The decoder parses each number in an int, which a number past its
    // range overflows: a width or height past it is refused by the largest
    // side (an int as well), and a largest value outside 1 to 65535, the
    // values it reads, by this check.
    bool ReadPnmHeader(std::string_view bytes, ImageCheck& check)
    {
        PnmHeader header;
        if (!ReadPnmHeader(bytes, header))
            return false;
        check.Width = header.Width;
        check.Height = header.Height;
        if (header.Largest == 0 || header.Largest > kPnmMostValue)
            check.Refusal = fmt::format("its largest sample value is {0}, outside the 1 to {1} the decoder reads",
                                        NumberText(header.LargestDigits), kPnmMostValue);
        // Saturating, so that no product of the header's numbers wraps.
        const uint64_t limit = uint64_t{1} << 40;
        const uint64_t pixels = std::min(check.Width, limit) * std::min(check.Height, limit);
        check.Needed = header.SamplesAt + std::min(pixels, limit) * header.Channels * header.SampleBytes();
        return true;
    }
}
