// The physics step over 500, 2,000 and 10,000 bodies falling and bouncing in a
// closed box, beside Box2D stepping the same scene. Circles of radius 0.5
// (friends and enemies mixed, so that contacts are recorded and resolved
// between the two sides; bodies of one side pass through each other) fall
// under gravity inside four static walls of a 200 by 200 box in the x-y plane.
// Every benchmark iteration starts the scene afresh (untimed) and then runs
// 10 sub-steps of warm-up and half a simulated second of fixed 16 ms
// sub-steps, so that every repetition measures the same motion; "step_ms" is
// the time of a sub-step.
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
// frames per run after 10 of warm-up; "step_ms" is the step's time and
// "query_us" that of one query. Box2D takes the triggers as sensors, the
// shots as one group that never collides.
//
// The wanderers scene lies on the ground plane as well: N circles of radius
// 0.5 and mass 1 of one kind, that pass each other, at random places in a
// square of side 200 (600 above 2,000 circles) closed by four walls, among
// N/10 still trigger boxes of 2 by 2. Before frame f's step each circle is
// given the velocity 5 (cos(h + 0.05 f), sin(h + 0.05 f)), h its own random
// heading, so that every circle turns slowly and none comes to rest against
// a wall; after the step 100 overlap queries (circles of radius 2) ask the
// field at random places. In its second form a script moves every circle by
// 0.01 along x before each of 10 queries a frame, so that a query follows
// small moves of every collider ("move_query_us" is one move of all circles
// and the query after it, "frame_ms" the whole frame).
//
// The trigger zones scene is the wanderers scene of 1,000 circles whose 100
// triggers are zones of 40 by 40, heard by a stay listener that only counts,
// without queries; in its held form every circle's Transform is taken for
// writing before each step, as a script that moves it takes it, and held
// until the frame ends.
//
// The grown crowd is the wanderers scene of 2,000 circles of radius 1.7,
// without queries: made so, or made of radius 0.05 and grown to 1.7 after ten
// frames, as a spawn-in or a growing hazard grows ("builds" counts the pair
// search's builds).
//
// Every figure of a step or a frame, of both engines alike, is a steady-state
// median (SteadyTimes): the thread's CPU time of each step or frame, the 10
// first after the scene starts left out, the median of the rest.

#include <benchmark/benchmark.h>

#include <box2d/box2d.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <random>
#include <time.h>
#include <vector>

