#pragma once

// Debug lines of the navigation grid and its agents, added for the current
// frame to the line batch that navigation draws into: the render
// controller's batch, which it hands over with SetTarget when it makes it.
// Without a target nothing is drawn.

#include "Vantor/Math/Vek.h"

namespace gv
{
    class LineBatch;
}

namespace Vantor::AI::NavDebugLines
{
    // The batch to draw into (not owned); null stops the drawing.
    void SetTarget(gv::LineBatch* batch);
    gv::LineBatch* GetTarget();

    void AddLine(const vek::Vector3<float>& from, const vek::Vector3<float>& to, const vek::Vector4<float>& colour);
    // An axis-aligned box or, with equal z, a rectangle between two corners.
    void AddBox(const vek::Vector3<float>& corner0, const vek::Vector3<float>& corner1,
                const vek::Vector4<float>& colour);
}
