#pragma once

// Shared helpers of the audio tests: sound files written on the spot and the
// sound layer's options for the systems a test creates.

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "Platform/Audio/AudioLayer.h"
#include "Vantor/Audio/AudioEngine.h"

namespace AudioTest
{
    namespace fs = std::filesystem;
    namespace Layer = Vantor::Platform::AudioLayer;

    // Writes interleaved float samples with libsndfile; format is a libsndfile
    // format word (32-bit float wave by default). False when it cannot.
    bool WriteSound(const fs::path& path, const std::vector<float>& samples, int channels, int rate,
                    int format = 0);

    // A sound entry named after its file.
    struct EntrySettings
    {
        std::string Bus = "SFX";
        bool Is3D = false;
        bool Preloaded = true;
        bool Looped = false;
        bool Streaming = false;
    };
    Vantor::Audio::SoundEntry MakeEntry(const fs::path& file, const EntrySettings& settings);

    // Systems created while this lives trace their calls, keep their mix in
    // memory and mix framesPerUpdate frames per update.
    class LayerOptions
    {
    public:
        explicit LayerOptions(int64_t framesPerUpdate = 0);
        ~LayerOptions();
        LayerOptions(const LayerOptions&) = delete;
        LayerOptions& operator=(const LayerOptions&) = delete;

    private:
        Layer::SystemOptions m_Saved;
    };

    // The trace lines from the first one equal to first, up to (not including)
    // the first later one that starts with stop; empty when first is absent.
    std::vector<std::string> TraceFrom(const std::vector<std::string>& trace, const std::string& first,
                                       const std::string& stop);
}
