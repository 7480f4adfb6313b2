/*
 * Tests the project's play loop, in which StartPlay prepares a run and each OnUpdate call advances
 * a state machine kept in PlayState (values 1, 3 and 4 are seen here). NextScene and
 * RestartRequested are the requests that drive it. The fixture loads a project with scenes A and
 * B. The tests then check the ProbeSystem counters, scene-read warnings in the log, the layers in
 * the entity pool, and the global camera. Calls must come in order, StartPlay then OnUpdate
 * frames, and a request takes several frames to complete.
 */
#include "support/ProjectTestSupport.h"

#include <functional>

#include "Vantor/EntityPool/EntityPool.h"
#include "Vantor/Graphics/Camera.h"
#include "Vantor/Scene/Scene.h"

namespace ProjectTest
{
    namespace
    {
        class PlayState : public ProjectFixture
        {
        protected:
            void SetUp() override
            {
                ProjectFixture::SetUp();
                // Scene A is written as the current scene and B as the start scene. The log is
                // cleared after loading so that each test sees only the warnings its own steps
                // produce.
                const fs::path file = WriteProject(m_Dir / "P", "P", {"A", "B"}, "A", "B");
                ASSERT_TRUE(Manager().LoadProject(file));
                VantorTest::Log().Clear();
            }

            Vantor::System::Scene* SceneNamed(const std::string& name)
            {
                // at() throws for an unknown name, so a misspelt scene fails the test instead of
                // comparing against null.
                return Current().Scenes.at(name).get();
            }

            // The scene layers now in the pool (the prefab system's "Temp Layer" aside).
            std::vector<std::string> SceneLayers()
            {
                std::vector<std::string> layers;
                for (const std::string& name : LayerNames())
                    if (name != "Temp Layer")
                        layers.push_back(name);
                return layers;
            }
        };
    }

    // Each row is one frame of the game's playing state: what happens before
    // the frame, then what the frame must have done.
    TEST_F(PlayState, FrameByFrameThroughASwitchAndARestart)
    {
        Vantor::System::Project& project = Current();
        // Loading read the current scene A; starting play resets it and turns
        // to the start scene B.
        project.StartPlay();
        EXPECT_EQ(project.CurrentScene, SceneNamed("B"));
        EXPECT_EQ(project.NextScene, SceneNamed("B"));
        EXPECT_EQ(project.PlayState, 1);
        EXPECT_TRUE(LayerNames().empty());

        struct Frame
        {
            const char* What;
            std::function<void(Vantor::System::Project&)> Before;
            int Reads;       // scene files read in this frame
            int BeginPlays;  // total so far
            int BeginEvents; // total so far
            int Ticks;       // total so far
            int Updates;     // total so far
            int PlayState;   // after the frame
            const char* Current;
            std::vector<std::string> Layers;
        };
        auto none = [](Vantor::System::Project&) {};
        // A switch spans three frames. On the request frame B still ticks (Ticks 3, PlayState 4).
        // On the next frame B is reset and A becomes current with no tick (Ticks stays 3,
        // PlayState 1, no layers). On the third frame A's file is read and begun (Reads 1,
        // BeginPlays 2, PlayState 3, layer LA). A restart follows the same three steps.
        const Frame frames[] = {
            {"first frame loads and begins B", none, 1, 1, 1, 1, 1, 3, "B", {"LB"}},
            {"B runs", none, 0, 1, 1, 2, 2, 3, "B", {"LB"}},
            {"switch to A requested: B still runs",
             [this](Vantor::System::Project& p) { p.NextScene = SceneNamed("A"); }, 0, 1, 1, 3, 3, 4, "B", {"LB"}},
            {"B is reset, A becomes current, nothing runs", none, 0, 1, 1, 3, 3, 1, "A", {}},
            {"A loads and begins", none, 1, 2, 2, 4, 4, 3, "A", {"LA"}},
            {"restart requested: A still runs", [](Vantor::System::Project& p) { p.RestartRequested = true; }, 0, 2,
             2, 5, 5, 4, "A", {"LA"}},
            {"A is reset", none, 0, 2, 2, 5, 5, 1, "A", {}},
            {"A loads and begins again", none, 1, 3, 3, 6, 6, 3, "A", {"LA"}},
            {"A runs", none, 0, 3, 3, 7, 7, 3, "A", {"LA"}},
        };
        for (const Frame& frame : frames)
        {
            SCOPED_TRACE(frame.What);
            frame.Before(project);
            // Clearing here makes Reads a per-frame count, while the ProbeSystem counters keep
            // running totals.
            VantorTest::Log().Clear();
            project.OnUpdate(0.016f);
            // Each scene file read logs a warning matched by SceneRead, so this count shows
            // whether a load happened in exactly this frame.
            EXPECT_EQ(Count(VantorTest::Log().Messages(spdlog::level::warn), SceneRead), size_t(frame.Reads));
            EXPECT_EQ(ProbeSystem::BeginPlays, frame.BeginPlays);
            EXPECT_EQ(ProbeSystem::BeginPlayEvents, frame.BeginEvents);
            EXPECT_EQ(ProbeSystem::TickEvents, frame.Ticks);
            EXPECT_EQ(ProbeSystem::Updates, frame.Updates);
            EXPECT_EQ(project.PlayState, frame.PlayState);
            ASSERT_NE(project.CurrentScene, nullptr);
            EXPECT_EQ(project.CurrentScene->Name, frame.Current);
            EXPECT_EQ(SceneLayers(), frame.Layers);
        }
        // By the end the restart flag has been consumed and NextScene points back at the current
        // scene, so no switch is pending.
        EXPECT_FALSE(project.RestartRequested);
        EXPECT_EQ(project.NextScene, project.CurrentScene);
    }

