#include "Vantor/Utilities/FileUtilities.h"

#include <algorithm>

#include "Platform/FileDialog.h"
#include "Vantor/ProjectManager/ProjectManager.h"
#include "Vantor/Utilities/FileSystem.h"

namespace Vantor::Utilities
{
    namespace
    {
        // Length of the root name at the start of a '/'-separated path: a
        // drive ("C:") or a network host ("//server"); 0 when there is none.
        std::size_t RootNameLength(const std::string& path)
        {
            if (path.size() >= 2 && path[1] == ':' &&
                ((path[0] >= 'A' && path[0] <= 'Z') || (path[0] >= 'a' && path[0] <= 'z')))
                return 2;
            if (path.size() > 2 && path[0] == '/' && path[1] == '/' && path[2] != '/')
            {
                const std::size_t end = path.find('/', 2);
                return end == std::string::npos ? path.size() : end;
            }
            return 0;
        }

        // The part after the last separator of a normalised path, never its root name.
        std::string FileNameOf(const std::string& path)
        {
            const std::size_t lastSeparator = path.rfind('/');
            std::size_t start = lastSeparator == std::string::npos ? 0 : lastSeparator + 1;
            start = std::max(start, RootNameLength(path));
            return start >= path.size() ? std::string() : path.substr(start);
        }
    }

    std::filesystem::path OpenFolderDialog()
    {
        Platform::DialogRequest request;
        request.Kind = Platform::DialogKind::Folder;
        auto paths = Platform::ShowDialog(request);
        return paths.empty() ? std::filesystem::path() : paths.front();
    }

    std::vector<std::filesystem::path> OpenFileDialog(const std::vector<FileFilter>& filters)
    {
        Platform::DialogRequest request;
        request.Kind = Platform::DialogKind::OpenFiles;
        request.Filters = filters;
        return Platform::ShowDialog(request);
    }

    std::string GetRelativePath(const std::filesystem::path& path)
    {
        const std::string text = NormalizePath(path.string());
        if (System::g_ProjectManager && System::g_ProjectManager->CurrentProject &&
            !System::g_ProjectManager->CurrentProject->Folder.empty())
        {
            const std::string folder = NormalizeFolder(System::g_ProjectManager->CurrentProject->Folder.string());
            // Only a path that starts with the folder lies inside it. Cutting the
            // folder's length off a path that merely contains the folder text
            // further in would give a broken path, so such a path is treated as
            // outside the project.
            if (text.compare(0, folder.size(), folder) == 0)
                return text.substr(folder.size());
        }
        return FileNameOf(text);
    }

    bool IsUsableFileName(std::string_view name)
    {
        constexpr std::string_view forbidden("/\\\0", 3);
        return !name.empty() && name != "." && name != ".." && name.find_first_of(forbidden) == std::string_view::npos;
    }

    std::string ReplaceSpaces(const std::string& text)
    {
        std::string out = text;
        std::replace(out.begin(), out.end(), ' ', '_');
        return out;
    }
}

namespace UI
{
    std::string GetFileName(const std::string& path)
    {
        return Vantor::Utilities::FileNameOf(Vantor::Utilities::NormalizePath(path));
    }
}
