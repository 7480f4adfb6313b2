/*
 * Hands out single image slots in shared 2D texture arrays and uploads decoded images into them.
 * The manager groups containers by levels, format and size, reuses the first container in creation
 * order that has a free slice, and otherwise creates and numbers a new one. Each SBTexture2D holds
 * a raw pointer to its container and, when released, uncommits its slice and queues it again, so
 * every container must outlive the textures drawn from it. On the sparse path containers reserve
 * many layers and commit memory per slice behind a resident bindless handle; otherwise they are
 * sized by a memory budget and bound to texture units.
 */
#include "Platform/OpenGL/SparseBindlessTextureArray.h"

#include <algorithm>
#include <utility>

#include "Platform/OpenGL/GLContext.h"
#include "Platform/Window.h"
#include "Vantor/Assert.h"
#include "Vantor/Log.h"
#include "Vantor/Utilities/ImageLoader.h"

namespace gv
{
    // While this is null, ResourceLoader logs an error and returns an object without a slice.
    Vantor::Scope<SBTexture2DManager> g_SBTexture2DManager;

    int32_t ChoosePageSize(const std::vector<PageSize>& sizes)
    {
        int32_t choice = -1;
        int32_t bestX = 0;
        int32_t bestY = 0;
        for (size_t i = 0; i < sizes.size(); ++i)
        {
            const PageSize& size = sizes[i];
            // Only depth-1 pages fit a single layer. Example: for (128,128,1), (256,128,1),
            // (64,64,2), index 0 is taken, then index 1 since 256 ≥ 128 and 128 ≥ 128, and index 2
            // is skipped, giving 1; a wider but lower size, such as (256,64,1) after (128,128,1),
            // would not replace the choice.
            if (size.z == 1 && size.x >= bestX && size.y >= bestY)
            {
                choice = static_cast<int32_t>(i);
                bestX = size.x;
                bestY = size.y;
            }
        }
        return choice;
    }

    namespace
    {
        // The page sizes the driver offers for sparse 2D arrays of the format.
        std::vector<PageSize> PageSizes(GLenum internalFormat)
        {
            GLint count = 0;
            // A driver offering no page sizes for the format gives an empty list, which
            // ChoosePageSize turns into -1.
            glGetInternalformativ(GL_TEXTURE_2D_ARRAY, internalFormat, GL_NUM_VIRTUAL_PAGE_SIZES_ARB, 1, &count);
            if (count <= 0)
                return {};
            std::vector<GLint> x(static_cast<size_t>(count)), y(x.size()), z(x.size());
            // The three components come back as parallel arrays of count entries and are zipped
            // into PageSize records below.
            glGetInternalformativ(GL_TEXTURE_2D_ARRAY, internalFormat, GL_VIRTUAL_PAGE_SIZE_X_ARB, count, x.data());
            glGetInternalformativ(GL_TEXTURE_2D_ARRAY, internalFormat, GL_VIRTUAL_PAGE_SIZE_Y_ARB, count, y.data());
            glGetInternalformativ(GL_TEXTURE_2D_ARRAY, internalFormat, GL_VIRTUAL_PAGE_SIZE_Z_ARB, count, z.data());
            std::vector<PageSize> sizes(x.size());
            for (size_t i = 0; i < sizes.size(); ++i)
                sizes[i] = {x[i], y[i], z[i]};
            return sizes;
        }
    }

