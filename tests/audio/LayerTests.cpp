// The sound layer on its own: decoding, mixing, fades, pause and handles.

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <thread>

#include <sndfile.h>

#include "AudioTestSupport.h"
#include "support/TestSupport.h"

using namespace AudioTest;

namespace
{
    class SoundLayer : public ::testing::Test
    {
    protected:
        // m_Options is built before SetUp, so this system traces and captures its mix; with no
        // frames per update set, each Mix sets its own count.
        void SetUp() override
        {
            ASSERT_EQ(Layer::System_Create(&m_System), Layer::Result::OK);
            ASSERT_EQ(m_System->init(Layer::kMaxChannels, Layer::kInitNormal, nullptr), Layer::Result::OK);
            m_Dir = VantorTest::MakeTempDir("SoundLayer");
        }

        void TearDown() override
        {
            // A test may release the system itself and set it to null; then nothing is left to
            // release.
            if (m_System)
                m_System->release();
        }

        // A sound made of these samples at the mixer's rate (or another).
        Layer::Sound Make(const std::string& name, const std::vector<float>& samples, Layer::Mode mode,
                          int channels = 1, int rate = Layer::kMixRate)
        {
            const fs::path path = m_Dir / name;
            EXPECT_TRUE(WriteSound(path, samples, channels, rate));
            Layer::Sound sound;
            EXPECT_EQ(m_System->createSound(path.string().c_str(), mode, nullptr, &sound), Layer::Result::OK);
            return sound;
        }

        Layer::Channel Play(Layer::Sound sound, bool paused = false, Layer::ChannelGroup group = {})
        {
            Layer::Channel channel;
            EXPECT_EQ(m_System->playSound(sound, group, paused, &channel), Layer::Result::OK);
            return channel;
        }

        // Mixes this many frames; returns the left and right samples of them.
        std::pair<std::vector<float>, std::vector<float>> Mix(int64_t frames)
        {
            // The capture is cleared first so only this mix is returned.
            m_System->clearCapturedOutput();
            // The manual clock decides how many frames the next update mixes.
            m_System->setManualClock(frames);
            m_System->update();
            const std::vector<float>& out = m_System->capturedOutput();
            std::vector<float> left, right;
            // The captured output is interleaved left, right; an unpaired trailing sample is
            // dropped.
            for (size_t i = 0; i + 1 < out.size(); i += 2)
            {
                left.push_back(out[i]);
                right.push_back(out[i + 1]);
            }
            return {left, right};
        }

        static bool Playing(const Layer::Channel& channel)
        {
            // Starts true, so a false result can only come from isPlaying itself.
            bool playing = true;
            channel.isPlaying(&playing);
            return playing;
        }

        LayerOptions m_Options;
        Layer::System* m_System = nullptr;
        fs::path m_Dir;
    };

    // 400 samples at full scale; most tests loop it so the channel stays busy.
    const std::vector<float> kOnes(400, 1.0f);
}

TEST_F(SoundLayer, AFadeReachesItsVolumeExactlyAtTheFadePoint)
{
    Layer::Channel channel = Play(Make("ones.wav", kOnes, Layer::k2D | Layer::kLoopNormal));
    ASSERT_EQ(channel.setVolume(0.8f), Layer::Result::OK);
    uint64_t own = 99, parent = 99;
    ASSERT_EQ(channel.getDSPClock(&own, &parent), Layer::Result::OK);
    EXPECT_EQ(own, 0u);
    EXPECT_EQ(parent, 0u);
    // The points are added out of order: the later clock is given first.
    channel.addFadePoint(parent + 100, 0.5f);
    channel.addFadePoint(parent + 20, 0.0f);

    const auto [left, right] = Mix(160);
    ASSERT_EQ(left.size(), 160u);
    // Before the first point: its volume; then a straight line to the next.
    EXPECT_EQ(left[0], 0.0f);
    EXPECT_EQ(left[20], 0.0f);
    // Between (20, 0) and (100, 0.5) the line at 60 is halfway, 0.25, times the channel volume
    // 0.8.
    EXPECT_FLOAT_EQ(left[60], 0.25f * 0.8f);
    EXPECT_EQ(left[100], 0.5f * 0.8f);
    EXPECT_EQ(left[159], 0.5f * 0.8f);
    EXPECT_EQ(right, left);
    // The mix advanced the clock by exactly the 160 frames asked for.
    EXPECT_EQ(m_System->clock(), 160u);

    // Two points at one clock: from there on the later one holds.
    Layer::Channel other = Play(Make("ones2.wav", kOnes, Layer::k2D | Layer::kLoopNormal));
    // The first channel is stopped so only the other one is heard.
    channel.stop();
    other.addFadePoint(m_System->clock(), 0.0f);
    other.addFadePoint(m_System->clock(), 0.75f);
    EXPECT_EQ(Mix(4).first, (std::vector<float>(4, 0.75f)));
}

