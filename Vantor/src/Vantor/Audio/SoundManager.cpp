/*
 * Answers name-based questions about registered sounds from the registry's own tables, and fetches
 * a sound's entry from the process-wide audio engine using the stored id. AddSoundFile keeps
 * SoundFiles free of duplicates with a linear search, so each call costs time in proportion to the
 * list's length.
 */
#include "Vantor/Audio/SoundManager.h"

#include <algorithm>

#include "Vantor/Audio/AudioEngine.h"
#include "Vantor/Log.h"

namespace Vantor::Audio
{
    Scope<SoundManager> g_SoundManager;

    bool SoundManager::AddSoundFile(const std::string& path)
    {
        if (std::find(SoundFiles.begin(), SoundFiles.end(), path) != SoundFiles.end())
            return false;
        SoundFiles.push_back(path);
        return true;
    }

    bool SoundManager::HasSound(const std::string& name) const
    {
        return SoundIDs.find(name) != SoundIDs.end();
    }

    int64_t SoundManager::GetSoundID(const std::string& name) const
    {
        auto found = SoundIDs.find(name);
        if (found == SoundIDs.end())
        {
            VANTOR_CORE_WARN("SoundManager::GetSoundID - Sound {0} is not registered", name);
            return -1;
        }
        return found->second;
    }

    const SoundEntry* SoundManager::GetSoundEntry(const std::string& name) const
    {
        const int64_t id = GetSoundID(name);
        // The -1 test skips the engine after GetSoundID has already warned. Without an engine,
        // even a registered name gives null.
        return id != -1 && g_AudioEngine ? g_AudioEngine->GetSoundEntry(id) : nullptr;
    }
}
