/*
 * Tests the Sounds tab of the asset manager's Audio section. Sounds are registered either directly
 * through the sound manager and audio engine, as a project load does, or through the registration
 * form. The tests cover the form's checks, importing WAV files chosen in a dialog, the player's
 * states and time display, pause, resume and stop, the end of a channel, unreadable files, the
 * volume range, the form's folder button, and the panel that edits a stored entry. Because the
 * base fixture holds QuietSound, the engine mixes only after a test sets its clock.
 */
#include <fstream>
#include <iterator>

#include "Vantor/Audio/AudioEngine.h"
#include "Vantor/Audio/SoundManager.h"
#include "editor_assets/AssetManagerTest.h"
#include "support/TestSupport.h"

namespace
{
    using namespace AssetTest;
    using Vantor::Audio::g_AudioEngine;
    using Vantor::Audio::g_SoundManager;
    using Player = UI::AssetManagerWindow;

    class AudioSectionTest : public AssetManagerTest
    {
    protected:
        void SetUp() override
        {
            AssetManagerTest::SetUp();
            // Only the path is set here; the file writers create the folder when a test first
            // writes to it.
            Sounds = Folder / "Sounds";
            OpenSection("Audio");
            // The "#tab" suffix picks the tab rather than another item with the same label.
            ASSERT_TRUE(Rig.Click(kWindow, "Sounds#tab", Body));
        }

        // Registers a sound of the file directly, as a project load does.
        void Register(const std::string& name, const fs::path& file)
        {
            // The engine registers the entry and returns its id; the manager maps the name to that
            // id and appends the name to the list the tab shows.
            Vantor::Audio::SoundEntry entry;
            entry.FilePath = file;
            entry.SoundName = name;
            g_SoundManager->SoundIDs[name] = g_AudioEngine->RegisterSound(entry);
            g_SoundManager->SoundNames.push_back(name);
        }

        // Chooses the sound in the list; the player leaves its load state in that frame.
        void Choose(const std::string& name)
        {
            // A settle first, so the list already shows a sound registered since the last frame.
            Rig.Settle(Body);
            ASSERT_TRUE(Rig.Click(kWindow, name, Body)) << name;
            Rig.Frame(Body);
        }

        void OpenRegistration()
        {
            // The second cog of the window: the first is the side bar's.
            const std::vector<VantorTest::ItemRect> cogs = Rig.FindItems(kWindow, ICON_F085);
            ASSERT_EQ(cogs.size(), 2u);
            // The click lands at the centre of the second cog.
            Rig.ClickAt(cogs.back().Centre(), Body);
            ASSERT_TRUE(Rig.Click("", "Register New", Body));
            Rig.Settle(Body);
            ASSERT_TRUE(Rig.WindowShown("Register Sound"));
        }

        const Vantor::Audio::SoundEntry& EntryOf(const std::string& name)
        {
            return g_AudioEngine->Sounds.at(g_SoundManager->SoundIDs.at(name))->Entry;
        }

        // The player's time text is the only item whose label contains " / "; an empty string
        // means no player is shown.
        std::string Overlay()
        {
            for (const VantorTest::ItemRect& item : Rig.Items())
                if (item.Label.find(" / ") != std::string::npos)
                    return item.Label;
            return {};
        }

        fs::path Sounds;
    };
}

// The Register button is missing until a file is chosen. After registering, the form goes back to
// its default texts and the entry's bus is stored empty. Choosing the sound then fills in the bus
// "NONE", with Preload on and 3D, Loop and Stream off.
TEST_F(AudioSectionTest, RegisteringANameForAListedFileStoresItsDefaultFlags)
{
    WriteWav(Sounds / "boom.wav", 100, 8000);
    g_SoundManager->AddSoundFile((Sounds / "boom.wav").string());
    OpenRegistration();
    EXPECT_EQ(Rig.FindItem("", "Register"), nullptr) << "no file chosen yet";
    TypeInto("##soundname", "Boom");
    ASSERT_TRUE(Rig.Click("", "Filename", Body));
    ASSERT_TRUE(Rig.Click("", "boom.wav", Body));
    EXPECT_EQ(Window.registrationFile, (Sounds / "boom.wav").string());
    ASSERT_TRUE(Rig.Click("", "Register", Body));
    Rig.Settle(Body);

    EXPECT_FALSE(Window.registerSoundOpen);
    EXPECT_FALSE(Rig.WindowShown("Register Sound"));
    EXPECT_EQ(Window.registrationName, "Untitled Sound");
    EXPECT_EQ(Window.registrationFile, "No Filename Selected");
    EXPECT_EQ(g_SoundManager->SoundNames, std::vector<std::string>{"Boom"});
    EXPECT_EQ(EntryOf("Boom").SoundBus, "");

    Choose("Boom");
    const Vantor::Audio::SoundEntry& entry = EntryOf("Boom");
    EXPECT_EQ(entry.SoundName, "Boom");
    EXPECT_EQ(entry.FilePath, Sounds / "boom.wav");
    EXPECT_EQ(entry.SoundBus, "NONE");
    EXPECT_TRUE(entry.IsPreloaded);
    EXPECT_FALSE(entry.Is3D);
    EXPECT_FALSE(entry.IsLooped);
    EXPECT_FALSE(entry.IsStreaming);
}

