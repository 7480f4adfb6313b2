// A whole frame of the game as the program draws it, on this machine's
// software GL: the engine's window with its context at 1920 x 1080
// (headless, SDL's offscreen driver), a copy of the default project loaded
// through the project manager, and the frame's render step as the
// application runs it (transforms, every system's submissions, the particles,
// the renderer's passes, the copy to the window), swapped and finished. The
// first level is played until its intro is over with the boss and the hero
// on screen, the menu for a second; then the scene is held still and only
// drawn. Each scene is drawn at the render scale the context chose for this
// renderer ("default") and at scale 1 (the window's full size).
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
#include <system_error>
#include <vector>

#include <time.h>
#include <unistd.h>

#include <glad/gl.h>
#include <stb_image_write.h>

#include "Platform/OpenGL/GLContext.h"
#include "Platform/OpenGL/SparseBindlessTextureArray.h"
#include "Platform/OpenGL/Texture.h"
#include "Platform/Win32Messages.h"
#include "Platform/Window.h"
#include "Vantor/Application.h"
#include "Vantor/ECS/Components/Boss1.h"
#include "Vantor/ECS/Components/Transform.h"
#include "Vantor/ECS/ECSManager.h"
#include "Vantor/ECS/ParticleManager.h"
#include "Vantor/EntityPool/EntityPool.h"
#include "Vantor/GameState.h"
#include "Vantor/Graphics/Camera.h"
#include "Vantor/Graphics/RenderController.h"
#include "Vantor/Graphics/Material.h"
#include "Vantor/IO/InputManager.h"
#include "Vantor/Project/Project.h"
#include "Vantor/ProjectManager/ProjectManager.h"
#include "Vantor/ResourceManager/ResourceManager.h"
#include "Vantor/Scene/Scene.h"
#include "support/EngineFixtures.h"

namespace fs = std::filesystem;
using namespace Vantor;

namespace
{
    constexpr int32_t kWidth = 1920;
    constexpr int32_t kHeight = 1080;
    constexpr float kStep = 1.0f / 60.0f;

    // The game's clock: each update is one step.
    int64_t s_Now = 0;
    int64_t StepClock() { return s_Now; }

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

    // One update of the program at a 60 Hz step: timer, camera, game.
    void Update()
    {
        s_Now += static_cast<int64_t>(kStep * 1e9);
        System::g_FrameTimer->Tick();
        Graphics::g_Camera->Update();
        System::g_ProjectManager->CurrentProject->OnUpdate(System::g_FrameTimer->DeltaSeconds());
    }

    double ProcessCpuMilliseconds()
    {
        timespec now{};
        clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
        return static_cast<double>(now.tv_sec) * 1e3 + static_cast<double>(now.tv_nsec) * 1e-6;
    }

    // The frame's render step as the program's loop runs it, finished.
    void Draw()
    {
        g_Application->OnEngineRender();
        Graphics::g_GLContext->SwapBuffers();
        glFinish();
    }

    void StartEngine()
    {
        static bool started = false;
        if (started)
            return;
        started = true;

        // The program's working folder: res/ and ../res/ are read from it.
        std::error_code error;
        fs::current_path(fs::path(VANTOR_SOURCE_DIR) / "Editor", error);
        if (error)
        {
            s_Failure = "no Editor folder";
            return;
        }

        Platform::WindowClass windowClass;
        windowClass.Style = Platform::CS_HREDRAW | Platform::CS_VREDRAW;
        windowClass.Proc = &Application::WndProc;
        windowClass.Cursor = Platform::LoadCursor(nullptr, Platform::IDC_ARROW);
        windowClass.ClassName = "Vantor";
        Platform::RegisterClass(windowClass);
        g_Application = CreateScope<Application>(kWidth, kHeight, 16.0f / 9.0f, "Orlinde");
        Graphics::g_GLContext = CreateScope<Graphics::GLContext>();
        if (!Graphics::g_GLContext->OnInit(nullptr, Platform::SW_SHOWDEFAULT, g_Application.get()))
        {
            s_Failure = "no window with an OpenGL context";
            return;
        }
        if (g_Application->Width != kWidth || g_Application->Height != kHeight)
        {
            s_Failure = "the window is not 1920 x 1080";
            return;
        }
        s_DefaultScale = Graphics::GLContext::Features().RenderScale;

        VantorTest::MakeMainWorld();
        VantorTest::MakeEngineObjects(VantorTest::EngineLevel::Project);
        gv::g_SBTexture2DManager = CreateScope<gv::SBTexture2DManager>();
        gv::g_RenderController = CreateScope<gv::RenderController>();
        System::g_ViewportRect = CreateScope<System::ViewportRect>();
        System::g_MouseState = CreateScope<System::MouseState>();
        System::FrameTimer::Clock = &StepClock;
        System::g_FrameTimer = CreateScope<System::FrameTimer>();
        g_Application->Initialised = true;

        // A copy of the default project: play may write into its folder.
        const fs::path copy = fs::temp_directory_path() / ("vantor-game-frame-" + std::to_string(::getpid()));
        fs::remove_all(copy, error);
        fs::create_directories(copy, error);
        fs::copy(fs::path(VANTOR_SOURCE_DIR) / "Orlinde", copy / "Orlinde", fs::copy_options::recursive,
                 error);
        if (error || !System::g_ProjectManager->LoadProject(copy / "Orlinde" / "Orlinde.json"))
        {
            s_Failure = "the default project did not load";
            return;
        }
        // The particles' world and material, as the program makes them.
        ECS::g_ParticleManager->Init();
    }

