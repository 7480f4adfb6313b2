#include "Vantor/Utilities/FileSystem.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <string>
#include <vector>

#include "Vantor/Log.h"
#include "Vantor/Utilities/FileSteps.h"

namespace Vantor::Utilities::FileSteps
{
    std::error_code ListEntries(const std::filesystem::path& folder,
                                std::vector<std::filesystem::directory_entry>& entries,
                                std::vector<std::filesystem::path>* temporaries)
    {
        entries.clear();
        std::error_code ec;
        std::filesystem::directory_iterator it(folder, ec);
        for (const std::filesystem::directory_iterator end; !ec && it != end; it.increment(ec))
        {
            if (!IsSaveTemporary(it->path()))
                entries.push_back(*it);
            else if (temporaries)
                temporaries->push_back(it->path());
        }
        if (ec)
        {
            entries.clear();
            return ec;
        }
        std::sort(entries.begin(), entries.end(), [](const auto& a, const auto& b) {
            return a.path().filename().string() < b.path().filename().string();
        });
        return {};
    }

    std::error_code NamesIn(int folder, const std::filesystem::path& entry, std::vector<std::string>& names)
    {
        names.clear();
        const int opened = ::openat(folder, entry.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (opened < 0)
            return LastError();
        DIR* listing = ::fdopendir(opened);
        if (!listing)
        {
            const std::error_code error = LastError();
            ::close(opened);
            return error;
        }
        errno = 0;
        while (const dirent* item = ::readdir(listing))
        {
            const std::string_view name = item->d_name;
            if (name != "." && name != "..")
                names.emplace_back(name);
            errno = 0;
        }
        const std::error_code error = errno != 0 ? LastError() : std::error_code();
        ::closedir(listing);
        if (error)
            names.clear();
        return error;
    }

    std::error_code RemoveWithoutFollowing(int folder, const std::filesystem::path& entry)
    {
        struct stat status = {};
        if (::fstatat(folder, entry.c_str(), &status, AT_SYMLINK_NOFOLLOW) != 0)
            return errno == ENOENT ? std::error_code() : LastError();
        if (!S_ISDIR(status.st_mode))
            return ::unlinkat(folder, entry.c_str(), 0) == 0 || errno == ENOENT ? std::error_code() : LastError();
        // The folder's own descriptor: its entries are removed there even
        // should the folder be moved meanwhile.
        Descriptor inner;
        inner.Value = ::openat(folder, entry.c_str(), O_PATH | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
        if (inner.Value < 0)
            return LastError();
        std::vector<std::string> names;
        if (std::error_code error = NamesIn(inner.Value, ".", names))
            return error;
        for (const std::string& name : names)
            if (std::error_code error = RemoveWithoutFollowing(inner.Value, name))
                return error;
        return ::unlinkat(folder, entry.c_str(), AT_REMOVEDIR) == 0 || errno == ENOENT ? std::error_code()
                                                                                       : LastError();
    }
} // namespace Vantor::Utilities::FileSteps

namespace Vantor::Utilities
{
    using namespace FileSteps;

    bool ListFolderQuietly(const std::filesystem::path& folder, std::vector<std::filesystem::directory_entry>& entries)
    {
        return !ListEntries(folder, entries, nullptr);
    }

    bool ListFolder(const std::filesystem::path& folder, std::vector<std::filesystem::directory_entry>& entries,
                    const char* caller)
    {
        std::vector<std::filesystem::path> temporaries;
        if (ListEntries(folder, entries, &temporaries))
        {
            VANTOR_CORE_WARN("{0} - Unable to open folder {1}", caller, folder.string());
            return false;
        }
        std::vector<std::string> putBack;
        RemoveLeftTemporaries(temporaries, caller, {}, &putBack);
        for (const std::string& name : putBack)
            entries.emplace_back(folder / name);
        std::sort(entries.begin(), entries.end(), [](const auto& a, const auto& b) {
            return a.path().filename().string() < b.path().filename().string();
        });
        return true;
    }
} // namespace Vantor::Utilities
