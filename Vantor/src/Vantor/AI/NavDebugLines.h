#pragma once

// Debug lines of the navigation grid and its agents, added to the render
// controller's line batch for the current frame. Nothing is drawn while the
// renderer does not exist.

#include "Vantor/Math/Vek.h"

namespace Vantor::AI::NavDebugLines
{
    void AddLine(const vek::Vector3<float>& from, const vek::Vector3<float>& to, const vek::Vector4<float>& colour);
    // An axis-aligned box or, with equal z, a rectangle between two corners.
    void AddBox(const vek::Vector3<float>& corner0, const vek::Vector3<float>& corner1,
                const vek::Vector4<float>& colour);
}
