/*
 * Helpers for the audio tests. They write sample files through libsndfile, build sound entries
 * from settings, switch the sound layer's system options for a test's lifetime, and cut a slice
 * out of a call trace.
 */
#include "AudioTestSupport.h"

#include <algorithm>

#include <sndfile.h>

namespace AudioTest
{
    bool WriteSound(const fs::path& path, const std::vector<float>& samples, int channels, int rate, int format)
    {
        SF_INFO info{};
        info.channels = channels;
        info.samplerate = rate;
        info.format = format ? format : (SF_FORMAT_WAV | SF_FORMAT_FLOAT);
        SNDFILE* file = sf_open(path.string().c_str(), SFM_WRITE, &info);
        if (!file)
            return false;
        // Samples are interleaved, so 4 stereo samples make 2 frames; the write counts only if
        // every frame went out.
        const sf_count_t frames = static_cast<sf_count_t>(samples.size()) / channels;
        const bool written = sf_writef_float(file, samples.data(), frames) == frames;
        // The file is closed even after a short write, and a failed close also gives false.
        return sf_close(file) == 0 && written;
    }

    Vantor::Audio::SoundEntry MakeEntry(const fs::path& file, const EntrySettings& settings)
    {
        Vantor::Audio::SoundEntry entry;
        entry.FilePath = file;
        entry.SoundName = file.filename().string();
        entry.SoundBus = settings.Bus;
        entry.Is3D = settings.Is3D;
        entry.IsPreloaded = settings.Preloaded;
        entry.IsLooped = settings.Looped;
        entry.IsStreaming = settings.Streaming;
        return entry;
    }

    // The options in force are saved before these are set, and the destructor puts them back, so
    // overlapping instances must end in reverse order of creation.
    LayerOptions::LayerOptions(int64_t framesPerUpdate) : m_Saved(Layer::GetSystemOptions())
    {
        Layer::SetSystemOptions({.Trace = true, .Capture = true, .ManualClock = framesPerUpdate});
    }

    LayerOptions::~LayerOptions()
    {
        Layer::SetSystemOptions(m_Saved);
    }

    std::vector<std::string> TraceFrom(const std::vector<std::string>& trace, const std::string& first,
                                       const std::string& stop)
    {
        auto begin = std::find(trace.begin(), trace.end(), first);
        if (begin == trace.end())
            return {};
        // The search for stop starts after the first match, so the first line is kept even if it
        // also starts with stop; with no stop line the slice runs to the end.
        auto end = std::find_if(begin + 1, trace.end(), [&](const std::string& line) { return line.starts_with(stop); });
        return {begin, end};
    }
}
