// The audio and listener systems on the engine's main world.

#include "AudioTestSupport.h"
#include "Vantor/Audio/AudioEngine.h"
#include "Vantor/ECS/Components/AudioListener.h"
#include "Vantor/ECS/Components/AudioSource.h"
#include "Vantor/ECS/Components/Transform.h"
#include "Vantor/Events/Events.h"
#include "Vantor/Systems/AudioSystem.h"
#include "Vantor/Systems/ListenerSystem.h"
#include "support/EngineTest.h"

using namespace AudioTest;
using Vantor::Audio::ChannelInstance;
using Vantor::Audio::g_AudioEngine;
using Vantor::ECS::AudioListener;
using Vantor::ECS::AudioSource;
using Vantor::ECS::Entity;
using Vantor::ECS::Transform;

namespace
{
    // Scans the manager's registered systems in order and returns the first whose dynamic type is
    // T. It throws std::runtime_error when none matches, so a test that uses an unregistered
    // system fails with a message instead of dereferencing null.
    template <typename T>
    T& FindSystem()
    {
        for (Vantor::ECS::System* system : Vantor::ECS::g_ECSManager->GetSystems())
            if (T* found = dynamic_cast<T*>(system))
                return *found;
        throw std::runtime_error("system not registered");
    }

    // Every test runs on a Scene-level engine with a fresh temporary folder holding two mono 48
    // kHz sounds, written before the test body starts.
    class AudioSystems : public VantorTest::EngineTest
    {
    protected:
        AudioSystems() : EngineTest(VantorTest::EngineLevel::Scene) {}

        void SetUp() override
        {
            EngineTest::SetUp();
            m_Dir = VantorTest::MakeTempDir("AudioSystems");
            // ones.wav is 4800 samples at 48000 Hz, 0.1 s of full-scale signal. blip.wav is 100
            // samples, about 2 ms, far shorter than a 1/60 s frame. That is why a blip started in
            // a frame has already ended by that frame's mix.
            ASSERT_TRUE(WriteSound(m_Dir / "ones.wav", std::vector<float>(4800, 1.0f), 1, 48000));
            ASSERT_TRUE(WriteSound(m_Dir / "blip.wav", std::vector<float>(100, 0.5f), 1, 48000));
        }

        // Registers the file from the test folder with the given flags and returns the engine's id
        // for it. Registering the same file twice gives two separate entries, which is why the
        // first test counts two reads of ones.wav.
        int64_t Register(const std::string& file, bool preloaded, bool looped, bool is3D = false)
        {
            return g_AudioEngine->RegisterSound(
                MakeEntry(m_Dir / file, {.Is3D = is3D, .Preloaded = preloaded, .Looped = looped}));
        }

        // An entity with a source of this sound.
        static Entity Speaker(const std::string& name, int64_t sound, bool active, bool playOnAwake = false)
        {
            Entity entity(name);
            AudioSource source;
            source.soundId = sound;
            source.IsActive = active;
            source.SoundDefinition.PlayOnAwake = playOnAwake;
            // The source is moved into the entity, so later changes go through GetComponent rather
            // than through this local.
            entity.AddComponent(std::move(source));
            return entity;
        }

        static Vantor::ECS::ComponentManager& Components()
        {
            return Vantor::ECS::g_ECSManager->GetComponentManager();
        }
        static Vantor::ECS::AudioSystem& Sources() { return FindSystem<Vantor::ECS::AudioSystem>(); }
        static Vantor::ECS::ListenerSystem& Listeners() { return FindSystem<Vantor::ECS::ListenerSystem>(); }
        static Layer::System& Layer() { return *g_AudioEngine->SoundSystem; }

        // One frame: the systems, then the engine.
        static void Frame()
        {
            // Each frame is a fixed 1/60 s step: listeners first, then sources, then the engine.
            // Within one frame, the engine acts on whatever the source system just requested. The
            // expected state sequences in the tests depend on this order.
            Listeners().OnUpdate(1.0f / 60.0f, Components());
            Sources().OnUpdate(1.0f / 60.0f, Components());
            g_AudioEngine->Update();
        }

        static int32_t State(const AudioSource& source)
        {
            // Returns -1 when no channel has this id. This covers a source that never got an id
            // and a source whose channel the engine has already erased.
            ChannelInstance* channel = g_AudioEngine->FindChannel(source.channelId);
            return channel ? channel->State : -1;
        }

