#pragma once

#include <cstdint>

namespace Vantor::ECS
{
    // Marks the entity whose world position is the audio listener.
    struct AudioListener
    {
        // Carried along by copies; nothing reads them.
        int32_t reserved0 = 0;
        int32_t reserved1 = 0;
        int32_t reserved2 = 0;
        int32_t reserved3 = 0;
    };
}
