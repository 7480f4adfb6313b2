/*
 * Draws the editor's ImGui value widgets. Each one puts a label in a fixed-width column
 * (LabelColumn, or LinkColumn with a link check box), then its controls. Vector rows go through
 * AxisRow, which draws a coloured reset button and a drag per axis, edits the caller's array in
 * place and reports which axes were dragged or reset. KeepEdit keeps each edit finite and in
 * range. The linked scale and locked Vec2 variants then rescale the other components to keep their
 * proportions. The linked-scale flag is one static shared by every call, and every function needs
 * a current ImGui context and window.
 */
#include "Window/DrawComponent/DragWidgets.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include <imgui_internal.h>

#include "Interface/IconGlyphs.h"
#include "Interface/ItemProbe.h"

namespace UI
{
    namespace
    {
        // Indexed by axis up to spec.Count, so a row can have at most three components.
        constexpr const char* s_AxisLetters[3] = {"X", "Y", "Z"};
        constexpr const char* s_AxisOrdinals[3] = {"first", "second", "third"};

        // Button colours of the axes: normal, hovered, active.
        const ImVec4 s_AxisColours[3][3] = {
            {{0.8f, 0.1f, 0.15f, 1.0f}, {0.9f, 0.2f, 0.2f, 1.0f}, {0.8f, 0.1f, 0.15f, 1.0f}},
            {{0.2f, 0.7f, 0.2f, 1.0f}, {0.3f, 0.8f, 0.3f, 1.0f}, {0.2f, 0.7f, 0.2f, 1.0f}},
            {{0.1f, 0.25f, 0.8f, 1.0f}, {0.2f, 0.35f, 0.9f, 1.0f}, {0.1f, 0.25f, 0.8f, 1.0f}},
        };

        constexpr float s_Vec2Maximum = 100.0f;
        constexpr float s_ScaleMinimum = 1.0f;
        constexpr float s_ScaleMaximum = 1000.0f;
        // Used both as the hidden label of the link check box and as the id prefix of the scale
        // drags.
        constexpr const char* s_ScaleId = "##TransformScaleDrag";

        // Identifiers are short: a label longer than this is cut, which only
        // costs uniqueness beyond its first characters.
        using Label = char[128];

        // snprintf truncates to 127 characters plus the terminator; e.g. "##Pos" and "X" give
        // "##PosX".
        void JoinLabel(Label& out, const char* first, const char* second)
        {
            std::snprintf(out, sizeof(Label), "%s%s", first, second);
        }

        // Label, link icon and the check box of the flag, then the column spacer
        // measured against the check box.
        void LinkColumn(const char* label, const char* checkboxId, bool* flag, const ImVec2& column)
        {
            ImGui::TextUnformatted(label);
            ImGui::SameLine();
            ImGui::TextUnformatted(ICON_F0C1);
            ImGui::SameLine();
            ImGui::Checkbox(checkboxId, flag);
            Probe::Item(checkboxId);
            ImGui::SameLine();
            // Only the check box width is subtracted, so the controls start column.x past the
            // check box's left edge; e.g. a column of 100 and a 20-wide box give an 80-wide
            // spacer, never less than 0.
            ImGui::Dummy(ImVec2(std::max(0.0f, column.x - ImGui::GetItemRectSize().x), column.y));
            ImGui::SameLine();
        }

        // Min and Max both 0 means unbounded for KeepEdit; ResetValue is what an axis button
        // writes.
        struct AxisRowSpec
        {
            int Count = 3;
            float Margin = 0.0f;
            float ResetValue = 0.0f;
            float Speed = 1.0f;
            float Min = 0.0f;
            float Max = 0.0f;
            // Linked and locked rows: drags named id + "first", "second", ...,
            // buttons by their letter alone, and Gap as the spacing between
            // the components instead of a 5 x 0 spacer.
            bool Ordinals = false;
            float Gap = 0.0f;
        };

        // Per-axis results of one AxisRow frame, read by the linked and locked variants to decide
        // which axis drives the others.
        struct AxisEdits
        {
            bool Changed = false;
            bool Dragged[3] = {false, false, false};
            bool Reset[3] = {false, false, false};
        };

