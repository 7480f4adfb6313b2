// Resetting the world between scenes and one frame of play.

#include <fmt/format.h>

#include "SceneTestSupport.h"
#include "Vantor/Events/Events.h"
#include "Vantor/Profiler/Profiler.h"

using namespace SceneTest;

namespace
{
    // Adds nothing to SceneFixture, so each test gets the fixture's fresh pool, particle world and
    // temporary project folder with its "Scenes" folder.
    class SceneRun : public SceneFixture
    {
    };

    // A handler that keeps nothing; it only shows whether it survived.
    class MarkerHandler : public Vantor::IEventHandler
    {
    public:
        void AddListener(const Vantor::IEventListener&) override {}
        void RemoveListener(uint32_t) override {}
        void Dispatch(const Vantor::Event&) override {}
        // Reporting empty means the IsEmpty check after the reset cannot tell a kept marker from a
        // fresh handler; the dynamic_cast check further down does that.
        bool IsEmpty() const override { return true; }
    };
}

// Fills every structure a reset touches and then checks two things: the run-time state is emptied
// or set back, while the canvases, the deletion queue and the saved scene files stay as they were.
TEST_F(SceneRun, ResetEmptiesEveryRunTimeStructureAndAFreshReadWorksAfterIt)
{
    using namespace Vantor;
    // A saved scene that the reset must not touch on disk.
    const EntityID layer = AddLayer("Ground");
    // Together with the layer, A and B make three pool entities, which is the three by which
    // Living() must drop.
    const EntityID a = AddEntity(layer, "A");
    AddEntity(a, "B");
    auto scene = MakeScene("Level");
    // Writes the scene into the project's "Scenes" folder, which the read at the end of the test
    // depends on.
    scene->Save();
    // These ids are set straight into the pool's lists, and the test expects the reset to leave
    // both lists exactly as set here.
    Pool().Canvases = {4000, 4001};
    Pool().DeletionQueue = {4002};

    Audio::AudioEngine& audio = *Audio::g_AudioEngine;
    const int64_t sound = audio.RegisterSound(Audio::SoundEntry{});
    // Two plays of one sound give two channels; after the reset both must still be there, each
    // with StopRequested set.
    audio.PlaySound(sound, {});
    audio.PlaySound(sound, {});
    // Volumes away from 0.5 make it visible that the reset sets them back to 0.5.
    audio.SetMasterVolume(0.9f);
    audio.SetBusVolume("SFX", 0.2f);

    AI::g_GridMesh->obstacles = {1, 2};
    AI::g_GridMesh->agents = {3};
    // Without cells before the reset, the empty cells afterwards would prove nothing.
    ASSERT_FALSE(AI::g_GridMesh->cells.empty());

    ECS::QuadTree& tree = ECS::g_PhysicsEngine->root;
    tree.entities = {1, 2, 3};
    // Splitting the root and then its first child gives children two levels deep; afterwards every
    // child slot of the root must be null.
    tree.Split();
    tree.children[0]->Split();
    // Ids of this play come back for new entities, which must meet anew.
    ECS::g_PhysicsEngine->contactPairs = {{1, 2}, {2, 1}};

    // Gives the key-pressed handler a listener, so it is not empty before the reset, as the next
    // assertion checks.
    g_EventManager->RegisterListener(KeyPressedEvent::StaticType, CreateScope<InputEventListener>(7, a, 'A'));
    // Type 40 lies outside the 9 to 37 range expected afterwards, so its handler must be dropped
    // rather than kept.
    g_EventManager->Handlers[40] = CreateScope<MarkerHandler>();
    // Puts a marker in place of the tick handler; if the reset kept the old object, the
    // dynamic_cast check below would catch it.
    g_EventManager->Handlers[OnTickEvent::StaticType] = CreateScope<MarkerHandler>();
    ASSERT_FALSE(g_EventManager->Handlers[KeyPressedEvent::StaticType]->IsEmpty());

    ECS::ECSManager& particles = *ECS::g_ParticleManager->World;
    for (int i = 0; i < 3; ++i)
    {
        // Three particle-world entities, each with a Transform and each listed as a particle of A;
        // afterwards the list must be empty and the particle world must have no living entities.
        const EntityID particle = particles.CreateEntity();
        particles.AddComponent(particle, ECS::Transform{});
        ECS::g_ParticleManager->Particles.push_back(ECS::Particle{a, particle, 0.0f, 5.0f});
    }
    // Taken after everything is set up, so the later comparison counts only what the reset
    // destroys.
    const uint32_t living = Living();

    scene->Reset();

    EXPECT_TRUE(Pool().Layers.empty());
    EXPECT_TRUE(Pool().Entities.empty());
    EXPECT_EQ(Living(), living - 3); // the layer and its two entities are destroyed
    EXPECT_EQ(Pool().Canvases, (std::vector<EntityID>{4000, 4001}));
    EXPECT_EQ(Pool().DeletionQueue, (std::unordered_set<EntityID>{4002}));

    // The channels are kept, not erased; the reset only asks each one to stop.
    ASSERT_EQ(audio.Channels.size(), 2u);
    for (const auto& [id, channel] : audio.Channels)
        EXPECT_TRUE(channel->StopRequested) << id;
    EXPECT_EQ(audio.MasterVolume, 0.5f);
    // The bus map ends up holding exactly BGM and SFX at 0.5, whatever was set before.
    EXPECT_EQ(audio.BusVolumes, (std::map<std::string, float>{{"BGM", 0.5f}, {"SFX", 0.5f}}));

    EXPECT_TRUE(AI::g_GridMesh->cells.empty());
    EXPECT_TRUE(AI::g_GridMesh->obstacles.empty());
    EXPECT_TRUE(AI::g_GridMesh->agents.empty());

    EXPECT_TRUE(tree.entities.empty());
    for (const auto& child : tree.children)
        EXPECT_EQ(child, nullptr);
    EXPECT_TRUE(ECS::g_PhysicsEngine->contactPairs.empty());

    // Every engine handler again, each new and without listeners.
    std::vector<int32_t> types;
    // Each handler must be empty and must not be a MarkerHandler, so the one under type 40 and the
    // tick marker both count as failures.
    for (const auto& [type, handler] : g_EventManager->Handlers)
    {
        types.push_back(type);
        EXPECT_TRUE(handler->IsEmpty()) << type;
        EXPECT_EQ(dynamic_cast<MarkerHandler*>(handler.get()), nullptr) << type;
    }
    // Sorting makes the comparison independent of the order in which Handlers is walked.
    std::sort(types.begin(), types.end());
    std::vector<int32_t> expected;
    // The reset must leave handlers for exactly the types 9 to 37 inclusive, which is 29 types.
    for (int32_t type = 9; type <= 37; ++type)
        expected.push_back(type);
    EXPECT_EQ(types, expected);

    EXPECT_TRUE(ECS::g_ParticleManager->Particles.empty());
    EXPECT_EQ(particles.GetEntityManager().LivingCount(), 0u);

    // The saved files are still there and read back into the emptied pool.
    Read(*scene);
    ASSERT_EQ(Names(Pool().Layers), std::vector<std::string>{"Ground"});
    const std::vector<EntityID> top = Children(Pool().Layers[0]);
    ASSERT_EQ(Names(top), std::vector<std::string>{"A"});
    EXPECT_EQ(Names(Children(top[0])), std::vector<std::string>{"B"});

    // Empties the queue that was filled with 4002 before the fixture tears down, since the reset
    // left it in place.
    Pool().DeletionQueue.clear();
}

