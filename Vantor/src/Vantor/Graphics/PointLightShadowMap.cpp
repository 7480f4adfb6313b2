/*
 * Makes a point light's cube shadow map on demand, within a shared memory budget. CreateShadowMap
 * does nothing for a light that already has a map, or when no GL functions are loaded. Otherwise
 * it sums the registered textures whose names end in the shadow-map suffix and refuses when one
 * more map would pass the budget. A new map is registered under a fresh numbered name and made as
 * a depth cube with edge clamping and nearest filtering. Only then are the light's shadows
 * switched on.
 */
#include "Vantor/ECS/Components/PointLightSource.h"

#include <algorithm>
#include <cstdint>
#include <string>

#include "Platform/OpenGL/Texture.h"
#include "Vantor/Log.h"
#include "Vantor/ResourceManager/ResourceManager.h"

namespace Vantor::ECS
{
    namespace
    {
        // Shadow maps made so far; names are never reused.
        uint64_t s_ShadowMapCount = 0;

        constexpr int32_t ShadowMapSize = 1024;
        constexpr uint64_t BytesPerTexel = 4; // Depth32F
        constexpr uint64_t CubeFaces = 6;
        constexpr uint64_t Megabyte = uint64_t{1} << 20;
        const std::string ShadowMapSuffix = "pointlightcubemap";

        // Each map is 1024 x 1024 x 6 x 4 = 25,165,824 bytes, so 21 maps fit in 512 MB (504 MB)
        // and the 22nd is refused.
        uint64_t s_ShadowMapBudget = 512 * Megabyte;
        bool s_BudgetWarned = false;

        uint64_t CubeMapBytes(int32_t width, int32_t height)
        {
            // Negative sizes count as 0, and the product is taken in 64 bits.
            return uint64_t(std::max(width, 0)) * uint64_t(std::max(height, 0)) * CubeFaces * BytesPerTexel;
        }

        // The memory the registered point-light shadow maps take now.
        uint64_t ShadowMapMemory()
        {
            uint64_t bytes = 0;
            // Any registered texture whose name has this suffix counts, with its own width and
            // height; maps removed from the registry no longer count.
            for (const auto& [name, texture] : System::ResourceManager<gv::Texture, std::string>::Registry())
                if (texture && name.ends_with(ShadowMapSuffix))
                    bytes += CubeMapBytes(texture->width, texture->height);
            return bytes;
        }
    }

    uint64_t GetShadowMapBudget() { return s_ShadowMapBudget; }
    void SetShadowMapBudget(uint64_t bytes) { s_ShadowMapBudget = bytes; }

    void PointLightSource::CreateShadowMap()
    {
        if (shadowMap != nullptr)
            return;
        // Without a loaded OpenGL context no texture can be made (tools and
        // tests that read scenes without a window).
        if (glad_glCreateTextures == nullptr)
        {
            VANTOR_CORE_ERROR("PointLightSource::CreateShadowMap - No OpenGL context, shadow map not created");
            return;
        }

        // Every map takes about 24 MB: a file of many shadow-casting lights
        // must not exhaust the memory.
        const uint64_t bytes = CubeMapBytes(ShadowMapSize, ShadowMapSize);
        if (ShadowMapMemory() + bytes > s_ShadowMapBudget)
        {
            if (!s_BudgetWarned)
                VANTOR_CORE_WARN("PointLightSource::CreateShadowMap - Shadow map budget of {0} MB reached, "
                                 "further point lights have no shadow map",
                                 s_ShadowMapBudget / Megabyte);
            // The flag limits a run of refusals to one warning; a successful creation clears it,
            // so the next refusal warns again.
            s_BudgetWarned = true;
            return;
        }
        s_BudgetWarned = false;

        // The counter grows only when a map is actually made, giving "0pointlightcubemap",
        // "1pointlightcubemap" and so on.
        const std::string name = std::to_string(s_ShadowMapCount++) + ShadowMapSuffix;
        gv::Texture* texture = System::ResourceManager<gv::Texture, std::string>::Create(name);
        texture->Create(ShadowMapSize, ShadowMapSize, gv::TextureFormat::Depth32F, gv::TextureType::CubeMap);
        texture->ClampToEdge();
        glTextureParameteri(texture->id, GL_TEXTURE_MIN_FILTER, gv::ToGLFilter(gv::FilterMode::Nearest));
        glTextureParameteri(texture->id, GL_TEXTURE_MAG_FILTER, gv::ToGLFilter(gv::FilterMode::Nearest));
        shadowMap = texture;
        CastShadows = true;
    }
}