        static size_t Count(const std::string& prefix)
        {
            // Matches by prefix on the layer's recorded calls. A prefix that stops mid-argument,
            // such as system.createSound(ones.wav, therefore counts every call for that file,
            // whatever its other arguments.
            const auto& trace = g_AudioEngine->SoundSystem->trace();
            return static_cast<size_t>(std::count_if(trace.begin(), trace.end(),
                                                     [&](const std::string& l) { return l.starts_with(prefix); }));
        }

        LayerOptions m_Options{800};
        fs::path m_Dir;
    };
}

TEST_F(AudioSystems, PlayOnAwakeSourcesStartOnTheFirstFrame)
{
    // Preloaded and Quiet both register ones.wav as preloaded. Only the first two play on awake,
    // and all three start inactive, so any activation comes from OnBeginPlay.
    Entity preloaded = Speaker("Preloaded", Register("ones.wav", true, true), false, true);
    Entity lazy = Speaker("Lazy", Register("blip.wav", false, true), false, true);
    Entity quiet = Speaker("Quiet", Register("ones.wav", true, true), false, false);

    Sources().OnBeginPlay(Components());
    EXPECT_TRUE(preloaded.GetComponent<AudioSource>()->IsActive);
    EXPECT_TRUE(lazy.GetComponent<AudioSource>()->IsActive);
    EXPECT_FALSE(quiet.GetComponent<AudioSource>()->IsActive);
    // Only the preloaded sounds were read.
    EXPECT_EQ(Count("system.createSound(ones.wav"), 2u);
    // The lazy blip is not read at begin play.
    EXPECT_EQ(Count("system.createSound(blip.wav"), 0u);

    std::vector<int32_t> lazyStates;
    // The lazy source takes three frames: Loading after the first, Ready after the second, Playing
    // after the third. The preloaded one is already playing after the first.
    for (int i = 0; i < 3; ++i)
    {
        Frame();
        lazyStates.push_back(State(*lazy.GetComponent<AudioSource>()));
        if (i == 0)
        {
            EXPECT_EQ(State(*preloaded.GetComponent<AudioSource>()), ChannelInstance::Playing);
        }
    }
    EXPECT_EQ(lazyStates, (std::vector<int32_t>{ChannelInstance::Loading, ChannelInstance::Ready,
                                                ChannelInstance::Playing}));
    // A source that is never activated never takes a channel id.
    EXPECT_EQ(quiet.GetComponent<AudioSource>()->channelId, -1);
}

TEST_F(AudioSystems, SwitchingOffWhileLoadingNeverPlays)
{
    // The source is active from the start without OnBeginPlay, so the first Frame starts a lazy
    // load of the non-looped blip.
    Entity speaker = Speaker("Speaker", Register("blip.wav", false, false), true);
    AudioSource& source = *speaker.GetComponent<AudioSource>();
    Frame();
    EXPECT_EQ(State(source), ChannelInstance::Loading);
    // Switched off while the load is pending. The next frame drops the id at once, the frame after
    // leaves no channel at all, and nothing is ever played.
    source.IsActive = false;
    Frame();
    EXPECT_EQ(source.channelId, -1);
    Frame();
    EXPECT_TRUE(g_AudioEngine->Channels.empty());
    EXPECT_EQ(Count("system.playSound"), 0u);
}

TEST_F(AudioSystems, AnEndedSoundSwitchesItsSourceOffAndTheNextActivationPlays)
{
    Entity speaker = Speaker("Speaker", Register("blip.wav", true, false), true);
    AudioSource& source = *speaker.GetComponent<AudioSource>();
    Sources().OnBeginPlay(Components());
    Frame(); // requested, started, and over within the frame's mix
    Frame(); // stopping
    Frame(); // stopped and erased
    Frame(); // the source sees it gone
    // Once its channel is gone, the source system switches the source off and clears its id.
    EXPECT_FALSE(source.IsActive);
    EXPECT_EQ(source.channelId, -1);

    // Switched off by game code in the frame its channel ended: the source
    // lets go of the channel, so switching it on again plays.
    source.IsActive = true;
    Frame();
    Frame();
    Frame();
    // After these three frames the source still holds an id whose channel the engine has already
    // erased. Switching it off in this state clears the id at the next frame, so the following
    // activation starts a fresh channel.
    ASSERT_NE(source.channelId, -1);
    ASSERT_EQ(g_AudioEngine->FindChannel(source.channelId), nullptr);
    source.IsActive = false;
    Frame();
    EXPECT_EQ(source.channelId, -1);
    source.IsActive = true;
    Frame();
    EXPECT_EQ(State(source), ChannelInstance::Playing);
    EXPECT_EQ(Count("system.playSound"), 3u);
}

