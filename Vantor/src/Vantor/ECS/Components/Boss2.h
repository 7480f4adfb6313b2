#pragma once

#include "Vantor/ECS/Types.h"
#include "Vantor/Math/Vek.h"

#include <cstdint>
#include <string>
#include <vector>

namespace Vantor::ECS
{
    // Tuning values of the second boss and the state of its boss system.
    struct Boss2
    {
        float speed = 0.0f;
        float health = 0.0f;
        float attack = 0.0f;
        float attack_speed = 0.0f;
        float nav_range = 0.0f;
        float teleport_speed = 1.0f;
        float charge_max_distance = 15.0f;
        float second_attack_radius = 5.0f;
        float first_attack_range = 5.0f;
        float second_attack_range = 10.0f;
        float projectile_dmg = 15.0f;

        // Prefabs spawned by the attacks.
        std::string meteorPrefab = "ArchonMeteor";
        std::string ringPrefab = "ExpandingRing";
        std::string shockwavePrefab = "Boss2Shockwave";
        std::string clonePrefab = "Boss2Clone";

        // Boss system state.
        vek::Vector3<float> returnPoint{0.0f, 0.0f, 0.0f};
        std::vector<vek::Vector2<float>> telepoints; // points the boss teleports between
        uint64_t lastTelepoint = 8;
        std::vector<uint64_t> attackBag;
        std::vector<EntityID> clones; // the boss's clone entities
        bool shakeCamera = false;
        int32_t state = 0;
        int32_t nextState = 0;
        int32_t stateStage = 0;
        int32_t phaseStage = 0;
        int32_t attackHit = 0;
        int32_t step = 0;
        int32_t phase = 0;
        int32_t nextPhase = 0;
    };
}
