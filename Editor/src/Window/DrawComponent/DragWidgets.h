#pragma once

#include <imgui.h>

// Row widgets of the inspector blocks and the other editor windows: a label in
// a column of fixed width followed by drag controls. Each draws one row in the
// current frame, edits the caller's values in place and returns whether a
// value changed in this frame (by a drag or a reset button). "id" is the
// hidden identifier the row's items are named from.
namespace UI
{
    // The label, then an invisible spacer up to the column's width and the
    // same line, so that the next item starts at the column's edge.
    void LabelColumn(const char* label, const ImVec2& column);
    // Keeps an edited value finite (else it goes back to its previous value)
    // and, unless the range is 0..0, within min..max; an inverted range still
    // caps at its maximum.
    void KeepEdit(float& value, float previous, float min, float max);

    // Text over a filled, rounded rectangle of the colour (RGBA).
    void LabelWithBackground(const char* text, const float colour[4]);

    // One two-component float drag with the caller's speed, range and format.
    bool LabelledDragScalarN(const char* label, const char* id, const ImVec2& column, float* values, float speed,
                             float min, float max, const char* format);
    // One integer drag, speed 1; min = max = 0 leaves it unbounded.
    bool LabelledDragInt(const char* label, const char* id, const ImVec2& column, int* value, int min, int max);
    // The three-axis row (X, Y, Z reset to 0), unbounded.
    bool LabelledVec3Drag(const char* label, const char* id, const ImVec2& column, float* values, float speed);
    // The two-axis row; the range is min..100.
    bool LabelledVec2Drag(const char* label, const char* id, const ImVec2& column, float* values, float resetValue,
                          float speed, float min);
    // The three-axis and two-axis rows without a label.
    bool Vec3Drag(const char* id, float* values, float resetValue, float speed, float min, float max);
    bool Vec2Drag(const char* id, float* values, float resetValue, float speed, float min, float max);

    // The "Scale" row of the Transform block. While its link box is ticked, a
    // drag of one axis scales the other two by the same factor.
    bool LinkedScaleDrag(const ImVec2& column, float* values);
    // The process-wide link flag of LinkedScaleDrag, shared by every row drawn with it.
    bool& LinkedScale();

    // A two-axis row that keeps the ratio x / y while the caller's lock flag is
    // set. A reset button in the locked row resets its own axis and the other
    // follows the ratio.
    void LabelledLockableVec2Drag(const char* label, const char* id, const ImVec2& column, bool* locked,
                                  float* values, float resetValue, float speed, float min, float max);

    // A float slider over 0..2.
    bool LabelledSliderFloat(const char* label, const char* id, const ImVec2& column, float* value);
    // A check box; true when it was toggled.
    bool LabelledCheckbox(const char* label, const char* id, const ImVec2& column, bool* value);
}
