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

        // Copies the folder from, with everything in it, into the held empty
        // folder to, through its descriptor: files whole, folders made in it
        // as the engine makes a folder (MakeFolder), the temporaries of
        // saves left out, links followed where they stay inside the folder
        // copied.
        std::error_code CopyFolderInto(const std::filesystem::path& from, const HeldFolder& to, FolderCopy& copying)
        {
            copying.Failed = from;
            struct stat status = {};
            if (::stat(from.c_str(), &status) != 0)
                return LastError();
            const std::pair<dev_t, ino_t> identity(status.st_dev, status.st_ino);
            if (std::find(copying.Chain.begin(), copying.Chain.end(), identity) != copying.Chain.end())
                return std::make_error_code(std::errc::too_many_symbolic_link_levels);
            std::vector<std::string> names;
            if (std::error_code error = ListNames({}, from, names, nullptr))
                return error;

            copying.Chain.push_back(identity);
            const FolderAt into{to.Descriptor(), to.Path()};
            for (const std::string& name : names)
            {
                const std::filesystem::path source = from / name;
                copying.Failed = source;
                std::error_code error;
                if (std::filesystem::is_symlink(source, error) && (error = CheckLink(source, copying.Root)))
                    return error;
                if (IsDirectory(source))
                {
                    HeldFolder made;
                    if ((error = MakeFolder(to, name, made)) || (error = CopyFolderInto(source, made, copying)))
                        return error;
                    continue;
                }
                if (CopyOneFile({}, source, into, name, copying.Caller, &error, false) != FileSave::Done)
                    return error;
            }
            copying.Chain.pop_back();
            copying.Failed = from;
            return SyncFolder(to.Descriptor(), ".");
        }

        // Removes the copy left by a failure: from where it is held, or,
        // should another program have moved it, emptied through its
        // descriptor where it is. A removal that fails otherwise has left
        // the copy aside, decided, or put it back whole: it is never emptied
        // in part where a listing finds it.
        void RemoveCopy(HeldFolder& copy)
        {
            if (!copy.IsHeld())
                return;
            const std::error_code error = RemoveHeldFolder(copy, copy.Path());
            if (!IsNotTheHeldFolder(error) && error != ForeignFolderLeft())
                return;
            std::vector<std::string> names;
            if (!NamesIn(copy.Descriptor(), ".", names))
                for (const std::string& name : names)
                    static_cast<void>(RemoveEntry(copy, name));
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

    FileSave CopyWholeFolder(const std::filesystem::path& source, const HeldFolder& parent,
                             const std::filesystem::path& name, HeldFolder& copy, const char* caller,
                             std::error_code* reason, std::filesystem::path* failed, const HeldFolderFinish& finish)
    {
        copy.Release();
        std::error_code error = std::make_error_code(std::errc::file_exists);
        std::filesystem::path failure = source;
        for (int attempt = 0; attempt < kTemporaryAttempts && error == std::errc::file_exists; ++attempt)
            error = MakeFolder(parent, TemporaryPath(name), copy);
        FileSave result = FileSave::CannotOpen;
        if (!error)
        {
            result = FileSave::Failed;
            // Links are weighed against the real path of source.
            FolderCopy copying{
                .Root = std::filesystem::weakly_canonical(source, error), .Caller = caller, .Failed = source};
            if (!error)
                error = CopyFolderInto(source, copy, copying);
            failure = copying.Failed;
            // What finish renames or makes in the temporary folder is
            // flushed as the copy's own entries are.
            if (!error && finish && !(error = finish(copy)))
                error = SyncFolder(copy.Descriptor(), ".");
            if (!error && CurrentSaveFaults().FolderPlaceTaken)
                static_cast<void>(::mkdirat(parent.Descriptor(), name.c_str(), 0777));
            const std::filesystem::path place = parent.Path() / name;
            if (!error && CurrentSaveFaults().FailRename)
                error = std::make_error_code(std::errc::io_error);
            else if (!error)
                error = MoveHeldFolder(copy, copy.Path(), place);
            // A folder that might not outlast a power cut is not counted as
            // made: it goes, as its temporary would.
            if (!error && !(error = SyncFolder(parent.Descriptor(), ".")))
                result = FileSave::Done;
            if (error)
                RemoveCopy(copy);
        }
        if (reason)
            *reason = error;
        if (failed)
            *failed = error ? failure : std::filesystem::path();
        return result;
    }

    FileSave CopyWholeFolder(const std::filesystem::path& source, const std::filesystem::path& folder,
                             const char* caller, std::error_code* reason, std::filesystem::path* failed,
                             const FolderFinish& finish)
    {
        HeldFolder parent;
        HeldFolder copy;
        if (!parent.HoldFollowingLinks(FolderHolding(folder)))
        {
            if (reason)
                *reason = LastError();
            if (failed)
                *failed = source;
            return FileSave::CannotOpen;
        }
        HeldFolderFinish finishHeld;
        if (finish)
            finishHeld = [&finish](const HeldFolder& temporary) { return finish(temporary.Path()); };
        return CopyWholeFolder(source, parent, folder.filename(), copy, caller, reason, failed, finishHeld);
    }
}
