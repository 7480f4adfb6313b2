#pragma once

#include <cstdint>
#include <string>

namespace Vantor::Utilities
{
    // Decodes an image file into 8-bit pixels, keeping the file's channel
    // count. With flip set the first row in memory is the image's bottom row.
    // A file that cannot be opened or decoded logs, at error level,
    // "Failed to load image! <path>" and leaves Pixels null (and the sizes 0);
    // the program goes on. An image wider or taller than the largest texture,
    // or whose file's bytes cannot hold the picture its header claims (cut
    // short, or too few for the format's best compression), is refused before
    // anything is decoded, with an error naming the file and the size, and
    // left empty in the same way; so are Softimage PIC files, which cannot be
    // checked so, and what no data backs: a GIF screen more than 16 times its
    // first frame and over 64 MB of pixels, a JPEG of more than 100 scans.
    // A JPEG with a Huffman table of more than 256 codes, which the library
    // would write past its arrays, is reported as unusable without being
    // given to the library.
    class ImageLoader
    {
    public:
        ImageLoader(std::string path, bool flip);

        // The largest width and height taken: the context's largest texture
        // size once a context has set it, this before.
        static constexpr int32_t kLargestSideWithoutContext = 16384;
        static void SetLargestSide(int32_t pixels);
        static int32_t LargestSide();
        ~ImageLoader();
        ImageLoader(const ImageLoader&) = delete;
        ImageLoader& operator=(const ImageLoader&) = delete;

        int32_t Width = 0;
        int32_t Height = 0;
        int32_t Channels = 0; // 8-bit channels per pixel, as stored in the file (1 to 4)
        std::string Path;
        unsigned char* Pixels = nullptr; // rows of Width * Channels bytes, owned
    };
}
