#pragma once

#include "Vantor/Math/Vek.h"

#include <cstdint>
#include <string>

namespace Vantor::ECS
{
    struct Minion
    {
        float attack_range = 15.0f; // the minion attacks within this distance
        bool reserved0 = true;
        int32_t reserved1 = 0;
        int32_t shotCount = 0;
        float shotSpeed = 20.0f;
        float attack_timer = 0.0f; // seconds since the last attack
        int32_t reserved2 = 0;
        vek::Vector3<float> point{0.0f, 0.0f, 0.0f};
        int32_t pointIndex = 0;
        std::string skill_prefab = "EnergyBall"; // prefab of the minion's attack
        int32_t stateStage = 0;
        int32_t prevState = 0;
        int32_t state = 0;
        int32_t nextState = 0;
    };
}
