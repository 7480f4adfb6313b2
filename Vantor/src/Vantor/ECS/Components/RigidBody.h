#pragma once

#include "Vantor/Math/Vek.h"

namespace Vantor::ECS
{
    // State of the physics integration.
    struct RigidBody
    {
        // One explicit step of dt seconds: position by the velocity, then
        // the velocity by force and acceleration (gravity -9.8 along world y),
        // damping (the share kept per second) and the speed cap of 100. A body
        // without a positive mass becomes static; static bodies do not move.
        // True when the position changed.
        bool Integrate(float dt);

        vek::Vector3<float> Position{0.0f, 0.0f, 0.0f};
        vek::Vector3<float> PrevPosition{0.0f, 0.0f, 0.0f};
        vek::Vector3<float> Velocity{0.0f, 0.0f, 0.0f};
        vek::Vector3<float> Acceleration{0.0f, 0.0f, 0.0f};
        float Mass = 10.0f;
        float InvMass = 0.1f;
        float Restitution = 0.8f;
        float Friction = 0.0f;
        float Damping = 0.0f;
        vek::Vector3<float> AccumulatedForce{0.0f, 0.0f, 0.0f};
        bool disabled = false; // the physics update and the collision pass skip the entity
        bool Gravity = false;
        bool IsStatic = false;
    };
}
