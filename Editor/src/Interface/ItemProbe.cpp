/*
 * Sends the last submitted item's screen rectangle, window name and disabled flag to one globally
 * attached recorder. Attach swaps the pointer and returns the previous one, so a caller can put it
 * back afterwards.
 */
#include "Interface/ItemProbe.h"

#include <imgui.h>
#include <imgui_internal.h>

namespace UI::Probe
{
    namespace
    {
        // The probe never deletes the recorder; it stays attached until another Attach call
        // replaces it.
        Recorder* s_Recorder = nullptr;
    }

    Recorder* Attach(Recorder* recorder)
    {
        Recorder* previous = s_Recorder;
        s_Recorder = recorder;
        return previous;
    }

    void Item(std::string_view label)
    {
        if (!s_Recorder)
            return;
        // Child regions report under the window they belong to.
        const ImGuiWindow* window = ImGui::GetCurrentWindowRead();
        if (window && window->RootWindow)
            window = window->RootWindow;
        const ImVec2 min = ImGui::GetItemRectMin();
        const ImVec2 max = ImGui::GetItemRectMax();
        // Read from the context's last-item data, which the same submission set along with the
        // rectangle.
        const bool disabled = (GImGui->LastItemData.InFlags & ImGuiItemFlags_Disabled) != 0;
        // With no current window the item is reported under an empty window name.
        s_Recorder->Record(window ? window->Name : "", label, min.x, min.y, max.x, max.y, disabled);
    }
}
