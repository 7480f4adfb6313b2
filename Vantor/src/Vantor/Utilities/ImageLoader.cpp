#include "Vantor/Utilities/ImageLoader.h"

#include <limits>
#include <string>
#include <string_view>

#include <fmt/format.h>

#include "Vantor/Log.h"
#include "Vantor/Utilities/FileSystem.h"
#include "Vantor/Utilities/Image/Decoder.h"
#include "Vantor/Utilities/Image/FormatChecks.h"

namespace Vantor::Utilities
{
    namespace
    {
        using namespace Image;

        int32_t s_LargestSide = ImageLoader::kLargestSideWithoutContext;

        // The decoder's budget for a picture: the bytes of the picture as it
        // makes it (its samples at their own depth) this many times over, for
        // its working buffers (a PNG's image data and its inflated rows, a
        // JPEG's planes and coefficients, a GIF's screen, background and
        // history, the 8-bit picture made from one of 16 bits or of floats),
        // and a fixed slack for its records and for the blocks a JPEG's
        // units round a picture's edges up to.
        // Beside it, the file's bytes that the decoder gathers into a block
        // it grows by doubling (a PNG's image data) count twice: the loader
        // holds the file already, and memory stays bounded by the file and
        // the picture.
        constexpr uint64_t kBudgetPerPictureByte = 8;
        constexpr uint64_t kBudgetSlack = uint64_t{16} << 20;
        constexpr uint64_t kBudgetPerCopiedByte = 2;

        // The formats the image library decodes, told apart by their first
        // bytes in the order the library tries them (binary PGM and PPM are
        // read before, TGA is what is left: its second byte is 0 or 1). A
        // format without a check is not taken: its files are refused.
        // Readable, where set, tells whether the library can be given the
        // file at all, even to read its header. Sides, where set, reads the
        // sides as the header stores them (UnsignedSides otherwise).
        struct ImageFormat
        {
            const char* Name;
            std::string_view Magic;
            void (*Check)(std::string_view bytes, ImageCheck& check);
            bool (*Readable)(std::string_view bytes) = nullptr;
            void (*Sides)(std::string_view bytes, int width, int height, ImageCheck& check) = nullptr;
        };

        constexpr ImageFormat kFormats[] = {
            {"PNG", "\x89PNG\r\n\x1A\n", CheckPng},
            {"BMP", "BM", CheckBmp, nullptr, BmpSides},
            {"GIF", "GIF8", CheckGif},
            {"PSD", "8BPS", CheckPsd, nullptr, PsdSides},
            {"Softimage PIC", "\x53\x80\xF6\x34", nullptr},
            {"JPEG", "\xFF\xD8", CheckJpeg, JpegReadable},
            {"JPEG", "\xFF\xFF", CheckJpeg, JpegReadable}, // fill bytes before the start-of-image marker
            {"Radiance HDR", "#?", CheckHdr, nullptr, HdrSides},
            {"TGA", "", CheckTga},
        };

        // The sides of a header that stores them as unsigned numbers the
        // decoder keeps whole: a PNG's, which it takes up to 2^24, and the
        // 16-bit ones of a GIF, a JPEG and a TGA.
        void UnsignedSides(std::string_view, int width, int height, ImageCheck& check)
        {
            check.Width = static_cast<uint32_t>(width);
            check.Height = static_cast<uint32_t>(height);
            check.WidthText = fmt::to_string(check.Width);
            check.HeightText = fmt::to_string(check.Height);
        }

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
        std::string bytes;
        bool refused = false;
        if (ReadWholeFile(Path, bytes) == FileRead::Done && !bytes.empty() &&
            bytes.size() <= static_cast<size_t>(std::numeric_limits<int>::max()))
        {
            // The size is checked before anything is decoded: a header may
            // claim far more pixels than the file holds or a texture can take.
            ImageCheck check;
            DecoderInfo info;
            const bool pnm = ReadPnmHeader(bytes, check);
            const ImageFormat* format = pnm ? nullptr : &FormatOf(bytes);
            // A file the library would misread even in its header is
            // reported as unusable below without being given to it.
            const bool readable = !format || !format->Readable || format->Readable(bytes);
            const bool known = pnm || (readable && ReadDecoderInfo(bytes, info));
            const auto largest = static_cast<uint64_t>(s_LargestSide);
            if (known && !pnm)
            {
                (format->Sides ? format->Sides : UnsignedSides)(bytes, info.Width, info.Height, check);
                // A picture too large is refused by its size alone, without
                // the work of walking its data.
                if (format->Check && check.Width <= largest && check.Height <= largest)
                    format->Check(bytes, check);
            }
            if (!known)
            {
                // Not an image the library reads: reported as unusable below.
            }
            else if (check.Width > largest || check.Height > largest)
            {
                VANTOR_CORE_ERROR("Image {0} refused: {1} x {2} pixels, larger than the largest texture ({3} x {3})",
                                  Path, check.WidthText, check.HeightText, largest);
                refused = true;
            }
            else if (format && !format->Check)
            {
                VANTOR_CORE_ERROR("Image {0} refused: {1} images are not supported", Path, format->Name);
                refused = true;
            }
            else if (check.Broken)
            {
                // Data the library refuses only after making the whole
                // picture: reported as unusable below.
            }
            else if (!check.Refusal.empty())
            {
                VANTOR_CORE_ERROR("Image {0} refused: {1}", Path, check.Refusal);
                refused = true;
            }
            else if (check.Needed > bytes.size())
            {
                VANTOR_CORE_ERROR("Image {0} refused: its header claims {1} x {2} pixels, which need at least {3} bytes "
                                  "of file, but the file holds {4} bytes",
                                  Path, check.WidthText, check.HeightText, check.Needed, bytes.size());
                refused = true;
            }
            else
            {
                // The loader read a PNM's header on its own so far.
                if (pnm)
                    ReadDecoderInfo(bytes, info);
                const uint64_t pictureBytes =
                    Times(Times(check.Width, check.Height), Times(info.Channels, info.SampleBytes));
                const uint64_t budget = Times(pictureBytes, kBudgetPerPictureByte) + kBudgetSlack +
                                        Times(check.Copied, kBudgetPerCopiedByte);
                const Decoded decoded = Decode(bytes, flip, budget);
                if (decoded.OverBudget)
                {
                    VANTOR_CORE_ERROR("Image {0} refused: its decoding asks for more than the {1} bytes of memory "
                                      "a picture of {2} x {3} pixels{4} may take",
                                      Path, budget, check.WidthText, check.HeightText,
                                      check.Copied == 0
                                          ? std::string()
                                          : fmt::format(" and its {0} bytes of image data", check.Copied));
                    refused = true;
                }
                else
                {
                    Pixels = decoded.Pixels;
                    Width = decoded.Width;
                    Height = decoded.Height;
                    Channels = decoded.Channels;
                }
            }
        }

        if (!Pixels || Width <= 0 || Height <= 0)
        {
            // Project data may name a missing or broken image: report it as an
            // error and leave the image empty instead of stopping the program.
            if (!refused)
                VANTOR_CORE_ERROR("Failed to load image! {0}", Path);
            FreePixels(Pixels);
            Pixels = nullptr;
            Width = Height = Channels = 0;
        }
    }

    ImageLoader::~ImageLoader()
    {
        FreePixels(Pixels);
    }
}