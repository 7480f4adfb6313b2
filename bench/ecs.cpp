/*
 * Times the engine's ECS with Google Benchmark on one world that every benchmark shares. The
 * benchmarks cover creating and destroying 10,000 entities that each carry a Transform and a
 * Sprite, adding and removing a RigidBody on them, and two ways of reading a field of both records
 * per entity. MainWorld builds that world once, with the engine's components and systems
 * registered. Each benchmark makes its own entities with MakeSpriteEntities and hands them back
 * with DestroyAll, so a later benchmark starts from the world an earlier one left. The last
 * benchmark uses no world: it reads two plain vectors as the lowest time such a walk can take.
 */
#include <benchmark/benchmark.h>

#include <vector>

#include "Vantor/ECS/Components/Components.h"
#include "Vantor/ECS/ECSManager.h"
#include "Vantor/ECS/EngineRegistry.h"
#include "Vantor/ECS/ForEach.h"
#include "Vantor/Systems/SpriteSystem.h"

using namespace Vantor::ECS;

namespace
{
    // Entity count per benchmark; the items-processed figures multiply iterations by it, so 50
    // iterations report 500,000 items.
    constexpr int kEntities = 10000;

    ECSManager& MainWorld()
    {
        // A function-local static built by an immediately called lambda: the world is created and
        // registered on the first call only, and every benchmark gets that same world.
        static Vantor::Scope<ECSManager> world = [] {
            auto w = Vantor::CreateScope<ECSManager>();
            RegisterEngineComponentsAndSystems(*w);
            return w;
        }();
        return *world;
    }

    std::vector<EntityID> MakeSpriteEntities(ECSManager& world)
    {
        std::vector<EntityID> entities;
        // Reserving up front means the id list never reallocates while entities are made, which
        // keeps its copies out of the timed creation.
        entities.reserve(kEntities);
        for (int i = 0; i < kEntities; ++i)
        {
            EntityID e = world.CreateEntity();
            world.AddComponent<Transform>(e, Transform{});
            world.AddComponent<Sprite>(e, Sprite{});
            entities.push_back(e);
        }
        return entities;
    }

    void DestroyAll(ECSManager& world, const std::vector<EntityID>& entities)
    {
        for (EntityID e : entities)
            world.DestroyEntity(e);
    }

    // Returns the first registered system that dynamic_cast accepts as a SpriteSystem, or nullptr
    // when there is none.
    SpriteSystem* FindSpriteSystem(ECSManager& world)
    {
        for (System* system : world.GetSystems())
            if (auto* sprite = dynamic_cast<SpriteSystem*>(system))
                return sprite;
        return nullptr;
    }
}

// 10,000 entities created with a Transform and a Sprite each.
static void BM_CreateWithTransformAndSprite(benchmark::State& state)
{
    ECSManager& world = MainWorld();
    for (auto _ : state)
    {
        std::vector<EntityID> entities = MakeSpriteEntities(world);
        // Destruction is left out of the timing but still runs each iteration, so the shared world
        // never holds more than 10,000 extra entities at a time.
        state.PauseTiming();
        DestroyAll(world, entities);
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * kEntities);
}
BENCHMARK(BM_CreateWithTransformAndSprite)->Unit(benchmark::kMillisecond)->Repetitions(15)->ReportAggregatesOnly(true);

// Destroying 10,000 such entities.
static void BM_DestroyEntities(benchmark::State& state)
{
    ECSManager& world = MainWorld();
    for (auto _ : state)
    {
        // The mirror of the benchmark above: creation runs with the timer paused and only
        // DestroyAll is timed.
        state.PauseTiming();
        std::vector<EntityID> entities = MakeSpriteEntities(world);
        state.ResumeTiming();
        DestroyAll(world, entities);
    }
    state.SetItemsProcessed(state.iterations() * kEntities);
}
BENCHMARK(BM_DestroyEntities)->Unit(benchmark::kMillisecond)->Repetitions(15)->ReportAggregatesOnly(true);

