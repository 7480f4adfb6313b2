// The audio engine on the sound layer: loading, the channel table and its
// states, the start of a channel, stop requests, pause and volumes; its step
// in the game frame.

#include <algorithm>
#include <cstddef>
#include <fstream>
#include <functional>
#include <iostream>

#include <sys/stat.h>

#include "AudioTestSupport.h"
#include "Vantor/Application.h"
#include "Vantor/Audio/AudioEngine.h"
#include "Vantor/Audio/SoundManager.h"
#include "Vantor/ECS/Components/AudioSource.h"
#include "Vantor/GameState.h"
#include "Vantor/IO/InputManager.h"
#include "support/TestClock.h"
#include "support/TestSupport.h"

using namespace AudioTest;
using Vantor::Audio::AudioEngine;
using Vantor::Audio::ChannelInstance;
using Vantor::Audio::g_AudioEngine;
using Vantor::Audio::SoundDefinition;
using Vantor::Audio::SoundEntry;

namespace
{
    // 800 frames at 60 Hz is 48000 mixer frames a second, the rate the fade points below are
    // computed from.
    constexpr int64_t kFrame = 800; // one 60 Hz frame of the mixer

    class AudioEngineTest : public ::testing::Test
    {
    protected:
        void SetUp() override
        {
            m_Dir = VantorTest::MakeTempDir("AudioEngine");
            ASSERT_TRUE(WriteSound(m_Dir / "ones.wav", std::vector<float>(4800, 1.0f), 1, 48000));
            ASSERT_TRUE(WriteSound(m_Dir / "blip.wav", std::vector<float>(100, 0.5f), 1, 48000));
            // The engine is created after m_Options is constructed, so its system traces, captures
            // and advances 800 frames per update.
            AudioEngine::CreateInstance();
            // The log is cleared so each test sees only the warnings of its own calls.
            VantorTest::Log().Clear();
        }
        // Each test resets the global engine so the next one creates its own.
        void TearDown() override { g_AudioEngine.reset(); }

        static AudioEngine& Engine() { return *g_AudioEngine; }
        static Layer::System& System() { return *g_AudioEngine->SoundSystem; }

        // A registered sound, loaded when preloaded (as begin of play does).
        int64_t Register(const std::string& file, const std::string& bus = "SFX", bool is3D = false,
                         bool preloaded = true, bool looped = false, bool streaming = false)
        {
            const int64_t id = Engine().RegisterSound(MakeEntry(
                m_Dir / file,
                {.Bus = bus, .Is3D = is3D, .Preloaded = preloaded, .Looped = looped, .Streaming = streaming}));
            // Only preloaded sounds are loaded here; the others are left for the engine's updates
            // to load when a channel asks for them.
            if (preloaded)
                Engine().LoadSound(id);
            return id;
        }

        static int32_t State(int64_t channel)
        {
            ChannelInstance* instance = Engine().FindChannel(channel);
            // -1 marks a channel absent from the table.
            return instance ? instance->State : -1;
        }

        static std::vector<std::string> TraceSince(size_t from)
        {
            const auto& trace = System().trace();
            // from is clamped to the trace size, so a mark taken before the trace was cleared
            // gives an empty slice instead of running past the end.
            return {trace.begin() + static_cast<std::ptrdiff_t>(std::min(from, trace.size())), trace.end()};
        }

        LayerOptions m_Options{kFrame};
        fs::path m_Dir;
    };
}

TEST_F(AudioEngineTest, ConstructionCreatesTheSystemAndTheTwoBusGroups)
{
    // The system is created and initialised before either bus group, SFX first, then BGM.
    EXPECT_EQ(System().trace(), (std::vector<std::string>{"System_Create", "system.init(128, 0x0)",
                                                          "system.createChannelGroup(SFX)",
                                                          "system.createChannelGroup(BGM)"}));
    EXPECT_EQ(Engine().Buses.size(), 2u);
    EXPECT_TRUE(Engine().Buses.at("SFX")->Group);
    EXPECT_TRUE(Engine().Buses.at("BGM")->Group);
}

