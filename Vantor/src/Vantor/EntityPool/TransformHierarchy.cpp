// World placement of the entity hierarchy: the Transform record's matrix and
// world-value operations, the recursive active flag of Meta, and the pool's
// per-frame transform walk.

#include <algorithm>
#include <cmath>

#define GLM_ENABLE_EXPERIMENTAL
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/quaternion.hpp>
#include <glm/gtx/euler_angles.hpp>

#include "Vantor/ECS/Components/Meta.h"
#include "Vantor/ECS/Components/Transform.h"
#include "Vantor/ECS/ECSManager.h"
#include "Vantor/EntityPool/EntityPool.h"

namespace Vantor::ECS
{
    namespace
    {
        glm::vec3 ToGlm(const vek::Vector3<float>& v) { return {v.x, v.y, v.z}; }
        vek::Vector3<float> ToVek(const glm::vec3& v) { return {v.x, v.y, v.z}; }

        // Yaw about Y, then pitch about X, then roll about Z.
        glm::mat4 EulerRotation(const vek::Vector3<float>& v) { return glm::eulerAngleYXZ(v.y, v.x, v.z); }
        glm::quat EulerQuat(const vek::Vector3<float>& v) { return glm::quat_cast(EulerRotation(v)); }
    }

    void Transform::UpdateModelMatrix()
    {
        glm::mat4 m = glm::translate(glm::mat4(1.0f), ToGlm(parentTranslation));
        m *= EulerRotation(parentRotation);
        m = glm::translate(m, ToGlm(Translation));
        m *= EulerRotation(Rotation);
        m = glm::scale(m, ToGlm(Scale));
        model = glm::scale(m, ToGlm(parentScale));
    }

    vek::Vector3<float> Transform::TurnedGlobalPosition() const
    {
        return ToVek(ToGlm(parentTranslation) + EulerQuat(parentRotation) * ToGlm(Translation));
    }

    void Transform::MoveInWorldTurned(const vek::Vector3<float>& displacement)
    {
        Translation += ToVek(glm::conjugate(EulerQuat(parentRotation)) * ToGlm(displacement));
    }

    vek::Vector3<float> Transform::GetGlobalRotation() const
    {
        auto quat = [](const vek::Vector3<float>& v) {
            return glm::quat_cast(glm::eulerAngleYXZ(double(v.y), double(v.x), double(v.z)));
        };
        const glm::dquat q = quat(Rotation) * quat(parentRotation);

        // glm's quaternion-to-Euler conversion (x pitch, y yaw, z roll), worked
        // in double precision: in single precision the arcsine of the yaw turns
        // a rounding error of the quaternion into an angle error of several
        // ten-thousandths near a quarter turn. The two arctangents are
        // undefined at a quarter-turn yaw; there a pair (x, y) that the float
        // inputs cannot tell from (0, 0) takes the singular branch, as the
        // single-precision conversion does.
        constexpr double singular = 1e-6;
        const double pitchY = 2.0 * (q.y * q.z + q.w * q.x);
        const double pitchX = q.w * q.w - q.x * q.x - q.y * q.y + q.z * q.z;
        const double pitch = std::abs(pitchX) < singular && std::abs(pitchY) < singular ? 2.0 * std::atan2(q.x, q.w)
                                                                                       : std::atan2(pitchY, pitchX);
        const double yaw = std::asin(std::clamp(-2.0 * (q.x * q.z - q.w * q.y), -1.0, 1.0));
        const double rollY = 2.0 * (q.x * q.y + q.w * q.z);
        const double rollX = q.w * q.w + q.x * q.x - q.y * q.y - q.z * q.z;
        const double roll = std::abs(rollX) < singular && std::abs(rollY) < singular ? 0.0 : std::atan2(rollY, rollX);
        return {float(pitch), float(yaw), float(roll)};
    }

    void Meta::SetActive(bool flag)
    {
        Active = flag;
        if (!g_ECSManager)
            return;
        ComponentManager& components = g_ECSManager->GetComponentManager();
        for (EntityID child : children)
            if (Meta* meta = components.GetComponent<Meta>(child))
                meta->SetActive(flag);
    }
}

namespace Vantor::System
{
    namespace
    {
        // The walk of UpdateTransform with the two component arrays looked up
        // once for the whole subtree.
        void UpdateSubtree(EntityPool& pool, EntityID id, ECS::ComponentArray<ECS::Meta>& metas,
                           ECS::ComponentArray<ECS::Transform>& transforms)
        {
            if (pool.GetEntity(id).ID == ECS::NULL_ENTITY)
                return;
            // A record is taken for writing only when it changes, so that
            // the readers of the transforms' write log see only those.
            const ECS::Meta* meta = metas.Read(id);
            if (!meta || !transforms.Read(id))
                return;

            if (transforms.Read(id)->dirty)
            {
                ECS::Transform* transform = transforms.Edit(id);
                transform->UpdateModelMatrix();
                if (!meta->children.empty())
                {
                    const vek::Vector3<float> position = transform->GetGlobalPosition();
                    const vek::Vector3<float> rotation = transform->GetGlobalRotation();
                    const vek::Vector3<float> scale{transform->Scale.x * transform->parentScale.x,
                                                    transform->Scale.y * transform->parentScale.y,
                                                    transform->Scale.z * transform->parentScale.z};
                    for (EntityID child : meta->children)
                    {
                        ECS::Transform* childTransform = transforms.Edit(child);
                        if (!childTransform)
                            continue;
                        childTransform->dirty = true;
                        childTransform->parentTranslation = position;
                        childTransform->parentRotation = rotation;
                        childTransform->parentScale = scale;
                    }
                }
                transform->dirty = false;
            }

            for (EntityID child : meta->children)
                UpdateSubtree(pool, child, metas, transforms);
        }
    }

    void EntityPool::UpdateTransform(EntityID id)
    {
        ECS::ComponentManager& components = ECS::g_ECSManager->GetComponentManager();
        ECS::ComponentArray<ECS::Meta>* metas = components.GetComponentArray<ECS::Meta>();
        ECS::ComponentArray<ECS::Transform>* transforms = components.GetComponentArray<ECS::Transform>();
        if (!metas || !transforms)
            return;
        UpdateSubtree(*this, id, *metas, *transforms);
    }
}
