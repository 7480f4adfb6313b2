#pragma once

#include "Vantor/ECS/ComponentManager.h"
#include "Vantor/ECS/ForEach.h"
#include "Vantor/ECS/System.h"

namespace Vantor::ECS
{
    // The entity's active flag. An entity without a Meta gets a default one
    // (active, no parent) and counts as active; so does every entity of a
    // world that has no Meta records.
    bool IsEntityActive(EntityID entity, ComponentManager& components);

    // Calls visit(first, second) with the two components of every active
    // entity of the set that has both, in ascending id order.
    template <typename First, typename Second, typename Visit>
    void ForEachActive(const EntitySet& entities, ComponentManager& components, Visit&& visit)
    {
        ForEach<First, Second>(entities, components, [&](EntityID entity, First& first, Second& second) {
            if (IsEntityActive(entity, components))
                visit(first, second);
        });
    }

    // Animates and draws sprites.
    class SpriteSystem : public System
    {
    public:
        void OnBeginPlay(ComponentManager& components) override;
        void OnEndPlay(ComponentManager& components) override;
        void OnUpdate(float dt, ComponentManager& components) override;
        void OnRender(float dt, ComponentManager& components) override;
        void OnEvent(Event& event) override;
    };
}
