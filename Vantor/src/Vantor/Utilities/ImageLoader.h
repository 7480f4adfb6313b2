#pragma once

#include <cstdint>
#include <string>

namespace Vantor::Utilities
{
    // Decodes an image file into 8-bit pixels, keeping the file's channel
    // count. With flip set the first row in memory is the image's bottom row.
    // A file that cannot be opened or decoded logs, at error level,
    // "Failed to load image! <path>" and leaves Pixels null (and the sizes 0);
    // the program goes on. Before anything is decoded, the file's bytes are
    // checked, and the file is refused with an error naming it and the
    // reason ("Image <path> refused: ...", the header's numbers as the file
    // stores them: signed or unsigned as its format has them, or as written
    // in digits, a long one by its digits after its leading zeros) and left
    // empty in the same way:
    // - any format: an image wider or taller than the largest texture (a
    //   negative side, which a BMP or a Radiance HDR may give, is past it,
    //   but for a BMP's height, whose sign gives the rows' order), or whose
    //   file's bytes cannot hold the picture its header claims (cut short,
    //   or too few for the format's best compression);
    // - PGM or PPM: a file that ends before its header's width, height or
    //   largest sample value (it stores none, where the library would read
    //   0);
    // - Softimage PIC: every file, as none can be checked so;
    // - GIF: a screen whose part that the first frame leaves uncovered is
    //   over 16,777,216 pixels (64 MB), or a first frame whose LZW codes give
    //   more pixels than the frame's and 4,096 more (one code's string);
    // - PNG: image data that inflates to more than its rows take (a filter
    //   byte each, every pass of an interlaced picture) and one row more,
    //   counted through a small buffer and given up once past;
    // - JPEG: scans that cover more blocks than 18 scans of the whole
    //   picture; a component in none of its scans (in a progressive file,
    //   none of its first scans of DC coefficients), a scan short of the
    //   restart markers its interval needs, RST0 to RST7 in turn, a frame
    //   that names one component id more than once, or a scan whose
    //   components' quantisation table no table segment before it defines
    //   (the library would make the picture in part from nothing);
    // - BMP of a palette: a pixel whose index lies past the palette entries
    //   the library reads, or pixel data that starts inside the headers;
    // - TGA: a colour map that starts at another entry than 0, held whole
    //   (the library reads such a map from the wrong place);
    // - a header number the library would parse or count past an int: a
    //   PGM or PPM largest sample value outside 1 to 65535, a Radiance HDR
    //   width or height past an int's range, a GIF screen whose bytes (four
    //   a pixel, seven rows more) pass 2,147,483,647; a PSD of no channel
    //   or of more than 56. Widths and heights past an int are past the
    //   largest texture.
    // Data that the library would misread, or refuse only after making the
    // picture, is reported as unusable without being given to it: a JPEG
    // Huffman table of more than 256 codes (the library would write past its
    // arrays), PNG image data that zlib cannot inflate.
    // The library is compiled into the engine: every byte it hands out was
    // written, by the file or as zero (a PNG pixel past its palette is black).
    // It decodes under a budget of memory held at once, eight times the
    // picture's bytes at the depth it makes them, 16 MiB, and twice the
    // file's bytes it gathers into a growing block (a PNG's image data); a
    // decode that asks for more is refused ("Image <path> refused: its
    // decoding asks for more than ..."). A PSD's composite is decoded by
    // the loader itself, as the library does, but with its colour clamped to
    // 0..255 where taking out the white matte leaves it below 0, runs of
    // 16-bit samples read as stored (two bytes a sample), and the first four
    // channels of a file of 17 to 56 given as of one of 5 to 16. So is a
    // binary PGM or PPM (P5, P6; no other PNM form is taken): each sample,
    // of one byte or of two (a largest value over 255), scaled from
    // 0..largest to 0..255 and rounded to the nearest, a sample past the
    // largest value taken as the largest; the library would keep a sample
    // of two bytes' low byte and scale none. Its header's numbers may each
    // follow blanks and comments; after the largest value one blank, or a
    // comment whose line end is that blank, ends the header, and a header
    // ended otherwise gives no picture.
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