TEST_F(AudioEngineTest, AChannelStartsWithItsCallsInOrder)
{
    const int64_t sound = Register("ones.wav", "SFX", false);
    ASSERT_TRUE(Engine().LoadSound(sound));
    // After this update the clock reads 800, which is where the fade below begins.
    Engine().Update(); // the clock moves on before the request
    SoundDefinition definition;
    definition.Volume = 0.5f;
    definition.FadeOut = 2.7f;
    definition.Position = {1.0f, 2.0f, 3.0f};
    const size_t mark = System().trace().size();
    const int64_t channel = Engine().PlaySound(sound, definition);
    EXPECT_EQ(State(channel), ChannelInstance::New);
    // PlaySound only adds a New entry to the table; every layer call waits for the next Update.
    EXPECT_EQ(System().trace().size(), mark) << "nothing starts before the update";

    // The start opens the channel paused, reads its clock and sets two fade points: FadeOut 2.7
    // counts as 2 seconds, so the end point is 800 + 2 × 48000 = 96800.
    Engine().Update();
    EXPECT_EQ(State(channel), ChannelInstance::Playing);
    // The fade from silence lasts the whole seconds of FadeOut; a 2-D sound
    // still gets its position once.
    EXPECT_EQ(TraceSince(mark), (std::vector<std::string>{
                                    "system.playSound(ones.wav, SFX, true) -> channel#0",
                                    "channel#0.getDSPClock",
                                    "channel#0.addFadePoint(800, 0)",
                                    "channel#0.addFadePoint(96800, 0.5)",
                                    "channel#0.set3DAttributes((1, 2, 3), null)",
                                    "channel#0.setVolume(0.5)",
                                    "channel#0.setPaused(false)",
                                    "system.update(800)",
                                }));
    // The fade starts from silence.
    EXPECT_EQ(System().capturedOutput()[2 * kFrame], 0.0f);

    // Once the channel is Playing, each update re-applies its volume and pitch and asks whether it
    // still plays, all before the system mixes.
    const size_t playing = System().trace().size();
    Engine().Update();
    EXPECT_EQ(TraceSince(playing), (std::vector<std::string>{"channel#0.setVolume(0.5)", "channel#0.setPitch(1)",
                                                             "channel#0.isPlaying", "system.update(800)"}));
}

TEST_F(AudioEngineTest, FadeLengthsAndModes)
{
    struct Case
    {
        const char* Name;
        float FadeOut;
        bool Is3D = false, Looped = false, Streaming = false;
        std::string Fade;
        std::string Create;
    };
    // With the clock held at 0 the fade starts at 0. A FadeOut of 0.5 has no whole second, so its
    // end point coincides with the start. 1.0 gives 48000, and a negative FadeOut gives no length.
    const Case cases[] = {
        {.Name = "HalfSecondFadeCoincides", .FadeOut = 0.5f, .Fade = "addFadePoint(0, 0.5)",
         .Create = "system.createSound(ones.wav, 0x209)"},
        {.Name = "ThreeDLoopedStream", .FadeOut = 1.0f, .Is3D = true, .Looped = true, .Streaming = true,
         .Fade = "addFadePoint(48000, 0.5)", .Create = "system.createSound(ones.wav, 0x92)"},
        {.Name = "NegativeFadeHasNone", .FadeOut = -3.0f, .Looped = true, .Fade = "addFadePoint(0, 0.5)",
         .Create = "system.createSound(ones.wav, 0x20a)"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.Name);
        // A fresh engine per case makes the new channel channel#0 again.
        g_AudioEngine.reset();
        AudioEngine::CreateInstance();
        // Zero frames per update keep the clock at 0 through the update, so the fade points read
        // as plain lengths.
        System().setManualClock(0);
        const int64_t sound = Register("ones.wav", "BGM", c.Is3D, true, c.Looped, c.Streaming);
        Engine().LoadSound(sound);
        SoundDefinition definition;
        definition.FadeOut = c.FadeOut;
        definition.FadeIn = 5.0f; // has no effect
        Engine().PlaySound(sound, definition);
        Engine().Update();
        const auto& trace = System().trace();
        // Both lines are looked up anywhere in the trace, so their order is not checked.
        EXPECT_NE(std::find(trace.begin(), trace.end(), c.Create), trace.end());
        EXPECT_NE(std::find(trace.begin(), trace.end(), "channel#0." + c.Fade), trace.end());
    }
}

