#include "Vantor/Utilities/Image/ImageHeader.h"

#include <fmt/format.h>

namespace Vantor::Utilities::Image
{
    namespace
    {
        // The decoder visits every block of a scan's components in each scan,
        // however few bytes the scan holds. Encoders write far less than
        // this many whole pictures' worth of blocks over all their scans:
        // libjpeg's progressive scripts cover 6 at most (18 scans of CMYK,
        // 6 of grey, 10 of colour), a baseline file 1.
        constexpr uint64_t kJpegMostPasses = 18;

        // Whether each Huffman table of the segment from `at` (its length)
        // to `end` holds 256 codes at most. The decoder keeps 256 and writes
        // as many as the table counts, past its arrays; it reads the tables
        // as long as the segment's length says, and the end of the file as 0
        // bytes.
        bool HuffmanTablesFit(std::string_view bytes, uint64_t at, uint64_t end)
        {
            auto byteAt = [&](uint64_t i) -> uint64_t { return i < bytes.size() ? Data(bytes)[i] : 0; };
            for (at += 2; at < end;)
            {
                uint64_t codes = 0;
                for (uint64_t length = 0; length < 16; ++length)
                    codes += byteAt(at + 1 + length);
                if (codes > 256)
                    return false;
                at += 17 + codes;
            }
            return true;
        }

        // Where a walk over a JPEG's markers ended, and the entropy-coded
        // bytes it passed.
        struct JpegWalk
        {
            bool ImageEnded = false; // at the end-of-image marker
            bool Stopped = false;    // by the visit
            uint64_t Coded = 0;
        };

        // Walks a JPEG's markers as the decoder finds them, from the
        // start-of-image marker, and gives `visit` each marker that has a
        // segment, where the segment starts (at its length) and where it
        // ends, which may be past the file's end (the walk ends there). A
        // scan's entropy-coded data runs from its header to the next marker
        // other than a restart marker.
        template <typename Visit>
        JpegWalk WalkJpeg(std::string_view bytes, Visit visit)
        {
            const auto* data = Data(bytes);
            const uint64_t size = bytes.size();
            auto endsData = [&](uint64_t at) {
                return data[at] == 0xFF && at + 1 < size && data[at + 1] != 0 && data[at + 1] != 0xFF &&
                       (data[at + 1] < 0xD0 || data[at + 1] > 0xD7);
            };
            JpegWalk walk;
            uint64_t at = 0;
            while (at < size && data[at] == 0xFF)
                ++at;
            ++at; // the start-of-image marker
            for (;;)
            {
                while (at < size && data[at] != 0xFF)
                    ++at;
                while (at < size && data[at] == 0xFF)
                    ++at;
                if (at + 1 > size)
                    return walk;
                const unsigned marker = data[at++];
                if (marker == 0xD9)
                {
                    walk.ImageEnded = true;
                    return walk;
                }
                if (marker == 0x01 || (marker >= 0xD0 && marker <= 0xD8))
                    continue; // markers without a length
                if (at + 2 > size)
                    return walk;
                const uint64_t segment = at;
                at += Big16(data + at);
                if (!visit(marker, segment, at))
                {
                    walk.Stopped = true;
                    return walk;
                }
                if (at > size)
                    return walk;
                if (marker == 0xDA)
                {
                    const uint64_t start = at;
                    while (at < size && !endsData(at))
                        ++at;
                    walk.Coded += at - start;
                }
            }
        }

        // A JPEG frame's components as the decoder lays them out: each
        // covers the picture at its sampling factors' share of the largest
        // ones, in blocks of 8 x 8 samples; a scan of several components
        // goes by units of the largest factors' size (MCUs), each holding a
        // component's factors' product of blocks.
        struct JpegFrame
        {
            struct Component
            {
                unsigned Id = 0, H = 1, V = 1;
                uint64_t Blocks = 0; // on its own, without the units' rounding
            };
            Component Components[4];
            unsigned Count = 0;
            uint64_t Units = 0;

            // The blocks a scan of the given components covers.
            template <typename Ids>
            uint64_t ScanBlocks(unsigned scanned, Ids id) const
            {
                uint64_t perUnit = 0, alone = 0;
                for (unsigned k = 0; k < scanned; ++k)
                    for (unsigned c = 0; c < Count; ++c)
                        if (Components[c].Id == id(k))
                        {
                            perUnit += Components[c].H * Components[c].V;
                            alone = Components[c].Blocks;
                            break;
                        }
                return scanned == 1 ? alone : Times(Units, perUnit);
            }

