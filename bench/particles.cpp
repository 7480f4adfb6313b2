// Particle frames: 10,000 live particles, half of them steered by a Peter de
// Jong attractor and half by a gravity well, moved by the particle manager,
// animated by the particle world's sprite system and submitted into the frame
// state, which is then cleared. The second case keeps the same population
// alive through emission: two emitters with the same attractors emit what
// dies each frame, so emission, the deaths and the compaction of the list
// are part of every frame.

#include <benchmark/benchmark.h>

#include "Vantor/ECS/Components/ParticleEmitter.h"
#include "Vantor/ECS/Components/Transform.h"
#include "Vantor/ECS/Entity.h"
#include "Vantor/ECS/ParticleManager.h"
#include "Vantor/Graphics/FrameState.h"
#include "Vantor/Graphics/Material.h"
#include "Vantor/Graphics/Submissions.h"
#include "Vantor/ResourceManager/ResourceManager.h"
#include "Vantor/Systems/ParticleSystem.h"
#include "support/EngineFixtures.h"

namespace
{
    using namespace Vantor::ECS;

    constexpr float kFrame = 1.0f / 60.0f;
    constexpr int kParticles = 10000;

    // Two emitters in the main world, one per attractor kind.
    struct Emitters
    {
        Emitters(float lifetime, int32_t rate)
        {
            VantorTest::MakeMainWorld();
            g_ParticleManager = Vantor::CreateScope<ParticleManager>();
            g_ParticleManager->Init();
            Vantor::System::ResourceManager<gv::Material, std::string>::Create("DEFAULT");
            gv::SetSubmissionStandIns(&frame, nullptr);

            const AttractorType kinds[] = {AttractorType::PETER_DEJONG, AttractorType::GRAVITY_WELL};
            entities.reserve(2);
            for (int i = 0; i < 2; ++i)
            {
                Entity& entity = entities.emplace_back("Emitter");
                entity.GetComponent<Transform>()->Translation = {i * 4.0f, 0.0f, 0.0f};
                ParticleEmitter emitter;
                emitter.Interval = 0.0f; // every frame
                emitter.EmissionRate = rate;
                emitter.LifeTime = lifetime;
                emitter.Speed = 2.0f;
                emitter.Variance = 0.1f;
                emitter.EnableColor = true;
                emitter.EnableSizeOverLifetime = true;
                emitter.EndSize = {0.01f, 0.01f, 0.01f};
                emitter.EnableNoise = true;
                emitter.NoiseOctaves = 2;
                emitter.Shape = MakeEmitterShape(EmitterShape::SPHERE);
                emitter.CurrentAttractor = kinds[i];
                emitter.Attractor = MakeAttractor(kinds[i]);
                entity.AddComponent(emitter);
                system.Entities.insert(entity.ID);
            }
        }

        ~Emitters()
        {
            gv::SetSubmissionStandIns(nullptr, nullptr);
            entities.clear();
            g_ParticleManager.reset();
        }

        // One frame of the particles as the engine runs it: the emitters, the
        // manager, the particle world's systems, its drawing, the frame's end.
        void Frame()
        {
            system.OnUpdate(kFrame, g_ECSManager->GetComponentManager());
            g_ParticleManager->Update(kFrame);
            ECSManager& world = *g_ParticleManager->World;
            world.UpdateSystems(kFrame);
            for (System* drawing : world.GetSystems())
                drawing->OnRender(0.0f, world.GetComponentManager());
            benchmark::DoNotOptimize(frame.transparentQueue.data());
            benchmark::DoNotOptimize(frame.opaqueQueue.data());
            frame.ClearFrame();
        }

        std::vector<Entity> entities;
        ParticleSystem system;
        gv::FrameState frame;
    };

    void Report(benchmark::State& state)
    {
        state.counters["particles"] = static_cast<double>(g_ParticleManager->Particles.size());
        state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(g_ParticleManager->Particles.size()));
    }
}

// The whole population born once with a life longer than the run: every
// frame moves and submits 10,000 particles and emits nothing.
static void BM_ParticlesUpdateAndSubmit(benchmark::State& state)
{
    Emitters emitters(1.0e9f, kParticles / 2);
    emitters.Frame(); // both emitters fill the world
    for (ParticleEmitter* emitter : {emitters.entities[0].GetComponent<ParticleEmitter>(),
                                     emitters.entities[1].GetComponent<ParticleEmitter>()})
        emitter->EmissionRate = 0;
    for (int i = 0; i < 10; ++i) // the queues reach their size
        emitters.Frame();
    for (auto _ : state)
        emitters.Frame();
    Report(state);
}
BENCHMARK(BM_ParticlesUpdateAndSubmit)->Unit(benchmark::kMillisecond);

// A steady population of about 10,000: each emitter gives 84 particles of one
// second's life per 1/60 s frame, and as many die.
static void BM_ParticlesSteadyEmission(benchmark::State& state)
{
    Emitters emitters(1.0f, 84);
    for (int i = 0; i < 70; ++i) // the population reaches its steady size
        emitters.Frame();
    for (auto _ : state)
        emitters.Frame();
    Report(state);
}
BENCHMARK(BM_ParticlesSteadyEmission)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
