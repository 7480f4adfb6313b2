/*
 * Keeps a table of registered sounds and a table of channel requests, and advances each request
 * through its states once per Update. A new request loads its sound or starts it, waits while the
 * sound loads, follows its settings while playing until the sound ends or a stop is asked, and is
 * stopped until silent. Once Stopped it is erased. Sounds are created on a request's first step,
 * not at registration. The buses "SFX" and "BGM" are channel groups, and a request on any other
 * bus plays on the master group.
 */
#include "Vantor/Audio/AudioEngine.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "Vantor/Log.h"

namespace Vantor::Audio
{
    namespace Layer = Platform::AudioLayer;

    Scope<AudioEngine> g_AudioEngine;

    namespace
    {
        constexpr int32_t kChannels = 128;
        // Fade points are placed in clock ticks, one whole second counting as 48000.
        constexpr uint64_t kSamplesPerSecond = 48000;

        Layer::Vector ToVector(const vek::Vector3<float>& v)
        {
            return {v.x, v.y, v.z};
        }

        // The fade length in whole seconds; a negative or not-a-number length
        // has none.
        uint64_t WholeSeconds(float seconds)
        {
            // The negated comparison is true for NaN as well, so NaN and anything under one second
            // give 0; 2.7 gives 2, and 5e9 is clamped to 1e9.
            if (!(seconds >= 1.0f))
                return 0;
            constexpr float kLongest = 1.0e9f;
            return static_cast<uint64_t>(std::min(seconds, kLongest));
        }
    }

    // ----------------------------------------------------------------- channel

    void ChannelInstance::SetPaused(bool paused)
    {
        // The flag is kept even without a channel, so that Start applies it once the channel
        // exists.
        Paused = paused;
        if (Channel)
            Channel.setPaused(paused);
    }

    void ChannelInstance::ApplySettings(const SoundEntry& entry)
    {
        // Position is set only for 3D entries, while volume and pitch are set on every call, so
        // changes to Definition are followed while playing or stopping.
        if (entry.Is3D)
        {
            const Layer::Vector position = ToVector(Definition.Position);
            Channel.set3DAttributes(&position, nullptr);
        }
        Channel.setVolume(Definition.Volume);
        Channel.setPitch(Definition.Pitch);
    }

    void ChannelInstance::Start(SoundRecord& sound)
    {
        // Clearing the handle first lets the check below see whether playSound produced a channel.
        Channel = {};
        Layer::ChannelGroup group = Owner->GroupOf(sound.Entry.SoundBus);
        // The channel starts paused, so its attributes are set before it can be heard; setPaused
        // below unpauses it unless a pause was asked.
        Owner->SoundSystem->playSound(sound.Sound, group, true, &Channel);
        uint64_t clock = 0;
        Channel.getDSPClock(nullptr, &clock);
        Channel.addFadePoint(clock, 0.0f);
        // Volume ramps from 0 at the current clock up to Definition.Volume; with FadeOut 2.5 the
        // ramp ends 2 × 48000 = 96000 ticks later.
        Channel.addFadePoint(clock + WholeSeconds(Definition.FadeOut) * kSamplesPerSecond, Definition.Volume);
        if (!Channel)
        {
            // Without a channel, the Stopping step finds nothing to stop and marks the request
            // Stopped on the next Update.
            State = Stopping;
            return;
        }
        State = Playing;
        const Layer::Vector position = ToVector(Definition.Position);
        Channel.set3DAttributes(&position, nullptr);
        Channel.setVolume(Definition.Volume);
        Channel.setPaused(Paused);
    }

    void ChannelInstance::Update()
    {
        // The sound record can be absent, and the states below treat that as a sound not loaded.
        auto found = Owner->Sounds.find(SoundID);
        SoundRecord* sound = found != Owner->Sounds.end() ? found->second.get() : nullptr;
        switch (State)
        {
        case New:
        case Ready:
            // When the sound must first be loaded, the request goes New → Loading → Ready →
            // Playing over three Updates; a request on a loaded sound starts on its first step.
            if (StopRequested)
                State = Stopping;
            else if (!sound || !sound->Sound)
                State = Owner->LoadSound(SoundID) ? Loading : Failed;
            else
                Start(*sound);
            break;
        case Loading:
            // A request stopped while its sound loads never becomes audible.
            if (StopRequested)
                State = Stopping;
            else if (sound && sound->Sound)
                State = Ready;
            break;
        case Playing:
        {
            if (sound)
                ApplySettings(sound->Entry);
            bool playing = false;
            // isPlaying reports false once a non-looped sound has ended, which ends the request as
            // well.
            Channel.isPlaying(&playing);
            if (!playing || StopRequested)
                State = Stopping;
            break;
        }
        case Stopping:
        {
            // A request that never obtained a channel has nothing to stop.
            if (!Channel)
            {
                State = Stopped;
                break;
            }
            if (sound)
                ApplySettings(sound->Entry);
            // stop is repeated on each step until the channel reports that it no longer plays.
            Channel.stop();
            bool playing = false;
            Channel.isPlaying(&playing);
            if (!playing)
                State = Stopped;
            break;
        }
        case Failed:
            // Stopping a failed request takes it out of the table.
            if (StopRequested)
                State = Stopping;
            break;
        default:
            break;
        }
    }

    BusGroup::~BusGroup()
    {
        if (Group)
            Group.release();
    }