#include "Vantor/ECS/Components/Collision.h"
#include "Vantor/ECS/Components/RigidBody.h"
#include "Vantor/ECS/Components/Transform.h"
#include "Vantor/ECS/ECSManager.h"
#include "Vantor/Events/EventManager.h"
#include "Vantor/Events/Events.h"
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

    // A static wall or box: centre and half extents.
    struct Wall
    {
        vek::Vector2<float> Centre;
        vek::Vector2<float> Extents;
    };
    constexpr float kHalf = kSize * 0.5f;

    // The four walls closing a square of the side, one unit thick.
    std::array<Wall, 4> WallsAround(float side)
    {
        const float half = side * 0.5f;
        return {{{{half, -0.5f}, {half + 1.0f, 0.5f}},
                 {{half, side + 0.5f}, {half + 1.0f, 0.5f}},
                 {{-0.5f, half}, {0.5f, half + 1.0f}},
                 {{side + 0.5f, half}, {0.5f, half + 1.0f}}}};
    }

    const std::array<Wall, 4> kWalls = WallsAround(kSize);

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

    // The CPU time of the calling thread in seconds: on a busy machine the
    // time others take the core from the benchmark is not counted.
    double ThreadSeconds()
    {
        timespec now{};
        clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
        return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
    }

    // The steps or frames run after a scene starts before any is measured:
    // the first ones build what the rest reuse (the tree, the contacts, the
    // memory of either engine), and at 10,000 bodies Box2D's first two take
    // ten times its later ones.
    constexpr int kWarmUpFrames = 10;

    // The steady-state times of a scene's steps or frames, the one measure of
    // every case of both engines: each part of a frame (Time) is taken in the
    // thread's CPU time, the frames of the warm-up after Begin are left out,
    // and each figure is the median of the frames measured, so that a frame
    // the machine slowed weighs no more than any other.
    class SteadyTimes
    {
    public:
        enum Part
        {
            kStepPart,
            kQueryPart,
            kFramePart, // the whole frame: every part timed in it
            kParts
        };

        // The scene starts (again): its next frames are the warm-up.
        void Begin() { m_Frame = 0; }

        template <typename Work>
        void Time(Part part, Work&& work)
        {
            const double start = ThreadSeconds();
            work();
            m_Current[part] += ThreadSeconds() - start;
        }

        // A frame is over: its times are kept once the warm-up is.
        void FrameDone()
        {
            if (m_Frame++ >= kWarmUpFrames)
            {
                m_Current[kFramePart] = m_Current[kStepPart] + m_Current[kQueryPart];
                for (int part = 0; part < kParts; ++part)
                    m_Kept[part].push_back(m_Current[part]);
            }
            m_Current = {};
        }

        size_t Measured() const { return m_Kept[kStepPart].size(); }

        // The median of a part's time per frame, in seconds.
        double Median(Part part) const
        {
            std::vector<double> kept = m_Kept[part];
            if (kept.empty())
                return 0.0;
            const auto middle = kept.begin() + static_cast<std::ptrdiff_t>(kept.size() / 2);
            std::nth_element(kept.begin(), middle, kept.end());
            if (kept.size() % 2 != 0)
                return *middle;
            return (*middle + *std::max_element(kept.begin(), middle)) * 0.5;
        }

    private:
        int m_Frame = 0;
        std::array<double, kParts> m_Current{};
        std::array<std::vector<double>, kParts> m_Kept;
    };

    // The median time of a sub-step and the engine's own count of contacts
    // per sub-step measured.
    void SetCounters(benchmark::State& state, const SteadyTimes& times, int64_t contacts)
    {
        state.counters["step_ms"] = times.Median(SteadyTimes::kStepPart) * 1e3;
        state.counters["contacts/step"] =
            times.Measured() > 0 ? static_cast<double>(contacts) / static_cast<double>(times.Measured()) : 0.0;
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

    // Ends the holds of the records handed out for writing, as the program's
    // frame ends them once its systems have run: the benchmarks' frames do
    // not run the systems, and without it every record a frame took would
    // stay held, and be looked at by every refresh, for the whole run.
    void EndFrame()
    {
        if (g_ECSManager)
            g_ECSManager->GetComponentManager().Writes().EndHold();
    }

    // Runs a scene from its start once an iteration (restart, untimed), the
    // warm-up and then kStepsPerRun sub-steps measured; step(i) runs sub-step
    // i (timed) and returns the engine's count of contacts.
    template <typename Restart, typename Step>
    void RunSteps(benchmark::State& state, Restart&& restart, Step&& step)
    {
        SteadyTimes times;
        int64_t contacts = 0;
        for (auto _ : state)
        {
            state.PauseTiming();
            restart();
            EndFrame();
            times.Begin();
            state.ResumeTiming();
            for (int i = 0; i < kWarmUpFrames + kStepsPerRun; ++i)
            {
                int64_t found = 0;
                times.Time(SteadyTimes::kStepPart, [&] { found = step(i); });
                if (i >= kWarmUpFrames)
                    contacts += found;
                times.FrameDone();
                EndFrame();
            }
        }
        SetCounters(state, times, contacts);
    }

    // The runs of a scene of range(0) bodies and range(1) still boxes; with
    // moveBoxes the boxes are moved before every sub-step.
    void RunArenaSteps(benchmark::State& state, bool moveBoxes)
    {
        Arena arena(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
        ComponentManager& components = g_ECSManager->GetComponentManager();
        RunSteps(
            state, [&] { arena.Restart(); },
            [&](int i) -> int64_t {
                if (moveBoxes)
                    arena.MoveBoxes(i);
                arena.System.Step(kStep, components);
                return g_PhysicsEngine->contactCount;
            });
    }

    void BM_PhysicsStep(benchmark::State& state) { RunArenaSteps(state, false); }
    // Bodies, still boxes beside the four walls.
    BENCHMARK(BM_PhysicsStep)
        ->Args({500, 0})
        ->Args({2000, 0})
        ->Args({10000, 0})
        ->Args({1000, 200})
        ->Unit(benchmark::kMillisecond);

    // The still boxes moved by their transforms before every sub-step.
    void BM_PhysicsStepMovingBoxes(benchmark::State& state) { RunArenaSteps(state, true); }
    BENCHMARK(BM_PhysicsStepMovingBoxes)->Args({1000, 200})->Unit(benchmark::kMillisecond);

    // An overlap query between steps, a circle of radius 2 at the centre of
    // the scene, as a script asks it; the "query" counter gives its time.
    void BM_OverlapQuery(benchmark::State& state)
    {
        Arena arena(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
        ComponentManager& components = g_ECSManager->GetComponentManager();
        arena.System.Step(kStep, components);
        EndFrame();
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
        RunSteps(
            state, [&] { arena.Restart(); },
            [&](int) -> int64_t {
                arena.World->Step(kStep, 8, 3);
                return arena.World->GetContactCount();
            });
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

    // Runs the frames of a scene on the ground plane that runs on: each frame
    // steers (untimed), steps, then asks the queries (ask returns how many
    // it found), before each of them moving every circle when `moving`. The
    // warm-up frames run first, then one frame an iteration.
    template <typename Steer, typename Step, typename Move, typename Ask>
    void RunFrames(benchmark::State& state, const std::vector<vek::Vector2<float>>& queries, Steer&& steer,
                   Step&& step, Move&& move, Ask&& ask, bool moving)
    {
        SteadyTimes times;
        size_t found = 0, asked = 0;
        int frame = 0;
        auto run = [&] {
            EndFrame();
            steer(frame++);
            times.Time(SteadyTimes::kStepPart, step);
            times.Time(SteadyTimes::kQueryPart, [&] {
                for (const vek::Vector2<float>& at : queries)
                {
                    if (moving)
                        move();
                    found += ask(at);
                }
            });
            times.FrameDone();
        };
        for (int i = 0; i < kWarmUpFrames; ++i)
            run();
        found = 0;
        for (auto _ : state)
        {
            run();
            asked += queries.size();
        }
        const double perQuery = queries.empty() ? 0.0 : 1e6 / static_cast<double>(queries.size());
        state.counters["step_ms"] = times.Median(SteadyTimes::kStepPart) * 1e3;
        state.counters[moving ? "move_query_us" : "query_us"] = times.Median(SteadyTimes::kQueryPart) * perQuery;
        state.counters["frame_ms"] = times.Median(SteadyTimes::kFramePart) * 1e3;
        state.counters["found/query"] = asked > 0 ? static_cast<double>(found) / static_cast<double>(asked) : 0.0;
    }

    // The world of a scene on the ground plane: four walls and the still
    // trigger boxes (of half size 1 unless told) first, then the circles of
    // one kind that pass each other, that a scene adds; Begin adds the
    // entity without a collider that asks the queries, so that they find
    // colliders of every kind, and begins play.
    struct GroundArena
    {
        GroundArena(const std::array<Wall, 4>& walls, const std::vector<vek::Vector2<float>>& triggers,
                    float triggerHalf = 1.0f)
        {
            VantorTest::MakeMainWorld();
            Vantor::g_EventManager = Vantor::CreateScope<Vantor::EventManager>();
            Vantor::g_EventManager->RegisterHandlers();
            g_PhysicsEngine = Vantor::CreateScope<PhysicsEngine>();
            RigidBody still;
            still.IsStatic = true;
            auto box = [](vek::Vector2<float> half, bool trigger) {
                Collision collision;
                collision.Collider = AABBShape{ShapeID::SID_AABB, half};
                collision.Shape = ShapeID::SID_AABB;
                collision.IsTrigger = trigger;
                return collision;
            };
            for (const Wall& wall : walls)
                Add(wall.Centre, box(wall.Extents, false), still);
            for (const vek::Vector2<float>& centre : triggers)
                Add(centre, box({triggerHalf, triggerHalf}, true), still);
        }

        ~GroundArena()
        {
            for (EntityID id : System.Entities)
                g_ECSManager->DestroyEntity(id);
            g_ECSManager->DestroyEntity(Querier);
            g_PhysicsEngine.reset();
            Vantor::g_EventManager.reset();
        }

        EntityID Add(vek::Vector2<float> at, const Collision& collision, const RigidBody& body)
        {
            ECSManager& world = *g_ECSManager;
            const EntityID id = world.CreateEntity();
            Transform transform;
            transform.Translation = {at.x, 0.0f, at.y};
            world.AddComponent(id, transform);
            world.AddComponent(id, collision);
            world.AddComponent(id, body);
            System.Entities.insert(id);
            return id;
        }

        EntityID AddCircle(vek::Vector2<float> at, const RigidBody& body)
        {
            Collision collision;
            collision.Collider = CircleShape{ShapeID::SID_CIRCLE, kShotRadius};
            collision.EntityType = EntityType::FRIENDLYPROJECTILE;
            return Add(at, collision, body);
        }

        void Begin()
        {
            Querier = g_ECSManager->CreateEntity();
            g_ECSManager->AddComponent(Querier, Transform{});
            System.OnBeginPlay(g_ECSManager->GetComponentManager());
        }

        EntityID Querier = NULL_ENTITY;
        PhysicSystem System;
    };

    struct ShotArena
    {
        ShotArena(int shots, int queries) : Field(shots, queries), Ground(kWalls, Field.Triggers)
        {
            for (const Start& shot : Field.Shots)
            {
                RigidBody body;
                body.Velocity = {shot.Velocity.x, 0.0f, shot.Velocity.y};
                body.Damping = 1.0f;
                Ground.AddCircle(shot.Position, body);
            }
            Ground.Begin();
        }

        ShotField Field;
        GroundArena Ground;
    };

    // Frames of range(0) shots and range(1) queries a frame.
    void BM_ShotsFrame(benchmark::State& state)
    {
        ShotArena arena(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
        ComponentManager& components = g_ECSManager->GetComponentManager();
        const CircleShape circle{ShapeID::SID_CIRCLE, kQueryRadius};
        RunFrames(
            state, arena.Field.Queries, [](int) {}, [&] { arena.Ground.System.Step(kStep, components); }, [] {},
            [&](vek::Vector2<float> at) {
                return g_PhysicsEngine->OverlapCircle(arena.Ground.Querier, circle, {at.x, 0.0f, at.y}).size();
            },
            false);
    }
    BENCHMARK(BM_ShotsFrame)
        ->ArgsProduct({{1000}, {0, 10, 100}})
        ->Iterations(kShotFrames)
        ->Unit(benchmark::kMillisecond);
    BENCHMARK(BM_ShotsFrame)
        ->ArgsProduct({{10000}, {0, 10, 100}})
        ->Iterations(kShotFrames / 10)
        ->Unit(benchmark::kMillisecond);

    // A still box of Box2D, a sensor for a trigger.
    void AddStillBox(b2World& world, vek::Vector2<float> centre, vek::Vector2<float> half, bool sensor)
    {
        b2BodyDef definition;
        definition.position.Set(centre.x, centre.y);
        b2Body* body = world.CreateBody(&definition);
        b2PolygonShape box;
        box.SetAsBox(half.x, half.y);
        b2FixtureDef fixture;
        fixture.shape = &box;
        fixture.isSensor = sensor;
        body->CreateFixture(&fixture);
    }

    // A circle of Box2D of the given mass, in the group whose members pass
    // each other.
    b2Body* AddPassingCircle(b2World& world, vek::Vector2<float> at, vek::Vector2<float> velocity, float mass)
    {
        b2BodyDef definition;
        definition.type = b2_dynamicBody;
        definition.position.Set(at.x, at.y);
        definition.linearVelocity.Set(velocity.x, velocity.y);
        definition.fixedRotation = true;
        b2Body* body = world.CreateBody(&definition);
        b2CircleShape circle;
        circle.m_radius = kShotRadius;
        b2FixtureDef fixture;
        fixture.shape = &circle;
        fixture.density = mass / (b2_pi * kShotRadius * kShotRadius);
        fixture.friction = 0.0f;
        fixture.restitution = 0.8f;
        fixture.filter.groupIndex = -1;
        body->CreateFixture(&fixture);
        return body;
    }

    // The shots scene in Box2D, its plane the Box2D world's.
    struct Box2DShotArena
    {
        Box2DShotArena(int shots, int queries) : Field(shots, queries), World(b2Vec2(0.0f, 0.0f))
        {
            World.SetContinuousPhysics(false);
            for (const Wall& wall : kWalls)
                AddStillBox(World, wall.Centre, wall.Extents, false);
            for (const vek::Vector2<float>& centre : Field.Triggers)
                AddStillBox(World, centre, {1.0f, 1.0f}, true);
            for (const Start& shot : Field.Shots)
                AddPassingCircle(World, shot.Position, shot.Velocity, 10.0f);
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
            state, arena.Field.Queries, [](int) {}, [&] { arena.World.Step(kStep, 8, 3); }, [] {},
            [&](vek::Vector2<float> at) {
                found.clear();
                query.Ask(arena.World, at);
                return found.size();
            },
            false);
    }
    BENCHMARK(BM_Box2DShotsFrame)
        ->ArgsProduct({{1000}, {0, 10, 100}})
        ->Iterations(kShotFrames)
        ->Unit(benchmark::kMillisecond);
    BENCHMARK(BM_Box2DShotsFrame)
        ->ArgsProduct({{10000}, {0, 10, 100}})
        ->Iterations(kShotFrames / 10)
        ->Unit(benchmark::kMillisecond);
    // -------------------------------------------------------- wanderers scene

    constexpr float kWandererSpeed = 5.0f;
    constexpr float kWandererTurn = 0.05f; // heading change per frame
    constexpr int kWandererFrames = 200;
    constexpr int kMovedQueries = 10;   // queries of the moving form a frame
    constexpr float kScriptMove = 0.01f; // the script's move along x

    // The side of the square the circles wander in.
    float WanderSide(int circles) { return circles > 2000 ? 600.0f : kSize; }

    // What both engines build: the circles' starts and headings, the trigger
    // boxes' centres and the queries' centres, all inside the walls.
    struct WanderField
    {
        WanderField(int circles, int queries) : Side(WanderSide(circles)), Walls(WallsAround(Side))
        {
            std::mt19937 random(31);
            std::uniform_real_distribution<float> place(2.0f, Side - 2.0f), heading(0.0f, 6.2831853f);
            for (int i = 0; i < circles; ++i)
            {
                Circles.push_back({place(random), place(random)});
                Headings.push_back(heading(random));
            }
            for (int i = 0; i < circles / 10; ++i)
                Triggers.push_back({place(random), place(random)});
            for (int i = 0; i < queries; ++i)
                Queries.push_back({place(random), place(random)});
        }

        // Circle i's velocity before frame f's step.
        vek::Vector2<float> Velocity(size_t i, int frame) const
        {
            const float angle = Headings[i] + kWandererTurn * static_cast<float>(frame);
            return {kWandererSpeed * std::cos(angle), kWandererSpeed * std::sin(angle)};
        }

        float Side;
        std::array<Wall, 4> Walls;
        std::vector<vek::Vector2<float>> Circles;
        std::vector<float> Headings;
        std::vector<vek::Vector2<float>> Triggers; // the trigger boxes' centres
        std::vector<vek::Vector2<float>> Queries;
    };

    struct WanderArena
    {
        WanderArena(int circles, int queries, float triggerHalf = 1.0f)
            : Field(circles, queries), Ground(Field.Walls, Field.Triggers, triggerHalf)
        {
            RigidBody body;
            body.Mass = 1.0f;
            body.InvMass = 1.0f;
            body.Damping = 1.0f;
            for (const vek::Vector2<float>& at : Field.Circles)
                Circles.push_back(Ground.AddCircle(at, body));
            Ground.Begin();
        }

        void Steer(int frame)
        {
            ComponentManager& components = g_ECSManager->GetComponentManager();
            for (size_t i = 0; i < Circles.size(); ++i)
            {
                const vek::Vector2<float> velocity = Field.Velocity(i, frame);
                components.GetComponent<RigidBody>(Circles[i])->Velocity = {velocity.x, 0.0f, velocity.y};
            }
        }

        // Every circle takes the radius, through its collider.
        void Resize(float radius)
        {
            ComponentManager& components = g_ECSManager->GetComponentManager();
            for (EntityID id : Circles)
                components.GetComponent<Collision>(id)->Collider = CircleShape{ShapeID::SID_CIRCLE, radius};
        }

        // A script's move of every circle along x, through its transform.
        void MoveAll()
        {
            ComponentManager& components = g_ECSManager->GetComponentManager();
            for (EntityID id : Circles)
            {
                Transform& transform = *components.GetComponent<Transform>(id);
                transform.Translation.x += kScriptMove;
                transform.dirty = true;
            }
        }

        WanderField Field;
        GroundArena Ground;
        std::vector<EntityID> Circles;
    };

    // Frames of range(0) circles, range(1) != 0 for the moving form.
    void BM_WanderersFrame(benchmark::State& state)
    {
        const bool moving = state.range(1) != 0;
        WanderArena arena(static_cast<int>(state.range(0)), moving ? kMovedQueries : 100);
        ComponentManager& components = g_ECSManager->GetComponentManager();
        const CircleShape circle{ShapeID::SID_CIRCLE, kQueryRadius};
        RunFrames(
            state, arena.Field.Queries, [&](int frame) { arena.Steer(frame); },
            [&] { arena.Ground.System.Step(kStep, components); }, [&] { arena.MoveAll(); },
            [&](vek::Vector2<float> at) {
                return g_PhysicsEngine->OverlapCircle(arena.Ground.Querier, circle, {at.x, 0.0f, at.y}).size();
            },
            moving);
    }
    BENCHMARK(BM_WanderersFrame)
        ->ArgsProduct({{1000}, {0, 1}})
        ->Iterations(kWandererFrames)
        ->Unit(benchmark::kMillisecond);
    BENCHMARK(BM_WanderersFrame)
        ->ArgsProduct({{10000}, {0, 1}})
        ->Iterations(kWandererFrames / 4)
        ->Unit(benchmark::kMillisecond);

    constexpr float kSmallRadius = 0.05f;
    constexpr float kGrownRadius = 1.7f;

    // The wanderers scene of range(0) circles of radius 1.7, without queries:
    // made so (range(1) == 0), or made of radius 0.05 and grown to 1.7 after
    // the frames of a warm-up (range(1) != 0), as a spawn-in or a growing
    // hazard grows, so that the pair search's grid must follow the boxes'
    // measure.
    void BM_GrownCrowdStep(benchmark::State& state)
    {
        const bool grown = state.range(1) != 0;
        WanderArena arena(static_cast<int>(state.range(0)), 0);
        ComponentManager& components = g_ECSManager->GetComponentManager();
        const auto step = [&] { arena.Ground.System.Step(kStep, components); };
        if (grown)
        {
            arena.Resize(kSmallRadius);
            for (int frame = 0; frame < kWarmUpFrames; ++frame)
            {
                EndFrame();
                arena.Steer(frame);
                step();
            }
        }
        arena.Resize(kGrownRadius);
        RunFrames(
            state, arena.Field.Queries, [&](int frame) { arena.Steer(frame); }, step, [] {},
            [](vek::Vector2<float>) { return size_t{0}; }, false);
        state.counters["builds"] = static_cast<double>(g_PhysicsEngine->pairSearchBuilds);
    }
    BENCHMARK(BM_GrownCrowdStep)
        ->ArgsProduct({{2000}, {0, 1}})
        ->Iterations(kWandererFrames)
        ->Unit(benchmark::kMillisecond);

    // A listener that only counts the events it hears.
    class CountingHandler : public Vantor::IEventHandler
    {
    public:
        void AddListener(const Vantor::IEventListener&) override {}
        void RemoveListener(uint32_t) override {}
        void Dispatch(const Vantor::Event&) override { ++Heard; }
        bool IsEmpty() const override { return false; }

        uint64_t Heard = 0;
    };

    constexpr float kZoneHalf = 20.0f;

    // The wanderers scene of range(0) circles whose triggers are zones of 40
    // by 40, without queries, with a stay listener that only counts. With
    // range(1) != 0 every circle's Transform is taken for writing before each
    // step, as a tick script that moves it takes it, and held until the
    // frame ends, as the systems' pass holds it.
    void BM_TriggerZonesStep(benchmark::State& state)
    {
        const bool held = state.range(1) != 0;
        WanderArena arena(static_cast<int>(state.range(0)), 0, kZoneHalf);
        auto handler = Vantor::CreateScope<CountingHandler>();
        const CountingHandler& stays = *handler;
        Vantor::g_EventManager->Handlers[Vantor::CollisionStayEventType] = std::move(handler);
        ComponentManager& components = g_ECSManager->GetComponentManager();
        RunFrames(
            state, arena.Field.Queries,
            [&](int frame) {
                arena.Steer(frame);
                if (held)
                    for (EntityID id : arena.Circles)
                        components.GetComponent<Transform>(id);
            },
            [&] { arena.Ground.System.Step(kStep, components); }, [] {}, [](vek::Vector2<float>) { return size_t{0}; },
            false);
        state.counters["stays/step"] =
            static_cast<double>(stays.Heard) / static_cast<double>(state.iterations() + kWarmUpFrames);
    }
    BENCHMARK(BM_TriggerZonesStep)
        ->ArgsProduct({{1000}, {0, 1}})
        ->Iterations(kWandererFrames)
        ->Unit(benchmark::kMillisecond);

    // The wanderers scene in Box2D, its plane the Box2D world's.
    struct Box2DWanderArena
    {
        Box2DWanderArena(int circles, int queries) : Field(circles, queries), World(b2Vec2(0.0f, 0.0f))
        {
            World.SetContinuousPhysics(false);
            for (const Wall& wall : Field.Walls)
                AddStillBox(World, wall.Centre, wall.Extents, false);
            for (const vek::Vector2<float>& centre : Field.Triggers)
                AddStillBox(World, centre, {1.0f, 1.0f}, true);
            for (const vek::Vector2<float>& at : Field.Circles)
                Circles.push_back(AddPassingCircle(World, at, {}, 1.0f));
        }

        void Steer(int frame)
        {
            for (size_t i = 0; i < Circles.size(); ++i)
            {
                const vek::Vector2<float> velocity = Field.Velocity(i, frame);
                Circles[i]->SetLinearVelocity(b2Vec2(velocity.x, velocity.y));
            }
        }

        void MoveAll()
        {
            for (b2Body* body : Circles)
                body->SetTransform(body->GetPosition() + b2Vec2(kScriptMove, 0.0f), 0.0f);
        }

        WanderField Field;
        b2World World;
        std::vector<b2Body*> Circles;
    };

    void BM_Box2DWanderersFrame(benchmark::State& state)
    {
        const bool moving = state.range(1) != 0;
        Box2DWanderArena arena(static_cast<int>(state.range(0)), moving ? kMovedQueries : 100);
        std::vector<b2Fixture*> found;
        Box2DShotArena::CircleQuery query(found);
        RunFrames(
            state, arena.Field.Queries, [&](int frame) { arena.Steer(frame); },
            [&] { arena.World.Step(kStep, 8, 3); }, [&] { arena.MoveAll(); },
            [&](vek::Vector2<float> at) {
                found.clear();
                query.Ask(arena.World, at);
                return found.size();
            },
            moving);
    }
    BENCHMARK(BM_Box2DWanderersFrame)
        ->ArgsProduct({{1000}, {0, 1}})
        ->Iterations(kWandererFrames)
        ->Unit(benchmark::kMillisecond);
    BENCHMARK(BM_Box2DWanderersFrame)
        ->ArgsProduct({{10000}, {0, 1}})
        ->Iterations(kWandererFrames / 4)
        ->Unit(benchmark::kMillisecond);
}

BENCHMARK_MAIN();
