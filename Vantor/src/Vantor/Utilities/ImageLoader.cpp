#include "Vantor/Utilities/ImageLoader.h"

#include <algorithm>
#include <bit>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <string_view>

#include <fmt/format.h>
#include <stb_image.h>

#include "Vantor/Log.h"
#include "Vantor/Utilities/FileSystem.h"

namespace Vantor::Utilities
{
    namespace
    {
        int32_t s_LargestSide = ImageLoader::kLargestSideWithoutContext;

        uint32_t Little16(const unsigned char* at) { return at[0] | (at[1] << 8); }
        uint32_t Little32(const unsigned char* at)
        {
            return at[0] | (at[1] << 8) | (at[2] << 16) | (static_cast<uint32_t>(at[3]) << 24);
        }

        bool StartsWith(std::string_view bytes, std::string_view magic)
        {
            return bytes.substr(0, magic.size()) == magic;
        }

        // What a file's header says about its image: its size, and the least
        // number of bytes a file holding that picture takes in its format; or
        // that its data breaks a rule the decoder checks only after making
        // the whole picture; or why it is refused although its bytes could
        // hold it (a cost that no data backs).
        struct ImageHeader
        {
            uint64_t Width = 0;
            uint64_t Height = 0;
            uint64_t Needed = 0;
            bool Broken = false;
            std::string Refusal;
        };

        // A binary PGM or PPM header ("P5" or "P6", width, height, largest
        // sample value), read as the decoder reads it: blanks and comments
        // between the numbers, and one character after the last number before
        // the samples. Numbers too large for 64 bits saturate.
        bool ReadPnmHeader(std::string_view bytes, ImageHeader& header)
        {
            if (!StartsWith(bytes, "P5") && !StartsWith(bytes, "P6"))
                return false;
            const uint64_t channels = bytes[1] == '6' ? 3 : 1;
            size_t at = 2;
            auto atEnd = [&] { return at >= bytes.size(); };
            auto next = [&]() -> char { return atEnd() ? '\0' : bytes[at++]; };
            auto isBlank = [](char c) {
                return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
            };
            char c = next();
            auto skipBlanks = [&] {
                for (;;)
                {
                    while (!atEnd() && isBlank(c))
                        c = next();
                    if (atEnd() || c != '#')
                        return;
                    while (!atEnd() && c != '\n' && c != '\r')
                        c = next();
                }
            };
            auto number = [&] {
                uint64_t value = 0;
                while (!atEnd() && c >= '0' && c <= '9')
                {
                    constexpr uint64_t most = std::numeric_limits<uint64_t>::max();
                    value = value > most / 20 ? most : value * 10 + static_cast<uint64_t>(c - '0');
                    c = next();
                }
                return value;
            };
            skipBlanks();
            header.Width = number();
            skipBlanks();
            header.Height = number();
            skipBlanks();
            const uint64_t largest = number();
            const uint64_t sampleBytes = largest > 255 ? 2 : 1;
            // Saturating, so that no product of the header's numbers wraps.
            const uint64_t limit = uint64_t{1} << 40;
            const uint64_t pixels = std::min(header.Width, limit) * std::min(header.Height, limit);
            header.Needed = at + std::min(pixels, limit) * channels * sampleBytes;
            return true;
        }

        // Products of a header's numbers saturate, so that no claim wraps.
        constexpr uint64_t kMuch = uint64_t{1} << 60;
        uint64_t Times(uint64_t a, uint64_t b)
        {
            return a != 0 && b > kMuch / a ? kMuch : std::min(a * b, kMuch);
        }

        // The bytes that hold pixels at best `most` pixels to `bytes` bytes.
        uint64_t Least(uint64_t pixels, uint64_t most, uint64_t bytes)
        {
            return Times((pixels + most - 1) / most, bytes);
        }

        const unsigned char* Data(std::string_view bytes)
        {
            return reinterpret_cast<const unsigned char*>(bytes.data());
        }
        uint32_t Big16(const unsigned char* at) { return (at[0] << 8) | at[1]; }
        uint32_t Big32(const unsigned char* at)
        {
            return (static_cast<uint32_t>(at[0]) << 24) | (at[1] << 16) | (at[2] << 8) | at[3];
        }

        // One packet of run-length coded pixels: the pixels it gives and the
        // bytes it takes; no bytes marks a packet the decoder refuses.
        struct Packet
        {
            uint64_t Pixels = 0;
            uint64_t Bytes = 0;
        };