// ------------------------------------------------------------ one frame

namespace
{
    // What ran, in order, with the profiler scope it ran in.
    std::vector<std::string> g_Trace;
    // Set by the frame test and read by every trace line, so the trace can show whether the doomed
    // entity is still in the pool.
    EntityID g_Doomed = NULL_ENTITY;
    EntityID g_Particle = NULL_ENTITY;

    // Reports the innermost profiler scope as "Category/Name", for example "ECS/ECS"; a stack of
    // one entry or none counts as outside every scope and gives "-".
    std::string CurrentScope()
    {
        const auto& stack = Vantor::Profile::g_Profiler->Stack;
        if (stack.size() <= 1)
            return "-";
        return stack.back()->Category + "/" + stack.back()->Name;
    }

    bool DoomedPresent() { return Vantor::System::g_EntityPool->HasEntity(g_Doomed); }

    bool ParticleAlive()
    {
        return Vantor::ECS::g_ParticleManager->World->GetEntityManager().IsAlive(g_Particle);
    }

    // Base for the tracing systems: every hook except OnUpdate does nothing, and each subclass's
    // OnUpdate only records itself through Trace.
    class TraceSystem : public Vantor::ECS::System
    {
    public:
        void OnBeginPlay(Vantor::ECS::ComponentManager&) override {}
        void OnEndPlay(Vantor::ECS::ComponentManager&) override {}
        void OnRender(float, Vantor::ECS::ComponentManager&) override {}
        void OnEvent(Vantor::Event&) override {}

