#include "Vantor/Utilities/Image/FormatChecks.h"

#include <array>
#include <bit>
#include <limits>

#include <fmt/format.h>

namespace Vantor::Utilities::Image
{
    namespace
    {
        // A GIF's screen is made from no data at all: the decoder clears
        // and fills all of it (nine bytes a pixel) before and after drawing
        // the first frame. The part of the screen that the first frame does
        // not cover may hold this many pixels at most (64 MB of 4-byte
        // pixels); the frame's own pixels are bounded by its data.
        constexpr uint64_t kGifMostUncovered = uint64_t{1} << 24;

        // The decoder walks each code's whole string, drawing only the
        // pixels that still fit in the frame. A valid frame's codes give
        // exactly its pixels; they may pass them by one string's worth at
        // most, and a string holds fewer pixels than this.
        constexpr uint64_t kGifMostPastFrame = 4096;

        // The decoder counts the screen's bytes (four a pixel) in an int, and
        // where it draws in a frame too: an interlaced frame's first pass
        // steps eight rows at a time, up to seven rows past the screen's
        // last.
        constexpr uint64_t kGifRowsPastScreen = 7;

        // How a frame's LZW codes end, read as the decoder reads them: the
        // data bytes read up to the end code (or to the empty sub-block that
        // ends the data without one, or to the file's end), whether the end
        // code came, whether the decoder would refuse a code, and the pixels
        // the codes give, summed.
        struct LzwData
        {
            uint64_t Bytes = 0;
            bool Ended = false;
            bool Broken = false;
            uint64_t Pixels = 0;
        };

        // Walks the codes of the LZW data whose code size is at `at`, with
        // the decoder's rules: a clear code first, each later code at most
        // the next table entry, the code size growing as the table fills, a
        // table of 8192 entries at most between clear codes. No pixel is
        // made, only each table entry's length kept: a code below the clear
        // code is one pixel, each entry the previous code's string and one
        // pixel more. The walk is as long as the data.
        LzwData WalkLzw(std::string_view bytes, uint64_t at)
        {
            const auto* data = Data(bytes);
            const uint64_t size = bytes.size();
            LzwData walk;
            if (at >= size)
                return walk;
            const unsigned least = data[at++];
            if (least > 12)
            {
                walk.Broken = true;
                return walk;
            }
            const uint32_t clear = 1u << least;
            uint32_t codeSize = least + 1, mask = (1u << codeSize) - 1, avail = clear + 2;
            uint32_t bits = 0, held = 0, blockLeft = 0, previous = 0;
            bool first = true, noPrevious = true;
            constexpr uint32_t kMostEntries = 8192;
            std::array<uint16_t, kMostEntries> lengths{};
            std::fill_n(lengths.begin(), clear, uint16_t{1});
            for (;;)
            {
                if (held < codeSize)
                {
                    if (blockLeft == 0)
                    {
                        if (at >= size)
                            return walk;
                        blockLeft = data[at++];
                        if (blockLeft == 0)
                            return walk;
                    }
                    if (at >= size)
                        return walk;
                    --blockLeft;
                    bits |= uint32_t{data[at++]} << held;
                    held += 8;
                    ++walk.Bytes;
                    continue;
                }
                const uint32_t code = bits & mask;
                bits >>= codeSize;
                held -= codeSize;
                if (code == clear)
                {
                    codeSize = least + 1;
                    mask = (1u << codeSize) - 1;
                    avail = clear + 2;
                    noPrevious = true;
                    first = false;
                    continue;
                }
                if (code == clear + 1)
                {
                    walk.Ended = true;
                    return walk;
                }
                if (code > avail || first || (noPrevious && code == avail))
                {
                    walk.Broken = true;
                    return walk;
                }
                if (!noPrevious)
                {
                    if (avail + 1 > kMostEntries)
                    {
                        walk.Broken = true;
                        return walk;
                    }
                    lengths[avail++] = static_cast<uint16_t>(lengths[previous] + 1);
                }
                walk.Pixels += lengths[code];
                if ((avail & mask) == 0 && avail <= 0x0FFF)
                {
                    ++codeSize;
                    mask = (1u << codeSize) - 1;
                }
                noPrevious = false;
                previous = code;
            }
        }

        // The least bits of LZW data that give `pixels` pixels. After a
        // clear code, the k-th code gives k pixels at most (each code adds
        // the last one's pixels and one more to the table), in as many bits
        // as k takes (the code size grows with the table), 12 at most; a
        // code of 12 bits gives at most 4094 pixels (the longest in a table
        // of 4096 codes). A clear code starts the count again, so it only
        // lowers what the bits can give.
        uint64_t LzwLeastBits(uint64_t pixels)
        {
            constexpr uint64_t kLongest = 4094;
            uint64_t bits = 0;
            for (uint64_t k = 1; pixels > 0 && k < kLongest; ++k)
            {
                bits += std::bit_width(k);
                pixels -= std::min(k, pixels);
            }
            return bits + Least(pixels, kLongest, 12);
        }
    }