    SBTexture2DContainer::SBTexture2DContainer(bool sparse_, int32_t levels_, TextureFormat format_, int32_t width_,
                                               int32_t height_, int32_t layers_)
        : width(width_), height(height_), levels(levels_), layers(std::max(layers_, 1)), sparse(sparse_),
          format(format_)
    {
        glCreateTextures(GL_TEXTURE_2D_ARRAY, 1, &texture);
        if (sparse)
        {
            // Sparseness and the page size index must be set before glTextureStorage3D, because
            // immutable storage fixes them.
            glTextureParameteri(texture, GL_TEXTURE_SPARSE_ARB, GL_TRUE);
            const int32_t pageSize = ChoosePageSize(PageSizes(ToGLInternalFormat(format)));
            VANTOR_ASSERT(pageSize >= 0, "No valid size for sparse texture allocation!");
            // If execution continues past a failed assertion, page size index 0 is used instead of
            // -1.
            glTextureParameteri(texture, GL_VIRTUAL_PAGE_SIZE_INDEX_ARB, std::max(pageSize, 0));
        }
        glTextureStorage3D(texture, levels, ToGLInternalFormat(format), width, height, layers);

        // Slices start out free as 0 to layers-1, and none is committed.
        for (int32_t slice = 0; slice < layers; ++slice)
            freeSlices.push_back(slice);
        m_Committed.assign(static_cast<size_t>(layers), false);

        glTextureParameteri(texture, GL_TEXTURE_WRAP_S, ToGLWrapMode(WrapMode::Repeat));
        glTextureParameteri(texture, GL_TEXTURE_WRAP_T, ToGLWrapMode(WrapMode::Repeat));
        glTextureParameteri(texture, GL_TEXTURE_MIN_FILTER, ToGLFilter(FilterMode::NearestMipmapLinear));
        glTextureParameteri(texture, GL_TEXTURE_MAG_FILTER, ToGLFilter(FilterMode::Linear));

        // The bindless handle is taken last because creating it freezes the texture's parameters;
        // making it resident lets shaders sample through it.
        if (sparse)
        {
            handle = glGetTextureHandleARB(texture);
            VANTOR_ASSERT(handle != 0, "Failed to get texture handle!");
            if (handle != 0 && !glIsTextureHandleResidentARB(handle))
                glMakeTextureHandleResidentARB(handle);
            resident = handle != 0;
        }
    }

    SBTexture2DContainer::~SBTexture2DContainer()
    {
        // Every slice handed out comes back here on release, so fewer free slices than layers
        // means some SBTexture2D still points at this container.
        VANTOR_ASSERT(static_cast<int32_t>(freeSlices.size()) >= layers, "Texture leak!");
        // The handle goes non-resident before the texture is deleted.
        if (resident)
            glMakeTextureHandleNonResidentARB(handle);
        resident = false;
        handle = 0;
        if (texture != 0)
            glDeleteTextures(1, &texture);
    }

    void SBTexture2DContainer::ChangeCommitment(int32_t slice, bool commit)
    {
        if (slice < 0 || slice >= layers)
            return;
        // The flag is kept on both paths, so IsCommitted reports the bookkeeping even where no
        // memory moves.
        m_Committed[static_cast<size_t>(slice)] = commit;
        if (!sparse)
            return;

        // The direct-state-access form that sparse textures offer together with
        // EXT_direct_state_access; the loader does not fetch it.
        using PageCommitment = void (*)(GLuint, GLint, GLint, GLint, GLint, GLsizei, GLsizei, GLsizei, GLboolean);
        // Looked up once, on the first call, and kept for every later call.
        static const auto texturePageCommitment =
            reinterpret_cast<PageCommitment>(Vantor::Platform::GetGLProcAddress("glTexturePageCommitmentEXT"));
        VANTOR_ASSERT_OR_RETURN_VOID(texturePageCommitment != nullptr, "glTexturePageCommitmentEXT() is nullptr!");
        // Each region is a whole level of the slice, which always ends on the
        // level's edge, so no level is too small to commit.
        int32_t w = width;
        int32_t h = height;
        for (int32_t level = 0; level < levels; ++level)
        {
            // Example: a 512 x 256 slice with 3 levels commits 512 x 256, 256 x 128 and 128 x 64,
            // each at depth offset slice with depth 1.
            texturePageCommitment(texture, level, 0, 0, slice, w, h, 1, commit ? GL_TRUE : GL_FALSE);
            w = std::max(1, w / 2);
            h = std::max(1, h / 2);
        }
    }

    bool SBTexture2DContainer::IsCommitted(int32_t slice) const
    {
        return slice >= 0 && slice < layers && m_Committed[static_cast<size_t>(slice)];
    }

    uint64_t SBTexture2DContainer::ShaderAddress() const
    {
        // A container not yet numbered (index -1) reads as 0.
        return resident ? handle : static_cast<uint64_t>(std::max(index, 0));
    }

    SBTexture2D::SBTexture2D(SBTexture2DContainer* container_, float slice_, std::string name_)
        : container(container_), slice(slice_), name(std::move(name_))
    {
    }

    SBTexture2D::SBTexture2D(SBTexture2D&& other) noexcept
        : container(other.container), slice(other.slice), name(std::move(other.name))
    {
        other.container = nullptr;
        // The source is left empty so that its destructor gives nothing back.
        other.slice = -1.0f;
        other.name = "nameless";
    }