        // Where a walk over packets stopped: past the last one, or, when the
        // file ends first, past it with pixels still to come; or at a packet
        // the decoder refuses.
        struct Runs
        {
            uint64_t At = 0;
            uint64_t Left = 0;
            bool Broken = false;

            bool Short(std::string_view bytes) const { return Left > 0 || At > bytes.size(); }
        };

        // Walks the packets from `at` until they give `pixels` pixels; the
        // packet reader is given the pixels still to come. Every packet takes
        // a byte at least, so the walk ends within the file's length.
        template <typename ReadPacket>
        Runs WalkRuns(std::string_view bytes, uint64_t at, uint64_t pixels, ReadPacket read)
        {
            while (pixels > 0)
            {
                if (at >= bytes.size())
                    return {at, pixels};
                const Packet packet = read(Data(bytes) + at, pixels);
                if (packet.Bytes == 0)
                    return {at, pixels, true};
                at += packet.Bytes;
                pixels -= packet.Pixels;
                if (at > bytes.size())
                    return {at, pixels};
            }
            return {at, 0};
        }

        // A PNG: every chunk up to the image end lies in the file, and the
        // image data can hold the rows (a filter byte each) once inflated:
        // deflate gives at most 258 bytes for the two bits of its shortest
        // length and distance codes.
        constexpr uint64_t kDeflateMostPerByte = 1032;

        void PngNeeded(std::string_view bytes, ImageHeader& header)
        {
            const auto* data = Data(bytes);
            uint64_t at = 8, imageData = 0, imageHeader = 0;
            for (;;)
            {
                if (at + 8 > bytes.size())
                {
                    header.Needed = at + 12;
                    return;
                }
                const uint64_t length = Big32(data + at);
                const std::string_view type = bytes.substr(at + 4, 4);
                if (type == "IEND")
                {
                    // The decoder stops at the end chunk's type: what follows
                    // it, its checksum, is never read.
                    at += 8;
                    break;
                }
                if (type == "IHDR" && length >= 13)
                    imageHeader = at + 8;
                if (type == "IDAT")
                    imageData += length;
                at += 12 + length;
                if (at > bytes.size())
                {
                    header.Needed = at;
                    return;
                }
            }
            if (imageHeader == 0)
                return; // the decoder refuses it before anything is allocated
            const unsigned depth = data[imageHeader + 8], colour = data[imageHeader + 9];
            const uint64_t samples = colour == 2 ? 3 : colour == 4 ? 2 : colour == 6 ? 4 : 1;
            const uint64_t row = 1 + (Times(Times(header.Width, samples), depth) + 7) / 8;
            header.Needed = at - imageData + Least(Times(row, header.Height), kDeflateMostPerByte, 1);
        }

        // An uncompressed BMP: the pixel rows start at the header's data
        // offset and each row is padded to four bytes. The decoder reads 1, 4,
        // 8, 16 or 24 bits a pixel, and 32 for any other count above 16; it
        // refuses other counts below 16 only after making the picture.
        void BmpNeeded(std::string_view bytes, ImageHeader& header)
        {
            const auto* data = Data(bytes);
            if (bytes.size() < 26)
                return;
            const uint32_t offset = Little32(data + 10);
            const uint32_t headerSize = Little32(data + 14);
            uint32_t bits = 0;
            uint32_t compression = 0;
            if (headerSize == 12)
                bits = Little16(data + 24);
            else if (bytes.size() >= 34)
            {
                bits = Little16(data + 28);
                compression = Little32(data + 30);
            }
            else
                return;
            if (compression != 0 && compression != 3)
                return; // refused by the decoder from the header
            if (bits > 16 && bits != 24)
                bits = 32;
            else if (bits != 1 && bits != 4 && bits != 8 && bits != 16 && bits != 24)
            {
                header.Broken = true;
                return;
            }
            const uint64_t rowBytes = (Times(header.Width, bits) + 31) / 32 * 4;
            header.Needed = uint64_t{offset} + Times(rowBytes, header.Height);
        }

        // A GIF's screen is made from no data at all: the decoder clears
        // and fills all of it (nine bytes a pixel) before and after drawing
        // the first frame. The part of the screen that the first frame does
        // not cover may hold this many pixels at most (64 MB of 4-byte
        // pixels); the frame's own pixels are bounded by its data.
        constexpr uint64_t kGifMostUncovered = uint64_t{1} << 24;

        // How a frame's LZW codes end, read as the decoder reads them: the
        // data bytes read up to the end code (or to the empty sub-block that
        // ends the data without one, or to the file's end), whether the end
        // code came, and whether the decoder would refuse a code.
        struct LzwData
        {
            uint64_t Bytes = 0;
            bool Ended = false;
            bool Broken = false;
        };

