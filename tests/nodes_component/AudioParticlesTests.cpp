// Audio kinds with the audio engine and the sound registry, and particles
// kinds on targets with a ParticleEmitter.

#include "ComponentNodeSupport.h"

#include <functional>
#include <set>
#include <variant>

#include "Vantor/Audio/AudioEngine.h"
#include "Vantor/Audio/SoundManager.h"
#include "Vantor/ECS/Components/AudioSource.h"
#include "Vantor/ECS/Components/ParticleEmitter.h"

using namespace ComponentNodeTest;
using Vantor::Audio::g_AudioEngine;
using Vantor::ECS::EntityID;
using Vantor::ECS::ParticleEmitter;

namespace
{
    class AudioNodeTest : public Fixture
    {
    protected:
        // Registers a sound under the name (no file is read until it plays).
        int64_t Register(const std::string& name, const std::string& bus = "SFX")
        {
            // Registers the entry with the engine and stores the engine's id under the name in the
            // sound manager. The name is also appended to its name list, so nodes can find the
            // sound by name.
            Vantor::Audio::SoundEntry entry;
            entry.SoundName = name;
            entry.SoundBus = bus;
            entry.FilePath = name + ".wav";
            const int64_t id = g_AudioEngine->RegisterSound(entry);
            Vantor::Audio::g_SoundManager->SoundIDs[name] = id;
            Vantor::Audio::g_SoundManager->SoundNames.push_back(name);
            return id;
        }

        // The ids of the engine's channels whose stop was requested, and of the others.
        std::pair<std::set<int64_t>, std::set<int64_t>> StoppedAndPlaying()
        {
            // The first set holds the channels whose stop was requested, and the second holds the
            // rest.
            std::pair<std::set<int64_t>, std::set<int64_t>> split;
            for (const auto& [id, channel] : g_AudioEngine->Channels)
                (channel->StopRequested ? split.first : split.second).insert(id);
            return split;
        }
    };

    class ParticlesNodeTest : public Fixture
    {
    protected:
        ParticleEmitter& Emitter() { return *Get<ParticleEmitter>(m_Entity); }
        INodeScript& On(const char* type, const Value& value)
        {
            // The value goes to input 0 and the fixture's entity to input 1.
            return Bind(Bind(Script("Particles", type), 0, value), 1, m_Entity);
        }

        void SetUp() override
        {
            Fixture::SetUp();
            m_Entity = Make();
            Add(m_Entity, ParticleEmitter{});
        }

        EntityID m_Entity = 0;
    };
}

// Negative volumes are raised to 0; volumes above 1 pass unchanged.
TEST_F(AudioNodeTest, MasterVolumeIsClampedAtZeroButNotAboveOne)
{
    INodeScript& get = Script("Audio", "GetMasterVolume");
    // The master volume starts at 1.
    EXPECT_TRUE(SameValue(Pull(get), 1.0f));
    INodeScript& set = Script("Audio", "SetMasterVolume");
    const std::pair<float, float> cases[] = {{-0.5f, 0.0f}, {1.5f, 1.5f}, {0.25f, 0.25f}};
    for (const auto& [volume, expected] : cases)
    {
        SCOPED_TRACE(volume);
        Run(Bind(set, 0, volume));
        EXPECT_TRUE(SameValue(Pull(get), expected));
    }
    // Problems() returns the warnings and errors and clears the log, so this checks every run
    // above.
    EXPECT_EQ(Problems(), Strings{});
}

TEST_F(AudioNodeTest, BusVolumesByExactNameAndUnknownBusesGiveZero)
{
    INodeScript& sfx = Script("Audio", "GetSFXBus");
    EXPECT_TRUE(SameValue(Pull(sfx), std::string("SFX")));
    EXPECT_TRUE(SameValue(Pull(Script("Audio", "GetBGMBus")), std::string("BGM")));

    // Set Bus Vol fed by Get SFX Bus sets that group; Get Bus Vol reads it.
    INodeScript& set = Script("Audio", "SetBusVolume");
    // Input 0 is linked to output 0 of the GetSFXBus script, so set pulls its bus name from that
    // node.
    set.SetInput(0, &sfx, 0);
    Run(Bind(set, 1, 0.25f));
    INodeScript& get = Script("Audio", "GetBusVolume");
    get.SetInput(0, &sfx, 0);
    EXPECT_TRUE(SameValue(Pull(get), 0.25f));
    EXPECT_TRUE(SameValue(Pull(Bind(Script("Audio", "GetBusVolume"), 0, std::string("BGM"))), 1.0f));
    // Binding input 0 replaces the link to sfx. As with the master volume, -2 is raised to 0.
    Run(Bind(Bind(set, 0, std::string("BGM")), 1, -2.0f));
    EXPECT_TRUE(SameValue(Pull(Bind(Script("Audio", "GetBusVolume"), 0, std::string("BGM"))), 0.0f));

    // Names must match exactly, so lower-case sfx and the empty name count as unknown. Reading
    // them gives 0 and setting them changes nothing. The engine still has two buses and nothing is
    // logged.
    for (const char* unknown : {"sfx", "NONE", "", "Music"})
    {
        SCOPED_TRACE(unknown);
        EXPECT_TRUE(SameValue(Pull(Bind(Script("Audio", "GetBusVolume"), 0, std::string(unknown))), 0.0f));
        Run(Bind(Bind(set, 0, std::string(unknown)), 1, 0.5f));
    }
    EXPECT_TRUE(SameValue(Pull(get), 0.25f)) << "unknown buses change nothing";
    EXPECT_EQ(g_AudioEngine->Buses.size(), 2u);
    EXPECT_EQ(Problems(), Strings{});
}

