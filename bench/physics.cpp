// The physics step over 500, 2,000 and 10,000 bodies falling and bouncing in a
// closed box, beside Box2D stepping the same scene. Circles of radius 0.5
// (friends and enemies mixed, so that contacts are recorded and resolved
// between the two sides; bodies of one side pass through each other) fall
// under gravity inside four static walls of a 200 by 200 box in the x-y plane.
// Every benchmark iteration starts the scene afresh (untimed) and then runs
// half a simulated second of fixed 16 ms sub-steps, so that every repetition
// measures the same motion; the "step" counter gives the time per sub-step.
// A second scene puts 1,000 circles among 200 more still boxes inside the
// walls, more than the stop at still boxes meets with every body, so that it
// takes its walls from the tree; a third moves those 200 boxes by their
// transforms before every sub-step (a tenth of a unit along x and back, as
// doors a script moves), so that the tree files them again each time.
// Box2D runs with continuous collision off, 8 velocity and 3 position
// iterations, and with collision filters that give the same pairs.
//
// The shots scene lies on the ground plane (x-z): N circles of radius 0.5 of
// one kind, that pass each other as shots do, fly through a 200 by 200 field
// closed by four walls, among N/10 still trigger boxes of 2 by 2, and every
// frame after the step Q overlap queries (circles of radius 2) ask the field.
// Each iteration is one frame of a scene that runs on, a fixed number of
// frames per run; "step_ms" is the step's time and "query_us" that of one
// query. Box2D takes
// the triggers as sensors, the shots as one group that never collides.

#include <benchmark/benchmark.h>

#include <box2d/box2d.h>

