#pragma once

#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "Vantor/Core.h"

namespace Vantor::Audio
{
    struct SoundEntry;

    // The process-wide sound registry: the names that projects, components and
    // game code use for the audio engine's sound ids, the sound files found in
    // the project's "Sounds" folder and the bus names.
    class SoundManager
    {
    public:
        // Appends the path to the sound files unless it is listed; true when appended.
        bool AddSoundFile(const std::string& path);
        // Whether the name is registered.
        bool HasSound(const std::string& name) const;
        // The sound id registered under the name; -1 (warned) for a name that
        // is not registered.
        int64_t GetSoundID(const std::string& name) const;
        // The entry of the registered name in the audio engine; null (warned
        // like GetSoundID) for a name that is not registered, or without an
        // audio engine.
        const SoundEntry* GetSoundEntry(const std::string& name) const;

        std::vector<std::string> SoundFiles;
        // Name to sound id. A name is entered only when absent, and then also
        // appended to SoundNames.
        std::unordered_map<std::string, int64_t> SoundIDs;
        std::vector<std::string> SoundNames; // in registration order
        std::vector<std::string> BusNames{"NONE", "SFX", "BGM"};
    };

    extern Scope<SoundManager> g_SoundManager;
}
