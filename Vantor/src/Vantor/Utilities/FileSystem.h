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

    // The entries of a folder, sorted by file name (byte order). A missing or
    // unreadable folder logs "{caller} - Unable to open folder {path}" as a
    // warning and gives false with an empty list.
    bool ListFolder(const std::filesystem::path& folder, std::vector<std::filesystem::directory_entry>& entries,
                    const char* caller);

    bool IsDirectory(const std::filesystem::path& path);
    bool IsRegularFile(const std::filesystem::path& path);
    bool Exists(const std::filesystem::path& path);
}
