#pragma once

#include <cstdint>
#include <string_view>

// The image library's decoder, compiled into the engine on its own (its
// functions are not seen outside Decoder.cpp), so that every byte it hands
// out was written: its allocations are zero-filled, the grown part of a
// reallocation included, and its own variables start at zero. Each decode
// runs under a budget of bytes held at once. Internal to the loader.
namespace Vantor::Utilities::Image
{
    // What the decoder reads from a file's header: the picture's size, its
    // channels, and the bytes a sample takes while the decoder makes the
    // picture, before it is given in 8 bits (2 in a PNG, PSD or PNM of 16
    // bits, 4 in a Radiance HDR, 1 otherwise).
    struct DecoderInfo
    {
        int Width = 0;
        int Height = 0;
        int Channels = 0;
        int SampleBytes = 1;
    };

    // False when the decoder cannot read the bytes' header.
    bool ReadDecoderInfo(std::string_view bytes, DecoderInfo& info);

    // A decoded picture: rows of Width * Channels bytes of 8-bit channels,
    // owned (FreePixels), or none. OverBudget tells that the decoder asked
    // for more than its budget and was refused.
    struct Decoded
    {
        unsigned char* Pixels = nullptr;
        int Width = 0;
        int Height = 0;
        int Channels = 0;
        bool OverBudget = false;
    };

    // Decodes the bytes in the file's channels, the image's bottom row first
    // in memory when flip is set. The decoder may hold `budget` bytes at
    // once, the picture it gives included; an allocation past that is
    // refused, and the decode fails. A PSD is decoded by DecodePsd instead,
    // a binary PGM or PPM by DecodePnm.
    Decoded Decode(std::string_view bytes, bool flip, uint64_t budget);

    // A PSD is read without the library (PsdComposite.cpp), its header
    // (ReadPsdInfo: its size, 4 channels, and its samples' bytes) and its
    // composite, in the library's layout and pixels, except that runs of
    // 16-bit samples are read as stored, a file of 17 channels or more gives
    // its first four, and a colour whose matte removal falls below 0 is
    // clamped to 0, where the library would convert a negative number to a
    // byte. A file without channels, or of more than kPsdMostChannels, gives
    // no picture. Its picture of 4 bytes a pixel must fit the budget.
    bool IsPsd(std::string_view bytes);
    bool ReadPsdInfo(std::string_view bytes, DecoderInfo& info);
    Decoded DecodePsd(std::string_view bytes, bool flip, uint64_t budget);

    // A binary PGM or PPM is read without the library (PnmSamples.cpp), its
    // header (ReadPnmInfo) and its samples. The library reads samples of two
    // bytes (a largest value over 255) into memory as they lie, big-endian,
    // then keeps each one's low byte as a number of the machine's order: on
    // a little-endian machine, the sample's second byte; and it scales no
    // sample to the largest value. Here each sample, of one byte or two, is
    // scaled from 0..largest to 0..255, rounded to the nearest, a sample past
    // the largest value taken as the largest. A largest value of 0 or past
    // 65535 gives no picture, nor does a header whose largest value is not
    // followed by a blank or a comment, nor samples past the file's end.
    bool IsPnm(std::string_view bytes);
    bool ReadPnmInfo(std::string_view bytes, DecoderInfo& info);
    Decoded DecodePnm(std::string_view bytes, bool flip, uint64_t budget);

    void FreePixels(unsigned char* pixels);
}
