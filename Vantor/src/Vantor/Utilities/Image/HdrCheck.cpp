#include "Vantor/Utilities/Image/FormatChecks.h"

#include <limits>
#include <utility>

#include <fmt/format.h>

namespace Vantor::Utilities::Image
{
    namespace
    {
        // The decoder reads a header line into a buffer of this many
        // bytes, its last for the end of the text.
        constexpr size_t kHdrLineBuffer = 1024;

        // A number of the size line as the decoder reads it, in a long
        // (C's strtol), then kept in an int: past the int's range, the
        // decoder would keep another number.
        struct SizeNumber
        {
            std::string_view Text;
            bool PastInt = false;
        };

        // Reads the number at the start of `text` as strtol does (blanks, a
        // sign, digits), leaving `text` past it, or where it was when it
        // holds no digits.
        SizeNumber ReadSizeNumber(std::string_view& text)
        {
            size_t at = 0;
            while (at < text.size() && (text[at] == ' ' || (text[at] >= '\t' && text[at] <= '\r')))
                ++at;
            const size_t start = at;
            const bool negative = at < text.size() && text[at] == '-';
            if (at < text.size() && (text[at] == '-' || text[at] == '+'))
                ++at;
            const size_t digits = at;
            constexpr uint64_t kMost = uint64_t{std::numeric_limits<int>::max()} + 1;
            uint64_t value = 0;
            for (; at < text.size() && text[at] >= '0' && text[at] <= '9'; ++at)
                value = std::min(value * 10 + static_cast<uint64_t>(text[at] - '0'), kMost + 1);
            if (at == digits)
                return {};
            SizeNumber number{text.substr(start, at - start), value > (negative ? kMost : kMost - 1)};
            text.remove_prefix(at);
            return number;
        }

        // The size line's numbers, "-Y <height> +X <width>", as the decoder
        // reads the line: as far as its buffer holds (and, on the file's
        // last line, but for its last byte) up to its first 0 byte. A number
        // the line does not hold has no text.
        struct SizeLine
        {
            SizeNumber Height, Width;
        };

        SizeLine ReadSizeLine(std::string_view line)
        {
            SizeLine size;
            if (!line.empty())
                line.remove_suffix(1); // its line end, or the byte the decoder leaves
            line = line.substr(0, std::min(line.find('\0'), kHdrLineBuffer - 1));
            if (!StartsWith(line, "-Y "))
                return size;
            line.remove_prefix(3);
            size.Height = ReadSizeNumber(line);
            while (StartsWith(line, " "))
                line.remove_prefix(1);
            if (!StartsWith(line, "+X "))
                return size;
            line.remove_prefix(3);
            size.Width = ReadSizeNumber(line);
            return size;
        }

        // Why the size line would be misread, or nothing.
        std::string CheckSizeLine(std::string_view line)
        {
            const SizeLine size = ReadSizeLine(line);
            for (const auto& [name, number] : {std::pair{"height", size.Height}, std::pair{"width", size.Width}})
                if (number.PastInt)
                    return fmt::format("its {0}, {1}, lies past the range of the int the decoder keeps it in", name,
                                       NumberText(number.Text));
            return {};
        }

        // Where the size line starts and ends: past the format's name and
        // the header lines up to an empty one.
        std::pair<uint64_t, uint64_t> FindSizeLine(std::string_view bytes)
        {
            uint64_t at = 0;
            auto skipLine = [&] {
                const size_t end = bytes.find('\n', at);
                at = end == std::string_view::npos ? bytes.size() : end + 1;
            };
            skipLine(); // the format's name
            for (bool empty = false; !empty;)
            {
                empty = at >= bytes.size() || bytes[at] == '\n' || bytes[at] == '\0';
                skipLine();
            }
            const uint64_t start = at;
            skipLine();
            return {start, at};
        }
    }

    // The size line writes the sides as signed numbers: a negative one lies
    // past every texture. Each is named as written.
    void HdrSides(std::string_view bytes, int width, int height, ImageCheck& check)
    {
        check.Width = static_cast<uint64_t>(int64_t{width});
        check.Height = static_cast<uint64_t>(int64_t{height});
        const auto [start, end] = FindSizeLine(bytes);
        const SizeLine size = ReadSizeLine(bytes.substr(start, end - start));
        check.WidthText = size.Width.Text.empty() ? fmt::to_string(width) : NumberText(size.Width.Text);
        check.HeightText = size.Height.Text.empty() ? fmt::to_string(height) : NumberText(size.Height.Text);
    }

    // A Radiance HDR: header lines up to an empty one, the size line,
    // then the rows: four bytes a pixel when the width is under 8 or
    // 32768 and over; else each row starts with a four-byte mark that
    // holds its width, then its four channels in runs of up to 127
    // bytes, two bytes each at least. A row without the mark is read,
    // from there, as the whole picture at four bytes a pixel. The decoder
    // refuses a mark of the wrong width or a run past the row's end, but
    // only after making the picture; and it never ends a row cut short,
    // as it reads the end of the file as copies of 0 bytes.
    // The decoder keeps the size line's numbers in ints, whatever number
    // the line writes: one past an int's range is refused.
    void CheckHdr(std::string_view bytes, ImageCheck& check)
    {
        const auto* data = Data(bytes);
        const uint64_t size = bytes.size();
        const auto [sizeLine, rows] = FindSizeLine(bytes);
        uint64_t at = rows;
        if (const std::string refusal = CheckSizeLine(bytes.substr(sizeLine, rows - sizeLine)); !refusal.empty())
        {
            check.Refusal = refusal;
            return;
        }
        const uint64_t width = check.Width;
        const uint64_t plain = Times(Times(width, check.Height), 4);
        if (width < 8 || width >= 32768)
        {
            check.Needed = at + plain;
            return;
        }
        const uint64_t leastRow = 4 + 4 * Least(width, 127, 2);
        auto readRun = [](const unsigned char* packet, uint64_t left) -> Packet {
            const uint64_t mark = *packet;
            const uint64_t count = mark > 128 ? mark - 128 : mark;
            if (count > left)
                return {};
            return {count, mark > 128 ? 2 : 1 + count};
        };
        for (uint64_t row = 0; row < check.Height; ++row)
        {
            const uint64_t later = check.Height - row - 1;
            if (at + 4 > size)
            {
                check.Needed = at + Times(later + 1, leastRow);
                return;
            }
            if (data[at] != 2 || data[at + 1] != 2 || (data[at + 2] & 0x80))
            {
                check.Needed = at + plain;
                return;
            }
            if (Big16(data + at + 2) != width)
            {
                check.Broken = true;
                return;
            }
            at += 4;
            for (uint64_t channel = 0; channel < 4; ++channel)
            {
                const Runs runs = WalkRuns(bytes, at, width, readRun);
                if (runs.Broken)
                {
                    check.Broken = true;
                    return;
                }
                if (runs.Short(bytes))
                {
                    check.Needed = runs.At + Least(runs.Left + (3 - channel) * width, 127, 2) +
                                   Times(later, leastRow);
                    return;
                }
                at = runs.At;
            }
        }
        check.Needed = at;
    }
}