// Adding a RigidBody to each of 10,000 entities, then removing it again.
static void BM_AddAndRemoveComponent(benchmark::State& state)
{
    ECSManager& world = MainWorld();
    // Entities are made once, outside the loop; each iteration adds and then removes the
    // RigidBody, so every entity ends an iteration with the components it started with, and both
    // halves are timed.
    std::vector<EntityID> entities = MakeSpriteEntities(world);
    for (auto _ : state)
    {
        for (EntityID e : entities)
            world.AddComponent<RigidBody>(e, RigidBody{});
        for (EntityID e : entities)
            world.RemoveComponent<RigidBody>(e);
    }
    state.SetItemsProcessed(state.iterations() * kEntities);
    // Runs after the loop so the shared world is back to the entities it had before, for the
    // benchmarks that follow.
    DestroyAll(world, entities);
}
BENCHMARK(BM_AddAndRemoveComponent)->Unit(benchmark::kMillisecond)->Repetitions(15)->ReportAggregatesOnly(true);

namespace
{
    // Times walk(entities, components), which returns a sum over the sprite
    // system's 10,000 entities, each reading a field of both records.
    template <typename Walk>
    void TimeSpriteSystemWalk(benchmark::State& state, Walk walk)
    {
        ECSManager& world = MainWorld();
        std::vector<EntityID> entities = MakeSpriteEntities(world);
        SpriteSystem* system = FindSpriteSystem(world);
        ComponentManager& components = world.GetComponentManager();
        for (auto _ : state)
            benchmark::DoNotOptimize(walk(system->Entities, components));
        // Items are counted from the system's entity set rather than kEntities; size() is cast
        // because the product is a signed 64-bit count.
        state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(system->Entities.size()));
        DestroyAll(world, entities);
    }
}

// The walk as the sprite system does it: the two arrays found once, each
// entity's records looked up by id.
static void BM_WalkSpriteSystem(benchmark::State& state)
{
    TimeSpriteSystemWalk(state, [](const EntitySet& entities, ComponentManager& components) {
        float sum = 0.0f;
        ForEach<Transform, Sprite>(entities, components,
                                   [&sum](EntityID, const Transform& transform, const Sprite& sprite) {
                                       sum += transform.Translation.x + sprite.FrameTimer;
                                   });
        return sum;
    });
}
BENCHMARK(BM_WalkSpriteSystem)->Unit(benchmark::kMicrosecond)->Repetitions(15)->ReportAggregatesOnly(true);

// The same walk with both records asked of the component manager for each entity.
static void BM_WalkSpriteSystemByGetComponent(benchmark::State& state)
{
    TimeSpriteSystemWalk(state, [](const EntitySet& entities, ComponentManager& components) {
        float sum = 0.0f;
        for (EntityID e : entities)
        {
            Transform* transform = components.GetComponent<Transform>(e);
            Sprite* sprite = components.GetComponent<Sprite>(e);
            // Either lookup can return null, so an entity missing a record is skipped instead of
            // read.
            if (transform && sprite)
                sum += transform->Translation.x + sprite->FrameTimer;
        }
        return sum;
    });
}
BENCHMARK(BM_WalkSpriteSystemByGetComponent)->Unit(benchmark::kMicrosecond)->Repetitions(15)->ReportAggregatesOnly(true);

// The floor of the walk above: the same records in two dense arrays, read by a plain loop.
static void BM_WalkDenseArraysFloor(benchmark::State& state)
{
    // Value-initialised vectors of kEntities records each, indexed in step so that element i of
    // both stands for one entity.
    std::vector<Transform> transforms(kEntities);
    std::vector<Sprite> sprites(kEntities);
    for (auto _ : state)
    {
        float sum = 0.0f;
        for (std::size_t i = 0; i < transforms.size(); ++i)
            sum += transforms[i].Translation.x + sprites[i].FrameTimer;
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * kEntities);
}
BENCHMARK(BM_WalkDenseArraysFloor)->Unit(benchmark::kMicrosecond)->Repetitions(15)->ReportAggregatesOnly(true);

// Expands to main, which runs every benchmark registered above.
BENCHMARK_MAIN();
