#include "Vantor/Utilities/FileSystem.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <limits>
#include <string>
#include <vector>

#include "Vantor/Log.h"
#include "Vantor/Utilities/FileSteps.h"

namespace Vantor::Utilities::FileSteps
{
    namespace
    {
        constexpr size_t kCopyPiece = 64 * 1024;

        SaveFaults s_SaveFaults;
        std::atomic<size_t> s_FolderSyncs{0};
        std::atomic<size_t> s_FileSaves{0};

        // The temporary a save writes beside its file; removed when it goes,
        // unless it has replaced the file.
        // Its paths are relative to the folder descriptor it is given, which
        // outlives it.
        class Temporary
        {
        public:
            explicit Temporary(int folder)
                : m_Folder(folder),
                  m_Faulted(s_SaveFaults.FaultedSave == 0 || ++s_FileSaves == s_SaveFaults.FaultedSave)
            {
            }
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
                const size_t limit = m_Faulted ? s_SaveFaults.WriteLimit : std::numeric_limits<size_t>::max();
                const size_t room = limit - std::min(m_Written, limit);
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
                if (m_Faulted && s_SaveFaults.FailSync)
                    return std::make_error_code(std::errc::io_error);
                if (::fsync(m_File.Value) != 0)
                    return LastError();
                if (m_File.Close() != 0)
                    return LastError();
                if (m_Faulted && s_SaveFaults.FailRename)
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
            bool m_Faulted; // whether the faults set meet this save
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

        // The save of file in folder, as it shows it.
        template <typename WriteContent>
        FileSave Save(const FolderAt& folder, const std::filesystem::path& file, const char* caller,
                      std::error_code* reason, bool flushFolder, WriteContent&& writeContent)
        {
            const std::filesystem::path shown = folder.ShownEntry(file);
            std::error_code error;
            std::error_code unflushed;
            const FileSave result =
                SaveThroughTemporary(folder.Descriptor, file, error, unflushed, writeContent, flushFolder);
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
    } // namespace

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

    void SyncChanged(int folder)
    {
        Descriptor descriptor(::openat(folder, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC));
        if (descriptor.Value >= 0)
            static_cast<void>(::fsync(descriptor.Value));
    }

    const SaveFaults& CurrentSaveFaults()
    {
        return s_SaveFaults;
    }

    FileSave SaveContent(const FolderAt& folder, const std::filesystem::path& file, std::string_view content,
                         const char* caller, std::error_code* reason, bool flushFolder)
    {
        return Save(folder, file, caller, reason, flushFolder,
                    [content](Temporary& temporary) { return temporary.Write(content); });
    }

    FileSave CopyOneFile(const FolderAt& from, const std::filesystem::path& source, const FolderAt& folder,
                         const std::filesystem::path& file, const char* caller, std::error_code* reason,
                         bool flushFolder)
    {
        Descriptor input;
        struct stat status = {};
        if (const std::error_code error = OpenRegularFile(from.Descriptor, source, input, status))
        {
            if (reason)
                *reason = error;
            return FileSave::CannotOpen;
        }

        return Save(folder, file, caller, reason, flushFolder, [&input](Temporary& temporary) {
            return ReadPieces(input.Value, [&temporary](std::string_view read) { return temporary.Write(read); });
        });
    }

    namespace
    {
        // Reads the rest of the regular file input, whose status was taken
        // when it was opened, onto content: into room of the size it had
        // then, in as few reads as the system needs; only what it has grown
        // by since follows in pieces. Grown piece by piece, the text of a
        // large file would be copied again and laid on fresh memory at each
        // growth, which costs more than the read itself.
        std::error_code ReadToEnd(int input, const struct stat& status, std::string& content)
        {
            if (status.st_size > 0)
            {
                const size_t start = content.size();
                const size_t size = static_cast<size_t>(status.st_size);
                // A size beyond what memory can hold is a failed read.
                try
                {
                    content.resize(start + size);
                }
                catch (const std::exception&)
                {
                    return std::make_error_code(std::errc::not_enough_memory);
                }
                size_t filled = 0;
                while (filled < size)
                {
                    const ssize_t count = ::read(input, content.data() + start + filled, size - filled);
                    if (count < 0 && errno == EINTR)
                        continue;
                    if (count <= 0)
                    {
                        // An error, or a file shorter than it was: its end.
                        const std::error_code error = count < 0 ? LastError() : std::error_code();
                        content.resize(start + filled);
                        return error;
                    }
                    filled += static_cast<size_t>(count);
                }
            }
            return ReadPieces(input, [&content](std::string_view read) {
                content.append(read);
                return std::error_code();
            });
        }
    } // namespace

