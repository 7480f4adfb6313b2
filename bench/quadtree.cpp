// The broad phase over moving boxes: 2,000 and 10,000 boxes (half extents 1
// to 3) drift through the level; each frame every box leaves the quadtree,
// moves, enters it again, and then asks it for its candidates, as the
// physics does every sub-step. Beside it, a brute-force all-pairs overlap
// count of the same scene.

#include <benchmark/benchmark.h>

#include <cmath>
#include <random>
#include <vector>

#include "Vantor/ECS/Components/Collision.h"
#include "Vantor/ECS/Components/Transform.h"
#include "Vantor/ECS/ECSManager.h"
#include "Vantor/PhysicSystem/PhysicsEngine.h"
#include "support/EngineFixtures.h"

namespace
{
    using namespace Vantor::ECS;

    // The root's region: x from -100 to 1100, y (world z) from -350 to 850.
    constexpr float kMinX = -100.0f, kMaxX = 1100.0f, kMinY = -350.0f, kMaxY = 850.0f;

    struct Boxes
    {
        explicit Boxes(int count)
        {
            VantorTest::MakeMainWorld();
            g_PhysicsEngine = Vantor::CreateScope<PhysicsEngine>();
            g_PhysicsEngine->SetProjectionPlane();
            // The fixed seed 7 gives every run, and both benchmarks, the same boxes; each
            // distribution is drawn left to right inside its braces, so a box takes x before y and
            // the first extent before the second.
            std::mt19937 random(7);
            // The y range covers world z; speed gives each axis a step of -2 to 2 units per frame.
            std::uniform_real_distribution<float> x(kMinX, kMaxX), y(kMinY, kMaxY), extent(1.0f, 3.0f),
                speed(-2.0f, 2.0f);
            ECSManager& world = *g_ECSManager;
            for (int i = 0; i < count; ++i)
            {
                const EntityID id = world.CreateEntity();
                Transform transform;
                // The boxes lie on the x–z plane with y held at 0, and the quadtree's y is this z.
                transform.Translation = {x(random), 0.0f, y(random)};
                world.AddComponent(id, transform);
                Collision collision;
                AABBShape box;
                box.Extents = {extent(random), extent(random)};
                collision.Collider = box;
                collision.Shape = ShapeID::SID_AABB;
                world.AddComponent(id, collision);
                Ids.push_back(id);
                Velocities.push_back({speed(random), speed(random)});
                // Move and Overlap read and write the position through this pointer into the
                // component, so the tree finds the moved translation when the box is inserted
                // again.
                Transforms.push_back(world.GetComponentManager().GetComponent<Transform>(id));
                // The half extents are kept beside it so that Overlap reads no Collision
                // component.
                Extents.push_back(box.Extents);
                // Each box enters the tree only after its Transform and Collision are added.
                g_PhysicsEngine->root.Insert(id);
            }
        }

        ~Boxes()
        {
            // The engine, and with it the tree of entity ids, goes before the entities those ids
            // name.
            g_PhysicsEngine.reset();
            for (EntityID id : Ids)
                g_ECSManager->DestroyEntity(id);
        }

        // Moves box i one frame on, bouncing off the level's edges.
        void Move(size_t i)
        {
            // The position moves first and the velocity flips only afterwards, so a box can stand
            // up to 2 units past an edge for one frame: x 1099.5 with v.x 1.5 gives 1101, v.x
            // turns to -1.5, and the next frame gives 1099.5.
            vek::Vector3<float>& p = Transforms[i]->Translation;
            vek::Vector2<float>& v = Velocities[i];
            p.x += v.x;
            p.z += v.y;
            if (p.x < kMinX || p.x > kMaxX)
                v.x = -v.x;
            if (p.z < kMinY || p.z > kMaxY)
                v.y = -v.y;
        }

        bool Overlap(size_t a, size_t b) const
        {
            // The test is strict, so boxes whose edges just touch do not count: a at x 0 with half
            // extent 1 and b at x 2.5 with half extent 2 give 2.5 < 3, an overlap on x.
            const auto& pa = Transforms[a]->Translation;
            const auto& pb = Transforms[b]->Translation;
            return std::abs(pa.x - pb.x) < Extents[a].x + Extents[b].x &&
                   std::abs(pa.z - pb.z) < Extents[a].y + Extents[b].y;
        }

        // Index i in each of these four vectors is the same box.
        std::vector<EntityID> Ids;
        std::vector<vek::Vector2<float>> Velocities;
        std::vector<vek::Vector2<float>> Extents;
        std::vector<Transform*> Transforms;
    };

    void BM_QuadTreeFrame(benchmark::State& state)
    {
        Boxes boxes(static_cast<int>(state.range(0)));
        QuadTree& root = g_PhysicsEngine->root;
        std::vector<EntityID> candidates;
        int64_t retrieved = 0;
        for (auto _ : state)
        {
            for (size_t i = 0; i < boxes.Ids.size(); ++i)
            {
                // The box leaves the tree while its translation is still the one it was inserted
                // with, and enters again only after it has moved.
                root.Remove(boxes.Ids[i]);
                boxes.Move(i);
                root.Insert(boxes.Ids[i]);
            }
            for (EntityID id : boxes.Ids)
            {
                // Cleared for each box, so the sum adds only this box's candidates.
                candidates.clear();
                root.Retrieve(candidates, id);
                retrieved += static_cast<int64_t>(candidates.size());
            }
            benchmark::DoNotOptimize(retrieved);
        }
        // retrieved grows over every iteration, so dividing it by the iteration count gives the
        // mean per frame.
        state.counters["candidates/frame"] = static_cast<double>(retrieved) / static_cast<double>(state.iterations());
        state.SetItemsProcessed(int64_t(state.iterations()) * int64_t(boxes.Ids.size()));
    }
    BENCHMARK(BM_QuadTreeFrame)->Arg(2000)->Arg(10000)->Unit(benchmark::kMillisecond);

    // The same frame without a broad phase: every box moves, then every
    // pair is tested.
    void BM_BruteForceAllPairs(benchmark::State& state)
    {
        // Boxes still makes the physics engine and fills its tree, but the timed loop never
        // touches the tree.
        Boxes boxes(static_cast<int>(state.range(0)));
        const size_t n = boxes.Ids.size();
        int64_t overlapping = 0;
        for (auto _ : state)
        {
            for (size_t i = 0; i < n; ++i)
                boxes.Move(i);
            // Each unordered pair is tested once, n(n−1)/2 tests: 1,999,000 for 2,000 boxes and
            // 49,995,000 for 10,000.
            for (size_t a = 0; a < n; ++a)
                for (size_t b = a + 1; b < n; ++b)
                    overlapping += boxes.Overlap(a, b) ? 1 : 0;
            benchmark::DoNotOptimize(overlapping);
        }
        state.counters["overlaps/frame"] = static_cast<double>(overlapping) / static_cast<double>(state.iterations());
        state.SetItemsProcessed(int64_t(state.iterations()) * int64_t(n));
    }
    BENCHMARK(BM_BruteForceAllPairs)->Arg(2000)->Arg(10000)->Unit(benchmark::kMillisecond);
}

BENCHMARK_MAIN();