TEST_F(AudioEngineTest, ASoundThatIsNotPreloadedPlaysOnTheThirdUpdate)
{
    // Not preloaded and looped, so the first update can only begin loading.
    const int64_t sound = Register("ones.wav", "SFX", false, false, true);
    const int64_t channel = Engine().PlaySound(sound, {});
    std::vector<int32_t> states;
    for (int i = 0; i < 3; ++i)
    {
        Engine().Update();
        states.push_back(State(channel));
    }
    // Loading, becoming ready and starting each take one update, so the channel plays on the
    // third.
    EXPECT_EQ(states, (std::vector<int32_t>{ChannelInstance::Loading, ChannelInstance::Ready, ChannelInstance::Playing}));

    // Once loaded, the next request starts on the first update.
    const int64_t again = Engine().PlaySound(sound, {});
    Engine().Update();
    EXPECT_EQ(State(again), ChannelInstance::Playing);
}

TEST_F(AudioEngineTest, ChannelIdsFollowOneAnotherAndAnUnknownSoundTakesOneToo)
{
    const int64_t sound = Register("ones.wav");
    const int64_t first = Engine().PlaySound(sound, {});
    const int64_t second = Engine().PlaySound(sound, {});
    // A request for an unknown sound still uses up an id but adds no entry, so the table holds
    // three channels.
    const int64_t unknown = Engine().PlaySound(sound + 7, {});
    const int64_t fourth = Engine().PlaySound(sound, {});
    EXPECT_EQ(second, first + 1);
    EXPECT_EQ(unknown, first + 2);
    EXPECT_EQ(fourth, first + 3);
    EXPECT_EQ(Engine().FindChannel(unknown), nullptr);
    EXPECT_EQ(Engine().Channels.size(), 3u);
    EXPECT_EQ(Engine().GetSoundEntry(sound + 7), nullptr);
    ASSERT_NE(Engine().GetSoundEntry(sound), nullptr);
    EXPECT_EQ(Engine().GetSoundEntry(sound)->SoundName, "ones.wav");
    EXPECT_FALSE(Engine().LoadSound(sound + 7));
}

TEST_F(AudioEngineTest, AMissingFileFailsItsChannelsWarnsOnceAndAStopClearsThem)
{
    // gone.wav was never written, so every load of it fails.
    const int64_t sound = Register("gone.wav");
    const int64_t first = Engine().PlaySound(sound, {});
    Engine().Update();
    const int64_t second = Engine().PlaySound(sound, {});
    // Two channels of the same missing sound both end Failed with one warning between them.
    for (int i = 0; i < 3; ++i)
        Engine().Update();
    EXPECT_EQ(State(first), ChannelInstance::Failed);
    EXPECT_EQ(State(second), ChannelInstance::Failed);
    EXPECT_EQ(VantorTest::Log().Messages(spdlog::level::warn),
              (std::vector<std::string>{"AudioEngine::LoadSound - unable to load sound gone.wav from " +
                                        (m_Dir / "gone.wav").string() + ": File not found."}));

    // A stop request takes a failed channel out of the table.
    Engine().RequestStop(first);
    Engine().Update();
    // A stop first moves the failed channel to Stopping; the following update removes it, and the
    // other failed channel stays as it was.
    EXPECT_EQ(State(first), ChannelInstance::Stopping);
    Engine().Update();
    EXPECT_EQ(Engine().FindChannel(first), nullptr);
    EXPECT_EQ(State(second), ChannelInstance::Failed);
}

