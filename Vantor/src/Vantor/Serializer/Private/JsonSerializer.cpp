#include "Vantor/Serializer/Public/JsonSerializer.h"

#include <fstream>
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

            // One read of the size the file has now; whatever it has grown by
            // since (or all of it, when its size is unknown) follows.
            std::uintmax_t size = std::filesystem::file_size(path, error);
            std::string content(error ? 0 : static_cast<size_t>(size), '\0');
            stream.read(content.data(), static_cast<std::streamsize>(content.size()));
            content.resize(static_cast<size_t>(stream.gcount()));
            char rest[4096];
            while (stream.good() && (stream.read(rest, sizeof(rest)), stream.gcount() > 0))
                content.append(rest, static_cast<size_t>(stream.gcount()));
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
