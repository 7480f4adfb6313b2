// The CPU side of a frame: 10,000 sprites over 16 materials (a quarter of
// them transparent, a tenth in screen space), 100 point lights (10 casting
// shadows) and 4 directional lights (1 casting shadows) submitted into the
// frame state, the transparent and overlay queues sorted as the render
// passes sort them, then the frame cleared.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <string>
#include <vector>

#include "Platform/OpenGL/Texture.h"
#include "Vantor/ECS/Components/DirectionalLightSource.h"
#include "Vantor/ECS/Components/PointLightSource.h"
#include "Vantor/ECS/Components/Sprite.h"
#include "Vantor/ECS/Components/Transform.h"
#include "Vantor/Graphics/Camera.h"
#include "Vantor/Graphics/FrameState.h"
#include "Vantor/Graphics/Material.h"
#include "Vantor/ResourceManager/ResourceManager.h"

namespace
{
    // 16 materials: those with i % 4 == 0 (0, 4, 8, 12) are transparent and the even ones cast
    // shadows. Sprite i takes material i % 16, so 2,500 sprites are transparent. The 1,000 sprites
    // with i % 10 == 0 are in screen space, and 500 of them (i % 20 == 0) are also transparent.
    // The 10 shadow-casting point lights all share one cube map.
    struct Scene
    {
        Scene()
        {
            // A material named DEFAULT is registered for the lifetime of the scene; the destructor
            // clears the resource manager.
            Vantor::System::ResourceManager<gv::Material, std::string>::Create("DEFAULT");
            // materials is sized once here and never grows, so the pointers sprites keep into it
            // stay valid.
            materials.resize(16);
            for (size_t i = 0; i < materials.size(); ++i)
            {
                materials[i].IsTransparent = i % 4 == 0;
                materials[i].Transparency = i % 4 == 0 ? 0.5f : 1.0f;
                materials[i].CastShadow = i % 2 == 0;
            }
            for (int i = 0; i < 10000; ++i)
            {
                Vantor::ECS::Transform& transform = transforms.emplace_back();
                // The sprites form a 100 by 100 grid, with z cycling 0 to 6.
                transform.Translation = {static_cast<float>(i % 100), static_cast<float>(i / 100),
                                         static_cast<float>(i % 7)};
                transform.Rotation = {0.0f, 0.0f, 0.01f * static_cast<float>(i % 13)};
                transform.InScreenSpace = i % 10 == 0;
                transform.UpdateModelMatrix();
                Vantor::ECS::Sprite& sprite = sprites.emplace_back();
                sprite.Frames.resize(4);
                // Each sprite has four frames, and its current frame cycles 0 to 3.
                sprite.CurrentFrame = static_cast<uint64_t>(i % 4);
                sprite.Material = &materials[static_cast<size_t>(i) % materials.size()];
            }
            for (int i = 0; i < 100; ++i)
            {
                Vantor::ECS::Transform& transform = lightTransforms.emplace_back();
                transform.Translation = {static_cast<float>(i), 1.0f, 2.0f};
                Vantor::ECS::PointLightSource& light = pointLights.emplace_back();
                light.Radius = 10.0f;
                if (i % 10 == 0)
                {
                    light.CastShadows = true;
                    // The ten shadow-casting lights are i = 0, 10, … 90.
                    light.shadowMap = &cubeMap;
                }
            }
            for (int i = 0; i < 4; ++i)
            {
                Vantor::ECS::DirectionalLightSource& light = directionalLights.emplace_back();
                light.Direction = {0.3f, -1.0f, 0.2f * static_cast<float>(i)};
                // Only the first of the four directional lights casts shadows.
                light.CastShadows = i == 0;
            }
            camera.Update();
        }

        ~Scene() { Vantor::System::ResourceManager<gv::Material, std::string>::Clear(); }

        std::vector<gv::Material> materials;
        std::vector<Vantor::ECS::Transform> transforms;
        std::vector<Vantor::ECS::Sprite> sprites;
        std::vector<Vantor::ECS::Transform> lightTransforms;
        std::vector<Vantor::ECS::PointLightSource> pointLights;
        std::vector<Vantor::ECS::DirectionalLightSource> directionalLights;
        gv::Texture cubeMap;
        Vantor::Graphics::Camera camera;
    };

    void BM_SubmitFrame(benchmark::State& bench)
    {
        Scene scene;
        // One frame state is reused across iterations; ClearFrame empties it at the end of each
        // one.
        gv::FrameState frame;
        for (auto _ : bench)
        {
            frame.BeginFrame(scene.camera);
            for (size_t i = 0; i < scene.sprites.size(); ++i)
                frame.SubmitSprite(scene.transforms[i], scene.sprites[i], scene.sprites[i].Material);
            for (size_t i = 0; i < scene.pointLights.size(); ++i)
                frame.SubmitLightSource(scene.lightTransforms[i], scene.pointLights[i]);
            for (const Vantor::ECS::DirectionalLightSource& light : scene.directionalLights)
                frame.SubmitDirectionalLight(scene.lightTransforms[0], light);
            gv::SortTransparent(frame.transparentQueue, frame.views[0].cameraPosition);
            gv::SortOverlay(frame.overlayQueue);
            // These keep the compiler from removing the writes into the queues and the material
            // table.
            benchmark::DoNotOptimize(frame.opaqueQueue.data());
            benchmark::DoNotOptimize(frame.materialTable.data());
            benchmark::ClobberMemory();
            frame.ClearFrame();
        }
        // Items are the 10,000 sprites submitted per iteration.
        bench.SetItemsProcessed(bench.iterations() * static_cast<int64_t>(scene.sprites.size()));
    }
    BENCHMARK(BM_SubmitFrame)->Unit(benchmark::kMicrosecond);
}

BENCHMARK_MAIN();