// The two marks are checked separately, so each row shows exactly the expected mark or none. A
// name made only of whitespace counts as blank, while " Bang" with a leading space is accepted and
// offers the button.
TEST_F(AudioSectionTest, ATakenOrBlankNameShowsTheMarkAndNoRegisterButton)
{
    WriteWav(Sounds / "boom.wav", 100, 8000);
    g_SoundManager->AddSoundFile((Sounds / "boom.wav").string());
    Register("Boom", Sounds / "boom.wav");
    struct Row
    {
        const char* Name;
        const char* Mark; // null: no mark, the button is offered
    };
    const Row rows[] = {
        {.Name = "Boom", .Mark = "Soundname already exist!"},
        {.Name = "  \t ", .Mark = "No blank soundnames"},
        {.Name = "", .Mark = "No blank soundnames"},
        {.Name = " Bang", .Mark = nullptr},
    };
    OpenRegistration();
    // The file is set directly, so only the name decides whether the button appears.
    Window.registrationFile = (Sounds / "boom.wav").string();
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.Name);
        Window.registrationName = row.Name;
        Rig.Settle(Body);
        EXPECT_EQ(Rig.FindItem("", "Soundname already exist!") != nullptr,
                  row.Mark && std::string(row.Mark) == "Soundname already exist!");
        EXPECT_EQ(Rig.FindItem("", "No blank soundnames") != nullptr,
                  row.Mark && std::string(row.Mark) == "No blank soundnames");
        EXPECT_EQ(Rig.FindItem("", "Register") != nullptr, row.Mark == nullptr);
    }
}

// One dialog opens, filtered to WAV files. hit.wav is copied into Sounds, but kept.wav is already
// there and keeps its old contents. Both project paths are listed in order, and the window keeps
// the paths that were chosen outside the project.
TEST_F(AudioSectionTest, TheImportCopiesOutsideFilesOnceAndListsThem)
{
    const fs::path outside = Folder.parent_path() / "Downloads";
    WriteWav(outside / "hit.wav", 10, 8000);
    WriteFile(Sounds / "kept.wav", "existing");
    WriteFile(outside / "kept.wav", "newer");
    Answer({outside / "hit.wav", outside / "kept.wav"});
    ASSERT_TRUE(Rig.Click(kWindow, "Audio", Body, ImGuiMouseButton_Right));
    ASSERT_TRUE(Rig.Click("", "Import Audio", Body));

    ASSERT_EQ(Requests.size(), 1u);
    EXPECT_EQ(Requests[0].Filters, (std::vector<Vantor::Platform::FileFilter>{{"WAV (*.wav)", "*.wav"}}));
    EXPECT_TRUE(fs::is_regular_file(Sounds / "hit.wav"));
    std::ifstream kept(Sounds / "kept.wav");
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(kept), {}), "existing");
    EXPECT_EQ(g_SoundManager->SoundFiles,
              (std::vector<std::string>{(Sounds / "hit.wav").string(), (Sounds / "kept.wav").string()}));
    EXPECT_EQ(Window.chosenAudioPaths, (std::vector<fs::path>{outside / "hit.wav", outside / "kept.wav"}));
}

// An import whose copy fails part-way leaves no cut file in the project to be
// kept by the next import, and lists nothing.
TEST_F(AudioSectionTest, AnImportFailingPartWayLeavesNoCutCopy)
{
    const fs::path outside = Folder.parent_path() / "Downloads";
    WriteWav(outside / "hit.wav", 10, 8000);
    fs::create_directories(Sounds);
    Answer({outside / "hit.wav"});
    VantorTest::Log().Clear();
    {
        // Writes stop after 16 bytes, so copying the 64-byte hit.wav (44-byte header plus 10
        // frames of 2 bytes) fails; the scope ends before the checks run.
        const VantorTest::SaveFaultScope faults({.WriteLimit = 16});
        ASSERT_TRUE(Rig.Click(kWindow, "Audio", Body, ImGuiMouseButton_Right));
        ASSERT_TRUE(Rig.Click("", "Import Audio", Body));
    }

    EXPECT_TRUE(fs::is_empty(Sounds));
    EXPECT_EQ(VantorTest::Log().Messages(spdlog::level::warn),
              std::vector<std::string>{"AssetManagerWindow - Unable to write " + (Sounds / "hit.wav").string() +
                                       ": No space left on device"});
    EXPECT_TRUE(g_SoundManager->SoundFiles.empty());
}

