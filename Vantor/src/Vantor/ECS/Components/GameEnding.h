#pragma once

#include <cstdint>

namespace Vantor::ECS
{
    // Sequence state of its system; an entity takes part by having the record.
    struct GameEnding
    {
        int32_t state = 0;
        int32_t nextState = 0;
        int32_t step = 0;
        int32_t stage = 0;
    };
}
