#pragma once

#include "Vantor/ECS/System.h"

namespace Vantor::ECS
{
    // The entity's active flag. An entity without a Meta gets a default one
    // (active, no parent) and counts as active; so does every entity of a
    // world that has no Meta records.
    bool IsEntityActive(EntityID entity, ComponentManager& components);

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
