/*
 * Implements a small software mixer behind a handle-based API. Sounds are decoded whole through
 * libsndfile into mono or stereo float arrays. Sounds, channel groups and channels live in
 * per-system slot tables, and each handle carries the system serial, the slot and that slot's
 * generation, so a freed or reused slot rejects old handles. System_Create and then init must run
 * before groups exist or sounds can play. Each update works out how many frames are due, from the
 * wall clock or a manual count, and mixes them in blocks. Every live, unpaused channel is
 * resampled with linear interpolation, shaped by its fade points and 3-D panning, and the result
 * is appended to a capture buffer or clamped and queued on an SDL device.
 */
#include "Platform/Audio/AudioLayer.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <limits>
#include <new>
#include <string_view>
#include <system_error>
#include <utility>

#include <SDL.h>
#include <fmt/format.h>
#include <sndfile.h>

#include "Platform/Time.h"
#include "Vantor/Log.h"
#include "Vantor/Utilities/FileSystem.h"

namespace Vantor::Platform::AudioLayer
{
    namespace
    {
        // Cursor positions in sound frames, 32.32 fixed point.
        constexpr uint64_t kOne = uint64_t(1) << 32;
        // Scales the low 32 bits of a cursor to a fraction in [0, 1) for interpolation.
        constexpr float kFraction = 1.0f / 4294967296.0f;
        // Real-time mixing: the device queue is kept this many frames ahead
        // (at least, and at most), and a stalled frame mixes at most this much.
        constexpr int64_t kMinQueued = 2048;
        // The static_assert in FramesDue fixes kMixRate at 48,000, so this cap is 12,000 frames (a
        // quarter second) and the per-update cap is 24,000 frames.
        constexpr int64_t kMaxQueued = kMixRate / 4;
        constexpr int64_t kMaxFramesPerUpdate = kMixRate / 2;
        // Frames mixed at a time.
        constexpr int64_t kBlock = 1024;
        // 3-D attenuation: full volume up to the minimum distance, then
        // minimum / distance, held below the maximum distance.
        constexpr float kMinDistance = 1.0f;
        // Example: a source 4 units away gets 1 / 4 = 0.25, one 0.5 units away is clamped up to 1
        // and plays at full volume, and one 20,000 units away is held at 1 / 10,000.
        constexpr float kMaxDistance = 10000.0f;

        // Each System copies these options when it is constructed, so a later SetSystemOptions
        // call changes only systems made after it.
        SystemOptions s_Options;

        struct SoundData
        {
            // Starts at 1 and is bumped on every free, so a handle naming an older generation of
            // this slot no longer resolves.
            uint32_t Generation = 1;
            bool Live = false;
            std::string Name;
            AudioLayer::Mode Mode = kModeDefault;
            int32_t Channels = 1; // 1 or 2, interleaved
            int32_t Rate = kMixRate;
            uint32_t Frames = 0;
            // Frames * Channels floats, interleaved when there are two channels.
            std::vector<float> Samples;
        };

        struct GroupData
        {
            uint32_t Generation = 1;
            bool Live = false;
            std::string Name;
            // Multiplies the volume of each channel in the group; the master group's volume also
            // applies to every other group.
            float Volume = 1.0f;
        };

        struct FadePoint
        {
            // Position on the system's mix clock, in output frames, at which Volume is reached.
            uint64_t Clock = 0;
            float Volume = 1.0f;
        };

        struct ChannelData
        {
            uint32_t Generation = 1;
            bool Live = false;
            // Slots only, with no generation; a channel using a sound or group is freed or moved
            // when that entry is released.
            uint32_t Sound = 0; // slot
            uint32_t Group = 0; // slot
            float Volume = 1.0f;
            float Pitch = 1.0f;
            bool Paused = false;
            Vector Position;
            Vector Velocity;
            // Read position in sound frames, 32.32 fixed point, stepped once per output frame.
            uint64_t Cursor = 0;
            uint64_t Started = 0; // order of playSound calls, for stealing
            // Kept sorted by Clock by addFadePoint.
            std::vector<FadePoint> Fades;
        };

        uint32_t NextGeneration(uint32_t generation)
        {
            // Wraps past 1 rather than 0, because Owner treats a handle with generation 0 as one
            // that was never filled in.
            return generation == std::numeric_limits<uint32_t>::max() ? 1 : generation + 1;
        }

        std::string VectorText(const Vector* v)
        {
            return v ? fmt::format("({}, {}, {})", v->x, v->y, v->z) : std::string("null");
        }

        // The fade curve over a run of frames: volume Start at the first frame,
        // growing by Slope per frame, valid for Frames frames.
        struct FadeRun
        {
            float Start = 1.0f;
            float Slope = 0.0f;
            uint64_t Frames = 0;
        };

        // Example: points (100, 1.0) and (200, 0.0) with clock 150 and 1024 frames remaining give
        // slope -0.01, start 0.5 and 50 frames, ending at the next point. Each returned run covers
        // at least one frame, which lets MixChannel's loop finish.
        FadeRun FadeAt(const std::vector<FadePoint>& points, uint64_t clock, uint64_t remaining)
        {
            // With no points the channel plays at unit fade for every remaining frame.
            if (points.empty())
                return {1.0f, 0.0f, remaining};
            // Before the first point the volume is held at that point's value until the point is
            // reached.
            if (clock < points.front().Clock)
                return {points.front().Volume, 0.0f, std::min(remaining, points.front().Clock - clock)};
            // The last point at or before the clock.
            auto next = std::upper_bound(points.begin(), points.end(), clock,
                                         [](uint64_t c, const FadePoint& p) { return c < p.Clock; });
            const FadePoint& from = *(next - 1);
            // After the last point its volume holds for all remaining frames; a channel faded to 0
            // keeps running silently.
            if (next == points.end())
                return {from.Volume, 0.0f, remaining};
            // next->Clock is strictly greater than clock, which is at least from.Clock, so the
            // divisor is never zero. Points sharing a clock give a step at that clock.
            const float slope = (next->Volume - from.Volume) / static_cast<float>(next->Clock - from.Clock);
            return {from.Volume + slope * static_cast<float>(clock - from.Clock), slope,
                    std::min(remaining, next->Clock - clock)};
        }

