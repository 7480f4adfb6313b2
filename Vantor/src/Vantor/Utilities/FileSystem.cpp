/*
 * Carries out the file steps on POSIX descriptors. The path forms of the utilities pass AT_FDCWD
 * as the folder, so each step has one body that works in a held folder's descriptor or in the
 * working directory. Failures come back as std::error_code taken from errno, and EEXIST and
 * ENOTEMPTY both become file_exists, so a caller tests one value for a taken place. FollowLinks
 * walks a chain of links by reading each link itself. RenameAt moves an entry without replacing
 * one, and claims the place first when renameat2's no-replace flag is refused. NormalizePath,
 * NormalizeFolder and TrimFolder only rewrite strings and never touch the disk.
 */
#include "Vantor/Utilities/FileSystem.h"

#include <fcntl.h>
#include <limits.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <string>

#include "Vantor/Utilities/FileSteps.h"

namespace Vantor::Utilities::FileSteps
{
    namespace
    {
        // As many links as the system follows in one path before it gives up.
        constexpr int kLinkHops = 40;
    } // namespace

    std::error_code LastError()
    {
        // errno must be read right after the failing call, because any later system call may
        // overwrite it.
        return std::error_code(errno, std::generic_category());
    }

    std::error_code PlaceError()
    {
        // A rename onto a folder that holds entries reports ENOTEMPTY or EEXIST, while mkdir and
        // O_EXCL report EEXIST; each of these means the place is taken.
        return errno == EEXIST || errno == ENOTEMPTY ? std::make_error_code(std::errc::file_exists) : LastError();
    }

    int Descriptor::Close()
    {
        const int result = Value >= 0 ? ::close(Value) : 0;
        // Setting the value to -1 makes a second Close a no-op that returns 0.
        Value = -1;
        return result;
    }

