#pragma once

#include "Vantor/ECS/System.h"

namespace Vantor::ECS
{
    // Holds every announced entity; sets up the temporary layer of spawned entities.
    class PrefabSystem : public System
    {
    public:
        // Puts a new, disabled "Temp Layer" at the front of the entity pool's
        // layers, in place of the one an earlier play left.
        void OnBeginPlay(ComponentManager& components) override;
        // Removes the temporary layer with everything spawned into it, so
        // that the scene saved after play does not hold it.
        void OnEndPlay(ComponentManager& components) override;
        void OnUpdate(float dt, ComponentManager& components) override;
        void OnRender(float dt, ComponentManager& components) override;
        void OnEvent(Event& event) override;

    private:
        // Removes the layer this system made, when the pool still has it.
        void RemoveTempLayer();

        EntityID m_TempLayer = NULL_ENTITY;
    };
}