        // Adds frames of one channel's sound into out (interleaved stereo) and
        // advances the cursor. Returns false when a sound that does not loop
        // has ended.
        template <int Channels>
        bool MixRun(const SoundData& sound, bool loop, uint64_t& cursor, uint64_t step, float left, float right,
                    FadeRun fade, float* out)
        {
            const float* data = sound.Samples.data();
            const uint64_t frames = sound.Frames;
            // Frames fits in 32 bits, so shifting it into the integer part cannot overflow.
            const uint64_t end = frames << 32;
            for (uint64_t i = 0; i < fade.Frames; ++i)
            {
                if (cursor >= end)
                {
                    if (!loop || frames == 0)
                        return false;
                    // The modulo keeps the fractional part, so a step that runs past the end
                    // resumes at the matching place in the loop.
                    cursor %= end;
                }
                const uint64_t index = cursor >> 32;
                const float t = static_cast<float>(cursor & (kOne - 1)) * kFraction;
                // Interpolates the last frame towards the first when looping; otherwise it
                // interpolates with itself, holding the final value.
                const uint64_t after = index + 1 < frames ? index + 1 : (loop ? 0 : index);
                // The fade is linear across the run, so frame i gets Start plus i times Slope.
                const float gain = fade.Start + fade.Slope * static_cast<float>(i);
                if constexpr (Channels == 1)
                {
                    const float a = data[index];
                    // Example: a cursor of 2.5 frames reads index 2 with t = 0.5 and gives the
                    // midpoint of frames 2 and 3.
                    const float v = (a + (data[after] - a) * t) * gain;
                    out[2 * i] += v * left;
                    out[2 * i + 1] += v * right;
                }
                else
                {
                    const float l = data[2 * index];
                    const float r = data[2 * index + 1];
                    out[2 * i] += (l + (data[2 * after] - l) * t) * gain * left;
                    out[2 * i + 1] += (r + (data[2 * after + 1] - r) * t) * gain * right;
                }
                // Frames already added stay in out when a later frame finds the sound ended.
                cursor += step;
            }
            return true;
        }

        // A file's bytes as libsndfile reads a file: read, seek and tell, and
        // no write.
        struct BytesRead
        {
            std::string_view Bytes;
            // Shared by the callbacks below through the user pointer that sf_open_virtual is
            // given.
            sf_count_t Offset = 0;

            static BytesRead& Of(void* user) { return *static_cast<BytesRead*>(user); }
            static sf_count_t Length(void* user) { return static_cast<sf_count_t>(Of(user).Bytes.size()); }
            static sf_count_t Seek(sf_count_t offset, int whence, void* user)
            {
                BytesRead& bytes = Of(user);
                // Any other whence value seeks from the start of the bytes.
                const sf_count_t from = whence == SEEK_CUR ? bytes.Offset : whence == SEEK_END ? Length(user) : 0;
                // Positions before 0 or past the end are clamped to those limits.
                bytes.Offset = std::clamp(from + offset, sf_count_t(0), Length(user));
                return bytes.Offset;
            }
            static sf_count_t Read(void* to, sf_count_t count, void* user)
            {
                BytesRead& bytes = Of(user);
                // Asks for at most the bytes left, so a read at the end returns 0.
                const sf_count_t taken = std::clamp(count, sf_count_t(0), Length(user) - bytes.Offset);
                std::memcpy(to, bytes.Bytes.data() + bytes.Offset, static_cast<size_t>(taken));
                bytes.Offset += taken;
                return taken;
            }
            // Opened for reading only; reports that nothing was written.
            static sf_count_t Write(const void*, sf_count_t, void*) { return 0; }
            static sf_count_t Tell(void* user) { return Of(user).Offset; }
        };

