#pragma once

#include "Vantor/Math/Vek.h"

#include <bit>
#include <cstdint>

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
        vek::Vector3<float> GetGlobalPosition() const
        {
            // Without a parent's turn the rotation is the identity: the sum
            // alone gives the same position without the trigonometry. Inline,
            // as the physics asks it of every body several times a step.
            if (!IsParentTurned())
                return parentTranslation + Translation;
            return TurnedGlobalPosition();
        }
        // Moves the world position by a world displacement: Translation
        // changes by it turned back by the parent's rotation (the parent's
        // scale scales no translation), by it as it is without a parent's
        // turn. dirty is left as it is.
        void MoveInWorld(const vek::Vector3<float>& displacement)
        {
            if (!IsParentTurned())
                Translation += displacement;
            else
                MoveInWorldTurned(displacement);
        }
        // World rotation as Euler angles (x pitch, y yaw, z roll).
        vek::Vector3<float> GetGlobalRotation() const;

    private:
        // Whether an angle is other than +0 or -0 (a NaN included), told
        // from the bits of all three at once: the physics asks it of every
        // body several times a step.
        bool IsParentTurned() const
        {
            const uint32_t bits = std::bit_cast<uint32_t>(parentRotation.x) | std::bit_cast<uint32_t>(parentRotation.y) |
                                  std::bit_cast<uint32_t>(parentRotation.z);
            return (bits & 0x7fffffffu) != 0;
        }
        // The two above under a parent's turn.
        vek::Vector3<float> TurnedGlobalPosition() const;
        void MoveInWorldTurned(const vek::Vector3<float>& displacement);
    };
}
