#include "Vantor/Audio/AudioEngine.h"

#include <utility>

namespace Vantor::Audio
{
    Scope<AudioEngine> g_AudioEngine;

    void AudioEngine::CreateInstance()
    {
        g_AudioEngine = CreateScope<AudioEngine>();
    }

    int64_t AudioEngine::RegisterSound(SoundEntry entry)
    {
        const int64_t id = NextSoundID++;
        auto record = CreateScope<SoundRecord>();
        record->Entry = std::move(entry);
        Sounds[id] = std::move(record);
        return id;
    }

    int64_t AudioEngine::PlaySound(int64_t soundId, const SoundDefinition& definition)
    {
        const int64_t id = NextChannelID++;
        if (Sounds.find(soundId) != Sounds.end())
        {
            auto channel = CreateScope<ChannelInstance>();
            channel->Owner = this;
            channel->SoundID = soundId;
            channel->Definition = definition;
            Channels[id] = std::move(channel);
        }
        return id;
    }

    bool AudioEngine::RequestStop(int64_t channelId) noexcept
    {
        const auto it = Channels.find(channelId);
        if (it == Channels.end())
            return false;
        it->second->StopRequested = true;
        return true;
    }

    void AudioEngine::Update()
    {
        std::erase_if(Channels, [](const auto& entry) { return !entry.second || entry.second->StopRequested; });
    }

    void AudioEngine::StopAllChannels() noexcept
    {
        for (auto& [id, channel] : Channels)
            if (channel)
                channel->StopRequested = true;
    }

    void AudioEngine::SetMasterVolume(float volume) noexcept
    {
        MasterVolume = volume;
    }

    bool AudioEngine::SetBusVolume(const std::string& bus, float volume) noexcept
    {
        const auto it = BusVolumes.find(bus);
        if (it == BusVolumes.end())
            return false;
        it->second = volume;
        return true;
    }
}
