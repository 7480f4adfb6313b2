/*
 * Creates GL textures with immutable storage: a 2D texture from one image file, a cube map from
 * six face files, or an empty texture of a given size, format and type. Each of these goes through
 * Create, which replaces any existing texture; the loading constructors then upload decoded pixels
 * with tight row packing and set wrap and filter state. A texture whose images cannot be decoded
 * keeps id 0.
 */
#include "Platform/OpenGL/Texture.h"

#include <array>
#include <optional>
#include <vector>

#include "Vantor/Log.h"
#include "Vantor/Utilities/ImageLoader.h"

namespace gv
{
    namespace
    {
        // Rows of RGB8 images need not be 4-byte aligned: upload tightly packed.
        struct TightUnpack
        {
            // Starts at the GL default alignment.
            GLint previous = 4;
            TightUnpack()
            {
                // The current alignment is saved and restored by the destructor, so the setting
                // holds only for the object's scope.
                glGetIntegerv(GL_UNPACK_ALIGNMENT, &previous);
                glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
            }
            ~TightUnpack() { glPixelStorei(GL_UNPACK_ALIGNMENT, previous); }
        };
    }

    Texture::Texture(const std::string& path)
    {
        Vantor::Utilities::ImageLoader image(path, true);
        // The name is set before decoding, so a texture whose file fails to load still carries its
        // path.
        name = path;
        std::vector<unsigned char> scratch;
        TextureFormat imageFormat = TextureFormat::RGB8;
        const unsigned char* pixels = UploadPixels(image, scratch, imageFormat);
        if (pixels == nullptr)
            return; // the loader reported the file; the texture stays empty

        // Create sets width, height and format, which the upload below reads.
        Create(image.Width, image.Height, imageFormat, TextureType::Texture2D);
        {
            TightUnpack unpack;
            glTextureSubImage2D(id, 0, 0, 0, width, height, ToGLPixelFormat(format), ToGLPixelType(format), pixels);
        }
        glTextureParameteri(id, GL_TEXTURE_WRAP_S, ToGLWrapMode(WrapMode::Repeat));
        glTextureParameteri(id, GL_TEXTURE_WRAP_T, ToGLWrapMode(WrapMode::Repeat));
        glTextureParameteri(id, GL_TEXTURE_MIN_FILTER, ToGLFilter(FilterMode::NearestMipmapLinear));
        glTextureParameteri(id, GL_TEXTURE_MAG_FILTER, ToGLFilter(FilterMode::Linear));
    }

    Texture::Texture(const std::string& right, const std::string& left, const std::string& top,
                     const std::string& bottom, const std::string& front, const std::string& back)
    {
        const std::array<const std::string*, 6> paths = {&right, &left, &top, &bottom, &front, &back};
        name = right;

        // Every face is decoded before anything is made: the first face that
        // decodes sets size and channels for all six, and a face that differs
        // refuses the whole cube map (its pixels would not fit the faces).
        // A face that cannot be decoded (reported by the loader) stays blank.
        std::array<std::optional<Vantor::Utilities::ImageLoader>, 6> images;
        // Points into images, whose slots do not move, so it stays valid while later faces are
        // decoded.
        const Vantor::Utilities::ImageLoader* first = nullptr;
        for (size_t face = 0; face < paths.size(); ++face)
        {
            const std::string* path = paths[face];
            const Vantor::Utilities::ImageLoader& image = images[face].emplace(*path, false);
            if (image.Pixels == nullptr)
                continue;
            if (first == nullptr)
                first = &image;
            else if (image.Width != first->Width || image.Height != first->Height ||
                     image.Channels != first->Channels)
            {
                VANTOR_CORE_ERROR("Texture - cube map face {0} ({1} x {2}, {3} channels) does not match the first "
                                  "face {4} ({5} x {6}, {7} channels)",
                                  *path, image.Width, image.Height, image.Channels, first->Path, first->Width,
                                  first->Height, first->Channels);
                return;
            }
        }
        // With no decodable face, as with a mismatch, no texture is created and id stays 0.
        if (first == nullptr)
            return;

        std::vector<unsigned char> scratch;
        for (size_t face = 0; face < images.size(); ++face)
        {
            TextureFormat faceFormat = TextureFormat::RGB8;
            const unsigned char* pixels = UploadPixels(*images[face], scratch, faceFormat);
            if (pixels == nullptr)
                continue;
            // The texture is created at the first face that uploads, using that face's format and
            // the first face's size; skipped faces leave their layer without pixels.
            if (id == 0)
                Create(first->Width, first->Height, faceFormat, TextureType::CubeMap);
            // Scoped per face, so the alignment is restored after each upload.
            TightUnpack unpack;
            // With direct state access a cube map's faces are z offsets 0 to 5, taken here in the
            // order right, left, top, bottom, front, back given by paths.
            glTextureSubImage3D(id, 0, 0, 0, static_cast<GLint>(face), width, height, 1, ToGLPixelFormat(format),
                                ToGLPixelType(format), pixels);
        }
        ClampToEdge();
        glTextureParameteri(id, GL_TEXTURE_MIN_FILTER, ToGLFilter(FilterMode::Nearest));
        glTextureParameteri(id, GL_TEXTURE_MAG_FILTER, ToGLFilter(FilterMode::Nearest));
    }

    Texture::Texture(int32_t width_, int32_t height_, TextureFormat format_, TextureType type_)
    {
        Create(width_, height_, format_, type_);
    }

    Texture::~Texture()
    {
        if (id != 0)
            glDeleteTextures(1, &id);
    }

    void Texture::Create(int32_t width_, int32_t height_, TextureFormat format_, TextureType type_)
    {
        // Storage from glTextureStorage2D is immutable and cannot be resized, so a new size or
        // format needs a fresh texture name.
        if (id != 0)
        {
            glDeleteTextures(1, &id);
            id = 0;
        }
        glCreateTextures(ToGLTarget(type_), 1, &id);
        // One mip level only.
        glTextureStorage2D(id, 1, ToGLInternalFormat(format_), width_, height_);
        width = width_;
        height = height_;
        format = format_;
        type = type_;
    }

    void Texture::ClampToEdge()
    {
        // Applied to S, T and R, so the setting also covers cube map lookups, which use three
        // coordinates.
        const GLint mode = static_cast<GLint>(ToGLWrapMode(WrapMode::ClampToEdge));
        glTextureParameteri(id, GL_TEXTURE_WRAP_S, mode);
        glTextureParameteri(id, GL_TEXTURE_WRAP_T, mode);
        glTextureParameteri(id, GL_TEXTURE_WRAP_R, mode);
    }
}
