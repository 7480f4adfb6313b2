/*
 * Gives materials their file form and their GPU form. Serialize writes a material as a JSON
 * object, and DeserializeMaterialTexture reads one map back by loading its image through the
 * texture-slice registry. MakeMaterialData turns a material into the 64-byte record of the
 * material table, using AddressOf for each map; a map without a slice borrows the fallback
 * material's slot. MaterialShaderSource assembles, once, the GLSL declaring that record and a
 * Texture function. That function picks a texture array through a switch with one case per
 * bindable array.
 */
#include "Vantor/Graphics/Material.h"

#include <filesystem>

#include <rapidjson/document.h>

#include "Platform/OpenGL/SparseBindlessTextureArray.h"
#include "Vantor/Log.h"
#include "Vantor/ProjectManager/ProjectManager.h"
#include "Vantor/ResourceManager/ResourceManager.h"
#include "Vantor/Serializer/Public/JsonReader.h"
#include "Vantor/Utilities/FileSystem.h"
#include "Vantor/Utilities/FileUtilities.h"

namespace gv
{
    void Material::Serialize(rapidjson::Value& object, const std::string& name,
                             rapidjson::MemoryPoolAllocator<rapidjson::CrtAllocator>& allocator) const
    {
        object.SetObject();
        object.AddMember("Name", rapidjson::Value(name.c_str(), allocator), allocator);
        if (name.find("DEFAULT") != std::string::npos)
            object.AddMember("Default File", true, allocator);

        // Unset maps are left out rather than written empty, so on reading Member finds no key and
        // DeserializeMaterialTexture gives null.
        auto addMap = [&](const char* key, const SBTexture2D* map) {
            if (map == nullptr)
                return;
            const std::string relative = Vantor::Utilities::GetRelativePath(map->name);
            // StringRef keeps the key pointer without copying it; each key passed is a string
            // literal, which outlives the document.
            object.AddMember(rapidjson::StringRef(key), rapidjson::Value(relative.c_str(), allocator), allocator);
        };
        addMap("Albedo Map", AlbedoMap);
        addMap("Emissive Map", EmissiveMap);
        addMap("Normal Map", NormalMap);

        // IsTransparent is not written.
        object.AddMember("Transparency", Transparency, allocator);
        object.AddMember("Emissive", Emissive, allocator);
        object.AddMember("Roughness", Roughness, allocator);
        object.AddMember("Metalness", Metalness, allocator);
        object.AddMember("Cast Shadow", CastShadow, allocator);
    }

    SBTexture2D* DeserializeMaterialTexture(Vantor::JsonReader& reader, const char* key)
    {
        std::string file;
        if (!reader.Member(key, file))
            return nullptr;

        std::filesystem::path folder;
        // Without a project manager or an open project the folder is empty, and the path is "res"
        // joined with the normalized file name, relative to the working directory.
        if (Vantor::System::g_ProjectManager && Vantor::System::g_ProjectManager->CurrentProject)
            folder = Vantor::System::g_ProjectManager->CurrentProject->Folder;
        const std::filesystem::path path = folder / "res" / Vantor::Utilities::NormalizePath(file);

        SBTexture2D* texture = Vantor::System::ResourceManager<SBTexture2D, std::string>::Load(path.string());
        // An image that could not be decoded is registered without a slice; the
        // material then has no texture in that slot.
        if (texture == nullptr || texture->container == nullptr)
        {
            VANTOR_CORE_WARN("Material::DeserializeMaterialTexture - Unable to load texture for {0} : {1}", key, file);
            return nullptr;
        }
        return texture;
    }

    Tex2DAddress AddressOf(const SBTexture2D* texture)
    {
        if (texture == nullptr || texture->container == nullptr)
            return {};
        return {.Container = texture->container->ShaderAddress(), .Page = texture->slice};
    }

    MaterialData MakeMaterialData(const Material& material, const Material* fallback)
    {
        // The pointer to member names the slot, so one lambda serves all three maps: a material
        // without an albedo slice gets the fallback's AlbedoMap. A fallback slot that also has no
        // slice yields AddressOf's zero address.
        auto address = [fallback](const SBTexture2D* texture, SBTexture2D* Material::*slot) {
            if ((texture == nullptr || texture->container == nullptr) && fallback != nullptr)
                texture = fallback->*slot;
            return AddressOf(texture);
        };
        return {.albedoMap = address(material.AlbedoMap, &Material::AlbedoMap),
                .emissiveMap = address(material.EmissiveMap, &Material::EmissiveMap),
                .normalMap = address(material.NormalMap, &Material::NormalMap),
                .transparency = material.Transparency,
                .emissive = material.Emissive,
                .roughness = material.Roughness,
                .metalness = material.Metalness};
    }

    const char* MaterialRecordSource()
    {
        // The field order must match MaterialData's, since the table is uploaded as raw
        // MaterialData records under std430 rules.
        return R"(
struct Material
{
    Tex2DAddress albedoMap;
    Tex2DAddress emissiveMap;
    Tex2DAddress normalMap;
    float transparency;
    float emissive;
    float roughness;
    float metalness;
};

layout(std430, binding = 0) readonly buffer SSBO0
{
    Material materials[];
};
)";
    }

    const std::string& MaterialShaderSource()
    {
        // Built on the first call and returned by reference after that.
        static const std::string source = [] {
            constexpr int32_t arrays = SBTexture2DManager::MaxBoundContainers;
            std::string text = R"(struct Tex2DAddress
{
    uvec2 Container;
    float Page;
};

)";
            text += MaterialRecordSource();
            text += "\n";
            // A sampler array declared at a binding takes consecutive units from there, so array i
            // sits on unit FirstTextureUnit + i.
            text += "layout(binding = " + std::to_string(SBTexture2DManager::FirstTextureUnit) +
                    ") uniform sampler2DArray u_TextureArrays[" + std::to_string(arrays) + "];\n\n";
            // Sampler arrays take only uniform indices: one case per array.
            text += "vec4 Texture(Tex2DAddress address, vec2 uv)\n{\n    vec3 coordinates = vec3(uv, address.Page);\n"
                    "    switch (address.Container.x)\n    {\n";
            // With MaxBoundContainers = N the switch gets cases 0u to N-1u. A Container.x outside
            // them falls through to vec4(0.0), and the zero address of a texture without a slice
            // hits case 0.
            for (int32_t i = 0; i < arrays; ++i)
                text += "    case " + std::to_string(i) + "u: return texture(u_TextureArrays[" + std::to_string(i) +
                        "], coordinates);\n";
            text += "    }\n    return vec4(0.0);\n}\n";
            return text;
        }();
        return source;
    }
}