// 75,500 frames at 1,000 per second make 75.5 seconds, shown as 1:15, so part-seconds are dropped.
// A stopped player shows 0:00 for both times. A 61-second frame after playTime is reset shows 1:01
// on the next frame.
TEST_F(AudioSectionTest, ThePlayerShowsPlayedAndTotalTime)
{
    // 75.5 seconds at 1000 frames per second.
    WriteWav(Sounds / "long.wav", 75500, 1000);
    Register("Long", Sounds / "long.wav");
    Choose("Long");
    ASSERT_EQ(Window.playerState, Player::PlayerStopped);
    EXPECT_EQ(Overlay(), "0:00 / 0:00");
    ASSERT_TRUE(Rig.Click(kWindow, ICON_F04B, Body));
    ASSERT_EQ(Window.playerState, Player::PlayerPlaying);
    g_AudioEngine->Update();

    Window.playTime = 0.0f;
    Rig.Frame(Body, 61.0f);
    Rig.Frame(Body);
    EXPECT_EQ(Overlay(), "1:01 / 1:15");
}

TEST_F(AudioSectionTest, PauseResumeAndStop)
{
    WriteWav(Sounds / "long.wav", 10000, 1000);
    Register("Long", Sounds / "long.wav");
    Choose("Long");
    ASSERT_TRUE(Rig.Click(kWindow, ICON_F04B, Body));
    g_AudioEngine->Update();
    // The id is kept so the same engine channel can be checked after each button press.
    const int64_t channelId = Window.channelId;
    Vantor::Audio::ChannelInstance* channel = g_AudioEngine->FindChannel(channelId);
    ASSERT_NE(channel, nullptr);
    bool paused = false;

    ASSERT_TRUE(Rig.Click(kWindow, ICON_F04C, Body));
    EXPECT_EQ(Window.playerState, Player::PlayerPaused);
    channel->Channel.getPaused(&paused);
    EXPECT_TRUE(paused);
    ASSERT_TRUE(Rig.Click(kWindow, ICON_F04B, Body));
    EXPECT_EQ(Window.playerState, Player::PlayerPlaying);
    channel->Channel.getPaused(&paused);
    EXPECT_FALSE(paused);

    // Stop is pressed while paused: it marks the channel for stopping and sets the played time
    // back to 0.
    ASSERT_TRUE(Rig.Click(kWindow, ICON_F04C, Body));
    ASSERT_TRUE(Rig.Click(kWindow, ICON_F04D, Body));
    EXPECT_EQ(Window.playerState, Player::PlayerStopped);
    EXPECT_TRUE(channel->StopRequested);
    EXPECT_EQ(Window.playTime, 0.0f);
}

TEST_F(AudioSectionTest, ThePlayerReturnsToStoppedWhenItsChannelEnds)
{
    // 100 frames at 1,000 per second last 0.1 seconds. The engine is updated at most 4 times,
    // stopping early once the channel is gone; the next frame shows the player stopped.
    WriteWav(Sounds / "short.wav", 100, 1000);
    Register("Short", Sounds / "short.wav");
    Choose("Short");
    ASSERT_TRUE(Rig.Click(kWindow, ICON_F04B, Body));
    ASSERT_EQ(Window.playerState, Player::PlayerPlaying);
    g_AudioEngine->SoundSystem->setManualClock(48000);
    for (int update = 0; update < 4 && g_AudioEngine->FindChannel(Window.channelId); ++update)
        g_AudioEngine->Update();
    ASSERT_EQ(g_AudioEngine->FindChannel(Window.channelId), nullptr);
    Rig.Frame(Body);
    EXPECT_EQ(Window.playerState, Player::PlayerStopped);
}

// A file that does not exist puts the player in its bad-file state, and no play button is offered.
TEST_F(AudioSectionTest, AFileThatCannotBeLoadedShowsLousyFile)
{
    Register("Missing", Sounds / "missing.wav");
    Choose("Missing");
    EXPECT_EQ(Window.playerState, Player::PlayerBadFile);
    EXPECT_EQ(Rig.FindItem(kWindow, ICON_F04B), nullptr);
}

