#pragma once

#include <filesystem>
#include <functional>
#include <string>
#include <utility>
#include <vector>

// The platform's folder and file pickers. On Linux they run `zenity` (when it
// is on PATH) with an argument vector, never through a shell; without it every
// dialog gives the empty, cancelled result. All text is UTF-8.
namespace Vantor::Platform
{
    // A file-type filter: display name and pattern, e.g. {"Images", "*.png;*.jpg"}.
    using FileFilter = std::pair<std::string, std::string>;

    enum class DialogKind
    {
        Folder,    // pick one folder
        OpenFiles, // pick one or more existing files
    };

    struct DialogRequest
    {
        DialogKind Kind = DialogKind::Folder;
        std::vector<FileFilter> Filters; // OpenFiles only
    };

    // Answers a dialog in place of the user: the chosen paths, empty when
    // cancelled. Tests install one; an empty function brings back the picker.
    using DialogResponder = std::function<std::vector<std::filesystem::path>(const DialogRequest&)>;

    // Installs the responder and returns the one it replaces.
    DialogResponder SetDialogResponder(DialogResponder responder);

    // Shows the dialog and returns the chosen paths, empty on cancel or failure.
    std::vector<std::filesystem::path> ShowDialog(const DialogRequest& request);

    // The zenity arguments (program name first) for a request.
    std::vector<std::string> ZenityArguments(const DialogRequest& request);

    // The paths in zenity's output: one per line, empty lines skipped.
    std::vector<std::filesystem::path> ParseZenityOutput(const std::string& output);
}
