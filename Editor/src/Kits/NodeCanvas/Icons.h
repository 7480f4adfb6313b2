#pragma once

#include <imgui.h>

// The pin icons of the node canvas, drawn into a draw list inside a box.
namespace UI::NodeCanvas
{
    enum class IconKind
    {
        Flow,
        Circle,
        Square,
        Grid,
        RoundSquare,
        Diamond,
    };

    // Draws the icon within min..max: filled in the colour, or as an outline
    // in the colour around an interior of the inner colour.
    void DrawIcon(ImDrawList& drawList, const ImVec2& min, const ImVec2& max, IconKind kind, bool filled,
                  ImU32 colour, ImU32 innerColour);
}
