#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace Vantor::Utilities
{
    // A file-type filter of the open-file dialog: display name and pattern,
    // e.g. {"PNG (*.png)", "*.png"}; several patterns are separated by ';'.
    using FileFilter = std::pair<std::string, std::string>;

    // The folder picker: the chosen folder, or an empty path when cancelled.
    std::filesystem::path OpenFolderDialog();

    // The multiple-selection file picker: the chosen files, or an empty list
    // when cancelled.
    std::vector<std::filesystem::path> OpenFileDialog(const std::vector<FileFilter>& filters);

    // The path relative to the current project's folder when it starts with
    // that folder; otherwise (or with no project open) the path's file name.
    // Separators are '/' in the result.
    std::string GetRelativePath(const std::filesystem::path& path);

    // Whether a name that becomes a file or folder name (scenes, layers,
    // materials, blueprints, prefabs, groups) names exactly one entry inside
    // its folder: not empty, not "." or "..", and free of '/', '\' and NUL.
    bool IsUsableFileName(std::string_view name);

    // A copy with every blank (character 32) replaced by '_'.
    std::string ReplaceSpaces(const std::string& text);
}

namespace UI
{
    // The text after the last '/' or '\' of the path; a root such as "C:" is
    // never returned, so "C:\a\" gives "".
    std::string GetFileName(const std::string& path);
}
