#pragma once

#include <cstdint>
#include <string>
#include <vector>

// The sound layer: a mixer with the calls and behaviour of its FMOD Core
// namesakes, as far as the engine uses them.
// - A system plays sounds on at most 128 channels (fewer when init asks for
//   fewer). When every channel is busy, playSound takes the quietest one.
// - Sounds are decoded whole into memory by libsndfile (wav, mp3 and the other
//   formats it reads), streams included; more than two channels are folded to
//   stereo. The file is read whole first, by the read that never waits on a
//   pipe (Utilities::ReadWholeFile), and decoded from the bytes read: nothing
//   opens the name a second time.
// - Sounds, channels and channel groups are small handles that carry a
//   generation: a handle whose object has gone (a channel that ended, was
//   stopped or taken for another sound; a released sound or group; any handle
//   of a released system) is stale. Calls on a stale or null handle change
//   nothing and return Result::InvalidHandle; isPlaying then reports false.
//   A paused channel is playing.
// - The mixer clock counts output frames at 48,000 Hz. Fade points multiply
//   a channel's volume by a curve through (clock, volume) points: the first
//   point's volume before it, straight lines between points, the last
//   point's volume after it; at a point's clock the volume is exactly its
//   volume.
// - update mixes on the calling thread: the frames that are due on the wall
//   clock (or as many as keep the device queue filled), or a fixed number per
//   update on a manual clock. The mix is queued to the SDL2 audio device when
//   one opens, kept in memory when capturing, and dropped otherwise (no
//   device is opened with SDL_AUDIODRIVER=dummy).
// - Each system can keep a trace of the calls made on it and its handles.
// Everything runs on the one main thread.
namespace Vantor::Platform::AudioLayer
{
    enum class Result : int32_t
    {
        OK = 0,
        InvalidHandle,
        InvalidParam,
        FileNotFound,
        FileBad,
        Format,
        Memory,
    };

    // A short English description of the result.
    const char* ErrorString(Result result);

    using Mode = uint32_t;
    inline constexpr Mode kModeDefault = 0x0;
    inline constexpr Mode kLoopOff = 0x1;
    inline constexpr Mode kLoopNormal = 0x2;
    inline constexpr Mode k2D = 0x8;
    inline constexpr Mode k3D = 0x10;
    inline constexpr Mode kCreateStream = 0x80;
    inline constexpr Mode kCreateCompressedSample = 0x200;

    inline constexpr uint32_t kInitNormal = 0x0;

    // Units of Sound::getLength.
    using TimeUnit = uint32_t;
    inline constexpr TimeUnit kTimeUnitMS = 0x1;  // milliseconds
    inline constexpr TimeUnit kTimeUnitPCM = 0x2; // frames of the sound's own rate
    // Output frames per second of the mixer, and the most channels a system has.
    inline constexpr int32_t kMixRate = 48000;
    inline constexpr int32_t kMaxChannels = 128;

    struct Vector
    {
        float x = 0.0f;
        float y = 0.0f;
        float z = 0.0f;
    };

    // What a handle names: a slot of one system's table in one generation.
    // Generation 0 is the null handle.
    struct HandleId
    {
        uint32_t System = 0;
        uint32_t Slot = 0;
        uint32_t Generation = 0;

        friend bool operator==(const HandleId&, const HandleId&) = default;
    };

    class Sound
    {
    public:
        Sound() = default;
        explicit operator bool() const { return m_Id.Generation != 0; }
        friend bool operator==(const Sound&, const Sound&) = default;

        // Frees the samples; channels playing the sound stop.
        Result release();
        // Length in frames of the sound's own rate.
        Result getLength(uint32_t* frames) const;
        // Length in the unit: whole milliseconds (rounded down) or frames.
        Result getLength(uint32_t* length, TimeUnit unit) const;

    private:
        friend class System;
        friend class Channel;
        HandleId m_Id;
    };

    class ChannelGroup
    {
    public:
        ChannelGroup() = default;
        explicit operator bool() const { return m_Id.Generation != 0; }
        friend bool operator==(const ChannelGroup&, const ChannelGroup&) = default;