        AxisEdits AxisRow(const char* id, float* values, const AxisRowSpec& spec)
        {
            AxisEdits edits;
            ImGuiContext& g = *GImGui;

            // The outer width push is popped at the end; PushMultiItemsWidths pushes one width per
            // component, and each drag pops its own after use, so the push and pop counts must
            // stay paired.
            ImGui::PushItemWidth(ImGui::GetContentRegionAvail().x - spec.Margin);
            ImGui::PushMultiItemsWidths(spec.Count, ImGui::CalcItemWidth() - 50.0f);
            // Zero spacing keeps each button flush against its drag; popped after the final
            // spacer.
            ImGui::PushStyleVar(ImGuiStyleVar_ItemSpacing, ImVec2(0.0f, 0.0f));

            const float lineHeight = g.Font->FontSize + g.Style.FramePadding.y * 2.0f;
            // The button is the frame height tall and 3 pixels wider.
            const ImVec2 buttonSize(lineHeight + 3.0f, lineHeight);
            const ImGuiSliderFlags dragFlags = ImGuiSliderFlags_AlwaysClamp;

            for (int axis = 0; axis < spec.Count; ++axis)
            {
                Label buttonLabel, dragLabel;
                if (spec.Ordinals)
                {
                    JoinLabel(buttonLabel, s_AxisLetters[axis], "");
                    JoinLabel(dragLabel, id, s_AxisOrdinals[axis]);
                }
                else
                {
                    // Both labels carry the id so rows with different ids do not collide; e.g. id
                    // "##Rot" gives the button "X##Rot" and the drag "##RotX".
                    JoinLabel(buttonLabel, s_AxisLetters[axis], id);
                    JoinLabel(dragLabel, id, s_AxisLetters[axis]);
                }

                ImGui::PushStyleColor(ImGuiCol_Button, s_AxisColours[axis][0]);
                ImGui::PushStyleColor(ImGuiCol_ButtonHovered, s_AxisColours[axis][1]);
                ImGui::PushStyleColor(ImGuiCol_ButtonActive, s_AxisColours[axis][2]);
                if (ImGui::Button(buttonLabel, buttonSize))
                {
                    // The reset value is written as is, without passing through KeepEdit.
                    values[axis] = spec.ResetValue;
                    edits.Reset[axis] = true;
                    edits.Changed = true;
                }
                Probe::Item(buttonLabel);
                ImGui::PopStyleColor(3);

                ImGui::SameLine();
                // Kept so that KeepEdit can restore it if the drag produced a non-finite value.
                const float previous = values[axis];
                if (ImGui::DragFloat(dragLabel, &values[axis], spec.Speed, spec.Min, spec.Max, "%.3f", dragFlags))
                {
                    // Ctrl-click typing can go past the drag's clamp, so the range is applied
                    // again here.
                    KeepEdit(values[axis], previous, spec.Min, spec.Max);
                    edits.Dragged[axis] = true;
                    edits.Changed = true;
                }
                Probe::Item(dragLabel);
                ImGui::PopItemWidth();

                // Spacing goes only between components, never after the last.
                if (axis + 1 < spec.Count)
                {
                    if (spec.Ordinals)
                        ImGui::SameLine(0.0f, spec.Gap);
                    else
                    {
                        ImGui::SameLine();
                        ImGui::Dummy(ImVec2(5.0f, 0.0f));
                        ImGui::SameLine();
                    }
                }
            }

            ImGui::Dummy(ImVec2(0.0f, 5.0f));
            ImGui::PopStyleVar();
            ImGui::PopItemWidth();
            return edits;
        }

        // Scales the others by the factor of the changed component, unless
        // the factor or a product is not a finite number (an old value of 0).
        void ScaleOthers(float* values, int changed, float oldValue)
        {
            // Example: old 2, new 4 gives a factor of 2, so [4, 3, 5] becomes [4, 6, 10].
            const float factor = values[changed] / oldValue;
            if (oldValue == 0.0f || !std::isfinite(factor))
                return;
            float scaled[3];
            for (int axis = 0; axis < 3; ++axis)
            {
                scaled[axis] = axis == changed ? values[axis] : values[axis] * factor;
                if (!std::isfinite(scaled[axis]))
                    return;
            }
            // Values are written only once every product is finite, so a failure leaves all three
            // components untouched.
            std::copy(scaled, scaled + 3, values);
        }
    }

    // An edited value stays finite and, where a range applies, within it
    // (typed input can go past what a drag allows). A range of 0..0 is
    // unbounded; an inverted range still caps at its maximum.
    void KeepEdit(float& value, float previous, float min, float max)
    {
        // NaN or infinity restores the value from before the edit.
        if (!std::isfinite(value))
        {
            value = previous;
            return;
        }
        if (min == 0.0f && max == 0.0f)
            return;
        // With an inverted range such as min 5, max 2: a value of 7 becomes 2, and a value of 1
        // stays 1.
        if (value > max)
            value = max;
        else if (min <= max && value < min)
            value = min;
    }

