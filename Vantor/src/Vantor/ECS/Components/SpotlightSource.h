#pragma once

namespace Vantor::ECS
{
    // Registered but never stored, edited or read.
    struct SpotlightSource
    {
        float reserved0[8] = {0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f};
        float reserved1[10] = {1.0f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f};
        bool reserved2 = false;
    };
}
