/*
 * Tests how the ECS world hands out entity ids: fresh ids ascend, and released ids come back in
 * first-in-first-out order only after every fresh id is used. The tests also cover what happens at
 * capacity, on a double destroy and with out-of-range ids, and what a reused id still holds. Each
 * test gets its own world from the fixture and reads the captured log to check the exact warnings,
 * critical assertions and trace lines.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "Vantor/ECS/ECSManager.h"
#include "support/TestSupport.h"

using namespace Vantor::ECS;

namespace
{
    struct Tag
    {
        int Value = 0;
    };

    class EntityIds : public ::testing::Test
    {
    protected:
        // Clearing the captured log here keeps earlier tests' messages out of each test's exact
        // message comparisons.
        void SetUp() override { VantorTest::Log().Clear(); }

        // Uses up every id, checking they come out as 0 to MAX_ENTITIES - 1 in order. After this,
        // only released ids can be handed out.
        void FillWorld()
        {
            for (uint32_t i = 0; i < MAX_ENTITIES; ++i)
                ASSERT_EQ(world->CreateEntity(), i);
        }

        Vantor::Scope<ECSManager> world = Vantor::CreateScope<ECSManager>();
    };
}

TEST_F(EntityIds, FreshIdsAscendAndAreNotReusedBeforeAllWereUsed)
{
    EXPECT_EQ(world->CreateEntity(), 0u);
    // Id 0 is now free, yet the next two creations still get the fresh ids 1 and 2.
    world->DestroyEntity(0);
    EXPECT_EQ(world->CreateEntity(), 1u);
    EXPECT_EQ(world->CreateEntity(), 2u);
    EXPECT_EQ(world->GetEntityManager().LivingCount(), 2u);
}

TEST_F(EntityIds, ReleasedIdsComeBackFirstInFirstOut)
{
    FillWorld();
    world->DestroyEntity(1);
    world->DestroyEntity(0);
    // Three ids are released in the order 1, 0, 9000, and the next creations return them in that
    // same order.
    world->DestroyEntity(9000);
    EXPECT_EQ(world->CreateEntity(), 1u);
    EXPECT_EQ(world->CreateEntity(), 0u);
    EXPECT_EQ(world->CreateEntity(), 9000u);
}

TEST_F(EntityIds, CreatingBeyondCapacityReportsAndReturnsNoEntityWithoutStopping)
{
    FillWorld();
    VantorTest::Log().Clear();

    // Starting from a value other than the expected result shows that CreateEntity really assigned
    // the returned value.
    EntityID extra = NULL_ENTITY - 1;
    // At capacity, the failed assertion is only logged as critical, with no throw. The living
    // count stays at MAX_ENTITIES.
    EXPECT_NO_THROW(extra = world->CreateEntity());
    EXPECT_EQ(extra, 0xFFFFFFFFu);
    EXPECT_EQ(world->GetEntityManager().LivingCount(), MAX_ENTITIES);
    EXPECT_EQ(VantorTest::Log().Messages(spdlog::level::critical),
              std::vector<std::string>{"Assertion Failed: EntityManager::CreateEntity Too many entities!"});

    // The world still works once an id is free again.
    world->DestroyEntity(77);
    EXPECT_EQ(world->CreateEntity(), 77u);
}

TEST_F(EntityIds, DestroyingTwiceWarnsAndQueuesTheIdOnce)
{
    FillWorld();
    VantorTest::Log().Clear();
    world->DestroyEntity(7);
    world->DestroyEntity(7);
    EXPECT_EQ(VantorTest::Log().Messages(spdlog::level::warn),
              std::vector<std::string>{"EntityManager::DestroyEntity id not in active list! 7"});
    // Only the first destroy counts, so exactly one id leaves the living set.
    EXPECT_EQ(world->GetEntityManager().LivingCount(), MAX_ENTITIES - 1);

    // Only one id is free: 7 comes back once, then the world is full.
    EXPECT_EQ(world->CreateEntity(), 7u);
    EXPECT_EQ(world->CreateEntity(), NULL_ENTITY);
}

TEST_F(EntityIds, DestroyingAnIdNeverHandedOutWarnsAndChangesNothing)
{
    world->CreateEntity();
    world->DestroyEntity(5);
    EXPECT_EQ(VantorTest::Log().Messages(spdlog::level::warn),
              std::vector<std::string>{"EntityManager::DestroyEntity id not in active list! 5"});
    EXPECT_EQ(world->GetEntityManager().LivingCount(), 1u);
    // The unissued id 5 was not queued, so the next id is the fresh id 1.
    EXPECT_EQ(world->CreateEntity(), 1u);
}

TEST_F(EntityIds, IdsOutsideTheTableFailTheirChecks)
{
    struct Case
    {
        const char* Name;
        std::function<void(ECSManager&, EntityID)> Call;
        std::string Message;
    };
    const std::vector<Case> cases = {
        {"DestroyEntity", [](ECSManager& w, EntityID e) { w.DestroyEntity(e); }, "EntityManager::DestroyEntity invalid id!"},
        {"GetMask", [](ECSManager& w, EntityID e) { w.GetEntityManager().GetMask(e); }, "EntityManager::GetMask invalid id!"},
        {"SetMask", [](ECSManager& w, EntityID e) { w.GetEntityManager().SetMask(e, Signature{1}); },
         "EntityManager::SetMask invalid id!"},
        {"EnableEntity", [](ECSManager& w, EntityID e) { w.EnableEntity(e); }, "EntityManager::GetMask invalid id!"},
    };
    // Each call is tried with both MAX_ENTITIES and NULL_ENTITY. Each must throw AssertionStop
    // after logging exactly one critical message. EnableEntity is expected to fail with GetMask's
    // message.
    for (const Case& c : cases)
        for (EntityID id : {MAX_ENTITIES, NULL_ENTITY})
        {
            SCOPED_TRACE(std::string(c.Name) + " " + std::to_string(id));
            VantorTest::Log().Clear();
            EXPECT_THROW(c.Call(*world, id), VantorTest::AssertionStop);
            EXPECT_EQ(VantorTest::Log().Messages(spdlog::level::critical),
                      std::vector<std::string>{"Assertion Failed: " + c.Message});
        }
}

TEST_F(EntityIds, ReusedIdStartsWithAnEmptySignatureAndNoRecords)
{
    world->RegisterComponent<Tag>();
    FillWorld();
    world->AddComponent<Tag>(3, Tag{5});
    world->DestroyEntity(3);
    // Id 3 is the only free id, so it must be the one returned.
    ASSERT_EQ(world->CreateEntity(), 3u);
    EXPECT_TRUE(world->GetEntityManager().GetMask(3).none());
    EXPECT_EQ(world->GetComponentManager().GetComponent<Tag>(3), nullptr);
}

TEST_F(EntityIds, EntityTracesAppearOnlyWithTheTraceFlag)
{
    world->RegisterComponent<Tag>();
    VantorTest::Log().Clear();

    // Runs one entity through create, disable, enable and two destroys. Only the second destroy
    // fails.
    auto run = [this] {
        EntityID e = world->CreateEntity();
        world->DisableEntity(e);
        world->EnableEntity(e);
        world->DestroyEntity(e);
        world->DestroyEntity(e);
        return e;
    };

    run();
    EXPECT_EQ(VantorTest::Log().Messages(),
              std::vector<std::string>{"EntityManager::DestroyEntity id not in active list! 0"});

    VantorTest::Log().Clear();
    // The second run gets id 1 because id 0 was released while fresh ids remain. Even the failed
    // second destroy is followed by a "Destroyed entity" line.
    world->SetTraceECS(true);
    run();
    std::vector<VantorTest::LogLine> lines = VantorTest::Log().Lines();
    const std::vector<std::pair<spdlog::level::level_enum, std::string>> expected = {
        {spdlog::level::warn, "Created entity 1"},
        {spdlog::level::trace, "Disabled e1"},
        {spdlog::level::trace, "Enabled e1"},
        {spdlog::level::warn, "Destroyed entity 1"},
        {spdlog::level::warn, "EntityManager::DestroyEntity id not in active list! 1"},
        {spdlog::level::warn, "Destroyed entity 1"},
    };
    ASSERT_EQ(lines.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i)
    {
        EXPECT_EQ(lines[i].Level, expected[i].first) << i;
        EXPECT_EQ(lines[i].Message, expected[i].second) << i;
    }
}
