/*
 * Forwards navigation debug lines and boxes to the line batch set last, turning the math library's
 * vectors into glm ones on the way. Every call does nothing while the target is null.
 */
#include "Vantor/AI/NavDebugLines.h"

#include "Vantor/Graphics/LineBatch.h"

namespace Vantor::AI::NavDebugLines
{
    namespace
    {
        // Shared by every call and not owned, so its owner must set it back to null before the
        // batch is destroyed.
        gv::LineBatch* s_Target = nullptr;

        glm::vec3 ToGlm(const vek::Vector3<float>& v) { return {v.x, v.y, v.z}; }
        glm::vec4 ToGlm(const vek::Vector4<float>& v) { return {v.x, v.y, v.z, v.w}; }
    }

    void SetTarget(gv::LineBatch* batch) { s_Target = batch; }

    gv::LineBatch* GetTarget() { return s_Target; }

    void AddLine(const vek::Vector3<float>& from, const vek::Vector3<float>& to, const vek::Vector4<float>& colour)
    {
        if (s_Target)
            s_Target->AddLine({ToGlm(from), ToGlm(to)}, ToGlm(colour));
    }

    void AddBox(const vek::Vector3<float>& corner0, const vek::Vector3<float>& corner1,
                const vek::Vector4<float>& colour)
    {
        if (s_Target)
            s_Target->AddBox({ToGlm(corner0), ToGlm(corner1)}, ToGlm(colour));
    }
}
