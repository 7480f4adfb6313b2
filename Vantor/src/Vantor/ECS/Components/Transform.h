#pragma once

#include "Vantor/Math/Vek.h"

#include <glm/mat4x4.hpp>

namespace Vantor::ECS
{
    // Placement relative to the parent. Rotations are Euler angles in radians.
    struct Transform
    {
        vek::Vector3<float> Translation{0.0f, 0.0f, 0.0f};
        vek::Vector3<float> Rotation{0.0f, 0.0f, 0.0f};
        vek::Vector3<float> Scale{1.0f, 1.0f, 1.0f};
        vek::Vector3<float> parentTranslation{0.0f, 0.0f, 0.0f}; // world position of the parent
        vek::Vector3<float> parentRotation{0.0f, 0.0f, 0.0f};    // world rotation of the parent
        vek::Vector3<float> parentScale{1.0f, 1.0f, 1.0f};       // accumulated scale of the parent chain
        glm::mat4 model{1.0f};
        bool dirty = true; // the next transform update recomputes `model`
        bool InScreenSpace = false;

        // model = T(parentTranslation) R(parentRotation) T(Translation) R(Rotation) S(Scale) S(parentScale);
        // dirty is left as it is.
        void UpdateModelMatrix();
        // World position: the parent's position plus Translation turned by the parent's rotation.
        vek::Vector3<float> GetGlobalPosition() const;
        // Moves the world position by a world displacement: Translation
        // changes by it turned back by the parent's rotation (the parent's
        // scale scales no translation), by it as it is without a parent's
        // turn. dirty is left as it is.
        void MoveInWorld(const vek::Vector3<float>& displacement);
        // World rotation as Euler angles (x pitch, y yaw, z roll).
        vek::Vector3<float> GetGlobalRotation() const;
    };
}
