#include "Vantor/ECS/Components/PointLightSource.h"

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
    }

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

        const std::string name = std::to_string(s_ShadowMapCount++) + "pointlightcubemap";
        gv::Texture* texture = System::ResourceManager<gv::Texture, std::string>::Create(name);
        texture->Create(1024, 1024, gv::TextureFormat::Depth32F, gv::TextureType::CubeMap);
        texture->ClampToEdge();
        glTextureParameteri(texture->id, GL_TEXTURE_MIN_FILTER, gv::ToGLFilter(gv::FilterMode::Nearest));
        glTextureParameteri(texture->id, GL_TEXTURE_MAG_FILTER, gv::ToGLFilter(gv::FilterMode::Nearest));
        shadowMap = texture;
        CastShadows = true;
    }
}
