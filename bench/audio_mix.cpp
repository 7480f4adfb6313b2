// Mixing 128 playing channels for one second of audio (48,000 frames): the
// sound layer alone, in one update or in 60 frame-sized updates, and the
// audio engine's frame (state steps and mixing) over a second of 60 frames.
// The channels loop one-second sounds: mono at 44,100 Hz (resampled), stereo
// at 48,000 Hz, 2-D and 3-D, at several pitches.
// "realtime" is the seconds of audio mixed per second of wall time.

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <vector>

#include <sndfile.h>

#include "Platform/Audio/AudioLayer.h"
#include "Vantor/Audio/AudioEngine.h"

namespace
{
    namespace fs = std::filesystem;
    namespace Layer = Vantor::Platform::AudioLayer;

    // Every channel loops its sound, so each benchmark checks at its end that all 128 are still
    // playing.
    constexpr int kChannels = 128;

    // Writes one second of audio (rate frames) as a float WAV in the temp folder, replacing any
    // file of that name, and returns its path.
    fs::path WriteSine(const char* name, int channels, int rate)
    {
        const fs::path path = fs::temp_directory_path() / name;
        std::vector<float> samples(static_cast<size_t>(rate) * channels);
        for (size_t i = 0; i < samples.size(); ++i)
            samples[i] = 0.25f * std::sin(static_cast<float>(i / channels) * 0.05f);
        SF_INFO info{};
        info.channels = channels;
        info.samplerate = rate;
        info.format = SF_FORMAT_WAV | SF_FORMAT_FLOAT;
        SNDFILE* file = sf_open(path.string().c_str(), SFM_WRITE, &info);
        sf_writef_float(file, samples.data(), rate);
        sf_close(file);
        return path;
    }

    // The mix goes nowhere and the clock is driven by the benchmark.
    void Quiet(int64_t framesPerUpdate)
    {
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        Layer::SetSystemOptions({.Trace = false, .Capture = false, .ManualClock = framesPerUpdate});
    }

    void SetRealtime(benchmark::State& state)
    {
        // kIsRate divides the iteration count by elapsed wall time, and each iteration mixes one
        // second, which gives seconds of audio per second.
        state.counters["realtime"] = benchmark::Counter(static_cast<double>(state.iterations()),
                                                        benchmark::Counter::kIsRate);
    }

    void BM_LayerMixOneSecond(benchmark::State& state)
    {
        // range(0) is 1 or 60; each update mixes kMixRate / updates frames, so the updates of one
        // iteration add up to one second (60 updates of 800 frames at 48,000 Hz).
        const int64_t updates = state.range(0);
        Quiet(Layer::kMixRate / updates);
        const fs::path mono = WriteSine("vantor_bench_mono.wav", 1, 44100);
        const fs::path stereo = WriteSine("vantor_bench_stereo.wav", 2, 48000);
        Layer::System* system = nullptr;
        Layer::System_Create(&system);
        system->init(kChannels, Layer::kInitNormal, nullptr);
        // Mono 2-D, stereo 2-D and mono 3-D; channel i plays sounds[i % 3].
        Layer::Sound sounds[3];
        system->createSound(mono.string().c_str(), Layer::k2D | Layer::kLoopNormal, nullptr, &sounds[0]);
        system->createSound(stereo.string().c_str(), Layer::k2D | Layer::kLoopNormal, nullptr, &sounds[1]);
        system->createSound(mono.string().c_str(), Layer::k3D | Layer::kLoopNormal, nullptr, &sounds[2]);
        for (int i = 0; i < kChannels; ++i)
        {
            Layer::Channel channel;
            system->playSound(sounds[i % 3], {}, false, &channel);
            channel.setVolume(0.5f);
            // Pitch rises 0.005 per channel, from 0.75 on channel 0 to 1.385 on channel 127.
            channel.setPitch(0.75f + 0.005f * static_cast<float>(i));
            // x cycles from -3 to 3 every 7 channels, with z fixed at 2.
            const Layer::Vector position{static_cast<float>(i % 7) - 3.0f, 0.0f, 2.0f};
            channel.set3DAttributes(&position, nullptr);
            // Volume fades from silence at point 0 up to 0.5 at point 24000.
            channel.addFadePoint(0, 0.0f);
            channel.addFadePoint(24000, 0.5f);
        }
        for (auto _ : state)
        {
            for (int64_t u = 0; u < updates; ++u)
                system->update();
            // Uses the clock after the updates so the benchmark library counts the work as used.
            benchmark::DoNotOptimize(system->clock());
        }
        if (system->channelsPlaying() != kChannels)
            state.SkipWithError("channels ended");
        SetRealtime(state);
        system->release();
    }
    BENCHMARK(BM_LayerMixOneSecond)->Arg(1)->Arg(60)->Unit(benchmark::kMillisecond);

    void BM_EngineOneSecond(benchmark::State& state)
    {
        // Frames the size of one of 60 updates per second, matching the 60 engine updates of each
        // iteration.
        Quiet(Layer::kMixRate / 60);
        const fs::path mono = WriteSine("vantor_bench_mono.wav", 1, 44100);
        Vantor::Audio::AudioEngine engine;
        Vantor::Audio::SoundEntry entry;
        entry.FilePath = mono;
        entry.SoundBus = "SFX";
        entry.IsLooped = true;
        entry.Is3D = true;
        // One registered and loaded sound is shared by all 128 plays, each with its own pitch and
        // position.
        const int64_t sound = engine.RegisterSound(entry);
        engine.LoadSound(sound);
        for (int i = 0; i < kChannels; ++i)
        {
            Vantor::Audio::SoundDefinition definition;
            definition.Pitch = 0.75f + 0.005f * static_cast<float>(i);
            definition.Position = {static_cast<float>(i % 7) - 3.0f, 0.0f, 2.0f};
            engine.PlaySound(sound, definition);
        }
        for (auto _ : state)
            for (int frame = 0; frame < 60; ++frame)
                engine.Update();
        // The check reads the engine's sound system, the same layer that mixes the channels.
        if (engine.SoundSystem->channelsPlaying() != kChannels)
            state.SkipWithError("channels ended");
        SetRealtime(state);
    }
    BENCHMARK(BM_EngineOneSecond)->Unit(benchmark::kMillisecond);
}

BENCHMARK_MAIN();
