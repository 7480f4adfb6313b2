/*
 * Checks how the ECS manager keeps system membership in step with entity signatures. Probe systems
 * are told apart only by their template number, and each gets a mask over three probe component
 * types. The tests then check which systems hold an entity after each add, remove, enable, disable
 * and destroy, and what the trace and assertion logs say. The World fixture builds a fresh
 * ECSManager for each test. It registers Alpha, Beta and Gamma in that order, so they take bits 0,
 * 1 and 2, then adds four systems and their masks and clears the log. The last test drives a bare
 * SystemManager with seventy systems and pseudo-random signatures.
 */
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "Vantor/ECS/ECSManager.h"
#include "Vantor/Events/Event.h"
#include "support/TestSupport.h"

using namespace Vantor::ECS;

namespace Probes
{
    struct Alpha
    {
        int Value = 0;
    };
    struct Beta
    {
        float Value = 0.0f;
    };
    struct Gamma
    {
        std::string Value;
    };

    // Shared by every ProbeSystem instantiation and every test, and never cleared by the fixture,
    // so a test that reads it must clear it first.
    std::vector<std::string> g_Calls;

    // Each value of N is a distinct type, so the manager registers each one as its own system.
    // OnUpdate records "N:dt" with dt formatted by std::to_string, so dt 0.5 in system 1 gives
    // "1:0.500000".
    template <int N>
    class ProbeSystem : public System
    {
    public:
        void OnBeginPlay(ComponentManager&) override {}
        void OnEndPlay(ComponentManager&) override {}
        void OnUpdate(float dt, ComponentManager& components) override
        {
            g_Calls.push_back(std::to_string(N) + ":" + std::to_string(dt));
            // Keeps the last ComponentManager passed in, so a test can check that updates receive
            // the world's own manager.
            Seen = &components;
        }
        void OnRender(float, ComponentManager&) override {}
        void OnEvent(Vantor::Event&) override {}

        ComponentManager* Seen = nullptr;
    };

    using AlphaSystem = ProbeSystem<1>;     // Alpha
    using AlphaBetaSystem = ProbeSystem<2>; // Alpha, Beta
    using EverySystem = ProbeSystem<3>;     // empty signature
    using GammaSystem = ProbeSystem<4>;     // Gamma
}

using namespace Probes;

namespace
{
    class World : public ::testing::Test
    {
    protected:
        // Component bits follow registration order. Mask 0b001 therefore needs Alpha, 0b011 needs
        // Alpha and Beta, and 0b100 needs Gamma. The empty signature is contained in any
        // signature, so EverySystem holds each entity whose signature has been announced.
        void SetUp() override
        {
            world->RegisterComponent<Alpha>();
            world->RegisterComponent<Beta>();
            world->RegisterComponent<Gamma>();
            alpha = world->RegisterSystem<AlphaSystem>();
            alphaBeta = world->RegisterSystem<AlphaBetaSystem>();
            every = world->RegisterSystem<EverySystem>();
            gamma = world->RegisterSystem<GammaSystem>();
            world->SetSystemMask<AlphaSystem>(Signature{0b001});
            world->SetSystemMask<AlphaBetaSystem>(Signature{0b011});
            world->SetSystemMask<EverySystem>(Signature{});
            world->SetSystemMask<GammaSystem>(Signature{0b100});
            // Drops the registration traces made above, so each test's log holds only its own
            // messages.
            VantorTest::Log().Clear();
        }

        // Which systems hold the entity, as a string of their numbers.
        std::string Membership(EntityID entity)
        {
            // Letters come in the fixed order A, B, E, G: an entity in all four systems gives
            // "ABEG", and one in none gives the empty string.
            std::string out;
            if (alpha->Entities.count(entity))
                out += "A";
            if (alphaBeta->Entities.count(entity))
                out += "B";
            if (every->Entities.count(entity))
                out += "E";
            if (gamma->Entities.count(entity))
                out += "G";
            return out;
        }

        Vantor::Scope<ECSManager> world = Vantor::CreateScope<ECSManager>();
        AlphaSystem* alpha = nullptr;
        AlphaBetaSystem* alphaBeta = nullptr;
        EverySystem* every = nullptr;
        GammaSystem* gamma = nullptr;
    };

    // Builds the 32-character binary text of a signature with the highest bit first, so bit 0 is
    // the last character. Mask({0, 2}) is 29 zeros followed by "101". Each bit must lie in 0 to
    // 31.
    std::string Mask(const std::vector<int>& bits)
    {
        std::string text(32, '0');
        for (int bit : bits)
            text[31 - bit] = '1';
        return text;
    }
}