    // The label, then an invisible spacer up to the column's width, so that
    // the controls start at the column's edge.
    void LabelColumn(const char* label, const ImVec2& column)
    {
        ImGui::TextUnformatted(label);
        ImGui::SameLine();
        ImGui::Dummy(ImVec2(std::max(0.0f, column.x - ImGui::GetItemRectSize().x), column.y));
        ImGui::SameLine();
    }

    void LabelWithBackground(const char* text, const float colour[4])
    {
        ImGuiContext& g = *GImGui;
        const ImGuiStyle& style = g.Style;

        // The label is drawn one font height above the current cursor.
        ImVec2 cursor = ImGui::GetCursorScreenPos();
        cursor.y -= ImGui::GetFontSize();
        ImGui::SetCursorScreenPos(cursor);

        // A null text still gets a rectangle one font height tall and zero wide.
        ImVec2 size = text ? ImGui::CalcTextSize(text) : ImVec2(0.0f, ImGui::GetFontSize());
        // Rounds the width up to whole pixels.
        size.x = std::floor(size.x + 0.95f);

        const ImVec2 min(cursor.x - style.FramePadding.x, cursor.y - style.FramePadding.y);
        const ImVec2 max(cursor.x + size.x + style.FramePadding.x, cursor.y + size.y + style.FramePadding.y);
        // The rectangle extends by the frame padding on every side, with corners rounded to 15% of
        // the text height.
        ImGui::GetWindowDrawList()->AddRectFilled(
            min, max, ImGui::ColorConvertFloat4ToU32(ImVec4(colour[0], colour[1], colour[2], colour[3])),
            0.15f * size.y, ImDrawFlags_RoundCornersAll);

        // The text is shifted right by the item spacing and up by the vertical item spacing inside
        // the rectangle.
        cursor.x += style.ItemSpacing.x;
        cursor.y -= style.ItemSpacing.y;
        ImGui::SetCursorScreenPos(cursor);
        ImGui::TextUnformatted(text ? text : "");
    }

    bool LabelledDragScalarN(const char* label, const char* id, const ImVec2& column, float* values, float speed,
                             float min, float max, const char* format)
    {
        LabelColumn(label, column);
        // Copies for KeepEdit, which may restore either component.
        const float previous[2] = {values[0], values[1]};
        const bool changed = ImGui::DragScalarN(id, ImGuiDataType_Float, values, 2, speed, &min, &max, format,
                                                ImGuiSliderFlags_AlwaysClamp);
        Probe::Item(id);
        if (changed)
            for (int axis = 0; axis < 2; ++axis)
                KeepEdit(values[axis], previous[axis], min, max);
        return changed;
    }

    bool LabelledDragInt(const char* label, const char* id, const ImVec2& column, int* value, int min, int max)
    {
        LabelColumn(label, column);
        const bool changed = ImGui::DragInt(id, value, 1.0f, min, max, "%d", ImGuiSliderFlags_AlwaysClamp);
        Probe::Item(id);
        // Same rule as KeepEdit: 0..0 is unbounded, and an inverted range only caps at max.
        if (changed && !(min == 0 && max == 0))
            *value = min <= max ? std::clamp(*value, min, max) : std::min(*value, max);
        return changed;
    }

    bool LabelledVec3Drag(const char* label, const char* id, const ImVec2& column, float* values, float speed)
    {
        LabelColumn(label, column);
        // Unbounded, and the axis buttons reset to 0.
        return AxisRow(id, values, {.Count = 3, .Margin = 38.0f, .ResetValue = 0.0f, .Speed = speed}).Changed;
    }

    bool LabelledVec2Drag(const char* label, const char* id, const ImVec2& column, float* values, float resetValue,
                          float speed, float min)
    {
        LabelColumn(label, column);
        // Clamped to min..100.
        return AxisRow(id, values,
                       {.Count = 2, .Margin = 11.0f, .ResetValue = resetValue, .Speed = speed, .Min = min,
                        .Max = s_Vec2Maximum})
            .Changed;
    }

    bool Vec3Drag(const char* id, float* values, float resetValue, float speed, float min, float max)
    {
        return AxisRow(id, values,
                       {.Count = 3, .Margin = 37.0f, .ResetValue = resetValue, .Speed = speed, .Min = min, .Max = max})
            .Changed;
    }

