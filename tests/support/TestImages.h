#pragma once

// Small image files written by tests, with pixel values that tell every
// pixel and channel apart, and whole files of every format the image loader
// takes, made in memory as encoders write them.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include <stb_image_write.h>

namespace VantorTest
{
    // Byte c of pixel (x, y), y counted from the top row.
    unsigned char Pixel(int x, int y, int c, int seed = 0);

    // Writes an image file (.png, or .jpg by the extension) of width x height
    // with the given channel count and the bytes of Pixel; a failed write
    // fails the test.
    void WriteImage(const std::string& path, int width, int height, int channels, int seed = 0);

    // The file an stb_image_write writer makes through its callback; a
    // failed write fails the test.
    std::string Encoded(const std::function<int(stbi_write_func*, void*)>& write);

    // A PNG of Pixel's values: colour type 0 (grey), 2 (RGB), 3 (palette of
    // 2^depth entries, or of `paletteEntries`), 4 (grey and alpha) or 6
    // (RGBA) at the given bit depth, rows in Adam7 order when interlaced, the
    // image data (stored deflate blocks) split into chunks of `chunkBytes`
    // (0: one chunk), and `extraBytes` zero bytes inflated after the rows, as
    // some writers leave.
    std::string PngFile(int width, int height, int colour, int depth, bool interlaced = false,
                        size_t chunkBytes = 0, size_t extraBytes = 0, int paletteEntries = 0);

    // A PNG of that header (and, for colour type 3, a palette of 2^depth
    // entries, or of `paletteEntries`) holding `data` as its image data,
    // split into chunks of `chunkBytes` (0: one chunk).
    std::string PngAround(int width, int height, int colour, int depth, bool interlaced, const std::string& data,
                          size_t chunkBytes = 0, int paletteEntries = 0);

    // LZW data of GIF colour indices with the given least code size (2 to
    // 8), clear code first and end code last, as sub-blocks ending with the
    // empty one; the code size byte is not included.
    std::string GifLzwBlocks(const std::vector<uint8_t>& indices, int codeSize);

    // LZW codes as they are, clear and end codes included, packed in the
    // widths the decoder reads them at, as sub-blocks ending with the empty
    // one.
    std::string GifCodeBlocks(const std::vector<uint16_t>& codes, int codeSize);

    // One frame of a GIF: its place on the screen and its colour indices (0
    // to 3), rows from the top; stored in interlaced row order when asked.
    // LZW codes of least code size 2, when given, are written instead of the
    // indices' own.
    struct GifFrame
    {
        int Left = 0, Top = 0, Width = 0, Height = 0;
        std::vector<uint8_t> Indices;
        bool Interlaced = false;
        std::vector<uint16_t> Codes = {};
    };

    // LZW codes of least code size 2, from a clear code, that give `pixels`
    // pixels: strings that grow by a pixel each (each code the table entry
    // it makes: the last string and its first pixel again), as long as they
    // fit, up to 4091 pixels (the last entry of a table of 4096), then
    // strings of one pixel; no end code.
    std::vector<uint16_t> GrowingGifCodes(uint64_t pixels);

    // A GIF89a of a screen and frames, four colours, each frame after a
    // graphic control extension (a tenth of a second, drawn over).
    std::string GifFile(int screenWidth, int screenHeight, const std::vector<GifFrame>& frames);

    // A frame at (left, top) whose indices are Pixel's bytes modulo 4.
    GifFrame PatternFrame(int left, int top, int width, int height, bool interlaced = false);

    // The palette of a BMP of 1, 4 or 8 bits a pixel: its grey colours (as
    // many as the bits can tell when 0), the indices its pixels take in turn
    // along the rows from the top (0, 1, 2, ..., wrapping at `Indices`, or
    // at the palette's end when 0), and its info header's size: 40 bytes, 12
    // (the oldest form, 3 bytes an entry) or 124 (the latest).
    struct BmpPalette
    {
        uint32_t Colours = 0;
        uint32_t Indices = 0;
        uint32_t HeaderSize = 40;
    };

    // An uncompressed BMP of 1, 4 or 8 bits a pixel (a palette) or of 24 or
    // 32; rows stored bottom row first, or top row first (its height
    // negative). The bits and bytes after a row's last pixel are set.
    std::string BmpFile(int width, int height, int bits, bool topRowFirst = false, const BmpPalette& palette = {});

