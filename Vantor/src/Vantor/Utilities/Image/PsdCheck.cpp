#include "Vantor/Utilities/Image/FormatChecks.h"

#include <fmt/format.h>

namespace Vantor::Utilities::Image
{
    // A PSD stores its height, then its width, as unsigned numbers of 32
    // bits, which the header's reading keeps within an int.
    void PsdSides(std::string_view bytes, int, int, ImageCheck& check)
    {
        const auto* data = Data(bytes);
        check.Height = Big32(data + 14);
        check.Width = Big32(data + 18);
        check.WidthText = fmt::to_string(check.Width);
        check.HeightText = fmt::to_string(check.Height);
    }

    // A PSD: the 26-byte header, three sections that each start with
    // their length, the compression, then the channels one after the
    // other (the first four are read), each sample of 8 or 16 bits: plain
    // samples, or, after a table of two bytes per row and channel, runs of
    // up to 128 bytes, each two bytes at least, giving the channel's bytes
    // (two a sample of 16 bits). A run past the end of its channel is
    // refused, but only after making the picture. A file without channels
    // holds no picture, and one of more than kPsdMostChannels is not a PSD.
    void CheckPsd(std::string_view bytes, ImageCheck& check)
    {
        const auto* data = Data(bytes);
        uint64_t at = 26;
        if (bytes.size() < at)
        {
            check.Needed = at;
            return;
        }
        const uint64_t stored = Big16(data + 12);
        if (stored == 0 || stored > kPsdMostChannels)
        {
            check.Refusal = stored == 0 ? std::string("its header gives no channel, so it holds no picture")
                                        : fmt::format("its header gives {0} channels, more than the {1} a PSD holds",
                                                      stored, kPsdMostChannels);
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
        const uint64_t read = std::min<uint64_t>(stored, 4);
        const uint64_t channelBytes = Times(Times(check.Width, check.Height), Big16(data + 22) / 8);
        if (compression == 0)
        {
            check.Needed = at + Times(channelBytes, read);
            return;
        }
        if (compression != 1)
            return; // refused by the decoder from the header
        at += Times(Times(check.Height, stored), 2);
        const auto packBits = [](const unsigned char* packet, uint64_t left) -> Packet {
            const uint64_t mark = *packet;
            if (mark == 128)
                return {0, 1};
            const uint64_t count = mark < 128 ? mark + 1 : 257 - mark;
            if (count > left)
                return {};
            return {count, mark < 128 ? 1 + count : 2};
        };
        for (uint64_t channel = 0; channel < read; ++channel)
        {
            const Runs runs = WalkRuns(bytes, at, channelBytes, packBits);
            if (runs.Broken)
            {
                check.Broken = true;
                return;
            }
            if (runs.Short(bytes))
            {
                check.Needed = runs.At + Least(runs.Left + Times(read - channel - 1, channelBytes), 128, 2);
                return;
            }
            at = runs.At;
        }
        check.Needed = at;
    }
}