    SBTexture2D& SBTexture2D::operator=(SBTexture2D&& other) noexcept
    {
        if (this != &other)
        {
            // This object's own slice goes back to its container before it takes over the other's.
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
        // The slice was stored as a float made from a whole index, so the cast recovers it. The
        // container must still exist here; the slice is uncommitted and appended to the back of
        // the free queue, so it is reused after slices freed before it.
        const auto index = static_cast<int32_t>(slice);
        container->ChangeCommitment(index, false);
        container->freeSlices.push_back(index);
        container = nullptr;
        slice = -1.0f;
    }

    SBTexture2DManager::SBTexture2DManager()
    {
        const Vantor::Graphics::GLFeatures& features = Vantor::Graphics::GLContext::Features();
        // Both extensions are needed: sparse arrays commit memory per slice, and on this path
        // shaders reach the arrays through bindless handles rather than units.
        sparse = features.SparseTexture && features.BindlessTexture;
        if (sparse)
            glGetIntegerv(GL_MAX_SPARSE_ARRAY_TEXTURE_LAYERS_ARB, &layers);
    }

    SBTexture2DManager::~SBTexture2DManager() = default;

    void SBTexture2DManager::BindContainers() const
    {
        if (sparse)
            return;
        // Containers numbered MaxBoundContainers or higher get no unit.
        for (const auto& [key, list] : containers)
            for (const auto& container : list)
                if (container->index < MaxBoundContainers)
                    glBindTextureUnit(static_cast<GLuint>(FirstTextureUnit + container->index), container->texture);
    }

    int32_t SBTexture2DManager::LayersFor(TextureFormat format, int32_t width, int32_t height)
    {
        GLint limit = 0;
        glGetIntegerv(GL_MAX_ARRAY_TEXTURE_LAYERS, &limit);
        // Example: at 4 bytes per texel, a 1024 x 1024 layer takes 4 MiB, so the 16 MiB budget
        // holds 4 layers; a 16 x 16 layer would fit 16384 but is capped at 256, or at the GL limit
        // if that is lower. Sizes of zero or less count as 1.
        const uint64_t cap = static_cast<uint64_t>(std::clamp<GLint>(limit, 1, MaxLayersPerContainer));
        const uint64_t layerBytes = static_cast<uint64_t>(std::max(width, 1)) *
                                    static_cast<uint64_t>(std::max(height, 1)) * BytesPerTexel(format);
        const uint64_t fit = ContainerBudgetBytes / std::max<uint64_t>(layerBytes, 1);
        return static_cast<int32_t>(std::clamp<uint64_t>(fit, 1, cap));
    }

    SBTexture2D SBTexture2DManager::AllocTexture2D(TextureFormat format, int32_t width, int32_t height)
    {
        // Levels are always 1 here; operator[] creates an empty list for a new key.
        std::vector<Vantor::Scope<SBTexture2DContainer>>& list = containers[Key{1, format, width, height}];

        SBTexture2DContainer* chosen = nullptr;
        // The first container in creation order with a free slice is reused, so earlier containers
        // fill before later ones are used.
        for (const auto& container : list)
            if (!container->freeSlices.empty())
            {
                chosen = container.get();
                break;
            }
        if (chosen == nullptr)
        {
            const int32_t containerLayers = sparse ? layers : LayersFor(format, width, height);
            list.push_back(
                Vantor::CreateScope<SBTexture2DContainer>(sparse, 1, format, width, height, containerLayers));
            chosen = list.back().get();
            chosen->index = containerCount++;
            // Beyond the unit range the container is still made and its slice handed out; only the
            // error is logged.
            if (!sparse && chosen->index >= MaxBoundContainers)
                VANTOR_CORE_ERROR("SBTexture2DManager - texture array {0} ({1} x {2}) lies beyond the {3} arrays "
                                  "the shaders can read",
                                  chosen->index, width, height, MaxBoundContainers);
        }
        VANTOR_ASSERT(chosen->texture != 0, "Failed to allocate texture container!");
        // A container that failed to create, or that has no free slice, gives an empty
        // SBTexture2D.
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
        // UploadPixels chooses the format for the image; scratch stays in scope through the upload
        // below.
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
        // The slice is committed before the upload because, on the sparse path, writes to
        // uncommitted pages are not stored.
        texture.container->ChangeCommitment(slice, true);

        {
            // Restores the previous unpack alignment when the block closes.
            TightUnpack unpack;
            glTextureSubImage3D(texture.container->texture, 0, 0, 0, slice, image.Width, image.Height, 1,
                                ToGLPixelFormat(format), ToGLPixelType(format), pixels);
        }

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
        // Default-constructed, then the loaded texture is moved in, so the slice passes to the
        // returned object.
        auto texture = CreateScope<gv::SBTexture2D>();
        *texture = gv::g_SBTexture2DManager->LoadTexture2D(path);
        return texture;
    }
}
