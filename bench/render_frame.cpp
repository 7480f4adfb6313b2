// A whole frame of the renderer on this machine's software GL (headless
// offscreen context): 400 sprites (a tenth transparent), one directional and
// eight point lights, world text, 20 overlay sprites and debug lines, at
// 1600 x 900 and 640 x 360. Each pass, and each step of the post-processing,
// is finished (glFinish) before the next starts, so its counter holds its
// whole cost in milliseconds.

#include <benchmark/benchmark.h>

#include <chrono>
#include <filesystem>
#include <string>

#include <glad/gl.h>

#include "Platform/OpenGL/SparseBindlessTextureArray.h"
#include "Vantor/ECS/Components/DirectionalLightSource.h"
#include "Vantor/ECS/Components/PointLightSource.h"
#include "Vantor/ECS/Components/Sprite.h"
#include "Vantor/ECS/Components/Text.h"
#include "Vantor/ECS/Components/Transform.h"
#include "Vantor/Graphics/Camera.h"
#include "Vantor/Graphics/LineBatch.h"
#include "Vantor/Graphics/Material.h"
#include "Vantor/Graphics/RenderController.h"
#include "Vantor/Graphics/TextRenderer.h"
#include "Vantor/ResourceManager/ResourceManager.h"
#include "support/GLTestWindow.h"
#include "support/TestSupport.h"

namespace
{
    using Clock = std::chrono::steady_clock;

    // Fixed content for each frame: 400 sprites on a 20 by 20 grid at depths 0, -1 and -2, and 20
    // screen-space sprites. All of them share one sprite with one frame. Two materials, a sun, one
    // lamp used for all eight point lights, a text and the camera complete it. Nothing here
    // changes after construction, so each frame submits the same scene.
    struct Scene
    {
        Scene()
        {
            for (int i = 0; i < 400; ++i)
            {
                Vantor::ECS::Transform& transform = sprites.emplace_back();
                // i % 20 - 10 and i / 20 - 10 both run from -10 to 9; for example i = 47 gives x
                // -3, y -8 and z -2.
                transform.Translation = {static_cast<float>(i % 20) - 10.0f, static_cast<float>(i / 20) - 10.0f,
                                         -static_cast<float>(i % 3)};
                // The matrices are built once here because the transforms never change afterwards.
                transform.UpdateModelMatrix();
            }
            for (int i = 0; i < 20; ++i)
            {
                Vantor::ECS::Transform& transform = overlays.emplace_back();
                // The overlays are laid out in a row from x 40 to 610 in steps of 30 at y 40, each
                // 24 by 24, with z running 0 to 19.
                transform.Translation = {40.0f + 30.0f * static_cast<float>(i), 40.0f, static_cast<float>(i)};
                transform.Scale = {24.0f, 24.0f, 1.0f};
                transform.InScreenSpace = true;
                transform.UpdateModelMatrix();
            }
            // A single frame with default values serves every sprite.
            sprite.Frames.emplace_back();
            glass.IsTransparent = true;
            glass.Transparency = 0.5f;
            sun.Direction = {0.3f, 0.5f, 1.0f};
            lamp.Radius = 4.0f;
            text.String = "Orlinde";
            camera.Position = {0.0f, 0.0f, 14.0f};
        }

        // Every tenth grid sprite (i % 10 == 0, 40 of 400) uses glass and the rest use material.
        // The directional light has a default transform. The text, the 16 lines and the lights
        // follow the sprites. Lines and text are uploaded and then their lists cleared, so the
        // buffers hold this frame's data and the next Submit does not add to them a second time.
        void Submit(gv::RenderController& controller)
        {
            controller.BeginFrame(camera);
            for (size_t i = 0; i < sprites.size(); ++i)
                controller.SubmitSprite(sprites[i], sprite, i % 10 == 0 ? &glass : &material);
            for (const Vantor::ECS::Transform& overlay : overlays)
                controller.SubmitSprite(overlay, sprite, &material);
            controller.SubmitDirectionalLight(Vantor::ECS::Transform{}, sun);
            for (int i = 0; i < 8; ++i)
                controller.SubmitLightSource(sprites[static_cast<size_t>(i * 47)], lamp);
            // Sprite 210 is at the grid's centre: x 210 % 20 - 10 = 0, y 210 / 20 - 10 = 0, z 0.
            controller.textRenderer->SubmitText(sprites[210], text);
            for (int i = 0; i < 16; ++i)
                controller.lineBatch->AddLine({{-10.0f, static_cast<float>(i) - 8.0f, 0.0f}, {10.0f, 0.0f, 0.0f}},
                                              {1.0f, 0.0f, 0.0f, 1.0f});
            // Upload comes before Clear; the other way round would upload an empty list.
            controller.lineBatch->Upload();
            controller.lineBatch->Clear();
            controller.textRenderer->Upload();
            controller.textRenderer->Clear();
        }

        std::vector<Vantor::ECS::Transform> sprites;
        std::vector<Vantor::ECS::Transform> overlays;
        Vantor::ECS::Sprite sprite;
        gv::Material material;
        gv::Material glass;
        Vantor::ECS::DirectionalLightSource sun;
        Vantor::ECS::PointLightSource lamp;
        Vantor::ECS::Text text;
        Vantor::Graphics::Camera camera;
    };

    // Runs one step and finishes it; adds its milliseconds to the total.
    template <typename Step>
    void Timed(double& total, Step&& step)
    {
        // glFinish falls inside the timing, so a step's figure holds the GL work it caused, not
        // only the issuing of commands. A nested Timed adds to its own total and also to the
        // enclosing one.
        const Clock::time_point start = Clock::now();
        step();
        glFinish();
        total += std::chrono::duration<double, std::milli>(Clock::now() - start).count();
    }