        // Reads a whole file and decodes it with libsndfile into interleaved
        // mono or stereo floats. The file is read whole first, by the read
        // that never waits on a pipe; its bytes are held only while the
        // decode runs, beside samples that take as much room or more for the
        // sounds a game plays (16-bit or float waves, mp3).
        Result Decode(const char* path, SoundData& sound)
        {
            std::string bytes;
            std::error_code reason;
            // Maps each read outcome to a Result: a path that is not a file becomes FileNotFound,
            // and an out-of-memory failure becomes Memory.
            switch (Utilities::ReadWholeFile(path, bytes, &reason))
            {
            case Utilities::FileRead::Done: break;
            case Utilities::FileRead::NotAFile: return Result::FileNotFound;
            case Utilities::FileRead::CannotOpen: return Result::FileBad;
            case Utilities::FileRead::Failed:
                return reason == std::errc::not_enough_memory ? Result::Memory : Result::FileBad;
            }
            // The view points into bytes, which stays alive until sf_close below.
            BytesRead read{.Bytes = bytes};
            SF_VIRTUAL_IO access{.get_filelen = &BytesRead::Length,
                                 .seek = &BytesRead::Seek,
                                 .read = &BytesRead::Read,
                                 .write = &BytesRead::Write,
                                 .tell = &BytesRead::Tell};
            SF_INFO info{};
            SNDFILE* file = sf_open_virtual(&access, SFM_READ, &info, &read);
            if (!file)
                return Result::Format;
            // Rejects a header that reports no channels or no rate before any buffer is sized from
            // those values.
            if (info.channels <= 0 || info.samplerate <= 0)
            {
                sf_close(file);
                return Result::Format;
            }
            Result result = Result::OK;
            try
            {
                // Mono stays mono; two or more channels are folded down to stereo.
                const int32_t out = info.channels == 1 ? 1 : 2;
                // Holds up to 4096 frames of the file's native channel count per read.
                std::vector<float> block(static_cast<size_t>(4096) * info.channels);
                std::vector<float> samples;
                sf_count_t frames = 0;
                while ((frames = sf_readf_float(file, block.data(), 4096)) > 0)
                {
                    for (sf_count_t f = 0; f < frames; ++f)
                    {
                        const float* frame = block.data() + f * info.channels;
                        if (out == 1)
                        {
                            samples.push_back(frame[0]);
                            continue;
                        }
                        // Even channels fold into the left, odd ones into the right.
                        float sums[2] = {0.0f, 0.0f};
                        for (int32_t c = 0; c < info.channels; ++c)
                            sums[c & 1] += frame[c];
                        // Averages each side over the channels it received. Example: with 3
                        // channels, even = 2 and odd = 1, so left is (c0 + c2) / 2 and right is
                        // c1; with 6 channels each side averages three.
                        const int32_t odd = info.channels / 2, even = info.channels - odd;
                        samples.push_back(sums[0] / static_cast<float>(even));
                        samples.push_back(sums[1] / static_cast<float>(odd));
                    }
                }
                // A sound longer than 2^32 - 1 frames cannot be counted in Frames. createSound
                // discards the data whenever the result is not OK.
                if (samples.size() / out > std::numeric_limits<uint32_t>::max())
                    result = Result::Format;
                sound.Channels = out;
                sound.Rate = info.samplerate;
                sound.Frames = static_cast<uint32_t>(samples.size() / out);
                sound.Samples = std::move(samples);
            }
            catch (const std::bad_alloc&)
            {
                // Growing samples or block may throw; the file is still closed below.
                result = Result::Memory;
            }
            sf_close(file);
            return result;
        }
    }

    const char* ErrorString(Result result)
    {
        // Fixed text for each Result; any value outside the enumerators gets the fallback.
        switch (result)
        {
        case Result::OK: return "No errors.";
        case Result::InvalidHandle: return "An invalid object handle was used.";
        case Result::InvalidParam: return "An invalid parameter was passed to this function.";
        case Result::FileNotFound: return "File not found.";
        case Result::FileBad: return "Error loading file.";
        case Result::Format: return "Unsupported file or audio format.";
        case Result::Memory: return "Not enough memory or resources.";
        }
        return "Unknown error.";
    }

    void SetSystemOptions(const SystemOptions& options)
    {
        s_Options = options;
    }

    const SystemOptions& GetSystemOptions()
    {
        return s_Options;
    }

    // ------------------------------------------------------------------ system

    struct System::Impl
    {
        // Identifies this system inside every handle it issues, and is its key in Live().
        uint32_t Serial = 0;
        SystemOptions Options;
        // Filled by Note and Use only while Options.Trace is set.
        std::vector<std::string> Trace;
        // Unclamped interleaved stereo of every mixed block, appended only when Options.Capture is
        // set.
        std::vector<float> Captured;

        bool Initialised = false;
        std::vector<SoundData> Sounds;
        std::vector<GroupData> Groups; // slot 0 is the master group
        // Sized once by init and never grown; playSound reuses or steals slots through
        // TakeChannel.
        std::vector<ChannelData> Channels;
        // Increments on each successful playSound and orders channels for stealing.
        uint64_t Started = 0;

        Vector ListenerPosition;
        Vector ListenerVelocity;
        // The default axes make +x the listener's right in Gains: up (0, 1, 0) crossed with
        // forward (0, 0, 1) is (1, 0, 0).
        Vector ListenerForward{0.0f, 0.0f, 1.0f};
        Vector ListenerUp{0.0f, 1.0f, 0.0f};

        // Frames mixed so far; fade points and getDSPClock use this clock.
        uint64_t Clock = 0;
        int64_t WallStart = 0;    // nanoseconds
        // Counted against the frames due since WallStart, so the wall clock can be tracked without
        // drift.
        int64_t WallMixed = 0;    // frames mixed since WallStart
        std::vector<float> Mix = std::vector<float>(2 * kBlock); // interleaved stereo
        std::vector<float> Queue; // clamped copy for the device
        bool AudioSubsystem = false;
        SDL_AudioDeviceID Device = 0;

        // Formats only when tracing is on, so untraced calls do no string work.
        template <typename... Args>
        void Note(fmt::format_string<Args...> format, Args&&... args)
        {
            if (Options.Trace)
                Trace.push_back(fmt::format(format, std::forward<Args>(args)...));
        }

        // Never destroyed: a system held by a global (the audio engine) is
        // released during exit, after function-local statics made later
        // than that global are already gone.
        static std::vector<std::pair<uint32_t, Impl*>>& Live()
        {
            // Maps each live system's serial to its Impl so handles can reach their system without
            // holding a pointer.
            static auto* const live = new std::vector<std::pair<uint32_t, Impl*>>();
            return *live;
        }

        static Impl* Find(uint32_t serial)
        {
            for (auto& [id, impl] : Live())
                if (id == serial)
                    return impl;
            return nullptr;
        }

