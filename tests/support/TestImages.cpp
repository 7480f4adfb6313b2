/*
 * Builds image files byte by byte, on disk or in memory, in PNG, GIF, BMP, TGA, PSD, HDR, PNM and
 * JPEG form, with sample values drawn from the Pixel formula so each file's content is fixed.
 * Small writers shared by the format builders handle big- and little-endian numbers, PNG chunks,
 * stored zlib streams and rows of packed bits. PNG and GIF are split into one step that makes the
 * coded data and one that wraps any data in the container, so a test can hand the wrapper data of
 * its own. JPEG samples come either from fixed byte arrays or from FlatJpegFile, which writes
 * every block by hand. ValidImageSamples gathers one sample per case, each with a name, a width,
 * height and channel count, and the bytes.
 */
#include "support/TestImages.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <utility>

#include <stb_image_write.h>
#include <zlib.h>

namespace VantorTest
{
    // A fixed mix of position, channel and seed, kept to its low 8 bits: the next column adds 37
    // and the next channel 59 (mod 256), so neighbours always differ. For example x 1, y 0, c 0,
    // seed 0 gives 37 + 11 = 48.
    unsigned char Pixel(int x, int y, int c, int seed)
    {
        return static_cast<unsigned char>((x * 37 + y * 101 + c * 59 + seed * 13 + 11) & 0xFF);
    }

