#pragma once

#include <cstdint>

#include "Vantor/ECS/System.h"
#include "Vantor/ECS/Types.h"
#include "Vantor/Math/Vek.h"

namespace Vantor::ECS
{
    struct Player;

    // Gives the player its screen effects, and keeps the hero inside the
    // arena's walls.
    class PlayerSystem : public System
    {
    public:
        // Also finds the arena around the hero (the first entity with a
        // Player) where play begins.
        void OnBeginPlay(ComponentManager& components) override;
        void OnEndPlay(ComponentManager& components) override;
        void OnUpdate(float dt, ComponentManager& components) override;
        void OnRender(float dt, ComponentManager& components) override;
        void OnEvent(Event& event) override;

        // Player states 1 and 4.
        void DYING(Player& player, EntityID entity, ComponentManager& components);
        void USING_SKILL(Player& player, ComponentManager& components);

        float deltaTime{0.0f};
        float stateTimer{0.0f};
        int32_t lightEntity{-1};
        float savedLightIntensity{0.0f};
        vek::Vector3<float> savedCameraOffset{};
        bool shakeCamera{false};
        // "IsHit" as the last unpaused update saw it.
        float lastIsHit{2.5f};

        // The room of walls the hero stood in when play began: on each side
        // (x west and east, z north and south) the inner face of the nearest
        // static box collider that the hero's collider is kept apart from
        // and that spans the hero's place. Only a closed room counts, whose
        // four faces are walled from corner to corner with no gap the hero
        // fits through; otherwise (no wall on a side, a pillar, a doorway)
        // it is unbounded on every side and nothing is guarded.
        struct Arena
        {
            float west, east, north, south;
        };
        static Arena FindArena(EntityID hero, ComponentManager& components);
        // A hero whose centre went past a face of its arena (the physics
        // stops every push at the walls, so only a fault puts it there) is
        // put back inside, against that wall, and stops; the first time in a
        // play it warns.
        void KeepInArena(EntityID hero, ComponentManager& components);

    private:
        EntityID m_Hero = NULL_ENTITY;
        Arena m_Arena{};
        bool m_ArenaWarned = false;
    };
}
