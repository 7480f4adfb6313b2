#include "Vantor/Utilities/FileSystem.h"

#include <algorithm>

#include "Vantor/Log.h"

namespace Vantor::Utilities
{
    std::string NormalizePath(std::string path)
    {
        std::replace(path.begin(), path.end(), '\\', '/');
        return path;
    }

    std::string NormalizeFolder(std::string path)
    {
        path = NormalizePath(std::move(path));
        if (path.empty() || path.back() != '/')
            path.push_back('/');
        return path;
    }

    bool ListFolder(const std::filesystem::path& folder, std::vector<std::filesystem::directory_entry>& entries,
                    const char* caller)
    {
        entries.clear();
        std::error_code ec;
        std::filesystem::directory_iterator it(folder, ec);
        if (ec)
        {
            VANTOR_CORE_WARN("{0} - Unable to open folder {1}", caller, folder.string());
            return false;
        }
        for (const std::filesystem::directory_iterator end; it != end; it.increment(ec))
        {
            if (ec)
                break;
            entries.push_back(*it);
        }
        if (ec)
        {
            VANTOR_CORE_WARN("{0} - Unable to open folder {1}", caller, folder.string());
            entries.clear();
            return false;
        }
        std::sort(entries.begin(), entries.end(), [](const auto& a, const auto& b) {
            return a.path().filename().string() < b.path().filename().string();
        });
        return true;
    }

    bool IsDirectory(const std::filesystem::path& path)
    {
        std::error_code ec;
        return std::filesystem::is_directory(path, ec);
    }

    bool IsRegularFile(const std::filesystem::path& path)
    {
        std::error_code ec;
        return std::filesystem::is_regular_file(path, ec);
    }

    bool Exists(const std::filesystem::path& path)
    {
        std::error_code ec;
        return std::filesystem::exists(path, ec);
    }
}