// A sound file that is missing, empty, a folder or a pipe is refused at
// once, with the layer's reason after the message: the file is read by the
// read that never waits on a pipe, and decoded from the bytes read. Each load
// runs in a child beside the pipe: a load that waited would be given the
// writer's text and refuse that as no sound, instead of hanging the test.
TEST_F(AudioEngineTest, ASoundFileThatCannotBeReadIsRefusedAtOnceWithItsReason)
{
    struct SoundFileCase
    {
        const char* Name;
        std::function<void(const fs::path& path)> Make;
        const char* Reason;
    };
    const SoundFileCase cases[] = {
        {.Name = "a missing file", .Make = [](const fs::path&) {}, .Reason = "File not found."},
        {.Name = "an empty file",
         .Make = [](const fs::path& path) { std::ofstream(path).close(); },
         .Reason = "Unsupported file or audio format."},
        {.Name = "a folder", .Make = [](const fs::path& path) { fs::create_directory(path); }, .Reason = "File not found."},
        {.Name = "a pipe",
         .Make = [](const fs::path& path) { ASSERT_EQ(::mkfifo(path.c_str(), 0600), 0); },
         .Reason = "File not found."},
    };
    // Each case gets its own file name, so no path made by an earlier case is reused.
    int row = 0;
    for (const SoundFileCase& c : cases)
    {
        SCOPED_TRACE(c.Name);
        const std::string file = "sound" + std::to_string(++row) + ".wav";
        const fs::path path = m_Dir / file;
        c.Make(path);
        // Registered without preload, so the only load is the one inside the child below.
        const int64_t sound = Register(file, "SFX", false, false);
        const std::vector<std::string> expected{"AudioEngine::LoadSound - unable to load sound " + file + " from " +
                                                path.string() + ": " + c.Reason};
        EXPECT_TRUE(VantorTest::InChildBesidePipe(path, [&] {
            bool loaded = true;
            // The child passes only when the load fails and the logged lines are exactly the
            // expected message; a mismatch is printed to stderr.
            const std::vector<std::string> logged = VantorTest::LoggedBy([&] { loaded = Engine().LoadSound(sound); });
            if (logged != expected)
                std::cerr << "Logged: " << ::testing::PrintToString(logged) << "\n";
            return !loaded && logged == expected;
        }));
    }
}

TEST_F(AudioEngineTest, SoundsWithoutABusPlayOnTheMasterGroup)
{
    struct Case
    {
        const char* Bus;
        const char* Group;
        bool AsksForMaster;
    };
    // Any bus other than SFX and BGM (the empty name, NONE, an unknown one) falls back to the
    // master group, which the engine fetches first.
    const Case cases[] = {{"", "master", true}, {"NONE", "master", true}, {"Voices", "master", true},
                          {"SFX", "SFX", false}, {"BGM", "BGM", false}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.Bus);
        const int64_t sound = Register("ones.wav", c.Bus);
        Engine().LoadSound(sound);
        const int64_t channel = Engine().PlaySound(sound, {});
        // Clearing just before the update puts the start's first call at index 0.
        System().clearTrace();
        Engine().Update();
        const auto& trace = System().trace();
        ASSERT_FALSE(trace.empty());
        EXPECT_EQ(trace[0] == "system.getMasterChannelGroup", c.AsksForMaster);
        EXPECT_TRUE(trace[c.AsksForMaster ? 1 : 0].starts_with(std::string("system.playSound(ones.wav, ") + c.Group))
            << trace[c.AsksForMaster ? 1 : 0];
        // A stop and two updates empty the table, so no channel of this case is still playing into
        // the next.
        Engine().RequestStop(channel);
        Engine().Update();
        Engine().Update();
    }
}

TEST_F(AudioEngineTest, StopRequestsInEveryState)
{
    // Playing: Stopping in the same step, gone once the layer no longer plays it.
    const int64_t sound = Register("ones.wav", "SFX", false, true, true);
    const int64_t playing = Engine().PlaySound(sound, {});
    Engine().Update();
    Engine().RequestStop(playing);
    Engine().Update();
    EXPECT_EQ(State(playing), ChannelInstance::Stopping);
    System().clearTrace();
    // In this update the channel gets its usual volume and pitch, is stopped, and is dropped from
    // the table once it no longer plays.
    Engine().Update();
    EXPECT_EQ(Engine().FindChannel(playing), nullptr);
    EXPECT_EQ(System().trace(), (std::vector<std::string>{"channel#0.setVolume(0.5)", "channel#0.setPitch(1)",
                                                         "channel#0.stop", "channel#0.isPlaying",
                                                         "system.update(800)"}));

    // New, and Loading: never started.
    const int64_t lazy = Register("blip.wav", "SFX", false, false);
    const int64_t fresh = Engine().PlaySound(lazy, {});
    // fresh is stopped before any update, so it goes to Stopping without loading; loading is
    // requested after that stop and does begin to load.
    Engine().RequestStop(fresh);
    const int64_t loading = Engine().PlaySound(lazy, {});
    Engine().Update();
    EXPECT_EQ(State(fresh), ChannelInstance::Stopping);
    EXPECT_EQ(State(loading), ChannelInstance::Loading);
    Engine().RequestStop(loading);
    System().clearTrace();
    // These two updates remove both channels without a playSound ever reaching the layer.
    Engine().Update();
    Engine().Update();
    EXPECT_TRUE(Engine().Channels.empty());
    for (const std::string& line : System().trace())
        EXPECT_FALSE(line.starts_with("system.playSound")) << line;
}

