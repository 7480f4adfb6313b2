#include "Vantor/Utilities/Image/FormatChecks.h"

#include <fmt/format.h>

namespace Vantor::Utilities::Image
{
    // A TGA (colour-mapped, true-colour or grey): the 18-byte header, the
    // image id, the colour map, then the pixels: plain, or in packets of up
    // to 128 pixels, each a count byte and one pixel or as many pixels as it
    // counts. The decoder skips as many bytes as the map's first entry's
    // number before the map, then reads as many entries as the map's length
    // says: a map that starts at another entry than 0 is read from the wrong
    // place, and a file that holds it whole is too short for the decoder.
    void CheckTga(std::string_view bytes, ImageCheck& check)
    {
        const auto* data = Data(bytes);
        if (bytes.size() < 18)
        {
            check.Needed = 18;
            return;
        }
        const uint64_t pixelBytes = (data[16] + 7u) / 8u;
        const uint64_t firstEntry = data[1] ? Little16(data + 3) : 0;
        const uint64_t map = data[1] ? uint64_t{Little16(data + 5)} * ((data[7] + 7u) / 8u) : 0;
        const uint64_t pixels = Times(check.Width, check.Height);
        // The least bytes of a file whose pixels start at `at`.
        auto neededFrom = [&](uint64_t at) {
            if (data[2] < 8)
                return at + Times(pixels, pixelBytes);
            const Runs runs = WalkRuns(bytes, at, pixels, [&](const unsigned char* packet, uint64_t left) -> Packet {
                const uint64_t count = std::min<uint64_t>(1 + (*packet & 127), left);
                return {count, 1 + ((*packet & 128) ? 1 : count) * pixelBytes};
            });
            return runs.At + Least(runs.Left, 128, 1 + pixelBytes);
        };
        const uint64_t at = 18 + data[0] + map;
        check.Needed = neededFrom(at + firstEntry);
        if (firstEntry > 0 && check.Needed > bytes.size() && neededFrom(at) <= bytes.size())
            check.Refusal = fmt::format("its colour map starts at entry {0}, and the decoder reads only maps that "
                                        "start at entry 0",
                                        firstEntry);
    }
}
