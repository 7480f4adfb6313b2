/*
 * Tests the engine world set up by RegisterEngineComponentsAndSystems. The 30 components get ids
 * in listing order, the 28 systems run in a fixed order, and each system's signature is a mask of
 * component ids. An entity joins a system when its own mask holds every bit of that signature, so
 * the system with an empty signature takes every enabled entity. One world is built for the whole
 * suite, and each test destroys the entities it made. The particle manager builds a separate small
 * world with its own ids and updates it by lifetime.
 */
#include <gtest/gtest.h>

#include <string>
#include <typeinfo>
#include <vector>

#include "Vantor/ECS/Components/Components.h"
#include "Vantor/ECS/ECSManager.h"
#include "Vantor/ECS/EngineRegistry.h"
#include "Vantor/ECS/ParticleManager.h"
#include "Vantor/Graphics/Material.h"
#include "Vantor/ResourceManager/ResourceManager.h"
#include "Vantor/PhysicSystem/PhysicSystem.h"
#include "Vantor/Systems/PrefabSystem.h"
#include "Vantor/Systems/SpriteSystem.h"
#include "Vantor/Systems/Scripting/GameEndingSystem.h"
#include "Vantor/Systems/Scripting/ProjectileSystem.h"
#include "Vantor/Systems/ScriptSystem.h"
#include "support/TestSupport.h"

using namespace Vantor::ECS;

namespace
{
    // Renders a 32-bit mask with bit 0 at the right end. For example, {2,4} gives 27 zeros
    // followed by "10100".
    std::string Mask(const std::vector<int>& bits)
    {
        std::string text(32, '0');
        for (int bit : bits)
            text[31 - bit] = '1';
        return text;
    }

    // A component's position in this list is its type id.
    const std::vector<std::string> kComponents = {
        "Script", "Meta", "Transform", "Health", "Sprite", "ParticleEmitter", "RigidBody", "Collision",
        "AudioSource", "AudioListener", "DirectionalLightSource", "PointLightSource", "SpotlightSource", "Text",
        "NavAgent", "Animator", "Button", "Boss1", "Boss2", "Boss3", "Projectile", "Skill", "Minion", "Marker",
        "PlayerDead", "Player", "Boss1Dead", "Boss2Dead", "Boss3Dead", "GameEnding"};

    struct SystemRow
    {
        std::string Name;
        // The component ids that make up the system's signature.
        std::vector<int> Bits;
    };

    // The systems in the order they run, with their signature bits.
    const std::vector<SystemRow> kSystems = {
        {"ScriptSystem", {0}}, {"HealthSystem", {3}}, {"SpriteSystem", {2, 4}}, {"ParticleSystem", {2, 5}},
        {"ListenerSystem", {2, 9}}, {"AudioSystem", {2, 8}}, {"DirectionalLightSourceSystem", {2, 10}},
        {"PointLightSourceSystem", {2, 11}}, {"SpotlightSourceSystem", {2, 12}}, {"TextSystem", {2, 13}},
        {"NavAgentSystem", {2, 14}}, {"AnimationSystem", {2, 15}}, {"ButtonSystem", {2, 16}},
        {"PhysicSystem", {2, 7}}, {"PrefabSystem", {}}, {"Boss1System", {2, 17}}, {"Boss2System", {2, 18}},
        {"Boss3System", {2, 19}}, {"ProjectileSystem", {2, 6, 20}}, {"SkillsSystem", {21}},
        {"MinionSystem", {2, 22}}, {"MarkerSystem", {2, 23}}, {"PlayerDeadSystem", {2, 24}},
        {"PlayerSystem", {2, 25}}, {"Boss1DeadSystem", {2, 26}}, {"Boss2DeadSystem", {2, 27}},
        {"Boss3DeadSystem", {2, 28}}, {"GameEndingSystem", {2, 29}}};

    // Returns the first registered system of dynamic type S, or null when there is none.
    template <typename S>
    S* Find(ECSManager& world)
    {
        for (System* system : world.GetSystems())
            if (auto* found = dynamic_cast<S*>(system))
                return found;
        return nullptr;
    }

    // One main world for the whole program: its thirty arrays are large.
    class MainWorld : public ::testing::Test
    {
    protected:
        static void SetUpTestSuite()
        {
            VantorTest::Log().Clear();
            // Registration runs once for the suite, and its log lines are kept for the test that
            // checks them.
            s_World = Vantor::CreateScope<ECSManager>();
            RegisterEngineComponentsAndSystems(*s_World);
            s_Lines = VantorTest::Log().Lines();
        }
        static void TearDownTestSuite() { s_World.reset(); }

        void SetUp() override { VantorTest::Log().Clear(); }
        // Destroying this test's entities keeps later tests' exact set comparisons free of
        // leftovers.
        void TearDown() override
        {
            for (EntityID entity : m_Made)
                s_World->DestroyEntity(entity);
        }

        // Every entity made this way is destroyed in TearDown.
        EntityID Make()
        {
            m_Made.push_back(s_World->CreateEntity());
            return m_Made.back();
        }