    protected:
        // With dt 0.25 inside the ECS scope, this gives for example "main1 ECS/ECS dt=0.25
        // doomed=true particle=true"; fmt prints the bools as true and false.
        void Trace(const char* who, float dt)
        {
            g_Trace.push_back(fmt::format("{} {} dt={} doomed={} particle={}", who, CurrentScope(), dt,
                                          DoomedPresent(), ParticleAlive()));
        }
    };

    // The first main-world system queues an entity, as a game system does.
    class FirstSystem : public TraceSystem
    {
    public:
        void OnUpdate(float dt, Vantor::ECS::ComponentManager&) override
        {
            Trace("main1", dt);
            // Only queues the entity; the expected trace shows it still present for main2 and the
            // particle system, so deletion comes at the end of the frame.
            Vantor::System::g_EntityPool->MarkForDeletion(g_Doomed);
        }
    };

    class SecondSystem : public TraceSystem
    {
    public:
        void OnUpdate(float dt, Vantor::ECS::ComponentManager&) override { Trace("main2", dt); }
    };

    class ParticleWorldSystem : public TraceSystem
    {
    public:
        void OnUpdate(float dt, Vantor::ECS::ComponentManager&) override { Trace("particles", dt); }
    };

    // Stands in for the tick handler, and for a handler the doomed entity
    // listens with, whose removal marks the moment of deletion.
    class TraceHandler : public Vantor::IEventHandler
    {
    public:
        void AddListener(const Vantor::IEventListener&) override {}
        // Deletion of the doomed entity shows up as this call, logged with the scope it runs in,
        // so the trace fixes both when and where the deletion happens.
        void RemoveListener(uint32_t entity) override
        {
            g_Trace.push_back(fmt::format("deleted {} {}", entity == g_Doomed ? "doomed" : "other", CurrentScope()));
        }
        // Logs the event's name, for example "ONTICK", with the scope and whether the doomed
        // entity still exists.
        void Dispatch(const Vantor::Event& event) override
        {
            g_Trace.push_back(fmt::format("{} {} doomed={}", event.GetName(), CurrentScope(), DoomedPresent()));
        }
        bool IsEmpty() const override { return true; }
    };

    // The fold expression calls RegisterComponent once for each listed type, in the listed order.
    template <typename... T>
    void RegisterComponents(Vantor::ECS::ECSManager& world)
    {
        (world.RegisterComponent<T>(), ...);
    }