// Dragging 300 pixels past either end of the slider clamps the volume to its range of 0 to 2. The
// channel playing at that moment receives the same value.
TEST_F(AudioSectionTest, TheVolumeSliderNeverGivesTheChannelANegativeVolume)
{
    WriteWav(Sounds / "long.wav", 10000, 1000);
    Register("Long", Sounds / "long.wav");
    Choose("Long");
    ASSERT_TRUE(Rig.Click(kWindow, ICON_F04B, Body));
    ASSERT_NE(Rig.FindItem(kWindow, "Volume"), nullptr);
    const VantorTest::ItemRect slider = *Rig.FindItem(kWindow, "Volume");
    const ImVec2 below(slider.Centre().x, slider.Max.y + 300.0f);
    ASSERT_TRUE(Rig.DragTo(kWindow, "Volume", below, Body));
    EXPECT_EQ(Window.volume, 0.0f);
    EXPECT_EQ(g_AudioEngine->FindChannel(Window.channelId)->Definition.Volume, 0.0f);
    const ImVec2 above(slider.Centre().x, slider.Min.y - 300.0f);
    ASSERT_TRUE(Rig.DragTo(kWindow, "Volume", above, Body));
    EXPECT_EQ(Window.volume, 2.0f);
    EXPECT_EQ(g_AudioEngine->FindChannel(Window.channelId)->Definition.Volume, 2.0f);
}

// The form's folder button imports the chosen files into Sounds and lists them, and selects the
// last one, b.wav. Unlike the section import, it leaves chosenAudioPaths empty. Registering with
// the default name then resets the form.
TEST_F(AudioSectionTest, TheFolderButtonImportsAndChoosesTheLastFile)
{
    const fs::path outside = Folder.parent_path() / "Downloads";
    WriteWav(outside / "a.wav", 10, 8000);
    WriteWav(outside / "b.wav", 10, 8000);
    Answer({outside / "a.wav", outside / "b.wav"});
    OpenRegistration();
    ASSERT_TRUE(Rig.Click("Register Sound", ICON_F07C, Body));
    EXPECT_EQ(Window.registrationFile, (Sounds / "b.wav").string());
    EXPECT_EQ(g_SoundManager->SoundFiles,
              (std::vector<std::string>{(Sounds / "a.wav").string(), (Sounds / "b.wav").string()}));
    EXPECT_TRUE(Window.chosenAudioPaths.empty());
    // The default name is offered as it is; registering resets the form.
    ASSERT_TRUE(Rig.Click("", "Register", Body));
    Rig.Settle(Body);
    EXPECT_EQ(g_SoundManager->SoundNames, std::vector<std::string>{"Untitled Sound"});
    EXPECT_EQ(EntryOf("Untitled Sound").FilePath, Sounds / "b.wav");
    EXPECT_EQ(Window.registrationName, "Untitled Sound");
    EXPECT_EQ(Window.registrationFile, "No Filename Selected");
}

// The bus "Radio" is not in the list, so choosing the sound writes "NONE" into the stored entry.
// Each control then edits that entry directly: the combo sets the bus, the 3D and 2D buttons set
// Is3D, and each checkbox click flips its flag, so Preload, which is on by default, turns off.
TEST_F(AudioSectionTest, ThePanelEditsTheStoredEntry)
{
    Register("Theme", Sounds / "theme.wav");
    g_AudioEngine->Sounds.at(g_SoundManager->SoundIDs.at("Theme"))->Entry.SoundBus = "Radio";
    Choose("Theme");
    const Vantor::Audio::SoundEntry& entry = EntryOf("Theme");
    EXPECT_EQ(entry.SoundBus, "NONE") << "a bus that is not listed";

    ASSERT_TRUE(Rig.Click(kWindow, "##soundbuslist", Body));
    ASSERT_TRUE(Rig.Click("", "BGM", Body));
    EXPECT_EQ(entry.SoundBus, "BGM");
    ASSERT_TRUE(Rig.Click(kWindow, "3D", Body));
    EXPECT_TRUE(entry.Is3D);
    ASSERT_TRUE(Rig.Click(kWindow, "2D", Body));
    EXPECT_FALSE(entry.Is3D);
    for (const char* box : {"Loop##isLoopedCheckbox", "Stream##isStreamingCheckbox", "Preload Data##isPreloadedCheckbox"})
        ASSERT_TRUE(Rig.Click(kWindow, box, Body)) << box;
    EXPECT_TRUE(entry.IsLooped);
    EXPECT_TRUE(entry.IsStreaming);
    EXPECT_FALSE(entry.IsPreloaded);
}
