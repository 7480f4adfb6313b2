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

        auto addMap = [&](const char* key, const SBTexture2D* map) {
            if (map == nullptr)
                return;
            const std::string relative = Vantor::Utilities::GetRelativePath(map->name);
            object.AddMember(rapidjson::StringRef(key), rapidjson::Value(relative.c_str(), allocator), allocator);
        };
        addMap("Albedo Map", AlbedoMap);
        addMap("Emissive Map", EmissiveMap);
        addMap("Normal Map", NormalMap);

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
}
