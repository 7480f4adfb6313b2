#pragma once

#include <cstdint>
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

    // A material texture as the shaders address it: the texture array, then
    // the slice's layer. On the sparse path the array is its bindless handle;
    // otherwise it is the container's index (read as uvec2 in GLSL, index in
    // x), which the shaders' switch turns into a bound array.
    struct Tex2DAddress
    {
        uint64_t Container = 0;
        float Page = 0.0f;
        uint32_t Padding = 0;
    };

    // One material as the shaders read it from the material table (std430,
    // the GLSL struct Material of MaterialShaderSource); 64 bytes on both
    // paths.
    struct MaterialData
    {
        Tex2DAddress albedoMap;
        Tex2DAddress emissiveMap;
        Tex2DAddress normalMap;
        float transparency = 1.0f;
        float emissive = 0.0f;
        float roughness = 0.5f;
        float metalness = 0.5f;
    };
    static_assert(sizeof(MaterialData) == 64 && sizeof(Tex2DAddress) == 16);

    // The address of a texture's slice; array 0, layer 0 for a texture without
    // a slice or none at all.
    Tex2DAddress AddressOf(const SBTexture2D* texture);
    // The material's record. A map slot without a slice takes the same slot of
    // the fallback material (the "DEFAULT" material), when one is given.
    MaterialData MakeMaterialData(const Material& material, const Material* fallback);

    // GLSL for the shaders that read materials, placed after their version
    // line: the structs Tex2DAddress and Material, the storage block SSBO0
    // (std430, binding 0) with the array materials[], the texture arrays
    // u_TextureArrays on the units where SBTexture2DManager::BindContainers
    // puts them, and vec4 Texture(Tex2DAddress address, vec2 uv), which
    // samples the addressed layer.
    const std::string& MaterialShaderSource();
    // The GLSL material record and its storage buffer at binding 0, shared by
    // both texture paths; Tex2DAddress must be declared before it.
    const char* MaterialRecordSource();

    // Reads the texture member named key of the reader's open object: an image
    // path inside the open project's "res" folder, loaded through the slice
    // registry. A missing member or an image that cannot be loaded gives null.
    SBTexture2D* DeserializeMaterialTexture(Vantor::JsonReader& reader, const char* key);
}
