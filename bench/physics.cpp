// The physics system over 500 and 2,000 moving bodies in a closed box: circles
// of radius 0.5 (friends and enemies mixed, so that contacts are recorded and
// resolved between the two sides) bounce inside four static walls. One
// benchmark iteration is one simulated second of fixed 16 ms sub-steps; the
// "step" counter gives the time per sub-step.

#include <benchmark/benchmark.h>

#include <cmath>
#include <random>
#include <vector>

#include "Vantor/ECS/Components/Collision.h"
#include "Vantor/ECS/Components/RigidBody.h"
#include "Vantor/ECS/Components/Transform.h"
#include "Vantor/ECS/ECSManager.h"
#include "Vantor/Events/EventManager.h"
#include "Vantor/PhysicSystem/PhysicSystem.h"
#include "Vantor/PhysicSystem/PhysicsEngine.h"
#include "support/EngineFixtures.h"

namespace
{
    using namespace Vantor::ECS;

    constexpr float kSize = 200.0f;   // the box spans 0 to kSize along x and z
    constexpr float kStep = 0.016f;
    constexpr int kStepsPerSecond = 62; // whole 16 ms steps in one second

    struct Arena
    {
        explicit Arena(int count)
        {
            VantorTest::MakeMainWorld();
            Vantor::g_EventManager = Vantor::CreateScope<Vantor::EventManager>();
            Vantor::g_EventManager->RegisterHandlers();
            g_PhysicsEngine = Vantor::CreateScope<PhysicsEngine>();
            g_PhysicsEngine->SetProjectionPlane();

            // Four static walls, one unit thick.
            const float half = kSize * 0.5f;
            AddWall({half, -0.5f}, {half + 1.0f, 0.5f});
            AddWall({half, kSize + 0.5f}, {half + 1.0f, 0.5f});
            AddWall({-0.5f, half}, {0.5f, half + 1.0f});
            AddWall({kSize + 0.5f, half}, {0.5f, half + 1.0f});

            // Bodies on a jittered grid, so that they start apart.
            std::mt19937 random(11);
            std::uniform_real_distribution<float> jitter(-0.5f, 0.5f), speed(-20.0f, 20.0f);
            const int side = static_cast<int>(std::ceil(std::sqrt(static_cast<float>(count))));
            const float spacing = (kSize - 4.0f) / static_cast<float>(side);
            for (int i = 0; i < count; ++i)
            {
                const float x = 2.0f + spacing * (static_cast<float>(i % side) + 0.5f) + jitter(random);
                const float z = 2.0f + spacing * (static_cast<float>(i / side) + 0.5f) + jitter(random);
                RigidBody body;
                body.Velocity = {speed(random), 0.0f, speed(random)};
                body.Damping = 1.0f;
                Collision collision;
                collision.EntityType = i % 2 == 0 ? EntityType::FRIENDLY : EntityType::ENEMIES;
                Add({x, 0.0f, z}, collision, body);
            }
            System.OnBeginPlay(g_ECSManager->GetComponentManager());
        }

        ~Arena()
        {
            for (EntityID id : System.Entities)
                g_ECSManager->DestroyEntity(id);
            g_PhysicsEngine.reset();
            Vantor::g_EventManager.reset();
        }

        void AddWall(vek::Vector2<float> centre, vek::Vector2<float> extents)
        {
            Collision collision;
            AABBShape box;
            box.Extents = extents;
            collision.Collider = box;
            collision.Shape = ShapeID::SID_AABB;
            RigidBody body;
            body.IsStatic = true;
            Add({centre.x, 0.0f, centre.y}, collision, body);
        }

        void Add(vek::Vector3<float> position, const Collision& collision, const RigidBody& body)
        {
            ECSManager& world = *g_ECSManager;
            const EntityID id = world.CreateEntity();
            Transform transform;
            transform.Translation = position;
            world.AddComponent(id, transform);
            world.AddComponent(id, collision);
            world.AddComponent(id, body);
            System.Entities.insert(id);
        }

        PhysicSystem System;
    };

    void BM_PhysicsSecond(benchmark::State& state)
    {
        Arena arena(static_cast<int>(state.range(0)));
        ComponentManager& components = g_ECSManager->GetComponentManager();
        int64_t contacts = 0;
        for (auto _ : state)
        {
            for (int i = 0; i < kStepsPerSecond; ++i)
            {
                arena.System.Step(kStep, components);
                contacts += g_PhysicsEngine->contactCount;
            }
        }
        state.counters["step"] = benchmark::Counter(kStepsPerSecond, benchmark::Counter::kIsIterationInvariantRate |
                                                                         benchmark::Counter::kInvert);
        state.counters["contacts/step"] = static_cast<double>(contacts) /
                                          static_cast<double>(state.iterations() * kStepsPerSecond);
    }
    BENCHMARK(BM_PhysicsSecond)->Arg(500)->Arg(2000)->Unit(benchmark::kMillisecond);
}

BENCHMARK_MAIN();
