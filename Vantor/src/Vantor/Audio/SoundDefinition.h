#pragma once

#include "Vantor/Math/Vek.h"

#include <cstdint>

namespace Vantor::Audio
{
    // Playback settings of one play request; the audio engine copies them into
    // each channel it starts.
    struct SoundDefinition
    {
        float Volume = 0.5f;
        float Pitch = 1.0f;
        float FadeIn = 0.0f;  // seconds
        float FadeOut = 0.0f; // seconds
        vek::Vector3<float> Position{0.0f, 0.0f, 0.0f};
        float MinDistance = 0.0f;
        float MaxDistance = 500.0f;
        bool IsMute = false;
        bool IsLooped = false;
        bool ByPassOnFilters = false;
        bool PlayOnAwake = false;
        uint8_t priority = 0;
    };
}
