/*
 * Checks how the pool takes an entity and its whole subtree out into a held record and puts it
 * back. MoveEntitiesOut fills the record children first and records the parent and the sibling
 * index. It drops the entities from the pool and the sprite system but keeps them alive, with
 * their links and components. MoveEntitiesIn puts them back at the same place under the same ids.
 * A record destroyed while still held destroys its entities, roots go back through MoveLayerIn or
 * MoveCanvasIn, and an empty record or one whose entity lost Meta fails the recreation check.
 */
#include "PoolTestSupport.h"

using namespace PoolTest;
using namespace Vantor::ECS;
using Vantor::System::RemovedEntities;
using Vantor::System::RemovedRoot;

namespace
{
    // Layer > P > [A, E, B]; E > [K1 > [G], K2]. Every entity has a Sprite, so
    // its enabled state shows in the sprite system.
    class TakeOutTest : public PoolFixture
    {
    protected:
        void SetUp() override
        {
            PoolFixture::SetUp();
            layer = AddLayer("Layer");
            p = AddSprite(layer, "P");
            a = AddSprite(p, "A");
            e = AddSprite(p, "E");
            b = AddSprite(p, "B");
            k1 = AddSprite(e, "K1");
            g = AddSprite(k1, "G");
            k2 = AddSprite(e, "K2");
            // G's translation is a component value that later tests compare after a round trip, to
            // show that components travel with the record.
            Get<Transform>(g)->Translation = {1.0f, 2.0f, 3.0f};
        }

        // Children before parents, each child after its own subtree: G, then K1, then K2, and E
        // last. This is the order MoveEntitiesOut is expected to fill the record in.
        std::vector<EntityID> Subtree() const { return {g, k1, k2, e}; }

        EntityID layer = 0, p = 0, a = 0, e = 0, b = 0, k1 = 0, g = 0, k2 = 0;
    };

    // Turns held handles into ids so that a record's contents can be compared with an expected
    // order.
    std::vector<EntityID> Ids(const std::vector<Entity>& handles)
    {
        std::vector<EntityID> ids;
        for (const Entity& handle : handles)
            ids.push_back(handle.ID);
        return ids;
    }
}

TEST_F(TakeOutTest, TakingOutHoldsTheSubtreeChildrenFirstAndDisabled)
{
    RemovedEntities removed = Pool().MoveEntitiesOut(e);

    EXPECT_EQ(Ids(removed.Entities), Subtree());
    // E was the second of P's children A, E, B, so its index is 1.
    EXPECT_EQ(removed.Index, 1u);
    EXPECT_EQ(removed.Parent, p);
    EXPECT_EQ(Children(p), (std::vector<EntityID>{a, b}));
    for (EntityID id : Subtree())
    {
        EXPECT_FALSE(Pool().HasEntity(id)) << id;
        // Out of the pool but still alive: holding the record does not destroy the entities.
        EXPECT_TRUE(Alive(id)) << id;
        EXPECT_FALSE(InSpriteSystem(id)) << id;
    }
    // Links and components stay with the held entities.
    EXPECT_EQ(Children(e), (std::vector<EntityID>{k1, k2}));
    EXPECT_EQ(Parent(g), k1);
    EXPECT_EQ(Get<Transform>(g)->Translation, (vek::Vector3<float>{1.0f, 2.0f, 3.0f}));
    EXPECT_TRUE(InSpriteSystem(a));
}

TEST_F(TakeOutTest, PuttingBackRestoresIdsOrderParentsAndEnabledState)
{
    struct Case
    {
        std::string Label;
        EntityID TakeOut;
        std::vector<EntityID> ParentOrder;
    };
    // Each case puts back what it took out before the next one starts, so every case begins from
    // the full tree. G is K1's only child, hence the order {G}.
    const std::vector<Case> cases = {
        {"first", a, {a, e, b}},
        {"middle with subtree", e, {a, e, b}},
        {"last", b, {a, e, b}},
        {"grandchild", g, {g}},
    };
    for (const Case& c : cases)
    {
        // Equal pool sizes before and after show that putting back neither duplicates nor loses
        // entities.
        const size_t poolSize = Pool().Entities.size();
        const EntityID parent = Parent(c.TakeOut);
        RemovedEntities removed = Pool().MoveEntitiesOut(c.TakeOut);
        const std::vector<EntityID> held = Ids(removed.Entities);
        Pool().MoveEntitiesIn(std::move(removed));

        EXPECT_EQ(Children(parent), c.ParentOrder) << c.Label;
        EXPECT_EQ(Pool().Entities.size(), poolSize) << c.Label;
        for (EntityID id : held)
        {
            EXPECT_TRUE(Pool().HasEntity(id)) << c.Label << " " << id;
            EXPECT_EQ(Pool().GetEntity(id).ID, id) << c.Label;
            EXPECT_TRUE(InSpriteSystem(id)) << c.Label << " " << id;
        }
    }
    EXPECT_EQ(Children(e), (std::vector<EntityID>{k1, k2}));
    EXPECT_EQ(Children(k1), std::vector<EntityID>{g});
    EXPECT_EQ(Parent(k2), e);
    EXPECT_EQ(Get<Transform>(g)->Translation, (vek::Vector3<float>{1.0f, 2.0f, 3.0f}));
    EXPECT_TRUE(Criticals().empty());
}

