#include "Vantor/Utilities/Image/FormatChecks.h"

namespace Vantor::Utilities::Image
{
    // A Radiance HDR: header lines up to an empty one, the size line,
    // then the rows: four bytes a pixel when the width is under 8 or
    // 32768 and over; else each row starts with a four-byte mark that
    // holds its width, then its four channels in runs of up to 127
    // bytes, two bytes each at least. A row without the mark is read,
    // from there, as the whole picture at four bytes a pixel. The decoder
    // refuses a mark of the wrong width or a run past the row's end, but
    // only after making the picture; and it never ends a row cut short,
    // as it reads the end of the file as copies of 0 bytes.
    void CheckHdr(std::string_view bytes, ImageCheck& check)
    {
        const auto* data = Data(bytes);
        const uint64_t size = bytes.size();
        uint64_t at = 0;
        auto skipLine = [&] {
            const size_t end = bytes.find('\n', at);
            at = end == std::string_view::npos ? size : end + 1;
        };
        skipLine(); // the format's name
        for (bool empty = false; !empty;)
        {
            empty = at >= size || data[at] == '\n' || data[at] == '\0';
            skipLine();
        }
        skipLine(); // the size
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