TEST_F(SoundLayer, APausedChannelIsPlayingButSilentAndKeepsItsPlace)
{
    const std::vector<float> ramp = {0.1f, 0.2f, 0.3f, 0.4f, 0.5f, 0.6f};
    Layer::Channel channel = Play(Make("ramp.wav", ramp, Layer::k2D | Layer::kLoopOff), true);
    EXPECT_TRUE(Playing(channel));
    bool paused = false;
    channel.getPaused(&paused);
    EXPECT_TRUE(paused);

    // A paused channel mixes silence but still counts as playing.
    EXPECT_EQ(Mix(3).first, (std::vector<float>{0.0f, 0.0f, 0.0f}));
    EXPECT_TRUE(Playing(channel));

    channel.setPaused(false);
    EXPECT_EQ(Mix(3).first, (std::vector<float>{0.1f, 0.2f, 0.3f}));
    channel.setPaused(true);
    // Ten paused frames do not move the sound's position.
    Mix(10);
    channel.setPaused(false);
    // The rest of the sound, then silence; the channel ends with its sound.
    EXPECT_EQ(Mix(4).first, (std::vector<float>{0.4f, 0.5f, 0.6f, 0.0f}));
    EXPECT_FALSE(Playing(channel));
    // No channel is left once the unlooped sound ends.
    EXPECT_EQ(m_System->channelsPlaying(), 0);
}

TEST_F(SoundLayer, StaleHandlesAreHarmless)
{
    Layer::Sound ones = Make("ones.wav", kOnes, Layer::k2D | Layer::kLoopNormal);
    Layer::Channel first = Play(ones);
    ASSERT_EQ(first.stop(), Layer::Result::OK);
    EXPECT_FALSE(Playing(first));
    // A null out-pointer on a stale handle still gives InvalidHandle.
    EXPECT_EQ(first.isPlaying(nullptr), Layer::Result::InvalidHandle);

    // The freed channel is used again; the old handle does not reach it.
    Layer::Channel second = Play(ones);
    // The freed slot is handed out again under a handle that compares unequal to the old one.
    EXPECT_NE(first, second);
    EXPECT_EQ(first.setVolume(0.0f), Layer::Result::InvalidHandle);
    EXPECT_EQ(first.setPaused(true), Layer::Result::InvalidHandle);
    EXPECT_EQ(first.stop(), Layer::Result::InvalidHandle);
    EXPECT_EQ(first.addFadePoint(0, 0.0f), Layer::Result::InvalidHandle);
    EXPECT_TRUE(Playing(second));
    EXPECT_EQ(Mix(2).first, (std::vector<float>{1.0f, 1.0f}));

    // Null handles, a released sound (its channel stops) and a released group.
    EXPECT_FALSE(Playing(Layer::Channel{}));
    EXPECT_EQ(Layer::Channel{}.setVolume(1.0f), Layer::Result::InvalidHandle);
    // Releasing the sound stops the channel playing it; a second release is refused.
    ASSERT_EQ(ones.release(), Layer::Result::OK);
    EXPECT_FALSE(Playing(second));
    EXPECT_EQ(ones.release(), Layer::Result::InvalidHandle);
    Layer::Channel none;
    EXPECT_EQ(m_System->playSound(ones, {}, false, &none), Layer::Result::InvalidHandle);
    EXPECT_FALSE(none);
    Layer::ChannelGroup group, master;
    m_System->createChannelGroup("SFX", &group);
    m_System->getMasterChannelGroup(&master);
    // The master group cannot be released; a group made by the test can, after which its handle is
    // stale.
    EXPECT_EQ(master.release(), Layer::Result::InvalidParam);
    EXPECT_EQ(group.release(), Layer::Result::OK);
    EXPECT_EQ(group.setVolume(0.5f), Layer::Result::InvalidHandle);

    // Every handle of a released system is stale.
    Layer::Sound kept = Make("kept.wav", kOnes, Layer::k2D);
    Layer::Channel playing = Play(kept);
    // After the system goes, even handles taken before it are stale.
    m_System->release();
    m_System = nullptr;
    EXPECT_FALSE(Playing(playing));
    EXPECT_EQ(playing.stop(), Layer::Result::InvalidHandle);
    EXPECT_EQ(kept.release(), Layer::Result::InvalidHandle);
    EXPECT_EQ(master.setVolume(0.5f), Layer::Result::InvalidHandle);
}