    // Starts play in the scene and runs it until `ready` holds (at most
    // `seconds`); false when it never did.
    template <typename Ready>
    bool Play(const std::string& scene, float seconds, Ready&& ready)
    {
        System::Project& project = *System::g_ProjectManager->CurrentProject;
        if (project.Scenes.count(scene) != 1)
            return false;
        project.BeginScene = project.Scenes.at(scene).get();
        project.StartPlay();
        for (float t = 0.0f; t < seconds; t += kStep)
        {
            Update();
            if (ready())
                return true;
        }
        return false;
    }

    // The window as an RGB picture in pictures/ of the build folder.
    void WritePicture(const std::string& name)
    {
        std::vector<unsigned char> rows(static_cast<size_t>(kWidth) * kHeight * 3);
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        glReadPixels(0, 0, kWidth, kHeight, GL_RGB, GL_UNSIGNED_BYTE, rows.data());
        std::vector<unsigned char> picture(rows.size());
        const size_t stride = static_cast<size_t>(kWidth) * 3;
        for (int32_t y = 0; y < kHeight; ++y) // GL rows go bottom first, PNG rows top first
            std::copy_n(rows.data() + static_cast<size_t>(kHeight - 1 - y) * stride, stride,
                        picture.data() + static_cast<size_t>(y) * stride);
        const fs::path folder = fs::path(VANTOR_BUILD_DIR) / "pictures";
        std::error_code error;
        fs::create_directories(folder, error);
        stbi_write_png((folder / name).c_str(), kWidth, kHeight, 3, picture.data(), static_cast<int>(stride));
    }

    // Args: scene (0 the first level, 1 the menu), scale (0 the default, 1 full size).
    void BM_GameFrame(benchmark::State& bench)
    {
        StartEngine();
        if (!s_Failure.empty())
        {
            bench.SkipWithError(s_Failure.c_str());
            return;
        }
        const bool level = bench.range(0) == 0;
        const float scale = bench.range(1) == 0 ? s_DefaultScale : 1.0f;
        const std::string scene = level ? "Level_1" : "MainMenu";

        // Each scene is played once, then held still for every scale.
        static std::string s_Playing;
        if (s_Playing != scene)
        {
            s_Playing = scene;
            const bool ready =
                level ? Play(scene, 30.0f,
                             [] {
                                 const ECS::EntityID boss = Named("Boss");
                                 const ECS::Boss1* record = boss == ECS::NULL_ENTITY ? nullptr : Get<ECS::Boss1>(boss);
                                 const bool introOver = record && record->phase == 0 && record->phaseStage == 1;
                                 return introOver && OnScreen(boss) && OnScreen(Named("Player"));
                             })
                      : Play(scene, 2.0f, [updates = 0]() mutable { return ++updates >= 60; });
            if (!ready)
            {
                s_Playing.clear();
                bench.SkipWithError("the boss and the hero did not come on screen");
                return;
            }
        }

        gv::RenderController& renderer = *gv::g_RenderController;
        renderer.SetRenderScale(scale);
        // Software GL compiles each program's code at its first draw: two
        // frames first, so the figures hold only the drawing.
        Draw();
        Draw();
        const std::string name = std::string(level ? "level1" : "menu") + (bench.range(1) == 0 ? "_default" : "_full");
        static std::vector<std::string> s_Written;
        if (std::find(s_Written.begin(), s_Written.end(), name) == s_Written.end())
        {
            g_Application->OnEngineRender();
            glFinish();
            WritePicture(name + ".png");
            Graphics::g_GLContext->SwapBuffers();
            s_Written.push_back(name);
        }

        // The CPU time of every thread of the process (the software
        // rasteriser's threads too): what the frame costs whatever else runs.
        const double cpuStart = ProcessCpuMilliseconds();
        for (auto _ : bench)
            Draw();
        bench.counters["process_cpu_ms"] =
            (ProcessCpuMilliseconds() - cpuStart) / static_cast<double>(bench.iterations());
        bench.counters["scale"] = renderer.RenderScale();
        bench.counters["target_width"] = static_cast<double>(gv::g_RenderController->viewTargets.albedo->width);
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

// The engine's objects go while the context is still current, owners of
// entities first, then the renderer and its registries; then the context.
void StopEngine()
{
    if (!Graphics::g_GLContext || !Graphics::g_GLContext->GetRenderContext())
        return;
    VantorTest::ReleaseEngineObjects();
    System::ResourceManager<gv::Material, std::string>::Clear();
    System::ResourceManager<gv::SBTexture2D, std::string>::Clear();
    gv::g_RenderController.reset();
    System::ResourceManager<gv::Texture, std::string>::Clear();
    gv::g_SBTexture2DManager.reset();
    Graphics::g_GLContext->Shutdown();
}

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    StopEngine();
    benchmark::Shutdown();
    std::error_code error;
    fs::remove_all(fs::temp_directory_path() / ("vantor-game-frame-" + std::to_string(::getpid())), error);
    return 0;
}
