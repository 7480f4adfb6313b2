/*
 * Drives AudioSource components through the global audio engine and does nothing while that engine
 * is absent. A channelId of -1 marks a source with no channel. OnUpdate starts a channel for an
 * active source that has none and moves a playing channel to the entity's global position. When a
 * sound has ended or its source is switched off, OnUpdate drops the channel id. OnBeginPlay
 * releases all sounds, switches on play-on-awake sources and loads the sounds marked for
 * preloading. OnEndPlay stops all channels, releases the sounds and clears each source's channel
 * and active flag.
 */
#include "Vantor/Systems/AudioSystem.h"

#include "Vantor/Audio/AudioEngine.h"
#include "Vantor/ECS/ComponentManager.h"
#include "Vantor/ECS/Components/AudioSource.h"
#include "Vantor/ECS/Components/Transform.h"
#include "Vantor/Events/Event.h"

namespace Vantor::ECS
{
    void AudioSystem::OnBeginPlay(ComponentManager& components)
    {
        if (!Audio::g_AudioEngine)
            return;
        Audio::AudioEngine& audio = *Audio::g_AudioEngine;
        // Every sound is read again from its file for this play.
        audio.ReleaseSounds();
        for (EntityID entity : Entities)
        {
            AudioSource* source = components.GetComponent<AudioSource>(entity);
            // A soundId of -1 marks a source with no sound; such sources are neither activated nor
            // loaded.
            if (!source || source->soundId == -1)
                continue;
            // Only the flag is set here; the sound starts on the first update.
            if (source->SoundDefinition.PlayOnAwake)
                source->IsActive = true;
            const Audio::SoundEntry* entry = audio.GetSoundEntry(source->soundId);
            if (entry && entry->IsPreloaded)
                audio.LoadSound(source->soundId);
        }
    }

    void AudioSystem::OnEndPlay(ComponentManager& components)
    {
        if (!Audio::g_AudioEngine)
            return;
        Audio::AudioEngine& audio = *Audio::g_AudioEngine;
        audio.StopAllChannels();
        audio.ReleaseSounds();
        for (EntityID entity : Entities)
        {
            if (AudioSource* source = components.GetComponent<AudioSource>(entity))
            {
                source->channelId = -1;
                source->IsActive = false;
            }
        }
    }

    void AudioSystem::OnUpdate(float dt, ComponentManager& components)
    {
        if (!Audio::g_AudioEngine)
            return;
        Audio::AudioEngine& audio = *Audio::g_AudioEngine;
        for (EntityID entity : Entities)
        {
            AudioSource* source = components.GetComponent<AudioSource>(entity);
            if (!source)
                continue;
            if (source->IsActive && source->channelId == -1)
            {
                // The channel's position is first updated on the following update.
                source->channelId = audio.PlaySound(source->soundId, source->SoundDefinition);
                continue;
            }
            if (source->channelId == -1)
                continue;
            Audio::ChannelInstance* channel = audio.FindChannel(source->channelId);
            // A channel the engine no longer finds counts as ended, like one in the Stopped state.
            const bool live = channel && channel->State != Audio::ChannelInstance::Stopped;
            if (source->IsActive)
            {
                // A sound that ended by itself switches its source off.
                if (!live)
                {
                    source->IsActive = false;
                    source->channelId = -1;
                }
                else if (const Transform* transform = components.ReadComponent<Transform>(entity))
                {
                    channel->Definition.Position = transform->GetGlobalPosition();
                }
                continue;
            }
            // Switched off: stop the channel if it still plays. A channel that
            // has ended is let go too, so the next activation plays again.
            if (live)
                channel->StopRequested = true;
            source->channelId = -1;
        }
    }

    void AudioSystem::OnRender(float dt, ComponentManager& components) {}

    void AudioSystem::OnEvent(Event& event)
    {
        static_cast<void>(event.GetEventType());
    }
}
