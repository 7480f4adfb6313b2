#include "Vantor/Utilities/Image/FormatChecks.h"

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
        // other than a restart marker; `visit` is given the restart markers
        // in it too, each as a segment that starts and ends past it.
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
                    for (; at < size && !endsData(at); ++at)
                    {
                        const unsigned next = at + 1 < size ? data[at + 1] : 0;
                        if (data[at] == 0xFF && next >= 0xD0 && next <= 0xD7 && !visit(next, at + 2, at + 2))
                        {
                            walk.Stopped = true;
                            return walk;
                        }
                    }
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
                unsigned Table = 0; // its quantisation table
                uint64_t Blocks = 0; // on its own, without the units' rounding
                bool Started = false; // by a scan that writes each of its blocks whole
            };
            Component Components[4];
            unsigned Count = 0;
            uint64_t Units = 0;
            bool Progressive = false;

            // The component a scan's selector names: the first of that id,
            // as the decoder takes it; null when none has it.
            Component* Find(unsigned id)
            {
                for (unsigned c = 0; c < Count; ++c)
                    if (Components[c].Id == id)
                        return &Components[c];
                return nullptr;
            }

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

        // The restart markers of a JPEG's scans. The decoder ends a scan at
        // the end of a restart interval that no restart marker follows,
        // leaving the rest of its blocks as memory it never wrote: a scan of
        // `Units` units at an interval of `Interval` needs one after every
        // interval but the last, RST0 to RST7 in turn.
        struct JpegRestarts
        {
            uint64_t Scan = 0, Units = 0, Interval = 0, Found = 0;
            std::string Broken; // how the first scan that breaks off does

            uint64_t Needed() const { return Interval == 0 || Units == 0 ? 0 : (Units - 1) / Interval; }

            void Begin(uint64_t units, uint64_t interval)
            {
                End();
                ++Scan;
                Units = units;
                Interval = interval;
                Found = 0;
            }

            void Marker(unsigned marker)
            {
                if (!Broken.empty() || Found >= Needed())
                    return;
                const unsigned due = 0xD0 + Found % 8;
                if (marker != due)
                    Broken = fmt::format("scan {0} of its image data holds restart marker RST{1} where RST{2} is due",
                                         Scan, marker - 0xD0, due - 0xD0);
                ++Found;
            }

            void End()
            {
                if (Broken.empty() && Found < Needed())
                    Broken = fmt::format("scan {0} of its image data holds {1} of the {2} restart markers that its {3} "
                                         "units need at an interval of {4}",
                                         Scan, Found, Needed(), Units, Interval);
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
    // components. Every block of every component must be written: each
    // component is in a scan (in a progressive file, a first scan of the
    // DC coefficients: the others only add to what it wrote), and no
    // scan breaks off for want of a restart marker. The frame names each
    // component once (the decoder gives a scan's selector to the first
    // component of its id, leaving the others unwritten), and each scan's
    // components' quantisation tables are defined before it (the decoder
    // keeps its tables unwritten until a table segment fills them).
    void CheckJpeg(std::string_view bytes, ImageCheck& check)
    {
        const auto* data = Data(bytes);
        const uint64_t size = bytes.size();
        JpegFrame frame;
        JpegRestarts restarts;
        uint64_t scans = 0, scanned = 0, interval = 0;
        unsigned tablesDefined = 0; // a bit for each quantisation table a segment has filled
        const JpegFrame::Component* twice = nullptr;
        std::string undefinedTable; // how the first scan that uses a table never filled does
        const JpegWalk walk = WalkJpeg(bytes, [&](unsigned marker, uint64_t segment, uint64_t end) {
            if (end > size)
                return true;
            if (marker >= 0xD0 && marker <= 0xD7)
                restarts.Marker(marker);
            if (marker == 0xDD && end - segment == 4)
                interval = Big16(data + segment + 2);
            // Each table: its precision (8 or 16 bits a value) and number in
            // one byte, then its 64 values.
            if (marker == 0xDB)
                for (uint64_t at = segment + 2; at < end; at += 1 + ((data[at] >> 4) ? 128 : 64))
                    if ((data[at] & 15) < 4)
                        tablesDefined |= 1u << (data[at] & 15);
            if (marker >= 0xC0 && marker <= 0xC2 && segment + 8 <= size && frame.Count == 0)
            {
                frame.Progressive = marker == 0xC2;
                const unsigned components = std::min(4u, unsigned{data[segment + 7]});
                auto sampling = [&](unsigned c, unsigned shift) {
                    return std::max(1u, (data[segment + 9 + 3 * c] >> shift) & 15u);
                };
                unsigned mostH = 1, mostV = 1;
                for (unsigned c = 0; c < components && segment + 11 + 3 * c <= size; ++c)
                {
                    const unsigned id = data[segment + 8 + 3 * c];
                    if (!twice && frame.Find(id))
                        twice = frame.Find(id);
                    frame.Components[c] = {id, sampling(c, 4), sampling(c, 0), data[segment + 10 + 3 * c]};
                    mostH = std::max(mostH, frame.Components[c].H);
                    mostV = std::max(mostV, frame.Components[c].V);
                    frame.Count = c + 1;
                }
                for (unsigned c = 0; c < frame.Count; ++c)
                {
                    JpegFrame::Component& component = frame.Components[c];
                    const uint64_t columns = (Times(check.Width, component.H) + mostH - 1) / mostH;
                    const uint64_t rows = (Times(check.Height, component.V) + mostV - 1) / mostV;
                    component.Blocks = Times((columns + 7) / 8, (rows + 7) / 8);
                }
                frame.Units = Times((check.Width + 8 * mostH - 1) / (8 * mostH),
                                    (check.Height + 8 * mostV - 1) / (8 * mostV));
            }
            if (marker == 0xDA && segment + 3 <= size)
            {
                // The scan's component count, then a selector and a
                // table byte for each, then the first and last
                // coefficients and the bits' positions.
                ++scans;
                const unsigned count = data[segment + 2];
                auto id = [&](unsigned k) { return data[segment + 3 + 2 * k]; };
                if (segment + 3 + 2 * uint64_t{count} <= size)
                    scanned = std::min(kMuch, scanned + frame.ScanBlocks(count, id));
                const bool whole = segment + 6 + 2 * uint64_t{count} <= end;
                restarts.Begin(!whole ? 0 : count == 1 ? frame.ScanBlocks(1, id) : frame.Units, interval);
                const uint64_t spectrum = segment + 3 + 2 * uint64_t{count};
                const bool starts =
                    whole && (!frame.Progressive || (data[spectrum] == 0 && (data[spectrum + 2] >> 4) == 0));
                for (unsigned k = 0; whole && k < count; ++k)
                    if (JpegFrame::Component* component = frame.Find(id(k)))
                    {
                        component->Started |= starts;
                        // A table number past 3 is refused by the decoder
                        // from the frame.
                        if (undefinedTable.empty() && component->Table < 4 &&
                            !(tablesDefined & (1u << component->Table)))
                            undefinedTable = fmt::format("scan {0} of its image data uses quantisation table {1} "
                                                         "for its component {2}, but no table segment before it "
                                                         "defines that table",
                                                         scans, component->Table, component->Id);
                    }
            }
            return true;
        });
        restarts.End();
        uint64_t blocks = 0;
        const JpegFrame::Component* unstarted = nullptr;
        for (unsigned c = 0; c < frame.Count; ++c)
        {
            blocks += frame.Components[c].Blocks;
            if (!frame.Components[c].Started && !unstarted)
                unstarted = &frame.Components[c];
        }
        const uint64_t most = Times(frame.PassBlocks(), kJpegMostPasses);
        if (scanned > most)
            check.Refusal = fmt::format("it holds {0} scans of image data over {1} blocks, more than the {2} "
                                        "blocks of {3} scans of the whole picture a JPEG file may hold",
                                        scans, scanned, most, kJpegMostPasses);
        else if (!walk.ImageEnded)
            check.Needed = size + 2; // the file ends before its end-of-image marker
        else if (twice)
            check.Refusal = fmt::format("its frame names component {0} more than once", twice->Id);
        else if (!undefinedTable.empty())
            check.Refusal = undefinedTable;
        else if (!restarts.Broken.empty())
            check.Refusal = restarts.Broken;
        else if (unstarted)
            check.Refusal = fmt::format("its component {0} is in none of its {1}", unstarted->Id,
                                        frame.Progressive ? "first scans of DC coefficients" : "scans");
        else
            check.Needed = size - walk.Coded + Least(blocks, 8, 1);
    }
}