TEST_F(AudioNodeTest, PlayClipStartsAChannelPerRunAndStopAllStopsOnlyEarlierOnes)
{
    const int64_t boom = Register("Boom");
    // Plays Boom with volume 0 from input 1.
    INodeScript& play = Bind(Bind(Script("Audio", "PlayAudioClip"), 0, std::string("Boom")), 1, 0.0f);
    for (int run = 0; run < 3; ++run)
        Run(play);
    // Each run starts its own channel. Pitch, maximum distance and looping come from defaults, and
    // the volume comes from the input.
    ASSERT_EQ(g_AudioEngine->Channels.size(), 3u);
    for (const auto& [id, channel] : g_AudioEngine->Channels)
    {
        EXPECT_EQ(channel->SoundID, boom);
        EXPECT_EQ(channel->Definition.Volume, 0.0f) << "a silent channel still plays";
        EXPECT_EQ(channel->Definition.Pitch, 1.0f);
        EXPECT_EQ(channel->Definition.MaxDistance, 500.0f);
        EXPECT_FALSE(channel->Definition.IsLooped);
    }
    const auto [none, earlier] = StoppedAndPlaying();
    EXPECT_TRUE(none.empty());

    // StopAllSounds marks the three earlier channels. The channel started after it plays on.
    Run(Script("Audio", "StopAllSounds"));
    Run(play);
    const auto [stopped, playing] = StoppedAndPlaying();
    EXPECT_EQ(stopped, earlier);
    EXPECT_EQ(playing.size(), 1u);

    // A name that is not registered plays nothing.
    const int64_t nextChannel = g_AudioEngine->NextChannelID;
    Run(Bind(play, 0, std::string("boom")));
    // An unchanged NextChannelID shows that no channel was allocated for boom, which differs from
    // Boom only in case.
    EXPECT_EQ(g_AudioEngine->NextChannelID, nextChannel);
    EXPECT_EQ(g_AudioEngine->Channels.size(), 4u);
    EXPECT_EQ(Problems(), Strings{});
}

TEST_F(AudioNodeTest, PlayAndStopSourceSwitchIsActive)
{
    const EntityID entity = Make();
    Add(entity, Vantor::ECS::AudioSource{});
    Run(Bind(Script("Audio", "PlayAudioSource"), 0, entity));
    EXPECT_TRUE(Get<Vantor::ECS::AudioSource>(entity)->IsActive);
    Run(Bind(Script("Audio", "StopAudioSource"), 0, entity));
    EXPECT_FALSE(Get<Vantor::ECS::AudioSource>(entity)->IsActive);

    // An unbound entity input reads as entity 0, which the fixture keeps for the whole suite.
    Add(0u, Vantor::ECS::AudioSource{});
    Run(Script("Audio", "PlayAudioSource"));
    EXPECT_TRUE(Get<Vantor::ECS::AudioSource>(0)->IsActive) << "unbound is entity 0";
}

// Truncation toward zero; an unbound rate is 0.
TEST_F(ParticlesNodeTest, EmissionRateIsTruncatedTowardZero)
{
    // 2.9 truncates to 2, -1.5 to -1 and 0.99 to 0. The empty case leaves the rate unbound and
    // gives 0. 1e20 gives the largest int32_t value.
    const std::pair<Value, int32_t> cases[] = {
        {2.9f, 2}, {-1.5f, -1}, {0.99f, 0}, {7.0f, 7}, {std::monostate{}, 0}, {1e20f, 2147483647},
    };
    for (const auto& [rate, expected] : cases)
    {
        SCOPED_TRACE(Describe(rate));
        // The rate is reset to 5 on every row, so a result of 0 shows that the node wrote it.
        Emitter().EmissionRate = 5;
        INodeScript& set = Bind(Script("Particles", "SetEmissionRate"), 1, m_Entity);
        // Source gives a null pointer for an empty value, so the empty row leaves input 0 unbound.
        if (!std::holds_alternative<std::monostate>(rate))
            Bind(set, 0, rate);
        Run(set);
        EXPECT_EQ(Emitter().EmissionRate, expected);
    }
    EXPECT_EQ(Problems(), Strings{});
}

