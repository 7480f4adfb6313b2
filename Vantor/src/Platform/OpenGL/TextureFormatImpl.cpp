/*
 * Translates the engine's texture, wrap and filter enums into OpenGL constants and gives the
 * storage size of each format, using fixed tables that LookUp indexes by enum value. Because of
 * that indexing, every table's entries must stay in the enum's declaration order, and an enum
 * value added without a table entry falls outside its table. UploadPixels picks the texture format
 * from the image's channel count and may fill the caller's scratch vector. The pointer it returns
 * refers either to the image or to scratch, so both must stay alive and unchanged until the upload
 * is done.
 */
#include "Platform/OpenGL/TextureFormatImpl.h"

#include <array>

#include "Platform/OpenGL/EnumTable.h"
#include "Vantor/Utilities/ImageLoader.h"

namespace gv
{
    GLenum ToGLTarget(TextureType type)
    {
        // Entry n is the target for TextureType value n; for example, CubeMap (6) gives
        // GL_TEXTURE_CUBE_MAP.
        static constexpr std::array<GLenum, 11> table = {
            GL_TEXTURE_1D,       GL_TEXTURE_2D,       GL_TEXTURE_3D,
            GL_TEXTURE_1D_ARRAY, GL_TEXTURE_2D_ARRAY, GL_TEXTURE_RECTANGLE,
            GL_TEXTURE_CUBE_MAP, GL_TEXTURE_CUBE_MAP_ARRAY, GL_TEXTURE_BUFFER,
            GL_TEXTURE_2D_MULTISAMPLE, GL_TEXTURE_2D_MULTISAMPLE_ARRAY};
        return LookUp(type, table);
    }

    GLenum ToGLInternalFormat(TextureFormat format)
    {
        // Red8, Green8, Blue8 and Alpha8 all get one-channel GL_R8 storage; only their pixel
        // formats in the next table differ.
        static constexpr std::array<GLenum, 15> table = {
            GL_RGB8,   GL_RGBA8, GL_RGB16F, GL_RGBA16F, GL_RGB32F,
            GL_RGBA32F, GL_SRGB8, GL_SRGB8_ALPHA8, GL_R8, GL_R8,
            GL_R8,     GL_R8,    GL_DEPTH_COMPONENT24, GL_DEPTH_COMPONENT32F, GL_DEPTH32F_STENCIL8};
        return LookUp(format, table);
    }

    GLenum ToGLPixelFormat(TextureFormat format)
    {
        static constexpr std::array<GLenum, 15> table = {
            GL_RGB,  GL_RGBA, GL_RGB,  GL_RGBA, GL_RGB,
            GL_RGBA, GL_RGB,  GL_RGBA, GL_RED,  GL_GREEN,
            GL_BLUE, GL_ALPHA, GL_DEPTH_COMPONENT, GL_DEPTH_COMPONENT, GL_DEPTH_STENCIL};
        return LookUp(format, table);
    }

    GLenum ToGLPixelType(TextureFormat format)
    {
        // The half-float formats are also uploaded from GL_FLOAT source data. Depth32FStencil8
        // uses the packed float plus 24/8 type.
        static constexpr std::array<GLenum, 15> table = {
            GL_UNSIGNED_BYTE, GL_UNSIGNED_BYTE, GL_FLOAT, GL_FLOAT, GL_FLOAT,
            GL_FLOAT, GL_UNSIGNED_BYTE, GL_UNSIGNED_BYTE, GL_UNSIGNED_BYTE, GL_UNSIGNED_BYTE,
            GL_UNSIGNED_BYTE, GL_UNSIGNED_BYTE, GL_FLOAT, GL_FLOAT, GL_FLOAT_32_UNSIGNED_INT_24_8_REV};
        return LookUp(format, table);
    }

    GLenum ToGLWrapMode(WrapMode mode)
    {
        static constexpr std::array<GLenum, 5> table = {GL_REPEAT, GL_MIRRORED_REPEAT, GL_CLAMP_TO_EDGE,
                                                        GL_CLAMP_TO_BORDER, GL_MIRROR_CLAMP_TO_EDGE};
        return LookUp(mode, table);
    }

    GLenum ToGLFilter(FilterMode mode)
    {
        static constexpr std::array<GLenum, 6> table = {GL_NEAREST,
                                                        GL_LINEAR,
                                                        GL_NEAREST_MIPMAP_NEAREST,
                                                        GL_LINEAR_MIPMAP_NEAREST,
                                                        GL_NEAREST_MIPMAP_LINEAR,
                                                        GL_LINEAR_MIPMAP_LINEAR};
        return LookUp(mode, table);
    }

    uint32_t BytesPerTexel(TextureFormat format)
    {
        // Storage size is channels times bytes per channel: RGB16F is 3 × 2 = 6 and RGBA32F is 4 ×
        // 4 = 16. Depth24 counts 4 bytes and Depth32FStencil8 counts 8.
        static constexpr std::array<GLenum, 15> table = {3, 4, 6, 8, 12, 16, 3, 4, 1, 1, 1, 1, 4, 4, 8};
        return LookUp(format, table);
    }

    const unsigned char* UploadPixels(const Vantor::Utilities::ImageLoader& image, std::vector<unsigned char>& scratch,
                                      TextureFormat& format)
    {
        // Every null return, this one included, leaves format untouched.
        if (image.Pixels == nullptr || image.Width <= 0 || image.Height <= 0)
            return nullptr;
        // The product is taken in size_t so a large image cannot overflow int: 50000 × 50000 =
        // 2.5e9, which exceeds INT32_MAX.
        const size_t texels = static_cast<size_t>(image.Width) * static_cast<size_t>(image.Height);
        switch (image.Channels)
        {
        // Three- and four-channel images are passed on without a copy: the pointer is the image's
        // own buffer, so the image must outlive the upload.
        case 4:
            format = TextureFormat::RGBA8;
            return image.Pixels;
        case 3:
            format = TextureFormat::RGB8;
            return image.Pixels;
        // Grey-alpha is widened to RGBA8: texel bytes (200, 128) become (200, 200, 200, 128).
        // Scratch holds 4 bytes per texel, so a 2 × 2 image needs 16.
        case 2:
            format = TextureFormat::RGBA8;
            scratch.resize(texels * 4);
            for (size_t i = 0; i < texels; ++i)
            {
                const unsigned char grey = image.Pixels[i * 2], alpha = image.Pixels[i * 2 + 1];
                scratch[i * 4 + 0] = grey;
                scratch[i * 4 + 1] = grey;
                scratch[i * 4 + 2] = grey;
                scratch[i * 4 + 3] = alpha;
            }
            return scratch.data();
        case 1:
            // Grey is widened to RGB8 by copying each value into all three channels; a 2 × 2 image
            // needs 12 bytes of scratch.
            format = TextureFormat::RGB8;
            scratch.resize(texels * 3);
            for (size_t i = 0; i < texels; ++i)
                scratch[i * 3 + 0] = scratch[i * 3 + 1] = scratch[i * 3 + 2] = image.Pixels[i];
            return scratch.data();
        // Any other channel count returns null.
        default:
            return nullptr;
        }
    }
}