        static inline Vantor::Scope<ECSManager> s_World;
        static inline std::vector<VantorTest::LogLine> s_Lines;
        std::vector<EntityID> m_Made;
    };
}

TEST_F(MainWorld, RegistrationWritesComponentLinesThenSystemLinesInOrder)
{
    std::vector<std::string> expected;
    for (std::size_t id = 0; id < kComponents.size(); ++id)
        expected.push_back("Registered Component: [struct Vantor::ECS::" + kComponents[id] +
                           "], mask: " + std::to_string(id));
    // Signatures are set in running order, except that PhysicSystem's follows ParticleSystem's.
    std::vector<SystemRow> maskOrder;
    for (const SystemRow& row : kSystems)
    {
        if (row.Name == "PhysicSystem")
            continue;
        maskOrder.push_back(row);
        if (row.Name == "ParticleSystem")
            maskOrder.push_back({"PhysicSystem", {2, 7}});
    }
    for (const SystemRow& row : maskOrder)
        expected.push_back("Registered system: [class Vantor::ECS::" + row.Name + "], mask: " + Mask(row.Bits));

    std::vector<std::string> actual;
    for (const VantorTest::LogLine& line : s_Lines)
    {
        EXPECT_EQ(line.Level, spdlog::level::trace) << line.Message;
        actual.push_back(line.Message);
    }
    EXPECT_EQ(actual, expected);
    // Index 32 skips the 30 component lines and the first two system lines. SpriteSystem's bits 2
    // and 4 read "10100" at the right end.
    EXPECT_EQ(expected[30 + 2], "Registered system: [class Vantor::ECS::SpriteSystem], mask: "
                                "00000000000000000000000000010100");
}

TEST_F(MainWorld, SystemsRunInRegistrationOrder)
{
    const std::vector<System*>& systems = s_World->GetSystems();
    ASSERT_EQ(systems.size(), kSystems.size());
    for (std::size_t i = 0; i < systems.size(); ++i)
        EXPECT_EQ(Vantor::Detail::Demangle(typeid(*systems[i]).name()), "Vantor::ECS::" + kSystems[i].Name) << i;
    EXPECT_NE(dynamic_cast<ScriptSystem*>(systems.front()), nullptr);
    EXPECT_NE(dynamic_cast<GameEndingSystem*>(systems.back()), nullptr);
    EXPECT_FALSE(s_World->GetTraceECS());
}

TEST_F(MainWorld, HandleStyleEntityGainsAndLosesSpriteWithMasks)
{
    // With tracing on, each add and remove logs the entity's mask after the change, so the masks
    // grow from {2} to {1,2} to {1,2,4}.
    s_World->SetTraceECS(true);
    EntityID e = Make();
    s_World->AddComponent<Transform>(e, Transform{});
    s_World->AddComponent<Meta>(e, Meta{});
    s_World->AddComponent<Sprite>(e, Sprite{});
    bool inSpriteAfterAdd = Find<SpriteSystem>(*s_World)->Entities.count(e) != 0;
    s_World->RemoveComponent<Sprite>(e);
    s_World->SetTraceECS(false);

    EXPECT_TRUE(inSpriteAfterAdd);
    EXPECT_EQ(Find<SpriteSystem>(*s_World)->Entities.count(e), 0u);
    // PrefabSystem's signature is empty, so the entity stays in it after losing Sprite.
    EXPECT_EQ(Find<PrefabSystem>(*s_World)->Entities.count(e), 1u);
    const std::string id = std::to_string(e);
    EXPECT_EQ(VantorTest::Log().Messages(spdlog::level::trace),
              (std::vector<std::string>{
                  "Added c[struct Vantor::ECS::Transform] to e" + id + ", mask: " + Mask({2}),
                  "Added c[struct Vantor::ECS::Meta] to e" + id + ", mask: " + Mask({1, 2}),
                  "Added c[struct Vantor::ECS::Sprite] to e" + id + ", mask: " + Mask({1, 2, 4}),
                  "Removed c[struct Vantor::ECS::Sprite] from e" + id + ", mask: " + Mask({1, 2}),
              }));
}