#include <chrono>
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

    constexpr float kSize = 200.0f; // the box spans 0 to kSize along x and y
    constexpr float kRadius = 0.5f;
    constexpr float kStep = 0.016f;
    constexpr int kStepsPerRun = 31; // half a second of whole 16 ms steps

    // The scene both engines build: bodies on a jittered grid, so that they
    // start apart, with random velocities; even bodies are friends, odd ones
    // enemies.
    struct Start
    {
        vek::Vector2<float> Position;
        vek::Vector2<float> Velocity;
    };

    std::vector<Start> MakeStarts(int count)
    {
        std::vector<Start> starts;
        std::mt19937 random(11);
        std::uniform_real_distribution<float> jitter(-0.5f, 0.5f), speed(-20.0f, 20.0f);
        const int side = static_cast<int>(std::ceil(std::sqrt(static_cast<float>(count))));
        const float spacing = (kSize - 4.0f) / static_cast<float>(side);
        for (int i = 0; i < count; ++i)
        {
            Start start;
            start.Position = {2.0f + spacing * (static_cast<float>(i % side) + 0.5f) + jitter(random),
                              2.0f + spacing * (static_cast<float>(i / side) + 0.5f) + jitter(random)};
            start.Velocity = {speed(random), speed(random)};
            starts.push_back(start);
        }
        return starts;
    }

    // The four static walls, one unit thick: centre and half extents.
    struct Wall
    {
        vek::Vector2<float> Centre;
        vek::Vector2<float> Extents;
    };
    constexpr float kHalf = kSize * 0.5f;
    constexpr Wall kWalls[4] = {
        {{kHalf, -0.5f}, {kHalf + 1.0f, 0.5f}},
        {{kHalf, kSize + 0.5f}, {kHalf + 1.0f, 0.5f}},
        {{-0.5f, kHalf}, {0.5f, kHalf + 1.0f}},
        {{kSize + 0.5f, kHalf}, {0.5f, kHalf + 1.0f}},
    };

    // Still boxes of half size 1 at the corners of the cells the bodies start
    // in, away from the bodies' starts: every other corner of every other
    // row, from the low corner, until there are `count`.
    std::vector<Wall> MakeBoxes(int bodies, int count)
    {
        std::vector<Wall> boxes;
        const int side = static_cast<int>(std::ceil(std::sqrt(static_cast<float>(bodies))));
        const float spacing = (kSize - 4.0f) / static_cast<float>(side);
        for (int row = 2; row < side && static_cast<int>(boxes.size()) < count; row += 2)
            for (int column = 1; column < side && static_cast<int>(boxes.size()) < count; column += 2)
            {
                const float x = 2.0f + spacing * static_cast<float>(column);
                boxes.push_back({{x, 2.0f + spacing * static_cast<float>(row)}, {1.0f, 1.0f}});
            }
        return boxes;
    }

    // The time per sub-step and the engine's own count of contacts per sub-step.
    void SetCounters(benchmark::State& state, int64_t contacts)
    {
        state.counters["step"] = benchmark::Counter(kStepsPerRun, benchmark::Counter::kIsIterationInvariantRate |
                                                                      benchmark::Counter::kInvert);
        state.counters["contacts/step"] =
            static_cast<double>(contacts) / static_cast<double>(state.iterations() * kStepsPerRun);
    }

    struct Arena
    {
        explicit Arena(int count, int boxes = 0) : Starts(MakeStarts(count))
        {
            VantorTest::MakeMainWorld();
            Vantor::g_EventManager = Vantor::CreateScope<Vantor::EventManager>();
            Vantor::g_EventManager->RegisterHandlers();
            g_PhysicsEngine = Vantor::CreateScope<PhysicsEngine>();
            g_PhysicsEngine->projectionMode = 0; // x-y, so that gravity acts in the plane

            std::vector<Wall> walls(std::begin(kWalls), std::end(kWalls));
            for (const Wall& box : MakeBoxes(count, boxes))
                walls.push_back(box);
            for (size_t i = 0; i < walls.size(); ++i)
            {
                const Wall& wall = walls[i];
                Collision collision;
                AABBShape box;
                box.Extents = wall.Extents;
                collision.Collider = box;
                collision.Shape = ShapeID::SID_AABB;
                RigidBody body;
                body.IsStatic = true;
                const EntityID id = Add({wall.Centre.x, wall.Centre.y, 0.0f}, collision, body);
                if (i >= std::size(kWalls))
                    Boxes.push_back({id, wall.Centre});
            }
            for (size_t i = 0; i < Starts.size(); ++i)
            {
                Collision collision;
                CircleShape circle;
                circle.Radius = kRadius;
                collision.Collider = circle;
                collision.EntityType = i % 2 == 0 ? EntityType::FRIENDLY : EntityType::ENEMIES;
                Bodies.push_back(Add({}, collision, RigidBody{}));
            }
            Restart();
        }

        ~Arena()
        {
            for (EntityID id : System.Entities)
                g_ECSManager->DestroyEntity(id);
            g_PhysicsEngine.reset();
            Vantor::g_EventManager.reset();
        }

        EntityID Add(vek::Vector3<float> position, const Collision& collision, const RigidBody& body)
        {
            ECSManager& world = *g_ECSManager;
            const EntityID id = world.CreateEntity();
            Transform transform;
            transform.Translation = position;
            world.AddComponent(id, transform);
            world.AddComponent(id, collision);
            world.AddComponent(id, body);
            System.Entities.insert(id);
            return id;
        }

        // Puts every body back at its start and begins play again.
        void Restart()
        {
            ComponentManager& components = g_ECSManager->GetComponentManager();
            for (size_t i = 0; i < Bodies.size(); ++i)
            {
                const Start& start = Starts[i];
                Transform& transform = *components.GetComponent<Transform>(Bodies[i]);
                transform.Translation = {start.Position.x, start.Position.y, 0.0f};
                transform.dirty = true;
                RigidBody& body = *components.GetComponent<RigidBody>(Bodies[i]);
                body = RigidBody{};
                body.Velocity = {start.Velocity.x, start.Velocity.y, 0.0f};
                body.Damping = 1.0f;
                body.Gravity = true;
            }
            for (const Box& box : Boxes)
            {
                Transform& transform = *components.GetComponent<Transform>(box.Id);
                transform.Translation = {box.Centre.x, box.Centre.y, 0.0f};
                transform.dirty = true;
            }
            g_PhysicsEngine->root.Clear();
            g_PhysicsEngine->contactPairs.clear();
            System.OnBeginPlay(components);
        }

        // Moves the still boxes inside the walls by their transforms, a tenth
        // of a unit along x on even steps and back on odd ones.
        void MoveBoxes(int step)
        {
            ComponentManager& components = g_ECSManager->GetComponentManager();
            const float shift = step % 2 == 0 ? 0.1f : -0.1f;
            for (const Box& box : Boxes)
            {
                Transform& transform = *components.GetComponent<Transform>(box.Id);
                transform.Translation.x += shift;
                transform.dirty = true;
            }
        }

        struct Box
        {
            EntityID Id;
            vek::Vector2<float> Centre;
        };
        std::vector<Start> Starts;
        std::vector<EntityID> Bodies;
        std::vector<Box> Boxes; // the still boxes inside the walls
        PhysicSystem System;
    };

    // The runs of a scene of range(0) bodies and range(1) still boxes; with
    // moveBoxes the boxes are moved before every sub-step.
    void RunSteps(benchmark::State& state, bool moveBoxes)
    {
        Arena arena(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
        ComponentManager& components = g_ECSManager->GetComponentManager();
        int64_t contacts = 0;
        for (auto _ : state)
        {
            state.PauseTiming();
            arena.Restart();
            state.ResumeTiming();
            for (int i = 0; i < kStepsPerRun; ++i)
            {
                if (moveBoxes)
                    arena.MoveBoxes(i);
                arena.System.Step(kStep, components);
                contacts += g_PhysicsEngine->contactCount;
            }
        }
        SetCounters(state, contacts);
    }

    void BM_PhysicsStep(benchmark::State& state) { RunSteps(state, false); }
    // Bodies, still boxes beside the four walls.
    BENCHMARK(BM_PhysicsStep)
        ->Args({500, 0})
        ->Args({2000, 0})
        ->Args({10000, 0})
        ->Args({1000, 200})
        ->Unit(benchmark::kMillisecond);

    // The still boxes moved by their transforms before every sub-step.
    void BM_PhysicsStepMovingBoxes(benchmark::State& state) { RunSteps(state, true); }
    BENCHMARK(BM_PhysicsStepMovingBoxes)->Args({1000, 200})->Unit(benchmark::kMillisecond);

    // An overlap query between steps, a circle of radius 2 at the centre of
    // the scene, as a script asks it; the "query" counter gives its time.
    void BM_OverlapQuery(benchmark::State& state)
    {
        Arena arena(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
        ComponentManager& components = g_ECSManager->GetComponentManager();
        arena.System.Step(kStep, components);
        CircleShape circle;
        circle.Radius = 2.0f;
        size_t found = 0;
        // The scene lies in x-y: the centre's z is its y too, so that the
        // query asks the place where the tree files the colliders however a
        // plane point is read from it.
        for (auto _ : state)
            found += g_PhysicsEngine->OverlapCircle(arena.Bodies[0], circle, {kHalf, kHalf, kHalf}).size();
        benchmark::DoNotOptimize(found);
        state.counters["query"] = benchmark::Counter(1.0, benchmark::Counter::kIsIterationInvariantRate |
                                                               benchmark::Counter::kInvert);
    }
    BENCHMARK(BM_OverlapQuery)->Args({1000, 200})->Unit(benchmark::kMicrosecond);

    // The same scene in Box2D: circles of one side do not collide with each
    // other, walls collide with everything.
    struct Box2DArena
    {
        explicit Box2DArena(int count) : Starts(MakeStarts(count)) {}

        // A new world with every body at its start.
        void Restart()
        {
            World = std::make_unique<b2World>(b2Vec2(0.0f, -9.8f));
            World->SetContinuousPhysics(false);
            for (const Wall& wall : kWalls)
            {
                b2BodyDef definition;
                definition.position.Set(wall.Centre.x, wall.Centre.y);
                b2Body* body = World->CreateBody(&definition);
                b2PolygonShape box;
                box.SetAsBox(wall.Extents.x, wall.Extents.y);
                b2FixtureDef fixture;
                fixture.shape = &box;
                fixture.filter.categoryBits = kWallBit;
                fixture.filter.maskBits = kFriendBit | kEnemyBit;
                body->CreateFixture(&fixture);
            }
            for (size_t i = 0; i < Starts.size(); ++i)
            {
                b2BodyDef definition;
                definition.type = b2_dynamicBody;
                definition.position.Set(Starts[i].Position.x, Starts[i].Position.y);
                definition.linearVelocity.Set(Starts[i].Velocity.x, Starts[i].Velocity.y);
                definition.fixedRotation = true;
                b2Body* body = World->CreateBody(&definition);
                b2CircleShape circle;
                circle.m_radius = kRadius;
                b2FixtureDef fixture;
                fixture.shape = &circle;
                fixture.density = 10.0f / (b2_pi * kRadius * kRadius); // mass 10, as the engine's default
                fixture.friction = 0.0f;
                fixture.restitution = 0.8f;
                const bool friend_ = i % 2 == 0;
                fixture.filter.categoryBits = friend_ ? kFriendBit : kEnemyBit;
                fixture.filter.maskBits = kWallBit | (friend_ ? kEnemyBit : kFriendBit);
                body->CreateFixture(&fixture);
            }
        }

        static constexpr uint16 kWallBit = 1, kFriendBit = 2, kEnemyBit = 4;
        std::vector<Start> Starts;
        std::unique_ptr<b2World> World;
    };

    void BM_Box2DStep(benchmark::State& state)
    {
        Box2DArena arena(static_cast<int>(state.range(0)));
        int64_t contacts = 0;
        for (auto _ : state)
        {
            state.PauseTiming();
            arena.Restart();
            state.ResumeTiming();
            for (int i = 0; i < kStepsPerRun; ++i)
            {
                arena.World->Step(kStep, 8, 3);
                contacts += arena.World->GetContactCount();
            }
        }
        SetCounters(state, contacts);
    }
    BENCHMARK(BM_Box2DStep)->Arg(500)->Arg(2000)->Arg(10000)->Unit(benchmark::kMillisecond);

    // ------------------------------------------------------------ shots scene

    constexpr float kShotRadius = 0.5f;
    // The frames of each run, the same in every run of a case (a tenth of
    // them with 10,000 shots), so that runs measure the same motion.
    constexpr int kShotFrames = 200;
    constexpr float kQueryRadius = 2.0f;

    // What both engines build: the shots' starts and velocities, the trigger
    // boxes' centres and the queries' centres, all inside the walls.
    struct ShotField
    {
        explicit ShotField(int shots, int queries)
        {
            std::mt19937 random(23);
            std::uniform_real_distribution<float> place(2.0f, kSize - 2.0f), speed(-20.0f, 20.0f);
            for (int i = 0; i < shots; ++i)
                Shots.push_back({{place(random), place(random)}, {speed(random), speed(random)}});
            for (int i = 0; i < shots / 10; ++i)
                Triggers.push_back({place(random), place(random)});
            for (int i = 0; i < queries; ++i)
                Queries.push_back({place(random), place(random)});
        }

        std::vector<Start> Shots;
        std::vector<vek::Vector2<float>> Triggers; // half extents 1 by 1
        std::vector<vek::Vector2<float>> Queries;
    };

    // Runs the frames of a shots benchmark: each frame steps, then asks
    // every query (ask returns how many it found); the step's time and that
    // of one query are measured apart within each frame.
    template <typename Step, typename Ask>
    void RunFrames(benchmark::State& state, const std::vector<vek::Vector2<float>>& queries, Step&& step, Ask&& ask)
    {
        using Clock = std::chrono::steady_clock;
        double stepSeconds = 0.0, querySeconds = 0.0;
        size_t found = 0;
        for (auto _ : state)
        {
            const auto start = Clock::now();
            step();
            const auto stepped = Clock::now();
            for (const vek::Vector2<float>& at : queries)
                found += ask(at);
            stepSeconds += std::chrono::duration<double>(stepped - start).count();
            querySeconds += std::chrono::duration<double>(Clock::now() - stepped).count();
        }
        const double frames = static_cast<double>(state.iterations());
        const double asked = frames * static_cast<double>(queries.size());
        state.counters["step_ms"] = frames > 0 ? stepSeconds * 1e3 / frames : 0.0;
        state.counters["query_us"] = asked > 0 ? querySeconds * 1e6 / asked : 0.0;
        state.counters["found/query"] = asked > 0 ? static_cast<double>(found) / asked : 0.0;
    }

    struct ShotArena
    {
        ShotArena(int shots, int queries) : Field(shots, queries)
        {
            VantorTest::MakeMainWorld();
            Vantor::g_EventManager = Vantor::CreateScope<Vantor::EventManager>();
            Vantor::g_EventManager->RegisterHandlers();
            g_PhysicsEngine = Vantor::CreateScope<PhysicsEngine>();

            auto add = [this](vek::Vector2<float> at, const Collision& collision, const RigidBody& body) {
                ECSManager& world = *g_ECSManager;
                const EntityID id = world.CreateEntity();
                Transform transform;
                transform.Translation = {at.x, 0.0f, at.y};
                world.AddComponent(id, transform);
                world.AddComponent(id, collision);
                world.AddComponent(id, body);
                System.Entities.insert(id);
                return id;
            };
            RigidBody still;
            still.IsStatic = true;
            for (const Wall& wall : kWalls)
            {
                Collision collision;
                collision.Collider = AABBShape{ShapeID::SID_AABB, wall.Extents};
                collision.Shape = ShapeID::SID_AABB;
                add(wall.Centre, collision, still);
            }
            for (const vek::Vector2<float>& centre : Field.Triggers)
            {
                Collision collision;
                collision.Collider = AABBShape{ShapeID::SID_AABB, {1.0f, 1.0f}};
                collision.Shape = ShapeID::SID_AABB;
                collision.IsTrigger = true;
                add(centre, collision, still);
            }
            for (const Start& shot : Field.Shots)
            {
                Collision collision;
                collision.Collider = CircleShape{ShapeID::SID_CIRCLE, kShotRadius};
                collision.EntityType = EntityType::FRIENDLYPROJECTILE;
                RigidBody body;
                body.Velocity = {shot.Velocity.x, 0.0f, shot.Velocity.y};
                body.Damping = 1.0f;
                add(shot.Position, collision, body);
            }
            // The queries are asked by an entity without a collider, so that
            // they find colliders of every kind.
            Querier = g_ECSManager->CreateEntity();
            g_ECSManager->AddComponent(Querier, Transform{});
            System.OnBeginPlay(g_ECSManager->GetComponentManager());
        }

        ~ShotArena()
        {
            for (EntityID id : System.Entities)
                g_ECSManager->DestroyEntity(id);
            g_ECSManager->DestroyEntity(Querier);
            g_PhysicsEngine.reset();
            Vantor::g_EventManager.reset();
        }

        ShotField Field;
        EntityID Querier = NULL_ENTITY;
        PhysicSystem System;
    };

    // Frames of range(0) shots and range(1) queries a frame.
    void BM_ShotsFrame(benchmark::State& state)
    {
        ShotArena arena(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
        ComponentManager& components = g_ECSManager->GetComponentManager();
        const CircleShape circle{ShapeID::SID_CIRCLE, kQueryRadius};
        RunFrames(
            state, arena.Field.Queries, [&] { arena.System.Step(kStep, components); },
            [&](vek::Vector2<float> at) {
                return g_PhysicsEngine->OverlapCircle(arena.Querier, circle, {at.x, 0.0f, at.y}).size();
            });
    }
    BENCHMARK(BM_ShotsFrame)
        ->ArgsProduct({{1000}, {0, 10, 100}})
        ->Iterations(kShotFrames)
        ->Unit(benchmark::kMillisecond);
    BENCHMARK(BM_ShotsFrame)
        ->ArgsProduct({{10000}, {0, 10, 100}})
        ->Iterations(kShotFrames / 10)
        ->Unit(benchmark::kMillisecond);

    // The shots scene in Box2D, its plane the Box2D world's.
    struct Box2DShotArena
    {
        Box2DShotArena(int shots, int queries) : Field(shots, queries), World(b2Vec2(0.0f, 0.0f))
        {
            World.SetContinuousPhysics(false);
            auto still = [this](vek::Vector2<float> centre, vek::Vector2<float> half, bool sensor) {
                b2BodyDef definition;
                definition.position.Set(centre.x, centre.y);
                b2Body* body = World.CreateBody(&definition);
                b2PolygonShape box;
                box.SetAsBox(half.x, half.y);
                b2FixtureDef fixture;
                fixture.shape = &box;
                fixture.isSensor = sensor;
                body->CreateFixture(&fixture);
            };
            for (const Wall& wall : kWalls)
                still(wall.Centre, wall.Extents, false);
            for (const vek::Vector2<float>& centre : Field.Triggers)
                still(centre, {1.0f, 1.0f}, true);
            for (const Start& shot : Field.Shots)
            {
                b2BodyDef definition;
                definition.type = b2_dynamicBody;
                definition.position.Set(shot.Position.x, shot.Position.y);
                definition.linearVelocity.Set(shot.Velocity.x, shot.Velocity.y);
                definition.fixedRotation = true;
                b2Body* body = World.CreateBody(&definition);
                b2CircleShape circle;
                circle.m_radius = kShotRadius;
                b2FixtureDef fixture;
                fixture.shape = &circle;
                fixture.density = 10.0f / (b2_pi * kShotRadius * kShotRadius);
                fixture.friction = 0.0f;
                fixture.restitution = 0.8f;
                fixture.filter.groupIndex = -1; // shots pass each other
                body->CreateFixture(&fixture);
            }
        }

        // The fixtures whose shapes overlap a circle, as the engine's query
        // tests each candidate of its tree.
        class CircleQuery : public b2QueryCallback
        {
        public:
            explicit CircleQuery(std::vector<b2Fixture*>& found) : m_Found(found) {}
            void Ask(b2World& world, vek::Vector2<float> centre)
            {
                m_Circle.m_radius = kQueryRadius;
                m_At.Set(b2Vec2(centre.x, centre.y), 0.0f);
                b2AABB area;
                area.lowerBound.Set(centre.x - kQueryRadius, centre.y - kQueryRadius);
                area.upperBound.Set(centre.x + kQueryRadius, centre.y + kQueryRadius);
                world.QueryAABB(this, area);
            }
            bool ReportFixture(b2Fixture* fixture) override
            {
                if (b2TestOverlap(&m_Circle, 0, fixture->GetShape(), 0, m_At, fixture->GetBody()->GetTransform()))
                    m_Found.push_back(fixture);
                return true;
            }

        private:
            std::vector<b2Fixture*>& m_Found;
            b2CircleShape m_Circle;
            b2Transform m_At;
        };

        ShotField Field;
        b2World World;
    };

    void BM_Box2DShotsFrame(benchmark::State& state)
    {
        Box2DShotArena arena(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
        std::vector<b2Fixture*> found;
        Box2DShotArena::CircleQuery query(found);
        RunFrames(
            state, arena.Field.Queries, [&] { arena.World.Step(kStep, 8, 3); },
            [&](vek::Vector2<float> at) {
                found.clear();
                query.Ask(arena.World, at);
                return found.size();
            });
    }
    BENCHMARK(BM_Box2DShotsFrame)
        ->ArgsProduct({{1000}, {0, 10, 100}})
        ->Iterations(kShotFrames)
        ->Unit(benchmark::kMillisecond);
    BENCHMARK(BM_Box2DShotsFrame)
        ->ArgsProduct({{10000}, {0, 10, 100}})
        ->Iterations(kShotFrames / 10)
        ->Unit(benchmark::kMillisecond);
}

BENCHMARK_MAIN();
