// The flat tables behind the world: system entity sets, the arrays' id and
// slot tables, signature announcements and id reuse in a full world.

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "Vantor/ECS/ECSManager.h"
#include "Vantor/ECS/EntitySet.h"
#include "Vantor/Events/Event.h"
#include "support/TestSupport.h"

using namespace Vantor::ECS;

namespace
{
    std::vector<EntityID> Walk(const EntitySet& set) { return {set.begin(), set.end()}; }
}

TEST(EntitySet, WalksInAscendingOrderAfterInsertsAndErasesInRandomOrder)
{
    std::mt19937 random(29);
    for (uint32_t range : {64u, 1000u, MAX_ENTITIES})
    {
        SCOPED_TRACE(range);
        EntitySet set;
        std::set<EntityID> expected;
        for (int step = 0; step < 20000; ++step)
        {
            const EntityID entity = random() % range;
            if (random() % 3 != 0)
            {
                EXPECT_EQ(set.insert(entity).second, expected.insert(entity).second);
            }
            else
                EXPECT_EQ(set.erase(entity), expected.erase(entity));
        }
        EXPECT_EQ(Walk(set), std::vector<EntityID>(expected.begin(), expected.end()));
        EXPECT_EQ(set.size(), expected.size());
        EXPECT_TRUE(set == expected);
    }
}

TEST(EntitySet, EdgesOfTheIdRange)
{
    EntitySet set;
    for (EntityID entity : {MAX_ENTITIES - 1, 0u, 64u, 63u, 4096u})
        set.insert(entity);
    EXPECT_EQ(Walk(set), (std::vector<EntityID>{0, 63, 64, 4096, MAX_ENTITIES - 1}));
    // Ids outside the table are never members.
    EXPECT_FALSE(set.insert(MAX_ENTITIES).second);
    EXPECT_FALSE(set.insert(NULL_ENTITY).second);
    EXPECT_EQ(set.count(NULL_ENTITY), 0u);
    EXPECT_EQ(set.erase(NULL_ENTITY), 0u);
    EXPECT_EQ(set.find(MAX_ENTITIES), set.end());
    EXPECT_EQ(set.size(), 5u);
    set.clear();
    EXPECT_TRUE(set.empty());
    EXPECT_EQ(set.begin(), set.end());
}

// A walk sees an id inserted above its position and not one erased above
// it; ids inserted below it wait for the next walk, and erasing the id being
// visited does not end the walk.
TEST(EntitySet, WalkDuringWhichIdsAreAddedAndRemoved)
{
    EntitySet set;
    for (EntityID entity : {2u, 5u, 9u, 700u, 9000u})
        set.insert(entity);
    std::vector<EntityID> visited;
    for (EntityID entity : set)
    {
        visited.push_back(entity);
        if (entity == 2)
        {
            set.insert(0);    // below: not this walk
            set.insert(3);    // above: visited
            set.erase(9);     // above: not visited
            set.insert(8999); // far above: visited
        }
        if (entity == 5)
            set.erase(5); // the one being visited
        if (entity == 9000)
            set.insert(MAX_ENTITIES - 1);
    }
    EXPECT_EQ(visited, (std::vector<EntityID>{2, 3, 5, 700, 8999, 9000, MAX_ENTITIES - 1}));
    EXPECT_EQ(Walk(set), (std::vector<EntityID>{0, 2, 3, 700, 8999, 9000, MAX_ENTITIES - 1}));
}

