#include "Vantor/Utilities/FileSystem.h"

#include <dirent.h>
#include <fcntl.h>
#include <limits.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <charconv>
#include <fstream>
#include <string>
#include <vector>

#include "Vantor/Log.h"

namespace Vantor::Utilities
{
    namespace
    {
        constexpr std::string_view kTemporaryExtension = ".saving";
        // How much of the file's name a temporary's name takes: the rest of
        // it (host, namespace, process, number, extension: at most 105
        // characters) must fit in a name of 255 as well.
        constexpr size_t kNameRoom = 150;
        // The longest host mark; a longer host name is cut and hashed.
        constexpr size_t kHostMarkRoom = 40;
        constexpr size_t kHostMarkCut = 31;
        constexpr int kTemporaryAttempts = 100;
        constexpr size_t kCopyPiece = 64 * 1024;
        // As many links as the system follows in one path before it gives up.
        constexpr int kLinkHops = 40;

        SaveFaults s_SaveFaults;
        std::atomic<size_t> s_FolderSyncs{0};
        std::atomic<uint64_t> s_TemporaryCount{0};

        std::error_code LastError()
        {
            return std::error_code(errno, std::generic_category());
        }

        // What gives this process's id a meaning, as its temporaries' names
        // hold it; read once. Known is false when the host's name or the
        // process-id namespace could not be read: such a process removes no
        // temporary, since it cannot tell which are its host's.
        struct ProcessMarks
        {
            std::string Host;
            std::string Namespace;
            bool Known = false;
        };

        const ProcessMarks& OwnMarks()
        {
            static const ProcessMarks marks = [] {
                ProcessMarks own;
                char host[256] = {};
                const bool hostKnown = ::gethostname(host, sizeof(host) - 1) == 0 && host[0] != '\0';
                own.Host = hostKnown ? TemporaryHostMark(host) : std::string("%");
                struct stat space = {};
                const bool spaceKnown = ::stat("/proc/self/ns/pid", &space) == 0;
                own.Namespace = std::to_string(spaceKnown ? space.st_ino : 0);
                own.Known = hostKnown && spaceKnown;
                return own;
            }();
            return marks;
        }

        // A name for a temporary beside path that no earlier one of this
        // process had: "<name>.<host>.<namespace>.<process>.<number>.saving".
        std::filesystem::path TemporaryPath(const std::filesystem::path& path)
        {
            const ProcessMarks& marks = OwnMarks();
            return path.parent_path() / (path.filename().string().substr(0, kNameRoom) + "." + marks.Host + "." +
                                         marks.Namespace + "." + std::to_string(::getpid()) + "." +
                                         std::to_string(s_TemporaryCount++) + std::string(kTemporaryExtension));
        }

        // Where a chain of links from path ends: path itself when it is no
        // link, else the entry its last link names, which need not exist; each
        // link's text is taken from the folder that holds the link, as the
        // system takes it. Paths are relative to the folder descriptor
        // (AT_FDCWD: the working directory), which a relative link never
        // leaves unless its text does. A chain longer than the system
        // follows, or a link that cannot be read, gives an empty path and the
        // error.
        std::filesystem::path FollowLinks(int folder, const std::filesystem::path& path, std::error_code& error)
        {
            error.clear();
            std::filesystem::path target = path;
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
                const ssize_t length = ::readlinkat(folder, target.c_str(), text.data(), text.size());
                if (length < 0)
                {
                    error = LastError();
                    return {};
                }
                text.resize(static_cast<size_t>(length));
                std::filesystem::path next(text);
                target = next.is_absolute() ? std::move(next) : target.parent_path() / next;
            }
        }

        std::filesystem::path FollowLinks(const std::filesystem::path& path, std::error_code& error)
        {
            return FollowLinks(AT_FDCWD, path, error);
        }

        // The folder that holds path's entry; "." for a bare name.
        std::filesystem::path FolderHolding(const std::filesystem::path& path)
        {
            return path.has_parent_path() ? path.parent_path() : std::filesystem::path(".");
        }

        // An open file descriptor, closed when it goes.
        struct Descriptor
        {
            int Value = -1;

            Descriptor() = default;
            Descriptor(const Descriptor&) = delete;
            Descriptor& operator=(const Descriptor&) = delete;
            ~Descriptor() { Close(); }

