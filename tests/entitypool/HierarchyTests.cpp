/*
 * Checks the pool's hierarchy operations. It covers unique names, insertion positions for entities
 * and layers, MoveEntity within one parent and between parents, refusal of moves into a subtree or
 * of roots, detection of parent loops, DuplicateEntities, and SetActive. Most tests rebuild a
 * fresh pool per case and then compare child lists, parents, names and Transform dirty flags after
 * a single call. Positions count slots in the parent's list, and any value past the end, including
 * kEnd, appends.
 */
#include "PoolTestSupport.h"

#include <map>
#include <set>

using namespace PoolTest;
using namespace Vantor::ECS;

namespace
{
    using HierarchyTest = PoolFixture;

    // These are the parent values expected after an entity is moved onto a layer: zero translation
    // and rotation, unit scale.
    const vek::Vector3<float> kZero{0.0f, 0.0f, 0.0f};
    const vek::Vector3<float> kOne{1.0f, 1.0f, 1.0f};
}

TEST_F(HierarchyTest, UniqueNamesCountOnlyPoolEntities)
{
    struct Case
    {
        std::vector<std::string> Existing;
        std::string Asked;
        std::string Expected;
    };
    // Traces: with Cube and Cube_2 taken, asking for Cube gives Cube_1, the lowest free suffix
    // from 1. With only Cube_1 taken, Cube itself is free. Asking for Cube_1 adds a suffix to the
    // whole name, giving Cube_1_2. With Cube through Cube_9 taken, the answer is Cube_10. "cube"
    // does not block "Cube", so the comparison is case-sensitive.
    const std::vector<Case> cases = {
        {{}, "Cube", "Cube"},
        {{"Cube_1"}, "Cube", "Cube"},
        {{"Cube", "Cube_1"}, "Cube", "Cube_2"},
        {{"Cube", "Cube_2"}, "Cube", "Cube_1"},
        {{"Cube_1", "Cube_1_1"}, "Cube_1", "Cube_1_2"},
        {{"Cube", "Cube_1", "Cube_2", "Cube_3", "Cube_4", "Cube_5", "Cube_6", "Cube_7", "Cube_8", "Cube_9"},
         "Cube",
         "Cube_10"},
        {{"cube"}, "Cube", "Cube"},
    };
    for (const Case& c : cases)
    {
        Vantor::System::g_EntityPool = Vantor::CreateScope<EntityPool>();
        EntityID layer = AddLayer("Layer");
        for (const std::string& name : c.Existing)
            Pool().CreateEntity(layer, kEnd, name);
        Entity outside(c.Asked); // handles outside the pool do not count
        EXPECT_EQ(Pool().GetUniqueName(c.Asked), c.Expected) << c.Asked << " among " << c.Existing.size();
    }
}

TEST_F(HierarchyTest, CreateEntityInsertsAtThePositionAndKeepsTheName)
{
    struct Case
    {
        uint64_t Position;
        size_t Index; // where the new entity ends up among [A, B]
    };
    // With two children A and B, positions 0 to 2 insert at that index, while 3 and kEnd are
    // clamped to the end.
    const std::vector<Case> cases = {{0, 0}, {1, 1}, {2, 2}, {3, 2}, {kEnd, 2}};
    for (const Case& c : cases)
    {
        Vantor::System::g_EntityPool = Vantor::CreateScope<EntityPool>();
        EntityID layer = AddLayer("Layer");
        EntityID a = Pool().CreateEntity(layer, kEnd, "A");
        EntityID b = Pool().CreateEntity(layer, kEnd, "B");
        EntityID created = Pool().CreateEntity(layer, c.Position, "A"); // not made unique here

        std::vector<EntityID> expected = {a, b};
        expected.insert(expected.begin() + static_cast<std::ptrdiff_t>(c.Index), created);
        EXPECT_EQ(Children(layer), expected) << c.Position;
        EXPECT_EQ(Parent(created), layer);
        EXPECT_TRUE(Pool().HasEntity(created));
        EXPECT_EQ(Name(created), "A");
        EXPECT_EQ(Pool().GetEntity(created).ID, created);
    }
}

