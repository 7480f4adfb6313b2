// Walking a set with the records of several types found once per walk.

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "Vantor/ECS/ComponentManager.h"
#include "Vantor/ECS/ForEach.h"
#include "support/TestSupport.h"

using namespace Vantor::ECS;

namespace
{
    struct Body
    {
        int Value = 0;
    };
    struct Mark
    {
        std::string Text;
    };
    struct Unlisted
    {
        int Value = 0;
    };

    // Ids 0 to 9 in the set; even ids hold a Body, ids divisible by 3 a Mark.
    class ForEachTest : public ::testing::Test
    {
    protected:
        void SetUp() override
        {
            components.RegisterComponent<Body>();
            components.RegisterComponent<Mark>();
            for (EntityID entity = 0; entity < 10; ++entity)
            {
                entities.insert(entity);
                if (entity % 2 == 0)
                    components.AddComponent<Body>(entity, Body{static_cast<int>(entity) * 10});
                if (entity % 3 == 0)
                    components.AddComponent<Mark>(entity, Mark{"m" + std::to_string(entity)});
            }
        }

        ComponentManager components;
        EntitySet entities;
    };
}

TEST_F(ForEachTest, VisitsInAscendingOrderTheEntitiesHoldingEveryListedRecord)
{
    std::vector<std::pair<EntityID, std::string>> visited;
    ForEach<Body, Mark>(entities, components, [&](EntityID entity, Body& body, Mark& mark) {
        EXPECT_EQ(&body, components.GetComponent<Body>(entity));
        EXPECT_EQ(&mark, components.GetComponent<Mark>(entity));
        visited.emplace_back(entity, std::to_string(body.Value) + mark.Text);
    });
    EXPECT_EQ(visited, (std::vector<std::pair<EntityID, std::string>>{{0, "0m0"}, {6, "60m6"}}));

    std::vector<EntityID> bodies;
    ForEach<Body>(entities, components, [&](EntityID entity, Body& body) {
        body.Value += 1; // the visitor gets the stored record itself
        bodies.push_back(entity);
    });
    EXPECT_EQ(bodies, (std::vector<EntityID>{0, 2, 4, 6, 8}));
    EXPECT_EQ(components.GetComponent<Body>(8)->Value, 81);
}

// Records added and removed by the visitor move other records between slots
// (the last record fills a removed one's slot): every later entity is still
// given its own records, looked up when the walk reaches it.
TEST_F(ForEachTest, RecordsChangedDuringTheWalkAreFoundWhereTheyAreNow)
{
    std::vector<EntityID> visited;
    ForEach<Body, Mark>(entities, components, [&](EntityID entity, Body& body, Mark& mark) {
        EXPECT_EQ(&body, components.GetComponent<Body>(entity));
        EXPECT_EQ(&mark, components.GetComponent<Mark>(entity));
        EXPECT_EQ(body.Value, static_cast<int>(entity) * 10);
        EXPECT_EQ(mark.Text, "m" + std::to_string(entity));
        visited.push_back(entity);
        if (entity == 0)
        {
            components.RemoveComponent<Mark>(0); // the one being visited
            components.RemoveComponent<Body>(6); // a later one leaves the walk
            components.AddComponent<Mark>(2, Mark{"m2"});
            components.AddComponent<Mark>(4, Mark{"m4"});
            components.RemoveComponent<Mark>(2); // Mark of 4 moves into 2's slot
            components.AddComponent<Body>(9, Body{90});
        }
    });
    EXPECT_EQ(visited, (std::vector<EntityID>{0, 4, 9}));
}

TEST_F(ForEachTest, AnUnregisteredTypeIsReportedOnceAndNothingIsVisited)
{
    VantorTest::RecordOnStop();
    VantorTest::RecordedStops().clear();
    VantorTest::Log().Clear();
    int visits = 0;
    ForEach<Body, Unlisted>(entities, components, [&](EntityID, Body&, Unlisted&) { ++visits; });
    EXPECT_EQ(visits, 0);
    const std::vector<std::string> criticals = VantorTest::Log().Messages(spdlog::level::critical);
    ASSERT_EQ(criticals.size(), 1u);
    EXPECT_NE(criticals[0].find("ComponentManager: component"), std::string::npos) << criticals[0];
    EXPECT_NE(criticals[0].find("Unlisted"), std::string::npos) << criticals[0];
    EXPECT_NE(criticals[0].find("is not registered"), std::string::npos) << criticals[0];
    VantorTest::ThrowOnStop();
}

// A walk's records of a type listed const are read and marked nowhere; the
// others are held in the write log while their visit runs and written once
// it returns, unless the visitor took a record for writing meanwhile or the
// entity was held before the walk: then it stays held.
TEST_F(ForEachTest, AWalkHoldsItsRecordsForTheVisitAndAReadWalkMarksNothing)
{
    struct WalkCase
    {
        const char* Name;
        std::function<void(ComponentManager&, const EntitySet&)> Walk;
        std::vector<EntityID> Held = {};
        std::vector<EntityID> Written = {};
    };
    const auto heldInItsVisit = [](ComponentManager& c, EntityID entity) {
        EXPECT_TRUE(c.Writes().Held().contains(entity)) << entity;
    };
    const WalkCase cases[] = {
        {.Name = "Read",
         .Walk =
             [](ComponentManager& c, const EntitySet& set) {
                 ForEach<const Body, Mark>(set, c, [&](EntityID e, const Body& body, Mark&) {
                     EXPECT_EQ(&body, c.ReadComponent<Body>(e));
                 });
             }},
        {.Name = "Write",
         .Walk =
             [&](ComponentManager& c, const EntitySet& set) {
                 ForEach<Body>(set, c, [&](EntityID e, Body& body) {
                     heldInItsVisit(c, e);
                     body.Value = 1;
                 });
             },
         .Written = {0, 2, 4, 6, 8}},
        {.Name = "VisitorTakesARecord",
         .Walk =
             [&](ComponentManager& c, const EntitySet& set) {
                 ForEach<Body>(set, c, [&](EntityID e, Body&) {
                     if (e == 4)
                         c.GetComponent<Body>(4);
                 });
             },
         .Held = {4},
         .Written = {0, 2, 6, 8}},
        {.Name = "HeldBefore",
         .Walk =
             [&](ComponentManager& c, const EntitySet& set) {
                 c.GetComponent<Body>(2);
                 ForEach<Body, Mark>(set, c, [&](EntityID e, Body&, Mark&) { heldInItsVisit(c, e); });
             },
         .Held = {2},
         .Written = {0, 6}},
    };
    const auto members = [](const EntitySet& set) { return std::vector<EntityID>(set.begin(), set.end()); };
    for (const WalkCase& c : cases)
    {
        SCOPED_TRACE(c.Name);
        ComponentManager world;
        world.RegisterComponent<Body>();
        world.RegisterComponent<Mark>();
        for (EntityID entity = 0; entity < 10; ++entity)
        {
            if (entity % 2 == 0)
                world.AddComponent<Body>(entity, Body{});
            if (entity % 3 == 0)
                world.AddComponent<Mark>(entity, Mark{});
        }
        world.TrackWrites<Body>();
        c.Walk(world, entities);
        EXPECT_EQ(members(world.Writes().Held()), c.Held);
        EXPECT_EQ(members(world.Writes().Written()), c.Written);
    }
}
