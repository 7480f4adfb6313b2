#pragma once

#include "Vantor/ECS/Types.h"

#include <string>

namespace Vantor::ECS
{
    // A moving hit volume.
    struct Projectile
    {
        float LifeSpan = 3.0f; // seconds
        float age = 0.0f;      // seconds lived
        float gravity = -9.8f;
        float reserved0 = 0.0f;
        float HitRadius = 2.0f;
        float reserved1 = 0.0f;
        float ScaleModifier = 1.0f; // scale gained per second
        float VelocityModifier = 1.0f;
        bool EnableGravity = false;
        bool homing = false; // steer towards `target`
        bool alignToVelocity = true;
        float minHeight = 0.5f; // lowest height the projectile keeps
        EntityID target = NULL_ENTITY;
        float damage = 1.0f;
        float homingRange = 2.0f; // distance at which homing stops
        float homingStrength = 2.0f;
        std::string impactPrefab;
        std::string secondImpactPrefab;
        std::string impactSound;
        float impactVolume = 1.5f;
        void (*callback)(EntityID entity, float dt) = nullptr;
    };
}
