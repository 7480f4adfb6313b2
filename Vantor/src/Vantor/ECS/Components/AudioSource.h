#pragma once

#include "Vantor/Audio/SoundDefinition.h"

#include <cstdint>
#include <functional>
#include <string>

namespace Vantor::ECS
{
    // A sound played at the entity.
    //
    // A channel belongs to the one record that started it. Copies therefore
    // carry no channel (channelId -1); a move hands the channel over and leaves
    // the source without one. A record that lets go of its channel, by being
    // destroyed or by being assigned over, asks the audio engine to stop that
    // channel (when the engine exists and still holds it). So removing a record
    // from a component array (the last record moved into the hole, the vacated
    // slot reset) stops the removed record's channel once and leaves the moved
    // record's channel playing.
    struct AudioSource
    {
        AudioSource() = default;
        AudioSource(const AudioSource& other);
        AudioSource(AudioSource&& other) noexcept;
        AudioSource& operator=(const AudioSource& other);
        AudioSource& operator=(AudioSource&& other) noexcept;
        ~AudioSource();

        int64_t soundId = -1;   // registered sound; -1 none
        int64_t channelId = -1; // playing channel; -1 none
        Vantor::Audio::SoundDefinition SoundDefinition;
        bool IsActive = false; // the sound should be playing
        std::function<void()> firstCallback;  // copied with the record; never invoked
        std::function<void()> secondCallback; // copied with the record; never invoked
        // A sound name read from a file that no registered sound has: kept so
        // that a save writes it back. Empty otherwise.
        std::string UnresolvedSound;

    private:
        void ReleaseChannel() noexcept;
    };
}