TEST_F(MainWorld, SystemsTakeTheEntitiesThatHoldAllTheirComponents)
{
    EntityID physics = Make();
    s_World->AddComponent<Transform>(physics, Transform{});
    s_World->AddComponent<Collision>(physics, Collision{});

    EntityID projectile = Make();
    s_World->AddComponent<Transform>(projectile, Transform{});
    s_World->AddComponent<RigidBody>(projectile, RigidBody{});
    s_World->AddComponent<Projectile>(projectile, Projectile{});

    EntityID halfProjectile = Make();
    s_World->AddComponent<Transform>(halfProjectile, Transform{});
    // This entity lacks RigidBody (bit 6), so ProjectileSystem, which needs bits 2, 6 and 20, must
    // skip it.
    s_World->AddComponent<Projectile>(halfProjectile, Projectile{});

    EntityID sprite = Make();
    s_World->AddComponent<Sprite>(sprite, Sprite{});
    s_World->AddComponent<Transform>(sprite, Transform{});

    EXPECT_EQ(Find<PhysicSystem>(*s_World)->Entities, (std::set<EntityID>{physics}));
    EXPECT_EQ(Find<ProjectileSystem>(*s_World)->Entities, (std::set<EntityID>{projectile}));
    EXPECT_EQ(Find<SpriteSystem>(*s_World)->Entities, (std::set<EntityID>{sprite}));
    EXPECT_EQ(Find<PrefabSystem>(*s_World)->Entities,
              (std::set<EntityID>{physics, projectile, halfProjectile, sprite}));

    // Disabling leaves only the system with the empty signature.
    s_World->DisableEntity(sprite);
    // A disabled entity leaves every system whose signature has bits, and enabling it brings it
    // back.
    EXPECT_TRUE(Find<SpriteSystem>(*s_World)->Entities.empty());
    EXPECT_EQ(Find<PrefabSystem>(*s_World)->Entities.count(sprite), 1u);
    s_World->EnableEntity(sprite);
    EXPECT_EQ(Find<SpriteSystem>(*s_World)->Entities.count(sprite), 1u);
}

TEST(ParticleWorld, HasItsOwnTypeIdsAndSpriteSystem)
{
    VantorTest::Log().Clear();
    ParticleManager particles;
    particles.Init();
    std::vector<std::string> registrations;
    for (const std::string& message : VantorTest::Log().Messages(spdlog::level::trace))
        if (message.rfind("Registered", 0) == 0)
            registrations.push_back(message);
    // The particle world's own ids run 0 to 3, so its SpriteSystem mask is Transform (1) plus
    // Sprite (3), which reads "1010".
    EXPECT_EQ(registrations,
              (std::vector<std::string>{
                  "Registered Component: [struct Vantor::ECS::Meta], mask: 0",
                  "Registered Component: [struct Vantor::ECS::Transform], mask: 1",
                  "Registered Component: [struct Vantor::ECS::Health], mask: 2",
                  "Registered Component: [struct Vantor::ECS::Sprite], mask: 3",
                  "Registered system: [class Vantor::ECS::SpriteSystem], mask: 00000000000000000000000000001010",
              }));

    ECSManager& world = *particles.World;
    EXPECT_FALSE(world.GetTraceECS());
    ASSERT_NE(particles.DefaultMaterial, nullptr);
    // The default material is the same object the resource manager holds under "PARTICLE_DEFAULT".
    EXPECT_EQ(particles.DefaultMaterial,
              (Vantor::System::ResourceManager<gv::Material, std::string>::Get("PARTICLE_DEFAULT")));
    ASSERT_EQ(world.GetSystems().size(), 1u);
    EntityID e = world.CreateEntity();
    world.AddComponent<Transform>(e, Transform{});
    world.AddComponent<Sprite>(e, Sprite{});
    EXPECT_EQ(SignatureText(world.GetEntityManager().GetMask(e)), Mask({1, 3}));
    EXPECT_EQ(world.GetSystems()[0]->Entities, (std::set<EntityID>{e}));
}

TEST(ParticleWorld, UpdateKillsExpiredParticlesAndKeepsTheOrderOfTheRest)
{
    ParticleManager particles;
    particles.Init();
    ECSManager& world = *particles.World;
    const std::vector<float> lifetimes = {1.0f, 0.0f, 0.5f, 2.0f};
    for (float lifetime : lifetimes)
    {
        EntityID e = world.CreateEntity();
        world.AddComponent<Transform>(e, Transform{});
        world.AddComponent<Sprite>(e, Sprite{});
        // The four entities are created first in this world, so they are 0 to 3 in lifetime order.
        particles.Particles.push_back(Particle{NULL_ENTITY, e, 0.0f, lifetime});
    }

    struct Frame
    {
        float Dt;
        std::vector<EntityID> Alive;
    };
    // Summed steps are 0.4, 0.8 and 1.2. The 0.0 lifetime (entity 1) is gone after the first step,
    // 0.5 (entity 2) after the second and 1.0 (entity 0) after the third. A zero step then removes
    // nothing.
    const std::vector<Frame> frames = {{0.4f, {0, 2, 3}}, {0.4f, {0, 3}}, {0.4f, {3}}, {0.0f, {3}}};
    for (const Frame& frame : frames)
    {
        particles.Update(frame.Dt);
        std::vector<EntityID> alive;
        for (const Particle& particle : particles.Particles)
            alive.push_back(particle.entity);
        EXPECT_EQ(alive, frame.Alive);
        // The living count follows the list, so each expired particle's entity is destroyed as
        // well as dropped.
        EXPECT_EQ(world.GetEntityManager().LivingCount(), frame.Alive.size());
        EXPECT_EQ(world.GetSystems()[0]->Entities, std::set<EntityID>(frame.Alive.begin(), frame.Alive.end()));
    }

    // Clear empties the list and destroys every remaining entity.
    particles.Clear();
    EXPECT_TRUE(particles.Particles.empty());
    EXPECT_EQ(world.GetEntityManager().LivingCount(), 0u);
}
