/*
 * Keeps one temporary layer in the global entity pool for the length of play. OnBeginPlay replaces
 * any layer this system still records with a new one, and OnEndPlay deletes it. m_TempLayer ties
 * the two together.
 */
#include "Vantor/Systems/PrefabSystem.h"

#include <algorithm>

#include "Vantor/ECS/ComponentManager.h"
#include "Vantor/ECS/Entity.h"
#include "Vantor/EntityPool/EntityPool.h"
#include "Vantor/Events/Event.h"

namespace Vantor::ECS
{
    namespace
    {
        constexpr const char* TempLayerName = "Temp Layer";
    }

    void PrefabSystem::OnBeginPlay(ComponentManager& components)
    {
        if (!Vantor::System::g_EntityPool)
            return;
        // Clears any layer left from a begin play that had no matching end play, so only one
        // temporary layer exists.
        RemoveTempLayer();
        Entity layer(TempLayerName);
        // The ID is read before the entity is moved into the pool.
        m_TempLayer = layer.ID;
        Vantor::System::g_EntityPool->AddLayer(std::move(layer), 0);
    }

    void PrefabSystem::OnEndPlay(ComponentManager& components) { RemoveTempLayer(); }

    void PrefabSystem::OnUpdate(float dt, ComponentManager& components) {}

    void PrefabSystem::OnRender(float dt, ComponentManager& components) {}

    void PrefabSystem::OnEvent(Event& event) {}

    void PrefabSystem::RemoveTempLayer()
    {
        const EntityID layer = m_TempLayer;
        // The stored id is cleared first, so a repeated call, or a call when the pool is gone,
        // does nothing.
        m_TempLayer = NULL_ENTITY;
        if (layer == NULL_ENTITY || !Vantor::System::g_EntityPool)
            return;
        Vantor::System::EntityPool& pool = *Vantor::System::g_EntityPool;
        // The id may since belong to another entity (a scene was loaded).
        if (!pool.HasEntity(layer) || pool.GetEntity(layer).Name != TempLayerName ||
            std::find(pool.Layers.begin(), pool.Layers.end(), layer) == pool.Layers.end())
            return;
        pool.DeleteEntity(layer);
    }
}