// Random walks that insert and erase ids around the one being visited, most
// of them above it in its own word, stepped in lockstep with a std::set that
// takes the same changes: each step must reach the ordered set's lowest
// member above the id just visited, and the walk ends when there is none.
TEST(EntitySet, WalksThatChangeTheSetStepAsTheOrderedSetDoes)
{
    std::mt19937 random(2912);
    for (int round = 0; round < 300; ++round)
    {
        SCOPED_TRACE(round);
        EntitySet set;
        std::set<EntityID> expected;
        const EntityID low = round % 2 ? 0 : MAX_ENTITIES - 320; // also the last words
        for (int i = 0; i < 100; ++i)
        {
            const EntityID entity = low + random() % 320;
            set.insert(entity);
            expected.insert(entity);
        }

        bool first = true;
        EntityID previous = 0;
        int steps = 0;
        for (EntityID entity : set)
        {
            const auto next = first ? expected.begin() : expected.upper_bound(previous);
            ASSERT_NE(next, expected.end()) << "visited " << entity << " after " << previous;
            ASSERT_EQ(entity, *next) << "after " << previous;
            first = false;
            previous = entity;
            ++steps;
            for (int i = 0; i < 3; ++i)
            {
                const EntityID changed = entity - 20 + random() % 100;
                if (changed >= MAX_ENTITIES)
                    continue;
                if (random() % 2)
                    EXPECT_EQ(set.insert(changed).second, expected.insert(changed).second);
                else
                    EXPECT_EQ(set.erase(changed), expected.erase(changed));
            }
        }
        EXPECT_GT(steps, 0);
        EXPECT_EQ(expected.upper_bound(previous), expected.end()) << "the walk stopped early at " << previous;
        EXPECT_EQ(Walk(set), std::vector<EntityID>(expected.begin(), expected.end()));
    }
}

namespace
{
    struct Body
    {
        int Value = 0;
    };
    struct Mark
    {
        int Value = 0;
    };

    // Walks its entities in OnUpdate and runs a step for each.
    class WalkingSystem : public System
    {
    public:
        void OnBeginPlay(ComponentManager&) override {}
        void OnEndPlay(ComponentManager&) override {}
        void OnUpdate(float, ComponentManager&) override
        {
            for (EntityID entity : Entities)
            {
                Visited.push_back(entity);
                if (Step)
                    Step(entity);
            }
        }
        void OnRender(float, ComponentManager&) override {}
        void OnEvent(Vantor::Event&) override {}

        std::vector<EntityID> Visited;
        std::function<void(EntityID)> Step;
    };

    // A world of Body (bit 0) and Mark (bit 1) with one walking system.
    Vantor::Scope<ECSManager> MakeWorld(Signature mask)
    {
        auto world = Vantor::CreateScope<ECSManager>();
        world->RegisterComponent<Body>();
        world->RegisterComponent<Mark>();
        world->RegisterSystem<WalkingSystem>();
        world->SetSystemMask<WalkingSystem>(mask);
        return world;
    }
}

// Systems that spawn, kill and change entities while walking their own set.
TEST(SystemWalk, EntitiesMadeAndDestroyedDuringTheWalkFollowTheSetsRules)
{
    auto world = MakeWorld(Signature{0b01});
    auto* system = static_cast<WalkingSystem*>(world->GetSystems()[0]);

    std::vector<EntityID> made;
    for (int i = 0; i < 6; ++i)
    {
        made.push_back(world->CreateEntity());
        world->AddComponent<Body>(made.back(), Body{i});
    }
    world->DestroyEntity(made[1]); // id 1 goes to the back of the free queue
    system->Step = [&](EntityID entity) {
        if (entity == made[0])
        {
            const EntityID spawned = world->CreateEntity(); // a fresh id above every living one
            world->AddComponent<Body>(spawned, Body{});
            made.push_back(spawned);
            world->DestroyEntity(made[3]);
            world->RemoveComponent<Body>(made[4]);
        }
        if (entity == made[2])
        {
            world->AddComponent<Mark>(entity, Mark{}); // stays: the signature still holds Body
            world->DestroyEntity(entity);               // the one being visited
        }
    };
    world->UpdateSystems(0.0f);
    EXPECT_EQ(system->Visited, (std::vector<EntityID>{made[0], made[2], made[5], made[6]}));
    EXPECT_EQ(Walk(system->Entities), (std::vector<EntityID>{made[0], made[5], made[6]}));
    EXPECT_EQ(world->GetComponentManager().GetComponentArray<Body>()->Size(), 3u);
    EXPECT_EQ(world->GetComponentManager().GetComponentArray<Mark>()->Size(), 0u);
}

