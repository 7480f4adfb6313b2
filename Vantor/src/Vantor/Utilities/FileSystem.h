#pragma once

#include <filesystem>
#include <string>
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

    // The entries of a folder, sorted by file name (byte order). A missing or
    // unreadable folder logs "{caller} - Unable to open folder {path}" as a
    // warning and gives false with an empty list.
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