TEST_F(AudioEngineTest, AOneShotSoundLeavesTheTableWhenItEnds)
{
    const int64_t sound = Register("blip.wav"); // 100 frames
    const int64_t channel = Engine().PlaySound(sound, {});
    Engine().Update();
    EXPECT_EQ(State(channel), ChannelInstance::Playing);
    // 100 frames end inside the first 800-frame mix, so this update finds the channel done and
    // marks it Stopping; the next one removes it.
    Engine().Update();
    EXPECT_EQ(State(channel), ChannelInstance::Stopping);
    Engine().Update();
    EXPECT_EQ(Engine().FindChannel(channel), nullptr);
}

TEST_F(AudioEngineTest, PauseWaitsForTheChannelAndSkipsEntriesWithoutOne)
{
    const int64_t sound = Register("ones.wav", "SFX", false, true, true);
    const int64_t channel = Engine().PlaySound(sound, {});
    ChannelInstance& instance = *Engine().FindChannel(channel);
    System().clearTrace();
    // Pausing before the channel exists only records the flag; nothing reaches the layer.
    instance.SetPaused(true);
    EXPECT_TRUE(instance.Paused);
    EXPECT_TRUE(System().trace().empty());

    // Started while paused, it stays paused.
    Engine().Update();
    // Index 6 of the start sequence (playSound, getDSPClock, two fade points, position, volume,
    // then pause) carries the recorded flag.
    EXPECT_EQ(System().trace()[6], "channel#0.setPaused(true)");
    bool paused = false;
    instance.Channel.getPaused(&paused);
    EXPECT_TRUE(paused);
    Engine().Update();
    EXPECT_EQ(State(channel), ChannelInstance::Playing) << "a paused channel is playing";

    // Once the channel exists, SetPaused reaches the layer at once, without an update.
    instance.SetPaused(false);
    instance.Channel.getPaused(&paused);
    EXPECT_FALSE(paused);
}

TEST_F(AudioEngineTest, VolumesReachTheGroups)
{
    Engine().SetMasterVolume(0.25f);
    EXPECT_TRUE(Engine().SetBusVolume("BGM", 0.75f));
    // SetBusVolume refuses a bus that does not exist.
    EXPECT_FALSE(Engine().SetBusVolume("NONE", 0.1f));
    float master = 0.0f, bgm = 0.0f, sfx = 0.0f;
    // GroupOf on an unknown bus gives the master group, so reading NONE reads the master volume.
    Engine().GroupOf("NONE").getVolume(&master);
    Engine().GroupOf("BGM").getVolume(&bgm);
    Engine().GroupOf("SFX").getVolume(&sfx);
    EXPECT_EQ(master, 0.25f);
    EXPECT_EQ(bgm, 0.75f);
    // SFX keeps its starting volume of 1.
    EXPECT_EQ(sfx, 1.0f);
    EXPECT_EQ(Engine().MasterVolume, 0.25f);
    EXPECT_EQ(Engine().BusVolumes.at("BGM"), 0.75f);
}

TEST_F(AudioEngineTest, ReleasingSoundsStopsTheirChannelsAndLoadsThemAgainLater)
{
    const int64_t sound = Register("ones.wav", "SFX", false, true, true);
    const int64_t channel = Engine().PlaySound(sound, {});
    Engine().Update();
    // ReleaseSounds drops the sound handle while its channel plays. The layer then stops that
    // channel, so the next update finds it not playing and marks it Stopping.
    Engine().ReleaseSounds();
    EXPECT_FALSE(Engine().Sounds.at(sound)->Sound);
    Engine().Update();
    EXPECT_EQ(State(channel), ChannelInstance::Stopping);
    // A released sound can be loaded again.
    EXPECT_TRUE(Engine().LoadSound(sound));
}

TEST_F(AudioEngineTest, NothingHappensOnceTheEngineIsGone)
{
    const int64_t sound = Register("ones.wav");
    Vantor::ECS::AudioSource source;
    source.soundId = sound;
    source.channelId = Engine().PlaySound(sound, {});
    Engine().Update();
    // Copies of the handles taken while the engine still exists.
    Layer::Channel handle = Engine().FindChannel(source.channelId)->Channel;
    Layer::ChannelGroup bus = Engine().Buses.at("SFX")->Group;

    g_AudioEngine.reset();
    bool playing = true;
    // With the engine's system gone, the copied handles report InvalidHandle, and isPlaying still
    // writes false.
    EXPECT_EQ(handle.isPlaying(&playing), Layer::Result::InvalidHandle);
    EXPECT_FALSE(playing);
    EXPECT_EQ(bus.setVolume(0.1f), Layer::Result::InvalidHandle);
    // The source lets go of its channel without an engine to ask.
}

