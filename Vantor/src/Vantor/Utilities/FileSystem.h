#pragma once

#include <cstddef>
#include <filesystem>
#include <limits>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

namespace Vantor::Utilities
{
    // Turns Windows separators into '/', so built-in and stored paths such as
    // "..\Orlinde\Orlinde.json" work here.
    std::string NormalizePath(std::string path);

    // A folder path as the project code keeps it: normalised and ending with '/'.
    std::string NormalizeFolder(std::string path);

    // A folder path normalised and without trailing separators ("a/b//" gives
    // "a/b"; "/" stays "/").
    std::string TrimFolder(std::string path);

    // How reading a whole file went.
    enum class FileRead
    {
        Done,
        NotAFile,   // missing, a folder, a pipe or anything but a regular file (or a link to one)
        CannotOpen, // a regular file that does not open
        Failed,     // opened, then a read failed
    };

    // The whole content of a file in one string; content is empty unless the
    // result is Done. Never throws, never blocks on a pipe.
    FileRead ReadWholeFile(const std::filesystem::path& path, std::string& content);

    // How saving a whole file went.
    enum class FileSave
    {
        Done,
        CannotOpen, // a folder or another non-file, a file the user may not write, or no temporary
                    // could be made beside it: nothing was written
        Failed,     // a write, the flush or the rename failed: the file is as it was
    };

    // Saves content as the whole of file: it is written to a temporary file
    // in the same folder, flushed to the disk and renamed over the file, so
    // the file holds either all of its old content or all of the new. A file
    // reached through a link is replaced where the link leads, and keeps its
    // permissions. On Failed the temporary is removed and the warning
    // "{caller} - Unable to write {file}: {reason}" is logged; CannotOpen is
    // the caller's to report. When given, reason gets the cause of either.
    FileSave SaveWholeFile(const std::filesystem::path& file, std::string_view content, const char* caller,
                           std::error_code* reason = nullptr);
    // The same with the content of source, read in pieces; a source that is
    // not a regular file or does not open gives CannotOpen.
    FileSave CopyWholeFile(const std::filesystem::path& source, const std::filesystem::path& file,
                           const char* caller, std::error_code* reason = nullptr);

    // The temporaries of saves (names ending with ".saving"): a save cut short
    // by the end of the program leaves one, which no folder listing shows.
    bool IsSaveTemporary(const std::filesystem::path& path);

    // Faults that every save meets while they are set, for tests of the
    // failure paths: a write past WriteLimit bytes of the temporary fails as
    // on a full disk; FailSync and FailRename make those steps fail. The
    // default faults nothing.
    struct SaveFaults
    {
        size_t WriteLimit = std::numeric_limits<size_t>::max();
        bool FailSync = false;
        bool FailRename = false;
    };
    void SetSaveFaults(const SaveFaults& faults);

    // The entries of a folder, sorted by file name (byte order), without the
    // temporaries of saves. A missing or unreadable folder logs
    // "{caller} - Unable to open folder {path}" as a warning and gives false
    // with an empty list.
    bool ListFolder(const std::filesystem::path& folder, std::vector<std::filesystem::directory_entry>& entries,
                    const char* caller);
    // The same without the warning.
    bool ListFolderQuietly(const std::filesystem::path& folder, std::vector<std::filesystem::directory_entry>& entries);

    // Where KeepOriginal keeps a file now: beside it, the first free name of
    // "<name>.bak", "<name>.1.bak", "<name>.2.bak" and so on, so that an
    // earlier backup is never replaced.
    std::filesystem::path BackupPath(const std::filesystem::path& file);
    // Whether the path names a backup: its extension is ".bak".
    bool IsBackup(const std::filesystem::path& path);

    // Before a save replaces a file whose read stopped early (the program
    // holds less than the file did), the original is copied to its backup
    // (BackupPath), with the warning "{caller} - {file} was not read whole:
    // the original is kept as {backup}". True when there is nothing to keep
    // (no such file) or the copy was made; false, with a warning, when the
    // copy failed, and the file must then not be replaced.
    bool KeepOriginal(const std::filesystem::path& file, const char* caller);

    bool IsDirectory(const std::filesystem::path& path);
    bool IsRegularFile(const std::filesystem::path& path);
    bool Exists(const std::filesystem::path& path);
}