TEST_F(HierarchyTest, LayersAreDisabledRootsInsertedAtAClampedPosition)
{
    struct Case
    {
        uint64_t Position;
        std::vector<std::string> Expected;
    };
    // Position 7 is past the two existing layers, so, like kEnd, it appends.
    const std::vector<Case> cases = {
        {0, {"New", "L0", "L1"}},
        {1, {"L0", "New", "L1"}},
        {2, {"L0", "L1", "New"}},
        {7, {"L0", "L1", "New"}},
        {kEnd, {"L0", "L1", "New"}},
    };
    for (const Case& c : cases)
    {
        Vantor::System::g_EntityPool = Vantor::CreateScope<EntityPool>();
        AddLayer("L0");
        AddLayer("L1");
        Entity layer("New");
        // The Sprite is added while the handle is still free; after AddLayer the layer must no
        // longer be in the sprite system, since layers are disabled.
        layer.AddComponent(Sprite{});
        EntityID id = layer.ID;
        Pool().AddLayer(std::move(layer), c.Position);

        EXPECT_EQ(Names(Pool().Layers), c.Expected) << c.Position;
        // AddLayer takes ownership and leaves the moved-from handle empty.
        EXPECT_EQ(layer.ID, NULL_ENTITY);
        EXPECT_EQ(Parent(id), NULL_ENTITY);
        EXPECT_FALSE(InSpriteSystem(id));
        EXPECT_TRUE(FindSystem<PrefabSystem>()->Entities.count(id));
    }
}

TEST_F(HierarchyTest, MoveWithinOneParentCountsThePositionBeforeTheMove)
{
    struct Case
    {
        std::string Moved;
        uint64_t Position;
        bool Changed;
        std::vector<std::string> Expected;
    };
    // Positions count slots before the mover is taken out. For example, A to 2 means the slot
    // before C, so the result is B, A, C. B to 1 and C to 3 name the mover's own place and change
    // nothing, so the call returns false.
    const std::vector<Case> cases = {
        {"A", 2, true, {"B", "A", "C"}},
        {"A", 3, true, {"B", "C", "A"}},
        {"A", kEnd, true, {"B", "C", "A"}},
        {"C", 0, true, {"C", "A", "B"}},
        {"B", 3, true, {"A", "C", "B"}},
        {"C", 1, true, {"A", "C", "B"}},
        {"A", 0, false, {"A", "B", "C"}},
        {"B", 1, false, {"A", "B", "C"}},
        {"C", 3, false, {"A", "B", "C"}},
        {"C", kEnd, false, {"A", "B", "C"}},
    };
    for (const Case& c : cases)
    {
        Vantor::System::g_EntityPool = Vantor::CreateScope<EntityPool>();
        EntityID layer = AddLayer("Layer");
        EntityID parent = Pool().CreateEntity(layer, kEnd, "P");
        std::map<std::string, EntityID> ids;
        for (const char* name : {"A", "B", "C"})
            ids[name] = Pool().CreateEntity(parent, kEnd, name);
        for (auto& [name, id] : ids)
            Get<Transform>(id)->dirty = false;
        Get<Transform>(parent)->dirty = false;

        const std::string label = c.Moved + " to " + std::to_string(c.Position);
        EXPECT_EQ(Pool().MoveEntity(ids[c.Moved], parent, c.Position), c.Changed) << label;
        EXPECT_EQ(Names(Children(parent)), c.Expected) << label;
        EXPECT_EQ(Parent(ids[c.Moved]), parent) << label;
        // Staying below a non-root parent marks the parent, not the entity.
        EXPECT_EQ(Get<Transform>(parent)->dirty, c.Changed) << label;
        EXPECT_FALSE(Get<Transform>(ids[c.Moved])->dirty) << label;
    }
}

