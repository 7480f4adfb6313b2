#include "Vantor/Utilities/FileSystem.h"

#include <algorithm>
#include <fstream>
#include <string>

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

    std::string TrimFolder(std::string path)
    {
        path = NormalizePath(std::move(path));
        while (path.size() > 1 && path.back() == '/')
            path.pop_back();
        return path;
    }

    FileRead ReadWholeFile(const std::filesystem::path& path, std::string& content)
    {
        content.clear();
        try
        {
            // A folder opens as a stream on this platform but fails, or
            // throws, on the first read, and a pipe would wait for a writer.
            std::error_code error;
            if (!std::filesystem::is_regular_file(path, error) || error)
                return FileRead::NotAFile;
            std::ifstream stream(path, std::ios::in | std::ios::binary);
            if (!stream.good())
                return FileRead::CannotOpen;

            // One read of the size the file has now; whatever it has grown by
            // since (or all of it, when its size is unknown) follows.
            const std::uintmax_t size = std::filesystem::file_size(path, error);
            content.resize(error ? 0 : static_cast<size_t>(size));
            stream.read(content.data(), static_cast<std::streamsize>(content.size()));
            content.resize(static_cast<size_t>(stream.gcount()));
            char rest[4096];
            while (stream.good() && (stream.read(rest, sizeof(rest)), stream.gcount() > 0))
                content.append(rest, static_cast<size_t>(stream.gcount()));
            if (stream.bad())
            {
                content.clear();
                return FileRead::Failed;
            }
            return FileRead::Done;
        }
        catch (const std::exception&)
        {
            content.clear();
            return FileRead::Failed;
        }
    }

    bool ListFolderQuietly(const std::filesystem::path& folder, std::vector<std::filesystem::directory_entry>& entries)
    {
        entries.clear();
        std::error_code ec;
        std::filesystem::directory_iterator it(folder, ec);
        for (const std::filesystem::directory_iterator end; !ec && it != end; it.increment(ec))
            entries.push_back(*it);
        if (ec)
        {
            entries.clear();
            return false;
        }
        std::sort(entries.begin(), entries.end(), [](const auto& a, const auto& b) {
            return a.path().filename().string() < b.path().filename().string();
        });
        return true;
    }

    bool ListFolder(const std::filesystem::path& folder, std::vector<std::filesystem::directory_entry>& entries,
                    const char* caller)
    {
        if (ListFolderQuietly(folder, entries))
            return true;
        VANTOR_CORE_WARN("{0} - Unable to open folder {1}", caller, folder.string());
        return false;
    }

    std::filesystem::path BackupPath(const std::filesystem::path& file)
    {
        // Any entry takes the name, a link to nowhere too. A name that cannot
        // be looked at ends the search: the copy then fails and says why.
        const auto taken = [](const std::filesystem::path& path) {
            std::error_code ec;
            const std::filesystem::file_type type = std::filesystem::symlink_status(path, ec).type();
            return type != std::filesystem::file_type::not_found && type != std::filesystem::file_type::none;
        };
        std::filesystem::path backup = file;
        backup += ".bak";
        for (uint64_t n = 1; taken(backup); ++n)
        {
            backup = file;
            backup += "." + std::to_string(n) + ".bak";
        }
        return backup;
    }

    bool IsBackup(const std::filesystem::path& path)
    {
        return path.extension() == ".bak";
    }

    bool KeepOriginal(const std::filesystem::path& file, const char* caller)
    {
        if (!IsRegularFile(file))
            return true;
        const std::filesystem::path backup = BackupPath(file);
        std::error_code error;
        // Never over an earlier backup: the name is free, and stays so.
        std::filesystem::copy_file(file, backup, std::filesystem::copy_options::none, error);
        if (error)
        {
            VANTOR_CORE_WARN("{0} - {1} was not read whole and cannot be kept as {2} ({3}): it is not replaced",
                             caller, file.string(), backup.string(), error.message());
            return false;
        }
        VANTOR_CORE_WARN("{0} - {1} was not read whole: the original is kept as {2}", caller, file.string(),
                         backup.string());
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