TEST_F(ParticlesNodeTest, ColourAndSizeSettersSwitchTheirLifetimeBlendOn)
{
    const Vec4 colour{0.1f, 0.2f, 0.3f, 0.4f};
    const Vec3 size{1.0f, 2.0f, 3.0f};
    // Each row holds the node type, its input, a check that the field was written, and the blend
    // switch the node must turn on (null when it turns on none).
    struct Case
    {
        const char* Type;
        Value Input;
        std::function<bool(const ParticleEmitter&)> Written;
        bool ParticleEmitter::*Switch;
    };
    const Case cases[] = {
        {"SetStartColour1", colour, [&](const ParticleEmitter& e) { return e.StartColour1 == colour; },
         &ParticleEmitter::EnableColor},
        {"SetStartColour2", colour, [&](const ParticleEmitter& e) { return e.StartColour2 == colour; },
         &ParticleEmitter::EnableColor},
        {"SetEndColour", colour, [&](const ParticleEmitter& e) { return e.EndColour == colour; },
         &ParticleEmitter::EnableColor},
        {"SetStartSize", size, [&](const ParticleEmitter& e) { return e.StartSize == size; },
         &ParticleEmitter::EnableSizeOverLifetime},
        {"SetEndSize", size, [&](const ParticleEmitter& e) { return e.EndSize == size; },
         &ParticleEmitter::EnableSizeOverLifetime},
        {"SetSpeed", 4.5f, [](const ParticleEmitter& e) { return e.Speed == 4.5f; }, nullptr},
        {"SetEmissionDirection", size, [&](const ParticleEmitter& e) { return e.Velocity == size; }, nullptr},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.Type);
        // The emitter is reset on every row, so both switches start from their defaults and only
        // this setter's effect is seen.
        Emitter() = ParticleEmitter{};
        Run(On(c.Type, c.Input));
        EXPECT_TRUE(c.Written(Emitter()));
        if (c.Switch)
        {
            EXPECT_TRUE(Emitter().*c.Switch);
        }
        // No setter turns on a switch that is not its own. Speed and direction turn on neither
        // switch.
        EXPECT_FALSE(Emitter().EnableColor && c.Switch != &ParticleEmitter::EnableColor);
        EXPECT_FALSE(Emitter().EnableSizeOverLifetime && c.Switch != &ParticleEmitter::EnableSizeOverLifetime);
    }
}

// Only the shapes with a radius take it; no shape changes its kind.
TEST_F(ParticlesNodeTest, RadiusIsSetOnlyForShapesThatHaveOne)
{
    using Vantor::ECS::EmitterShape;
    struct Case
    {
        EmitterShape Shape;
        bool Takes;
    };
    const Case cases[] = {
        {EmitterShape::POINT, false}, {EmitterShape::BOX, false},   {EmitterShape::SPHERE, true},
        {EmitterShape::CONE, false},  {EmitterShape::CIRCLE, true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(static_cast<int>(c.Shape));
        // The shape variant and CurrentType are set together, and the check below confirms that
        // the variant's index equals the enum value.
        Emitter().Shape = Vantor::ECS::MakeEmitterShape(c.Shape);
        Emitter().CurrentType = c.Shape;
        Run(On("SetEmitterRadius", 3.0f));
        EXPECT_EQ(Emitter().Shape.index(), static_cast<size_t>(c.Shape));
        EXPECT_EQ(Emitter().CurrentType, c.Shape);
        // Reads Radius from alternatives that have such a member and gives -1 for the others.
        const float radius = std::visit(
            [](const auto& shape) {
                if constexpr (requires { shape.Radius; })
                    return shape.Radius;
                else
                    return -1.0f;
            },
            Emitter().Shape);
        // The cone has a Radius that keeps the 1 it had before the node ran. Point and box have no
        // Radius, so they read -1.
        const float unchanged = c.Shape == EmitterShape::CONE ? 1.0f : -1.0f;
        EXPECT_EQ(radius, c.Takes ? 3.0f : unchanged);
    }
    EXPECT_EQ(Problems(), Strings{}) << "a shape without radius is no fault";
}