    TEST_F(PlayState, BeginPlaySetsTheCameraPostProcessValues)
    {
        auto& camera = *Vantor::Graphics::g_Camera;
        camera.FOV = 30.0f;
        camera.HDR_exposure = 2.0f;
        camera.vignetteColor = {1.0f, 1.0f, 1.0f};
        Current().StartPlay();
        Current().OnUpdate(0.016f);

        // Begin play overwrites only these post-process fields. The FOV and exposure set before
        // StartPlay survive it.
        EXPECT_EQ(camera.vignette_radius, 100.0f);
        EXPECT_EQ(camera.vignette_intensity, 0.1f);
        EXPECT_EQ(camera.vignetteColor, glm::vec3(0.0f));
        EXPECT_EQ(camera.fogColor, glm::vec3(0.0f));
        EXPECT_EQ(camera.fog_distance, 0.6f);
        EXPECT_EQ(camera.fog_density, 0.0f);
        EXPECT_EQ(camera.HDR_whitePoint, 10.0f);
        // The rest stays.
        EXPECT_EQ(camera.FOV, 30.0f);
        EXPECT_EQ(camera.HDR_exposure, 2.0f);
    }

    // What a scene did to the camera (a death screen's or an outro's view)
    // does not carry into the next scene: each begins with the camera as it
    // was when play started, then the post-process values of begin play.
    TEST_F(PlayState, EachSceneBeginsWithTheCameraPlayStartedWith)
    {
        auto& camera = *Vantor::Graphics::g_Camera;
        // These values, set before StartPlay, are the camera that every later scene must start
        // from.
        camera.Position = {1.0f, 16.0f, 12.0f};
        camera.Orientation = glm::quat(0.875f, 0.5f, 0.0f, 0.0f);
        camera.FOV = 45.0f;
        camera.HDR_exposure = 0.75f;
        Vantor::System::Project& project = Current();
        project.StartPlay();
        project.OnUpdate(0.016f);

        const struct
        {
            const char* What;
            std::function<void(Vantor::System::Project&)> Leave;
        } ways[] = {
            {"a switch", [this](Vantor::System::Project& p) { p.NextScene = SceneNamed("A"); }},
            {"a restart", [](Vantor::System::Project& p) { p.RestartRequested = true; }},
        };
        for (const auto& way : ways)
        {
            SCOPED_TRACE(way.What);
            // The camera is changed as a running scene might change it. White point is zeroed so
            // that reapplying the post-process values can be seen.
            camera.Position = {0.0f, 116.0f, 10.0f};
            camera.Orientation = glm::quat(1.0f, 0.0f, 0.0f, 0.0f);
            camera.FOV = 60.0f;
            camera.HDR_exposure = 2.0f;
            camera.HDR_whitePoint = 0.0f;
            way.Leave(project);
            // Three frames cover the request frame, the reset frame and the load frame, after
            // which PlayState is 3.
            for (int frame = 0; frame < 3; ++frame)
                project.OnUpdate(0.016f);
            ASSERT_EQ(project.PlayState, 3);
            EXPECT_EQ(camera.Position, glm::vec3(1.0f, 16.0f, 12.0f));
            EXPECT_EQ(camera.Orientation, glm::quat(0.875f, 0.5f, 0.0f, 0.0f));
            EXPECT_EQ(camera.FOV, 45.0f);
            EXPECT_EQ(camera.HDR_exposure, 0.75f);
            // White point is 10 again because begin play applies its post-process values after the
            // camera is restored.
            EXPECT_EQ(camera.HDR_whitePoint, 10.0f);
        }
    }

    TEST_F(PlayState, WithoutACurrentSceneEveryStepWarnsOnce)
    {
        // This project has no scenes and is never made current through the manager. Three
        // StartPlay and OnUpdate rounds plus a Save must leave exactly this one collected warning,
        // no begin play, and PlayState still at 1.
        Vantor::System::Project empty("Empty");
        empty.SetFolder(m_Dir / "Empty");
        for (int frame = 0; frame < 3; ++frame)
        {
            empty.StartPlay();
            empty.OnUpdate(0.016f);
        }
        empty.Save();
        EXPECT_EQ(Warnings(), (std::vector<std::string>{"Project Empty has no current scene: nothing to play"}));
        EXPECT_EQ(ProbeSystem::BeginPlays, 0);
        EXPECT_EQ(empty.PlayState, 1);
    }
}
