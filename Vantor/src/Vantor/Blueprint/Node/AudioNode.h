#pragma once

#include <cstdint>
#include <string>

#include "Vantor/Blueprint/Node/Node.h"

namespace Vantor
{
    // Plays a registered sound by name, starts and stops an entity's
    // AudioSource, stops every sound, and reads and sets the volume of the
    // master output and of the "SFX" and "BGM" buses. Nothing is logged.
    class AudioNode : public Node
    {
    public:
        enum class Type : int32_t
        {
            PlayAudioClip = 0,
            PlayAudioSource,
            StopAudioSource,
            StopAllSounds,
            GetMasterVolume,
            SetMasterVolume,
            GetSFXBus,
            GetBGMBus,
            GetBusVolume,
            SetBusVolume,
            END,
        };

        static Scope<Node> CreateNode(const std::string& typeString);
        NodeScript::INodeScript* CreateScript(uint32_t entity) override;
        std::string GetTypeInString() const override;

        Type Kind = Type::END;
    };
}
