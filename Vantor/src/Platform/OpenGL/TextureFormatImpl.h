#pragma once

#include <cstdint>
#include <vector>

#include <glad/gl.h>

namespace Vantor::Utilities
{
    class ImageLoader;
}

namespace gv
{
    enum class TextureType : int32_t
    {
        Texture1D = 0,
        Texture2D = 1,
        Texture3D = 2,
        Texture1DArray = 3,
        Texture2DArray = 4,
        TextureRectangle = 5,
        CubeMap = 6,
        CubeMapArray = 7,
        TextureBuffer = 8,
        Texture2DMultisample = 9,
        Texture2DMultisampleArray = 10,
    };

    enum class TextureFormat : int32_t
    {
        RGB8 = 0,
        RGBA8 = 1,
        RGB16F = 2,
        RGBA16F = 3,
        RGB32F = 4,
        RGBA32F = 5,
        SRGB8 = 6,
        SRGB8Alpha8 = 7,
        Red8 = 8,
        Green8 = 9,
        Blue8 = 10,
        Alpha8 = 11,
        Depth24 = 12,
        Depth32F = 13,
        Depth32FStencil8 = 14,
    };

    enum class WrapMode : int32_t
    {
        Repeat = 0,
        MirroredRepeat = 1,
        ClampToEdge = 2,
        ClampToBorder = 3,
        MirrorClampToEdge = 4,
    };

    enum class FilterMode : int32_t
    {
        Nearest = 0,
        Linear = 1,
        NearestMipmapNearest = 2,
        LinearMipmapNearest = 3,
        NearestMipmapLinear = 4,
        LinearMipmapLinear = 5,
    };

    // Translations into GL constants. A value outside its table fails a debug
    // assertion and gives the constant of the table's first value.
    GLenum ToGLTarget(TextureType type);
    GLenum ToGLInternalFormat(TextureFormat format);
    GLenum ToGLPixelFormat(TextureFormat format);
    GLenum ToGLPixelType(TextureFormat format);
    GLenum ToGLWrapMode(WrapMode mode);
    GLenum ToGLFilter(FilterMode mode);

    // While it lives, pixel rows are read tightly packed (unpack alignment 1):
    // rows of RGB8 images need not be 4-byte aligned. Restores the alignment
    // that was set before.
    class TightUnpack
    {
    public:
        TightUnpack();
        ~TightUnpack();
        TightUnpack(const TightUnpack&) = delete;
        TightUnpack& operator=(const TightUnpack&) = delete;

    private:
        GLint m_Previous = 4;
    };

    // Bytes per texel of a format's storage (for memory budgets).
    uint32_t BytesPerTexel(TextureFormat format);

    // The pixels of a decoded image in a form the textures accept: images with
    // 3 or 4 channels are used as they are (RGB8 / RGBA8); grey images are
    // widened to RGB8 and grey-alpha images to RGBA8 in scratch. Returns null
    // for an image without pixels.
    const unsigned char* UploadPixels(const Vantor::Utilities::ImageLoader& image, std::vector<unsigned char>& scratch,
                                      TextureFormat& format);
}