    // A TGA of type 1 (colour-mapped: 8-bit indices into a map of 24-bit
    // entries starting at `mapFirst`), 2 (24-bit colour) or 3 (8-bit grey),
    // plus 8 for run-length packets. Pixels repeat in threes along a row,
    // so that run-length files hold both kinds of packet. The decoder skips
    // as many bytes as the map's first entry's number before the map: the
    // file holds them (zeros).
    std::string TgaFile(int width, int height, int type, int mapFirst = 0);

    // A PSD of three channels of 8 or 16 bits, plain or each channel's rows
    // in literal runs of up to 128 bytes.
    std::string PsdFile(int width, int height, int depth, bool runs);

    // Byte c of pixel (x, y) of PsdWithAlphaFile: a gradient in every
    // channel, across, down or both, the alpha (channel 3) 0 at the left,
    // 255 at the right and every step between, so that many colours are
    // darker than their alpha over white allows.
    unsigned char PsdGradient(int x, int y, int c, int width, int height);

    // A PSD of RGB colour of these channel planes, each of width x height
    // samples of `depth` bits (8 or 16), rows from the top: plain, or each
    // channel's rows in PackBits runs of bytes, repeats of three or more
    // and literals.
    std::string PsdOfPlanes(int width, int height, int depth, bool runs,
                            const std::vector<std::vector<uint16_t>>& planes);

    // A PSD of RGB, alpha and, past 4 `channels`, more channels, of
    // PsdGradient's bytes (PsdOfPlanes); of 16 bits, each sample's low byte
    // 0x5A.
    std::string PsdWithAlphaFile(int width, int height, int channels, bool runs, int depth = 8);

    // A Radiance HDR with a comment in its header and plain rows of four
    // bytes a pixel (never the run-length mark).
    std::string FlatHdrFile(int width, int height);

    // A binary PGM (1 channel) or PPM (3), comments between the numbers,
    // samples of one byte, or two when the largest value is over 255.
    std::string PnmFile(int width, int height, int channels, int largest = 255);

    // A 9 x 7 grey baseline JPEG of one scan, written by libjpeg-turbo.
    std::string JpegGreyFile();

    // A scan of a flat JPEG: the ids of its components and, in a
    // progressive file, whether it holds the first pass of the AC
    // coefficients instead of the DC ones; the quantisation tables defined
    // just before it.
    struct JpegScan
    {
        std::vector<int> Components;
        bool Ac = false;
        std::vector<int> Tables = {};
    };

    // A JPEG whose every AC coefficient is 0, and every DC one too (flat mid
    // grey) unless Graded, where each block's DC coefficient is one above
    // the last one's, so that the picture shows its quantisation tables. It
    // has one component or three (the first sampled Sampling x Sampling, the
    // others 1 x 1), of ids 1, 2, 3 unless Ids gives them, each quantised by
    // table 0 unless Tables gives its table; baseline or progressive, in the
    // scans given. Table 0 (all 1s) is defined before the frame; the tables
    // in TablesAfterFrame after it, those in TablesAtEnd after the last scan.
    // Each Huffman table holds one code of one bit, so that a block takes
    // two bits in a baseline scan, one in a progressive one (a bit more for
    // a graded DC coefficient). With a restart interval, the units of a scan
    // are padded to a byte after every RestartInterval of them but the last,
    // each time followed by the next restart marker, RST0 to RST7 in turn
    // (unless Markers is false).
    struct FlatJpeg
    {
        int Width = 0, Height = 0;
        int Components = 1;
        int Sampling = 1;
        bool Progressive = false;
        std::vector<JpegScan> Scans;
        int RestartInterval = 0;
        bool Markers = true;
        bool Graded = false;
        std::vector<int> Ids = {};
        std::vector<int> Tables = {};
        std::vector<int> TablesBeforeFrame = {0};
        std::vector<int> TablesAfterFrame = {};
        std::vector<int> TablesAtEnd = {};
    };
    std::string FlatJpegFile(const FlatJpeg& jpeg);

    // A valid picture file, the size and the 8-bit channels the loader must
    // give for it.
    struct ImageSample
    {
        std::string Name;
        int Width = 0, Height = 0, Channels = 0;
        std::string Bytes;
    };

    // Valid pictures of every format the loader takes, in the shapes real
    // encoders write: bit depths and colour types, interlacing, data in many
    // chunks, subsampling, progressive scans and restart markers, cropped,
    // animated and interlaced frames, palettes, rows top first, run-length
    // packets, colour maps, comments.
    std::vector<ImageSample> ValidImageSamples();
}
