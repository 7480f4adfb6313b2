#pragma once

#include <string>

#include <rapidjson/fwd.h>

namespace Vantor
{
    class JsonReader;
}

namespace gv
{
    class SBTexture2D;

    // How a surface is shaded: three texture maps held in texture-array slices
    // and four numbers plus two flags. Materials are owned by the material
    // registry (ResourceManager<gv::Material, std::string>); everything else
    // holds plain pointers to them. The maps point into the slice registry
    // (ResourceManager<gv::SBTexture2D, std::string>) and are never owned here.
    class Material
    {
    public:
        Material() = default;

        // Fills object with the material's file form under the given registry
        // name: "Name", "Default File" (only for names containing "DEFAULT"),
        // the maps that are set (paths relative to the open project), the four
        // numbers and "Cast Shadow".
        void Serialize(rapidjson::Value& object, const std::string& name,
                       rapidjson::MemoryPoolAllocator<rapidjson::CrtAllocator>& allocator) const;

        SBTexture2D* AlbedoMap = nullptr;
        SBTexture2D* EmissiveMap = nullptr;
        SBTexture2D* NormalMap = nullptr;
        float Transparency = 1.0f;
        float Emissive = 0.0f;
        float Roughness = 0.5f;
        float Metalness = 0.5f;
        bool IsTransparent = false;
        bool CastShadow = true;
    };

    // Reads the texture member named key of the reader's open object: an image
    // path inside the open project's "res" folder, loaded through the slice
    // registry. A missing member or an image that cannot be loaded gives null.
    SBTexture2D* DeserializeMaterialTexture(Vantor::JsonReader& reader, const char* key);
}
