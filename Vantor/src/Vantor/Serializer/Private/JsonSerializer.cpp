#include "Vantor/Serializer/Public/JsonSerializer.h"

#include <fstream>
#include <iterator>
#include <system_error>

#include "Vantor/Log.h"

namespace Vantor::JsonSerializer
{
    namespace
    {
        std::string Unreadable(const std::filesystem::path& path)
        {
            VANTOR_CORE_WARN("JsonSerialzier::GetJson - path : {0} does not exist!", path.string());
            return std::string();
        }
    }

    std::string GetJson(const std::filesystem::path& path)
    {
        try
        {
            std::error_code error;
            // Only a regular file (or a link to one) is read: a folder opens as a
            // stream on this platform but fails, or throws, on the first read,
            // and a pipe would wait for a writer.
            if (!std::filesystem::is_regular_file(path, error) || error)
                return Unreadable(path);

            // A file that exists but cannot be opened gives the empty text
            // without a message of its own; the reader then reports the file.
            std::ifstream stream(path, std::ios::in);
            if (!stream.good())
                return std::string();

            std::string content;
            std::uintmax_t size = std::filesystem::file_size(path, error);
            if (!error)
                content.reserve(static_cast<size_t>(size));
            content.assign(std::istreambuf_iterator<char>(stream), std::istreambuf_iterator<char>());
            if (stream.bad())
                return Unreadable(path);
            return content;
        }
        catch (const std::exception&)
        {
            return Unreadable(path);
        }
    }
}
