#include "Vantor/Utilities/Image/FormatChecks.h"

#include <vector>

#include <fmt/format.h>
#include <zlib.h>

namespace Vantor::Utilities::Image
{
    namespace
    {
        // Deflate gives at most 258 bytes for the two bits of its shortest
        // length and distance codes.
        constexpr uint64_t kDeflateMostPerByte = 1032;

        // The buffer the image data is inflated through, to be counted.
        constexpr uint64_t kInflateBuffer = uint64_t{1} << 16;

        // Where a walk over a PNG's chunks ended: past the end chunk's type,
        // where the decoder stops (what follows it, its checksum, is never
        // read); or, when the file ends first, at the least size the file
        // would need.
        struct ChunkWalk
        {
            uint64_t At = 0;
            bool Ended = false;
        };

        // Walks the chunks from the signature, giving `visit` each chunk
        // before the end chunk: its type, where its data starts and its
        // length, which may run past the file's end (the walk ends there).
        template <typename Visit>
        ChunkWalk WalkChunks(std::string_view bytes, Visit visit)
        {
            uint64_t at = 8;
            for (;;)
            {
                if (at + 8 > bytes.size())
                    return {at + 12};
                const uint64_t length = Big32(Data(bytes) + at);
                const std::string_view type = bytes.substr(at + 4, 4);
                if (type == "IEND")
                    return {at + 8, true};
                visit(type, at + 8, length);
                at += 12 + length;
                if (at > bytes.size())
                    return {at};
            }
        }

        // The bytes of a picture's rows once inflated: each row a filter byte
        // and its samples' bits rounded up to whole bytes. An interlaced
        // picture is stored as seven smaller ones (Adam7), each with its own
        // rows; a pass without pixels has no rows.
        uint64_t RowBytes(uint64_t width, uint64_t height, uint64_t bitsPerPixel, bool interlaced)
        {
            auto rows = [&](uint64_t columns, uint64_t count) {
                return columns == 0 ? 0 : Times(count, 1 + (Times(columns, bitsPerPixel) + 7) / 8);
            };
            if (!interlaced)
                return rows(width, height);
            struct Pass
            {
                uint64_t X, Y, StepX, StepY;
            };
            constexpr Pass kAdam7[] = {{0, 0, 8, 8}, {4, 0, 8, 8}, {0, 4, 4, 8}, {2, 0, 4, 4},
                                       {0, 2, 2, 4}, {1, 0, 2, 2}, {0, 1, 1, 2}};
            uint64_t bytes = 0;
            for (const Pass& pass : kAdam7)
            {
                const uint64_t columns = width > pass.X ? (width - pass.X + pass.StepX - 1) / pass.StepX : 0;
                const uint64_t count = height > pass.Y ? (height - pass.Y + pass.StepY - 1) / pass.StepY : 0;
                bytes += count == 0 ? 0 : rows(columns, count);
            }
            return std::min(bytes, kMuch);
        }

        // How far a PNG's image data inflates, as far as it was followed,
        // and whether zlib found it broken: where zlib stops, the decoder
        // may go on (it takes some codes zlib refuses), so such data is
        // never given to it.
        struct Inflated
        {
            uint64_t Bytes = 0;
            bool Broken = false;
        };

        // Inflates the image data, the image data chunks' data in order,
        // through a small buffer, and stops once past `most` bytes. The data
        // is a zlib stream (raw deflate in Apple's CgBI files); its two
        // header bytes are skipped and its checksum is not read, as by the
        // decoder. Data that ends before its last block counts as far as it
        // goes, as the decoder inflates it so before it fails.
        Inflated Inflate(std::string_view bytes, bool zlibHeader, uint64_t most)
        {
            Inflated inflated;
            z_stream stream{};
            if (inflateInit2(&stream, -MAX_WBITS) != Z_OK)
                return inflated;
            // A buffer that one more byte than `most` fills needs no more.
            std::vector<Bytef> out(std::min(most + 1, kInflateBuffer));
            uint64_t skip = zlibHeader ? 2 : 0;
            bool done = false;
            WalkChunks(bytes, [&](std::string_view type, uint64_t start, uint64_t length) {
                if (done || type != "IDAT")
                    return;
                const uint64_t skipped = std::min(skip, length);
                skip -= skipped;
                stream.next_in = const_cast<Bytef*>(Data(bytes) + start + skipped);
                stream.avail_in = static_cast<uInt>(length - skipped);
                do
                {
                    stream.next_out = out.data();
                    stream.avail_out = static_cast<uInt>(out.size());
                    const int result = inflate(&stream, Z_NO_FLUSH);
                    inflated.Bytes += out.size() - stream.avail_out;
                    inflated.Broken = result == Z_DATA_ERROR;
                    done = inflated.Bytes > most || (result != Z_OK && result != Z_BUF_ERROR);
                } while (!done && stream.avail_out == 0);
            });
            inflateEnd(&stream);
            return inflated;
        }
    }

    // A PNG: every chunk up to the image end lies in the file, and the
    // image data can hold the rows once inflated; inflated, it gives no
    // more than the rows and one row of slack, which some writers leave
    // (the decoder inflates all of it, however much that is). The decoder's
    // budget bounds what its own inflate gives, and so the time it takes
    // to give it, but not all of that inflate's time: it builds its code
    // tables anew for each deflate block, whether the block gives bytes or
    // none. So this count stays, and refuses a stream past its rows at
    // once, without waiting for the budget.
    void CheckPng(std::string_view bytes, ImageCheck& check)
    {
        uint64_t imageData = 0, imageHeader = 0;
        bool zlibHeader = true;
        const ChunkWalk walk = WalkChunks(bytes, [&](std::string_view type, uint64_t start, uint64_t length) {
            if (type == "IHDR" && length >= 13)
                imageHeader = start;
            if (type == "IDAT")
                imageData += length;
            if (type == "CgBI")
                zlibHeader = false;
        });
        if (!walk.Ended)
        {
            check.Needed = walk.At;
            return;
        }
        if (imageHeader == 0)
            return; // the decoder refuses it before anything is allocated
        // The decoder gathers all image data, to the end chunk, before it
        // inflates any.
        check.Copied = imageData;
        const auto* data = Data(bytes);
        const unsigned depth = data[imageHeader + 8], colour = data[imageHeader + 9];
        const bool interlaced = data[imageHeader + 12] == 1;
        const uint64_t samples = colour == 2 ? 3 : colour == 4 ? 2 : colour == 6 ? 4 : 1;
        const uint64_t row = 1 + (Times(Times(check.Width, samples), depth) + 7) / 8;
        check.Needed = walk.At - imageData + Least(Times(row, check.Height), kDeflateMostPerByte, 1);
        if (check.Needed > bytes.size())
            return;
        const uint64_t rows = RowBytes(check.Width, check.Height, samples * depth, interlaced);
        const uint64_t most = rows + row;
        const Inflated inflated = Inflate(bytes, zlibHeader, most);
        if (inflated.Broken)
            check.Broken = true;
        else if (inflated.Bytes > most)
            check.Refusal = fmt::format("its image data inflates to more than {0} bytes, the {1} bytes its rows of "
                                        "{2} x {3} pixels take and one row more",
                                        most, rows, check.Width, check.Height);
    }
}
