#pragma once

// Uniform draws of the particle modules. Each module keeps its own Mersenne
// Twister, seeded once from the system's random device.

#include <algorithm>
#include <random>

namespace Vantor::ECS
{
    // A uniform float in [0, 1) made of 24 random bits.
    inline float RandomUnit(std::mt19937& random)
    {
        return static_cast<float>(random() >> 8) * (1.0f / 16777216.0f);
    }

    // A uniform float in [min(p, q), max(p, q)).
    inline float RandomBetween(std::mt19937& random, float p, float q)
    {
        const float low = std::min(p, q);
        return low + RandomUnit(random) * (std::max(p, q) - low);
    }

    // A Mersenne Twister seeded from the system's random device.
    inline std::mt19937 SeededEngine()
    {
        std::random_device device;
        return std::mt19937(device());
    }
}