    // Puts a main world of the thirty component types and the two tracing
    // systems in place of the engine's for the test's lifetime.
    struct TraceWorld
    {
        // The engine's main world is moved into engine and a fresh one takes its place; the
        // destructor moves it back.
        TraceWorld()
        {
            using namespace Vantor::ECS;
            engine = std::move(g_ECSManager);
            g_ECSManager = Vantor::CreateScope<ECSManager>();
            RegisterComponents<Script, Meta, Transform, Health, Sprite, ParticleEmitter, RigidBody, Collision,
                               AudioSource, AudioListener, DirectionalLightSource, PointLightSource, SpotlightSource,
                               Text, NavAgent, Animator, Button, Boss1, Boss2, Boss3, Projectile, Skill, Minion, Marker,
                               PlayerDead, Player, Boss1Dead, Boss2Dead, Boss3Dead, GameEnding>(*g_ECSManager);
            // FirstSystem is registered first, and the expected trace has main1 before main2.
            g_ECSManager->RegisterSystem<FirstSystem>();
            g_ECSManager->RegisterSystem<SecondSystem>();
        }
        ~TraceWorld()
        {
            // The pool's entities and layers made during the test are dropped before the engine's
            // world is put back.
            Vantor::System::g_EntityPool->Entities.clear();
            Vantor::System::g_EntityPool->Layers.clear();
            Vantor::ECS::g_ECSManager = std::move(engine);
        }
        Vantor::Scope<Vantor::ECS::ECSManager> engine;
    };
}

// Runs a single scene update and checks the order of work it does: tick dispatch, then the main
// systems, then the particle world, then the queued deletions.
TEST_F(SceneRun, OneFrameRunsTickThenMainSystemsThenParticlesThenDeletions)
{
    using namespace Vantor;
    TraceWorld world;
    // With recording on and a frame started, the profiler stack holds scopes that CurrentScope can
    // report during the update.
    Profile::Profiler::Init();
    Profile::g_Profiler->IsRecording = true;
    Profile::g_Profiler->NextFrame();

    const EntityID layer = AddLayer("Ground");
    const EntityID keeper = AddEntity(layer, "Keeper");
    g_Doomed = AddEntity(layer, "Doomed");
    // The child of the doomed entity must go with it, while Keeper and the layer stay.
    const EntityID child = AddEntity(g_Doomed, "Child");
    // Both handlers are tracers, so the tick dispatch and the removal of the doomed entity's
    // listener both write to the trace.
    g_EventManager->Handlers[OnTickEvent::StaticType] = CreateScope<TraceHandler>();
    g_EventManager->Handlers[KeyPressedEvent::StaticType] = CreateScope<TraceHandler>();
    // An index entry for the doomed entity, so deleting it reaches a handler's RemoveListener; the
    // single "deleted doomed" line shows that this happens once.
    g_EventManager->ListenerIndex.emplace(g_Doomed, 12);

    ECS::ECSManager& particles = *ECS::g_ParticleManager->World;
    // Registered in the particle world, not the main one, so its trace line must come from the
    // particle scope.
    particles.RegisterSystem<ParticleWorldSystem>();
    g_Particle = particles.CreateEntity();
    // With 0.01 against a frame of 0.25, the particle is already gone when the particle world's
    // system runs, and the particle list is empty after the frame.
    ECS::g_ParticleManager->Particles.push_back(ECS::Particle{keeper, g_Particle, 0.0f, 0.01f});

    // Clears lines left by the setup steps above, so only the frame's own work is compared.
    g_Trace.clear();
    auto scene = MakeScene("Level");
    scene->OnUpdate(0.25f);

    // The entity is still present in every line until the deletion, and the deletion runs outside
    // every profiler scope.
    EXPECT_EQ(g_Trace, (std::vector<std::string>{
                           "ONTICK EVENTS/Events doomed=true",
                           "main1 ECS/ECS dt=0.25 doomed=true particle=true",
                           "main2 ECS/ECS dt=0.25 doomed=true particle=true",
                           "particles PARTICLES/Particles dt=0.25 doomed=true particle=false",
                           "deleted doomed -",
                       }));
    EXPECT_FALSE(Pool().HasEntity(g_Doomed));
    EXPECT_FALSE(Pool().HasEntity(child));
    EXPECT_TRUE(Pool().HasEntity(keeper));
    // The layer keeps only Keeper, so deleting the doomed entity also takes it out of its parent's
    // children.
    EXPECT_EQ(Children(layer), std::vector<EntityID>{keeper});
    EXPECT_TRUE(Pool().DeletionQueue.empty());
    EXPECT_TRUE(ECS::g_ParticleManager->Particles.empty());

    // Drops the profiler made by Init, so recording does not carry over into later tests.
    Profile::g_Profiler.reset();
}