    // ------------------------------------------------------------------ engine

    AudioEngine::AudioEngine()
    {
        Layer::System_Create(&SoundSystem);
        // The system is initialised with kChannels channels before the two bus groups are created
        // on it.
        SoundSystem->init(kChannels, Layer::kInitNormal, nullptr);
        for (const char* bus : {"SFX", "BGM"})
        {
            auto holder = CreateScope<BusGroup>();
            SoundSystem->createChannelGroup(bus, &holder->Group);
            Buses[bus] = std::move(holder);
        }
    }

    AudioEngine::~AudioEngine()
    {
        // Every handle goes stale with the system, so the tables' groups and
        // sounds release nothing afterwards.
        if (SoundSystem)
            SoundSystem->release();
        SoundSystem = nullptr;
    }

    void AudioEngine::CreateInstance()
    {
        g_AudioEngine = CreateScope<AudioEngine>();
    }

    int64_t AudioEngine::RegisterSound(SoundEntry entry)
    {
        // Ids only increase and are never reused; registering loads nothing.
        const int64_t id = NextSoundID++;
        auto record = CreateScope<SoundRecord>();
        record->Entry = std::move(entry);
        Sounds[id] = std::move(record);
        return id;
    }

    bool AudioEngine::LoadSound(int64_t soundId)
    {
        auto found = Sounds.find(soundId);
        if (found == Sounds.end() || !found->second)
            return false;
        SoundRecord& record = *found->second;
        if (record.Sound)
            return true;
        const SoundEntry& entry = record.Entry;
        // The flags choose 3D or 2D, looping or not, and streaming or a compressed sample in
        // memory, from the entry.
        const Layer::Mode mode = (entry.Is3D ? Layer::k3D : Layer::k2D) |
                                 (entry.IsLooped ? Layer::kLoopNormal : Layer::kLoopOff) |
                                 (entry.IsStreaming ? Layer::kCreateStream : Layer::kCreateCompressedSample);
        const std::string path = entry.FilePath.string();
        const Layer::Result result = SoundSystem->createSound(path.c_str(), mode, nullptr, &record.Sound);
        // LoadFailed limits the warning to one per sound, although every call while the sound is
        // missing tries createSound again.
        if (!record.Sound && !record.LoadFailed)
        {
            VANTOR_CORE_WARN("AudioEngine::LoadSound - unable to load sound {0} from {1}: {2}", entry.SoundName, path,
                             Layer::ErrorString(result));
            record.LoadFailed = true;
        }
        return static_cast<bool>(record.Sound);
    }

    void AudioEngine::ReleaseSounds()
    {
        for (auto& [id, record] : Sounds)
        {
            if (record && record->Sound)
            {
                // Entries stay registered after release, so a later request reloads the sound.
                record->Sound.release();
                record->Sound = {};
            }
        }
    }

    int64_t AudioEngine::PlaySound(int64_t soundId, const SoundDefinition& definition)
    {
        // The id is used up even for an unknown sound; no request is then stored, so FindChannel
        // returns null and RequestStop returns false for it.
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

    const SoundEntry* AudioEngine::GetSoundEntry(int64_t soundId) const
    {
        auto found = Sounds.find(soundId);
        return found != Sounds.end() && found->second ? &found->second->Entry : nullptr;
    }

    ChannelInstance* AudioEngine::FindChannel(int64_t channelId)
    {
        auto found = Channels.find(channelId);
        return found != Channels.end() ? found->second.get() : nullptr;
    }

    bool AudioEngine::RequestStop(int64_t channelId) noexcept
    {
        ChannelInstance* channel = FindChannel(channelId);
        if (!channel)
            return false;
        // The stop takes effect on the request's next Update.
        channel->StopRequested = true;
        return true;
    }

    void AudioEngine::Update()
    {
        for (auto& [id, channel] : Channels)
            if (channel)
                channel->Update();
        // Stopped requests are erased only after every request has taken its step, and the layer's
        // own update runs last.
        std::erase_if(Channels, [](const auto& entry) {
            return !entry.second || entry.second->State == ChannelInstance::Stopped;
        });
        SoundSystem->update();
    }

    void AudioEngine::StopAllChannels() noexcept
    {
        for (auto& [id, channel] : Channels)
            if (channel)
                channel->StopRequested = true;
    }

    Layer::ChannelGroup AudioEngine::GroupOf(const std::string& bus)
    {
        auto found = Buses.find(bus);
        if (found != Buses.end() && found->second)
            return found->second->Group;
        // Any bus name without a group, such as an empty one, falls back to the master group.
        Layer::ChannelGroup master;
        SoundSystem->getMasterChannelGroup(&master);
        return master;
    }

    void AudioEngine::SetMasterVolume(float volume) noexcept
    {
        Layer::ChannelGroup master;
        SoundSystem->getMasterChannelGroup(&master);
        master.setVolume(volume);
        MasterVolume = volume;
    }

    bool AudioEngine::SetBusVolume(const std::string& bus, float volume) noexcept
    {
        auto group = Buses.find(bus);
        auto mirror = BusVolumes.find(bus);
        // False, with nothing changed, unless the bus has both a group and an entry in BusVolumes.
        if (group == Buses.end() || !group->second || mirror == BusVolumes.end())
            return false;
        group->second->Group.setVolume(volume);
        mirror->second = volume;
        return true;
    }
}
