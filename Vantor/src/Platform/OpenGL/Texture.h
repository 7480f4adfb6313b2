#pragma once

#include <cstdint>
#include <string>

#include "Platform/OpenGL/TextureFormatImpl.h"

namespace gv
{
    // Owns one immutable GL texture with a single mip level. Textures are
    // normally owned by the texture registry
    // (ResourceManager<gv::Texture, std::string>) and reached by name.
    class Texture
    {
    public:
        // No GL object: id 0, size 0 by 0, name "nameless", two-dimensional.
        Texture() = default;
        // A 2D texture from an image file (rows flipped, bottom first), named
        // after the path. An image that cannot be decoded leaves no GL object.
        explicit Texture(const std::string& path);
        // A cube map from six image files in the order right, left, top,
        // bottom, front, back (not flipped), named after the right face.
        Texture(const std::string& right, const std::string& left, const std::string& top,
                const std::string& bottom, const std::string& front, const std::string& back);
        // Immutable storage of the given size, format and type (see Create).
        Texture(int32_t width, int32_t height, TextureFormat format, TextureType type);
        ~Texture();

        Texture(const Texture&) = delete;
        Texture& operator=(const Texture&) = delete;

        // Creates the GL texture of the type's target with one level of
        // two-dimensional storage and records size, format and type.
        void Create(int32_t width, int32_t height, TextureFormat format, TextureType type);
        // Wrap S, T and R clamp to edge.
        void ClampToEdge();

        uint32_t id = 0;
        int32_t width = 0;
        int32_t height = 0;
        std::string name = "nameless";
        TextureType type = TextureType::Texture2D;
        TextureFormat format = TextureFormat::RGB8;
    };
}