// A fresh manager starts the log from nothing. Component traces print the component's index (Alpha
// 0, Gamma 1), while the system trace prints its whole 32-bit signature: 0b10 becomes Mask({1}).
TEST_F(World, RegistrationTracesNameTypesIdsAndMasks)
{
    auto fresh = Vantor::CreateScope<ECSManager>();
    VantorTest::Log().Clear();
    fresh->RegisterComponent<Alpha>();
    fresh->RegisterComponent<Gamma>();
    fresh->RegisterSystem<AlphaBetaSystem>();
    fresh->SetSystemMask<AlphaBetaSystem>(Signature{0b10});
    EXPECT_EQ(VantorTest::Log().Messages(spdlog::level::trace),
              (std::vector<std::string>{"Registered Component: [struct Probes::Alpha], mask: 0",
                                        "Registered Component: [struct Probes::Gamma], mask: 1",
                                        "Registered system: [class Probes::ProbeSystem<2>], mask: " + Mask({1})}));
}

// Each step is applied to one entity, then both its membership and its stored signature are
// compared. Disabling leaves the entity only in E and keeps its signature. A repeated enable or
// remove changes nothing. Destroying it empties both.
TEST_F(World, MembershipFollowsEveryOperation)
{
    struct Step
    {
        const char* Operation;
        std::string Members; // systems holding the entity afterwards
        std::vector<int> Bits; // the stored signature afterwards
    };
    EntityID e = world->CreateEntity();
    const std::vector<Step> steps = {
        {"add Beta", "E", {1}},
        {"add Alpha", "ABE", {0, 1}},
        {"disable", "E", {0, 1}},
        {"enable", "ABE", {0, 1}},
        {"enable", "ABE", {0, 1}},
        {"disable", "E", {0, 1}},
        {"add Gamma", "ABEG", {0, 1, 2}},
        {"remove Beta", "AEG", {0, 2}},
        {"remove Beta", "AEG", {0, 2}},
        {"disable", "E", {0, 2}},
        {"add Beta and disable", "E", {0, 1, 2}},
        {"enable", "ABEG", {0, 1, 2}},
        {"remove Alpha", "EG", {1, 2}},
        {"destroy", "", {}},
    };
    for (const Step& step : steps)
    {
        SCOPED_TRACE(step.Operation);
        std::string op = step.Operation;
        if (op == "add Alpha")
            world->AddComponent<Alpha>(e, Alpha{1});
        else if (op == "add Beta")
            world->AddComponent<Beta>(e, Beta{2.0f});
        else if (op == "add Gamma")
            world->AddComponent<Gamma>(e, Gamma{"g"});
        else if (op == "add Beta and disable")
        {
            // The earlier "add Gamma" step shows that adding a component to a disabled entity puts
            // it back in every matching system, so the disable that follows is what keeps the
            // expected membership at "E".
            world->AddComponent<Beta>(e, Beta{3.0f});
            world->DisableEntity(e);
        }
        else if (op == "remove Alpha")
            world->RemoveComponent<Alpha>(e);
        else if (op == "remove Beta")
            world->RemoveComponent<Beta>(e);
        else if (op == "disable")
            world->DisableEntity(e);
        else if (op == "enable")
            world->EnableEntity(e);
        else if (op == "destroy")
            world->DestroyEntity(e);
        EXPECT_EQ(Membership(e), step.Members);
        // Enable and disable never touch the stored signature; only adds, removes and destroy do.
        EXPECT_EQ(SignatureText(world->GetEntityManager().GetMask(e)), Mask(step.Bits));
    }
    // Destroying the entity also drops its components, so both lookups find nothing.
    EXPECT_EQ(world->GetComponentManager().GetComponent<Gamma>(e), nullptr);
    EXPECT_EQ(world->GetComponentManager().GetComponent<Beta>(e), nullptr);
}

// Each entity gets Alpha and Beta in opposite orders. Both end up in AlphaBetaSystem, whichever
// component arrives last.
TEST_F(World, EntityJoinsWhenItsLastNeededComponentArrivesInEitherOrder)
{
    EntityID first = world->CreateEntity();
    EntityID second = world->CreateEntity();
    world->AddComponent<Alpha>(first, Alpha{});
    world->AddComponent<Beta>(second, Beta{});
    EXPECT_EQ(Membership(first), "AE");
    EXPECT_EQ(Membership(second), "E");
    world->AddComponent<Beta>(first, Beta{});
    world->AddComponent<Alpha>(second, Alpha{});
    EXPECT_EQ(alphaBeta->Entities, (std::set<EntityID>{first, second}));
}