        // Walks the codes of the LZW data whose code size is at `at`, with
        // the decoder's rules: a clear code first, each later code at most
        // the next table entry, the code size growing as the table fills, a
        // table of 8192 entries at most between clear codes. No pixel is
        // made; the walk is as long as the data.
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
            uint32_t bits = 0, held = 0, blockLeft = 0;
            bool first = true, noPrevious = true;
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
                if (!noPrevious && ++avail > 8192)
                {
                    walk.Broken = true;
                    return walk;
                }
                if ((avail & mask) == 0 && avail <= 0x0FFF)
                {
                    ++codeSize;
                    mask = (1u << codeSize) - 1;
                }
                noPrevious = false;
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

        // A GIF: the screen and its colour table, then blocks up to the first
        // image: extensions, each a label and sub-blocks, then the image's
        // descriptor, colour table and LZW sub-blocks up to the empty one that
        // ends them. The decoder makes the whole screen and draws that image
        // (the first frame) into it, so the frame's LZW data, up to its end
        // code, must be able to give the frame's pixels; what follows the end
        // code is skipped by the decoder and is not counted.
        void GifNeeded(std::string_view bytes, ImageHeader& header)
        {
            const auto* data = Data(bytes);
            const uint64_t size = bytes.size();
            if (size < 13)
            {
                header.Needed = 13;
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
                    header.Needed = at + 1;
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
                        header.Needed = at + 2;
                        return;
                    }
                    const uint64_t left = Little16(data + descriptor), top = Little16(data + descriptor + 2);
                    const uint64_t width = Little16(data + descriptor + 4), height = Little16(data + descriptor + 6);
                    const unsigned flags = data[at - 1];
                    if (left + width > header.Width || top + height > header.Height ||
                        (!(flags & 0x80) && !screenTable))
                    {
                        // Outside the screen, or without colours: refused by
                        // the decoder after making the screen.
                        header.Broken = true;
                        return;
                    }
                    // The frame lies inside the screen, so the difference
                    // is the part it leaves uncovered.
                    const uint64_t screen = Times(header.Width, header.Height), frame = width * height;
                    if (screen - frame > kGifMostUncovered)
                    {
                        header.Refusal = fmt::format("its screen of {0} x {1} pixels is more than {2} pixels larger "
                                                     "than its first frame ({3} x {4} pixels)",
                                                     header.Width, header.Height, kGifMostUncovered, width, height);
                        return;
                    }
                    skipTable(flags);
                    const LzwData lzw = WalkLzw(bytes, at);
                    ++at; // the LZW code size
                    skipSubBlocks();
                    if (lzw.Broken)
                        header.Broken = true;
                    else if (!lzw.Ended && at > size)
                        header.Needed = at; // cut before the frame's data ends
                    else
                        header.Needed = size - lzw.Bytes + (LzwLeastBits(frame) + 7) / 8;
                    return;
                }
                else
                {
                    // The end of the file, or a block the decoder does not
                    // know, before any image: it refuses the file after
                    // making the screen.
                    header.Broken = true;
                    return;
                }
            }
        }

        // A PSD: the 26-byte header, three sections that each start with
        // their length, the compression, then the channels one after the
        // other (the decoder reads the first four): plain samples, or, after
        // a table of two bytes per row and channel, runs of up to 128 bytes,
        // each two bytes at least. The decoder refuses a run past the end of
        // its channel, but only after making the picture. A file without
        // channels holds no picture.
        void PsdNeeded(std::string_view bytes, ImageHeader& header)
        {
            const auto* data = Data(bytes);
            uint64_t at = 26;
            if (bytes.size() < at)
            {
                header.Needed = at;
                return;
            }
            for (int section = 0; section < 3; ++section)
            {
                if (at + 4 > bytes.size())
                {
                    header.Needed = at + 4 * (3 - section) + 2;
                    return;
                }
                at += 4 + uint64_t{Big32(data + at)};
            }
            if (at + 2 > bytes.size())
            {
                header.Needed = at + 2;
                return;
            }
            const unsigned compression = Big16(data + at);
            at += 2;
            const uint64_t stored = Big16(data + 12);
            const uint64_t read = std::clamp<uint64_t>(stored, 1, 4);
            const uint64_t pixels = Times(header.Width, header.Height);
            if (compression == 0)
            {
                header.Needed = at + Times(Times(pixels, read), Big16(data + 22) / 8);
                return;
            }
            if (compression != 1)
                return; // refused by the decoder from the header
            at += Times(Times(header.Height, stored), 2);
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
                    header.Broken = true;
                    return;
                }
                if (runs.Short(bytes))
                {
                    header.Needed = runs.At + Least(runs.Left + Times(read - channel - 1, pixels), 128, 2);
                    return;
                }
                at = runs.At;
            }
            header.Needed = at;
        }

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

        // Whether the decoder can take a JPEG's Huffman tables: it reads
        // them even when it reads only the header.
        bool JpegReadable(std::string_view bytes)
        {
            return !WalkJpeg(bytes, [&](unsigned marker, uint64_t segment, uint64_t end) {
                        return marker != 0xC4 || HuffmanTablesFit(bytes, segment, end);
                    }).Stopped;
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

        // A Radiance HDR: header lines up to an empty one, the size line,
        // then the rows: four bytes a pixel when the width is under 8 or
        // 32768 and over; else each row starts with a four-byte mark that
        // holds its width, then its four channels in runs of up to 127
        // bytes, two bytes each at least. A row without the mark is read,
        // from there, as the whole picture at four bytes a pixel. The decoder
        // refuses a mark of the wrong width or a run past the row's end, but
        // only after making the picture; and it never ends a row cut short,
        // as it reads the end of the file as copies of 0 bytes.
        void HdrNeeded(std::string_view bytes, ImageHeader& header)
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
            const uint64_t width = header.Width;
            const uint64_t plain = Times(Times(width, header.Height), 4);
            if (width < 8 || width >= 32768)
            {
                header.Needed = at + plain;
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
            for (uint64_t row = 0; row < header.Height; ++row)
            {
                const uint64_t later = header.Height - row - 1;
                if (at + 4 > size)
                {
                    header.Needed = at + Times(later + 1, leastRow);
                    return;
                }
                if (data[at] != 2 || data[at + 1] != 2 || (data[at + 2] & 0x80))
                {
                    header.Needed = at + plain;
                    return;
                }
                if (Big16(data + at + 2) != width)
                {
                    header.Broken = true;
                    return;
                }
                at += 4;
                for (uint64_t channel = 0; channel < 4; ++channel)
                {
                    const Runs runs = WalkRuns(bytes, at, width, readRun);
                    if (runs.Broken)
                    {
                        header.Broken = true;
                        return;
                    }
                    if (runs.Short(bytes))
                    {
                        header.Needed = runs.At + Least(runs.Left + (3 - channel) * width, 127, 2) +
                                        Times(later, leastRow);
                        return;
                    }
                    at = runs.At;
                }
            }
            header.Needed = at;
        }

        // A TGA (colour-mapped, true-colour or grey): the 18-byte header, the
        // image id, the colour map after the skip its header gives, then the
        // pixels: plain, or in packets of up to 128 pixels, each a count byte
        // and one pixel or as many pixels as it counts.
        void TgaNeeded(std::string_view bytes, ImageHeader& header)
        {
            const auto* data = Data(bytes);
            if (bytes.size() < 18)
            {
                header.Needed = 18;
                return;
            }
            const uint64_t pixelBytes = (data[16] + 7u) / 8u;
            uint64_t at = 18 + data[0];
            // The map holds as many entries as its length says; its first
            // entry's number takes no bytes.
            if (data[1])
                at += uint64_t{Little16(data + 5)} * ((data[7] + 7u) / 8u);
            const uint64_t pixels = Times(header.Width, header.Height);
            if (data[2] < 8)
            {
                header.Needed = at + Times(pixels, pixelBytes);
                return;
            }
            const Runs runs = WalkRuns(bytes, at, pixels, [&](const unsigned char* packet, uint64_t left) -> Packet {
                const uint64_t count = std::min<uint64_t>(1 + (*packet & 127), left);
                return {count, 1 + ((*packet & 128) ? 1 : count) * pixelBytes};
            });
            header.Needed = runs.At + Least(runs.Left, 128, 1 + pixelBytes);
        }

        // The formats the image library decodes, told apart by their first
        // bytes in the order the library tries them (binary PGM and PPM are
        // read before, TGA is what is left: its second byte is 0 or 1). A
        // format without a check is not taken: its files are refused.
        // Readable, where set, tells whether the library can be given the
        // file at all, even to read its header.
        struct ImageFormat
        {
            const char* Name;
            std::string_view Magic;
            void (*Check)(std::string_view bytes, ImageHeader& header);
            bool (*Readable)(std::string_view bytes) = nullptr;
        };

        constexpr ImageFormat kFormats[] = {
            {"PNG", "\x89PNG\r\n\x1A\n", PngNeeded},
            {"BMP", "BM", BmpNeeded},
            {"GIF", "GIF8", GifNeeded},
            {"PSD", "8BPS", PsdNeeded},
            {"Softimage PIC", "\x53\x80\xF6\x34", nullptr},
            {"JPEG", "\xFF\xD8", JpegNeeded, JpegReadable},
            {"JPEG", "\xFF\xFF", JpegNeeded, JpegReadable}, // fill bytes before the start-of-image marker
            {"Radiance HDR", "#?", HdrNeeded},
            {"TGA", "", TgaNeeded},
        };

        const ImageFormat& FormatOf(std::string_view bytes)
        {
            for (const ImageFormat& format : kFormats)
                if (StartsWith(bytes, format.Magic))
                    return format;
            return kFormats[std::size(kFormats) - 1];
        }
    }

    void ImageLoader::SetLargestSide(int32_t pixels)
    {
        s_LargestSide = pixels > 0 ? pixels : kLargestSideWithoutContext;
    }

    int32_t ImageLoader::LargestSide()
    {
        return s_LargestSide;
    }

    ImageLoader::ImageLoader(std::string path, bool flip) : Path(std::move(path))
    {
        // The flip setting is process-wide; it is set before every load.
        stbi_set_flip_vertically_on_load(flip ? 1 : 0);

        std::string bytes;
        bool refused = false;
        if (ReadWholeFile(Path, bytes) == FileRead::Done && !bytes.empty() &&
            bytes.size() <= static_cast<size_t>(std::numeric_limits<int>::max()))
        {
            const auto* data = reinterpret_cast<const stbi_uc*>(bytes.data());
            const int length = static_cast<int>(bytes.size());
            // The size is checked before anything is decoded: a header may
            // claim far more pixels than the file holds or a texture can take.
            ImageHeader header;
            int width = 0, height = 0, channels = 0;
            const bool pnm = ReadPnmHeader(bytes, header);
            const ImageFormat* format = pnm ? nullptr : &FormatOf(bytes);
            // A file the library would misread even in its header is
            // reported as unusable below without being given to it.
            const bool readable = !format || !format->Readable || format->Readable(bytes);
            const bool known = pnm || (readable && stbi_info_from_memory(data, length, &width, &height, &channels));
            if (!pnm)
            {
                // A BMP whose rows are stored top row first gives its height
                // as a negative number.
                header.Width = static_cast<uint64_t>(width);
                header.Height = static_cast<uint64_t>(std::abs(static_cast<int64_t>(height)));
                if (known && format->Check)
                    format->Check(bytes, header);
            }
            const auto largest = static_cast<uint64_t>(s_LargestSide);
            if (!known)
            {
                // Not an image the library reads: reported as unusable below.
            }
            else if (header.Width > largest || header.Height > largest)
            {
                VANTOR_CORE_ERROR("Image {0} refused: {1} x {2} pixels, larger than the largest texture ({3} x {3})",
                                  Path, header.Width, header.Height, largest);
                refused = true;
            }
            else if (format && !format->Check)
            {
                VANTOR_CORE_ERROR("Image {0} refused: {1} images are not supported", Path, format->Name);
                refused = true;
            }
            else if (header.Broken)
            {
                // Data the library refuses only after making the whole
                // picture: reported as unusable below.
            }
            else if (!header.Refusal.empty())
            {
                VANTOR_CORE_ERROR("Image {0} refused: {1}", Path, header.Refusal);
                refused = true;
            }
            else if (header.Needed > bytes.size())
            {
                VANTOR_CORE_ERROR("Image {0} refused: its header claims {1} x {2} pixels, which need at least {3} bytes "
                                  "of file, but the file holds {4} bytes",
                                  Path, header.Width, header.Height, header.Needed, bytes.size());
                refused = true;
            }
            else
            {
                Pixels = stbi_load_from_memory(data, length, &width, &height, &channels, 0);
                Width = width;
                Height = height;
                Channels = channels;
            }
        }

        if (!Pixels || Width <= 0 || Height <= 0)
        {
            // Project data may name a missing or broken image: report it as an
            // error and leave the image empty instead of stopping the program.
            if (!refused)
                VANTOR_CORE_ERROR("Failed to load image! {0}", Path);
            if (Pixels)
                stbi_image_free(Pixels);
            Pixels = nullptr;
            Width = Height = Channels = 0;
        }
    }

    ImageLoader::~ImageLoader()
    {
        if (Pixels)
            stbi_image_free(Pixels);
    }
}
