/*
 * Carries out the shared inspector rows. Each row writes its label column, draws one ImGui
 * control, reports it to the item probe and returns whether it changed. The float drags copy the
 * value before the control so KeepEdit can compare the old and new values. The integer drag clamps
 * in place. The material helpers pair a lookup of the registry name with a drop target that reads
 * a pointer-sized payload through ReadPayload.
 */
#include "Window/DrawComponent/BlockRows.h"

#include <cstring>
#include <filesystem>

#include "Editor.h"
#include "Interface/EditorAssert.h"
#include "Interface/ItemProbe.h"
#include "Interface/Payloads.h"
#include "Vantor/Graphics/Material.h"
#include "Vantor/ResourceManager/ResourceManager.h"
#include "Window/DrawComponent/DragWidgets.h"

namespace UI::DrawComponent::Rows
{
    namespace
    {
        // ImGui applies this clamp only when min < max, so a 0..0 range leaves a drag unbounded.
        constexpr ImGuiSliderFlags s_DragFlags = ImGuiSliderFlags_AlwaysClamp;
    }

    bool Header(const char* label, bool* open, bool bold)
    {
        if (bold)
            ImGui::PushFont(g_BoldFont);
        // DefaultOpen affects only the header's first appearance. A null open flag draws no close
        // button.
        const bool shown = ImGui::CollapsingHeader(label, open, ImGuiTreeNodeFlags_DefaultOpen);
        Probe::Item(label);
        if (bold)
            ImGui::PopFont();
        return shown;
    }

    bool Drag(const char* label, const char* id, float column, float* value, float speed, float min, float max,
              const char* format)
    {
        LabelColumn(label, ImVec2(column, 0.0f));
        const float previous = *value;
        const bool changed = ImGui::DragFloat(id, value, speed, min, max, format, s_DragFlags);
        Probe::Item(id);
        // KeepEdit runs only after a change, so a value left alone is never rewritten.
        if (changed)
            KeepEdit(*value, previous, min, max);
        return changed;
    }

    bool Drag3(const char* label, const char* id, float column, float* values, float speed, float min, float max)
    {
        LabelColumn(label, ImVec2(column, 0.0f));
        // Each axis is copied before the edit, so each one can be checked against its own old
        // value.
        const float previous[3] = {values[0], values[1], values[2]};
        const bool changed = ImGui::DragFloat3(id, values, speed, min, max, "%.3f", s_DragFlags);
        Probe::Item(id);
        if (changed)
            for (int axis = 0; axis < 3; ++axis)
                KeepEdit(values[axis], previous[axis], min, max);
        return changed;
    }

    bool DragInt(const char* label, const char* id, float column, int* value, float speed, int min, int max)
    {
        LabelColumn(label, ImVec2(column, 0.0f));
        const bool changed = ImGui::DragInt(id, value, speed, min, max, "%d", s_DragFlags);
        Probe::Item(id);
        // Example: with min 0 and max 10, a typed 15 becomes 10. A 0..0 range, or min > max,
        // leaves the value as typed.
        if (changed && !(min == 0 && max == 0) && min <= max)
            *value = *value < min ? min : (*value > max ? max : *value);
        return changed;
    }

    bool Checkbox(const char* label, const char* id, float column, bool* value)
    {
        // Using the label as the id scope lets rows in different blocks reuse the same id.
        ImGui::PushID(label);
        LabelColumn(label, ImVec2(column, 0.0f));
        const bool toggled = ImGui::Checkbox(id, value);
        Probe::Item(id);
        ImGui::PopID();
        return toggled;
    }

    bool ComboItem(const char* label, bool selected)
    {
        const bool clicked = ImGui::Selectable(label, selected);
        Probe::Item(label);
        // When the combo opens, keyboard focus starts on the selected item.
        if (selected)
            ImGui::SetItemDefaultFocus();
        return clicked;
    }

    std::string MaterialFileName(const gv::Material* material)
    {
        if (!material)
            return {};
        const std::string name = Vantor::System::ResourceManager<gv::Material, std::string>::GetName(material);
        // Example: "../res/materials/Stone.mat" gives "Stone.mat".
        return std::filesystem::path(name).filename().string();
    }

    bool ReadPayload(const ImGuiPayload& payload, void* value, int size)
    {
        // EditorCheck reports the message when the sizes differ, and the value is then left
        // unchanged.
        if (!EditorCheck(payload.DataSize == size, "Payload of a wrong size"))
            return false;
        std::memcpy(value, payload.Data, static_cast<size_t>(size));
        return true;
    }

    void MaterialDropTarget(gv::Material*& slot)
    {
        if (!ImGui::BeginDragDropTarget())
            return;
        if (const ImGuiPayload* payload = ImGui::AcceptDragDropPayload(Payload::MaterialRef))
        {
            gv::Material* material = nullptr;
            // A null pointer in the payload leaves the slot as it was.
            if (ReadPayload(*payload, &material, sizeof(material)) && material)
                slot = material;
        }
        ImGui::EndDragDropTarget();
    }

    PlainDisabledText::PlainDisabledText()
    {
        // The colour taken is the current style's text colour, and the destructor pops exactly
        // this one entry.
        ImGui::PushStyleColor(ImGuiCol_TextDisabled, ImGui::GetStyleColorVec4(ImGuiCol_Text));
    }

    PlainDisabledText::~PlainDisabledText()
    {
        ImGui::PopStyleColor();
    }
}
