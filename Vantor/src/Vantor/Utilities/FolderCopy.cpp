#include "Vantor/Utilities/FileSystem.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <string>
#include <utility>
#include <vector>

#include "Vantor/Utilities/FileSteps.h"

namespace Vantor::Utilities
{
    using namespace FileSteps;

    namespace
    {
        // What a folder copy carries through its folders: the real path of
        // the folder copied, the caller its file saves name, the folders being
        // copied (so that a link back to one of them ends the copy instead of
        // repeating it forever) and, on a failure, the entry that failed.
        struct FolderCopy
        {
            std::filesystem::path Root;
            const char* Caller = nullptr;
            std::vector<std::pair<dev_t, ino_t>> Chain{};
            std::filesystem::path Failed{};
        };

        // Whether a link may be followed by a folder copy: its chain of links
        // ends inside the folder copied (root, a real path), at an entry there
        // or at a name where none is. A link out of it would bring in whatever
        // it names, a received folder's link to the user's home among them.
        std::error_code CheckLink(const std::filesystem::path& link, const std::filesystem::path& root)
        {
            std::error_code error;
            const std::filesystem::path target = FollowLinks(AT_FDCWD, link, error);
            if (error)
                return error;
            const std::filesystem::path resolved = std::filesystem::weakly_canonical(target, error);
            if (error)
                return error;
            return StartsWith(resolved, root) ? std::error_code() : LinkOutOfFolder();
        }

        // Copies the folder from, with everything in it, into the existing
        // folder to: files whole, folders made, the temporaries of saves left
        // out, links followed where they stay inside the folder copied.
        std::error_code CopyFolderInto(const std::filesystem::path& from, const std::filesystem::path& to,
                                       FolderCopy& copying)
        {
            copying.Failed = from;
            struct stat status = {};
            if (::stat(from.c_str(), &status) != 0)
                return LastError();
            const std::pair<dev_t, ino_t> identity(status.st_dev, status.st_ino);
            if (std::find(copying.Chain.begin(), copying.Chain.end(), identity) != copying.Chain.end())
                return std::make_error_code(std::errc::too_many_symbolic_link_levels);
            std::vector<std::filesystem::directory_entry> entries;
            if (std::error_code error = ListEntries(from, entries, nullptr))
                return error;

            copying.Chain.push_back(identity);
            for (const std::filesystem::directory_entry& entry : entries)
            {
                const std::filesystem::path source = entry.path();
                const std::filesystem::path copy = to / source.filename();
                copying.Failed = source;
                std::error_code error;
                if (std::filesystem::is_symlink(source, error) && (error = CheckLink(source, copying.Root)))
                    return error;
                if (IsDirectory(source))
                {
                    if (::mkdir(copy.c_str(), 0777) != 0)
                        return LastError();
                    if ((error = CopyFolderInto(source, copy, copying)))
                        return error;
                    continue;
                }
                if (CopyOneFile({}, source, copy, copying.Caller, &error, false) != FileSave::Done)
                    return error;
            }
            copying.Chain.pop_back();
            copying.Failed = from;
            return SyncFolder(AT_FDCWD, to);
        }
    } // namespace

    std::error_code LinkOutOfFolder()
    {
        class Category : public std::error_category
        {
        public:
            const char* name() const noexcept override { return "folder copy"; }
            std::string message(int) const override { return "a link leading out of the folder copied"; }
        };
        static const Category s_Category;
        return {1, s_Category};
    }

    FileSave CopyWholeFolder(const std::filesystem::path& source, const std::filesystem::path& folder,
                             const char* caller, std::error_code* reason, std::filesystem::path* failed,
                             const FolderFinish& finish)
    {
        std::error_code error;
        std::filesystem::path failure = source;
        std::filesystem::path temporary;
        error = std::make_error_code(std::errc::file_exists);
        for (int attempt = 0; attempt < kTemporaryAttempts && temporary.empty(); ++attempt)
        {
            std::filesystem::path path = TemporaryPath(folder);
            if (::mkdir(path.c_str(), 0777) == 0)
                temporary = std::move(path);
            else if (errno != EEXIST)
            {
                error = LastError();
                break;
            }
        }
        FileSave result = FileSave::CannotOpen;
        if (!temporary.empty())
        {
            result = FileSave::Failed;
            // Links are weighed against the real path of source.
            FolderCopy copying{
                .Root = std::filesystem::weakly_canonical(source, error), .Caller = caller, .Failed = source};
            if (!error)
                error = CopyFolderInto(source, temporary, copying);
            failure = copying.Failed;
            // What finish renames or makes in the temporary folder is
            // flushed as the copy's own entries are.
            if (!error && finish && !(error = finish(temporary)))
                error = SyncFolder(AT_FDCWD, temporary);
            if (!error && CurrentSaveFaults().FolderPlaceTaken)
                static_cast<void>(::mkdir(folder.c_str(), 0777));
            if (!error && CurrentSaveFaults().FailRename)
                error = std::make_error_code(std::errc::io_error);
            else if (!error)
                error = RenameToFreePlace(temporary, folder);
            if (!error)
            {
                temporary = folder;
                // A folder that might not outlast a power cut is not counted
                // as made: it goes, as its temporary would.
                if (!(error = SyncFolder(AT_FDCWD, FolderHolding(folder))))
                    result = FileSave::Done;
            }
            if (error)
            {
                std::error_code ignored;
                std::filesystem::remove_all(temporary, ignored);
            }
        }
        if (reason)
            *reason = error;
        if (failed)
            *failed = error ? failure : std::filesystem::path();
        return result;
    }
} // namespace Vantor::Utilities
