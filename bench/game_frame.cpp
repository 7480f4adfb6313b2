// A whole frame of the game as the program runs it, on this machine's
// software GL: the engine's window with its context at 1920 x 1080
// (headless, SDL's offscreen driver), a copy of the default project loaded
// through the project manager, and each frame as the program's loop runs it:
// the application's update (the timer, the cursor, the camera, the sound and
// every game step of the frame), its render (transforms, every system's
// submissions, the particles, the renderer's passes, the copy to the window)
// and the swap, finished. The first level is played until its intro is over
// with the boss and the hero on screen, the menu for a second; then the timed
// frames play on at the real clock, as many game steps each as the frame
// took. Each scene is timed at the render scale the context chose for this
// renderer ("default") and at scale 1 (the window's full size), each from a
// fresh start of the scene.
//
// Besides the wall time per frame, the counters give per frame the CPU time
// of all the process's threads (the software rasteriser's threads too) and of
// the main thread alone, the wall time of the update, the game time played,
// and the share of the level's frames that showed both the boss and the hero.
//
// One picture of each (scene, scale) is written to pictures/ in the build
// folder for a person to look at.
//
// Run it with SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include <time.h>

#include <glad/gl.h>

#include "Platform/OpenGL/GLContext.h"
#include "Platform/OpenGL/Texture.h"
#include "Platform/Time.h"
#include "Vantor/Application.h"
#include "Vantor/ECS/Components/Boss1.h"
#include "Vantor/ECS/Components/Transform.h"
#include "Vantor/ECS/ECSManager.h"
#include "Vantor/EntityPool/EntityPool.h"
#include "Vantor/GameState.h"
#include "Vantor/Graphics/Camera.h"
#include "Vantor/Graphics/RenderController.h"
#include "Vantor/Project/Project.h"
#include "Vantor/ProjectManager/ProjectManager.h"
#include "Vantor/Scene/Scene.h"
#include "support/ProgramEngine.h"

namespace fs = std::filesystem;
using namespace Vantor;

namespace
{
    constexpr int32_t kWidth = 1920;
    constexpr int32_t kHeight = 1080;
    constexpr int64_t kStep = 1'000'000'000 / 60;

    // The game's clock: while a scene is set up, each update is one 60 Hz
    // step; while frames are timed, it runs with the performance counter.
    int64_t s_Now = 0;
    bool s_RealTime = false;
    int64_t GameClock() { return s_RealTime ? Platform::NowNanoseconds() + s_Now : s_Now; }

    void RunInRealTime(bool real)
    {
        if (real == s_RealTime)
            return;
        // The clock goes on from where it was.
        const int64_t now = GameClock();
        s_RealTime = real;
        s_Now = real ? now - Platform::NowNanoseconds() : now;
    }

    // The engine as the program starts it, once for the run; empty, or the
    // reason it could not start.
    std::string s_Failure;
    float s_DefaultScale = 1.0f;

    ECS::EntityID Named(const std::string& name)
    {
        for (auto& [id, entity] : System::g_EntityPool->Entities)
            if (entity.Name == name)
                return id;
        return ECS::NULL_ENTITY;
    }

    template <typename T>
    T* Get(ECS::EntityID id)
    {
        return ECS::g_ECSManager->GetComponentManager().GetComponent<T>(id);
    }

    // Whether the entity's translation projects into the camera's view.
    bool OnScreen(ECS::EntityID entity)
    {
        const ECS::Transform* transform = entity == ECS::NULL_ENTITY ? nullptr : Get<ECS::Transform>(entity);
        if (!transform)
            return false;
        const vek::Vector3<float> p = transform->GetGlobalPosition();
        const glm::vec4 clip = Graphics::g_Camera->viewProjectionMatrix * glm::vec4(p.x, p.y, p.z, 1.0f);
        if (clip.w <= 0.0f)
            return false;
        const glm::vec2 ndc = glm::vec2(clip) / clip.w;
        return std::abs(ndc.x) < 0.75f && std::abs(ndc.y) < 0.75f;
    }

    bool BossAndHeroOnScreen() { return OnScreen(Named("Boss")) && OnScreen(Named("Player")); }

    double Milliseconds(clockid_t clock)
    {
        timespec now{};
        clock_gettime(clock, &now);
        return static_cast<double>(now.tv_sec) * 1e3 + static_cast<double>(now.tv_nsec) * 1e-6;
    }

    // A whole frame as the program's loop runs it (update, render, swap),
    // finished; the wall time of its update in milliseconds.
    double Frame()
    {
        const double start = Milliseconds(CLOCK_MONOTONIC);
        g_Application->OnEngineUpdate();
        const double update = Milliseconds(CLOCK_MONOTONIC) - start;
        g_Application->OnEngineRender();
        Graphics::g_GLContext->SwapBuffers();
        glFinish();
        return update;
    }

    std::string SceneName()
    {
        const System::Project& project = *System::g_ProjectManager->CurrentProject;
        return project.CurrentScene ? project.CurrentScene->Name : "";
    }

