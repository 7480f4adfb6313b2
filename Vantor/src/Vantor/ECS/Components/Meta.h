#pragma once

#include "Vantor/ECS/Types.h"

#include <vector>

namespace Vantor::ECS
{
    // The entity's place in the hierarchy.
    struct Meta
    {
        EntityID parent = NULL_ENTITY;
        std::vector<EntityID> children; // in display, save and update order
        bool Active = true;

        // Sets Active here and, recursively, on every child that has a Meta.
        void SetActive(bool flag);
    };
}