TEST_F(HierarchyTest, MoveIntoItselfOrItsOwnSubtreeIsRefused)
{
    EntityID layer = AddLayer("Layer");
    EntityID x = Pool().CreateEntity(layer, kEnd, "X");
    EntityID y = Pool().CreateEntity(x, kEnd, "Y");
    EntityID z = Pool().CreateEntity(y, kEnd, "Z");
    EntityID w = Pool().CreateEntity(x, kEnd, "W");

    // Each target is X itself or somewhere below it. Every attempt must fail and leave the whole
    // tree as it was.
    for (EntityID target : {x, y, z, w})
    {
        EXPECT_FALSE(Pool().MoveEntity(x, target, 0)) << Name(target);
        EXPECT_EQ(Parent(x), layer);
        EXPECT_EQ(Children(x), (std::vector<EntityID>{y, w}));
        EXPECT_EQ(Children(y), std::vector<EntityID>{z});
        EXPECT_EQ(Children(layer), std::vector<EntityID>{x});
    }
    // IsChildOfParent(child, ancestor) is true for any depth below the ancestor, false the other
    // way round, and false for the entity itself.
    EXPECT_TRUE(Pool().IsChildOfParent(z, x));
    EXPECT_FALSE(Pool().IsChildOfParent(x, z));
    EXPECT_FALSE(Pool().IsChildOfParent(x, x));
    // The other way round is an ordinary move.
    EXPECT_TRUE(Pool().MoveEntity(z, x, 0));
    EXPECT_EQ(Children(x), (std::vector<EntityID>{z, y, w}));
    EXPECT_TRUE(Children(y).empty());
}

// Parent links that loop back to the ancestor: the walk fails the check when
// it meets the ancestor below itself and answers false, but finds a member of
// the loop before it comes round.
TEST_F(HierarchyTest, ALoopBackToTheAncestorFailsTheCheck)
{
    // Failed checks are recorded instead of stopping the test, so the test can go on and read them
    // from the critical log.
    VantorTest::RecordOnStop();
    EntityID layer = AddLayer("Layer");
    EntityID a = Pool().CreateEntity(layer, kEnd, "A");
    EntityID b = Pool().CreateEntity(a, kEnd, "B");
    EntityID c = Pool().CreateEntity(b, kEnd, "C");
    EntityID outside = Pool().CreateEntity(layer, kEnd, "Outside");
    Get<Meta>(c)->children.push_back(a); // A > B > C > A

    // C is reached below A before the walk comes round to A, so the answer is true with no failed
    // check.
    EXPECT_TRUE(Pool().IsChildOfParent(c, a));
    EXPECT_TRUE(Criticals().empty());

    // Outside is never found, so the walk goes round to A again, fails the check and answers
    // false.
    EXPECT_FALSE(Pool().IsChildOfParent(outside, a));
    EXPECT_EQ(Criticals(), std::vector<std::string>{"Assertion Failed: Recursive inheritance found in Entity " +
                                                    std::to_string(a) + "!"});
    // The looping link is removed again.
    Get<Meta>(c)->children.pop_back();
}

TEST_F(HierarchyTest, MoveBetweenParentsMarksTheNewParent)
{
    EntityID layer = AddLayer("Layer");
    EntityID p1 = Pool().CreateEntity(layer, kEnd, "P1");
    EntityID p2 = Pool().CreateEntity(layer, kEnd, "P2");
    EntityID a = Pool().CreateEntity(p1, kEnd, "A");
    EntityID b = Pool().CreateEntity(p1, kEnd, "B");
    EntityID c = Pool().CreateEntity(p2, kEnd, "C");
    // The child's own parentTranslation is set, so the test can show that the move leaves it
    // unchanged.
    Get<Transform>(a)->parentTranslation = {4.0f, 5.0f, 6.0f};
    for (EntityID id : {p1, p2, a, b, c})
        Get<Transform>(id)->dirty = false;

    // Position 1 in P2's list [C] places A after C.
    ASSERT_TRUE(Pool().MoveEntity(a, p2, 1));
    EXPECT_EQ(Children(p1), std::vector<EntityID>{b});
    EXPECT_EQ(Children(p2), (std::vector<EntityID>{c, a}));
    EXPECT_EQ(Parent(a), p2);
    // Only the new parent is marked dirty; the old parent and the moved child stay clean.
    EXPECT_TRUE(Get<Transform>(p2)->dirty);
    EXPECT_FALSE(Get<Transform>(p1)->dirty);
    // The parent's next update hands its values down.
    EXPECT_EQ(Get<Transform>(a)->parentTranslation, (vek::Vector3<float>{4.0f, 5.0f, 6.0f}));
    EXPECT_FALSE(Get<Transform>(a)->dirty);

    // Position past the end appends; the old parent's list closes up.
    ASSERT_TRUE(Pool().MoveEntity(b, p2, 99));
    EXPECT_TRUE(Children(p1).empty());
    EXPECT_EQ(Children(p2), (std::vector<EntityID>{c, a, b}));
}

