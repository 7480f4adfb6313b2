// The per-frame transform walk of the entity pool over 10,000 entities in a
// hierarchy four levels deep below one layer: 625 top entities, each with 3
// children, each of those with 2, each of those with 1 (625 x 16 entities).

#include <benchmark/benchmark.h>

#include <vector>

#include "Vantor/ECS/Components/Components.h"
#include "Vantor/ECS/ECSManager.h"
#include "Vantor/EntityPool/EntityPool.h"
#include "support/EngineFixtures.h"

namespace
{
    using Vantor::ECS::EntityID;

    // All bits set; it is passed as the position argument to AddLayer and CreateEntity.
    constexpr uint64_t kEnd = static_cast<uint64_t>(-1);

    // One layer holds 625 tops; each top has 3 children, each of those 2, and each of those 1, so
    // a top's subtree is 1 + 3 + 6 + 6 = 16 entities and the hierarchy holds 10,000. Scale 1.5 at
    // every level compounds to 1.5⁴ ≈ 5.06 at the deepest.
    struct Scene
    {
        Scene()
        {
            VantorTest::MakeMainWorld();
            Vantor::System::g_EntityPool = Vantor::CreateScope<Vantor::System::EntityPool>();
            auto& pool = *Vantor::System::g_EntityPool;

            Vantor::ECS::Entity layer("Layer");
            // The id is read before the layer is moved into the pool.
            EntityID layerId = layer.ID;
            pool.AddLayer(std::move(layer), kEnd);

            // The tops stand at x 1 to 625, one unit apart.
            float x = 0.0f;
            for (int t = 0; t < 625; ++t)
            {
                EntityID top = Make(layerId, {x += 1.0f, 0.0f, 0.0f}, {0.0f, 0.1f, 0.0f});
                Tops.push_back(top);
                for (int a = 0; a < 3; ++a)
                {
                    EntityID second = Make(top, {1.0f, 0.0f, 0.0f}, {0.2f, 0.0f, 0.0f});
                    for (int b = 0; b < 2; ++b)
                    {
                        EntityID third = Make(second, {0.0f, 1.0f, 0.0f}, {0.0f, 0.0f, 0.3f});
                        Make(third, {0.0f, 0.0f, 1.0f}, {0.0f, 0.0f, 0.0f});
                    }
                }
            }
            // Count is one less than the pool's entity count, which leaves out the layer entity.
            Count = pool.Entities.size() - 1;
            // One walk at construction computes every transform before any benchmark runs.
            Update();
        }

        ~Scene()
        {
            // The pool goes before the world it made its entities in.
            Vantor::System::g_EntityPool.reset();
            Vantor::ECS::g_ECSManager.reset();
        }

        static EntityID Make(EntityID parent, vek::Vector3<float> translation, vek::Vector3<float> rotation)
        {
            EntityID id = Vantor::System::g_EntityPool->CreateEntity(parent, kEnd, "E");
            auto* t = Vantor::ECS::g_ECSManager->GetComponentManager().GetComponent<Vantor::ECS::Transform>(id);
            t->Translation = translation;
            t->Rotation = rotation;
            t->Scale = {1.5f, 1.5f, 1.5f};
            return id;
        }

        // The render step's walk: every child of every layer.
        static void Update()
        {
            auto& pool = *Vantor::System::g_EntityPool;
            for (EntityID layer : pool.Layers)
                for (EntityID child : pool.GetEntity(layer).GetChildren())
                    pool.UpdateTransform(child);
        }

        // every = 1 marks all 625 tops; every = 10 marks indices 0, 10, … 620, which is 63 tops.
        void MarkTops(size_t every)
        {
            auto& components = Vantor::ECS::g_ECSManager->GetComponentManager();
            for (size_t i = 0; i < Tops.size(); i += every)
                components.GetComponent<Vantor::ECS::Transform>(Tops[i])->dirty = true;
        }

        std::vector<EntityID> Tops;
        size_t Count = 0;
    };

    Scene& TheScene()
    {
        // The scene is built on the first call and shared by the three benchmarks; it is destroyed
        // after main returns.
        static Scene scene;
        return scene;
    }

    // Every entity recomputed: all top entities are dirty, which passes down.
    void BM_TransformUpdateAllDirty(benchmark::State& state)
    {
        Scene& scene = TheScene();
        for (auto _ : state)
        {
            scene.MarkTops(1);
            Scene::Update();
        }
        // Items count every entity in the hierarchy, including those only walked.
        state.SetItemsProcessed(int64_t(state.iterations()) * int64_t(scene.Count));
    }
    BENCHMARK(BM_TransformUpdateAllDirty)->Unit(benchmark::kMicrosecond);

    // One subtree in ten recomputed, the rest only walked.
    void BM_TransformUpdateTenthDirty(benchmark::State& state)
    {
        Scene& scene = TheScene();
        for (auto _ : state)
        {
            scene.MarkTops(10);
            Scene::Update();
        }
        state.SetItemsProcessed(int64_t(state.iterations()) * int64_t(scene.Count));
    }
    BENCHMARK(BM_TransformUpdateTenthDirty)->Unit(benchmark::kMicrosecond);

    // Nothing dirty: the cost of the walk itself.
    void BM_TransformUpdateClean(benchmark::State& state)
    {
        Scene& scene = TheScene();
        // One untimed walk first, so the timed walks start from the state a walk leaves.
        Scene::Update();
        for (auto _ : state)
            Scene::Update();
        state.SetItemsProcessed(int64_t(state.iterations()) * int64_t(scene.Count));
    }
    BENCHMARK(BM_TransformUpdateClean)->Unit(benchmark::kMicrosecond);
}

BENCHMARK_MAIN();