            int Close()
            {
                const int result = Value >= 0 ? ::close(Value) : 0;
                Value = -1;
                return result;
            }
        };

        // The error of a step that met an entry at its place (EEXIST, or
        // ENOTEMPTY from a rename onto a folder that holds something) is
        // file_exists; any other is as errno gives it.
        std::error_code PlaceError()
        {
            return errno == EEXIST || errno == ENOTEMPTY ? std::make_error_code(std::errc::file_exists) : LastError();
        }

        // Makes an empty file at path (in folder), which must not exist (a
        // link there too), and gives its identity in made.
        std::error_code ClaimFile(int folder, const std::filesystem::path& path, struct stat& made)
        {
            Descriptor claim;
            claim.Value = ::openat(folder, path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
            if (claim.Value < 0)
                return PlaceError();
            if (::fstat(claim.Value, &made) == 0)
                return {};
            const std::error_code error = LastError();
            ::unlinkat(folder, path.c_str(), 0);
            return error;
        }

        // Flushes a folder's entries to the disk, so that a file made or
        // renamed in it is still there after a power cut. A file system that
        // cannot flush folders (it refuses with EINVAL) keeps its entries as
        // well as it can, which is no failure of the save.
        std::error_code SyncFolder(int base, const std::filesystem::path& folder)
        {
            if (s_FolderSyncs++ >= s_SaveFaults.FolderSyncLimit)
                return std::make_error_code(std::errc::io_error);
            Descriptor descriptor;
            descriptor.Value = ::openat(base, folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
            if (descriptor.Value < 0)
                return LastError();
            if (::fsync(descriptor.Value) != 0 && errno != EINVAL)
                return LastError();
            if (descriptor.Close() != 0)
                return LastError();
            return {};
        }

        std::error_code SyncFolder(const std::filesystem::path& folder)
        {
            return SyncFolder(AT_FDCWD, folder);
        }

        // The temporary a save writes beside its file; removed when it goes,
        // unless it has replaced the file.
        // Its paths are relative to the folder descriptor it is given, which
        // outlives it.
        class Temporary
        {
        public:
            explicit Temporary(int folder) : m_Folder(folder) {}
            Temporary(const Temporary&) = delete;
            Temporary& operator=(const Temporary&) = delete;
            ~Temporary()
            {
                m_File.Close();
                if (!m_Path.empty())
                    ::unlinkat(m_Folder, m_Path.c_str(), 0);
            }

            // Makes a new file of a name nothing else has in the file's
            // folder, with the given permissions (none: the defaults).
            std::error_code Open(const std::filesystem::path& file, mode_t permissions)
            {
                for (int attempt = 0; attempt < kTemporaryAttempts; ++attempt)
                {
                    std::filesystem::path path = TemporaryPath(file);
                    m_File.Value = ::openat(m_Folder, path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
                    if (m_File.Value >= 0)
                    {
                        m_Path = std::move(path);
                        if (permissions != 0)
                            static_cast<void>(::fchmod(m_File.Value, permissions));
                        return {};
                    }
                    if (errno != EEXIST)
                        return LastError();
                }
                return std::make_error_code(std::errc::file_exists);
            }

            // All of data; a short write is continued and an interrupted one
            // retried.
            std::error_code Write(std::string_view data)
            {
                const size_t room = s_SaveFaults.WriteLimit - std::min(m_Written, s_SaveFaults.WriteLimit);
                const size_t allowed = std::min(data.size(), room);
                size_t done = 0;
                while (done < allowed)
                {
                    const ssize_t count = ::write(m_File.Value, data.data() + done, allowed - done);
                    if (count < 0 && errno == EINTR)
                        continue;
                    if (count < 0)
                        return LastError();
                    if (count == 0)
                        break;
                    done += static_cast<size_t>(count);
                }
                m_Written += done;
                if (done < data.size())
                    return std::make_error_code(std::errc::no_space_on_device);
                return {};
            }

            // Flushes the content to the disk and renames the temporary over
            // the file.
            std::error_code Replace(const std::filesystem::path& file)
            {
                if (s_SaveFaults.FailSync)
                    return std::make_error_code(std::errc::io_error);
                if (::fsync(m_File.Value) != 0)
                    return LastError();
                if (m_File.Close() != 0)
                    return LastError();
                if (s_SaveFaults.FailRename)
                    return std::make_error_code(std::errc::io_error);
                if (s_SaveFaults.BeforeReplace)
                    s_SaveFaults.BeforeReplace(file);
                if (::renameat(m_Folder, m_Path.c_str(), m_Folder, file.c_str()) != 0)
                    return LastError();
                m_Path.clear();
                return {};
            }

        private:
            int m_Folder;
            Descriptor m_File;
            std::filesystem::path m_Path;
            size_t m_Written = 0;
        };

        // Writes the content (WriteContent: std::error_code(Temporary&)) to a
        // temporary and puts it in the place of the file; then, when
        // flushFolder, flushes the folder's new entry, whose failure goes to
        // unflushed: the file is replaced all the same.
        // Every step acts in folder (a descriptor, or AT_FDCWD), file being
        // relative to it.
        template <typename WriteContent>
        FileSave SaveThroughTemporary(int folder, const std::filesystem::path& file, std::error_code& error,
                                      std::error_code& unflushed, WriteContent& writeContent, bool flushFolder)
        {
            // A link leads the save where writing through it would, to a
            // target that does not exist yet too: the link itself is never
            // replaced by a file.
            const std::filesystem::path target = FollowLinks(folder, file, error);
            if (error)
                return FileSave::CannotOpen;

            struct stat old = {};
            const bool exists = ::fstatat(folder, target.c_str(), &old, 0) == 0;
            if (exists && !S_ISREG(old.st_mode))
            {
                error = std::make_error_code(S_ISDIR(old.st_mode) ? std::errc::is_a_directory
                                                                  : std::errc::invalid_argument);
                return FileSave::CannotOpen;
            }
            // A file that may not be written is not replaced either.
            if (exists && ::faccessat(folder, target.c_str(), W_OK, 0) != 0)
            {
                error = LastError();
                return FileSave::CannotOpen;
            }

            Temporary temporary(folder);
            if ((error = temporary.Open(target, exists ? old.st_mode & 07777 : 0)))
                return FileSave::CannotOpen;
            if ((error = writeContent(temporary)) || (error = temporary.Replace(target)))
                return FileSave::Failed;
            if (flushFolder)
                unflushed = SyncFolder(folder, FolderHolding(target));
            return FileSave::Done;
        }

        // The save of file in folder; messages name it as shown.
        template <typename WriteContent>
        FileSave Save(int folder, const std::filesystem::path& file, const std::filesystem::path& shown,
                      const char* caller, std::error_code* reason, bool flushFolder, WriteContent&& writeContent)
        {
            std::error_code error;
            std::error_code unflushed;
            const FileSave result = SaveThroughTemporary(folder, file, error, unflushed, writeContent, flushFolder);
            // Without a caller the caller reports the failure itself.
            if (caller && result == FileSave::Failed)
                VANTOR_CORE_WARN("{0} - Unable to write {1}: {2}", caller, shown.string(), error.message());
            else if (caller && unflushed)
                VANTOR_CORE_WARN("{0} - {1} is saved, but the flush of its folder failed: {2}", caller, shown.string(),
                                 unflushed.message());
            if (reason)
                *reason = error;
            return result;
        }

        // Reads the open file to its end, handing each piece to take
        // (std::error_code(std::string_view)); the first error of a read or
        // of take ends it.
        template <typename Take>
        std::error_code ReadPieces(int input, Take&& take)
        {
            std::vector<char> piece(kCopyPiece);
            for (;;)
            {
                const ssize_t count = ::read(input, piece.data(), piece.size());
                if (count < 0 && errno == EINTR)
                    continue;
                if (count < 0)
                    return LastError();
                if (count == 0)
                    return {};
                if (std::error_code failed = take(std::string_view(piece.data(), static_cast<size_t>(count))))
                    return failed;
            }
        }

        // CopyWholeFile; without flushFolder the folder's new entry is left
        // for the caller to flush (a folder copy flushes each folder once,
        // after its last entry).
        FileSave CopyOneFile(int folder, const std::filesystem::path& source, const std::filesystem::path& file,
                             const std::filesystem::path& shown, const char* caller, std::error_code* reason,
                             bool flushFolder)
        {
            // Only a regular file is opened: a pipe would wait for a writer.
            Descriptor input;
            std::error_code error;
            struct stat status = {};
            if (::fstatat(folder, source.c_str(), &status, 0) != 0)
                error = LastError();
            else if (!S_ISREG(status.st_mode))
                error = std::make_error_code(S_ISDIR(status.st_mode) ? std::errc::is_a_directory
                                                                     : std::errc::invalid_argument);
            else if ((input.Value = ::openat(folder, source.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC)) < 0)
                error = LastError();
            if (error)
            {
                if (reason)
                    *reason = error;
                return FileSave::CannotOpen;
            }

            return Save(folder, file, shown, caller, reason, flushFolder, [&input](Temporary& temporary) {
                return ReadPieces(input.Value, [&temporary](std::string_view read) { return temporary.Write(read); });
            });
        }
    }

    namespace
    {
        // The entries of a folder, sorted by file name (byte order), without
        // the temporaries of saves; those go to temporaries when given.
        std::error_code List(const std::filesystem::path& folder,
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

        // The names of the entries of the folder entry (relative to the
        // descriptor folder), unsorted, without "." and "..".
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

        // Removes the entry (relative to the descriptor folder) with all it
        // holds; a link is removed, never followed. A missing entry is no
        // error.
        std::error_code RemoveAll(int folder, const std::filesystem::path& entry)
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
                if (std::error_code error = RemoveAll(inner.Value, name))
                    return error;
            return ::unlinkat(folder, entry.c_str(), AT_REMOVEDIR) == 0 || errno == ENOENT ? std::error_code()
                                                                                             : LastError();
        }

        bool IsDigits(std::string_view text)
        {
            return !text.empty() && std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
        }

        bool IsHostMark(std::string_view text)
        {
            return !text.empty() && std::all_of(text.begin(), text.end(), [](char c) {
                return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '-' ||
                       c == '%' || c == '~';
            });
        }

        // Who made a temporary, read from its name
        // "<name>.<host>.<namespace>.<process>.<number>.saving"; Process is 0
        // when the name has not that form (the older form
        // "<name>.<process>.<number>.saving" among them).
        struct TemporaryOwner
        {
            std::string Host;
            std::string Namespace;
            pid_t Process = 0;
        };

        TemporaryOwner OwnerOf(const std::filesystem::path& temporary)
        {
            const std::string whole = temporary.filename().string();
            std::string_view name = whole;
            if (!name.ends_with(kTemporaryExtension))
                return {};
            name.remove_suffix(kTemporaryExtension.size());
            // The number, the process, the namespace and the host, from the
            // end: the file's own name may hold dots and digits.
            std::string_view parts[4];
            for (std::string_view& part : parts)
            {
                const size_t dot = name.rfind('.');
                if (dot == std::string_view::npos || dot == 0)
                    return {};
                part = name.substr(dot + 1);
                name = name.substr(0, dot);
            }
            if (!IsDigits(parts[0]) || !IsDigits(parts[1]) || !IsDigits(parts[2]) || !IsHostMark(parts[3]))
                return {};
            pid_t process = 0;
            const auto [end, error] = std::from_chars(parts[1].data(), parts[1].data() + parts[1].size(), process);
            if (error != std::errc() || end != parts[1].data() + parts[1].size() || process <= 0)
                return {};
            return {std::string(parts[3]), std::string(parts[2]), process};
        }

        // Whether no process of that id runs (one that this program may not
        // signal still runs).
        bool ProcessIsGone(pid_t process)
        {
            return ::kill(process, 0) != 0 && errno == ESRCH;
        }

        // Removes the temporaries a save or an import of this host and
        // process-id namespace left when its process ended before it did; a
        // temporary of a running process, of another host or namespace, or of
        // a name without those marks, stays.
        void RemoveLeftTemporaries(std::vector<std::filesystem::path>& temporaries, const char* caller,
                                   int folder = AT_FDCWD, const std::filesystem::path& shownFolder = {})
        {
            const ProcessMarks& marks = OwnMarks();
            if (!marks.Known)
                return;
            std::sort(temporaries.begin(), temporaries.end());
            for (const std::filesystem::path& temporary : temporaries)
            {
                const TemporaryOwner owner = OwnerOf(temporary);
                if (owner.Process == 0 || owner.Host != marks.Host || owner.Namespace != marks.Namespace ||
                    !ProcessIsGone(owner.Process))
                    continue;
                const std::filesystem::path shown = shownFolder / temporary;
                if (const std::error_code ec = RemoveAll(folder, temporary))
                    VANTOR_CORE_WARN("{0} - Unable to remove {1}: {2}", caller, shown.string(), ec.message());
                else
                    VANTOR_CORE_INFO("{0} - Removed {1}: left behind by a process that has ended", caller,
                                     shown.string());
            }
        }

        // RenameToFreePlace, each path relative to its folder descriptor.
        std::error_code RenameAt(int fromFolder, const std::filesystem::path& from, int toFolder,
                                 const std::filesystem::path& to)
        {
            if (::renameat2(fromFolder, from.c_str(), toFolder, to.c_str(), RENAME_NOREPLACE) == 0)
                return {};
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

        // Whether the real path inner is the real path outer or lies below it.
        bool StartsWith(const std::filesystem::path& inner, const std::filesystem::path& outer)
        {
            auto innerPart = inner.begin();
            for (auto outerPart = outer.begin(); outerPart != outer.end(); ++outerPart, ++innerPart)
            {
                if (outerPart->empty())
                    continue; // a trailing separator
                if (innerPart == inner.end() || *innerPart != *outerPart)
                    return false;
            }
            return true;
        }

        // Whether a link may be followed by a folder copy: its chain of links
        // ends inside the folder copied (root, a real path), at an entry there
        // or at a name where none is. A link out of it would bring in whatever
        // it names, a received folder's link to the user's home among them.
        std::error_code CheckLink(const std::filesystem::path& link, const std::filesystem::path& root)
        {
            std::error_code error;
            const std::filesystem::path target = FollowLinks(link, error);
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
            if (std::error_code error = List(from, entries, nullptr))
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
                if (CopyOneFile(AT_FDCWD, source, copy, copy, copying.Caller, &error, false) != FileSave::Done)
                    return error;
            }
            copying.Chain.pop_back();
            copying.Failed = from;
            return SyncFolder(to);
        }
    }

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

    FileSave SaveWholeFile(const std::filesystem::path& file, std::string_view content, const char* caller,
                           std::error_code* reason)
    {
        return Save(AT_FDCWD, file, file, caller, reason, true,
                    [content](Temporary& temporary) { return temporary.Write(content); });
    }

    FileSave CopyWholeFile(const std::filesystem::path& source, const std::filesystem::path& file,
                           const char* caller, std::error_code* reason)
    {
        return CopyOneFile(AT_FDCWD, source, file, file, caller, reason, true);
    }

    bool IsSaveTemporary(const std::filesystem::path& path)
    {
        return path.extension() == kTemporaryExtension;
    }

    std::string TemporaryHostMark(std::string_view host)
    {
        constexpr char kHex[] = "0123456789ABCDEF";
        std::string mark;
        for (const char c : host)
        {
            const auto byte = static_cast<unsigned char>(c);
            if ((c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '-')
                mark.push_back(c);
            else
                mark += {'%', kHex[byte >> 4], kHex[byte & 15]};
        }
        if (mark.size() <= kHostMarkRoom)
            return mark;
        // FNV-1a: the same on every host and in every build.
        uint32_t hash = 2166136261u;
        for (const char c : host)
            hash = (hash ^ static_cast<unsigned char>(c)) * 16777619u;
        mark.resize(kHostMarkCut);
        mark.push_back('~');
        for (int shift = 28; shift >= 0; shift -= 4)
            mark.push_back(kHex[(hash >> shift) & 15]);
        return mark;
    }

    std::string TemporaryMarks()
    {
        return OwnMarks().Host + "." + OwnMarks().Namespace;
    }

    void SetSaveFaults(const SaveFaults& faults)
    {
        s_SaveFaults = faults;
        s_FolderSyncs = 0;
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
            FolderCopy copying{.Root = std::filesystem::weakly_canonical(source, error), .Caller = caller,
                               .Failed = source};
            if (!error)
                error = CopyFolderInto(source, temporary, copying);
            failure = copying.Failed;
            // What finish renames or makes in the temporary folder is
            // flushed as the copy's own entries are.
            if (!error && finish && !(error = finish(temporary)))
                error = SyncFolder(temporary);
            if (!error && s_SaveFaults.FolderPlaceTaken)
                static_cast<void>(::mkdir(folder.c_str(), 0777));
            if (!error && s_SaveFaults.FailRename)
                error = std::make_error_code(std::errc::io_error);
            else if (!error)
                error = RenameToFreePlace(temporary, folder);
            if (!error)
            {
                temporary = folder;
                // A folder that might not outlast a power cut is not counted
                // as made: it goes, as its temporary would.
                if (!(error = SyncFolder(FolderHolding(folder))))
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

    bool ListFolderQuietly(const std::filesystem::path& folder, std::vector<std::filesystem::directory_entry>& entries)
    {
        return !List(folder, entries, nullptr);
    }

    bool ListFolder(const std::filesystem::path& folder, std::vector<std::filesystem::directory_entry>& entries,
                    const char* caller)
    {
        std::vector<std::filesystem::path> temporaries;
        if (List(folder, entries, &temporaries))
        {
            VANTOR_CORE_WARN("{0} - Unable to open folder {1}", caller, folder.string());
            return false;
        }
        RemoveLeftTemporaries(temporaries, caller);
        return true;
    }

    namespace
    {
        // BackupPath of file in folder (a descriptor, or AT_FDCWD).
        std::filesystem::path BackupPathAt(int folder, const std::filesystem::path& file)
        {
            // A name that cannot be looked at ends the search: the copy then
            // fails and says why.
            struct stat status = {};
            std::filesystem::path backup = file;
            backup += ".bak";
            for (uint64_t n = 1; ::fstatat(folder, backup.c_str(), &status, AT_SYMLINK_NOFOLLOW) == 0; ++n)
            {
                backup = file;
                backup += "." + std::to_string(n) + ".bak";
            }
            return backup;
        }

        // KeepOriginal of file in folder; messages name it below shownFolder.
        bool KeepOriginalAt(int folder, const std::filesystem::path& file, const std::filesystem::path& shownFolder,
                            const char* caller)
        {
            struct stat status = {};
            if (::fstatat(folder, file.c_str(), &status, 0) != 0 || !S_ISREG(status.st_mode))
                return true;
            const std::filesystem::path backup = BackupPathAt(folder, file);
            const std::filesystem::path shownFile = shownFolder / file;
            const std::filesystem::path shownBackup = shownFolder / backup;
            std::error_code error;
            // Never over an earlier backup (the name is free), and whole or
            // not at all: a copy cut short leaves no backup that only seems
            // whole.
            if (CopyOneFile(folder, file, backup, shownBackup, caller, &error, true) != FileSave::Done)
            {
                VANTOR_CORE_WARN("{0} - {1} was not read whole and cannot be kept as {2} ({3}): it is not replaced",
                                 caller, shownFile.string(), shownBackup.string(), error.message());
                return false;
            }
            VANTOR_CORE_WARN("{0} - {1} was not read whole: the original is kept as {2}", caller, shownFile.string(),
                             shownBackup.string());
            return true;
        }
    }

    std::filesystem::path BackupPath(const std::filesystem::path& file)
    {
        return BackupPathAt(AT_FDCWD, file);
    }

    bool IsBackup(const std::filesystem::path& path)
    {
        return path.extension() == ".bak";
    }

    bool KeepOriginal(const std::filesystem::path& file, const char* caller)
    {
        return KeepOriginalAt(AT_FDCWD, file, {}, caller);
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

    bool HasEntry(const std::filesystem::path& path)
    {
        std::error_code ec;
        const std::filesystem::file_type type = std::filesystem::symlink_status(path, ec).type();
        return type != std::filesystem::file_type::not_found && type != std::filesystem::file_type::none;
    }

    bool IsSameOrInside(const std::filesystem::path& inner, const std::filesystem::path& outer)
    {
        std::error_code error;
        const std::filesystem::path a = std::filesystem::weakly_canonical(inner, error);
        if (error)
            return false;
        const std::filesystem::path b = std::filesystem::weakly_canonical(outer, error);
        return !error && StartsWith(a, b);
    }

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

    std::error_code RenameToFreePlace(const std::filesystem::path& from, const std::filesystem::path& to)
    {
        return RenameAt(AT_FDCWD, from, AT_FDCWD, to);
    }

    HeldFolder::~HeldFolder()
    {
        Release();
    }

    bool HeldFolder::Hold(const std::filesystem::path& folder)
    {
        Release();
        // O_PATH: nothing is read through the descriptor itself; it keeps the
        // folder's identity and is the directory the *at calls act in.
        m_Descriptor = ::open(folder.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
        if (m_Descriptor >= 0)
            m_Path = folder;
        return m_Descriptor >= 0;
    }

    void HeldFolder::Release()
    {
        if (m_Descriptor >= 0)
            ::close(m_Descriptor);
        m_Descriptor = -1;
        m_Path.clear();
    }

    bool HeldFolder::IsAt(const std::filesystem::path& path) const
    {
        struct stat held = {};
        struct stat there = {};
        return m_Descriptor >= 0 && ::fstat(m_Descriptor, &held) == 0 && ::stat(path.c_str(), &there) == 0 &&
               held.st_dev == there.st_dev && held.st_ino == there.st_ino;
    }

    std::error_code MakeFolder(const std::filesystem::path& folder, HeldFolder& held)
    {
        held.Release();
        if (::mkdir(folder.c_str(), 0777) != 0)
            return PlaceError();
        if (held.Hold(folder))
            return {};
        return LastError();
    }

    namespace
    {
        // The descriptor of a held folder, or of none: every *at call on -1
        // fails with EBADF, so a folder not held is never written.
        int FolderOf(const HeldFolder& folder)
        {
            return folder.Descriptor();
        }

        bool IsHeldAt(const HeldFolder& held, int folder, const std::filesystem::path& entry)
        {
            struct stat mine = {};
            struct stat there = {};
            return held.IsHeld() && ::fstat(held.Descriptor(), &mine) == 0 &&
                   ::fstatat(folder, entry.c_str(), &there, 0) == 0 && mine.st_dev == there.st_dev &&
                   mine.st_ino == there.st_ino;
        }

        class MoveCategory : public std::error_category
        {
        public:
            const char* name() const noexcept override { return "folder move"; }
            std::string message(int value) const override
            {
                return value == 1 ? "another folder is at its place"
                                  : "another folder took its place, and could not be put back";
            }
        };
        const MoveCategory s_MoveCategory;
    }

    FileSave SaveWholeFile(const HeldFolder& folder, const std::filesystem::path& file, std::string_view content,
                           const char* caller, std::error_code* reason)
    {
        return Save(FolderOf(folder), file, folder.Path() / file, caller, reason, true,
                    [content](Temporary& temporary) { return temporary.Write(content); });
    }

    FileRead ReadWholeFile(const HeldFolder& folder, const std::filesystem::path& file, std::string& content)
    {
        content.clear();
        // Only a regular file is read: a pipe would wait for a writer.
        Descriptor input;
        input.Value = ::openat(FolderOf(folder), file.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
        struct stat status = {};
        if (input.Value < 0)
            return errno == ENOENT || errno == ENOTDIR ? FileRead::NotAFile : FileRead::CannotOpen;
        if (::fstat(input.Value, &status) != 0 || !S_ISREG(status.st_mode))
            return FileRead::NotAFile;
        const std::error_code error = ReadPieces(input.Value, [&content](std::string_view read) {
            content.append(read);
            return std::error_code();
        });
        if (!error)
            return FileRead::Done;
        content.clear();
        return FileRead::Failed;
    }

    bool KeepOriginal(const HeldFolder& folder, const std::filesystem::path& file, const char* caller)
    {
        return KeepOriginalAt(FolderOf(folder), file, folder.Path(), caller);
    }

    bool ListFolder(const HeldFolder& folder, std::vector<std::string>& names, const char* caller)
    {
        std::vector<std::string> all;
        if (NamesIn(FolderOf(folder), ".", all))
        {
            names.clear();
            VANTOR_CORE_WARN("{0} - Unable to open folder {1}", caller, folder.Path().string());
            return false;
        }
        names.clear();
        std::vector<std::filesystem::path> temporaries;
        for (std::string& name : all)
        {
            if (!IsSaveTemporary(name))
                names.push_back(std::move(name));
            else
                temporaries.emplace_back(std::move(name));
        }
        std::sort(names.begin(), names.end());
        RemoveLeftTemporaries(temporaries, caller, FolderOf(folder), folder.Path());
        return true;
    }

    std::error_code RemoveEntry(const HeldFolder& folder, const std::filesystem::path& entry)
    {
        return RemoveAll(FolderOf(folder), entry);
    }

    bool HasEntry(const HeldFolder& folder, const std::filesystem::path& entry)
    {
        struct stat status = {};
        return ::fstatat(FolderOf(folder), entry.c_str(), &status, AT_SYMLINK_NOFOLLOW) == 0;
    }

    std::error_code RenameToFreePlace(const HeldFolder& folder, const std::filesystem::path& from,
                                      const std::filesystem::path& to)
    {
        return RenameAt(FolderOf(folder), from, FolderOf(folder), to);
    }

    bool IsSameEntry(const HeldFolder& folder, const std::filesystem::path& a, const std::filesystem::path& b)
    {
        if (a == b)
            return true;
        struct stat first = {};
        struct stat second = {};
        return ::fstatat(FolderOf(folder), a.c_str(), &first, 0) == 0 &&
               ::fstatat(FolderOf(folder), b.c_str(), &second, 0) == 0 && first.st_dev == second.st_dev &&
               first.st_ino == second.st_ino;
    }

    std::error_code NotTheHeldFolder()
    {
        return {1, s_MoveCategory};
    }

    std::error_code ForeignFolderLeft()
    {
        return {2, s_MoveCategory};
    }

    std::error_code MoveHeldFolder(HeldFolder& held, const std::filesystem::path& from,
                                   const std::filesystem::path& to)
    {
        // The folders that hold the two entries, each opened once: the
        // check, the move and the check after it all look at the same ones.
        Descriptor fromParent;
        Descriptor toParent;
        fromParent.Value = ::open(FolderHolding(from).c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
        if (fromParent.Value < 0)
            return LastError();
        toParent.Value = ::open(FolderHolding(to).c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
        if (toParent.Value < 0)
            return LastError();
        const std::filesystem::path fromName = from.filename();
        const std::filesystem::path toName = to.filename();
        if (!IsHeldAt(held, fromParent.Value, fromName))
            return NotTheHeldFolder();
        if (std::error_code error = RenameAt(fromParent.Value, fromName, toParent.Value, toName))
            return error;
        if (IsHeldAt(held, toParent.Value, toName))
        {
            held.m_Path = to;
            return {};
        }
        // Another program put its folder at from after the check: it goes
        // back where it was, never over an entry made there since.
        if (RenameAt(toParent.Value, toName, fromParent.Value, fromName))
            return ForeignFolderLeft();
        return NotTheHeldFolder();
    }

    std::error_code RemoveHeldFolder(HeldFolder& held, const std::filesystem::path& path)
    {
        // The folder goes aside under a name no one else uses before anything
        // in it is removed: from then on whatever is put at path is out of
        // reach of the removal, and a folder half emptied is never listed.
        // The move itself refuses another folder at path, and puts back one
        // swapped in as it moves.
        std::error_code error = std::make_error_code(std::errc::file_exists);
        for (int attempt = 0; attempt < kTemporaryAttempts && error == std::errc::file_exists; ++attempt)
            error = MoveHeldFolder(held, path, TemporaryPath(path));
        if (error)
            return error;
        const std::filesystem::path aside = held.Path();
        const std::filesystem::path name = aside.filename();
        Descriptor parent;
        parent.Value = ::open(FolderHolding(aside).c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
        struct stat moved = {};
        if (parent.Value < 0 || ::fstatat(parent.Value, name.c_str(), &moved, AT_SYMLINK_NOFOLLOW) != 0)
            error = LastError();
        else if (!S_ISDIR(moved.st_mode))
        {
            // A link that led to the held folder went aside: it is removed as
            // a link, and the folder it led to stays where it is (an unlink
            // without AT_REMOVEDIR never removes a folder swapped in for it).
            if (::unlinkat(parent.Value, name.c_str(), 0) != 0)
                error = LastError();
        }
        else
        {
            // Emptied through its own descriptor, whatever its name now; the
            // entry goes by name, so only while that name still holds it.
            std::vector<std::string> names;
            error = NamesIn(held.Descriptor(), ".", names);
            for (auto entry = names.begin(); !error && entry != names.end(); ++entry)
                error = RemoveAll(held.Descriptor(), *entry);
            if (!error && !IsHeldAt(held, parent.Value, name))
                error = NotTheHeldFolder();
            if (!error && ::unlinkat(parent.Value, name.c_str(), AT_REMOVEDIR) != 0)
                error = LastError();
        }
        if (!error)
        {
            held.Release();
            return {};
        }
        // Back where it was, never over an entry made there since; should it
        // not go back, a listing after this process ends removes it.
        MoveHeldFolder(held, aside, path);
        return error;
    }
}