        Result setVolume(float volume);
        Result getVolume(float* volume) const;
        // Frees the group; its channels move to the master group. The master
        // group cannot be released (InvalidParam).
        Result release();

    private:
        friend class System;
        friend class Channel;
        HandleId m_Id;
    };

    class Channel
    {
    public:
        Channel() = default;
        explicit operator bool() const { return m_Id.Generation != 0; }
        friend bool operator==(const Channel&, const Channel&) = default;

        Result setVolume(float volume);
        Result getVolume(float* volume) const;
        // Playback speed: 1 plays at the sound's own rate, 2 an octave up;
        // negative values play as 0.
        Result setPitch(float pitch);
        Result getPitch(float* pitch) const;
        Result setPaused(bool paused);
        Result getPaused(bool* paused) const;
        // Frees the channel; the handle becomes stale.
        Result stop();
        // True while the channel exists, paused or not; false (with
        // InvalidHandle) for a stale handle.
        Result isPlaying(bool* playing) const;
        // Position and velocity of a 3-D channel; either may be null to keep
        // the current value. 2-D channels keep them without using them.
        Result set3DAttributes(const Vector* position, const Vector* velocity);
        // The mixer clock: the channel's own and its group's (both the
        // system's frame count here). Either output may be null.
        Result getDSPClock(uint64_t* dspClock, uint64_t* parentClock) const;
        Result addFadePoint(uint64_t dspClock, float volume);
        Result getChannelGroup(ChannelGroup* group) const;
        // The sound the channel plays; the null handle for a stale channel.
        Result getCurrentSound(Sound* sound) const;

    private:
        friend class System;
        HandleId m_Id;
    };

    // How a system is made; tests set these before the engine creates its
    // system. The defaults play in real time to the audio device.
    struct SystemOptions
    {
        bool Trace = false;       // keep a trace of the calls
        bool Capture = false;     // keep the mix in memory instead of playing it
        int64_t ManualClock = -1; // >= 0: every update mixes exactly this many frames
    };
    void SetSystemOptions(const SystemOptions& options);
    const SystemOptions& GetSystemOptions();

    class System
    {
    public:
        // Creates a system with the options in force; FMOD_System_Create.
        friend Result System_Create(System** system);

        // Opens the output and the master group. maxChannels is capped at 128.
        Result init(int32_t maxChannels, uint32_t flags, void* extraDriverData);
        // Decodes the file. On failure *sound is the null handle: FileNotFound
        // when no regular file is at the path (nothing, a folder, a pipe),
        // FileBad when the file does not open or its read fails, Format when
        // its bytes are no sound libsndfile decodes (an empty file too).
        Result createSound(const char* path, Mode mode, void* extendedInfo, Sound* sound);
        // A new group under the master group.
        Result createChannelGroup(const char* name, ChannelGroup* group);
        Result getMasterChannelGroup(ChannelGroup* group);
        // Starts the sound from its beginning on a channel of the group (the
        // master group for a null group).
        Result playSound(Sound sound, ChannelGroup group, bool paused, Channel* channel);
        // Only listener 0 exists. Any pointer may be null to keep its value.
        Result set3DListenerAttributes(int32_t listener, const Vector* position, const Vector* velocity,
                                       const Vector* forward, const Vector* up);
        // Mixes the frames that are due and advances the clock; channels whose
        // sound ended become stale.
        Result update();
        // Frees the system, its sounds, channels and groups, and closes the
        // output; every handle of it becomes stale.
        Result release();

        // For tests and tools.
        uint64_t clock() const;
        // >= 0: every update mixes exactly this many frames; -1: real time.
        void setManualClock(int64_t framesPerUpdate);
        const std::vector<std::string>& trace() const;
        void clearTrace();
        // The captured mix: interleaved stereo floats, unclamped.
        const std::vector<float>& capturedOutput() const;
        void clearCapturedOutput();
        // Number of channels in use.
        int32_t channelsPlaying() const;

        struct Impl;

    private:
        System();
        ~System();
        System(const System&) = delete;
        System& operator=(const System&) = delete;

        friend class Sound;
        friend class Channel;
        friend class ChannelGroup;
        Impl* m_Impl;
    };

    Result System_Create(System** system);
}
