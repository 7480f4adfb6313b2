#pragma once

#include <cstddef>
#include <string>

#include <imgui.h>

namespace gv
{
    class Material;
}

// Rows and parts shared by the inspector's blocks: a label in a column of
// fixed width followed by one control. Drags keep typed values finite and,
// unless the range is 0..0, within it. Every control is reported to the item
// probe under its label.
namespace UI::DrawComponent::Rows
{
    // A collapsing header that starts open, with a close button bound to the
    // flag unless it is null; in the bold font when asked. True while open.
    bool Header(const char* label, bool* open, bool bold);

    bool Drag(const char* label, const char* id, float column, float* value, float speed, float min, float max,
              const char* format = "%.3f");
    bool Drag3(const char* label, const char* id, float column, float* values, float speed, float min, float max);
    bool DragInt(const char* label, const char* id, float column, int* value, float speed, int min, int max);
    // The whole row (label and check box) in an id scope named by the label.
    bool Checkbox(const char* label, const char* id, float column, bool* value);

    // The name at the index, or an empty text for an index outside the list.
    template <size_t N>
    const char* NameAt(const char* const (&names)[N], int index)
    {
        return index >= 0 && index < static_cast<int>(N) ? names[index] : "";
    }

    // A selectable item of an open combo, focused by default when selected;
    // true when clicked.
    bool ComboItem(const char* label, bool selected);

    // The file-name part of the material's registry name; empty for none.
    std::string MaterialFileName(const gv::Material* material);
    // Makes the last item a drop target for a material reference; a dropped
    // material replaces the one in the slot.
    void MaterialDropTarget(gv::Material*& slot);
    // Reads a payload of exactly one value of T; false (logged) for any other size.
    bool ReadPayload(const ImGuiPayload& payload, void* value, int size);

    // Sets the disabled-text colour to the normal text colour until the
    // object goes, so that disabled labels read as normal text.
    class PlainDisabledText
    {
    public:
        PlainDisabledText();
        ~PlainDisabledText();
        PlainDisabledText(const PlainDisabledText&) = delete;
        PlainDisabledText& operator=(const PlainDisabledText&) = delete;
    };
}
