#pragma once

#include "Vantor/ECS/Types.h"

namespace Vantor::ECS
{
    // A per-frame routine of the entity, called by the skills system.
    struct Skill
    {
        void (*callback)(EntityID entity, float dt) = nullptr;
    };
}
