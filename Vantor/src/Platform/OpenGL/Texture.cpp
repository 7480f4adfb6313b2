#include "Platform/OpenGL/Texture.h"

#include <array>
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
            GLint previous = 4;
            TightUnpack()
            {
                glGetIntegerv(GL_UNPACK_ALIGNMENT, &previous);
                glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
            }
            ~TightUnpack() { glPixelStorei(GL_UNPACK_ALIGNMENT, previous); }
        };
    }

    Texture::Texture(const std::string& path)
    {
        Vantor::Utilities::ImageLoader image(path, true);
        name = path;
        std::vector<unsigned char> scratch;
        TextureFormat imageFormat = TextureFormat::RGB8;
        const unsigned char* pixels = UploadPixels(image, scratch, imageFormat);
        if (pixels == nullptr)
            return; // the loader reported the file; the texture stays empty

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

        bool created = false;
        for (size_t face = 0; face < paths.size(); ++face)
        {
            Vantor::Utilities::ImageLoader image(*paths[face], false);
            std::vector<unsigned char> scratch;
            TextureFormat faceFormat = TextureFormat::RGB8;
            const unsigned char* pixels = UploadPixels(image, scratch, faceFormat);
            if (pixels == nullptr)
                continue; // reported by the loader; this face stays blank

            if (!created)
            {
                // The first usable face decides size and format for all six.
                Create(image.Width, image.Height, faceFormat, TextureType::CubeMap);
                created = true;
            }
            if (image.Width != width || image.Height != height || faceFormat != format)
            {
                VANTOR_CORE_ERROR("Texture - cube map face {0} does not match the size or format of the first face",
                                  *paths[face]);
                continue;
            }
            TightUnpack unpack;
            glTextureSubImage3D(id, 0, 0, 0, static_cast<GLint>(face), width, height, 1, ToGLPixelFormat(format),
                                ToGLPixelType(format), pixels);
        }
        if (!created)
            return;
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
        if (id != 0)
        {
            glDeleteTextures(1, &id);
            id = 0;
        }
        glCreateTextures(ToGLTarget(type_), 1, &id);
        glTextureStorage2D(id, 1, ToGLInternalFormat(format_), width_, height_);
        width = width_;
        height = height_;
        format = format_;
        type = type_;
    }

    void Texture::ClampToEdge()
    {
        const GLint mode = static_cast<GLint>(ToGLWrapMode(WrapMode::ClampToEdge));
        glTextureParameteri(id, GL_TEXTURE_WRAP_S, mode);
        glTextureParameteri(id, GL_TEXTURE_WRAP_T, mode);
        glTextureParameteri(id, GL_TEXTURE_WRAP_R, mode);
    }
}
