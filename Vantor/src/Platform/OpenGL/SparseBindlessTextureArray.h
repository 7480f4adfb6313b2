#pragma once

#include <cstdint>
#include <deque>
#include <map>
#include <string>
#include <tuple>
#include <vector>

#include "Platform/OpenGL/TextureFormatImpl.h"
#include "Vantor/Core.h"
#include "Vantor/ResourceManager/ResourceManager.h"

namespace gv
{
    // One virtual page size a driver offers for sparse array textures.
    struct PageSize
    {
        int32_t x = 0;
        int32_t y = 0;
        int32_t z = 0;
    };

    // The index of the page size a sparse array uses: the largest one of depth
    // 1, walking the list in order, where a later size at least as wide and as
    // high replaces the choice (so of two equal sizes the later one wins).
    // -1 when no size has depth 1.
    int32_t ChoosePageSize(const std::vector<PageSize>& sizes);

    // One two-dimensional texture array whose layers (slices) hold images of
    // one format and size, with a queue of the free slices (first freed, first
    // handed out again; at first 0, 1, 2 ... in order).
    // Sparse (only where the context lists sparse and bindless textures): the
    // array reserves its layers and commits memory per slice; its bindless
    // handle stays resident. Otherwise the array is fully allocated and
    // committing a slice is bookkeeping only; shaders find it by its index.
    class SBTexture2DContainer
    {
    public:
        // A container has at least one layer, whatever is asked.
        SBTexture2DContainer(bool sparse, int32_t levels, TextureFormat format, int32_t width, int32_t height,
                             int32_t layers);
        // Asserts "Texture leak!" when a slice is still in use.
        ~SBTexture2DContainer();

        SBTexture2DContainer(const SBTexture2DContainer&) = delete;
        SBTexture2DContainer& operator=(const SBTexture2DContainer&) = delete;

        // Commits (true) or releases (false) the memory of one slice.
        void ChangeCommitment(int32_t slice, bool commit);
        bool IsCommitted(int32_t slice) const;

        // The texture-array address a material record holds: the resident
        // bindless handle on the sparse path, else the container's index.
        uint64_t ShaderAddress() const;

        uint64_t handle = 0; // bindless handle; 0 when not sparse
        uint32_t texture = 0; // GL texture name
        std::deque<int32_t> freeSlices;
        int32_t width = 0;
        int32_t height = 0;
        int32_t levels = 0;
        int32_t layers = 0;
        bool resident = false;
        bool sparse = false;
        TextureFormat format = TextureFormat::RGB8;
        // Position among all containers of the manager, in creation order: the
        // shaders select the array by this number.
        int32_t index = -1;

    private:
        std::vector<bool> m_Committed;
    };

    // One image in one slice of a container. Movable, never copied; an empty
    // object has no container, slice -1 and the name "nameless". Destroying an
    // object that holds a slice, or moving another one onto it, gives its
    // slice back to its container first.
    class SBTexture2D
    {
    public:
        SBTexture2D() = default;
        SBTexture2D(SBTexture2DContainer* container, float slice, std::string name);
        SBTexture2D(SBTexture2D&& other) noexcept;
        SBTexture2D& operator=(SBTexture2D&& other) noexcept;
        SBTexture2D(const SBTexture2D&) = delete;
        SBTexture2D& operator=(const SBTexture2D&) = delete;
        ~SBTexture2D();

        SBTexture2DContainer* container = nullptr;
        float slice = -1.0f;
        std::string name = "nameless";

    private:
        void Release();
    };

    // Owns every texture-array container, grouped by (levels, format, width,
    // height) in creation order, and hands out slices. Containers are numbered
    // in creation order over all keys; container n is bound to texture unit
    // FirstTextureUnit + n for the shaders, which select it by that number.
    class SBTexture2DManager
    {
    public:
        using Key = std::tuple<int32_t, TextureFormat, int32_t, int32_t>;

        // Sparse and bindless only where the context lists both extensions;
        // then the layer count is the driver's sparse-array limit.
        SBTexture2DManager();
        // Destroys every container; every slice must have been given back.
        ~SBTexture2DManager();

        SBTexture2DManager(const SBTexture2DManager&) = delete;
        SBTexture2DManager& operator=(const SBTexture2DManager&) = delete;

        // A free slice of a container of that format and size; a new container
        // is made when every existing one is full.
        SBTexture2D AllocTexture2D(TextureFormat format, int32_t width, int32_t height);
        // An image decoded into a newly allocated, committed slice, named after
        // the path. An image that cannot be decoded gives an object without a
        // slice that still carries the path as its name.
        SBTexture2D LoadTexture2D(const std::string& path);

        // Binds every plain container to texture unit FirstTextureUnit + its
        // index, before a draw whose shaders read materials. Nothing on the
        // sparse path, where shaders use the bindless handles.
        void BindContainers() const;

        // Layers of a new plain container of that format and size: as many as
        // fit in the per-container memory budget, at least 1, at most the GL
        // limit.
        static int32_t LayersFor(TextureFormat format, int32_t width, int32_t height);
        static constexpr uint64_t ContainerBudgetBytes = 16ull * 1024 * 1024;
        static constexpr int32_t MaxLayersPerContainer = 256;
        // The texture units of the plain containers: FirstTextureUnit to
        // FirstTextureUnit + MaxBoundContainers - 1; the units below are left
        // to the renderer's own textures.
        static constexpr int32_t FirstTextureUnit = 16;
        static constexpr int32_t MaxBoundContainers = 16;

        std::map<Key, std::vector<Vantor::Scope<SBTexture2DContainer>>> containers;
        int32_t containerCount = 0;
        bool sparse = false;
        int32_t layers = -1; // the sparse-array layer limit; -1 when not sparse
    };

    extern Vantor::Scope<SBTexture2DManager> g_SBTexture2DManager;
}

namespace Vantor::System
{
    // Slices are made by the texture-array manager, not from the key alone.
    template <>
    struct ResourceLoader<gv::SBTexture2D>
    {
        static Scope<gv::SBTexture2D> Make(const std::string& path);
    };
}