        // Checks range, liveness and generation only; callers compare the system serial themselves
        // or reach the table through Owner.
        template <typename T>
        static T* Resolve(std::vector<T>& table, const HandleId& id)
        {
            if (id.Slot >= table.size())
                return nullptr;
            T& entry = table[id.Slot];
            return entry.Live && entry.Generation == id.Generation ? &entry : nullptr;
        }

        // Builds a handle from the slot's current generation.
        template <typename T>
        HandleId MakeId(const std::vector<T>& table, uint32_t slot) const
        {
            return {Serial, slot, table[slot].Generation};
        }

        // Bumping the generation here is what turns existing handles to this entry stale.
        template <typename T>
        static void Free(T& entry)
        {
            entry.Live = false;
            entry.Generation = NextGeneration(entry.Generation);
        }

        // A free slot of a growable table.
        template <typename T>
        uint32_t Allocate(std::vector<T>& table)
        {
            // Reuses the first dead slot, keeping its bumped generation, and appends only when
            // every slot is live.
            for (uint32_t slot = 0; slot < table.size(); ++slot)
                if (!table[slot].Live)
                    return slot;
            table.emplace_back();
            return static_cast<uint32_t>(table.size() - 1);
        }

        // Clears the fade points as well, so a stolen or reused slot starts with none.
        void FreeChannel(ChannelData& channel)
        {
            Free(channel);
            channel.Fades.clear();
        }

        std::string GroupName(uint32_t slot) const
        {
            return slot < Groups.size() ? Groups[slot].Name : std::string("?");
        }

        // A channel for playSound: a free one, else the quietest (the oldest
        // of equals).
        uint32_t TakeChannel()
        {
            // With every slot live, the first live slot always replaces the initial best, because
            // any audible value is below float max.
            uint32_t best = 0;
            float quietest = std::numeric_limits<float>::max();
            for (uint32_t slot = 0; slot < Channels.size(); ++slot)
            {
                const ChannelData& channel = Channels[slot];
                if (!channel.Live)
                    return slot;
                // Counts only the channel and group volumes, not the master volume, distance or
                // fades. Example: two channels at 0.5 started 3rd and 1st; the one started 1st is
                // stolen.
                const float audible = channel.Volume * Groups[channel.Group].Volume;
                if (audible < quietest || (audible == quietest && channel.Started < Channels[best].Started))
                {
                    quietest = audible;
                    best = slot;
                }
            }
            // Freeing bumps the generation, so the handle of the stolen channel stops resolving.
            FreeChannel(Channels[best]);
            return best;
        }

        // Left and right gains of a channel before its fade curve.
        void Gains(const ChannelData& channel, const SoundData& sound, float& left, float& right) const
        {
            // The master volume is applied once, including for channels in the master group
            // itself.
            float gain = channel.Volume * Groups[channel.Group].Volume;
            if (channel.Group != 0)
                gain *= Groups[0].Volume;
            left = right = gain;
            // Sounds created without k3D keep equal gains with no distance or panning.
            if (!(sound.Mode & k3D))
                return;
            const float dx = channel.Position.x - ListenerPosition.x;
            const float dy = channel.Position.y - ListenerPosition.y;
            const float dz = channel.Position.z - ListenerPosition.z;
            const float distance = std::sqrt(dx * dx + dy * dy + dz * dz);
            const float attenuation = kMinDistance / std::clamp(distance, kMinDistance, kMaxDistance);
            float pan = 0.0f;
            if (distance > 0.0f)
            {
                // Right of the listener in a left-handed frame: up x forward.
                const Vector& u = ListenerUp;
                const Vector& f = ListenerForward;
                Vector r{u.y * f.z - u.z * f.y, u.z * f.x - u.x * f.z, u.x * f.y - u.y * f.x};
                const float length = std::sqrt(r.x * r.x + r.y * r.y + r.z * r.z);
                if (length > 0.0f)
                    pan = std::clamp((dx * r.x + dy * r.y + dz * r.z) / (length * distance), -1.0f, 1.0f);
            }
            // One side is cut and the other kept at full. Example: pan 0.5 gives left 0.5 and
            // right 1, pan 0 gives both 1, and pan 1 silences the left.
            left = gain * attenuation * std::min(1.0f, 1.0f - pan);
            right = gain * attenuation * std::min(1.0f, 1.0f + pan);
        }

        // Gains are computed once per call, so position or volume changes take effect at block
        // boundaries.
        void MixChannel(ChannelData& channel, int64_t frames, float* out)
        {
            const SoundData& sound = Sounds[channel.Sound];
            float left = 0.0f, right = 0.0f;
            Gains(channel, sound, left, right);
            const bool loop = (sound.Mode & kLoopNormal) != 0;
            // Negative pitch is treated as 0, which holds the cursor still.
            const double ratio = static_cast<double>(sound.Rate) / kMixRate * std::max(channel.Pitch, 0.0f);
            // Example: a 24,000 Hz sound at pitch 1 has ratio 0.5 and step 2^31, advancing half a
            // source frame per output frame.
            const uint64_t step = static_cast<uint64_t>(std::llround(ratio * static_cast<double>(kOne)));
            uint64_t done = 0;
            while (done < static_cast<uint64_t>(frames))
            {
                // Splits the block at fade points so each run has one straight-line fade.
                const FadeRun run = FadeAt(channel.Fades, Clock + done, frames - done);
                const bool playing =
                    sound.Channels == 1
                        ? MixRun<1>(sound, loop, channel.Cursor, step, left, right, run, out + 2 * done)
                        : MixRun<2>(sound, loop, channel.Cursor, step, left, right, run, out + 2 * done);
                if (!playing)
                {
                    // A channel whose sound ended is freed mid-block; the rest of the block gets
                    // nothing from it.
                    FreeChannel(channel);
                    return;
                }
                done += run.Frames;
            }
        }

