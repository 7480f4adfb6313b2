#pragma once

#include "Vantor/Animation/Animation.h"
#include "Vantor/Math/Vek.h"

#include <cstdint>
#include <string>

namespace Vantor::ECS
{
    // Plays an animation group on the entity's sprite.
    struct Animator
    {
        Vantor::AnimationGroupID group = static_cast<Vantor::AnimationGroupID>(-1);
        uint64_t currentAnimation = 0;
        uint64_t requestedAnimation = 0; // switched to when the current one finishes
        uint64_t currentFrame = 0;
        bool flip = false;
        bool finished = false;
        float frameTimer = 0.0f; // milliseconds on the current frame
        float speed = 1.0f;      // frame durations are divided by it
        vek::Vector4<float> colour{1.0f, 1.0f, 1.0f, 1.0f};
        bool useColour = false;
        int32_t state = 0; // 0 (re)starting, 1 playing
        bool paused = false;
        // A group name read from a file that no loaded group has: kept so
        // that a save writes it back. Empty otherwise.
        std::string UnresolvedGroup;
    };
}
