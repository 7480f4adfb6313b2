/*
 * A plain data record whose members all have defaults, so a fresh record starts at state 0 and
 * phase 0 with empty entity lists.
 */
#pragma once

#include "Vantor/ECS/Types.h"
#include "Vantor/Math/Vek.h"

#include <cstdint>
#include <string>
#include <vector>

namespace Vantor::ECS
{
    // Tuning values of the third boss and the state of its boss system.
    struct Boss3
    {
        float speed = 0.0f;
        float health = 0.0f;
        float attack = 0.0f;
        float attack_speed = 0.0f;
        float nav_range = 0.0f;
        float charge_speed = 30.0f;
        float charge_duration = 3.0f;
        // This and the three attack fields below share their defaults with Boss2's fields of the
        // same names.
        float charge_max_distance = 15.0f;
        float second_attack_radius = 5.0f;
        float first_attack_range = 5.0f;
        float second_attack_range = 10.0f;
        float landingHeight = 4.65f; // not stored in files

        // Prefabs spawned by the attacks.
        std::string projectilePrefab = "Boss1Projectile";
        std::string homingPrefab = "Boss3Homing";
        // Like projectilePrefab, these two default to Boss1 prefab names.
        std::string shockwavePrefab = "Boss1Shockwave";
        std::string slamPrefab = "Boss1Slam";
        std::string minionPrefab = "Boss3Minion";

        // Boss system state.
        std::vector<EntityID> minions;
        std::vector<EntityID> orbs;
        std::vector<EntityID> spawned;
        vek::Vector3<float> jumpVelocity{0.0f, 0.0f, 0.0f};
        bool shakeCamera = false;
        // These are plain ints with no enum type, so the record limits them to no range.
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