// The frame the program and the game tests play steps the sound once, before
// its game steps: a sound the game plays in a step starts with the next
// frame, whose steps find it playing, and a frame of several steps updates
// the sound once. A frame without a sound engine plays its steps all the same.
TEST_F(AudioEngineTest, TheGameFrameStepsTheSoundOnceBeforeItsGameSteps)
{
    const int64_t sound = Register("ones.wav");
    VantorTest::TestClock clock;
    Vantor::System::FrameTimer timer;
    Vantor::System::InputManager input;
    int64_t channel = -1;
    // The channel's state as each step of a frame found it; the sound's
    // updates of that frame.
    const auto frame = [&](int64_t milliseconds, bool play, std::vector<int32_t>& seen) {
        // Advance takes nanoseconds, so milliseconds are scaled by a million.
        VantorTest::TestClock::Advance(milliseconds * 1'000'000);
        const auto updates = [] {
            if (!g_AudioEngine)
                return std::ptrdiff_t{0};
            const auto& trace = g_AudioEngine->SoundSystem->trace();
            // Each sound update mixes one 800-frame step, so counting these lines counts the
            // updates.
            return std::count(trace.begin(), trace.end(), std::string("system.update(800)"));
        };
        const auto before = updates();
        Vantor::PlayGameFrame(timer, input, {}, [&](float) {
            // -2 marks a step taken with no engine.
            seen.push_back(g_AudioEngine ? State(channel) : -2);
            if (play && channel < 0)
                channel = Engine().PlaySound(sound, {});
            return true;
        });
        return updates() - before;
    };

    std::vector<int32_t> seen;
    // The only step sees no channel yet (-1) and plays one after the frame's sound update, so the
    // channel is still New.
    EXPECT_EQ(frame(16, true, seen), 1);
    EXPECT_EQ(seen, (std::vector<int32_t>{-1}));
    EXPECT_EQ(State(channel), ChannelInstance::New) << "played after the frame's sound update";

    seen.clear();
    // The new channel starts in this frame's single sound update, before any of its steps run.
    EXPECT_EQ(frame(100, false, seen), 1) << "once for the frame's four steps";
    EXPECT_EQ(seen, std::vector<int32_t>(4, ChannelInstance::Playing));

    g_AudioEngine.reset();
    seen.clear();
    // With no engine the step still runs, and no update is counted.
    EXPECT_EQ(frame(16, false, seen), 0);
    EXPECT_EQ(seen, (std::vector<int32_t>{-2}));
}

TEST(SoundRegistry, EntriesByName)
{
    LayerOptions options;
    AudioEngine::CreateInstance();
    // The registry's maps are filled by hand with the id the engine gave the entry.
    Vantor::Audio::SoundManager registry;
    SoundEntry entry;
    entry.SoundName = "Roar";
    const int64_t id = g_AudioEngine->RegisterSound(entry);
    registry.SoundIDs.emplace("Roar", id);
    registry.SoundNames.push_back("Roar");
    ASSERT_NE(registry.GetSoundEntry("Roar"), nullptr);
    EXPECT_EQ(registry.GetSoundEntry("Roar")->SoundName, "Roar");
    VantorTest::Log().Clear();
    // An unregistered name gives null and exactly one warning.
    EXPECT_EQ(registry.GetSoundEntry("Hiss"), nullptr);
    EXPECT_EQ(VantorTest::Log().Messages(spdlog::level::warn),
              (std::vector<std::string>{"SoundManager::GetSoundID - Sound Hiss is not registered"}));
    EXPECT_TRUE(registry.AddSoundFile("a.wav"));
    // A second add of the same file is refused.
    EXPECT_FALSE(registry.AddSoundFile("a.wav"));
    // The bus list starts with NONE, then the engine's two buses.
    EXPECT_EQ(registry.BusNames, (std::vector<std::string>{"NONE", "SFX", "BGM"}));
    g_AudioEngine.reset();
}