TEST_F(AudioSystems, ASourceWithoutASoundUsesAChannelIdAndSwitchesOff)
{
    Entity speaker = Speaker("Speaker", -1, true);
    AudioSource& source = *speaker.GetComponent<AudioSource>();
    // A source with sound -1 still takes the engine's next channel id on its first active frame.
    // On the second frame it is switched off and its id is cleared.
    const int64_t next = g_AudioEngine->NextChannelID;
    Frame();
    EXPECT_EQ(source.channelId, next);
    EXPECT_EQ(g_AudioEngine->NextChannelID, next + 1);
    Frame();
    EXPECT_FALSE(source.IsActive);
    EXPECT_EQ(source.channelId, -1);
}

TEST_F(AudioSystems, ThreeDimensionalSoundsFollowTheirEntity)
{
    Entity speaker = Speaker("Speaker", Register("ones.wav", true, true, true), true);
    AudioSource& source = *speaker.GetComponent<AudioSource>();
    Sources().OnBeginPlay(Components());
    Frame();
    speaker.GetComponent<Transform>()->Translation = {3.0f, 4.0f, 5.0f};
    // The trace is cleared after the move so that only this frame's calls are counted. The new
    // position reaches both the channel's definition and exactly one set3DAttributes call on the
    // first channel.
    Layer().clearTrace();
    Frame();
    EXPECT_EQ(g_AudioEngine->FindChannel(source.channelId)->Definition.Position.x, 3.0f);
    EXPECT_EQ(Count("channel#0.set3DAttributes((3, 4, 5), null)"), 1u);
}

TEST_F(AudioSystems, TheListenerIsTheEntityWithTheLowestId)
{
    Entity first("First");
    Entity second("Second");
    // The listener is chosen by entity id, so the test first checks that creation order gave First
    // the lower id.
    ASSERT_LT(first.ID, second.ID);
    first.GetComponent<Transform>()->Translation = {1.0f, 2.0f, 3.0f};
    second.GetComponent<Transform>()->Translation = {7.0f, 8.0f, 9.0f};
    // Only Second has a listener at this point, so its translation is sent. Once First also gets
    // one, First's lower id wins, even though its listener was added later.
    second.AddComponent(AudioListener{});
    Layer().clearTrace();
    Listeners().OnUpdate(0.0f, Components());
    EXPECT_EQ(Layer().trace(), (std::vector<std::string>{
                                   "system.set3DListenerAttributes(0, (7, 8, 9), null, (0, 0, 1), (0, 1, 0))"}));

    first.AddComponent(AudioListener{});
    Layer().clearTrace();
    Listeners().OnUpdate(0.0f, Components());
    EXPECT_EQ(Layer().trace(), (std::vector<std::string>{
                                   "system.set3DListenerAttributes(0, (1, 2, 3), null, (0, 0, 1), (0, 1, 0))"}));
}

TEST_F(AudioSystems, EndOfPlayStopsEverythingAndTheNextBeginLoadsAgain)
{
    const int64_t sound = Register("ones.wav", true, true);
    Entity speaker = Speaker("Speaker", sound, true);
    AudioSource& source = *speaker.GetComponent<AudioSource>();
    // The source is already active; OnBeginPlay plus two frames bring the preloaded, looped sound
    // to Playing.
    Sources().OnBeginPlay(Components());
    Frame();
    Frame();
    ASSERT_EQ(State(source), ChannelInstance::Playing);

    // OnEndPlay switches sources off, clears their ids, releases the preloaded sound data and asks
    // every channel to stop. The channels still need two engine updates before they are erased,
    // the same as for a sound that ends.
    Sources().OnEndPlay(Components());
    EXPECT_FALSE(source.IsActive);
    EXPECT_EQ(source.channelId, -1);
    EXPECT_FALSE(g_AudioEngine->Sounds.at(sound)->Sound);
    for (const auto& [id, channel] : g_AudioEngine->Channels)
        EXPECT_TRUE(channel->StopRequested) << id;
    g_AudioEngine->Update();
    g_AudioEngine->Update();
    EXPECT_TRUE(g_AudioEngine->Channels.empty());

    // A new begin play reads the preloaded sound again.
    Sources().OnBeginPlay(Components());
    EXPECT_TRUE(g_AudioEngine->Sounds.at(sound)->Sound);

    // Events are heard and ignored.
    Vantor::BeginPlayEvent event;
    Sources().OnEvent(event);
    Listeners().OnEvent(event);
}