            // The blocks of one scan of every component: a picture of one
            // component is never scanned by units.
            uint64_t PassBlocks() const
            {
                uint64_t perUnit = 0;
                for (unsigned c = 0; c < Count; ++c)
                    perUnit += Components[c].H * Components[c].V;
                return Count == 1 ? Components[0].Blocks : Times(Units, perUnit);
            }
        };
    }

    // Whether the decoder can take a JPEG's Huffman tables: it reads
    // them even when it reads only the header.
    bool JpegReadable(std::string_view bytes)
    {
        return !WalkJpeg(bytes, [&](unsigned marker, uint64_t segment, uint64_t end) {
                    return marker != 0xC4 || HuffmanTablesFit(bytes, segment, end);
                }).Stopped;
    }

    // A JPEG: its markers are walked up to the end-of-image marker, which
    // must be in the file, and its entropy-coded data must hold a bit at
    // least for every 8 x 8 block of every component (a block's DC code
    // never takes less). The blocks its scans cover, summed, must not be
    // more than the decoder's work for kJpegMostPasses scans of all its
    // components.
    void JpegNeeded(std::string_view bytes, ImageHeader& header)
    {
        const auto* data = Data(bytes);
        const uint64_t size = bytes.size();
        JpegFrame frame;
        uint64_t scans = 0, scanned = 0;
        const JpegWalk walk = WalkJpeg(bytes, [&](unsigned marker, uint64_t segment, uint64_t end) {
            if (end > size)
                return true;
            if (marker >= 0xC0 && marker <= 0xC2 && segment + 8 <= size && frame.Count == 0)
            {
                const unsigned components = std::min(4u, unsigned{data[segment + 7]});
                auto sampling = [&](unsigned c, unsigned shift) {
                    return std::max(1u, (data[segment + 9 + 3 * c] >> shift) & 15u);
                };
                unsigned mostH = 1, mostV = 1;
                for (unsigned c = 0; c < components && segment + 10 + 3 * c <= size; ++c)
                {
                    frame.Components[c] = {data[segment + 8 + 3 * c], sampling(c, 4), sampling(c, 0)};
                    mostH = std::max(mostH, frame.Components[c].H);
                    mostV = std::max(mostV, frame.Components[c].V);
                    frame.Count = c + 1;
                }
                for (unsigned c = 0; c < frame.Count; ++c)
                {
                    JpegFrame::Component& component = frame.Components[c];
                    const uint64_t columns = (Times(header.Width, component.H) + mostH - 1) / mostH;
                    const uint64_t rows = (Times(header.Height, component.V) + mostV - 1) / mostV;
                    component.Blocks = Times((columns + 7) / 8, (rows + 7) / 8);
                }
                frame.Units = Times((header.Width + 8 * mostH - 1) / (8 * mostH),
                                    (header.Height + 8 * mostV - 1) / (8 * mostV));
            }
            if (marker == 0xDA && segment + 3 <= size)
            {
                // The scan's component count, then a selector and a
                // table byte for each.
                ++scans;
                const unsigned count = data[segment + 2];
                if (segment + 3 + 2 * uint64_t{count} <= size)
                    scanned = std::min(kMuch, scanned + frame.ScanBlocks(count, [&](unsigned k) {
                                                  return data[segment + 3 + 2 * k];
                                              }));
            }
            return true;
        });
        uint64_t blocks = 0;
        for (unsigned c = 0; c < frame.Count; ++c)
            blocks += frame.Components[c].Blocks;
        const uint64_t most = Times(frame.PassBlocks(), kJpegMostPasses);
        if (scanned > most)
            header.Refusal = fmt::format("it holds {0} scans of image data over {1} blocks, more than the {2} "
                                         "blocks of {3} scans of the whole picture a JPEG file may hold",
                                         scans, scanned, most, kJpegMostPasses);
        else if (walk.ImageEnded)
            header.Needed = size - walk.Coded + Least(blocks, 8, 1);
        else
            header.Needed = size + 2; // the file ends before its end-of-image marker
    }
}