    // Starts play in the scene and runs the program's updates at 60 Hz until
    // `ready` holds (at most `seconds`); false when it never did.
    template <typename Ready>
    bool Play(const std::string& scene, float seconds, Ready&& ready)
    {
        RunInRealTime(false);
        if (!VantorTest::BeginPlayAt(scene))
            return false;
        for (int64_t t = 0; t < static_cast<int64_t>(seconds * 1e9); t += kStep)
        {
            s_Now += kStep;
            g_Application->OnEngineUpdate();
            if (SceneName() == scene && ready())
                return true;
        }
        return false;
    }

    // Args: scene (0 the first level, 1 the menu), scale (0 the default, 1 full size).
    void BM_GameFrame(benchmark::State& bench)
    {
        static const bool started = [] {
            s_Failure = VantorTest::StartProgramEngine(VANTOR_SOURCE_DIR, kWidth, kHeight, &GameClock);
            if (s_Failure.empty())
                s_DefaultScale = Graphics::GLContext::Features().RenderScale;
            return true;
        }();
        (void)started;
        if (!s_Failure.empty())
        {
            bench.SkipWithError(s_Failure.c_str());
            return;
        }
        const bool level = bench.range(0) == 0;
        const float scale = bench.range(1) == 0 ? s_DefaultScale : 1.0f;
        const std::string scene = level ? "Level_1" : "MainMenu";

        // Each timing starts the scene afresh: the hero is whole and the
        // fight at the same point.
        const bool ready = level ? Play(scene, 30.0f,
                                        [] {
                                            const ECS::EntityID boss = Named("Boss");
                                            const ECS::Boss1* record =
                                                boss == ECS::NULL_ENTITY ? nullptr : Get<ECS::Boss1>(boss);
                                            const bool introOver = record && record->phase == 0 && record->phaseStage == 1;
                                            return introOver && BossAndHeroOnScreen();
                                        })
                                 : Play(scene, 2.0f, [updates = 0]() mutable { return ++updates >= 60; });
        if (!ready)
        {
            bench.SkipWithError(level ? "the boss and the hero did not come on screen" : "the menu did not play");
            return;
        }

        gv::RenderController& renderer = *gv::g_RenderController;
        renderer.SetRenderScale(scale);
        RunInRealTime(true);
        // Software GL compiles each program's code at its first draw: two
        // frames first, so that the figures hold the frames of play.
        Frame();
        Frame();
        const std::string name = std::string(level ? "level1" : "menu") + (bench.range(1) == 0 ? "_default" : "_full");
        static std::vector<std::string> s_Written;
        if (std::find(s_Written.begin(), s_Written.end(), name) == s_Written.end())
        {
            g_Application->OnEngineRender();
            glFinish();
            VantorTest::WritePicture(fs::path(VANTOR_BUILD_DIR) / "pictures" / (name + ".png"), kWidth, kHeight,
                                     VantorTest::ReadWindow(kWidth, kHeight));
            Graphics::g_GLContext->SwapBuffers();
            s_Written.push_back(name);
        }

        // The CPU time of every thread of the process (the software
        // rasteriser's threads too): what the frame costs whatever else runs;
        // of it, the main thread's (the update and the render's submissions).
        const double cpuStart = Milliseconds(CLOCK_PROCESS_CPUTIME_ID);
        const double mainStart = Milliseconds(CLOCK_THREAD_CPUTIME_ID);
        double updateMs = 0.0;
        double gameMs = 0.0;
        int64_t shown = 0;
        for (auto _ : bench)
        {
            updateMs += Frame();
            gameMs += static_cast<double>(System::g_FrameTimer->FrameGameTime) * 1e-6;
            shown += BossAndHeroOnScreen() ? 1 : 0;
        }
        const double frames = static_cast<double>(bench.iterations());
        bench.counters["process_cpu_ms"] = (Milliseconds(CLOCK_PROCESS_CPUTIME_ID) - cpuStart) / frames;
        bench.counters["main_thread_cpu_ms"] = (Milliseconds(CLOCK_THREAD_CPUTIME_ID) - mainStart) / frames;
        bench.counters["update_ms"] = updateMs / frames;
        bench.counters["game_ms"] = gameMs / frames;
        if (level)
            bench.counters["boss_and_hero_shown"] = static_cast<double>(shown) / frames;
        bench.counters["scale"] = renderer.RenderScale();
        bench.counters["target_width"] = static_cast<double>(renderer.viewTargets.albedo->width);
        if (SceneName() != scene)
            bench.SkipWithError(("the scene changed to " + SceneName() + " while the frames were timed").c_str());
    }
    BENCHMARK(BM_GameFrame)
        ->ArgNames({"scene", "scale"})
        ->Args({0, 0})
        ->Args({0, 1})
        ->Args({1, 0})
        ->Args({1, 1})
        ->Unit(benchmark::kMillisecond)
        ->UseRealTime()
        ->MinTime(3.0);
}

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    VantorTest::StopProgramEngine();
    benchmark::Shutdown();
    return 0;
}
