/*
 * Builds the scripts behind AudioNode kinds. s_Kinds gives each kind its title and pins, and
 * CreateNode turns a type string into a node through that table. CreateScript asks MakeScript for
 * the kind's script and registers it for the entity under the node's ID. Sound calls go through
 * the global audio engine and sound manager. Each path checks for a missing engine first, then
 * either does nothing or yields a volume of 0.
 */
#include "Vantor/Blueprint/Node/AudioNode.h"

#include <algorithm>
#include <string>

#include "Vantor/Audio/AudioEngine.h"
#include "Vantor/Audio/SoundManager.h"
#include "Vantor/Blueprint/Node/ComponentNodes.h"
#include "Vantor/ECS/Components/AudioSource.h"

namespace Vantor
{
    namespace
    {
        using Kind = AudioNode::Type;
        using Audio::g_AudioEngine;
        using ECS::AudioSource;
        using NodeScript::MakeNodeScript;
        namespace Layer = Platform::AudioLayer;
        using namespace KindPins;

        constexpr PinSpec Volume{"vol", PinType::Float};
        constexpr PinSpec Bus{"bus", PinType::String};

        // Ten rows in the same order as AudioNode::Type's kinds before END, each giving the title,
        // input pins and output pins. For example, "Get Master Vol" has no inputs and one "vol"
        // output, while "Set Bus Vol" takes a flow, a bus name and a volume.
        const NodeKindTable<AudioNode> s_Kinds{{
            {"Play Clip", {Flow, {"clip", PinType::String}, Volume}, {Flow}},
            {"Play Source", {Flow, Unnamed(PinType::Entity)}, {Flow}},
            {"Stop Source", {Flow, Unnamed(PinType::Entity)}, {Flow}},
            {"Stop all sounds", {Flow}, {Flow}},
            {"Get Master Vol", {}, {Volume}},
            {"Set Master Vol", {Flow, Volume}, {Flow}},
            {"Get SFX Bus", {}, {Unnamed(PinType::String)}},
            {"Get BGM Bus", {}, {Unnamed(PinType::String)}},
            {"Get Bus Vol", {Bus}, {Volume}},
            {"Set Bus Vol", {Flow, Bus, Volume}, {Flow}},
        }};

        // Volumes below 0 are raised to 0; those above 1 are passed on.
        float Audible(float volume) { return std::max(volume, 0.0f); }

        // Plays the registered sound once at the volume, with the settings of
        // a plain clip: pitch 1, no fades, at the origin, not looped.
        void PlayClip(const std::string& clip, float volume)
        {
            // A missing engine, a missing sound manager or a name with no registered sound plays
            // nothing and logs nothing.
            if (!g_AudioEngine || !Audio::g_SoundManager || !Audio::g_SoundManager->HasSound(clip))
                return;
            Audio::SoundDefinition settings;
            settings.Volume = volume;
            settings.Pitch = 1.0f;
            settings.FadeIn = 0.0f;
            settings.FadeOut = 0.0f;
            settings.Position = {0.0f, 0.0f, 0.0f};
            settings.MinDistance = 0.0f;
            settings.MaxDistance = 500.0f;
            g_AudioEngine->PlaySound(Audio::g_SoundManager->GetSoundID(clip), settings);
        }

        // The volume of the master channel group, or 0 when there is no engine or sound system.
        float MasterVolume()
        {
            if (!g_AudioEngine || !g_AudioEngine->SoundSystem)
                return 0.0f;
            Layer::ChannelGroup master;
            g_AudioEngine->SoundSystem->getMasterChannelGroup(&master);
            float volume = 0.0f;
            master.getVolume(&volume);
            return volume;
        }

        // The volume of the bus's channel group (exact name); 0 for a name
        // that names no bus.
        float BusVolume(const std::string& bus)
        {
            if (!g_AudioEngine)
                return 0.0f;
            const auto found = g_AudioEngine->Buses.find(bus);
            // A bus entry that holds null is treated like a name with no bus.
            if (found == g_AudioEngine->Buses.end() || !found->second)
                return 0.0f;
            float volume = 0.0f;
            found->second->Group.getVolume(&volume);
            return volume;
        }

        // Play Source and Stop Source only set the AudioSource's IsActive flag through
        // ComponentFlow; they make no call on the audio engine themselves.
        Scope<NodeScript::INodeScript> SetSourceActive(bool active)
        {
            return ComponentFlow<AudioSource>([active](AudioSource& source) { source.IsActive = active; });
        }

        // Only the END kind falls past the switch, so it gets no script and the node registers
        // nullptr.
        Scope<NodeScript::INodeScript> MakeScript(Kind kind)
        {
            switch (kind)
            {
            case Kind::PlayAudioClip:
                return MakeNodeScript<void(std::string, float)>(&PlayClip);
            case Kind::PlayAudioSource:
                return SetSourceActive(true);
            case Kind::StopAudioSource:
                return SetSourceActive(false);
            case Kind::StopAllSounds:
                return MakeNodeScript<void()>([] {
                    if (g_AudioEngine)
                        g_AudioEngine->StopAllChannels();
                });
            case Kind::GetMasterVolume:
                return MakeValueScript<float>(&MasterVolume);
            case Kind::SetMasterVolume:
                // Audible clamps only the low end: -0.5 becomes 0, while 1.5 reaches the engine
                // unchanged.
                return MakeNodeScript<void(float)>([](float volume) {
                    if (g_AudioEngine)
                        g_AudioEngine->SetMasterVolume(Audible(volume));
                });
            case Kind::GetSFXBus:
                // The two bus getters output fixed names, which can feed the bus pin of Get Bus
                // Vol or Set Bus Vol.
                return CreateScope<NodeScript::DataNodeScript<std::string>>("SFX");
            case Kind::GetBGMBus:
                return CreateScope<NodeScript::DataNodeScript<std::string>>("BGM");
            case Kind::GetBusVolume:
                // BusVolume looks the name up exactly, so "sfx" finds no bus and reads 0.
                return MakeValueScript<float, std::string>(&BusVolume);
            case Kind::SetBusVolume:
                return MakeNodeScript<void(std::string, float)>([](const std::string& bus, float volume) {
                    if (g_AudioEngine)
                        g_AudioEngine->SetBusVolume(bus, Audible(volume));
                });
            case Kind::END:
                break;
            }
            return nullptr;
        }
    }

    // The kind and its pins come from s_Kinds under the Audio category.
    Scope<Node> AudioNode::CreateNode(const std::string& typeString)
    {
        return CreateKindNode<AudioNode>(typeString, NodeCategory::Audio, s_Kinds);
    }

    // For Kind END, MakeScript yields nullptr, and that null is what gets registered.
    NodeScript::INodeScript* AudioNode::CreateScript(uint32_t entity)
    {
        return RegisterNodeScript(entity, ID, MakeScript(Kind));
    }

    std::string AudioNode::GetTypeInString() const { return std::string(EnumName(Kind)); }
}
