#pragma once

// The program's owner of sound: registered sounds under numeric sound ids and
// play requests under numeric channel ids. Both ids are 64-bit signed numbers
// from running counters that start at 0 and are never reused; -1 means none.

#include "Vantor/Audio/SoundDefinition.h"
#include "Vantor/Core.h"

#include <cstdint>
#include <filesystem>
#include <map>
#include <string>
#include <unordered_map>

namespace Vantor::Audio
{
    class AudioEngine;

    // A registered sound.
    struct SoundEntry
    {
        std::filesystem::path FilePath;
        std::string SoundName;
        std::string SoundBus;
        bool Is3D = false;
        bool IsLooped = false;
        bool IsStreaming = false;
        bool IsPreloaded = true;
    };

    // A sound record of the engine's sound table.
    struct SoundRecord
    {
        SoundEntry Entry;
    };

    // One play request in flight. Setting StopRequested asks the engine's next
    // update to stop the channel.
    struct ChannelInstance
    {
        AudioEngine* Owner = nullptr;
        int64_t SoundID = -1;
        SoundDefinition Definition;
        int32_t State = 0;
        bool StopRequested = false;
        // Paused by window deactivation, un-paused by activation.
        bool Paused = false;

        void SetPaused(bool paused) noexcept { Paused = paused; }
    };

    class AudioEngine : public aNonCopyable, public aNonMovable
    {
    public:
        AudioEngine() = default;
        ~AudioEngine() = default;

        // Creates the engine and installs it as the process-wide instance,
        // destroying any previous one.
        static void CreateInstance();

        // Stores the entry under the next sound id and returns that id.
        int64_t RegisterSound(SoundEntry entry);

        // Takes the next channel id (also when nothing is played). For a
        // registered sound, a new channel in state 0 is stored under it.
        int64_t PlaySound(int64_t soundId, const SoundDefinition& definition);

        // Sets the stop request of the channel with this id; an id that names no
        // channel is ignored. Returns whether a channel was found.
        bool RequestStop(int64_t channelId) noexcept;

        // The frame step: stops and removes the channels whose stop request is set.
        void Update();

        // Sets the stop request of every live channel; the next update stops them.
        void StopAllChannels() noexcept;

        // Volume of the master channel group (1 at creation).
        void SetMasterVolume(float volume) noexcept;
        // Volume of the bus channel group of that name; false for a name that
        // names no bus.
        bool SetBusVolume(const std::string& bus, float volume) noexcept;

        std::unordered_map<int64_t, Scope<SoundRecord>> Sounds;
        std::unordered_map<int64_t, Scope<ChannelInstance>> Channels;
        int64_t NextSoundID = 0;
        int64_t NextChannelID = 0;
        float MasterVolume = 1.0f;
        // The bus channel groups by name, with their volumes.
        std::map<std::string, float> BusVolumes{{"SFX", 1.0f}, {"BGM", 1.0f}};
    };

    extern Scope<AudioEngine> g_AudioEngine;
}
