#include "Vantor/Utilities/Image/FormatChecks.h"

namespace Vantor::Utilities::Image
{
    // A PSD: the 26-byte header, three sections that each start with
    // their length, the compression, then the channels one after the
    // other (the decoder reads the first four): plain samples, or, after
    // a table of two bytes per row and channel, runs of up to 128 bytes,
    // each two bytes at least. The decoder refuses a run past the end of
    // its channel, but only after making the picture. A file without
    // channels holds no picture.
    void CheckPsd(std::string_view bytes, ImageCheck& check)
    {
        const auto* data = Data(bytes);
        uint64_t at = 26;
        if (bytes.size() < at)
        {
            check.Needed = at;
            return;
        }
        for (int section = 0; section < 3; ++section)
        {
            if (at + 4 > bytes.size())
            {
                check.Needed = at + 4 * (3 - section) + 2;
                return;
            }
            at += 4 + uint64_t{Big32(data + at)};
        }
        if (at + 2 > bytes.size())
        {
            check.Needed = at + 2;
            return;
        }
        const unsigned compression = Big16(data + at);
        at += 2;
        const uint64_t stored = Big16(data + 12);
        const uint64_t read = std::clamp<uint64_t>(stored, 1, 4);
        const uint64_t pixels = Times(check.Width, check.Height);
        if (compression == 0)
        {
            check.Needed = at + Times(Times(pixels, read), Big16(data + 22) / 8);
            return;
        }
        if (compression != 1)
            return; // refused by the decoder from the header
        at += Times(Times(check.Height, stored), 2);
        for (uint64_t channel = 0; channel < read; ++channel)
        {
            const Runs runs = WalkRuns(bytes, at, pixels, [](const unsigned char* packet, uint64_t left) -> Packet {
                const uint64_t mark = *packet;
                if (mark == 128)
                    return {0, 1};
                const uint64_t count = mark < 128 ? mark + 1 : 257 - mark;
                if (count > left)
                    return {};
                return {count, mark < 128 ? 1 + count : 2};
            });
            if (runs.Broken)
            {
                check.Broken = true;
                return;
            }
            if (runs.Short(bytes))
            {
                check.Needed = runs.At + Least(runs.Left + Times(read - channel - 1, pixels), 128, 2);
                return;
            }
            at = runs.At;
        }
        check.Needed = at;
    }
}