TEST_F(HierarchyTest, MoveOntoALayerResetsTheParentValues)
{
    EntityID l1 = AddLayer("L1");
    EntityID l2 = AddLayer("L2");
    EntityID p = Pool().CreateEntity(l1, kEnd, "P");
    EntityID a = Pool().CreateEntity(p, kEnd, "A");
    EntityID other = Pool().CreateEntity(l2, kEnd, "Other");
    Transform* t = Get<Transform>(a);
    t->parentTranslation = {1.0f, 2.0f, 3.0f};
    t->parentRotation = {0.1f, 0.2f, 0.3f};
    t->parentScale = {2.0f, 2.0f, 2.0f};
    t->dirty = false;

    ASSERT_TRUE(Pool().MoveEntity(a, l2, 0));
    EXPECT_EQ(Children(l2), (std::vector<EntityID>{a, other}));
    EXPECT_EQ(Parent(a), l2);
    t = Get<Transform>(a);
    // Unlike a move under an ordinary parent, moving onto a layer resets the child's parent values
    // and marks the child itself dirty.
    EXPECT_EQ(t->parentTranslation, kZero);
    EXPECT_EQ(t->parentRotation, kZero);
    EXPECT_EQ(t->parentScale, kOne);
    EXPECT_TRUE(t->dirty);
}

TEST_F(HierarchyTest, MovingARootIsRefusedWithAWarning)
{
    EntityID l1 = AddLayer("L1");
    EntityID l2 = AddLayer("L2");
    // Layers have no parent, so the move is refused and both layer lists stay as they were.
    EXPECT_FALSE(Pool().MoveEntity(l1, l2, 0));
    EXPECT_EQ(Pool().Layers, (std::vector<EntityID>{l1, l2}));
    EXPECT_TRUE(Children(l2).empty());
    EXPECT_EQ(Warnings(), std::vector<std::string>{"EntityPool::MoveEntity - Entity " + std::to_string(l1) +
                                                   " has no parent"});
}