    std::filesystem::path FollowLinks(int folder, const std::filesystem::path& path, std::error_code& error)
    {
        error.clear();
        std::filesystem::path target = path;
        // Each pass follows one link. The 40 links that pass fine are those at hops 0 to 39; a
        // 41st link, met at hops == 40, fails with too_many_symbolic_link_levels.
        for (int hops = 0;; ++hops)
        {
            struct stat status = {};
            // A missing entry is no link, and no error here.
            if (::fstatat(folder, target.c_str(), &status, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISLNK(status.st_mode))
                return target;
            if (hops == kLinkHops)
            {
                error = std::make_error_code(std::errc::too_many_symbolic_link_levels);
                return {};
            }
            // A link's text is shorter than the longest path.
            std::string text(PATH_MAX, '\0');
            // readlinkat adds no terminating null, so the returned length alone sets the text's
            // size.
            const ssize_t length = ::readlinkat(folder, target.c_str(), text.data(), text.size());
            if (length < 0)
            {
                error = LastError();
                return {};
            }
            text.resize(static_cast<size_t>(length));
            std::filesystem::path next(text);
            // A relative link is taken from the folder that holds it, so for "a/l" holding "../b"
            // the next target is "a/../b". For "l" with no parent, the empty parent path joined
            // with "b" gives "b".
            target = next.is_absolute() ? std::move(next) : target.parent_path() / next;
        }
    }

    std::filesystem::path FolderHolding(const std::filesystem::path& path)
    {
        // For "x.json" this gives ".", so the caller still gets a folder to open; for "/x" it
        // gives "/".
        return path.has_parent_path() ? path.parent_path() : std::filesystem::path(".");
    }

    bool StartsWith(const std::filesystem::path& inner, const std::filesystem::path& outer)
    {
        auto innerPart = inner.begin();
        for (auto outerPart = outer.begin(); outerPart != outer.end(); ++outerPart, ++innerPart)
        {
            // This skips the empty last element of "a/b/" so that "a/b/c" counts as inside it.
            // "a/bc" never matches "a/b", because whole elements are compared.
            if (outerPart->empty())
                continue; // a trailing separator
            if (innerPart == inner.end() || *innerPart != *outerPart)
                return false;
        }
        return true;
    }

    std::error_code ClaimFile(int folder, const std::filesystem::path& path, struct stat& made)
    {
        Descriptor claim;
        // O_EXCL with O_NOFOLLOW fails on any entry at the name, a dangling link too, so the claim
        // succeeds only on a free place.
        claim.Value = ::openat(folder, path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
        if (claim.Value < 0)
            return PlaceError();
        // The caller keeps made's device and inode, so that it later removes only this file.
        if (::fstat(claim.Value, &made) == 0)
            return {};
        const std::error_code error = LastError();
        ::unlinkat(folder, path.c_str(), 0);
        return error;
    }

    bool IsRegularFileAt(int folder, const std::filesystem::path& entry)
    {
        struct stat status = {};
        // Links are followed here, so a link to a regular file counts as one.
        return ::fstatat(folder, entry.c_str(), &status, 0) == 0 && S_ISREG(status.st_mode);
    }

    bool HasEntryAt(int folder, const std::filesystem::path& entry)
    {
        struct stat status = {};
        // AT_SYMLINK_NOFOLLOW makes a dangling link count as an entry.
        return ::fstatat(folder, entry.c_str(), &status, AT_SYMLINK_NOFOLLOW) == 0;
    }

    std::error_code RenameAt(int fromFolder, const std::filesystem::path& from, int toFolder,
                             const std::filesystem::path& to)
    {
        if (::renameat2(fromFolder, from.c_str(), toFolder, to.c_str(), RENAME_NOREPLACE) == 0)
            return {};
        // EINVAL or ENOSYS means the flag is refused; every other error is a real failure.
        if (errno != EINVAL && errno != ENOSYS)
            return PlaceError();

        // A file system without the flag: the place is claimed first with
        // an entry that the rename may replace (an empty folder for a
        // folder, an empty file for anything else), which fails on any
        // entry already there; so the rename replaces nothing but the
        // claim. What another program puts into a claimed folder
        // meanwhile stops the rename, and stays.
        struct stat moved = {};
        if (::fstatat(fromFolder, from.c_str(), &moved, AT_SYMLINK_NOFOLLOW) != 0)
            return LastError();
        const bool folder = S_ISDIR(moved.st_mode);
        struct stat claim = {};
        if (folder && ::mkdirat(toFolder, to.c_str(), 0700) != 0)
            return PlaceError();
        if (!folder)
            if (std::error_code error = ClaimFile(toFolder, to, claim))
                return error;
        // renameat replaces only an empty folder, so a claimed folder that another program filled
        // fails with ENOTEMPTY, which becomes file_exists.
        if (::renameat(fromFolder, from.c_str(), toFolder, to.c_str()) == 0)
            return {};
        const std::error_code error = PlaceError();
        // The claim goes again; a folder only while empty, a file only
        // while it is still the one made.
        struct stat now = {};
        if (folder)
            ::unlinkat(toFolder, to.c_str(), AT_REMOVEDIR);
        else if (::fstatat(toFolder, to.c_str(), &now, AT_SYMLINK_NOFOLLOW) == 0 && now.st_dev == claim.st_dev &&
                 now.st_ino == claim.st_ino)
            ::unlinkat(toFolder, to.c_str(), 0);
        return error;
    }
} // namespace Vantor::Utilities::FileSteps

namespace Vantor::Utilities
{
    using namespace FileSteps;

    std::string NormalizePath(std::string path)
    {
        std::replace(path.begin(), path.end(), '\\', '/');
        return path;
    }

    std::string NormalizeFolder(std::string path)
    {
        path = NormalizePath(std::move(path));
        // An empty path becomes "/".
        if (path.empty() || path.back() != '/')
            path.push_back('/');
        return path;
    }

    std::string TrimFolder(std::string path)
    {
        path = NormalizePath(std::move(path));
        // The size check keeps the root "/" as it is.
        while (path.size() > 1 && path.back() == '/')
            path.pop_back();
        return path;
    }

    FileRead ReadWholeFile(const std::filesystem::path& path, std::string& content, std::error_code* reason)
    {
        return ReadFileAt(AT_FDCWD, path, content, reason);
    }

    bool IsDirectory(const std::filesystem::path& path)
    {
        std::error_code ec;
        // The error_code overload does not throw; any failure reads as false.
        return std::filesystem::is_directory(path, ec);
    }

    bool IsRegularFile(const std::filesystem::path& path)
    {
        return IsRegularFileAt(AT_FDCWD, path);
    }

    bool Exists(const std::filesystem::path& path)
    {
        std::error_code ec;
        return std::filesystem::exists(path, ec);
    }

    bool HasEntry(const std::filesystem::path& path)
    {
        return HasEntryAt(AT_FDCWD, path);
    }

    bool IsSameOrInside(const std::filesystem::path& inner, const std::filesystem::path& outer)
    {
        std::error_code error;
        // weakly_canonical resolves the part that exists and then normalises the rest, so ".." is
        // gone before the elements are compared.
        const std::filesystem::path a = std::filesystem::weakly_canonical(inner, error);
        if (error)
            return false;
        const std::filesystem::path b = std::filesystem::weakly_canonical(outer, error);
        return !error && StartsWith(a, b);
    }

    std::error_code RenameToFreePlace(const std::filesystem::path& from, const std::filesystem::path& to)
    {
        return RenameAt(AT_FDCWD, from, AT_FDCWD, to);
    }
} // namespace Vantor::Utilities
