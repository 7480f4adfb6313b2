#include "Platform/OpenGL/SparseBindlessTextureArray.h"

#include <algorithm>
#include <utility>

#include "Vantor/Assert.h"
#include "Vantor/Log.h"
#include "Vantor/Utilities/ImageLoader.h"

namespace gv
{
    Vantor::Scope<SBTexture2DManager> g_SBTexture2DManager;

    SBTexture2DContainer::SBTexture2DContainer(bool sparse, int32_t levels_, TextureFormat format_, int32_t width_,
                                               int32_t height_, int32_t layers_)
        : width(width_), height(height_), levels(levels_), layers(layers_), format(format_)
    {
        // Without sparse textures every container is fully allocated: the
        // sparse request is served the same way.
        (void)sparse;
        glCreateTextures(GL_TEXTURE_2D_ARRAY, 1, &texture);
        glTextureStorage3D(texture, levels, ToGLInternalFormat(format), width, height, layers);

        for (int32_t slice = 0; slice < layers; ++slice)
            freeSlices.push_back(slice);
        m_Committed.assign(static_cast<size_t>(std::max(layers, 0)), false);

        glTextureParameteri(texture, GL_TEXTURE_WRAP_S, ToGLWrapMode(WrapMode::Repeat));
        glTextureParameteri(texture, GL_TEXTURE_WRAP_T, ToGLWrapMode(WrapMode::Repeat));
        glTextureParameteri(texture, GL_TEXTURE_MIN_FILTER, ToGLFilter(FilterMode::NearestMipmapLinear));
        glTextureParameteri(texture, GL_TEXTURE_MAG_FILTER, ToGLFilter(FilterMode::Linear));
    }

    SBTexture2DContainer::~SBTexture2DContainer()
    {
        VANTOR_ASSERT(static_cast<int32_t>(freeSlices.size()) >= layers, "Texture leak!");
        resident = false;
        handle = 0;
        if (texture != 0)
            glDeleteTextures(1, &texture);
    }

    void SBTexture2DContainer::ChangeCommitment(int32_t slice, bool commit)
    {
        if (slice < 0 || slice >= layers)
            return;
        m_Committed[static_cast<size_t>(slice)] = commit;
    }

    bool SBTexture2DContainer::IsCommitted(int32_t slice) const
    {
        return slice >= 0 && slice < layers && m_Committed[static_cast<size_t>(slice)];
    }

    SBTexture2D::SBTexture2D(SBTexture2DContainer* container_, float slice_, std::string name_)
        : container(container_), slice(slice_), name(std::move(name_))
    {
    }

    SBTexture2D::SBTexture2D(SBTexture2D&& other) noexcept
        : container(other.container), slice(other.slice), name(std::move(other.name))
    {
        other.container = nullptr;
        other.slice = -1.0f;
        other.name = "nameless";
    }

    SBTexture2D& SBTexture2D::operator=(SBTexture2D&& other) noexcept
    {
        if (this != &other)
        {
            Release();
            container = other.container;
            slice = other.slice;
            name = std::move(other.name);
            other.container = nullptr;
            other.slice = -1.0f;
            other.name = "nameless";
        }
        return *this;
    }

    SBTexture2D::~SBTexture2D()
    {
        Release();
    }

    void SBTexture2D::Release()
    {
        if (container == nullptr)
            return;
        const auto index = static_cast<int32_t>(slice);
        container->ChangeCommitment(index, false);
        container->freeSlices.push_back(index);
        container = nullptr;
        slice = -1.0f;
    }

    SBTexture2DManager::SBTexture2DManager() = default;

    SBTexture2DManager::~SBTexture2DManager() = default;

    int32_t SBTexture2DManager::LayersFor(TextureFormat format, int32_t width, int32_t height)
    {
        GLint limit = 0;
        glGetIntegerv(GL_MAX_ARRAY_TEXTURE_LAYERS, &limit);
        const uint64_t cap = static_cast<uint64_t>(std::clamp<GLint>(limit, 1, MaxLayersPerContainer));
        const uint64_t layerBytes = static_cast<uint64_t>(std::max(width, 1)) *
                                    static_cast<uint64_t>(std::max(height, 1)) * BytesPerTexel(format);
        const uint64_t fit = ContainerBudgetBytes / std::max<uint64_t>(layerBytes, 1);
        return static_cast<int32_t>(std::clamp<uint64_t>(fit, 1, cap));
    }

    SBTexture2D SBTexture2DManager::AllocTexture2D(TextureFormat format, int32_t width, int32_t height)
    {
        std::vector<Vantor::Scope<SBTexture2DContainer>>& list = containers[Key{1, format, width, height}];

        SBTexture2DContainer* chosen = nullptr;
        for (const auto& container : list)
            if (!container->freeSlices.empty())
            {
                chosen = container.get();
                break;
            }
        if (chosen == nullptr)
        {
            list.push_back(Vantor::CreateScope<SBTexture2DContainer>(sparse, 1, format, width, height,
                                                                     LayersFor(format, width, height)));
            chosen = list.back().get();
            chosen->index = containerCount++;
        }
        VANTOR_ASSERT(chosen->texture != 0, "Failed to allocate texture container!");
        if (chosen->texture == 0 || chosen->freeSlices.empty())
            return SBTexture2D();

        const int32_t slice = chosen->freeSlices.front();
        chosen->freeSlices.pop_front();
        return SBTexture2D(chosen, static_cast<float>(slice), "nameless");
    }

    SBTexture2D SBTexture2DManager::LoadTexture2D(const std::string& path)
    {
        Vantor::Utilities::ImageLoader image(path, true);
        std::vector<unsigned char> scratch;
        TextureFormat format = TextureFormat::RGB8;
        const unsigned char* pixels = UploadPixels(image, scratch, format);
        if (pixels == nullptr)
            return SBTexture2D(nullptr, -1.0f, path); // reported by the loader

        SBTexture2D texture = AllocTexture2D(format, image.Width, image.Height);
        if (texture.container == nullptr)
        {
            texture.name = path;
            return texture;
        }
        const auto slice = static_cast<int32_t>(texture.slice);
        texture.container->ChangeCommitment(slice, true);

        GLint alignment = 4;
        glGetIntegerv(GL_UNPACK_ALIGNMENT, &alignment);
        glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
        glTextureSubImage3D(texture.container->texture, 0, 0, 0, slice, image.Width, image.Height, 1,
                            ToGLPixelFormat(format), ToGLPixelType(format), pixels);
        glPixelStorei(GL_UNPACK_ALIGNMENT, alignment);

        texture.name = path;
        return texture;
    }
}

namespace Vantor::System
{
    Scope<gv::SBTexture2D> ResourceLoader<gv::SBTexture2D>::Make(const std::string& path)
    {
        if (!gv::g_SBTexture2DManager)
        {
            VANTOR_CORE_ERROR("SBTexture2DManager::LoadTexture2D - no texture manager for {0}", path);
            return CreateScope<gv::SBTexture2D>(nullptr, -1.0f, path);
        }
        auto texture = CreateScope<gv::SBTexture2D>();
        *texture = gv::g_SBTexture2DManager->LoadTexture2D(path);
        return texture;
    }
}