TEST_F(HierarchyTest, DuplicateCopiesTheTreeInOrderWithNewIdsAndNames)
{
    EntityID layer = AddLayer("Layer");
    EntityID before = Pool().CreateEntity(layer, kEnd, "Before");
    EntityID cube = Pool().CreateEntity(layer, kEnd, "Cube");
    EntityID after = Pool().CreateEntity(layer, kEnd, "After");
    EntityID child = AddSprite(cube, "Child");
    EntityID grand = Pool().CreateEntity(child, kEnd, "Child");
    EntityID twin = Pool().CreateEntity(cube, kEnd, "Cube"); // named like its parent
    EntityID last = Pool().CreateEntity(cube, kEnd, "Last");
    Get<Transform>(grand)->Translation = {0.0f, 9.0f, 0.0f};
    // The source child is disabled, to show that its copy comes out enabled anyway.
    g_ECSManager->DisableEntity(child);
    const std::set<EntityID> sources = {cube, child, grand, twin, last};

    // Position 2 places the copy right after Cube, before After.
    EntityID copy = Pool().DuplicateEntities(layer, 2, cube);
    ASSERT_NE(copy, NULL_ENTITY);
    EXPECT_EQ(Children(layer), (std::vector<EntityID>{before, cube, copy, after}));
    EXPECT_EQ(Parent(copy), layer);

    // Names are made unique against the pool as each copy is made; a copy
    // enters the pool after its own children, so a child named like its
    // parent gets the same unique name as the parent's copy.
    EXPECT_EQ(Name(copy), "Cube_1");
    const std::vector<EntityID> copies = Children(copy);
    ASSERT_EQ(copies.size(), 3u);
    // Twin's copy gets Cube_1 because Cube's own copy is not in the pool yet when Twin's copy is
    // named; the grandchild's copy likewise takes Child_1.
    EXPECT_EQ(Names(copies), (std::vector<std::string>{"Child_1", "Cube_1", "Last_1"}));
    const std::vector<EntityID> grandCopies = Children(copies[0]);
    ASSERT_EQ(grandCopies.size(), 1u);
    EXPECT_EQ(Name(grandCopies[0]), "Child_1");

    std::set<EntityID> made = {copy, copies[0], copies[1], copies[2], grandCopies[0]};
    // Five distinct new ids, one for each source in the subtree.
    EXPECT_EQ(made.size(), 5u);
    for (EntityID id : made)
    {
        EXPECT_FALSE(sources.count(id)) << id;
        EXPECT_TRUE(Pool().HasEntity(id)) << id;
    }
    for (EntityID id : copies)
        EXPECT_EQ(Parent(id), copy);
    EXPECT_EQ(Parent(grandCopies[0]), copies[0]);
    // Component values carry into the copies.
    EXPECT_EQ(Get<Transform>(grandCopies[0])->Translation, (vek::Vector3<float>{0.0f, 9.0f, 0.0f}));
    // Copies are enabled whatever their sources were.
    EXPECT_TRUE(InSpriteSystem(copies[0]));
    EXPECT_FALSE(InSpriteSystem(child));
    // The sources are untouched.
    EXPECT_EQ(Children(cube), (std::vector<EntityID>{child, twin, last}));
    EXPECT_EQ(Children(child), std::vector<EntityID>{grand});

    // A second duplicate counts the first one's names.
    EntityID again = Pool().DuplicateEntities(layer, kEnd, cube);
    // Cube_1 is now taken, so the next copy is Cube_2, and kEnd appends it to the layer.
    EXPECT_EQ(Name(again), "Cube_2");
    EXPECT_EQ(Names(Children(again)), (std::vector<std::string>{"Child_2", "Cube_2", "Last_2"}));
    EXPECT_EQ(Children(layer).back(), again);
}

TEST_F(HierarchyTest, DuplicatingAnIdThePoolLacksFailsAndReturnsNone)
{
    VantorTest::RecordOnStop();
    // Stops recorded by earlier tests are cleared, so only this failure is read.
    VantorTest::RecordedStops().clear();
    AddLayer("Layer");
    const size_t count = Pool().Entities.size();
    // Id 4000 is not in the pool, so the call fails the check and returns NULL_ENTITY.
    EXPECT_EQ(Pool().DuplicateEntities(Pool().Layers[0], kEnd, 4000), NULL_ENTITY);
    // The failed duplicate adds nothing to the pool.
    EXPECT_EQ(Pool().Entities.size(), count);
    EXPECT_EQ(Criticals(), std::vector<std::string>{"Assertion Failed: Entity 4000 not found!"});
}

TEST_F(HierarchyTest, SetActiveReachesTheWholeSubtreeButNotTheSystems)
{
    EntityID layer = AddLayer("Layer");
    EntityID a = AddSprite(layer, "A");
    EntityID b = AddSprite(a, "B");
    EntityID c = AddSprite(b, "C");
    EntityID sibling = AddSprite(layer, "Sibling");

    // Deactivating A reaches B and C but leaves sibling and layer alone, and every one of them
    // stays in the sprite system.
    Get<Meta>(a)->SetActive(false);
    for (EntityID id : {a, b, c})
    {
        EXPECT_FALSE(Get<Meta>(id)->Active) << Name(id);
        EXPECT_TRUE(InSpriteSystem(id)) << Name(id);
    }
    EXPECT_TRUE(Get<Meta>(sibling)->Active);
    EXPECT_TRUE(Get<Meta>(layer)->Active);

    // Reactivating B reaches C below it but not A above it.
    Get<Meta>(b)->SetActive(true);
    EXPECT_FALSE(Get<Meta>(a)->Active);
    EXPECT_TRUE(Get<Meta>(b)->Active);
    EXPECT_TRUE(Get<Meta>(c)->Active);
}
