#pragma once

#include "Vantor/Components/Physic/Collider.h"
#include "Vantor/ECS/Types.h"
#include "Vantor/Math/Vek.h"

#include <functional>

namespace Vantor::ECS
{
    // The collider of the entity.
    struct Collision
    {
        Vantor::ECS::Collider Collider{CircleShape{}};
        ShapeID Shape = ShapeID::SID_CIRCLE; // always the kind of the held alternative
        Vantor::ECS::EntityType EntityType = Vantor::ECS::EntityType::MISC;
        std::function<void()> callback; // copied with the record; never invoked
        vek::Vector3<float> Offset{0.0f, 0.0f, 0.0f};
        EntityID otherEntity = 0; // the other entity of the latest contact
        bool contact = false;
        bool IsTrigger = false;
        bool isInvulnerable = false;
        bool disabled = false; // the collision pass skips the collider
    };
}