// Every id in use, each holding records of two types, then ids released and
// reused: reused ids start without records or system membership, and the
// arrays' slot tables stay each other's inverse.
TEST(FullWorld, EveryIdInUseThenReleasedAndReused)
{
    auto world = MakeWorld(Signature{0b11});
    auto* system = static_cast<WalkingSystem*>(world->GetSystems()[0]);

    for (uint32_t i = 0; i < MAX_ENTITIES; ++i)
    {
        const EntityID entity = world->CreateEntity();
        ASSERT_EQ(entity, i);
        world->AddComponent<Body>(entity, Body{static_cast<int>(entity)});
        world->AddComponent<Mark>(entity, Mark{-static_cast<int>(entity)});
    }
    VantorTest::Log().Clear();
    EXPECT_EQ(world->CreateEntity(), NULL_ENTITY);
    EXPECT_EQ(VantorTest::Log().Messages(spdlog::level::critical),
              std::vector<std::string>{"Assertion Failed: EntityManager::CreateEntity Too many entities!"});
    EXPECT_EQ(system->Entities.size(), MAX_ENTITIES);

    // Release every third id, highest first, so the slots are shuffled.
    std::vector<EntityID> released;
    for (EntityID entity = MAX_ENTITIES; entity-- > 0;)
        if (entity % 3 == 0)
        {
            world->DestroyEntity(entity);
            released.push_back(entity);
        }
    ComponentArray<Body>& bodies = *world->GetComponentManager().GetComponentArray<Body>();
    ASSERT_EQ(bodies.Size(), MAX_ENTITIES - released.size());
    for (uint32_t slot = 0; slot < bodies.Size(); ++slot)
    {
        const EntityID entity = bodies.EntityAt(slot);
        ASSERT_EQ(bodies.GetData(entity), &bodies.Slot(slot));
        ASSERT_EQ(bodies.Slot(slot).Value, static_cast<int>(entity));
    }

    // Ids come back in the order they were released, with nothing attached.
    for (EntityID expected : released)
    {
        const EntityID entity = world->CreateEntity();
        ASSERT_EQ(entity, expected);
        ASSERT_EQ(bodies.GetData(entity), nullptr);
        ASSERT_FALSE(system->Entities.count(entity));
        ASSERT_TRUE(world->GetEntityManager().GetMask(entity).none());
    }
    EXPECT_EQ(world->GetEntityManager().LivingCount(), MAX_ENTITIES);
    const EntityID reused = released.front();
    world->AddComponent<Mark>(reused, Mark{7});
    world->AddComponent<Body>(reused, Body{8});
    EXPECT_TRUE(system->Entities.count(reused));
    EXPECT_EQ(bodies.EntityAt(bodies.Size() - 1), reused);
    EXPECT_EQ(system->Entities.size(), MAX_ENTITIES - released.size() + 1);
}

// A signature set after entities joined is applied at each entity's next
// announcement, whatever the earlier signature let in.
TEST(SystemWalk, ChangedSystemSignatureTakesEffectAtTheNextAnnouncement)
{
    auto world = MakeWorld(Signature{0b01});
    auto* system = static_cast<WalkingSystem*>(world->GetSystems()[0]);
    const EntityID entity = world->CreateEntity();
    world->AddComponent<Body>(entity, Body{});
    ASSERT_TRUE(system->Entities.count(entity));

    world->SetSystemMask<WalkingSystem>(Signature{0b10});
    EXPECT_TRUE(system->Entities.count(entity));
    world->EnableEntity(entity);
    EXPECT_FALSE(system->Entities.count(entity));
    world->AddComponent<Mark>(entity, Mark{});
    EXPECT_TRUE(system->Entities.count(entity));
}