    void BM_Frame(benchmark::State& bench)
    {
        // The window is static: it is opened once per process and shared by both sizes, and if
        // opening fails every run is skipped with the same error.
        static VantorTest::GLTestWindow window;
        static const bool open = window.Open("render_frame");
        if (!open)
        {
            bench.SkipWithError(window.Error().c_str());
            return;
        }
        const int width = static_cast<int>(bench.range(0));
        const int height = static_cast<int>(bench.range(1));

        // The texture manager is made before the render controller, and each run replaces both.
        gv::g_SBTexture2DManager = Vantor::CreateScope<gv::SBTexture2DManager>();
        {
            // The braces limit editor to the construction of the controller.
            VantorTest::WorkingDirectory editor(std::filesystem::path(VantorTest::SourceDir()) / "Editor");
            gv::g_RenderController = Vantor::CreateScope<gv::RenderController>();
        }
        gv::RenderController& controller = *gv::g_RenderController;
        controller.Resize(static_cast<uint32_t>(width), static_cast<uint32_t>(height));
        Scene scene;
        scene.camera.viewportWidth = width;
        scene.camera.viewportHeight = height;
        // For example 1600 / 900 gives an aspect of about 1.78.
        scene.camera.Aspect = static_cast<float>(width) / static_cast<float>(height);
        scene.camera.Update();
        // Software GL compiles each program's code at its first draw: two
        // frames first, so the figures hold only the drawing.
        for (int warm = 0; warm < 2; ++warm)
        {
            scene.Submit(controller);
            controller.Render();
            glFinish();
            controller.ClearFrame();
        }

        // The totals grow over every iteration and are divided by the frame count at the end.
        double shadow = 0, geometry = 0, light = 0, post = 0, overlay = 0, present = 0;
        double occlusion = 0, skybox = 0, bloom = 0, aberration = 0, fog = 0, toneMapping = 0, antialias = 0,
               vignette = 0, lines = 0;
        for (auto _ : bench)
        {
            scene.Submit(controller);
            // The view is taken after Submit has begun the frame, and it is used only until
            // ClearFrame.
            const gv::RenderView& view = controller.views[0];
            Timed(shadow, [&] {
                // The material table is uploaded inside the shadow timing, before the first pass
                // that draws.
                controller.UploadMaterialTable();
                controller.ShadowPass();
            });
            Timed(geometry, [&] { controller.GeometryPass(view); });
            Timed(light, [&] { controller.LightPass(view); });
            // The post-processing pass step by step, in the order and with
            // the state PostProcessingPass gives them.
            Timed(post, [&] {
                // Blending One/Zero writes over the destination, and back faces are culled with
                // counter-clockwise fronts.
                controller.SetBlending(gv::BlendFactor::One, gv::BlendFactor::Zero);
                glEnable(GL_CULL_FACE);
                glFrontFace(GL_CCW);
                glCullFace(GL_BACK);
                // The post total holds the state set above and every inner step with its own
                // glFinish, so it is at least the sum of the post_ counters.
                Timed(occlusion, [&] { controller.AmbientOcclusion(view); });
                Timed(skybox, [&] { controller.DrawSkybox(view); });
                Timed(bloom, [&] { controller.Bloom(view); });
                Timed(aberration, [&] { controller.ChromaticAberration(view); });
                Timed(fog, [&] { controller.DistanceFog(view); });
                Timed(toneMapping, [&] { controller.ToneMapping(view); });
                Timed(antialias, [&] { controller.Antialias(view); });
                Timed(vignette, [&] { controller.Vignette(view); });
                Timed(lines, [&] { controller.DrawDebugLines(view); });
            });
            Timed(overlay, [&] {
                controller.DrawOverlay(view);
                controller.DrawScreenText(view);
            });
            Timed(present, [&] { controller.Present(); });
            // The frame is cleared so the next Submit starts from an empty frame.
            controller.ClearFrame();
        }
        const double frames = static_cast<double>(bench.iterations());
        bench.counters["shadow_ms"] = shadow / frames;
        bench.counters["geometry_ms"] = geometry / frames;
        bench.counters["light_ms"] = light / frames;
        bench.counters["post_ms"] = post / frames;
        bench.counters["post_occlusion_ms"] = occlusion / frames;
        bench.counters["post_skybox_ms"] = skybox / frames;
        bench.counters["post_bloom_ms"] = bloom / frames;
        bench.counters["post_aberration_ms"] = aberration / frames;
        bench.counters["post_fog_ms"] = fog / frames;
        bench.counters["post_tonemap_ms"] = toneMapping / frames;
        bench.counters["post_fxaa_ms"] = antialias / frames;
        bench.counters["post_vignette_ms"] = vignette / frames;
        bench.counters["post_lines_ms"] = lines / frames;
        bench.counters["overlay_text_ms"] = overlay / frames;
        bench.counters["present_ms"] = present / frames;

        // The controller goes before the shared GL objects are released, so the next size starts
        // with a fresh controller.
        gv::g_RenderController.reset();
        VantorTest::ReleaseGLObjects();
    }
    // Each size is given as width then height; real time is reported because the figures include
    // waiting on glFinish.
    BENCHMARK(BM_Frame)->Args({1600, 900})->Args({640, 360})->Unit(benchmark::kMillisecond)->UseRealTime();
}

BENCHMARK_MAIN();
