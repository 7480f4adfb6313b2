/*
 * Tests the packed component storage. ComponentArray keeps live records in slots 0 to Size()-1,
 * maps each entity to its slot, and removes a record by moving the last record into the hole and
 * resetting the freed slot to a default record. Probe and Owner are test records whose copies,
 * moves and resets can be observed. ComponentManager registers arrays by type, assigns ids in
 * registration order and forwards entity destruction to every array. The WriteLog tests trace
 * which accesses mark an entity as held or written, and how Take and EndHold move those marks
 * along.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "Vantor/ECS/ComponentArray.h"
#include "Vantor/ECS/ComponentManager.h"
#include "Vantor/ECS/ECSManager.h"
#include "support/TestSupport.h"

using namespace Vantor::ECS;

namespace
{
    // A record that owns memory, so that copies and resets are visible.
    struct Probe
    {
        // The non-zero default lets IsDefault tell a reset slot apart from one whose fields were
        // zeroed.
        int Value = -7;
        std::string Text = "default";
        std::vector<int> List;
    };

    // The record stores its entity as Value and "e<id>" as Text, and SlotOwners relies on that.
    Probe MakeProbe(EntityID entity) { return Probe{static_cast<int>(entity), "e" + std::to_string(entity), {1, 2}}; }

    bool IsDefault(const Probe& probe) { return probe.Value == -7 && probe.Text == "default" && probe.List.empty(); }

    // Slots in use, as the entity whose record each one holds.
    std::vector<EntityID> SlotOwners(ComponentArray<Probe>& array)
    {
        std::vector<EntityID> owners;
        for (uint32_t i = 0; i < array.Size(); ++i)
        {
            // Checks that the record in each slot belongs to the entity the array says owns the
            // slot. A move that updated one without the other would fail here.
            EXPECT_EQ(array.Slot(i).Value, static_cast<int>(array.EntityAt(i))) << "slot " << i;
            owners.push_back(array.EntityAt(i));
        }
        return owners;
    }

    struct RemoveCase
    {
        const char* Name;
        std::vector<EntityID> Added;
        std::vector<EntityID> Removed;
        // The entities that should own the live slots, in slot order.
        std::vector<EntityID> Slots; // owners of slots 0..size-1 afterwards
    };
}

TEST(ComponentArray, FreshArrayHoldsDefaultsEverywhereAndNoEntity)
{
    auto array = Vantor::CreateScope<ComponentArray<Probe>>();
    EXPECT_EQ(array->Size(), 0u);
    // Slots up to MAX_ENTITIES - 1 are readable and default before any add, so the whole capacity
    // exists from construction.
    for (uint32_t slot : {0u, 1u, 8191u, MAX_ENTITIES - 1})
        EXPECT_TRUE(IsDefault(array->Slot(slot))) << slot;
    for (EntityID entity : {0u, 1u, MAX_ENTITIES - 1, NULL_ENTITY})
        EXPECT_EQ(array->GetData(entity), nullptr) << entity;
}

TEST(ComponentArray, SwapRemoveMovesTheLastRecordIntoTheHole)
{
    // Trace of "two in a row": {1,2,3,4} with 1 removed moves 4 into slot 0, giving {4,2,3}.
    // Removing 4 then moves 3 into slot 0, giving {3,2}. Absent, repeated and NULL_ENTITY removals
    // change nothing.
    const std::vector<RemoveCase> cases = {
        {"first of three", {5, 9, 2}, {5}, {2, 9}},
        {"middle of three", {5, 9, 2}, {9}, {5, 2}},
        {"last of three", {5, 9, 2}, {2}, {5, 9}},
        {"only record", {4}, {4}, {}},
        {"absent entity", {5, 9}, {3}, {5, 9}},
        {"removed twice", {5, 9, 2}, {9, 9}, {5, 2}},
        {"two in a row", {1, 2, 3, 4}, {1, 4}, {3, 2}},
        {"all of them", {1, 2, 3}, {2, 1, 3}, {}},
        {"no entity id", {1, 2}, {NULL_ENTITY}, {1, 2}},
    };
    for (const RemoveCase& c : cases)
    {
        SCOPED_TRACE(c.Name);
        auto array = Vantor::CreateScope<ComponentArray<Probe>>();
        for (EntityID entity : c.Added)
            array->AddData(entity, MakeProbe(entity));
        for (EntityID entity : c.Removed)
            array->RemoveData(entity);

        EXPECT_EQ(SlotOwners(*array), c.Slots);
        // Each remaining entity's lookup gives its own slot; removed ones give null.
        for (uint32_t i = 0; i < array->Size(); ++i)
            EXPECT_EQ(array->GetData(array->EntityAt(i)), &array->Slot(i));
        for (EntityID entity : c.Removed)
            EXPECT_EQ(array->GetData(entity), nullptr);
        // Every slot that was in use and is now free holds the default record again.
        for (uint32_t i = array->Size(); i < c.Added.size(); ++i)
        {
            EXPECT_TRUE(IsDefault(array->Slot(i))) << "slot " << i;
            EXPECT_EQ(array->EntityAt(i), NULL_ENTITY);
        }
    }
}

TEST(ComponentArray, PointerToTheLastRecordShowsTheDefaultAfterAnotherRemoval)
{
    auto array = Vantor::CreateScope<ComponentArray<Probe>>();
    for (EntityID entity : {5u, 9u, 2u})
        array->AddData(entity, MakeProbe(entity));
    Probe* stale = array->GetData(2);
    array->RemoveData(5);
    // The old pointer still addresses the last slot, which was reset after its record moved into
    // slot 0. A pointer into the array is tied to a slot, not to an entity.
    EXPECT_TRUE(IsDefault(*stale));
    ASSERT_NE(array->GetData(2), nullptr);
    EXPECT_EQ(array->GetData(2)->Text, "e2");
    EXPECT_EQ(array->GetData(2), &array->Slot(0));
}

TEST(ComponentArray, ReaddingAfterRemovalAppendsAtTheEnd)
{
    auto array = Vantor::CreateScope<ComponentArray<Probe>>();
    for (EntityID entity : {5u, 9u, 2u})
        array->AddData(entity, MakeProbe(entity));
    array->RemoveData(9);
    array->AddData(9, MakeProbe(9));
    // A re-added entity takes the next free slot at the end, not its old place.
    EXPECT_EQ(SlotOwners(*array), (std::vector<EntityID>{5, 2, 9}));
}

TEST(ComponentArray, StoredRecordSharesNothingWithTheCallersObject)
{
    auto array = Vantor::CreateScope<ComponentArray<Probe>>();
    Probe original = MakeProbe(3);
    array->AddData(3, original);
    original.List.push_back(99);
    original.Text = "changed";
    // AddData stores a record with its own string and vector, so later changes to either side stay
    // on that side.
    EXPECT_EQ(array->GetData(3)->List, (std::vector<int>{1, 2}));
    EXPECT_EQ(array->GetData(3)->Text, "e3");
    array->GetData(3)->List.clear();
    EXPECT_EQ(original.List.size(), 3u);
}

TEST(ComponentArray, SecondRecordForAnEntityIsAConsistencyFailure)
{
    auto array = Vantor::CreateScope<ComponentArray<Probe>>();
    array->AddData(4, MakeProbe(4));
    VantorTest::Log().Clear();
    // A duplicate add fails the consistency assertion before anything is stored.
    EXPECT_THROW(array->AddData(4, Probe{}), VantorTest::AssertionStop);
    EXPECT_EQ(VantorTest::Log().Messages(spdlog::level::critical),
              std::vector<std::string>{"ComponentArray::SetData ID already set to data."});
    // The refused record left the array as it was.
    EXPECT_EQ(array->Size(), 1u);
    EXPECT_EQ(array->GetData(4)->Text, "e4");
    array->AddData(6, MakeProbe(6));
    // The next add still lands in slot 1, which shows Size was not raised by the refused add.
    EXPECT_EQ(SlotOwners(*array), (std::vector<EntityID>{4, 6}));
}

TEST(ComponentArray, RemovingAnAbsentRecordWritesNothing)
{
    auto array = Vantor::CreateScope<ComponentArray<Probe>>();
    array->AddData(1, MakeProbe(1));
    VantorTest::Log().Clear();
    array->RemoveData(2);
    // Absent entities pass through both removal paths without writing to the log.
    array->EntityDestroyed(2);
    EXPECT_TRUE(VantorTest::Log().Messages().empty());
    EXPECT_EQ(array->Size(), 1u);
}

namespace
{
    // A record that owns an outside resource (like a playing channel): copies
    // own nothing, moves hand the resource over, and whoever owns it at the end
    // releases it.
    std::vector<int> g_Released;

    // Copy construction owns nothing, copy assignment releases its own resource and takes nothing,
    // and a move hands the resource over. Each release of a held resource is appended to
    // g_Released.
    struct Owner
    {
        int Resource = -1;

        Owner() = default;
        explicit Owner(int resource) : Resource(resource) {}
        Owner(const Owner&) : Resource(-1) {}
        Owner(Owner&& other) noexcept : Resource(other.Resource) { other.Resource = -1; }
        Owner& operator=(const Owner& other)
        {
            if (this != &other)
                Release();
            return *this;
        }
        Owner& operator=(Owner&& other) noexcept
        {
            if (this != &other)
            {
                Release();
                Resource = other.Resource;
                other.Resource = -1;
            }
            return *this;
        }
        ~Owner() { Release(); }

        void Release()
        {
            if (Resource != -1)
                g_Released.push_back(Resource);
            Resource = -1;
        }
    };
}

TEST(ComponentArray, RemovalReleasesOnlyTheRemovedRecordsResource)
{
    auto array = Vantor::CreateScope<ComponentArray<Owner>>();
    for (EntityID entity : {10u, 11u, 12u})
    {
        // The record is added empty and given its resource through the stored pointer, so the
        // array's copy is the only owner.
        array->AddData(entity, Owner{});
        array->GetData(entity)->Resource = 100 + static_cast<int>(entity);
    }
    g_Released.clear();

    array->RemoveData(10); // the record of 12 moves into slot 0
    // Only 110 is released. The record of 12 moved into slot 0 and carried 112 along, and the
    // reset of the freed slot released nothing more.
    EXPECT_EQ(g_Released, std::vector<int>{110});
    EXPECT_EQ(array->GetData(12)->Resource, 112);

    array->RemoveData(11); // the last record itself
    EXPECT_EQ(g_Released, (std::vector<int>{110, 111}));
    EXPECT_EQ(array->GetData(12)->Resource, 112);

    array.reset();
    // Destroying the array releases the resource of the one record left.
    EXPECT_EQ(g_Released, (std::vector<int>{110, 111, 112}));
}

TEST(ComponentManager, DestroyingAnEntityEmptiesEveryArrayOfItsRecordsOnly)
{
    ComponentManager components;
    components.RegisterComponent<Probe>();
    components.RegisterComponent<Owner>();
    for (EntityID entity : {1u, 2u, 3u})
        components.AddComponent<Probe>(entity, MakeProbe(entity));
    components.AddComponent<Owner>(2, Owner{});
    components.AddComponent<Owner>(7, Owner{});

    // Entity 9 holds nothing, so destroying it leaves every array unchanged. Entity 7's Owner
    // record must survive the destruction of entity 2.
    components.EntityDestroyed(2);
    components.EntityDestroyed(9);

    EXPECT_EQ(SlotOwners(*components.GetComponentArray<Probe>()), (std::vector<EntityID>{1, 3}));
    EXPECT_EQ(components.GetComponent<Owner>(2), nullptr);
    EXPECT_NE(components.GetComponent<Owner>(7), nullptr);
    EXPECT_EQ(components.GetComponentArray<Owner>()->Size(), 1u);
}

TEST(ComponentManager, TypeIdsFollowRegistrationAndASecondRegistrationFails)
{
    ComponentManager components;
    components.RegisterComponent<Owner>();
    components.RegisterComponent<Probe>();
    // Type ids follow registration order, starting at 0.
    EXPECT_EQ(components.GetComponentType<Owner>(), 0u);
    EXPECT_EQ(components.GetComponentType<Probe>(), 1u);

    VantorTest::Log().Clear();
    // A second registration fails the assertion and keeps the type's first id.
    EXPECT_THROW(components.RegisterComponent<Probe>(), VantorTest::AssertionStop);
    EXPECT_EQ(VantorTest::Log().Messages(spdlog::level::critical),
              std::vector<std::string>{"ComponentManager::RegisterComponent Component type already registered."});
    EXPECT_EQ(components.GetComponentType<Probe>(), 1u);
}

TEST(ComponentManager, OwnAddAndRemoveLeaveSignatureAndSystemsAlone)
{
    auto world = Vantor::CreateScope<ECSManager>();
    world->RegisterComponent<Probe>();
    EntityID e = world->CreateEntity();
    world->AddComponent<Probe>(e, MakeProbe(e));
    EntityID f = world->CreateEntity();

    ComponentManager& components = world->GetComponentManager();
    components.AddComponent<Probe>(f, MakeProbe(f));
    // f is the second entity created, hence "e1". Adding through the manager directly stored the
    // record but set no mask bit.
    EXPECT_EQ(components.GetComponent<Probe>(f)->Text, "e1");
    EXPECT_TRUE(world->GetEntityManager().GetMask(f).none());

    components.RemoveComponent<Probe>(e);
    EXPECT_EQ(components.GetComponent<Probe>(e), nullptr);
    // Removing through the manager directly leaves e's mask bit 0, which is Probe's id, still set.
    EXPECT_TRUE(world->GetEntityManager().GetMask(e).test(0));
}

// Every way an array hands out a record for writing marks its entity held in
// the write log, and every change made at once (Edit, an add, a removal)
// marks it written; reading marks nothing, and an array that keeps no log
// marks nothing anywhere. A held record stays held through the reader's
// takes until its hold ends, and is written until the next take after that.
TEST(ComponentArray, EveryRecordHandedOutForWritingIsMarkedInTheWriteLog)
{
    // Held lists the entities handed out for later writing, and Changed lists those changed at
    // once, as the log should record them.
    struct AccessCase
    {
        const char* Name;
        std::function<void(ComponentArray<Probe>&)> Access;
        std::vector<EntityID> Held = {};
        std::vector<EntityID> Changed = {};
    };
    // After adds of 3, 9 and 7, slot 1 holds entity 9, which is why the Slot case expects 9.
    // Accesses without a record, or to a slot out of use, mark nothing.
    const AccessCase cases[] = {
        {.Name = "GetData", .Access = [](auto& array) { array.GetData(7)->Value = 1; }, .Held = {7}},
        {.Name = "GetDataWithoutRecord", .Access = [](auto& array) { array.GetData(8); }},
        {.Name = "Edit", .Access = [](auto& array) { array.Edit(7)->Value = 1; }, .Changed = {7}},
        {.Name = "EditWithoutRecord", .Access = [](auto& array) { EXPECT_EQ(array.Edit(8), nullptr); }},
        {.Name = "Slot", .Access = [](auto& array) { array.Slot(1).Value = 1; }, .Held = {9}},
        {.Name = "SlotOutOfUse", .Access = [](auto& array) { array.Slot(100); }},
        {.Name = "ViewRecord",
         .Access =
             [](auto& array) {
                 array.View().Hold(9);
                 array.View().At(array.View().SlotOf(9)).Value = 1;
             },
         .Held = {9}},
        {.Name = "ReadViewRecord",
         .Access = [](auto& array) { EXPECT_EQ(array.ReadView().At(array.ReadView().SlotOf(9)).Value, 9); }},
        {.Name = "Add", .Access = [](auto& array) { array.AddData(12, MakeProbe(12)); }, .Changed = {12}},
        {.Name = "Remove", .Access = [](auto& array) { array.RemoveData(3); }, .Changed = {3}},
        {.Name = "RemoveAbsent", .Access = [](auto& array) { array.RemoveData(4); }},
        {.Name = "Read", .Access = [](auto& array) { EXPECT_EQ(array.Read(7)->Value, 7); }},
    };
    const auto members = [](const EntitySet& set) { return std::vector<EntityID>(set.begin(), set.end()); };
    for (const AccessCase& c : cases)
    {
        SCOPED_TRACE(c.Name);
        // Each case runs twice, and without TrackWrites the same access must leave the log
        // untouched.
        for (const bool logged : {true, false})
        {
            ComponentArray<Probe> array;
            for (EntityID entity : {3u, 9u, 7u})
                array.AddData(entity, MakeProbe(entity));
            WriteLog log;
            if (logged)
                array.TrackWrites(&log);
            c.Access(array);
            const std::vector<EntityID> none;
            EXPECT_EQ(members(log.Held()), logged ? c.Held : none);
            EXPECT_EQ(members(log.Written()), logged ? c.Changed : none);
            // Marks counts one per held entity plus one per changed entity.
            EXPECT_EQ(log.Marks(), logged ? c.Held.size() + c.Changed.size() : 0u);
            const uint64_t takes = log.Takes();
            // Take advances the counter and clears what was written. Held entities stay held, so
            // the log is empty only when nothing is held.
            log.Take();
            EXPECT_EQ(log.Takes(), takes + 1);
            // What is held stays held through a take: it may still be written.
            EXPECT_EQ(members(log.Held()), logged ? c.Held : none);
            EXPECT_EQ(log.Empty(), !logged || c.Held.empty());
            // Ending the hold turns each held entity into a written one, which the next Take then
            // clears.
            log.EndHold();
            EXPECT_TRUE(log.Held().empty());
            EXPECT_EQ(members(log.Written()), logged ? c.Held : none);
            log.Take();
            EXPECT_TRUE(log.Empty());
        }
    }
}

// The component manager's arrays of the types it tracks mark their writes in
// its one log; the other types' arrays mark nothing.
TEST(ComponentManager, TrackedTypesMarkTheirWritesInTheManagersLog)
{
    ComponentManager components;
    components.RegisterComponent<Probe>();
    components.RegisterComponent<Owner>();
    components.TrackWrites<Probe>();
    components.AddComponent<Probe>(4, MakeProbe(4));
    // Owner is untracked, so its add marks nothing and only entity 4's Probe add appears.
    components.AddComponent<Owner>(4, Owner{});
    EXPECT_EQ(std::vector<EntityID>(components.Writes().Written().begin(), components.Writes().Written().end()),
              std::vector<EntityID>{4});
    components.Writes().Take();

    // A write access to an untracked type and a read of a tracked type both leave the log empty.
    components.GetComponent<Owner>(4);
    EXPECT_EQ(components.ReadComponent<Probe>(4)->Value, 4);
    EXPECT_TRUE(components.Writes().Empty());
    // A write access to a tracked type marks the entity held.
    components.GetComponent<Probe>(4)->Value = 3;
    EXPECT_TRUE(components.Writes().Held().contains(4));
}
