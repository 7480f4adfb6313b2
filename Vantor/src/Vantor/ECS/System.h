#pragma once

#include "Vantor/ECS/EntitySet.h"
#include "Vantor/ECS/Types.h"

namespace Vantor
{
    class Event;
}

namespace Vantor::ECS
{
    class ComponentManager;

    // Base of every system. A system acts on the entities whose signature
    // contains its own; the system manager keeps Entities up to date. Every
    // concrete system defines all five operations, empty where it has nothing
    // to do.
    class System
    {
    public:
        virtual ~System() = default;

        // Called for every system when play begins.
        virtual void OnBeginPlay(ComponentManager& components) = 0;
        virtual void OnEndPlay(ComponentManager& components) = 0;
        // Called once per frame while playing, dt in seconds.
        virtual void OnUpdate(float dt, ComponentManager& components) = 0;
        // Called once per rendered frame (dt is always 0).
        virtual void OnRender(float dt, ComponentManager& components) = 0;
        virtual void OnEvent(Event& event) = 0;

        // The matching entities, walked in ascending id order.
        EntitySet Entities;
    };
}