        int64_t FramesDue()
        {
            // A manual clock mixes the same fixed count on every update, whatever time has passed.
            if (Options.ManualClock >= 0)
                return Options.ManualClock;
            // 48,000 frames per 10^9 ns is 6 per 125,000 ns; this form does not
            // overflow for decades of up-time.
            static_assert(kMixRate * int64_t(125'000) == 6 * int64_t(1'000'000'000));
            // Example: one second after WallStart, 10^9 * 6 / 125,000 gives 48,000 frames due.
            const int64_t due = (NowNanoseconds() - WallStart) * 6 / 125'000;
            int64_t frames = due - WallMixed;
            if (frames > kMaxFramesPerUpdate)
            {
                // After a stall the lost time is skipped rather than caught up.
                WallMixed = due - kMaxFramesPerUpdate;
                frames = kMaxFramesPerUpdate;
            }
            // WallMixed follows elapsed time even when the device path below returns a different
            // count.
            WallMixed += std::max<int64_t>(frames, 0);
            // Without a device the mix keeps pace with the wall clock alone.
            if (!Device)
                return std::max<int64_t>(frames, 0);
            // Bytes queued divided by 8, the size of one interleaved float stereo frame, gives
            // frames.
            const int64_t queued = SDL_GetQueuedAudioSize(Device) / (2 * sizeof(float));
            const int64_t target = std::clamp<int64_t>(2 * frames, kMinQueued, kMaxQueued);
            // Tops the queue up to about two updates' worth. Example: at 800 frames per update the
            // target is clamped up to 2048, and with 1500 frames still queued 548 are mixed.
            return std::max<int64_t>(target - queued, 0);
        }

        void OpenDevice()
        {
            const char* driver = SDL_getenv("SDL_AUDIODRIVER");
            // Capture mode and the dummy driver skip the device, so mixing follows the wall or
            // manual clock and output goes nowhere but the capture buffer.
            if (Options.Capture || (driver && SDL_strcasecmp(driver, "dummy") == 0))
                return;
            if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0)
            {
                VANTOR_CORE_WARN("Audio output unavailable: {0}", SDL_GetError());
                return;
            }
            AudioSubsystem = true;
            SDL_AudioSpec wanted{};
            wanted.freq = kMixRate;
            wanted.format = AUDIO_F32SYS;
            wanted.channels = 2;
            wanted.samples = 512;
            // With no obtained spec and no allowed changes, SDL converts from this float stereo
            // format to whatever the hardware uses.
            Device = SDL_OpenAudioDevice(nullptr, 0, &wanted, nullptr, 0);
            if (!Device)
            {
                VANTOR_CORE_WARN("Audio output unavailable: {0}", SDL_GetError());
                return;
            }
            // Devices open paused; unpausing lets queued audio play.
            SDL_PauseAudioDevice(Device, 0);
        }

        void CloseDevice()
        {
            // Safe to call when nothing was opened; both flags are reset so a second call does
            // nothing.
            if (Device)
                SDL_CloseAudioDevice(Device);
            Device = 0;
            if (AudioSubsystem)
                SDL_QuitSubSystem(SDL_INIT_AUDIO);
            AudioSubsystem = false;
        }