// The entity is the first one made in this world, hence e0 in the traces. Removing Beta, which the
// entity never held, still emits a trace, and it shows the unchanged mask.
TEST_F(World, ComponentTracesCarryTypeEntityAndSignature)
{
    world->SetTraceECS(true);
    EntityID e = world->CreateEntity();
    world->AddComponent<Gamma>(e, Gamma{"x"});
    world->AddComponent<Alpha>(e, Alpha{});
    world->RemoveComponent<Beta>(e); // not held: still traced, nothing changes
    world->RemoveComponent<Gamma>(e);
    EXPECT_EQ(VantorTest::Log().Messages(spdlog::level::trace),
              (std::vector<std::string>{
                  "Added c[struct Probes::Gamma] to e0, mask: " + Mask({2}),
                  "Added c[struct Probes::Alpha] to e0, mask: " + Mask({0, 2}),
                  "Removed c[struct Probes::Beta] from e0, mask: " + Mask({0, 2}),
                  "Removed c[struct Probes::Gamma] from e0, mask: " + Mask({0}),
              }));
    EXPECT_EQ(Membership(e), "AE");

    // With tracing off, an add followed by a remove leaves nothing in the log at any level.
    VantorTest::Log().Clear();
    world->SetTraceECS(false);
    world->AddComponent<Beta>(e, Beta{});
    world->RemoveComponent<Beta>(e);
    EXPECT_TRUE(VantorTest::Log().Messages().empty());
}

// The second add fails its consistency check: the support code turns the failure into
// AssertionStop and logs one critical message. The first value stays stored.
TEST_F(World, SecondComponentOfOneTypeIsAConsistencyFailure)
{
    EntityID e = world->CreateEntity();
    world->AddComponent<Gamma>(e, Gamma{"first"});
    EXPECT_THROW(world->AddComponent<Gamma>(e, Gamma{"second"}), VantorTest::AssertionStop);
    EXPECT_EQ(VantorTest::Log().Messages(spdlog::level::critical),
              std::vector<std::string>{"ComponentArray::SetData ID already set to data."});
    EXPECT_EQ(world->GetComponentManager().GetComponent<Gamma>(e)->Value, "first");
}

// GetComponent returns null for a type the entity lacks, for NULL_ENTITY, and for an id that was
// never created.
TEST_F(World, GetComponentGivesNullForAbsentAndNoEntity)
{
    EntityID e = world->CreateEntity();
    world->AddComponent<Alpha>(e, Alpha{42});
    ComponentManager& components = world->GetComponentManager();
    ASSERT_NE(components.GetComponent<Alpha>(e), nullptr);
    EXPECT_EQ(components.GetComponent<Alpha>(e)->Value, 42);
    EXPECT_EQ(components.GetComponent<Beta>(e), nullptr);
    EXPECT_EQ(components.GetComponent<Alpha>(NULL_ENTITY), nullptr);
    EXPECT_EQ(components.GetComponent<Alpha>(e + 1), nullptr);
}

TEST_F(World, AddAndRemoveWithAnIdOutsideTheTableFailTheMaskCheck)
{
    // Both ids fail the GetMask id check. Add and remove each throw and log one critical message,
    // and no system gains the id.
    for (EntityID id : {MAX_ENTITIES, NULL_ENTITY})
    {
        SCOPED_TRACE(id);
        VantorTest::Log().Clear();
        EXPECT_THROW(world->AddComponent<Alpha>(id, Alpha{}), VantorTest::AssertionStop);
        EXPECT_THROW(world->RemoveComponent<Alpha>(id), VantorTest::AssertionStop);
        EXPECT_EQ(VantorTest::Log().Messages(spdlog::level::critical),
                  (std::vector<std::string>{"Assertion Failed: EntityManager::GetMask invalid id!",
                                            "Assertion Failed: EntityManager::GetMask invalid id!"}));
        EXPECT_TRUE(alpha->Entities.empty());
    }
}

TEST_F(World, SystemRegistrationFailures)
{
    // Registering a system type a second time fails and leaves the count of systems at the four
    // from SetUp.
    EXPECT_THROW(world->RegisterSystem<AlphaSystem>(), VantorTest::AssertionStop);
    EXPECT_EQ(VantorTest::Log().Messages(spdlog::level::critical),
              std::vector<std::string>{"SystemManager::RegisterSystem System is already registered."});
    EXPECT_EQ(world->GetSystems().size(), 4u);

    VantorTest::Log().Clear();
    // ProbeSystem<9> was never registered, so setting its mask fails.
    EXPECT_THROW(world->SetSystemMask<ProbeSystem<9>>(Signature{1}), VantorTest::AssertionStop);
    EXPECT_EQ(VantorTest::Log().Messages(spdlog::level::critical),
              std::vector<std::string>{
                  "Assertion Failed: SystemManager::SetSignature System is used before being registered."});
}