TEST_F(SoundLayer, TwoSoundsMixIntoTheExpectedSamples)
{
    Layer::Sound mono = Make("mono.wav", {0.1f, 0.2f, 0.3f, 0.4f}, Layer::k2D | Layer::kLoopOff);
    Layer::Sound stereo = Make("stereo.wav", {0.01f, -0.01f, 0.02f, -0.02f}, Layer::k2D | Layer::kLoopOff, 2);
    Layer::ChannelGroup sfx, master;
    m_System->createChannelGroup("SFX", &sfx);
    m_System->getMasterChannelGroup(&master);
    sfx.setVolume(0.5f);
    master.setVolume(0.8f);

    Layer::Channel a = Play(mono);
    a.setVolume(0.5f);
    Layer::Channel b = Play(stereo, false, sfx);
    // a lasts four frames and b two stereo frames, so the last two of the six frames are silent.
    const auto [left, right] = Mix(6);
    // Mono plays on both sides; a bus group's volume and the master's multiply.
    const float ga = 0.5f * 0.8f, gb = 0.5f * 0.8f;
    const std::vector<float> expectedLeft = {0.1f * ga + 0.01f * gb, 0.2f * ga + 0.02f * gb, 0.3f * ga, 0.4f * ga,
                                             0.0f, 0.0f};
    const std::vector<float> expectedRight = {0.1f * ga - 0.01f * gb, 0.2f * ga - 0.02f * gb, 0.3f * ga, 0.4f * ga,
                                              0.0f, 0.0f};
    ASSERT_EQ(left.size(), 6u);
    for (size_t i = 0; i < 6; ++i)
    {
        SCOPED_TRACE(i);
        EXPECT_FLOAT_EQ(left[i], expectedLeft[i]);
        EXPECT_FLOAT_EQ(right[i], expectedRight[i]);
    }
    // Both unlooped channels ended within the six frames.
    EXPECT_FALSE(Playing(a));
    EXPECT_FALSE(Playing(b));
}