    void WriteImage(const std::string& path, int width, int height, int channels, int seed)
    {
        // Samples are interleaved, a pixel's channels together, rows top to bottom; the size is
        // computed in int, so width * height * channels must fit in one.
        std::vector<unsigned char> data(static_cast<size_t>(width * height * channels));
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x)
                for (int c = 0; c < channels; ++c)
                    data[static_cast<size_t>((y * width + x) * channels + c)] = Pixel(x, y, c, seed);
        // Only a lower-case ".jpg" ending picks JPEG, at quality 100; any other path, ".jpeg"
        // included, is written as PNG with a row stride of width * channels.
        const bool jpg = path.size() > 4 && path.substr(path.size() - 4) == ".jpg";
        const int ok = jpg ? stbi_write_jpg(path.c_str(), width, height, channels, data.data(), 100)
                           : stbi_write_png(path.c_str(), width, height, channels, data.data(), width * channels);
        // stb returns 0 when it cannot write; ASSERT_NE returns from this helper only, so the
        // calling test goes on unless it checks for a fatal failure itself.
        ASSERT_NE(ok, 0) << path;
    }

    namespace
    {
        // Writes the low `bytes` bytes of value, most significant first when bigEndian; any higher
        // bytes are dropped. For example 0x0102 in 2 bytes gives 01 02 big-endian and 02 01
        // little-endian.
        void PutNumber(std::string& out, uint32_t value, int bytes, bool bigEndian)
        {
            for (int i = 0; i < bytes; ++i)
                out.push_back(static_cast<char>(value >> (8 * (bigEndian ? bytes - 1 - i : i))));
        }

        // zlib's CRC-32 of the whole string, started from 0, as a PNG chunk's checksum needs.
        uint32_t Crc32(const std::string& bytes)
        {
            return static_cast<uint32_t>(
                crc32(0, reinterpret_cast<const Bytef*>(bytes.data()), static_cast<uInt>(bytes.size())));
        }

        // Lays out a PNG chunk: a big-endian length that counts the data alone, then type and
        // data, then the CRC taken over type and data together, the length left out of it.
        void PutPngChunk(std::string& file, const char* type, const std::string& data)
        {
            PutNumber(file, static_cast<uint32_t>(data.size()), 4, true);
            const std::string body = type + data;
            file += body;
            PutNumber(file, Crc32(body), 4, true);
        }

        // Stored (uncompressed) deflate blocks in a zlib stream.
        std::string StoredZlib(const std::string& raw)
        {
            // After the two header bytes, each block starts with one byte whose low bit marks the
            // last block (deflate type 00, stored), then LEN and its ones' complement NLEN as
            // little-endian 16-bit numbers.
            std::string out("\x78\x01", 2);
            size_t at = 0;
            do
            {
                // A stored block holds at most 65535 bytes, so 70000 raw bytes give blocks of
                // 65535 and 4465. The do-while still writes one final block, empty, when raw is
                // empty.
                const size_t size = std::min<size_t>(raw.size() - at, 65535);
                out.push_back(at + size == raw.size() ? 1 : 0);
                PutNumber(out, static_cast<uint32_t>(size), 2, false);
                PutNumber(out, static_cast<uint32_t>(~size & 0xFFFF), 2, false);
                out += raw.substr(at, size);
                at += size;
            } while (at < raw.size());
            // Adler-32 of the raw bytes, modulo 65521, written big-endian with b in the high half:
            // for a single byte of 1, a = 2 and b = 2, giving 0x00020002.
            uint32_t a = 1, b = 0;
            for (unsigned char byte : raw)
            {
                a = (a + byte) % 65521;
                b = (b + a) % 65521;
            }
            PutNumber(out, (b << 16) | a, 4, true);
            return out;
        }

        // Packs samples of `depth` bits, first sample in the highest bits.
        class BitRow
        {
        public:
            explicit BitRow(int depth) : m_Depth(depth) {}
            // Each sample must fit in m_Depth bits; higher bits would be ORed over samples still
            // held and corrupt them.
            void Put(uint32_t sample)
            {
                // 16-bit samples skip the bit buffer and go out as two big-endian bytes; since
                // m_Depth is fixed, a row never mixes them with smaller samples.
                if (m_Depth == 16)
                {
                    PutNumber(m_Bytes, sample, 2, true);
                    return;
                }
                // Old bits stay in m_Bits but are never read again: each byte written is the 8
                // bits just below the m_Held newest ones. At depth 2, samples 3, 0, 1, 2 give the
                // bits 11 00 01 10, the byte 0xC6.
                m_Bits = (m_Bits << m_Depth) | sample;
                for (m_Held += m_Depth; m_Held >= 8; m_Held -= 8)
                    m_Bytes.push_back(static_cast<char>(m_Bits >> (m_Held - 8)));
            }
            std::string Finish()
            {
                // A part byte has its held bits moved to the top and zeros below: 1-bit samples 1,
                // 0, 1 give 0xA0.
                if (m_Held > 0)
                    m_Bytes.push_back(static_cast<char>(m_Bits << (8 - m_Held)));
                // Held bits are dropped so a reused BitRow starts on a fresh byte; m_Bytes is
                // moved out, leaving it valid but unspecified.
                m_Held = 0;
                return std::move(m_Bytes);
            }

        private:
            int m_Depth;
            // The bits not yet written sit in its low m_Held bits.
            uint32_t m_Bits = 0;
            // The count of unwritten bits in m_Bits, below 8 whenever Put or Finish has returned.
            int m_Held = 0;
            std::string m_Bytes;
        };
    }

    // Builds a PNG whose image data is deflated only as stored blocks, so every filtered row byte
    // appears as is in the IDAT data. extraBytes zero bytes follow the last row inside the zlib
    // stream; chunkBytes and paletteEntries pass through to PngAround.
    std::string PngFile(int width, int height, int colour, int depth, bool interlaced, size_t chunkBytes,
                        size_t extraBytes, int paletteEntries)
    {
        // Samples per pixel by PNG colour type: 2 (RGB) has 3, 4 (grey and alpha) 2, 6 (RGBA) 4,
        // and grey (0), palette (3) or any other value 1.
        const int channels = colour == 2 ? 3 : colour == 4 ? 2 : colour == 6 ? 4 : 1;
        // The largest sample the depth can hold, for example 15 at depth 4.
        const uint32_t largest = depth == 16 ? 0xFFFF : (1u << depth) - 1;
        // A 16-bit sample has Pixel as its high byte and Pixel XOR 0x5A as its low one, so the two
        // bytes differ; smaller depths take Pixel modulo largest + 1, which also keeps palette
        // indices inside the default palette of 2^depth entries.
        auto sample = [&](int x, int y, int c) -> uint32_t {
            if (depth == 16)
                return (Pixel(x, y, c) << 8) | (Pixel(x, y, c) ^ 0x5A);
            return Pixel(x, y, c) % (largest + 1);
        };
        // Adam7: each pass's first column and row, and steps; one pass of
        // every pixel when not interlaced.
        struct Pass
        {
            int X, Y, StepX, StepY;
        };
        const std::vector<Pass> passes = interlaced ? std::vector<Pass>{{0, 0, 8, 8}, {4, 0, 8, 8}, {0, 4, 4, 8},
                                                                        {2, 0, 4, 4}, {0, 2, 2, 4}, {1, 0, 2, 2},
                                                                        {0, 1, 1, 2}}
                                                    : std::vector<Pass>{{0, 0, 1, 1}};
        std::string raw;
        // Each pass's rows follow those of the pass before in one stream, each row only as wide as
        // the pass's columns.
        for (const Pass& pass : passes)
        {
            // A pass with no column inside the image adds no rows, not even filter bytes. For a 3
            // x 2 image the second pass (column 4) is skipped here, and passes starting on row 4
            // add nothing since their y loop never runs.
            if (pass.X >= width)
                continue;
            for (int y = pass.Y; y < height; y += pass.StepY)
            {
                raw.push_back(0); // no filter
                // A fresh BitRow per row, so each row starts on a byte boundary and its last byte
                // is padded with zero bits.
                BitRow row(depth);
                for (int x = pass.X; x < width; x += pass.StepX)
                    for (int c = 0; c < channels; ++c)
                        row.Put(sample(x, y, c));
                raw += row.Finish();
            }
        }
        // Bytes past the last row, still inside the zlib data, for data that runs on beyond the
        // image.
        raw.append(extraBytes, '\0');
        return PngAround(width, height, colour, depth, interlaced, StoredZlib(raw), chunkBytes, paletteEntries);
    }

    // Wraps already-compressed image data in the signature, IHDR, a PLTE for palette images, IDAT
    // chunks and IEND, and never checks that data matches the header, so any stream can be packed.
    std::string PngAround(int width, int height, int colour, int depth, bool interlaced, const std::string& data,
                          size_t chunkBytes, int paletteEntries)
    {
        // Used only for the default palette length: 2^depth entries, for example 16 at depth 4.
        const uint32_t largest = depth == 16 ? 0xFFFF : (1u << depth) - 1;
        std::string header;
        PutNumber(header, static_cast<uint32_t>(width), 4, true);
        PutNumber(header, static_cast<uint32_t>(height), 4, true);
        // Compression and filter method are both 0; the interlace byte is 1 for Adam7, else 0.
        header += {static_cast<char>(depth), static_cast<char>(colour), 0, 0, static_cast<char>(interlaced ? 1 : 0)};
        // The 8-byte PNG signature.
        std::string file("\x89PNG\r\n\x1A\n", 8);
        PutPngChunk(file, "IHDR", header);
        // Only colour type 3 gets a PLTE chunk.
        if (colour == 3)
        {
            std::string palette;
            // paletteEntries of 0 or less means one entry per possible index; a positive count can
            // make the palette shorter or longer than the depth allows.
            const uint32_t entries = paletteEntries > 0 ? static_cast<uint32_t>(paletteEntries) : largest + 1;
            for (uint32_t i = 0; i < entries; ++i)
                palette += {static_cast<char>(i * 7), static_cast<char>(255 - i), static_cast<char>(i * 3)};
            PutPngChunk(file, "PLTE", palette);
        }
        // chunkBytes 0 puts all data in one IDAT; otherwise chunks of that size with a shorter
        // last one, so 20 bytes at 7 give 7, 7 and 6. Empty data gives no IDAT chunk at all, since
        // the loop never runs.
        const size_t step = chunkBytes == 0 ? data.size() : chunkBytes;
        for (size_t at = 0; at < data.size(); at += step)
            PutPngChunk(file, "IDAT", data.substr(at, step));
        // IEND carries no data: a zero length, its type and the CRC of the type.
        PutPngChunk(file, "IEND", "");
        return file;
    }

    // LZW-codes palette indices as a GIF encoder does, with each index below 2^codeSize and no
    // code above 4095, then hands the codes to GifCodeBlocks. Empty input gives only a clear code
    // and an end code.
    std::string GifLzwBlocks(const std::vector<uint8_t>& indices, int codeSize)
    {
        // Clear and end follow the index values: with codeSize 2 they are 4 and 5, and new strings
        // take codes from 6.
        const uint32_t clear = 1u << codeSize, end = clear + 1;
        // The code of each string and one more index, by the string's code:
        // 0 where the table has none.
        std::vector<uint16_t> table(4096 * clear, 0);
        uint32_t next = clear + 2;
        // The code stream opens with a clear code.
        std::vector<uint16_t> codes{static_cast<uint16_t>(clear)};
        // -1 until the first index is read; after that the code of the longest string matched so
        // far, an index being its own one-pixel string.
        int64_t prefix = -1;
        for (uint8_t index : indices)
        {
            if (prefix < 0)
            {
                prefix = index;
                continue;
            }
            // The slot for the current string extended by index; prefix stays below 4096, and with
            // index below clear the product stays inside the 4096 * clear table.
            uint16_t& longer = table[prefix * clear + index];
            // A string already in the table: go on extending it instead of writing a code.
            if (longer != 0)
            {
                prefix = longer;
                continue;
            }
            // No entry yet: write the matched string's code, give the longer string the next free
            // code, and start over from this index. With codeSize 2 and indices 1, 1, 1 this
            // writes 1, makes 6 the string 1 1, matches 6 on the third index, and the codes end up
            // 4, 1, 6, 5.
            codes.push_back(static_cast<uint16_t>(prefix));
            longer = static_cast<uint16_t>(next++);
            // Once code 4095 is given out the table is full: a clear code is written and the table
            // emptied, so the decoder starts its own table over at the same point.
            if (next == 4096)
            {
                codes.push_back(static_cast<uint16_t>(clear));
                std::fill(table.begin(), table.end(), 0);
                next = clear + 2;
            }
            prefix = index;
        }
        // Writes the last matched string; prefix is still -1 only when indices was empty.
        if (prefix >= 0)
            codes.push_back(static_cast<uint16_t>(prefix));
        codes.push_back(static_cast<uint16_t>(end));
        return GifCodeBlocks(codes, codeSize);
    }

    // Packs codes into GIF's bit stream, first code in the lowest bits, at the widths a decoder
    // would read them, then cuts the bytes into sub-blocks. Any code sequence is accepted, so a
    // stream no encoder would write can be built.
    std::string GifCodeBlocks(const std::vector<uint16_t>& codes, int codeSize)
    {
        const uint32_t clear = 1u << codeSize, end = clear + 1;
        // The code size as the decoder keeps it: it adds a table entry with
        // every code after the first since a clear code, and widens its
        // codes when the entries reach a power of two.
        uint32_t width = codeSize + 1, avail = clear + 2;
        // True at the start and right after a clear: the next code adds no table entry, so avail
        // stays as it is.
        bool afterClear = true;
        std::string data;
        // bits holds the held unwritten bits at its low end; held stays below 8 between codes, so
        // a 12-bit code fits well within 32 bits.
        uint32_t bits = 0, held = 0;
        for (uint16_t code : codes)
        {
            // Each code goes in above the held bits and whole bytes leave from the bottom: at
            // width 3, codes 4 then 1 make the low six bits 001100.
            bits |= uint32_t{code} << held;
            for (held += width; held >= 8; held -= 8, bits >>= 8)
                data.push_back(static_cast<char>(bits & 0xFF));
            // The clear code itself goes out at the old width; only the codes after it return to
            // codeSize + 1 bits.
            if (code == clear)
            {
                width = codeSize + 1;
                avail = clear + 2;
                afterClear = true;
                continue;
            }
            // The end code neither adds an entry nor widens the codes.
            if (code == end)
                continue;
            // Every code after the first since a clear adds one entry to the decoder's table.
            if (!afterClear)
                ++avail;
            afterClear = false;
            // Widens when the entry count reaches 2^width: from a clear with codeSize 2, the first
            // code leaves avail at 6, the second makes it 7, the third 8, so codes after the third
            // take 4 bits. At 12 bits avail can reach 4096 without widening, so width never passes
            // 12.
            if ((avail & ((1u << width) - 1)) == 0 && avail <= 0x0FFF)
                ++width;
        }
        // The last part byte goes out with zero bits above the final code.
        if (held > 0)
            data.push_back(static_cast<char>(bits));
        std::string blocks;
        // Sub-blocks of at most 255 bytes, each led by its length byte: 600 bytes give 255, 255
        // and 90, followed by the zero-length block that ends the data.
        for (size_t at = 0; at < data.size(); at += 255)
        {
            const std::string block = data.substr(at, 255);
            blocks += static_cast<char>(block.size()) + block;
        }
        return blocks + '\0';
    }

    // Codes for a frame of pixel index 0 at code size 2, each code after the first being the very
    // entry the decoder is about to make, so each string is one pixel longer than the last. No end
    // code is written; the caller appends it.
    std::vector<uint16_t> GrowingGifCodes(uint64_t pixels)
    {
        // At code size 2 the clear code is 4, the end code 5 and the first new entry 6.
        constexpr uint16_t kClear = 4;
        std::vector<uint16_t> codes{kClear};
        // The string of k pixels is entry kClear + k of the table.
        for (uint16_t length = 1; length <= pixels && kClear + length < 4096; ++length)
        {
            // Length 1 is the single pixel 0; from length 2 on, code kClear + length is not in the
            // table yet, so the decoder takes the previous string plus its first pixel: code 6
            // gives 0 0, code 7 gives 0 0 0.
            codes.push_back(length == 1 ? 0 : kClear + length);
            // The loop stops when the next string would be longer than the pixels left, or its
            // code would reach 4096; 105 pixels take lengths 1 to 14 exactly, leaving none.
            pixels -= length;
        }
        // Any pixels left go out as single 0 codes, one per pixel.
        codes.insert(codes.end(), pixels, 0);
        return codes;
    }

    // Writes a GIF89a file: screen size, a global table of four colours, then for each frame the
    // same fixed 8 bytes, an image descriptor and LZW data at minimum code size 2, and the ';'
    // trailer. A frame with Codes set has them written as given; otherwise its Indices are
    // LZW-coded.
    std::string GifFile(int screenWidth, int screenHeight, const std::vector<GifFrame>& frames)
    {
        std::string file = "GIF89a";
        // Screen width and height, little-endian like every GIF number.
        PutNumber(file, static_cast<uint32_t>(screenWidth), 2, false);
        PutNumber(file, static_cast<uint32_t>(screenHeight), 2, false);
        file += std::string("\x81\0\0", 3); // a table of four colours, background 0
        // The four colours' 12 bytes, three per colour.
        file += std::string("\0\0\0\xFF\0\0\0\xFF\0\0\0\xFF", 12);
        for (const GifFrame& frame : frames)
        {
            file += std::string("\x21\xF9\x04\x04\x0A\0\0\0", 8);
            // The image separator, then the frame's place and size; nothing checks that the frame
            // lies inside the screen.
            file += ',';
            PutNumber(file, static_cast<uint32_t>(frame.Left), 2, false);
            PutNumber(file, static_cast<uint32_t>(frame.Top), 2, false);
            PutNumber(file, static_cast<uint32_t>(frame.Width), 2, false);
            PutNumber(file, static_cast<uint32_t>(frame.Height), 2, false);
            // 0x40 marks the frame's rows as stored interlaced; the local colour table bit stays
            // clear.
            file += static_cast<char>(frame.Interlaced ? 0x40 : 0);
            // LZW minimum code size 2, matching indices 0 to 3.
            file += '\2';
            // Given codes skip the encoder, for streams it would never produce.
            if (!frame.Codes.empty())
            {
                file += GifCodeBlocks(frame.Codes, 2);
                continue;
            }
            std::vector<int> rows;
            // Interlaced frames are coded in GIF's pass order: every 8th row from 0, every 8th
            // from 4, every 4th from 2, then every 2nd from 1; at height 19 that begins 0, 8, 16,
            // 4, 12, 2, 6, 10.
            if (frame.Interlaced)
            {
                for (auto [first, step] : {std::pair{0, 8}, {4, 8}, {2, 4}, {1, 2}})
                    for (int y = first; y < frame.Height; y += step)
                        rows.push_back(y);
            }
            else
                for (int y = 0; y < frame.Height; ++y)
                    rows.push_back(y);
            // Whole rows are copied in that order from Indices, which holds rows top to bottom;
            // Indices needs at least Width * Height entries.
            std::vector<uint8_t> indices;
            for (int y : rows)
                indices.insert(indices.end(), frame.Indices.begin() + y * frame.Width,
                               frame.Indices.begin() + (y + 1) * frame.Width);
            file += GifLzwBlocks(indices, 2);
        }
        return file + ';';
    }

    // Fills a frame with indices 0 to 3 from Pixel in row order, so the LZW coder sees varied
    // strings; Codes stays empty, so GifFile codes the Indices.
    GifFrame PatternFrame(int left, int top, int width, int height, bool interlaced)
    {
        GifFrame frame{left, top, width, height, {}, interlaced};
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x)
                frame.Indices.push_back(Pixel(x, y, 0) % 4);
        return frame;
    }

    // Writes an uncompressed BMP: paletted at 8 bits or fewer, with a grey ramp palette and
    // indices counting up through the pixels, or 24 and 32 bits from Pixel bytes.
    // palette.HeaderSize 12 picks the 12-byte header form; any other size is the 40-byte form
    // padded with zeros up to that size.
    std::string BmpFile(int width, int height, int bits, bool topRowFirst, const BmpPalette& palette)
    {
        // The palette length: none above 8 bits, else palette.Colours, or 2^bits when that is 0.
        const uint32_t colours = bits > 8 ? 0 : palette.Colours ? palette.Colours : 1u << bits;
        // Pixel indices cycle through this many values, all the palette when 0: with 16 of 20
        // colours the pixels use entries 0 to 15 only.
        const uint32_t indices = palette.Indices ? palette.Indices : colours;
        const bool oldest = palette.HeaderSize == 12;
        // The 12-byte header form takes 3-byte palette entries, all others 4.
        const uint32_t entryBytes = oldest ? 3 : 4;
        // Rows are padded to a multiple of 4 bytes: 13 pixels at 4 bits need 52 bits, 7 bytes,
        // stored in 8; 7 pixels at 24 bits take 21 bytes, stored in 24.
        const uint32_t rowBytes = (static_cast<uint32_t>(width) * bits + 31) / 32 * 4;
        // Pixel data starts after the 14-byte file header, the info header and the palette: 14 +
        // 40 + 4 * 16 = 118 for a 40-byte header at 4 bits.
        const uint32_t offset = 14 + palette.HeaderSize + entryBytes * colours;
        std::string file = "BM";
        // File size in bytes.
        PutNumber(file, offset + rowBytes * height, 4, false);
        // Two reserved 16-bit fields, both 0.
        PutNumber(file, 0, 4, false);
        PutNumber(file, offset, 4, false);
        // The info header opens with its own size, which tells a reader which form follows.
        PutNumber(file, palette.HeaderSize, 4, false);
        if (oldest)
        {
            // 16-bit width and height, one plane, then the bits per pixel.
            PutNumber(file, static_cast<uint32_t>(width), 2, false);
            PutNumber(file, static_cast<uint32_t>(height), 2, false);
            PutNumber(file, 1, 2, false);
            PutNumber(file, static_cast<uint32_t>(bits), 2, false);
        }
        else
        {
            PutNumber(file, static_cast<uint32_t>(width), 4, false);
            // A negative height marks rows as stored top row first; the cast keeps its
            // two's-complement bits.
            PutNumber(file, static_cast<uint32_t>(topRowFirst ? -height : height), 4, false);
            PutNumber(file, 1, 2, false);
            PutNumber(file, static_cast<uint32_t>(bits), 2, false);
            PutNumber(file, 0, 4, false); // no compression
            // Size of the pixel data, padding included; the 8 zero bytes after it leave both
            // resolutions unset.
            PutNumber(file, rowBytes * height, 4, false);
            file += std::string(8, '\0');
            // Colours in the palette, then 0 important colours.
            PutNumber(file, colours, 4, false);
            PutNumber(file, 0, 4, false);
            file += std::string(palette.HeaderSize - 40, '\0'); // no masks, colour space or profile
        }
        for (uint32_t i = 0; i < colours; ++i)
        {
            // A grey ramp from 0 to 255 across the palette, so 16 colours step by 17; a one-colour
            // palette is grey 128, which also keeps colours - 1 from being a zero divisor.
            const auto grey = static_cast<char>(colours == 1 ? 128 : i * 255 / (colours - 1));
            file += {grey, grey, grey};
            // 4-byte entries end with a zero byte.
            if (!oldest)
                file += '\0';
        }
        for (int stored = 0; stored < height; ++stored)
        {
            // Stored row `stored` holds image row y: bottom row first unless topRowFirst, so pixel
            // values follow image rows either way.
            const int y = topRowFirst ? stored : height - 1 - stored;
            // Above 8 bits the row is built a byte at a time.
            BitRow row(bits <= 8 ? bits : 8);
            for (int x = 0; x < width; ++x)
            {
                if (bits <= 8)
                    row.Put(static_cast<uint32_t>(y * width + x) % indices);
                else
                    for (int c = 0; c < bits / 8; ++c)
                        row.Put(Pixel(x, y, c));
            }
            // The bits after the row's last pixel, set: they are no pixel's.
            for (int x = width * bits; bits < 8 && x % 8 != 0; x += bits)
                row.Put((1u << bits) - 1);
            // For 13 pixels at 1 bit the padding loop adds three 1 bits; at 4 bits one sample of
            // 15; at 8 bits and more none.
            std::string bytes = row.Finish();
            // The row is then brought up to its 4-byte multiple with 0xFF bytes, set like the bits
            // before them.
            bytes.resize(rowBytes, '\xFF');
            file += bytes;
        }
        return file;
    }

    // Writes a TGA with a 4-byte id, rows top first and nothing after the pixels: types 1 and 9
    // colour-mapped through a 16-entry 24-bit map, 2 and 10 24-bit colour, 3 and 11 grey; types of
    // 8 and up are run-length coded.
    std::string TgaFile(int width, int height, int type, int mapFirst)
    {
        // The low three bits give the kind of image: 9 & 7 is 1, colour-mapped.
        const bool mapped = (type & 7) == 1;
        const int mapLength = 16;
        // Colour pixels take 3 bytes; grey and mapped pixels one.
        const int pixelBytes = (type & 7) == 2 ? 3 : 1;
        std::string file;
        file += {4, static_cast<char>(mapped ? 1 : 0), static_cast<char>(type)}; // an id of 4 bytes
        // Colour map first entry and length, 0 with no map, then the map entry size of 24 bits.
        PutNumber(file, mapped ? mapFirst : 0, 2, false);
        PutNumber(file, mapped ? mapLength : 0, 2, false);
        file += static_cast<char>(mapped ? 24 : 0);
        PutNumber(file, 0, 4, false); // the origin
        PutNumber(file, static_cast<uint32_t>(width), 2, false);
        PutNumber(file, static_cast<uint32_t>(height), 2, false);
        file += {static_cast<char>(pixelBytes * 8), 0x20}; // rows top first
        // The 4-byte id that the first header byte announces.
        file += "test";
        // mapFirst zero bytes come before the map's 16 entries, and pixel indices are offset by
        // mapFirst, so with mapFirst 16 they run from 16 to 31.
        if (mapped)
            file += std::string(static_cast<size_t>(mapFirst), '\0');
        for (int i = 0; mapped && i < mapLength; ++i)
            file += {static_cast<char>(i * 16), static_cast<char>(255 - i), static_cast<char>(i * 5)};
        std::vector<std::string> pixels;
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x)
            {
                std::string pixel;
                for (int c = 0; c < pixelBytes; ++c)
                    pixel += static_cast<char>(Pixel(x / 3, y, c));
                if (mapped)
                    pixel = std::string(1, static_cast<char>(mapFirst + Pixel(x / 3, y, 0) % mapLength));
                pixels.push_back(pixel);
            }
        // Types below 8 store each pixel as is.
        if (type < 8)
        {
            for (const std::string& pixel : pixels)
                file += pixel;
            return file;
        }
        // Packets of a repeated pixel where two or more are alike, literal
        // packets between them; 128 pixels at most each.
        for (size_t at = 0; at < pixels.size();)
        {
            // The length of the run of pixels equal to pixels[at], 128 at most.
            size_t same = 1;
            while (at + same < pixels.size() && same < 128 && pixels[at + same] == pixels[at])
                ++same;
            if (same >= 2)
            {
                // A repeat packet: top bit set and count - 1 in the low seven bits, then the pixel
                // once; 3 alike pixels give 0x82.
                file += static_cast<char>(0x80 | (same - 1));
                file += pixels[at];
                at += same;
                continue;
            }
            // A literal packet grows until the next two pixels are alike, the data ends, or it
            // holds 128: with A B C C it takes A B and leaves C C for a repeat.
            size_t count = 1;
            while (at + count < pixels.size() && count < 128 &&
                   !(at + count + 1 < pixels.size() && pixels[at + count + 1] == pixels[at + count]))
                ++count;
            // Header count - 1 with the top bit clear, then the pixels themselves.
            file += static_cast<char>(count - 1);
            for (size_t i = 0; i < count; ++i)
                file += pixels[at + i];
            at += count;
        }
        return file;
    }

    namespace
    {
        // A PSD's header of RGB channels (alpha and more past 3), no colour
        // data, resources or layers, and its compression.
        std::string PsdHeader(int width, int height, int channels, int depth, bool runs)
        {
            // The 12 fixed bytes that open the header, before the channel count.
            std::string file("8BPS\0\1\0\0\0\0\0\0", 12);
            // Channel count, then height before width, big-endian like every PSD number.
            PutNumber(file, static_cast<uint32_t>(channels), 2, true);
            PutNumber(file, static_cast<uint32_t>(height), 4, true);
            PutNumber(file, static_cast<uint32_t>(width), 4, true);
            // Bits per channel, then the colour mode.
            PutNumber(file, static_cast<uint32_t>(depth), 2, true);
            PutNumber(file, 3, 2, true); // RGB
            // Zero lengths, 4 bytes each, for the three sections the comment above names.
            file += std::string(12, '\0');
            // Compression: 1 for PackBits rows, 0 for raw data.
            PutNumber(file, runs ? 1 : 0, 2, true);
            return file;
        }
    }

    // A 3-channel PSD of Pixel values stored channel after channel; with runs, each row is cut
    // into literal PackBits packets only.
    std::string PsdFile(int width, int height, int depth, bool runs)
    {
        std::string file = PsdHeader(width, height, 3, depth, runs);
        std::vector<std::string> rows; // each channel's rows in turn
        for (int c = 0; c < 3; ++c)
            for (int y = 0; y < height; ++y)
            {
                std::string row;
                for (int x = 0; x < width; ++x)
                    PutNumber(row, depth == 16 ? (Pixel(x, y, c) << 8) | Pixel(x, y, c + 3) : Pixel(x, y, c),
                              depth / 8, true);
                rows.push_back(row);
            }
        // Raw data is every row of channel 0, then of channel 1, then of channel 2.
        if (!runs)
        {
            for (const std::string& row : rows)
                file += row;
            return file;
        }
        std::string packed;
        // Per-row byte counts, 2 bytes each, all written before any packed row.
        std::string counts;
        for (const std::string& row : rows)
        {
            std::string packedRow;
            // Literal packets of up to 128 bytes, each led by its size - 1: a 150-byte row gives
            // packets of 128 and 22, 152 bytes packed.
            for (size_t at = 0; at < row.size(); at += 128)
            {
                const std::string run = row.substr(at, 128);
                packedRow += static_cast<char>(run.size() - 1) + run;
            }
            PutNumber(counts, static_cast<uint32_t>(packedRow.size()), 2, true);
            packed += packedRow;
        }
        return file + counts + packed;
    }

    // Smooth ramps per channel, clamped to 0..255: channel 0 across, 1 down, 2 falling along the
    // diagonal, 3 (x - 8) * 7 + y * 2, which at x 0, y 0 clamps -56 to 0, and any later channel x
    // * 9 - y * 5. Width and height must be over 1, as the ramps divide by width - 1 and height -
    // 1.
    unsigned char PsdGradient(int x, int y, int c, int width, int height)
    {
        const int value = c == 0   ? x * 255 / (width - 1)
                          : c == 1 ? y * 255 / (height - 1)
                          : c == 2 ? 255 - (x + y) * 255 / (width + height - 2)
                          : c == 3 ? (x - 8) * 7 + y * 2
                                   : x * 9 - y * 5;
        return static_cast<unsigned char>(std::clamp(value, 0, 255));
    }

    // Writes a PSD with one channel per plane, each plane width * height samples in row order,
    // depth / 8 big-endian bytes each. With runs each row is PackBits-coded with repeat packets as
    // well as literals, and all row byte counts come before the packed rows.
    std::string PsdOfPlanes(int width, int height, int depth, bool runs,
                            const std::vector<std::vector<uint16_t>>& planes)
    {
        // file holds the header alone; counts and data are joined on at the return.
        const std::string file = PsdHeader(width, height, static_cast<int>(planes.size()), depth, runs);
        std::string counts, packed;
        for (const std::vector<uint16_t>& plane : planes)
            for (int y = 0; y < height; ++y)
            {
                std::string row;
                for (int x = 0; x < width; ++x)
                    PutNumber(row, plane[size_t(y) * width + x], depth / 8, true);
                // Without runs rows just follow each other and counts stays empty.
                if (!runs)
                {
                    packed += row;
                    continue;
                }
                // PackBits: a repeat of three bytes or more, up to 128, is one
                // packet; the bytes between repeats are literal packets.
                std::string packedRow;
                for (size_t at = 0; at < row.size();)
                {
                    size_t same = 1;
                    while (at + same < row.size() && same < 128 && row[at + same] == row[at])
                        ++same;
                    if (same >= 3)
                    {
                        // The repeat header is 257 - same read as a signed byte, that is 1 -
                        // count: 3 alike bytes give 254 (-2), 128 give 129 (-127).
                        packedRow += {static_cast<char>(257 - same), row[at]};
                        at += same;
                        continue;
                    }
                    // A literal run grows until three alike bytes begin, the row ends, or it holds
                    // 128: A A B B B gives a literal A A, then a repeat of B.
                    size_t literal = 0;
                    while (at + literal < row.size() && literal < 128 &&
                           !(at + literal + 2 < row.size() && row[at + literal] == row[at + literal + 1] &&
                             row[at + literal] == row[at + literal + 2]))
                        ++literal;
                    literal = std::max<size_t>(literal, 1);
                    // The literal header is count - 1, then the bytes.
                    packedRow += static_cast<char>(literal - 1) + row.substr(at, literal);
                    at += literal;
                }
                // The row's packed length as a big-endian 16-bit count.
                PutNumber(counts, static_cast<uint32_t>(packedRow.size()), 2, true);
                packed += packedRow;
            }
        return file + counts + packed;
    }

    // Builds `channels` planes of PsdGradient and writes them with PsdOfPlanes; at 16 bits each
    // sample has the gradient as its high byte and 0x5A as its low.
    std::string PsdWithAlphaFile(int width, int height, int channels, bool runs, int depth)
    {
        std::vector<std::vector<uint16_t>> planes(channels);
        for (int c = 0; c < channels; ++c)
            for (int y = 0; y < height; ++y)
                for (int x = 0; x < width; ++x)
                {
                    const uint16_t sample = PsdGradient(x, y, c, width, height);
                    planes[c].push_back(depth == 16 ? static_cast<uint16_t>(sample << 8 | 0x5A) : sample);
                }
        return PsdOfPlanes(width, height, depth, runs, planes);
    }

    // A Radiance file of flat RGBE pixels, rows top to bottom, each pixel 4 bytes with an exponent
    // byte of 128.
    std::string FlatHdrFile(int width, int height)
    {
        std::string file = "#?RADIANCE\n# written by a test\nFORMAT=32-bit_rle_rgbe\n\n-Y " + std::to_string(height) +
                           " +X " + std::to_string(width) + "\n";
        // Each mantissa has its top bit set, so no row begins with the bytes 2, 2 that open a
        // run-length row, and every row reads as flat.
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x)
                file += {static_cast<char>(Pixel(x, y, 0) | 0x80), static_cast<char>(Pixel(x, y, 1) | 0x80),
                         static_cast<char>(Pixel(x, y, 2) | 0x80), static_cast<char>(128)};
        return file;
    }

    // Writes a binary PGM (P5), or with 3 channels a PPM (P6), with comments between the header
    // fields, one on the width's own line, and samples Pixel modulo largest + 1, two big-endian
    // bytes each when largest is over 255.
    std::string PnmFile(int width, int height, int channels, int largest)
    {
        std::string file = std::string(channels == 3 ? "P6" : "P5") + "\n# written by a test\n" +
                           std::to_string(width) + " # the width\n" + std::to_string(height) + "\n# the largest\n" +
                           std::to_string(largest) + "\n";
        // With largest 1 samples are 0 or 1; with largest 256 they run to 256 in two bytes.
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x)
                for (int c = 0; c < channels; ++c)
                    PutNumber(file, Pixel(x, y, c) % (largest + 1), largest > 255 ? 2 : 1, true);
        return file;
    }

    namespace
    {
        // Written by libjpeg-turbo's cjpeg (2.1.5) with optimised Huffman
        // tables at quality 50: a 9 x 7 colour picture with its colours
        // sampled 2 x 2, 2 x 1 and 1 x 1 (4:2:0, 4:2:2, 4:4:4) and in ten
        // progressive scans, a 9 x 7 grey one, and a 24 x 8 grey one with a
        // restart marker after every block. The colour ones share their
        // start (up to the frame): the JFIF header and the quantisation
        // tables.
        const unsigned char kJpegColourHead[] = {
            0xFF, 0xD8, 0xFF, 0xE0, 0x00, 0x10, 0x4A, 0x46, 0x49, 0x46, 0x00, 0x01, 0x01, 0x00, 0x00, 0x01, 0x00, 0x01, 0x00, 0x00,
            0xFF, 0xDB, 0x00, 0x43, 0x00, 0x10, 0x0B, 0x0C, 0x0E, 0x0C, 0x0A, 0x10, 0x0E, 0x0D, 0x0E, 0x12, 0x11, 0x10, 0x13, 0x18,
            0x28, 0x1A, 0x18, 0x16, 0x16, 0x18, 0x31, 0x23, 0x25, 0x1D, 0x28, 0x3A, 0x33, 0x3D, 0x3C, 0x39, 0x33, 0x38, 0x37, 0x40,
            0x48, 0x5C, 0x4E, 0x40, 0x44, 0x57, 0x45, 0x37, 0x38, 0x50, 0x6D, 0x51, 0x57, 0x5F, 0x62, 0x67, 0x68, 0x67, 0x3E, 0x4D,
            0x71, 0x79, 0x70, 0x64, 0x78, 0x5C, 0x65, 0x67, 0x63, 0xFF, 0xDB, 0x00, 0x43, 0x01, 0x11, 0x12, 0x12, 0x18, 0x15, 0x18,
            0x2F, 0x1A, 0x1A, 0x2F, 0x63, 0x42, 0x38, 0x42, 0x63, 0x63, 0x63, 0x63, 0x63, 0x63, 0x63, 0x63, 0x63, 0x63, 0x63, 0x63,
            0x63, 0x63, 0x63, 0x63, 0x63, 0x63, 0x63, 0x63, 0x63, 0x63, 0x63, 0x63, 0x63, 0x63, 0x63, 0x63, 0x63, 0x63, 0x63, 0x63,
            0x63, 0x63, 0x63, 0x63, 0x63, 0x63, 0x63, 0x63, 0x63, 0x63, 0x63, 0x63, 0x63, 0x63, 0x63, 0x63, 0x63, 0x63,
        };
        // Joined to kJpegColourHead for the 4:2:0 file; the next two arrays end the 4:2:2 and
        // 4:4:4 files the same way.
        const unsigned char kJpeg420Rest[] = {
            0xFF, 0xC0, 0x00, 0x11, 0x08, 0x00, 0x07, 0x00, 0x09, 0x03, 0x01, 0x22, 0x00, 0x02, 0x11, 0x01, 0x03, 0x11, 0x01, 0xFF,
            0xC4, 0x00, 0x15, 0x00, 0x01, 0x01, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,
            0x00, 0x03, 0xFF, 0xC4, 0x00, 0x1D, 0x10, 0x00, 0x01, 0x03, 0x05, 0x01, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,
            0x00, 0x00, 0x00, 0x00, 0x01, 0x02, 0x05, 0x03, 0x11, 0x13, 0x21, 0x54, 0xA2, 0xFF, 0xC4, 0x00, 0x14, 0x01, 0x01, 0x00,
            0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x04, 0xFF, 0xC4, 0x00, 0x1E, 0x11,
            0x00, 0x01, 0x04, 0x01, 0x05, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x02, 0x00, 0x03, 0x04,
            0x11, 0x01, 0x13, 0x21, 0x41, 0xA1, 0xC1, 0xFF, 0xDA, 0x00, 0x0C, 0x03, 0x01, 0x00, 0x02, 0x11, 0x03, 0x11, 0x00, 0x3F,
            0x00, 0x94, 0x74, 0x1B, 0x59, 0x6D, 0x22, 0xB4, 0xA6, 0x3A, 0x5C, 0xDE, 0x90, 0x00, 0x6E, 0xC9, 0x31, 0x73, 0x23, 0xC6,
            0xDD, 0xA2, 0x39, 0x3E, 0x43, 0x2D, 0x06, 0x99, 0x55, 0xDF, 0x8B, 0xFF, 0xD9,
        };
        const unsigned char kJpeg422Rest[] = {
            0xFF, 0xC0, 0x00, 0x11, 0x08, 0x00, 0x07, 0x00, 0x09, 0x03, 0x01, 0x21, 0x00, 0x02, 0x11, 0x01, 0x03, 0x11, 0x01, 0xFF,
            0xC4, 0x00, 0x14, 0x00, 0x01, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,
            0x03, 0xFF, 0xC4, 0x00, 0x1D, 0x10, 0x00, 0x01, 0x03, 0x05, 0x01, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,
            0x00, 0x00, 0x01, 0x00, 0x02, 0x05, 0x03, 0x11, 0x13, 0x21, 0x54, 0xA2, 0xFF, 0xC4, 0x00, 0x15, 0x01, 0x01, 0x01, 0x00,
            0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x02, 0x03, 0xFF, 0xC4, 0x00, 0x20, 0x11,
            0x00, 0x01, 0x02, 0x05, 0x05, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x01, 0x02, 0x11, 0x00,
            0x03, 0x04, 0x31, 0x81, 0x05, 0x12, 0x21, 0x61, 0x71, 0xFF, 0xDA, 0x00, 0x0C, 0x03, 0x01, 0x00, 0x02, 0x11, 0x03, 0x11,
            0x00, 0x3F, 0x00, 0x28, 0xE8, 0x36, 0xB2, 0xDA, 0x05, 0xA9, 0x31, 0xD2, 0xE6, 0xF4, 0x14, 0xD7, 0x52, 0x8D, 0xC5, 0x13,
            0x1F, 0x8B, 0x78, 0x73, 0x09, 0x3A, 0xA9, 0xA6, 0x94, 0x92, 0x03, 0xBF, 0x6D, 0x6C, 0x47, 0xFF, 0xD9,
        };
        const unsigned char kJpeg444Rest[] = {
            0xFF, 0xC0, 0x00, 0x11, 0x08, 0x00, 0x07, 0x00, 0x09, 0x03, 0x01, 0x11, 0x00, 0x02, 0x11, 0x01, 0x03, 0x11, 0x01, 0xFF,
            0xC4, 0x00, 0x14, 0x00, 0x01, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,
            0x03, 0xFF, 0xC4, 0x00, 0x1D, 0x10, 0x00, 0x01, 0x03, 0x05, 0x01, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,
            0x00, 0x00, 0x01, 0x00, 0x02, 0x05, 0x03, 0x11, 0x13, 0x21, 0x54, 0xA2, 0xFF, 0xC4, 0x00, 0x15, 0x01, 0x01, 0x01, 0x00,
            0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x02, 0x03, 0xFF, 0xC4, 0x00, 0x24, 0x11,
            0x00, 0x01, 0x01, 0x05, 0x09, 0x01, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x01, 0x04, 0x00, 0x02,
            0x03, 0x31, 0xD1, 0x11, 0x13, 0x16, 0x52, 0x61, 0x91, 0xA1, 0xB1, 0xE1, 0xF0, 0xFF, 0xDA, 0x00, 0x0C, 0x03, 0x01, 0x00,
            0x02, 0x11, 0x03, 0x11, 0x00, 0x3F, 0x00, 0x28, 0xE8, 0x36, 0xB2, 0xDA, 0x05, 0xA8, 0xC6, 0x56, 0x53, 0x92, 0x26, 0xED,
            0x3B, 0x1F, 0x4A, 0x6D, 0x12, 0x92, 0x6C, 0x64, 0xC7, 0x4B, 0x9B, 0xD0, 0x53, 0xBF, 0x81, 0xAE, 0xC2, 0xAC, 0x71, 0x13,
            0xD9, 0x39, 0xF1, 0xBF, 0xFF, 0xD9,
        };
        // Joined to kJpegColourHead for the progressive file.
        const unsigned char kJpegProgressiveRest[] = {
            0xFF, 0xC2, 0x00, 0x11, 0x08, 0x00, 0x07, 0x00, 0x09, 0x03, 0x01, 0x22, 0x00, 0x02, 0x11, 0x01, 0x03, 0x11, 0x01, 0xFF,
            0xC4, 0x00, 0x15, 0x00, 0x01, 0x01, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,
            0x00, 0x02, 0xFF, 0xC4, 0x00, 0x14, 0x01, 0x01, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,
            0x00, 0x00, 0x00, 0x03, 0xFF, 0xDA, 0x00, 0x0C, 0x03, 0x01, 0x00, 0x02, 0x10, 0x03, 0x10, 0x00, 0x00, 0x01, 0x8A, 0x04,
            0x7F, 0xFF, 0xC4, 0x00, 0x17, 0x10, 0x00, 0x03, 0x01, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,
            0x00, 0x00, 0x00, 0x01, 0x03, 0x11, 0xFF, 0xDA, 0x00, 0x08, 0x01, 0x01, 0x00, 0x01, 0x05, 0x02, 0x9C, 0x0C, 0x47, 0xFF,
            0xC4, 0x00, 0x18, 0x11, 0x00, 0x03, 0x01, 0x01, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,
            0x01, 0x02, 0x03, 0x00, 0x12, 0xFF, 0xDA, 0x00, 0x08, 0x01, 0x03, 0x01, 0x01, 0x3F, 0x01, 0x6B, 0xD1, 0x14, 0x72, 0x77,
            0xFF, 0xC4, 0x00, 0x18, 0x11, 0x00, 0x02, 0x03, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,
            0x00, 0x01, 0x02, 0x00, 0x03, 0x11, 0xFF, 0xDA, 0x00, 0x08, 0x01, 0x02, 0x01, 0x01, 0x3F, 0x01, 0x6B, 0x08, 0x6C, 0x9F,
            0xFF, 0xC4, 0x00, 0x15, 0x10, 0x01, 0x01, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,
            0x00, 0x00, 0x32, 0xFF, 0xDA, 0x00, 0x08, 0x01, 0x01, 0x00, 0x06, 0x3F, 0x02, 0x4B, 0xFF, 0xC4, 0x00, 0x17, 0x10, 0x01,
            0x01, 0x01, 0x01, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x01, 0x00, 0x71, 0xF0, 0xFF,
            0xDA, 0x00, 0x08, 0x01, 0x01, 0x00, 0x01, 0x3F, 0x21, 0x03, 0x2E, 0x0D, 0xFF, 0xDA, 0x00, 0x0C, 0x03, 0x01, 0x00, 0x02,
            0x00, 0x03, 0x00, 0x00, 0x00, 0x10, 0xF7, 0xFF, 0xC4, 0x00, 0x17, 0x11, 0x01, 0x00, 0x03, 0x00, 0x00, 0x00, 0x00, 0x00,
            0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x11, 0x00, 0x21, 0xC1, 0xFF, 0xDA, 0x00, 0x08, 0x01, 0x03, 0x01, 0x01,
            0x3F, 0x10, 0xA4, 0xC5, 0xC9, 0xFF, 0xC4, 0x00, 0x18, 0x11, 0x00, 0x02, 0x03, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,
            0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x01, 0x21, 0x41, 0xA1, 0xFF, 0xDA, 0x00, 0x08, 0x01, 0x02, 0x01, 0x01, 0x3F,
            0x10, 0x7C, 0xA4, 0x69, 0xFF, 0xC4, 0x00, 0x18, 0x10, 0x00, 0x02, 0x03, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,
            0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x01, 0x11, 0x21, 0xF0, 0xFF, 0xDA, 0x00, 0x08, 0x01, 0x01, 0x00, 0x01, 0x3F, 0x10,
            0x89, 0xA4, 0xC6, 0x68, 0x7F, 0xFF, 0xD9,
        };
        // A whole file on its own, returned by JpegGreyFile.
        const unsigned char kJpegGrey[] = {
            0xFF, 0xD8, 0xFF, 0xE0, 0x00, 0x10, 0x4A, 0x46, 0x49, 0x46, 0x00, 0x01, 0x01, 0x00, 0x00, 0x01, 0x00, 0x01, 0x00, 0x00,
            0xFF, 0xDB, 0x00, 0x43, 0x00, 0x10, 0x0B, 0x0C, 0x0E, 0x0C, 0x0A, 0x10, 0x0E, 0x0D, 0x0E, 0x12, 0x11, 0x10, 0x13, 0x18,
            0x28, 0x1A, 0x18, 0x16, 0x16, 0x18, 0x31, 0x23, 0x25, 0x1D, 0x28, 0x3A, 0x33, 0x3D, 0x3C, 0x39, 0x33, 0x38, 0x37, 0x40,
            0x48, 0x5C, 0x4E, 0x40, 0x44, 0x57, 0x45, 0x37, 0x38, 0x50, 0x6D, 0x51, 0x57, 0x5F, 0x62, 0x67, 0x68, 0x67, 0x3E, 0x4D,
            0x71, 0x79, 0x70, 0x64, 0x78, 0x5C, 0x65, 0x67, 0x63, 0xFF, 0xC0, 0x00, 0x0B, 0x08, 0x00, 0x07, 0x00, 0x09, 0x01, 0x01,
            0x11, 0x00, 0xFF, 0xC4, 0x00, 0x15, 0x00, 0x01, 0x01, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,
            0x00, 0x00, 0x00, 0x01, 0x04, 0xFF, 0xC4, 0x00, 0x1F, 0x10, 0x00, 0x01, 0x04, 0x02, 0x02, 0x03, 0x00, 0x00, 0x00, 0x00,
            0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x01, 0x02, 0x03, 0x04, 0x11, 0x00, 0x05, 0x16, 0x21, 0x54, 0x92, 0xD2, 0xFF, 0xDA,
            0x00, 0x08, 0x01, 0x01, 0x00, 0x00, 0x3F, 0x00, 0x74, 0x3A, 0xE6, 0x63, 0x47, 0x54, 0x87, 0x88, 0x4B, 0x4D, 0x20, 0xAD,
            0x6A, 0xAB, 0xA0, 0x05, 0x93, 0xD6, 0x51, 0xCC, 0x34, 0xDE, 0x2C, 0xDF, 0x44, 0x7D, 0x67, 0xFF, 0xD9,
        };
        const unsigned char kJpegRestarts[] = {
            0xFF, 0xD8, 0xFF, 0xE0, 0x00, 0x10, 0x4A, 0x46, 0x49, 0x46, 0x00, 0x01, 0x01, 0x00, 0x00, 0x01, 0x00, 0x01, 0x00, 0x00,
            0xFF, 0xDB, 0x00, 0x43, 0x00, 0x10, 0x0B, 0x0C, 0x0E, 0x0C, 0x0A, 0x10, 0x0E, 0x0D, 0x0E, 0x12, 0x11, 0x10, 0x13, 0x18,
            0x28, 0x1A, 0x18, 0x16, 0x16, 0x18, 0x31, 0x23, 0x25, 0x1D, 0x28, 0x3A, 0x33, 0x3D, 0x3C, 0x39, 0x33, 0x38, 0x37, 0x40,
            0x48, 0x5C, 0x4E, 0x40, 0x44, 0x57, 0x45, 0x37, 0x38, 0x50, 0x6D, 0x51, 0x57, 0x5F, 0x62, 0x67, 0x68, 0x67, 0x3E, 0x4D,
            0x71, 0x79, 0x70, 0x64, 0x78, 0x5C, 0x65, 0x67, 0x63, 0xFF, 0xC0, 0x00, 0x0B, 0x08, 0x00, 0x08, 0x00, 0x18, 0x01, 0x01,
            0x11, 0x00, 0xFF, 0xC4, 0x00, 0x16, 0x00, 0x00, 0x03, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,
            0x00, 0x00, 0x00, 0x00, 0x02, 0x04, 0xFF, 0xC4, 0x00, 0x23, 0x10, 0x00, 0x01, 0x04, 0x00, 0x06, 0x02, 0x03, 0x00, 0x00,
            0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x01, 0x02, 0x03, 0x04, 0x11, 0x00, 0x05, 0x12, 0x13, 0x21, 0x51, 0x15, 0x41,
            0x61, 0xC1, 0xF0, 0xFF, 0xDD, 0x00, 0x04, 0x00, 0x01, 0xFF, 0xDA, 0x00, 0x08, 0x01, 0x01, 0x00, 0x00, 0x3F, 0x00, 0x32,
            0x48, 0x0C, 0x41, 0x8A, 0x64, 0xCA, 0x52, 0x5A, 0x65, 0xB1, 0x6A, 0x5A, 0xBD, 0x7E, 0xEB, 0x1F, 0xFF, 0xD0, 0x9D, 0x2B,
            0x7F, 0x3D, 0xCC, 0xB7, 0xDC, 0xD5, 0xB0, 0x82, 0x43, 0x0D, 0x91, 0x5A, 0x11, 0x7D, 0x76, 0x78, 0xB3, 0xF4, 0x06, 0x3F,
            0xFF, 0xD1, 0x6C, 0xF2, 0x56, 0xD2, 0x7C, 0x34, 0x3D, 0xC4, 0xBA, 0x68, 0xC9, 0x58, 0xE0, 0x69, 0x22, 0xF4, 0x7C, 0xDD,
            0x82, 0x6B, 0xD7, 0x1C, 0xD9, 0x03, 0xFF, 0xD9,
        };

        // Written by the same cjpeg, progressive at quality 90: a 128 x 96
        // colour picture (4:2:0) of flat 16 x 16 squares. Its first scan
        // holds the DC coefficients; its eight scans of AC coefficients are
        // a byte each, one end-of-band run over all the component's blocks.
        const unsigned char kJpegFlatProgressive[] = {
            0xFF, 0xD8, 0xFF, 0xE0, 0x00, 0x10, 0x4A, 0x46, 0x49, 0x46, 0x00, 0x01, 0x01, 0x00, 0x00, 0x01, 0x00, 0x01, 0x00, 0x00,
            0xFF, 0xDB, 0x00, 0x43, 0x00, 0x03, 0x02, 0x02, 0x03, 0x02, 0x02, 0x03, 0x03, 0x03, 0x03, 0x04, 0x03, 0x03, 0x04, 0x05,
            0x08, 0x05, 0x05, 0x04, 0x04, 0x05, 0x0A, 0x07, 0x07, 0x06, 0x08, 0x0C, 0x0A, 0x0C, 0x0C, 0x0B, 0x0A, 0x0B, 0x0B, 0x0D,
            0x0E, 0x12, 0x10, 0x0D, 0x0E, 0x11, 0x0E, 0x0B, 0x0B, 0x10, 0x16, 0x10, 0x11, 0x13, 0x14, 0x15, 0x15, 0x15, 0x0C, 0x0F,
            0x17, 0x18, 0x16, 0x14, 0x18, 0x12, 0x14, 0x15, 0x14, 0xFF, 0xDB, 0x00, 0x43, 0x01, 0x03, 0x04, 0x04, 0x05, 0x04, 0x05,
            0x09, 0x05, 0x05, 0x09, 0x14, 0x0D, 0x0B, 0x0D, 0x14, 0x14, 0x14, 0x14, 0x14, 0x14, 0x14, 0x14, 0x14, 0x14, 0x14, 0x14,
            0x14, 0x14, 0x14, 0x14, 0x14, 0x14, 0x14, 0x14, 0x14, 0x14, 0x14, 0x14, 0x14, 0x14, 0x14, 0x14, 0x14, 0x14, 0x14, 0x14,
            0x14, 0x14, 0x14, 0x14, 0x14, 0x14, 0x14, 0x14, 0x14, 0x14, 0x14, 0x14, 0x14, 0x14, 0x14, 0x14, 0x14, 0x14, 0xFF, 0xC2,
            0x00, 0x11, 0x08, 0x00, 0x60, 0x00, 0x80, 0x03, 0x01, 0x22, 0x00, 0x02, 0x11, 0x01, 0x03, 0x11, 0x01, 0xFF, 0xC4, 0x00,
            0x17, 0x00, 0x01, 0x01, 0x01, 0x01, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x06,
            0x08, 0x07, 0xFF, 0xC4, 0x00, 0x17, 0x01, 0x01, 0x01, 0x01, 0x01, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,
            0x00, 0x00, 0x00, 0x05, 0x06, 0x07, 0x08, 0xFF, 0xDA, 0x00, 0x0C, 0x03, 0x01, 0x00, 0x02, 0x10, 0x03, 0x10, 0x00, 0x00,
            0x01, 0xCF, 0x63, 0xAA, 0x43, 0xB4, 0x12, 0x66, 0xDA, 0x09, 0x33, 0x6D, 0x04, 0x99, 0xB6, 0x82, 0x48, 0xDC, 0xD2, 0x34,
            0x5D, 0xF6, 0xD0, 0x49, 0x99, 0x68, 0x24, 0xCE, 0xE0, 0x63, 0xA9, 0x00, 0xB4, 0x12, 0x47, 0x5A, 0x09, 0x33, 0x2D, 0x04,
            0x99, 0xD9, 0xAC, 0x68, 0x9B, 0xE5, 0xA0, 0x93, 0x3A, 0xD0, 0x49, 0x99, 0x66, 0x24, 0xCE, 0xE0, 0x63, 0xA9, 0x00, 0xB4,
            0x12, 0x27, 0x5A, 0x09, 0x33, 0x33, 0x58, 0xD1, 0xB7, 0xDB, 0x41, 0x22, 0x6D, 0xA0, 0x93, 0x36, 0xD0, 0x49, 0x9B, 0x68,
            0x24, 0xCD, 0xE0, 0x63, 0xA9, 0x01, 0xB4, 0x12, 0x46, 0x59, 0x89, 0x33, 0xB3, 0x58, 0xD1, 0x77, 0xDB, 0x41, 0x24, 0x65,
            0xA0, 0x93, 0x3A, 0xD0, 0x49, 0x99, 0x9A, 0xC6, 0x8B, 0xBF, 0x74, 0xC1, 0x67, 0xCA, 0x36, 0x82, 0x48, 0xDC, 0xD2, 0x34,
            0x5D, 0xF6, 0xD0, 0x49, 0x99, 0x68, 0x24, 0xCE, 0xB4, 0x12, 0x46, 0x66, 0xB1, 0xA2, 0xEF, 0xD6, 0x82, 0x4C, 0xDE, 0x98,
            0x2C, 0xF9, 0x4B, 0x35, 0x8D, 0x13, 0x7C, 0xB4, 0x12, 0x67, 0x5A, 0x09, 0x33, 0x2C, 0xC4, 0x99, 0xD9, 0xAC, 0x68, 0x9B,
            0xED, 0xA0, 0x93, 0x32, 0xD0, 0x49, 0x9D, 0xFF, 0xC4, 0x00, 0x14, 0x10, 0x01, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,
            0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x70, 0xFF, 0xDA, 0x00, 0x08, 0x01, 0x01, 0x00, 0x01, 0x05, 0x02, 0x40,
            0xFF, 0xC4, 0x00, 0x14, 0x11, 0x01, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,
            0x00, 0x50, 0xFF, 0xDA, 0x00, 0x08, 0x01, 0x03, 0x01, 0x01, 0x3F, 0x01, 0x43, 0xFF, 0xC4, 0x00, 0x14, 0x11, 0x01, 0x00,
            0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x50, 0xFF, 0xDA, 0x00, 0x08, 0x01,
            0x02, 0x01, 0x01, 0x3F, 0x01, 0x43, 0xFF, 0xC4, 0x00, 0x14, 0x10, 0x01, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,
            0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x70, 0xFF, 0xDA, 0x00, 0x08, 0x01, 0x01, 0x00, 0x06, 0x3F, 0x02, 0x40, 0xFF,
            0xC4, 0x00, 0x14, 0x10, 0x01, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,
            0x70, 0xFF, 0xDA, 0x00, 0x08, 0x01, 0x01, 0x00, 0x01, 0x3F, 0x21, 0x40, 0xFF, 0xDA, 0x00, 0x0C, 0x03, 0x01, 0x00, 0x02,
            0x00, 0x03, 0x00, 0x00, 0x00, 0x10, 0x08, 0x30, 0x83, 0x03, 0xFF, 0x00, 0xFF, 0x00, 0xFF, 0x00, 0xDF, 0x7D, 0xF7, 0xCF,
            0x7C, 0xF7, 0xEF, 0xFD, 0xFB, 0xFF, 0x00, 0xBF, 0xFB, 0xF0, 0x83, 0x0C, 0x30, 0xC2, 0x0C, 0x0F, 0xFF, 0x00, 0xFF, 0x00,
            0xDF, 0xBF, 0xF7, 0xDF, 0x3D, 0xF3, 0xDF, 0x7D, 0xFF, 0xC4, 0x00, 0x14, 0x11, 0x01, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,
            0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x50, 0xFF, 0xDA, 0x00, 0x08, 0x01, 0x03, 0x01, 0x01, 0x3F, 0x10,
            0x43, 0xFF, 0xC4, 0x00, 0x14, 0x11, 0x01, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,
            0x00, 0x00, 0x50, 0xFF, 0xDA, 0x00, 0x08, 0x01, 0x02, 0x01, 0x01, 0x3F, 0x10, 0x43, 0xFF, 0xC4, 0x00, 0x14, 0x10, 0x01,
            0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x70, 0xFF, 0xDA, 0x00, 0x08,
            0x01, 0x01, 0x00, 0x01, 0x3F, 0x10, 0x40, 0xFF, 0xD9,
        };

        // Copies all N bytes of the array, zero bytes included, where building from a C string
        // would stop at the first zero.
        template <size_t N>
        std::string Bytes(const unsigned char (&bytes)[N])
        {
            return std::string(reinterpret_cast<const char*>(bytes), N);
        }
    }

    // Runs a stb writer call with a callback that appends each piece it writes to a string, and
    // returns the string; a writer returning 0 fails the test, but the bytes so far are still
    // returned.
    std::string Encoded(const std::function<int(stbi_write_func*, void*)>& write)
    {
        std::string bytes;
        // With no capture the lambda converts to the plain function pointer stb takes; the string
        // comes through as the context.
        auto append = [](void* context, void* data, int size) {
            static_cast<std::string*>(context)->append(static_cast<const char*>(data), size);
        };
        EXPECT_NE(write(append, &bytes), 0);
        return bytes;
    }

    std::string JpegGreyFile()
    {
        return Bytes(kJpegGrey);
    }

    // Builds a JPEG whose blocks hold only a DC coefficient, coded with one-bit Huffman codes, so
    // its entropy data is written by hand for any size, sampling, split into scans, restart layout
    // and table order. Each DC code is a difference of 0, or of 1 when Graded, and every
    // quantisation table is all ones.
    std::string FlatJpegFile(const FlatJpeg& jpeg)
    {
        // A marker segment: 0xFF, the marker, then a big-endian length that counts itself and the
        // body.
        auto segment = [](int marker, const std::string& body) {
            std::string out{'\xFF', static_cast<char>(marker)};
            PutNumber(out, static_cast<uint32_t>(body.size() + 2), 2, true);
            return out + body;
        };
        // Quantisation by 1.
        auto tables = [&](const std::vector<int>& numbers) {
            std::string out;
            for (int number : numbers)
                out += segment(0xDB, static_cast<char>(number) + std::string(64, '\1'));
            return out;
        };
        // Component ids from jpeg.Ids where given, else 1, 2, 3 by position.
        auto idOf = [&](int c) { return c < static_cast<int>(jpeg.Ids.size()) ? jpeg.Ids[c] : c + 1; };
        // The first component of an id is the one a scan names.
        auto factor = [&](int id) { return id == idOf(0) ? jpeg.Sampling : 1; };
        std::string file("\xFF\xD8", 2);
        file += tables(jpeg.TablesBeforeFrame);
        // The frame body: sample precision 8, height, width, the component count, then each
        // component's id, sampling and table.
        std::string frame(1, '\x08');
        PutNumber(frame, static_cast<uint32_t>(jpeg.Height), 2, true);
        PutNumber(frame, static_cast<uint32_t>(jpeg.Width), 2, true);
        frame += static_cast<char>(jpeg.Components);
        // Component 0 samples at Sampling across and down (2 gives 0x22), all others 1 x 1; its
        // quantisation table comes from jpeg.Tables, or is 0.
        for (int c = 0; c < jpeg.Components; ++c)
            frame += {static_cast<char>(idOf(c)), static_cast<char>((c == 0 ? jpeg.Sampling : 1) * 0x11),
                      static_cast<char>(c < static_cast<int>(jpeg.Tables.size()) ? jpeg.Tables[c] : 0)};
        // Progressive frames get SOF2, all others baseline SOF0.
        file += segment(jpeg.Progressive ? 0xC2 : 0xC0, frame);
        file += tables(jpeg.TablesAfterFrame);
        // The DC table and the AC table 0: one code of one bit each, for a
        // DC difference of 0 (of 1 when graded: the code, then a 1 bit) and
        // for the end of the block.
        for (char table : {'\x00', '\x10'})
            file += segment(0xC4, std::string{table, '\1'} + std::string(15, '\0') +
                                      static_cast<char>(table == 0 && jpeg.Graded ? 1 : 0));
        // A DRI segment only when restarts are wanted.
        if (jpeg.RestartInterval > 0)
        {
            std::string interval;
            PutNumber(interval, static_cast<uint32_t>(jpeg.RestartInterval), 2, true);
            file += segment(0xDD, interval);
        }
        // The width and height in pixels of an interleaved unit: 16 when Sampling is 2.
        const int unit = 8 * jpeg.Sampling;
        for (const JpegScan& scan : jpeg.Scans)
        {
            // A scan's listed tables are written just before its header, replacing any earlier
            // table of the same number.
            file += tables(scan.Tables);
            // The scan header: component count, then each id with Huffman tables 0 and 0.
            std::string header(1, static_cast<char>(scan.Components.size()));
            for (int id : scan.Components)
                header += {static_cast<char>(id), '\0'};
            // A sequential scan covers coefficients 0 to 63; a progressive one either the DC
            // coefficient alone or the AC band 1 to 63, with no successive approximation.
            const char* spectrum = !jpeg.Progressive ? "\x00\x3F\x00" : scan.Ac ? "\x01\x3F\x00" : "\x00\x00\x00";
            file += segment(0xDA, header + std::string(spectrum, 3));
            // A scan of one component goes block by block over its own
            // samples; a scan of several goes by units, each holding each
            // component's factors' product of blocks.
            int units = 0, blocks = 0;
            if (scan.Components.size() == 1)
            {
                // A lone component's own size sets its blocks: at 24 x 24 with Sampling 2,
                // component 1 is 24 x 24, 9 blocks, and components 2 and 3 are 12 x 12, rounded up
                // to 2 x 2 blocks.
                const int f = factor(scan.Components[0]);
                const int across = (jpeg.Width * f + jpeg.Sampling - 1) / jpeg.Sampling;
                const int down = (jpeg.Height * f + jpeg.Sampling - 1) / jpeg.Sampling;
                units = ((across + 7) / 8) * ((down + 7) / 8);
                blocks = 1;
            }
            else
            {
                // Interleaved: one unit per 8 * Sampling square, rounded up; at 24 x 24 and
                // Sampling 2 that is 4 units of 4 + 1 + 1 = 6 blocks.
                units = ((jpeg.Width + unit - 1) / unit) * ((jpeg.Height + unit - 1) / unit);
                for (int id : scan.Components)
                    blocks += factor(id) * factor(id);
            }
            // A block's codes: its DC code (and the 1 bit of a difference of
            // 1), then the end of its AC coefficients; in a progressive scan
            // only the one or the other.
            const std::string dc = jpeg.Graded ? "01" : "0";
            // A progressive AC scan gives each block its own end-of-block code, with no
            // end-of-band runs; a graded baseline block is the bits 010, so eight blocks fill
            // three bytes.
            const std::string block = !jpeg.Progressive ? dc + "0" : scan.Ac ? "0" : dc;
            // Bytes high bit first, a 0 byte after each 0xFF; a byte is ended
            // with 1 bits.
            unsigned bits = 0;
            // restarts counts this scan's markers, so each scan's first marker is RST0.
            int held = 0, restarts = 0;
            auto put = [&](char bit) {
                bits = (bits << 1) | (bit == '1' ? 1u : 0u);
                if (++held < 8)
                    return;
                file += static_cast<char>(bits);
                // A 0xFF in entropy data needs a stuffed 0 after it so it is not read as a marker.
                if (bits == 0xFF)
                    file += '\0';
                bits = 0;
                held = 0;
            };
            // Pads a part byte with 1 bits: one ungraded baseline block, 00, becomes 0x3F.
            auto endByte = [&] {
                while (held > 0)
                    put('1');
            };
            // done counts from 1, so done % RestartInterval is 0 just after each full interval.
            for (int done = 1; done <= units; ++done)
            {
                for (int b = 0; b < blocks; ++b)
                    for (char bit : block)
                        put(bit);
                // No marker after the last unit, where the scan ends instead. Each interval is
                // closed on a byte boundary as a marker needs; with jpeg.Markers false the padding
                // stays but the marker is left out.
                if (jpeg.RestartInterval > 0 && done % jpeg.RestartInterval == 0 && done < units)
                {
                    endByte();
                    if (jpeg.Markers)
                        file += {'\xFF', static_cast<char>(0xD0 + restarts++ % 8)};
                }
            }
            // The scan's last byte is padded the same way.
            endByte();
        }
        // TablesAtEnd come after the last scan, just before EOI.
        return file + tables(jpeg.TablesAtEnd) + "\xFF\xD9";
    }

    // Collects one sample per case, each with a name, the width, height and channel count given
    // for it, and its bytes, built by the writers above, from the fixed JPEG arrays, or by stb's
    // own writers.
    std::vector<ImageSample> ValidImageSamples()
    {
        std::vector<ImageSample> samples;
        auto add = [&](std::string name, int width, int height, int channels, std::string bytes) {
            samples.push_back({std::move(name), width, height, channels, std::move(bytes)});
        };
        for (int depth : {1, 2, 4, 8, 16})
        {
            add("PNG grey, " + std::to_string(depth) + " bits", 13, 7, 1, PngFile(13, 7, 0, depth));
            add("PNG palette, " + std::to_string(depth) + " bits", 13, 7, 3, PngFile(13, 7, 3, depth));
        }
        // The last sample added is the 16-bit palette one.
        samples.pop_back(); // a palette has 8 bits at most
        // PNG allows grey with alpha, RGB and RGBA only at 8 and 16 bits.
        for (int depth : {8, 16})
        {
            add("PNG grey and alpha, " + std::to_string(depth) + " bits", 5, 3, 2, PngFile(5, 3, 4, depth));
            add("PNG RGB, " + std::to_string(depth) + " bits", 5, 3, 3, PngFile(5, 3, 2, depth));
            add("PNG RGBA, " + std::to_string(depth) + " bits", 5, 3, 4, PngFile(5, 3, 6, depth));
        }
        add("PNG interlaced RGB", 13, 11, 3, PngFile(13, 11, 2, 8, true));
        add("PNG interlaced grey, 1 bit", 9, 9, 1, PngFile(9, 9, 0, 1, true));
        add("PNG interlaced, smaller than a pass", 3, 2, 4, PngFile(3, 2, 6, 8, true));
        // Data split into IDAT chunks of 7 bytes and of 1 byte, so the zlib stream runs across
        // chunk boundaries.
        add("PNG data in chunks of 7 bytes", 10, 6, 4, PngFile(10, 6, 6, 8, false, 7));
        add("PNG data in chunks of 1 byte", 4, 3, 3, PngFile(4, 3, 2, 8, false, 1));
        // Its seven passes' rows take 632 bytes, more than its 64 rows of 9
        // bytes and one row more.
        add("PNG interlaced grey, 8 x 64", 8, 64, 1, PngFile(8, 64, 0, 8, true));
        {
            // The decoder stops at the end chunk's type, never reading its
            // checksum.
            const std::string whole = PngFile(6, 4, 2, 8);
            add("PNG cut in its end chunk's checksum", 6, 4, 3, whole.substr(0, whole.size() - 4));
            add("PNG cut in the middle of its end chunk's checksum", 6, 4, 3, whole.substr(0, whole.size() - 2));
        }

        add("JPEG baseline 4:2:0", 9, 7, 3, Bytes(kJpegColourHead) + Bytes(kJpeg420Rest));
        add("JPEG baseline 4:2:2", 9, 7, 3, Bytes(kJpegColourHead) + Bytes(kJpeg422Rest));
        add("JPEG baseline 4:4:4", 9, 7, 3, Bytes(kJpegColourHead) + Bytes(kJpeg444Rest));
        add("JPEG grey", 9, 7, 1, JpegGreyFile());
        add("JPEG progressive", 9, 7, 3, Bytes(kJpegColourHead) + Bytes(kJpegProgressiveRest));
        add("JPEG restart markers", 24, 8, 1, Bytes(kJpegRestarts));
        add("JPEG progressive, AC scans of one end-of-band run", 128, 96, 3, Bytes(kJpegFlatProgressive));
        // 64 blocks with a restart after each give 63 markers, RST0 to RST7 in turn.
        add("JPEG restart marker after every block, RST0 to RST7 eight times over", 64, 64, 1,
            FlatJpegFile({.Width = 64, .Height = 64, .Scans = {{{1}}}, .RestartInterval = 1}));
        // 4 units of six blocks, so 3 markers.
        add("JPEG 4:2:0 in one scan, restart marker after every unit", 24, 24, 3,
            FlatJpegFile({.Width = 24, .Height = 24, .Components = 3, .Sampling = 2, .Scans = {{{1, 2, 3}}},
                          .RestartInterval = 1}));
        // Separate scans of 9, 4 and 4 blocks, each with its markers numbered from RST0.
        add("JPEG 4:2:0, a scan a component, restart marker after every block", 24, 24, 3,
            FlatJpegFile({.Width = 24, .Height = 24, .Components = 3, .Sampling = 2, .Scans = {{{1}}, {{2}}, {{3}}},
                          .RestartInterval = 1}));
        // With RestartInterval 2, the scans of component 1 put markers after blocks 2, 4, 6 and 8
        // of its 9.
        add("JPEG progressive 4:2:0, scanned by component, restart markers", 24, 24, 3,
            FlatJpegFile({.Width = 24,
                          .Height = 24,
                          .Components = 3,
                          .Sampling = 2,
                          .Progressive = true,
                          .Scans = {{{1}}, {{2}}, {{3}}, {{1}, true}, {{2}, true}, {{3}, true}},
                          .RestartInterval = 2}));
        // A component's quantisation table is needed from its first scan.
        add("JPEG quantisation table defined after the frame", 16, 16, 1,
            FlatJpegFile({.Width = 16,
                          .Height = 16,
                          .Scans = {{{1}}},
                          .Graded = true,
                          .TablesBeforeFrame = {},
                          .TablesAfterFrame = {0}}));
        // Component 2's scan defines table 1 just before it, after component 1's scan; components
        // 2 and 3 both use table 1.
        add("JPEG quantisation table defined after another component's scan", 24, 24, 3,
            FlatJpegFile({.Width = 24,
                          .Height = 24,
                          .Components = 3,
                          .Sampling = 2,
                          .Scans = {{{1}}, {{2}, false, {1}}, {{3}}},
                          .Graded = true,
                          .Tables = {0, 1, 1}}));
        // Table 1 is written before the scan of components 2 and 3, table 0 again before component
        // 1's AC scan, and table 1 again before component 2's.
        add("JPEG progressive, quantisation tables defined again between scans", 24, 24, 3,
            FlatJpegFile({.Width = 24,
                          .Height = 24,
                          .Components = 3,
                          .Sampling = 2,
                          .Progressive = true,
                          .Scans = {{{1}}, {{2, 3}, false, {1}}, {{1}, true, {0}}, {{2}, true, {1}}, {{3}, true}},
                          .Graded = true,
                          .Tables = {0, 1, 1}}));
        {
            std::vector<uint8_t> pixels;
            // Interleaved RGB in row order: i / 3 % 17 is x, i / 51 is y and i % 3 the channel.
            for (int i = 0; i < 17 * 5 * 3; ++i)
                pixels.push_back(Pixel(i / 3 % 17, i / 51, i % 3));
            add("JPEG of stb, 4:2:0", 17, 5, 3, Encoded([&](auto f, void* c) {
                    return stbi_write_jpg_to_func(f, c, 17, 5, 3, pixels.data(), 80);
                }));
        }

        {
            // Each of these frames is a single index throughout.
            GifFrame one{0, 0, 64, 48, std::vector<uint8_t>(64 * 48, 1)};
            add("GIF frame of 64 x 48 on a screen of 640 x 480", 640, 480, 4, GifFile(640, 480, {one}));
            GifFrame large{0, 0, 1024, 1024, std::vector<uint8_t>(1024 * 1024, 2)};
            add("GIF frame of 1024 x 1024 on a screen of 2048 x 1024", 2048, 1024, 4, GifFile(2048, 1024, {large}));
            GifFrame whole{0, 0, 4096, 4096, std::vector<uint8_t>(4096 * 4096, 3)};
            add("GIF frame of 4096 x 4096 on its own screen", 4096, 4096, 4, GifFile(4096, 4096, {whole}));
            // The most screen a first frame may leave uncovered: 16777216
            // pixels.
            GifFrame row{0, 0, 4096, 1, std::vector<uint8_t>(4096, 1)};
            add("GIF frame of 4096 x 1 on a screen of 4096 x 4097", 4096, 4097, 4, GifFile(4096, 4097, {row}));
        }
        add("GIF frame at an offset", 20, 12, 4, GifFile(20, 12, {PatternFrame(5, 3, 10, 6)}));
        // The second frame covers only a 4 x 4 part of the first.
        add("GIF animated", 12, 10, 4, GifFile(12, 10, {PatternFrame(0, 0, 12, 10), PatternFrame(2, 2, 4, 4)}));
        add("GIF interlaced", 11, 19, 4, GifFile(11, 19, {PatternFrame(0, 0, 11, 19, true)}));
        add("GIF of many table resets", 130, 90, 4, GifFile(130, 90, {PatternFrame(0, 0, 130, 90)}));
        {
            // Strings of 1 to 14 pixels: the last ends the frame's 105.
            std::vector<uint16_t> codes = GrowingGifCodes(15 * 7);
            // 5 is the end code at code size 2.
            codes.push_back(5);
            add("GIF whose last code is its longest and ends its frame", 15, 7, 4,
                GifFile(15, 7, {{0, 0, 15, 7, {}, false, codes}}));
        }

        for (int bits : {1, 4, 8})
            add("BMP palette, " + std::to_string(bits) + " bits", 13, 5, 3, BmpFile(13, 5, bits));
        // Palettes shorter than the bits can tell, their last colour used.
        add("BMP palette of 1 colour, 1 bit", 13, 5, 3, BmpFile(13, 5, 1, false, {1}));
        add("BMP palette of 11 colours, 4 bits", 13, 5, 3, BmpFile(13, 5, 4, false, {11}));
        add("BMP palette of 40 colours, 8 bits", 13, 5, 3, BmpFile(13, 5, 8, false, {40}));
        add("BMP palette of 40 colours, 124-byte header, top row first", 13, 5, 3,
            BmpFile(13, 5, 8, true, {40, 40, 124}));
        // The decoder reads four entries fewer than the 12-byte header
        // form's palette holds.
        add("BMP palette of 20 colours, 16 used, 12-byte header", 13, 5, 3, BmpFile(13, 5, 8, false, {20, 16, 12}));
        // At 7 pixels, 24-bit rows carry 3 bytes of padding and 32-bit rows none.
        add("BMP 24 bits", 7, 5, 3, BmpFile(7, 5, 24));
        add("BMP 32 bits", 7, 5, 4, BmpFile(7, 5, 32));
        add("BMP 24 bits, top row first", 7, 5, 3, BmpFile(7, 5, 24, true));
        add("BMP palette, top row first", 13, 5, 3, BmpFile(13, 5, 8, true));

        // Types 2, 10, 1, 9, 3 and 11: colour, mapped and grey, each plain and run-length.
        add("TGA plain", 10, 4, 3, TgaFile(10, 4, 2));
        add("TGA run-length", 10, 4, 3, TgaFile(10, 4, 10));
        add("TGA colour-mapped", 10, 4, 3, TgaFile(10, 4, 1));
        add("TGA colour-mapped, run-length", 10, 4, 3, TgaFile(10, 4, 9));
        // mapFirst 16 puts the map's entries at indices 16 to 31.
        add("TGA colour map from entry 16", 10, 4, 3, TgaFile(10, 4, 1, 16));
        add("TGA colour map from entry 16, run-length", 10, 4, 3, TgaFile(10, 4, 9, 16));
        add("TGA grey", 10, 4, 1, TgaFile(10, 4, 3));
        add("TGA grey, run-length", 10, 4, 1, TgaFile(10, 4, 11));

        add("PSD 8 bits", 7, 3, 4, PsdFile(7, 3, 8, false));
        add("PSD 8 bits, run-length", 7, 3, 4, PsdFile(7, 3, 8, true));
        // 150-byte rows take two literal packets each.
        add("PSD 8 bits, run-length rows over 128", 150, 2, 4, PsdFile(150, 2, 8, true));
        add("PSD 16 bits", 7, 3, 4, PsdFile(7, 3, 16, false));
        add("PSD 16 bits, run-length", 7, 4, 4, PsdFile(7, 4, 16, true));
        // Colours darker than their alpha over white allows, which taking
        // out the white matte brings below 0.
        add("PSD 8 bits, alpha, run-length", 61, 47, 4, PsdWithAlphaFile(61, 47, 4, true));
        add("PSD 8 bits, alpha and a fifth channel, run-length", 61, 47, 4, PsdWithAlphaFile(61, 47, 5, true));
        add("PSD 16 bits, alpha, run-length", 61, 47, 4, PsdWithAlphaFile(61, 47, 4, true, 16));
        // Planes past the fifth all use PsdGradient's last formula.
        add("PSD 8 bits, 17 channels, run-length", 61, 47, 4, PsdWithAlphaFile(61, 47, 17, true));
        add("PSD 16 bits, 56 channels, plain", 9, 5, 4, PsdWithAlphaFile(9, 5, 56, false, 16));

        add("HDR flat", 12, 5, 3, FlatHdrFile(12, 5));
        add("HDR narrow", 5, 3, 3, FlatHdrFile(5, 3));
        {
            std::vector<float> pixels;
            // i / 48 is y for 16 pixels of 3 channels; values run up to 255 / 64, just under 4.
            for (int i = 0; i < 16 * 5 * 3; ++i)
                pixels.push_back(Pixel(i / 3 % 16, i / 48, i % 3) / 64.0f);
            add("HDR run-length", 16, 5, 3, Encoded([&](auto f, void* c) {
                    return stbi_write_hdr_to_func(f, c, 16, 5, 3, pixels.data());
                }));
        }

        add("PGM with comments", 9, 4, 1, PnmFile(9, 4, 1));
        add("PPM with comments", 9, 4, 3, PnmFile(9, 4, 3));
        // largest 65535 gives two-byte samples, as does 256 below.
        add("PGM of 16 bits", 9, 4, 1, PnmFile(9, 4, 1, 65535));
        add("PGM of largest value 1", 9, 4, 1, PnmFile(9, 4, 1, 1));
        add("PPM of largest value 256", 9, 4, 3, PnmFile(9, 4, 3, 256));
        return samples;
    }
}