// The entity holds only Gamma (0b100). Changing AlphaSystem's mask to 0b100 does not re-check
// existing entities. The entity joins only when its signature is announced again, here by
// EnableEntity.
TEST_F(World, NewSignatureAppliesOnlyAtTheNextAnnouncement)
{
    EntityID e = world->CreateEntity();
    world->AddComponent<Gamma>(e, Gamma{});
    world->SetSystemMask<AlphaSystem>(Signature{0b100});
    EXPECT_EQ(Membership(e), "EG");
    world->EnableEntity(e);
    EXPECT_EQ(Membership(e), "AEG");
}

// Each update calls OnUpdate on every system in the order they were registered in SetUp, and
// passes the same dt to each.
TEST_F(World, UpdateRunsEverySystemInRegistrationOrder)
{
    g_Calls.clear();
    world->UpdateSystems(0.5f);
    world->UpdateSystems(0.25f);
    EXPECT_EQ(g_Calls, (std::vector<std::string>{"1:0.500000", "2:0.500000", "3:0.500000", "4:0.500000",
                                                 "1:0.250000", "2:0.250000", "3:0.250000", "4:0.250000"}));
    EXPECT_EQ(gamma->Seen, &world->GetComponentManager());
}

namespace
{
    // Seventy systems, so that membership takes two words, each needing a few
    // bits spread over all four bytes of a signature.
    constexpr int kManySystems = 70;

    // Sets n % 4 bits, from none to three, at positions (7n + 11k) mod 32. For n = 6, the bits are
    // 42 % 32 = 10 and 53 % 32 = 21. For any multiple of 4 the mask is empty, so that system holds
    // every announced entity.
    uint32_t ManyMask(int n)
    {
        uint32_t mask = 0;
        for (int k = 0; k < n % 4; ++k)
            mask |= uint32_t{1} << ((n * 7 + k * 11) % 32);
        return mask;
    }

    template <int... N>
    std::vector<System*> RegisterMany(SystemManager& systems, std::integer_sequence<int, N...>)
    {
        // The pack expansion registers ProbeSystem<100 + N> for N from 0 up in order, so made[n]
        // is the system whose mask is ManyMask(n). The fold expression then sets each mask.
        std::vector<System*> made{systems.RegisterSystem<ProbeSystem<100 + N>>()...};
        (systems.SetMask<ProbeSystem<100 + N>>(Signature{ManyMask(N)}), ...);
        return made;
    }
}

// Every system holds exactly the entities whose last announced signature
// contains its own, for signatures over all four bytes and across both words
// of membership, as the signatures of an entity come and go.
TEST(SystemManagerMembership, ManySystemsHoldTheEntitiesWhoseSignatureContainsTheirs)
{
    SystemManager systems;
    const std::vector<System*> made = RegisterMany(systems, std::make_integer_sequence<int, kManySystems>());
    // A linear congruential generator with a fixed seed, so every run repeats the same steps.
    uint32_t state = 12345;
    auto next = [&state] { return state = state * 1664525u + 1013904223u; };
    // Keeps the latest signature of each of entities 0 to 7. The announced flags matter because an
    // entity that was never announced belongs to no system, not even those with an empty mask.
    std::vector<uint32_t> last(8, 0);
    std::vector<bool> announced(last.size(), false);
    for (int step = 0; step < 400; ++step)
    {
        const EntityID entity = next() % last.size();
        // Sparse and dense signatures alike.
        const uint32_t signature = step % 3 == 0 ? next() | next() : next() & next() & next();
        last[entity] = signature;
        announced[entity] = true;
        systems.EntitySignatureChanged(entity, Signature{signature});
        for (int n = 0; n < kManySystems; ++n)
            for (EntityID e = 0; e < last.size(); ++e)
            {
                // A system should hold the entity exactly when the entity has been announced and
                // its last signature contains every bit of the system's mask.
                const bool wanted = announced[e] && (last[e] & ManyMask(n)) == ManyMask(n);
                ASSERT_EQ(made[n]->Entities.count(e) != 0, wanted)
                    << "system " << n << ", entity " << e << ", step " << step;
            }
    }
    // Destroying entity 3 removes it from every system, whether or not it was ever announced.
    systems.EntityDestroyed(3);
    for (System* system : made)
        EXPECT_EQ(system->Entities.count(3), 0u);
}
