#pragma once

#include <algorithm>
#include <cstdint>
#include <string>
#include <string_view>

// The image loader's format checks, and what they share: each checks, from
// a file's bytes alone, what one format's file must hold before the image
// library is given it. Internal to the loader.
namespace Vantor::Utilities::Image
{
    inline uint32_t Little16(const unsigned char* at) { return at[0] | (at[1] << 8); }
    inline uint32_t Little32(const unsigned char* at)
    {
        return at[0] | (at[1] << 8) | (at[2] << 16) | (static_cast<uint32_t>(at[3]) << 24);
    }

    inline bool StartsWith(std::string_view bytes, std::string_view magic)
    {
        return bytes.substr(0, magic.size()) == magic;
    }

    // What a check finds in a file: the size its header gives, and the least
    // number of bytes a file holding that picture takes in its format; or
    // that its data breaks a rule the decoder checks only after making
    // the whole picture (or one whose cost cannot be bounded); or why it is
    // refused although its bytes could hold it (a cost that no data backs).
    // Copied counts the file's bytes that the decoder gathers into a block
    // of its own, which it grows by doubling (a PNG's image data).
    // WidthText and HeightText give the sides as the file stores them, for
    // messages: a signed field as signed, an unsigned one as unsigned, a
    // number written in digits as written; Width and Height are the sides
    // as the decoder takes them (a negative side wraps past every texture).
    struct ImageCheck
    {
        uint64_t Width = 0;
        uint64_t Height = 0;
        std::string WidthText, HeightText;
        uint64_t Needed = 0;
        uint64_t Copied = 0;
        bool Broken = false;
        std::string Refusal;
    };

    // Products of a header's numbers saturate, so that no claim wraps.
    constexpr uint64_t kMuch = uint64_t{1} << 60;
    inline uint64_t Times(uint64_t a, uint64_t b)
    {
        return a != 0 && b > kMuch / a ? kMuch : std::min(a * b, kMuch);
    }

    // The bytes that hold pixels at best `most` pixels to `bytes` bytes.
    inline uint64_t Least(uint64_t pixels, uint64_t most, uint64_t bytes)
    {
        return Times((pixels + most - 1) / most, bytes);
    }

    // A number as a header writes it, for a message, "0" when it has no
    // digits (the decoder reads no digits as 0). One written in more than
    // 24 characters is shown without the zeros that lead its digits (a sign
    // stays), and by its first 24 digits followed by "..." when it still has
    // more, so that the message names the digits that make its value.
    inline std::string NumberText(std::string_view digits)
    {
        constexpr size_t kShown = 24;
        if (digits.empty())
            return "0";
        if (digits.size() <= kShown)
            return std::string(digits);
        const size_t sign = digits[0] == '+' || digits[0] == '-' ? 1 : 0;
        const size_t first = std::min(digits.find_first_not_of('0', sign), digits.size() - 1);
        const std::string_view value = digits.substr(first);
        std::string text(digits.substr(0, sign));
        text += value.size() <= kShown ? value : value.substr(0, kShown);
        return value.size() <= kShown ? text : text + "...";
    }

    inline const unsigned char* Data(std::string_view bytes)
    {
        return reinterpret_cast<const unsigned char*>(bytes.data());
    }
    inline uint32_t Big16(const unsigned char* at) { return (at[0] << 8) | at[1]; }
    inline uint32_t Big32(const unsigned char* at)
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

    // A PSD holds this many channels at most.
    constexpr uint64_t kPsdMostChannels = 56;

    // The sides of a file whose header the decoder read as `width` x
    // `height`, into `check`, for formats whose header stores them
    // otherwise than as unsigned numbers the decoder keeps whole: a BMP's
    // signed ones (its rows top row first when its height is negative), a
    // Radiance HDR's written on its size line, a PSD's unsigned ones of 32
    // bits.
    void BmpSides(std::string_view bytes, int width, int height, ImageCheck& check);
    void HdrSides(std::string_view bytes, int width, int height, ImageCheck& check);
    void PsdSides(std::string_view bytes, int width, int height, ImageCheck& check);

    // Each format's check: fills `check` (its width and height already set
    // from the library's reading of the header) with the bytes the picture
    // needs, or marks it broken or refused.
    void CheckPng(std::string_view bytes, ImageCheck& check);
    void CheckBmp(std::string_view bytes, ImageCheck& check);
    void CheckGif(std::string_view bytes, ImageCheck& check);
    void CheckPsd(std::string_view bytes, ImageCheck& check);
    void CheckJpeg(std::string_view bytes, ImageCheck& check);
    void CheckHdr(std::string_view bytes, ImageCheck& check);
    void CheckTga(std::string_view bytes, ImageCheck& check);

    // Whether the library can be given a JPEG at all, even to read its header.
    bool JpegReadable(std::string_view bytes);

    // The library's limit on a side, in every format.
    constexpr uint64_t kDecoderMostSide = uint64_t{1} << 24;

    // The largest sample value of a binary PGM or PPM the decoder reads: two
    // bytes a sample.
    constexpr uint64_t kPnmMostValue = 65535;

    // A binary PGM or PPM header ("P5" or "P6", width, height, largest
    // sample value): its channels (1 or 3), its numbers, saturated past 64
    // bits, and their digits as written, and where its samples start. Ended
    // is false when the byte after the largest value is neither a blank nor
    // a comment's start: the format ends the header with one blank there.
    struct PnmHeader
    {
        uint64_t Channels = 0;
        uint64_t Width = 0;
        uint64_t Height = 0;
        uint64_t Largest = 0;
        std::string_view WidthDigits, HeightDigits, LargestDigits;
        uint64_t SamplesAt = 0;
        bool Ended = false;
        // The first number the file ends before ("width", "height" or
        // "largest sample value"), null when it holds all three.
        const char* EndsBefore = nullptr;

        // One byte a sample, or two, big-endian, past a largest value of 255.
        uint64_t SampleBytes() const { return Largest > 255 ? 2 : 1; }
    };

    // False when the bytes are not a binary PGM or PPM.
    bool ReadPnmHeader(std::string_view bytes, PnmHeader& header);

    // Reads a binary PGM or PPM header into `check`; false when the bytes
    // are not one.
    bool ReadPnmHeader(std::string_view bytes, ImageCheck& check);
}