        void Output(int64_t frames)
        {
            const size_t count = static_cast<size_t>(frames) * 2;
            if (Options.Capture)
            {
                // Captured samples are not clamped, so tests can see values outside [-1, 1].
                Captured.insert(Captured.end(), Mix.begin(), Mix.begin() + count);
                return;
            }
            if (!Device)
                return;
            Queue.resize(count);
            for (size_t i = 0; i < count; ++i)
                Queue[i] = std::clamp(Mix[i], -1.0f, 1.0f);
            SDL_QueueAudio(Device, Queue.data(), static_cast<uint32_t>(count * sizeof(float)));
        }
    };

    namespace
    {
        // The system of a handle, or null when it has been released.
        System::Impl* Owner(const HandleId& id)
        {
            // A default-constructed handle has generation 0 and fails before any lookup.
            return id.Generation ? System::Impl::Find(id.System) : nullptr;
        }
    }

    // Creates a system; init must be called before it can create groups or play sounds.
    Result System_Create(System** system)
    {
        if (!system)
            return Result::InvalidParam;
        *system = new System();
        (*system)->m_Impl->Note("System_Create");
        return Result::OK;
    }

    System::System() : m_Impl(new Impl())
    {
        // Serials only count upwards, so a handle of a destroyed system does not match a later
        // one.
        static uint32_t s_NextSerial = 1;
        m_Impl->Serial = s_NextSerial++;
        m_Impl->Options = s_Options;
        // Registers the system so that Owner can resolve its handles.
        Impl::Live().emplace_back(m_Impl->Serial, m_Impl);
    }

    System::~System()
    {
        auto& live = Impl::Live();
        // Unregisters first, so every handle of this system becomes stale before the Impl is
        // deleted.
        std::erase_if(live, [this](const auto& entry) { return entry.second == m_Impl; });
        m_Impl->CloseDevice();
        delete m_Impl;
    }

    Result System::init(int32_t maxChannels, uint32_t flags, void* extraDriverData)
    {
        Impl& s = *m_Impl;
        s.Note("system.init({}, {:#x})", maxChannels, flags);
        // A second init is refused, as is a nonpositive channel count.
        if (s.Initialised || maxChannels <= 0)
            return Result::InvalidParam;
        s.Initialised = true;
        // Requests above kMaxChannels are capped at that limit.
        s.Channels.resize(static_cast<size_t>(std::min(maxChannels, kMaxChannels)));
        // Slot 0 becomes the master group, which playSound uses when no group is given.
        s.Groups.emplace_back();
        s.Groups[0].Live = true;
        s.Groups[0].Name = "master";
        // Frames due are counted from here.
        s.WallStart = NowNanoseconds();
        s.OpenDevice();
        return Result::OK;
    }

    Result System::createSound(const char* path, Mode mode, void* extendedInfo, Sound* sound)
    {
        Impl& s = *m_Impl;
        // Only the file name is kept, for traces and for the sound's Name.
        const std::string name = path ? std::filesystem::path(path).filename().string() : std::string();
        s.Note("system.createSound({}, {:#x})", name, mode);
        if (!sound)
            return Result::InvalidParam;
        *sound = Sound();
        if (!path)
            return Result::InvalidParam;
        SoundData data;
        // Decoding needs no init; any error returns before a slot is taken.
        const Result result = Decode(path, data);
        if (result != Result::OK)
            return result;
        const uint32_t slot = s.Allocate(s.Sounds);
        // The slot's generation is copied before the whole entry is replaced, so stale handles to
        // a reused slot stay stale.
        data.Generation = s.Sounds[slot].Generation;
        data.Live = true;
        data.Name = name;
        // The mode is read at mix time for the loop and k3D flags.
        data.Mode = mode;
        s.Sounds[slot] = std::move(data);
        sound->m_Id = s.MakeId(s.Sounds, slot);
        return Result::OK;
    }

    Result System::createChannelGroup(const char* name, ChannelGroup* group)
    {
        Impl& s = *m_Impl;
        s.Note("system.createChannelGroup({})", name ? name : "");
        if (!group)
            return Result::InvalidParam;
        *group = ChannelGroup();
        // Before init there is no master group, so groups are refused.
        if (!s.Initialised)
            return Result::InvalidParam;
        // Released groups' slots, never slot 0, can be reused here.
        const uint32_t slot = s.Allocate(s.Groups);
        GroupData& data = s.Groups[slot];
        data.Live = true;
        data.Name = name ? name : "";
        data.Volume = 1.0f;
        group->m_Id = s.MakeId(s.Groups, slot);
        return Result::OK;
    }

    Result System::getMasterChannelGroup(ChannelGroup* group)
    {
        Impl& s = *m_Impl;
        s.Note("system.getMasterChannelGroup");
        if (!group)
            return Result::InvalidParam;
        *group = ChannelGroup();
        if (!s.Initialised)
            return Result::InvalidParam;
        group->m_Id = s.MakeId(s.Groups, 0);
        return Result::OK;
    }

    Result System::playSound(Sound sound, ChannelGroup group, bool paused, Channel* channel)
    {
        Impl& s = *m_Impl;
        if (channel)
            *channel = Channel();
        // A sound from another system fails here, as it never reaches the table lookup.
        const bool ownSound = sound.m_Id.System == s.Serial;
        const SoundData* data = ownSound ? Impl::Resolve(s.Sounds, sound.m_Id) : nullptr;
        uint32_t groupSlot = 0;
        // An empty group handle selects the master group; a non-empty one must be live and belong
        // to this system.
        if (group)
        {
            if (group.m_Id.System != s.Serial || !Impl::Resolve(s.Groups, group.m_Id))
            {
                s.Note("system.playSound({}, ?, {})", data ? data->Name : "?", paused);
                return Result::InvalidHandle;
            }
            groupSlot = group.m_Id.Slot;
        }
        if (!data || s.Channels.empty())
        {
            s.Note("system.playSound({}, {}, {})", data ? data->Name : "?", s.GroupName(groupSlot), paused);
            // A bad sound gives InvalidHandle; a good sound on a system that was never initialised
            // gives InvalidParam.
            return data ? Result::InvalidParam : Result::InvalidHandle;
        }
        const uint32_t slot = s.TakeChannel();
        ChannelData& c = s.Channels[slot];
        const uint32_t generation = c.Generation;
        // Resetting clears cursor, fades, 3-D position and volume from any earlier use, while
        // keeping the generation, which TakeChannel has already bumped for a stolen channel.
        c = ChannelData{};
        c.Generation = generation;
        c.Live = true;
        c.Sound = sound.m_Id.Slot;
        c.Group = groupSlot;
        c.Paused = paused;
        // The new channel starts at cursor 0 and first sounds on the next update unless paused.
        c.Started = s.Started++;
        s.Note("system.playSound({}, {}, {}) -> channel#{}", data->Name, s.GroupName(groupSlot), paused, slot);
        if (channel)
            channel->m_Id = s.MakeId(s.Channels, slot);
        return Result::OK;
    }

    Result System::set3DListenerAttributes(int32_t listener, const Vector* position, const Vector* velocity,
                                           const Vector* forward, const Vector* up)
    {
        Impl& s = *m_Impl;
        s.Note("system.set3DListenerAttributes({}, {}, {}, {}, {})", listener, VectorText(position),
               VectorText(velocity), VectorText(forward), VectorText(up));
        // Only listener 0 exists; a null pointer leaves that attribute unchanged.
        if (listener != 0)
            return Result::InvalidParam;
        if (position)
            s.ListenerPosition = *position;
        if (velocity)
            s.ListenerVelocity = *velocity;
        if (forward)
            s.ListenerForward = *forward;
        if (up)
            s.ListenerUp = *up;
        return Result::OK;
    }

    Result System::update()
    {
        Impl& s = *m_Impl;
        // Before init nothing is due, so update only traces.
        const int64_t frames = s.Initialised ? s.FramesDue() : 0;
        s.Note("system.update({})", frames);
        // Mixing in blocks keeps the mix buffer in the cache.
        for (int64_t done = 0; done < frames; done += kBlock)
        {
            const int64_t block = std::min(kBlock, frames - done);
            // Only the part of the buffer that this block uses is cleared.
            std::fill(s.Mix.begin(), s.Mix.begin() + 2 * block, 0.0f);
            for (ChannelData& channel : s.Channels)
                if (channel.Live && !channel.Paused)
                    s.MixChannel(channel, block, s.Mix.data());
            // The clock advances after each block, so fades in a block are read from the clock at
            // its start.
            s.Clock += static_cast<uint64_t>(block);
            s.Output(block);
        }
        return Result::OK;
    }

    Result System::release()
    {
        m_Impl->Note("system.release");
        // Deletes the system; the caller's pointer dangles afterwards, and all handles of this
        // system become stale.
        delete this;
        return Result::OK;
    }

    uint64_t System::clock() const
    {
        return m_Impl->Clock;
    }

    void System::setManualClock(int64_t framesPerUpdate)
    {
        // A negative value goes back to the wall clock, since FramesDue checks for a value of 0 or
        // more.
        m_Impl->Options.ManualClock = framesPerUpdate;
    }

    const std::vector<std::string>& System::trace() const
    {
        return m_Impl->Trace;
    }

    void System::clearTrace()
    {
        m_Impl->Trace.clear();
    }

    const std::vector<float>& System::capturedOutput() const
    {
        return m_Impl->Captured;
    }

    void System::clearCapturedOutput()
    {
        m_Impl->Captured.clear();
    }

    int32_t System::channelsPlaying() const
    {
        // Paused channels count, since they are still live.
        return static_cast<int32_t>(std::count_if(m_Impl->Channels.begin(), m_Impl->Channels.end(),
                                                  [](const ChannelData& c) { return c.Live; }));
    }

    // ------------------------------------------------------------------- sound

    Result Sound::release()
    {
        // Channels still playing this sound are stopped before its slot is freed.
        System::Impl* s = Owner(m_Id);
        if (!s)
            return Result::InvalidHandle;
        SoundData* data = System::Impl::Resolve(s->Sounds, m_Id);
        s->Note("sound:{}.release", data ? data->Name : "?");
        if (!data)
            return Result::InvalidHandle;
        for (ChannelData& channel : s->Channels)
            if (channel.Live && channel.Sound == m_Id.Slot)
                s->FreeChannel(channel);
        System::Impl::Free(*data);
        // Assigning an empty vector gives up the sample memory as well as the contents.
        data->Samples = std::vector<float>();
        return Result::OK;
    }

    Result Sound::getLength(uint32_t* frames) const
    {
        System::Impl* s = Owner(m_Id);
        const SoundData* data = s ? System::Impl::Resolve(s->Sounds, m_Id) : nullptr;
        if (!data)
            return Result::InvalidHandle;
        // A null pointer only checks the handle.
        if (frames)
            *frames = data->Frames;
        return Result::OK;
    }

    Result Sound::getLength(uint32_t* length, TimeUnit unit) const
    {
        System::Impl* s = Owner(m_Id);
        const SoundData* data = s ? System::Impl::Resolve(s->Sounds, m_Id) : nullptr;
        if (!data)
            return Result::InvalidHandle;
        // Only milliseconds and PCM frames are supported; any other unit is InvalidParam.
        if (unit != kTimeUnitMS && unit != kTimeUnitPCM)
            return Result::InvalidParam;
        if (length && unit == kTimeUnitPCM)
            *length = data->Frames;
        else if (length)
            *length = data->Rate > 0 ? static_cast<uint32_t>(uint64_t(data->Frames) * 1000u / uint64_t(data->Rate)) : 0;
        return Result::OK;
    }

    // ----------------------------------------------------------- channel group

    Result ChannelGroup::setVolume(float volume)
    {
        System::Impl* s = Owner(m_Id);
        if (!s)
            return Result::InvalidHandle;
        GroupData* group = System::Impl::Resolve(s->Groups, m_Id);
        s->Note("group:{}.setVolume({})", group ? group->Name : "?", volume);
        if (!group)
            return Result::InvalidHandle;
        // Not clamped; the new value is used from the next mixed block.
        group->Volume = volume;
        return Result::OK;
    }

    Result ChannelGroup::getVolume(float* volume) const
    {
        System::Impl* s = Owner(m_Id);
        const GroupData* group = s ? System::Impl::Resolve(s->Groups, m_Id) : nullptr;
        if (!group)
            return Result::InvalidHandle;
        if (volume)
            *volume = group->Volume;
        return Result::OK;
    }

    Result ChannelGroup::release()
    {
        System::Impl* s = Owner(m_Id);
        if (!s)
            return Result::InvalidHandle;
        GroupData* group = System::Impl::Resolve(s->Groups, m_Id);
        s->Note("group:{}.release", group ? group->Name : "?");
        if (!group)
            return Result::InvalidHandle;
        // The master group cannot be released.
        if (m_Id.Slot == 0)
            return Result::InvalidParam;
        for (ChannelData& channel : s->Channels)
            if (channel.Live && channel.Group == m_Id.Slot)
                channel.Group = 0;
        System::Impl::Free(*group);
        return Result::OK;
    }

    // ----------------------------------------------------------------- channel

    namespace
    {
        // The system and live channel of a handle, tracing the call on a live
        // system; null for a stale handle.
        template <typename... Args>
        ChannelData* Use(const HandleId& id, System::Impl*& system, fmt::format_string<Args...> call, Args&&... args)
        {
            // A stale channel of a live system is still traced, with its slot in the prefix.
            system = Owner(id);
            if (!system)
                return nullptr;
            if (system->Options.Trace)
                system->Trace.push_back(fmt::format("channel#{}.", id.Slot) +
                                        fmt::format(call, std::forward<Args>(args)...));
            return System::Impl::Resolve(system->Channels, id);
        }

        // Resolves without tracing, for the getters.
        const ChannelData* Peek(const HandleId& id)
        {
            System::Impl* system = Owner(id);
            return system ? System::Impl::Resolve(system->Channels, id) : nullptr;
        }
    }

    Result Channel::setVolume(float volume)
    {
        System::Impl* s = nullptr;
        ChannelData* c = Use(m_Id, s, "setVolume({})", volume);
        if (!c)
            return Result::InvalidHandle;
        // Also changes how quiet the channel counts as when TakeChannel chooses one to steal.
        c->Volume = volume;
        return Result::OK;
    }

    Result Channel::getVolume(float* volume) const
    {
        const ChannelData* c = Peek(m_Id);
        if (!c)
            return Result::InvalidHandle;
        if (volume)
            *volume = c->Volume;
        return Result::OK;
    }

    Result Channel::setPitch(float pitch)
    {
        System::Impl* s = nullptr;
        ChannelData* c = Use(m_Id, s, "setPitch({})", pitch);
        if (!c)
            return Result::InvalidHandle;
        // Scales the step MixChannel derives from the sound's rate; values below 0 stop the
        // cursor.
        c->Pitch = pitch;
        return Result::OK;
    }

    Result Channel::getPitch(float* pitch) const
    {
        const ChannelData* c = Peek(m_Id);
        if (!c)
            return Result::InvalidHandle;
        if (pitch)
            *pitch = c->Pitch;
        return Result::OK;
    }

    Result Channel::setPaused(bool paused)
    {
        System::Impl* s = nullptr;
        ChannelData* c = Use(m_Id, s, "setPaused({})", paused);
        if (!c)
            return Result::InvalidHandle;
        // A paused channel keeps its slot and cursor but is skipped by update, so its fades are
        // not applied while paused.
        c->Paused = paused;
        return Result::OK;
    }

    Result Channel::getPaused(bool* paused) const
    {
        const ChannelData* c = Peek(m_Id);
        // A stale handle reports false as well as InvalidHandle.
        if (paused)
            *paused = c && c->Paused;
        return c ? Result::OK : Result::InvalidHandle;
    }

    Result Channel::stop()
    {
        System::Impl* s = nullptr;
        ChannelData* c = Use(m_Id, s, "stop");
        if (!c)
            return Result::InvalidHandle;
        // Freed at once; the handle is stale from here on.
        s->FreeChannel(*c);
        return Result::OK;
    }

    Result Channel::isPlaying(bool* playing) const
    {
        System::Impl* s = nullptr;
        const ChannelData* c = Use(m_Id, s, "isPlaying");
        // A channel whose sound ended has been freed by the mixer, so it reports false with
        // InvalidHandle.
        if (playing)
            *playing = c != nullptr;
        return c ? Result::OK : Result::InvalidHandle;
    }

    Result Channel::set3DAttributes(const Vector* position, const Vector* velocity)
    {
        System::Impl* s = nullptr;
        ChannelData* c = Use(m_Id, s, "set3DAttributes({}, {})", VectorText(position), VectorText(velocity));
        if (!c)
            return Result::InvalidHandle;
        // A null pointer leaves that attribute unchanged; position is used only for sounds with
        // k3D.
        if (position)
            c->Position = *position;
        if (velocity)
            c->Velocity = *velocity;
        return Result::OK;
    }

    Result Channel::getDSPClock(uint64_t* dspClock, uint64_t* parentClock) const
    {
        System::Impl* s = nullptr;
        const ChannelData* c = Use(m_Id, s, "getDSPClock");
        if (!c)
            return Result::InvalidHandle;
        // Both outputs get the system clock, the clock fade points are measured against.
        if (dspClock)
            *dspClock = s->Clock;
        if (parentClock)
            *parentClock = s->Clock;
        return Result::OK;
    }

    // Example: with clock C, points (C, 1) and (C + 48,000, 0) fade the channel out over one
    // second and then hold it silent.
    Result Channel::addFadePoint(uint64_t dspClock, float volume)
    {
        System::Impl* s = nullptr;
        ChannelData* c = Use(m_Id, s, "addFadePoint({}, {})", dspClock, volume);
        if (!c)
            return Result::InvalidHandle;
        // A point at the clock of an earlier one goes after it.
        auto at = std::upper_bound(c->Fades.begin(), c->Fades.end(), dspClock,
                                   [](uint64_t clock, const FadePoint& p) { return clock < p.Clock; });
        // A point earlier than the clock still shapes the curve between itself and the next point.
        c->Fades.insert(at, FadePoint{dspClock, volume});
        return Result::OK;
    }

    Result Channel::getChannelGroup(ChannelGroup* group) const
    {
        System::Impl* s = Owner(m_Id);
        const ChannelData* c = s ? System::Impl::Resolve(s->Channels, m_Id) : nullptr;
        if (group)
            *group = ChannelGroup();
        if (!c)
            return Result::InvalidHandle;
        if (group)
            group->m_Id = s->MakeId(s->Groups, c->Group);
        return Result::OK;
    }

    Result Channel::getCurrentSound(Sound* sound) const
    {
        System::Impl* s = Owner(m_Id);
        const ChannelData* c = s ? System::Impl::Resolve(s->Channels, m_Id) : nullptr;
        if (sound)
            *sound = Sound();
        if (!c)
            return Result::InvalidHandle;
        if (sound)
            sound->m_Id = s->MakeId(s->Sounds, c->Sound);
        return Result::OK;
    }
}
