#include "Vantor/Utilities/Image/FormatChecks.h"

namespace Vantor::Utilities::Image
{
    // A TGA (colour-mapped, true-colour or grey): the 18-byte header, the
    // image id, the colour map after the skip its header gives, then the
    // pixels: plain, or in packets of up to 128 pixels, each a count byte
    // and one pixel or as many pixels as it counts.
    void CheckTga(std::string_view bytes, ImageCheck& check)
    {
        const auto* data = Data(bytes);
        if (bytes.size() < 18)
        {
            check.Needed = 18;
            return;
        }
        const uint64_t pixelBytes = (data[16] + 7u) / 8u;
        uint64_t at = 18 + data[0];
        // The decoder skips as many bytes as the map's first entry's
        // number, then reads as many entries as the map's length says.
        if (data[1])
            at += Little16(data + 3) + uint64_t{Little16(data + 5)} * ((data[7] + 7u) / 8u);
        const uint64_t pixels = Times(check.Width, check.Height);
        if (data[2] < 8)
        {
            check.Needed = at + Times(pixels, pixelBytes);
            return;
        }
        const Runs runs = WalkRuns(bytes, at, pixels, [&](const unsigned char* packet, uint64_t left) -> Packet {
            const uint64_t count = std::min<uint64_t>(1 + (*packet & 127), left);
            return {count, 1 + ((*packet & 128) ? 1 : count) * pixelBytes};
        });
        check.Needed = runs.At + Least(runs.Left, 128, 1 + pixelBytes);
    }
}
