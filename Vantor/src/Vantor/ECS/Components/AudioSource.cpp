/*
 * Defines AudioSource's copy, move and destroy operations around ReleaseChannel, the one place
 * that stops a held channel; both assignments and the destructor call it before the record's
 * channelId is overwritten or the record ends.
 */
#include "Vantor/ECS/Components/AudioSource.h"

#include "Vantor/Audio/AudioEngine.h"

#include <utility>

namespace Vantor::ECS
{
    // channelId starts at -1, so the copy never shares or stops the source's channel.
    AudioSource::AudioSource(const AudioSource& other)
        : soundId(other.soundId),
          channelId(-1),
          SoundDefinition(other.SoundDefinition),
          IsActive(other.IsActive),
          firstCallback(other.firstCallback),
          secondCallback(other.secondCallback),
          UnresolvedSound(other.UnresolvedSound)
    {
    }

    // std::exchange takes the channel and sets the source's to -1, so the source's destructor
    // stops nothing.
    AudioSource::AudioSource(AudioSource&& other) noexcept
        : soundId(other.soundId),
          channelId(std::exchange(other.channelId, -1)),
          SoundDefinition(other.SoundDefinition),
          IsActive(other.IsActive),
          firstCallback(std::move(other.firstCallback)),
          secondCallback(std::move(other.secondCallback)),
          UnresolvedSound(std::move(other.UnresolvedSound))
    {
    }

    AudioSource& AudioSource::operator=(const AudioSource& other)
    {
        // Self-assignment returns early; otherwise ReleaseChannel would stop the record's own
        // channel.
        if (this == &other)
            return *this;
        // Copy the callables first: if copying one fails, this record is unchanged.
        std::function<void()> first = other.firstCallback;
        std::function<void()> second = other.secondCallback;
        std::string unresolved = other.UnresolvedSound;
        // ReleaseChannel leaves channelId at -1 and nothing below sets it, so a copy-assigned
        // record holds no channel.
        ReleaseChannel();
        soundId = other.soundId;
        SoundDefinition = other.SoundDefinition;
        IsActive = other.IsActive;
        firstCallback = std::move(first);
        secondCallback = std::move(second);
        UnresolvedSound = std::move(unresolved);
        return *this;
    }

    AudioSource& AudioSource::operator=(AudioSource&& other) noexcept
    {
        if (this == &other)
            return *this;
        // The old channel is stopped before the source's channel is taken over.
        ReleaseChannel();
        soundId = other.soundId;
        channelId = std::exchange(other.channelId, -1);
        SoundDefinition = other.SoundDefinition;
        IsActive = other.IsActive;
        firstCallback = std::move(other.firstCallback);
        secondCallback = std::move(other.secondCallback);
        UnresolvedSound = std::move(other.UnresolvedSound);
        return *this;
    }

    AudioSource::~AudioSource()
    {
        ReleaseChannel();
    }

    void AudioSource::ReleaseChannel() noexcept
    {
        // With no engine the id is only dropped; -1 means there is nothing to stop.
        if (channelId != -1 && Vantor::Audio::g_AudioEngine)
            Vantor::Audio::g_AudioEngine->RequestStop(channelId);
        channelId = -1;
    }
}