TEST_F(SoundLayer, RateAndPitchSetTheSpeed)
{
    struct Case
    {
        const char* Name;
        int Rate;
        float Pitch;
        std::vector<float> Expected;
    };
    // Looped steps of 0.5, so the output shows how far each mixed frame moves through the sound.
    const std::vector<float> steps = {0.0f, 0.5f, 1.0f, 0.5f, 0.0f, -0.5f, -1.0f, -0.5f};
    // At 24000 Hz into the 48000 Hz mix the sound moves half a sample per frame, giving 0, 0.25,
    // 0.5 and so on. Pitch 2 moves two samples per frame, giving 0, 1, 0, -1, 0. Pitch 0 stays on
    // the first sample.
    const Case cases[] = {
        {.Name = "HalfRate", .Rate = 24000, .Pitch = 1.0f, .Expected = {0.0f, 0.25f, 0.5f, 0.75f, 1.0f}},
        {.Name = "DoublePitch", .Rate = 48000, .Pitch = 2.0f, .Expected = {0.0f, 1.0f, 0.0f, -1.0f, 0.0f}},
        {.Name = "ZeroPitchHolds", .Rate = 48000, .Pitch = 0.0f, .Expected = {0.0f, 0.0f, 0.0f, 0.0f, 0.0f}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.Name);
        Layer::Channel channel = Play(Make(std::string(c.Name) + ".wav", steps, Layer::k2D | Layer::kLoopNormal, 1,
                                           c.Rate));
        channel.setPitch(c.Pitch);
        const std::vector<float> left = Mix(5).first;
        ASSERT_EQ(left.size(), c.Expected.size());
        for (size_t i = 0; i < left.size(); ++i)
            EXPECT_FLOAT_EQ(left[i], c.Expected[i]) << i;
        // Each case stops its channel so the next case's mix hears only its own.
        channel.stop();
    }
}

TEST_F(SoundLayer, ThreeDimensionalSoundsFollowTheListener)
{
    Layer::Channel channel = Play(Make("ones.wav", kOnes, Layer::k3D | Layer::kLoopNormal));
    const Layer::Vector right{4.0f, 0.0f, 0.0f}, forward{0.0f, 0.0f, 1.0f}, up{0.0f, 1.0f, 0.0f};
    const Layer::Vector listener{0.0f, 0.0f, 0.0f};
    ASSERT_EQ(m_System->set3DListenerAttributes(0, &listener, nullptr, &forward, &up), Layer::Result::OK);
    // Only listener 0 is accepted.
    EXPECT_EQ(m_System->set3DListenerAttributes(1, &listener, nullptr, &forward, &up), Layer::Result::InvalidParam);

    channel.set3DAttributes(&right, nullptr);
    auto [left, rightSide] = Mix(1);
    EXPECT_FLOAT_EQ(left[0], 0.0f);
    EXPECT_FLOAT_EQ(rightSide[0], 0.25f); // four units away: a quarter

    // Within the minimum distance in front: full volume on both sides.
    const Layer::Vector near{0.0f, 0.0f, 0.5f};
    channel.set3DAttributes(&near, nullptr);
    auto [l2, r2] = Mix(1);
    EXPECT_FLOAT_EQ(l2[0], 1.0f);
    EXPECT_FLOAT_EQ(r2[0], 1.0f);
}

TEST_F(SoundLayer, AFullSystemTakesTheQuietestChannel)
{
    // The fixture's system is replaced by one with only two channels.
    m_System->release();
    ASSERT_EQ(Layer::System_Create(&m_System), Layer::Result::OK);
    m_System->init(2, Layer::kInitNormal, nullptr);
    Layer::Sound ones = Make("ones.wav", kOnes, Layer::k2D | Layer::kLoopNormal);
    Layer::Channel loud = Play(ones);
    Layer::Channel quiet = Play(ones);
    quiet.setVolume(0.1f);
    // With both channels busy, the quieter one is taken for the third sound.
    Layer::Channel third = Play(ones);
    EXPECT_TRUE(third);
    EXPECT_TRUE(Playing(loud));
    EXPECT_FALSE(Playing(quiet));
    EXPECT_EQ(m_System->channelsPlaying(), 2);
}