    std::error_code OpenRegularFile(int folder, const std::filesystem::path& file, Descriptor& opened,
                                    struct stat& status)
    {
        opened.Close();
        opened.Value = ::openat(folder, file.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
        if (opened.Value < 0)
            return LastError();
        if (::fstat(opened.Value, &status) != 0)
        {
            const std::error_code error = LastError();
            opened.Close();
            return error;
        }
        if (S_ISREG(status.st_mode))
            return {};
        opened.Close();
        return std::make_error_code(S_ISDIR(status.st_mode) ? std::errc::is_a_directory : std::errc::invalid_argument);
    }

    FileRead ReadFileAt(int folder, const std::filesystem::path& file, std::string& content,
                        std::error_code* reason)
    {
        content.clear();
        Descriptor input;
        struct stat status = {};
        if (const std::error_code error = OpenRegularFile(folder, file, input, status))
        {
            if (reason)
                *reason = error;
            // A regular file that did not open is one the user may mend;
            // anything else at the name (or nothing) is no file to read.
            const bool other = error == std::errc::is_a_directory || error == std::errc::invalid_argument;
            return !other && IsRegularFileAt(folder, file) ? FileRead::CannotOpen : FileRead::NotAFile;
        }
        const std::error_code error = ReadToEnd(input.Value, status, content);
        if (!error)
            return FileRead::Done;
        if (reason)
            *reason = error;
        content.clear();
        return FileRead::Failed;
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
    } // namespace

    bool KeepOriginalAt(const FolderAt& folder, const std::filesystem::path& file, const char* caller)
    {
        struct stat status = {};
        if (::fstatat(folder.Descriptor, file.c_str(), &status, 0) != 0 || !S_ISREG(status.st_mode))
            return true;
        const std::filesystem::path backup = BackupPathAt(folder.Descriptor, file);
        const std::filesystem::path shownFile = folder.ShownEntry(file);
        const std::filesystem::path shownBackup = folder.ShownEntry(backup);
        std::error_code error;
        // Never over an earlier backup (the name is free), and whole or
        // not at all: a copy cut short leaves no backup that only seems
        // whole.
        if (CopyOneFile(folder, file, folder, backup, caller, &error, true) != FileSave::Done)
        {
            VANTOR_CORE_WARN("{0} - {1} was not read whole and cannot be kept as {2} "
                             "({3}): it is not replaced",
                             caller, shownFile.string(), shownBackup.string(), error.message());
            return false;
        }
        VANTOR_CORE_WARN("{0} - {1} was not read whole: the original is kept as {2}", caller, shownFile.string(),
                         shownBackup.string());
        return true;
    }
} // namespace Vantor::Utilities::FileSteps

namespace Vantor::Utilities
{
    using namespace FileSteps;

    FileSave SaveWholeFile(const std::filesystem::path& file, std::string_view content, const char* caller,
                           std::error_code* reason)
    {
        return SaveContent({}, file, content, caller, reason, true);
    }

    FileSave CopyWholeFile(const std::filesystem::path& source, const std::filesystem::path& file, const char* caller,
                           std::error_code* reason)
    {
        return CopyOneFile({}, source, {}, file, caller, reason, true);
    }

    void SetSaveFaults(const SaveFaults& faults)
    {
        s_SaveFaults = faults;
        s_FolderSyncs = 0;
        s_FileSaves = 0;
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
        return KeepOriginalAt({}, file, caller);
    }
} // namespace Vantor::Utilities
