/*
 * Reads a JSON file's whole text, either by path or by a name inside a held folder, and turns the
 * read's outcome into the returned text. Both GetJson overloads share TextOrWarning: Done gives
 * the content, CannotOpen gives empty text with no message, and every other outcome logs a warning
 * with the path and gives empty text.
 */
#include "Vantor/Serializer/Public/JsonSerializer.h"

#include "Vantor/Log.h"
#include "Vantor/Utilities/FileSystem.h"

namespace Vantor::JsonSerializer
{
    namespace
    {
        std::string Unreadable(const std::filesystem::path& path)
        {
            VANTOR_CORE_WARN("JsonSerialzier::GetJson - path : {0} does not exist!", path.string());
            return std::string();
        }

        std::string TextOrWarning(Utilities::FileRead read, std::string& content, const std::filesystem::path& path)
        {
            switch (read)
            {
            case Utilities::FileRead::Done: return content;
            // A file that exists but cannot be opened gives the empty text
            // without a message of its own; the reader then reports the file.
            case Utilities::FileRead::CannotOpen: return std::string();
            default: return Unreadable(path);
            }
        }
    }

    std::string GetJson(const std::filesystem::path& path)
    {
        std::string content;
        const Utilities::FileRead read = Utilities::ReadWholeFile(path, content);
        return TextOrWarning(read, content, path);
    }

    std::string GetJson(const Utilities::HeldFolder& folder, const std::filesystem::path& name)
    {
        std::string content;
        const Utilities::FileRead read = Utilities::ReadWholeFile(folder, name, content);
        // The warning names the joined path, the folder's path followed by the name.
        return TextOrWarning(read, content, folder.Path() / name);
    }
}
