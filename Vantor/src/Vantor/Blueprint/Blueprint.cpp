#include "Vantor/Blueprint/Blueprint.h"

#include "Vantor/Log.h"
#include "Vantor/Serializer/Public/JsonReader.h"
#include "Vantor/Serializer/Public/JsonSerializer.h"

namespace Vantor
{
    bool Blueprint::Load(const std::filesystem::path& path)
    {
        const std::string text = JsonSerializer::GetJson(path);
        JsonReader reader(text.c_str());
        if (reader.HasError())
            return false;

        const std::string type = ReadDocumentType(reader);
        if (type != "Blueprint")
        {
            VANTOR_CORE_WARN("Corrupted file: Type == {0} at {1}", type.empty() ? std::string("Empty") : type,
                             path.string());
            return false;
        }
        reader.Member("Name", Name);
        return true;
    }
}
