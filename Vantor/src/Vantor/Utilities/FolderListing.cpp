/*
 * Lists folders and removes folder trees through descriptors instead of paths. NamesIn reads the
 * raw names of one folder. ListNames builds on it: it holds the folder while it drops the
 * temporaries of saves, and when given a caller it warns on failure and hands those temporaries to
 * RemoveLeftTemporaries before sorting. RemoveWithoutFollowing removes an entry, emptying a folder
 * depth first through its own descriptor and never following a link. ListFolder and
 * ListFolderQuietly turn the sorted names into directory entries by path, and differ only in
 * whether a caller is passed.
 */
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
    std::error_code ListNames(const FolderAt& folder, const std::filesystem::path& entry,
                              std::vector<std::string>& names, const char* caller)
    {
        // Cleared first, so a failure leaves an empty list instead of names from an earlier call.
        names.clear();
        const std::filesystem::path shown = folder.ShownEntry(entry);
        // The folder listed is held while it is listed: the temporaries go
        // from that very folder, whatever is put at its path meanwhile.
        Descriptor listed(::openat(folder.Descriptor, entry.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC));
        std::vector<std::string> all;
        // A negative descriptor means the open failed and errno still holds why. NamesIn reopens
        // "." inside it for reading, because an O_PATH descriptor cannot itself be read.
        std::error_code error = listed.Value < 0 ? LastError() : NamesIn(listed.Value, ".", all);
        if (error)
        {
            if (caller)
                VANTOR_CORE_WARN("{0} - Unable to open folder {1}", caller, shown.string());
            return error;
        }
        std::vector<std::filesystem::path> temporaries;
        for (std::string& name : all)
        {
            // Without a caller, temporaries are only left out of the names; nothing on disk is
            // touched.
            if (!IsSaveTemporary(name))
                names.push_back(std::move(name));
            else if (caller)
                temporaries.emplace_back(std::move(name));
        }
        // A folder a move left aside is put back among the names listed.
        if (caller)
            RemoveLeftTemporaries(temporaries, caller, {listed.Value, shown}, &names);
        // readdir gives no order, so sorting makes two listings of the same folder agree name by
        // name.
        std::sort(names.begin(), names.end());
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
        // readdir returns null both at the end and on an error, so errno is reset before each call
        // to tell the two apart; on an error the partial names are cleared.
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

    std::error_code RemoveWithoutFollowing(int folder, const std::filesystem::path& entry, bool* removedAny)
    {
        // The entry's own unlink, which marks anything removed.
        const auto unlink = [&](int flags) {
            if (::unlinkat(folder, entry.c_str(), flags) != 0)
                return errno == ENOENT ? std::error_code() : LastError();
            if (removedAny)
                *removedAny = true;
            return std::error_code();
        };
        struct stat status = {};
        if (::fstatat(folder, entry.c_str(), &status, AT_SYMLINK_NOFOLLOW) != 0)
            return errno == ENOENT ? std::error_code() : LastError();
        // Because the stat did not follow links, a link to a folder is unlinked as a link and the
        // folder it leads to is never emptied.
        if (!S_ISDIR(status.st_mode))
            return unlink(0);
        // The folder's own descriptor: its entries are removed there even
        // should the folder be moved meanwhile.
        Descriptor inner;
        // O_NOFOLLOW makes the open fail if a link has replaced the folder since the stat, so
        // nothing is descended into through it.
        inner.Value = ::openat(folder, entry.c_str(), O_PATH | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
        if (inner.Value < 0)
            return LastError();
        std::vector<std::string> names;
        if (std::error_code error = NamesIn(inner.Value, ".", names))
            return error;
        // The first failure stops the removal and leaves the rest in place; removedAny tells the
        // caller whether anything had already gone.
        for (const std::string& name : names)
            if (std::error_code error = RemoveWithoutFollowing(inner.Value, name, removedAny))
                return error;
        return unlink(AT_REMOVEDIR);
    }
} // namespace Vantor::Utilities::FileSteps

namespace Vantor::Utilities
{
    using namespace FileSteps;

    namespace
    {
        // The entries of the names listed in folder, as a listing by path
        // gives them.
        void EntriesOf(const std::filesystem::path& folder, const std::vector<std::string>& names,
                       std::vector<std::filesystem::directory_entry>& entries)
        {
            entries.clear();
            entries.reserve(names.size());
            std::error_code ignored; // an entry gone since the listing is listed all the same
            for (const std::string& name : names)
                entries.emplace_back(folder / name, ignored);
        }
    } // namespace

    bool ListFolderQuietly(const std::filesystem::path& folder, std::vector<std::filesystem::directory_entry>& entries)
    {
        std::vector<std::string> names;
        const bool listed = !ListNames({}, folder, names, nullptr);
        // Runs even when listing failed, so entries end up empty instead of keeping a previous
        // call's contents.
        EntriesOf(folder, names, entries);
        return listed;
    }

    bool ListFolder(const std::filesystem::path& folder, std::vector<std::filesystem::directory_entry>& entries,
                    const char* caller)
    {
        std::vector<std::string> names;
        // With a caller, a failure is logged and temporaries left behind are handled as ListNames
        // does.
        const bool listed = !ListNames({}, folder, names, caller);
        EntriesOf(folder, names, entries);
        return listed;
    }
} // namespace Vantor::Utilities