    bool Vec2Drag(const char* id, float* values, float resetValue, float speed, float min, float max)
    {
        return AxisRow(id, values,
                       {.Count = 2, .Margin = 11.0f, .ResetValue = resetValue, .Speed = speed, .Min = min, .Max = max})
            .Changed;
    }

    bool& LinkedScale()
    {
        // A function-local static, so it persists across frames and one flag links every scale
        // drawn with LinkedScaleDrag.
        static bool linked = false;
        return linked;
    }

    bool LinkedScaleDrag(const ImVec2& column, float* values)
    {
        bool& linked = LinkedScale();
        LinkColumn("Scale", s_ScaleId, &linked, column);
        if (!linked)
            return Vec3Drag(s_ScaleId, values, 1.0f, 1.0f, s_ScaleMinimum, s_ScaleMaximum);

        // Taken before the row edits values in place; each dragged axis's factor is new value over
        // old.
        const float old[3] = {values[0], values[1], values[2]};
        const AxisEdits edits = AxisRow(s_ScaleId, values,
                                        {.Count = 3, .Margin = 37.0f, .ResetValue = 1.0f, .Speed = 1.0f,
                                         .Min = s_ScaleMinimum, .Max = s_ScaleMaximum, .Ordinals = true,
                                         .Gap = GImGui->Style.ItemInnerSpacing.x + 1.0f});
        // Only the first dragged axis sets the factor; a reset stays on its own axis.
        for (int axis = 0; axis < 3; ++axis)
            if (edits.Dragged[axis])
            {
                // Only drags rescale, and only the lowest-numbered dragged axis does; a reset
                // changes just its own axis. The rescaled components are not re-clamped to
                // 1..1000.
                ScaleOthers(values, axis, old[axis]);
                break;
            }
        return edits.Changed;
    }

    void LabelledLockableVec2Drag(const char* label, const char* id, const ImVec2& column, bool* locked,
                                  float* values, float resetValue, float speed, float min, float max)
    {
        // The check box label is the same fixed string whatever id is passed.
        LinkColumn(label, "##hahachekbox", locked, column);
        if (!*locked)
        {
            Vec2Drag(id, values, resetValue, speed, min, max);
            return;
        }

        // The ratio before the row; when it is 0 or not finite (a 0 among the
        // values) the edited axis moves alone.
        const float ratio = values[0] / values[1];
        // Example: [4, 2] gives a ratio of 2; [0, 2] gives 0, so after the row the edited axis
        // moves alone.
        const bool ratioUsable = std::isfinite(ratio) && ratio != 0.0f;
        const AxisEdits edits = AxisRow(id, values,
                                        {.Count = 2, .Margin = 11.0f, .ResetValue = resetValue, .Speed = speed,
                                         .Min = min, .Max = max, .Ordinals = true,
                                         .Gap = GImGui->Style.ItemInnerSpacing.x});
        if (!ratioUsable)
            return;
        // A reset counts as a change here, so unlike the linked scale, resetting one axis also
        // moves the other.
        const bool xChanged = edits.Dragged[0] || edits.Reset[0];
        const bool yChanged = edits.Dragged[1] || edits.Reset[1];
        // X wins if both changed. Example with a ratio of 2: x set to 6 gives y = 3; y set to 5
        // gives x = 10. The derived value is not clamped to min..max.
        const float other = xChanged ? values[0] / ratio : ratio * values[1];
        if (!std::isfinite(other))
            return;
        if (xChanged)
            values[1] = other;
        else if (yChanged)
            values[0] = other;
    }

    bool LabelledSliderFloat(const char* label, const char* id, const ImVec2& column, float* value)
    {
        LabelColumn(label, column);
        const float previous = *value;
        // Fixed range 0..2, shown with %f.
        const bool changed = ImGui::SliderFloat(id, value, 0.0f, 2.0f, "%f");
        Probe::Item(id);
        if (changed)
            KeepEdit(*value, previous, 0.0f, 2.0f);
        return changed;
    }

    bool LabelledCheckbox(const char* label, const char* id, const ImVec2& column, bool* value)
    {
        // The pushed id scope covers only the label column; the check box id is outside it.
        ImGui::PushID(label);
        LabelColumn(label, column);
        ImGui::PopID();
        // True only on the frame the box is toggled.
        const bool toggled = ImGui::Checkbox(id, value);
        Probe::Item(id);
        return toggled;
    }
}
