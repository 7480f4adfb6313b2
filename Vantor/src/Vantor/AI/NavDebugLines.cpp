#include "Vantor/AI/NavDebugLines.h"

namespace Vantor::AI::NavDebugLines
{
    void AddLine(const vek::Vector3<float>& from, const vek::Vector3<float>& to, const vek::Vector4<float>& colour) {}

    void AddBox(const vek::Vector3<float>& corner0, const vek::Vector3<float>& corner1,
                const vek::Vector4<float>& colour)
    {
    }
}