TEST_F(TakeOutTest, DroppingARecordDestroysItsEntities)
{
    const uint32_t living = Living();
    {
        RemovedEntities removed = Pool().MoveEntitiesOut(e);
        EXPECT_EQ(Living(), living);
    }
    // While the record is held the living count is unchanged. Leaving the scope destroys the
    // record and, with it, the four subtree entities.
    EXPECT_EQ(Living(), living - 4);
    for (EntityID id : Subtree())
        EXPECT_FALSE(Alive(id));
}

TEST_F(TakeOutTest, RootsGoBackIntoTheirListAtAClampedPosition)
{
    struct Case
    {
        std::string Label;
        bool Canvas;
        bool DropAnotherRoot; // the list shrinks while the record is held
    };
    const std::vector<Case> cases = {
        {"layer", false, false},
        {"layer past the end", false, true},
        {"canvas", true, false},
        {"canvas past the end", true, true},
    };
    for (const Case& c : cases)
    {
        // A fresh pool per case, so each case builds its own three roots straight into the entity
        // map and the chosen list.
        Vantor::System::g_EntityPool = Vantor::CreateScope<EntityPool>();
        auto& roots = c.Canvas ? Pool().Canvases : Pool().Layers;
        std::vector<EntityID> ids;
        for (const char* name : {"R0", "R1", "R2"})
        {
            Entity root(name);
            ids.push_back(root.ID);
            Pool().Entities.emplace(root.ID, std::move(root));
            roots.push_back(ids.back());
        }
        EntityID child = AddSprite(ids[2], "Child");

        // Take R2 out the way the editor's delete command does.
        RemovedRoot removed;
        // Index 2 is R2's place in the list before it is erased. MoveEntityOut then fills the
        // record child before root, as the next check shows.
        removed.Root = ids[2];
        removed.Index = 2;
        roots.erase(roots.begin() + 2);
        Pool().MoveEntityOut(ids[2], removed.Entities);
        EXPECT_EQ(Ids(removed.Entities), (std::vector<EntityID>{child, ids[2]})) << c.Label;
        EXPECT_FALSE(InSpriteSystem(child)) << c.Label;
        // With R0 dropped the list is {R1} and the stored index 2 is past its end, so R2 must be
        // appended, giving {R1, R2}.
        if (c.DropAnotherRoot)
            roots.erase(roots.begin());

        if (c.Canvas)
            Pool().MoveCanvasIn(std::move(removed));
        else
            Pool().MoveLayerIn(std::move(removed));

        std::vector<EntityID> expected = {ids[0], ids[1], ids[2]};
        if (c.DropAnotherRoot)
            expected.erase(expected.begin());
        EXPECT_EQ(roots, expected) << c.Label;
        EXPECT_TRUE(Pool().HasEntity(ids[2])) << c.Label;
        EXPECT_TRUE(Pool().HasEntity(child)) << c.Label;
        EXPECT_TRUE(InSpriteSystem(child)) << c.Label;
        EXPECT_EQ(Children(ids[2]), std::vector<EntityID>{child}) << c.Label;
    }
    EXPECT_TRUE(Criticals().empty());
}

TEST_F(TakeOutTest, PuttingBackAnEmptyRecordFailsTheCheck)
{
    std::vector<Entity> none;
    // With nothing to recreate, the check fails at once and surfaces here as AssertionStop, with
    // one critical message logged.
    EXPECT_THROW(Pool().MoveEntityIn(none), VantorTest::AssertionStop);
    EXPECT_EQ(Criticals(),
              std::vector<std::string>{"Assertion Failed: Recreation Fail: not enough entities to recreate"});
}

// An entity of the record without Meta goes back without its children: the
// check fails, and the children it can no longer name go with the record.
TEST_F(TakeOutTest, PuttingBackAnEntityWithoutMetaFailsTheCheckAndDropsItsChildren)
{
    // Here the put-back is expected to run on past the failed check, since the test goes on to
    // inspect the tree it leaves.
    VantorTest::RecordOnStop();
    const uint32_t living = Living();
    RemovedEntities removed = Pool().MoveEntitiesOut(e);
    // E loses Meta while it is held, so it can no longer name its children when it is recreated.
    g_ECSManager->GetComponentManager().RemoveComponent<Meta>(e);

    Pool().MoveEntitiesIn(std::move(removed));

    EXPECT_EQ(Criticals(), std::vector<std::string>{"Assertion Failed: Recreation Fail: Entity " +
                                                    std::to_string(e) + " no meta component!"});
    EXPECT_EQ(Children(p), (std::vector<EntityID>{a, e, b}));
    EXPECT_TRUE(Pool().HasEntity(e));
    EXPECT_TRUE(InSpriteSystem(e));
    for (EntityID id : {g, k1, k2})
    {
        EXPECT_FALSE(Pool().HasEntity(id)) << id;
        EXPECT_FALSE(Alive(id)) << id;
    }
    // Three fewer living entities: G, K1 and K2 are destroyed, while E comes back.
    EXPECT_EQ(Living(), living - 3);
}
