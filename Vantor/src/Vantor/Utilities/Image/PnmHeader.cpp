#include "Vantor/Utilities/Image/FormatChecks.h"

#include <limits>

#include <fmt/format.h>

#include "Vantor/Utilities/Image/Decoder.h"

namespace Vantor::Utilities::Image
{
    // Blanks and comments, each from '#' to the end of its line, may stand
    // before each number. One blank ends the header after the largest value;
    // a comment there runs to the end of its line, and that line end is the
    // blank, as the format's own library reads it. A number without digits
    // reads as 0.
    bool ReadPnmHeader(std::string_view bytes, PnmHeader& header)
    {
        if (!IsPnm(bytes))
            return false;
        header.Channels = bytes[1] == '6' ? 3 : 1;
        size_t at = 2;
        auto isBlank = [&] {
            const char c = bytes[at];
            return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
        };
        // Leaves `at` on the comment's line end, or past the bytes.
        auto skipComment = [&] { at = std::min(bytes.find_first_of("\n\r", at), bytes.size()); };
        auto number = [&](std::string_view& digits, const char* name) {
            while (at < bytes.size() && (isBlank() || bytes[at] == '#'))
                if (bytes[at] == '#')
                    skipComment();
                else
                    ++at;
            if (at >= bytes.size() && !header.EndsBefore)
                header.EndsBefore = name;
            const size_t start = at;
            uint64_t value = 0;
            for (; at < bytes.size() && bytes[at] >= '0' && bytes[at] <= '9'; ++at)
            {
                constexpr uint64_t most = std::numeric_limits<uint64_t>::max();
                value = value > most / 20 ? most : value * 10 + static_cast<uint64_t>(bytes[at] - '0');
            }
            digits = bytes.substr(start, at - start);
            return value;
        };
        header.Width = number(header.WidthDigits, "width");
        header.Height = number(header.HeightDigits, "height");
        header.Largest = number(header.LargestDigits, "largest sample value");
        if (at < bytes.size() && bytes[at] == '#')
            skipComment();
        // A file that ends here lacks the blank and every sample.
        header.Ended = at >= bytes.size() || isBlank();
        header.SamplesAt = at + 1;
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
        check.WidthText = NumberText(header.WidthDigits);
        check.HeightText = NumberText(header.HeightDigits);
        // A header without its end gives no picture.
        check.Broken = !header.Ended;
        // A file that ends before a number stores none: it is too short, and
        // the 0 the decoder would read for the number is not the file's.
        if (header.EndsBefore)
            check.Refusal = fmt::format("the file ends before its header's {0}", header.EndsBefore);
        else if (header.Largest == 0 || header.Largest > kPnmMostValue)
            check.Refusal = fmt::format("its largest sample value is {0}, outside the 1 to {1} the decoder reads",
                                        NumberText(header.LargestDigits), kPnmMostValue);
        // Saturating, so that no product of the header's numbers wraps.
        const uint64_t limit = uint64_t{1} << 40;
        const uint64_t pixels = std::min(check.Width, limit) * std::min(check.Height, limit);
        check.Needed = header.SamplesAt + std::min(pixels, limit) * header.Channels * header.SampleBytes();
        return true;
    }
}
