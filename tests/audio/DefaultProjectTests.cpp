// The default project's sounds play when their scenes play.

#include "AudioTestSupport.h"
#include "Vantor/Audio/AudioEngine.h"
#include "Vantor/Audio/SoundManager.h"
#include "Vantor/Project/Project.h"
#include "Vantor/ProjectManager/ProjectManager.h"
#include "Vantor/Scene/Scene.h"
#include "support/EngineTest.h"

using namespace AudioTest;
using Vantor::Audio::g_AudioEngine;

namespace
{
    class DefaultProjectSound : public VantorTest::EngineTest
    {
    protected:
        DefaultProjectSound() : EngineTest(VantorTest::EngineLevel::Project) {}

        // The peak of the mix captured since the last call.
        static float Peak()
        {
            Layer::System& system = *g_AudioEngine->SoundSystem;
            float peak = 0.0f;
            for (float v : system.capturedOutput())
                peak = std::max(peak, std::fabs(v));
            system.clearCapturedOutput();
            return peak;
        }

        // One engine frame while the project plays: the scene, then the audio.
        static void Frame(Vantor::System::Project& project)
        {
            project.OnUpdate(1.0f / 60.0f);
            g_AudioEngine->Update();
        }

        static bool Played(const std::string& file)
        {
            const auto& trace = g_AudioEngine->SoundSystem->trace();
            return std::any_of(trace.begin(), trace.end(), [&](const std::string& line) {
                return line.starts_with("system.playSound(" + file + ",");
            });
        }

        LayerOptions m_Options{800};
    };
}

TEST_F(DefaultProjectSound, EachScenesSourcePlaysWhenTheScenePlays)
{
    const fs::path target = fs::path(VantorTest::MakeTempDir("DefaultProjectSound")) / "Orlinde";
    fs::copy(fs::path(VantorTest::SourceDir()) / "Orlinde", target, fs::copy_options::recursive);
    auto& manager = *Vantor::System::g_ProjectManager;
    ASSERT_TRUE(manager.LoadProject(target / "Orlinde.json"));
    Vantor::System::Project& project = *manager.CurrentProject;
    ASSERT_NE(project.BeginScene, nullptr);

    // The main menu's theme is not preloaded: audible from the third frame.
    project.StartPlay();
    for (int i = 0; i < 3; ++i)
        Frame(project);
    EXPECT_TRUE(Played("theme.wav"));
    Peak();
    Frame(project);
    EXPECT_GT(Peak(), 0.01f);

    // The level's hit sound is preloaded when play begins and starts at once.
    project.NextScene = project.Scenes.at("Level1").get();
    Frame(project); // the switch is noticed
    Frame(project); // the reset asks the theme to stop
    Frame(project); // the level is read, begins play and starts its sound
    EXPECT_TRUE(Played("hit.wav"));
    Peak();
    Frame(project);
    EXPECT_GT(Peak(), 0.01f);
    project.CurrentScene->Reset();
}