    // A GIF: the screen and its colour table, then blocks up to the first
    // image: extensions, each a label and sub-blocks, then the image's
    // descriptor, colour table and LZW sub-blocks up to the empty one that
    // ends them. The decoder makes the whole screen and draws that image
    // (the first frame) into it, so the frame's LZW data, up to its end
    // code, must be able to give the frame's pixels, and its codes must not
    // give more than those and one code's string; what follows the end
    // code is skipped by the decoder and is not counted.
    void CheckGif(std::string_view bytes, ImageCheck& check)
    {
        const auto* data = Data(bytes);
        const uint64_t size = bytes.size();
        if (size < 13)
        {
            check.Needed = 13;
            return;
        }
        const uint64_t screenBytes = Times(Times(check.Width, 4), check.Height + kGifRowsPastScreen);
        if (screenBytes > static_cast<uint64_t>(std::numeric_limits<int>::max()))
        {
            check.Refusal = fmt::format("its screen of {0} x {1} pixels, at four bytes a pixel and {2} rows more, "
                                        "passes the {3} bytes the decoder counts in an int",
                                        check.Width, check.Height, kGifRowsPastScreen,
                                        std::numeric_limits<int>::max());
            return;
        }
        uint64_t at = 13;
        auto skipTable = [&](unsigned flags) {
            if (flags & 0x80)
                at += 3 * (uint64_t{2} << (flags & 7));
        };
        // Leaves `at` past the empty sub-block from `at`, or past the
        // file's end when it is not there.
        auto skipSubBlocks = [&] {
            while (at < size && data[at] != 0)
                at += 1 + data[at];
            ++at;
        };
        const bool screenTable = data[10] & 0x80;
        skipTable(data[10]);
        for (;;)
        {
            if (at >= size)
            {
                check.Needed = at + 1;
                return;
            }
            const unsigned block = data[at++];
            if (block == 0x21)
            {
                // A graphic control extension of another length than 4
                // is skipped by its length alone, as the decoder does.
                if (at + 1 < size && data[at] == 0xF9 && data[at + 1] != 4)
                {
                    at += 2 + data[at + 1];
                    continue;
                }
                ++at;
                skipSubBlocks();
            }
            else if (block == 0x2C)
            {
                const uint64_t descriptor = at;
                at += 9;
                if (at > size)
                {
                    check.Needed = at + 2;
                    return;
                }
                const uint64_t left = Little16(data + descriptor), top = Little16(data + descriptor + 2);
                const uint64_t width = Little16(data + descriptor + 4), height = Little16(data + descriptor + 6);
                const unsigned flags = data[at - 1];
                if (left + width > check.Width || top + height > check.Height ||
                    (!(flags & 0x80) && !screenTable))
                {
                    // Outside the screen, or without colours: refused by
                    // the decoder after making the screen.
                    check.Broken = true;
                    return;
                }
                // The frame lies inside the screen, so the difference
                // is the part it leaves uncovered.
                const uint64_t screen = Times(check.Width, check.Height), frame = width * height;
                if (screen - frame > kGifMostUncovered)
                {
                    check.Refusal = fmt::format("its screen of {0} x {1} pixels is more than {2} pixels larger "
                                                "than its first frame ({3} x {4} pixels)",
                                                check.Width, check.Height, kGifMostUncovered, width, height);
                    return;
                }
                skipTable(flags);
                const LzwData lzw = WalkLzw(bytes, at);
                ++at; // the LZW code size
                skipSubBlocks();
                if (lzw.Broken)
                    check.Broken = true;
                else if (lzw.Pixels > frame + kGifMostPastFrame)
                    check.Refusal = fmt::format("its first frame's image data gives {0} pixels, more than the "
                                                "frame's {1} x {2} pixels and the {3} one code may give",
                                                lzw.Pixels, width, height, kGifMostPastFrame);
                else if (!lzw.Ended && at > size)
                    check.Needed = at; // cut before the frame's data ends
                else
                    check.Needed = size - lzw.Bytes + (LzwLeastBits(frame) + 7) / 8;
                return;
            }
            else
            {
                // The end of the file, or a block the decoder does not
                // know, before any image: it refuses the file after
                // making the screen.
                check.Broken = true;
                return;
            }
        }
    }
}
