/*
 * Draws the node canvas's pin icons into a draw list, centred in a given rectangle. Each kind is
 * built either from a path helper or from one draw-list primitive. A filled icon is one solid
 * shape in the colour. A hollow icon first fills its inside with the inner colour and then draws
 * the outline in the colour over it.
 */
#include "Kits/NodeCanvas/Icons.h"

#include <algorithm>

namespace UI::NodeCanvas
{
    namespace
    {
        // Outline width in pixels. Hollow paths and circles are filled half a width inside the
        // outline, so the inner half of the stroke covers the fill's edge.
        constexpr float kOutline = 2.0f;

        // The arrow of Flow pins: a box with a point on its right, as a closed path.
        void FlowPath(ImDrawList& drawList, const ImVec2& centre, float half)
        {
            // The box reaches half to the left and half/2 to the right, and the point reaches a
            // full half. With half 6 at x 10 that gives x 4, 13 and 16, and the height is ±4.5.
            const float left = centre.x - half, right = centre.x + half * 0.5f, tip = centre.x + half;
            const float top = centre.y - half * 0.75f, bottom = centre.y + half * 0.75f;
            // The five points are left open; PathFillConvex and the Closed stroke flag join the
            // last point back to the first.
            drawList.PathLineTo(ImVec2(left, top));
            drawList.PathLineTo(ImVec2(right, top));
            drawList.PathLineTo(ImVec2(tip, centre.y));
            drawList.PathLineTo(ImVec2(right, bottom));
            drawList.PathLineTo(ImVec2(left, bottom));
        }

        // A square turned 45 degrees, with its corners half away from the centre.
        void DiamondPath(ImDrawList& drawList, const ImVec2& centre, float half)
        {
            drawList.PathLineTo(ImVec2(centre.x, centre.y - half));
            drawList.PathLineTo(ImVec2(centre.x + half, centre.y));
            drawList.PathLineTo(ImVec2(centre.x, centre.y + half));
            drawList.PathLineTo(ImVec2(centre.x - half, centre.y));
        }
    }

    void DrawIcon(ImDrawList& drawList, const ImVec2& min, const ImVec2& max, IconKind kind, bool filled,
                  ImU32 colour, ImU32 innerColour)
    {
        const ImVec2 centre((min.x + max.x) * 0.5f, (min.y + max.y) * 0.5f);
        // The icon uses 60 percent of the shorter side. A 20 by 30 rectangle gives half = 20 * 0.5
        // * 0.6 = 6, so the shape is 12 pixels across.
        const float half = std::min(max.x - min.x, max.y - min.y) * 0.5f * 0.6f;
        const ImVec2 boxMin(centre.x - half, centre.y - half), boxMax(centre.x + half, centre.y + half);

        switch (kind)
        {
        case IconKind::Flow:
        case IconKind::Diamond:
        {
            // Both helpers share one signature, so a single pointer picks the shape.
            auto path = kind == IconKind::Flow ? &FlowPath : &DiamondPath;
            if (filled)
            {
                path(drawList, centre, half);
                drawList.PathFillConvex(colour);
                return;
            }
            // The path is built again for the stroke, because PathFillConvex clears the path it
            // fills.
            path(drawList, centre, half - kOutline * 0.5f);
            drawList.PathFillConvex(innerColour);
            path(drawList, centre, half);
            drawList.PathStroke(colour, ImDrawFlags_Closed, kOutline);
            return;
        }
        case IconKind::Circle:
            if (filled)
                drawList.AddCircleFilled(centre, half, colour, 16);
            else
            {
                drawList.AddCircleFilled(centre, half - kOutline * 0.5f, innerColour, 16);
                drawList.AddCircle(centre, half, colour, 16, kOutline);
            }
            return;
        case IconKind::Square:
        case IconKind::RoundSquare:
        {
            // RoundSquare corners round by half of half: 3 pixels when half is 6.
            const float rounding = kind == IconKind::RoundSquare ? half * 0.5f : 0.0f;
            if (filled)
                drawList.AddRectFilled(boxMin, boxMax, colour, rounding);
            else
            {
                drawList.AddRectFilled(boxMin, boxMax, innerColour, rounding);
                drawList.AddRect(boxMin, boxMax, colour, rounding, 0, kOutline);
            }
            return;
        }
        case IconKind::Grid:
        {
            // Three by three cells; the hollow form leaves the middle cell empty.
            const float cell = (half * 2.0f) / 3.0f;
            if (!filled)
                drawList.AddRectFilled(boxMin, boxMax, innerColour);
            for (int row = 0; row < 3; ++row)
                for (int column = 0; column < 3; ++column)
                {
                    if (!filled && row == 1 && column == 1)
                        continue;
                    const ImVec2 cellMin(boxMin.x + column * cell + 1.0f, boxMin.y + row * cell + 1.0f);
                    drawList.AddRectFilled(cellMin, ImVec2(cellMin.x + cell - 2.0f, cellMin.y + cell - 2.0f), colour);
                }
            return;
        }
        }
    }
}
