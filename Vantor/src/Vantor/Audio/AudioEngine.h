#pragma once

// The program's owner of sound: registered sounds under numeric sound ids and
// play requests under numeric channel ids. Both ids are 64-bit signed numbers
// from running counters that start at 0 and are never reused; -1 means none.
//
// A play request becomes audible through a small state machine that Update
// advances once per frame: a preloaded sound starts on the first Update after
// PlaySound, one that is not loaded yet on the third (New -> Loading ->
// Ready -> Playing). Other parts of the engine work on the tables directly:
// they set stop requests, pause channels, read a channel's state and move
// its definition's Position.

#include "Platform/Audio/AudioLayer.h"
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
        // A bus group of this name receives the sound; any other name plays
        // on the master group.
        std::string SoundBus;
        bool Is3D = false;
        bool IsLooped = false;
        bool IsStreaming = false;
        bool IsPreloaded = true;
    };

    // A sound record of the engine's sound table.
    struct SoundRecord
    {
        Platform::AudioLayer::Sound Sound; // null until loaded
        SoundEntry Entry;
        bool LoadFailed = false; // a failed load was reported
    };

    // One play request in flight. Setting StopRequested asks the engine's next
    // update to stop the channel.
    struct ChannelInstance
    {
        // State numbers; other parts test for Stopped.
        enum StateNumber : int32_t
        {
            New = 0,
            Ready = 1,
            Loading = 2,
            Playing = 3,
            Stopping = 4,
            Stopped = 5,
            Failed = 9,
        };

        AudioEngine* Owner = nullptr;
        int64_t SoundID = -1;
        SoundDefinition Definition;
        Platform::AudioLayer::Channel Channel; // null until started
        int32_t State = New;
        bool StopRequested = false;
        // Paused by window deactivation, un-paused by activation; a channel
        // that starts while paused stays paused.
        bool Paused = false;

        // Pauses or resumes the playing sound; a channel not started yet only
        // keeps the request.
        void SetPaused(bool paused);
        // One state step (run by AudioEngine::Update).
        void Update();

    private:
        void Start(SoundRecord& sound);
        void ApplySettings(const SoundEntry& entry);
    };

    // Holds one bus channel group and releases it.
    struct BusGroup : aNonCopyable
    {
        BusGroup() = default;
        ~BusGroup();
        Platform::AudioLayer::ChannelGroup Group;
    };

    class AudioEngine : public aNonCopyable, public aNonMovable
    {
    public:
        // Creates the sound system with 128 channels and the "SFX" and "BGM"
        // bus groups.
        AudioEngine();
        // Releases the sound system, then the tables (the bus groups last).
        ~AudioEngine();

        // Creates the engine and installs it as the process-wide instance,
        // destroying any previous one.
        static void CreateInstance();

        // Stores the entry under the next sound id and returns that id. Nothing
        // is loaded.
        int64_t RegisterSound(SoundEntry entry);

        // Decodes a registered sound unless it is loaded; true when the id is
        // registered and its sound is loaded afterwards. A sound that fails is
        // reported once.
        bool LoadSound(int64_t soundId);

        // Releases every loaded sound, so that each is read again from its file.
        void ReleaseSounds();

        // Takes the next channel id (also when nothing is played). For a
        // registered sound, a new channel in state New is stored under it; it
        // starts during a later Update.
        int64_t PlaySound(int64_t soundId, const SoundDefinition& definition);

        // The entry of a registered sound; null for an unknown id.
        const SoundEntry* GetSoundEntry(int64_t soundId) const;
        // The channel of this id; null when there is none.
        ChannelInstance* FindChannel(int64_t channelId);

        // Sets the stop request of the channel with this id; an id that names no
        // channel is ignored. Returns whether a channel was found.
        bool RequestStop(int64_t channelId) noexcept;

        // The frame step: one state step per channel, removal of the stopped
        // channels, then the sound system's update.
        void Update();

        // Sets the stop request of every live channel; the next update stops them.
        void StopAllChannels() noexcept;

        // Volume of the master channel group (1 at creation).
        void SetMasterVolume(float volume) noexcept;
        // Volume of the bus channel group of that name; false for a name that
        // names no bus.
        bool SetBusVolume(const std::string& bus, float volume) noexcept;

        // The group a sound of this bus plays on: its bus group, or the master
        // group for "NONE" and unknown names.
        Platform::AudioLayer::ChannelGroup GroupOf(const std::string& bus);

        Platform::AudioLayer::System* SoundSystem = nullptr;
        std::unordered_map<int64_t, Scope<SoundRecord>> Sounds;
        std::unordered_map<int64_t, Scope<ChannelInstance>> Channels;
        std::unordered_map<std::string, Scope<BusGroup>> Buses;
        int64_t NextSoundID = 0;
        int64_t NextChannelID = 0;
        // The volumes last set on the master group and on each bus group.
        float MasterVolume = 1.0f;
        std::map<std::string, float> BusVolumes{{"SFX", 1.0f}, {"BGM", 1.0f}};
    };

    extern Scope<AudioEngine> g_AudioEngine;
}