TEST_F(SoundLayer, WaveAndMp3FilesAreDecoded)
{
    std::vector<float> sine(4410);
    for (size_t i = 0; i < sine.size(); ++i)
        sine[i] = 0.5f * std::sin(static_cast<float>(i) * 0.0627f);
    const fs::path wave = m_Dir / "sine.wav", mp3 = m_Dir / "sine.mp3";
    // Two formats at two rates, each different from the mixer's.
    ASSERT_TRUE(WriteSound(wave, sine, 1, 22050, SF_FORMAT_WAV | SF_FORMAT_PCM_16));
    ASSERT_TRUE(WriteSound(mp3, sine, 1, 44100, SF_FORMAT_MPEG | SF_FORMAT_MPEG_LAYER_III));

    for (const fs::path& path : {wave, mp3})
    {
        SCOPED_TRACE(path.filename().string());
        Layer::Sound sound;
        ASSERT_EQ(m_System->createSound(path.string().c_str(), Layer::k2D | Layer::kCreateStream, nullptr, &sound),
                  Layer::Result::OK);
        uint32_t frames = 0;
        sound.getLength(&frames);
        // An mp3 carries the encoder's padding besides the samples.
        EXPECT_GE(frames, 4410u);
        // Up to 4096 extra frames are allowed for that padding.
        EXPECT_LE(frames, 4410u + 4096u);
        Layer::Channel channel = Play(sound);
        const std::vector<float> left = Mix(4800).first;
        float peak = 0.0f;
        for (float v : left)
            peak = std::max(peak, std::fabs(v));
        // The sine's amplitude is 0.5; the bounds leave room for lossy encoding.
        EXPECT_GT(peak, 0.3f);
        EXPECT_LT(peak, 0.7f);
        channel.stop();
    }
}

TEST_F(SoundLayer, FilesThatCannotBeReadGiveNoSound)
{
    const fs::path text = m_Dir / "notes.wav";
    // A text file with a .wav name shows that the contents, not the extension, are judged.
    std::ofstream(text) << "not a sound";
    struct Case
    {
        const char* Name;
        std::string Path;
        Layer::Result Expected;
    };
    const Case cases[] = {
        {.Name = "Missing", .Path = (m_Dir / "missing.wav").string(), .Expected = Layer::Result::FileNotFound},
        {.Name = "Folder", .Path = m_Dir.string(), .Expected = Layer::Result::FileNotFound},
        {.Name = "NotASound", .Path = text.string(), .Expected = Layer::Result::Format},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.Name);
        Layer::Sound sound;
        // Each failure gives its own result and leaves the handle null.
        EXPECT_EQ(m_System->createSound(c.Path.c_str(), Layer::k2D, nullptr, &sound), c.Expected);
        EXPECT_FALSE(sound);
    }
}

TEST(SoundLayerClock, WithoutAManualClockTheMixFollowsTheWallClock)
{
    // No device opens under the tests' dummy driver: the mix is dropped.
    const Layer::SystemOptions saved = Layer::GetSystemOptions();
    // Empty options: no manual clock, no trace and no capture.
    Layer::SetSystemOptions({});
    Layer::System* system = nullptr;
    Layer::System_Create(&system);
    system->init(Layer::kMaxChannels, Layer::kInitNormal, nullptr);
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    system->update();
    // At least the 20 ms slept, and never more than half a second at once.
    EXPECT_GE(system->clock(), 960u);
    EXPECT_LE(system->clock(), 24000u);
    EXPECT_TRUE(system->capturedOutput().empty());
    EXPECT_TRUE(system->trace().empty());
    system->release();
    Layer::SetSystemOptions(saved);
}

namespace
{
    // Releases its system when globals are destroyed at exit, as the audio
    // engine (a global) does.
    struct ReleasedAtExit
    {
        Layer::System* system = nullptr;
        ~ReleasedAtExit()
        {
            if (system)
                system->release();
        }
    };
    // A global, so its destructor runs during std::exit in the child.
    ReleasedAtExit g_ReleasedAtExit;

    TEST(SoundLayerExit, SystemReleasedByAGlobalDuringExitEndsCleanly)
    {
        // The threadsafe style runs the child as a new process of the test binary, so the global
        // starts empty there.
        GTEST_FLAG_SET(death_test_style, "threadsafe");
        // The empty pattern accepts any output; only exit code 0 is checked.
        EXPECT_EXIT(
            {
                Layer::System_Create(&g_ReleasedAtExit.system);
                std::exit(0);
            },
            ::testing::ExitedWithCode(0), "");
    }
}
