#pragma once

// Small drawing helpers shared by the asset manager's sections.

#include <cstdint>
#include <filesystem>
#include <string>

#include <imgui.h>

#include "Vantor/Utilities/FileUtilities.h"

namespace Vantor::System
{
    class Project;
}

namespace UI::Assets
{
    // The open project, or null.
    Vantor::System::Project* CurrentProject();

    // A menu item reported to the item probe under its label.
    bool MenuItem(const char* label, const char* shortcut = nullptr, bool enabled = true);
    // A button reported to the item probe under its label.
    bool Button(const char* label, const ImVec2& size = ImVec2(0.0f, 0.0f));
    // A selectable reported to the item probe under its label.
    bool Selectable(const char* label, bool selected, ImGuiSelectableFlags flags = 0);

    // A tab item reported to the item probe under its label and "#tab".
    bool TabItem(const char* label, bool* open = nullptr);

    // A spacer of the height, a separator and another spacer.
    void SpacedSeparator(float height = 0.25f);
    // A spacer that brings the next item of the row to x pixels from its start.
    void SpaceTo(float x);

    // A texture id as the interface library takes it.
    inline ImTextureID TextureId(uint32_t id)
    {
        return reinterpret_cast<ImTextureID>(static_cast<intptr_t>(id));
    }

    // Whether a typed name can become a file or folder name.
    using Vantor::Utilities::IsUsableFileName;

    // Whether the path lies inside the folder: its text starts with the
    // folder's text (both with '/' separators; the folder ends with '/').
    bool IsInsideFolder(const std::string& path, const std::string& folder);

    // Copies a file into the project, making the target's folder first; the
    // target is replaced whole or not at all. A failure gives false with a
    // warning: "AssetManagerWindow - Unable to copy {source} to {target}:
    // {reason}", or the save's own when the copy failed part-way.
    bool CopyIntoProject(const std::filesystem::path& source, const std::filesystem::path& target);
}
