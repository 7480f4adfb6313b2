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
    // One two-dimensional texture array whose layers (slices) hold images of
    // one format and size. This machine's GL offers no sparse or bindless
    // textures, so a container is a plain array, fully allocated with a fixed
    // layer count; committing and releasing a slice is bookkeeping only.
    class SBTexture2DContainer
    {
    public:
        SBTexture2DContainer(bool sparse, int32_t levels, TextureFormat format, int32_t width, int32_t height,
                             int32_t layers);
        ~SBTexture2DContainer();

        SBTexture2DContainer(const SBTexture2DContainer&) = delete;
        SBTexture2DContainer& operator=(const SBTexture2DContainer&) = delete;

        // Commits (true) or releases (false) the memory of one slice.
        void ChangeCommitment(int32_t slice, bool commit);
        bool IsCommitted(int32_t slice) const;

        uint64_t handle = 0; // bindless handle; 0 without bindless textures
        uint32_t texture = 0; // GL texture name
        std::deque<int32_t> freeSlices;
        int32_t width = 0;
        int32_t height = 0;
        int32_t levels = 0;
        int32_t layers = 0;
        bool resident = false;
        TextureFormat format = TextureFormat::RGB8;
        // Position among all containers of the manager, in creation order: the
        // shaders select the array by this number.
        int32_t index = -1;

    private:
        std::vector<bool> m_Committed;
    };

    // One image in one slice of a container. Movable, never copied; an empty
    // object has no container, slice -1 and the name "nameless". Destroying an
    // object that holds a slice gives the slice back to its container.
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
    // height), and hands out slices.
    class SBTexture2DManager
    {
    public:
        using Key = std::tuple<int32_t, TextureFormat, int32_t, int32_t>;

        SBTexture2DManager();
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

        // Layers of a new container of that format and size: as many as fit in
        // the per-container memory budget, at least 1, at most the GL limit.
        static int32_t LayersFor(TextureFormat format, int32_t width, int32_t height);
        static constexpr uint64_t ContainerBudgetBytes = 16ull * 1024 * 1024;
        static constexpr int32_t MaxLayersPerContainer = 256;

        std::map<Key, std::vector<Vantor::Scope<SBTexture2DContainer>>> containers;
        int32_t containerCount = 0;
        bool sparse = false; // the native sparse/bindless path is not built
        int32_t layers = -1; // the sparse-layer limit is never asked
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
