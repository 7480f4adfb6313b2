#include "PhysicsTestSupport.h"

#include <algorithm>
#include <map>
#include <random>
#include <set>

using namespace PhysicsTest;

namespace
{
    class QuadTreeTest : public PhysicsFixture
    {
    protected:
        QuadTree& Root() { return Engine().root; }

        // An entity with a circle collider of the radius at plane (x, y).
        EntityID At(float x, float y, float radius = 0.5f)
        {
            return Make({.Shape = Circle(radius), .At = {x, 0.0f, y}, .HasBody = false});
        }

        void MoveTo(EntityID id, float x, float y) { Get<Transform>(id)->Translation = {x, 0.0f, y}; }

        // Every id the tree holds, node by node.
        static void Collect(const QuadTree& node, std::multiset<EntityID>& ids)
        {
            ids.insert(node.entities.begin(), node.entities.end());
            for (const auto& child : node.children)
                if (child)
                    Collect(*child, ids);
        }

        std::vector<EntityID> Retrieve(const Rect& rect)
        {
            std::vector<EntityID> list;
            return Root().Retrieve(list, rect);
        }
    };

    // The root spans x -100 to 1100 and y -350 to 850; its centre is (500, 250).
    constexpr float kHighX = 800.0f, kLowX = 0.0f, kHighY = 500.0f, kLowY = 0.0f;
}

TEST_F(QuadTreeTest, TheRootCoversTheLevelAndClassifiesRectanglesByItsMidLines)
{
    EXPECT_EQ(Root().bounds, (Rect{-100.0f, -350.0f, 1200.0f, 1200.0f}));
    EXPECT_EQ(Root().level, 0);
    EXPECT_EQ(Root().capacity, 5);
    EXPECT_EQ(Root().maxLevel, 7);

    const QuadTree node(0, Rect{0.0f, 0.0f, 100.0f, 100.0f});
    struct IndexCase
    {
        const char* Name;
        Rect R;
        int32_t Index;
    };
    const IndexCase cases[] = {
        {"HighXLowY", {60, 10, 10, 10}, 0},
        {"LowXLowY", {10, 10, 10, 10}, 1},
        {"LowXHighY", {10, 60, 10, 10}, 2},
        {"HighXHighY", {60, 60, 10, 10}, 3},
        {"LowYAcrossVertical", {40, 10, 20, 10}, 4},
        {"HighYAcrossVertical", {40, 60, 20, 10}, 5},
        {"LowXAcrossHorizontal", {10, 40, 10, 20}, 6},
        {"HighXAcrossHorizontal", {60, 40, 10, 20}, 7},
        {"AcrossBoth", {40, 40, 20, 20}, -1},
        {"StartingOnVertical", {50, 10, 10, 10}, 4},
        {"EndingOnHorizontal", {10, 40, 10, 10}, 6},
        {"OutsideLow", {-500, -500, 1, 1}, 1},
        {"OutsideHigh", {500, 500, 1, 1}, 3},
    };
    for (const IndexCase& c : cases)
    {
        SCOPED_TRACE(c.Name);
        EXPECT_EQ(node.GetIndex(c.R), c.Index);
    }
}

TEST_F(QuadTreeTest, BoundsComeFromTheColliderAtTheGlobalPositionPlusItsOffsetByTheSizeOfItsExtents)
{
    const EntityID circle = Make({.Shape = Circle(2.0f), .At = {10.0f, 7.0f, 20.0f}, .Offset = {5.0f, 3.0f, -5.0f}});
    EXPECT_EQ(QuadTree::GetBounds(circle), (Rect{13.0f, 13.0f, 4.0f, 4.0f}));
    const EntityID box = Make({.Shape = Box(1.0f, 3.0f), .At = {10.0f, 0.0f, 20.0f}});
    EXPECT_EQ(QuadTree::GetBounds(box), (Rect{9.0f, 17.0f, 2.0f, 6.0f}));
    // Extents and radii written negative count by their size.
    const EntityID negative =
        Make({.Shape = Box(-1.0f, -3.0f), .At = {10.0f, 0.0f, 20.0f}, .Offset = {-4.0f, 0.0f, 0.0f}});
    EXPECT_EQ(QuadTree::GetBounds(negative), (Rect{5.0f, 17.0f, 2.0f, 6.0f}));
    const EntityID inverted = Make({.Shape = Circle(-2.0f), .At = {10.0f, 0.0f, 20.0f}});
    EXPECT_EQ(QuadTree::GetBounds(inverted), (Rect{8.0f, 18.0f, 4.0f, 4.0f}));
    // A polygon's own offset and rotation are not used; the collider's is.
    PolygonShape outline = Polygon({{-1.0f, 0.5f}, {2.0f, 0.5f}, {0.0f, -0.5f}});
    outline.Offset = {30.0f, 30.0f};
    outline.Rotation = 2.0f;
    const EntityID polygon = Make({.Shape = outline, .At = {10.0f, 0.0f, 20.0f}, .Offset = {0.0f, 0.0f, 1.0f}});
    EXPECT_EQ(QuadTree::GetBounds(polygon), (Rect{9.0f, 20.5f, 3.0f, 1.0f}));
    const EntityID empty = Make({.Shape = Polygon({}), .At = {10.0f, 0.0f, 20.0f}});
    EXPECT_EQ(QuadTree::GetBounds(empty), Rect{});

    // Without a Collision, or without a Transform, the bounds are empty.
    const EntityID bare = Pool().CreateEntity(Layer(), VantorTest::kEnd, "Bare");
    Get<Transform>(bare)->Translation = {10.0f, 0.0f, 20.0f};
    EXPECT_EQ(QuadTree::GetBounds(bare), Rect{});
    ECSManager& world = *g_ECSManager;
    const EntityID loose = world.CreateEntity();
    world.AddComponent(loose, MakeCollision(Circle(3.0f)));
    EXPECT_EQ(QuadTree::GetBounds(loose), Rect{});
    // ... and such an entity sits where the point (0, 0) belongs.
    for (int i = 0; i < 6; ++i)
        Root().Insert(i == 0 ? loose : At(kHighX, kHighY));
    ASSERT_TRUE(Root().children[1]);
    EXPECT_EQ(Root().children[1]->entities, std::vector<EntityID>{loose});
    Root().Clear();
    world.DestroyEntity(loose);
}

TEST_F(QuadTreeTest, SixEntitiesInTheQuadrantsSplitTheRootAndLeaveItEmpty)
{
    const std::vector<EntityID> ids = {At(kHighX, kLowY), At(kLowX, kLowY), At(kLowX, kHighY),
                                       At(kHighX, kHighY), At(kLowX + 10, kLowY), At(kHighX, kHighY + 10)};
    for (size_t i = 0; i < 5; ++i)
        Root().Insert(ids[i]);
    EXPECT_FALSE(Root().children[0]);
    EXPECT_EQ(Root().entities.size(), 5u);
    Root().Insert(ids[5]);

    ASSERT_TRUE(Root().children[0]);
    EXPECT_TRUE(Root().entities.empty());
    EXPECT_EQ(Root().children[0]->entities, std::vector<EntityID>{ids[0]});
    EXPECT_EQ(Root().children[1]->entities, (std::vector<EntityID>{ids[1], ids[4]}));
    EXPECT_EQ(Root().children[2]->entities, std::vector<EntityID>{ids[2]});
    EXPECT_EQ(Root().children[3]->entities, (std::vector<EntityID>{ids[3], ids[5]}));
    EXPECT_EQ(Root().children[2]->level, 1);
    EXPECT_EQ(Root().children[2]->bounds, (Rect{-100.0f, 250.0f, 600.0f, 600.0f}));
    EXPECT_EQ(Root().children[0]->bounds, (Rect{500.0f, -350.0f, 600.0f, 600.0f}));
}

TEST_F(QuadTreeTest, RectanglesSpanningANodesCentreStayInThatNode)
{
    std::vector<EntityID> across;
    for (int i = 0; i < 6; ++i)
        across.push_back(At(500.0f + i, 250.0f, 1.0f + i));
    for (EntityID id : across)
        Root().Insert(id);
    ASSERT_TRUE(Root().children[0]);
    EXPECT_EQ(Root().entities, across);
    for (const auto& child : Root().children)
        EXPECT_TRUE(child->entities.empty());

    // Touching the mid-line counts as crossing it.
    const EntityID touching = At(505.0f, 0.0f, 5.0f);
    Root().Insert(touching);
    EXPECT_EQ(Root().entities.back(), touching);
}

TEST_F(QuadTreeTest, ANodeAtTheLastLevelNeverSplits)
{
    QuadTree deepest(7, Rect{-100.0f, -350.0f, 1200.0f, 1200.0f});
    std::vector<EntityID> ids;
    for (int i = 0; i < 12; ++i)
    {
        ids.push_back(At(kLowX + i, kLowY));
        deepest.Insert(ids.back());
    }
    EXPECT_EQ(deepest.entities, ids);
    EXPECT_FALSE(deepest.children[0]);
}

TEST_F(QuadTreeTest, RetrieveListsTheReachedChildrenInOrderThenTheNodesOwnIds)
{
    // Two levels: the root split, and its child 1 (low x, low y) split too.
    std::map<int, std::vector<EntityID>> quadrant;
    const std::pair<float, float> places[] = {{kHighX, kLowY}, {kLowX, kLowY}, {kLowX, kHighY}, {kHighX, kHighY}};
    for (int q = 0; q < 4; ++q)
        for (int i = 0; i < 2; ++i)
            quadrant[q].push_back(At(places[q].first + i, places[q].second));
    const EntityID centre = At(500.0f, 250.0f, 3.0f);
    for (int q : {0, 1, 2, 3})
        for (EntityID id : quadrant[q])
            Root().Insert(id);
    Root().Insert(centre);
    ASSERT_TRUE(Root().children[0]);
    ASSERT_FALSE(Root().children[1]->children[0]);

    auto concat = [](std::initializer_list<std::vector<EntityID>> parts) {
        std::vector<EntityID> all;
        for (const auto& part : parts)
            all.insert(all.end(), part.begin(), part.end());
        return all;
    };
    // Across both mid-lines: children 0, 1, 2, 3, then the root's own.
    EXPECT_EQ(Retrieve({400.0f, 200.0f, 200.0f, 100.0f}),
              concat({quadrant[0], quadrant[1], quadrant[2], quadrant[3], {centre}}));
    // The low y half across the vertical mid-line: children 1 then 0.
    EXPECT_EQ(Retrieve({400.0f, 0.0f, 200.0f, 10.0f}), concat({quadrant[1], quadrant[0], {centre}}));
    // High y half: 2 then 3; low x half: 1 then 2; high x half: 0 then 3.
    EXPECT_EQ(Retrieve({400.0f, 400.0f, 200.0f, 10.0f}), concat({quadrant[2], quadrant[3], {centre}}));
    EXPECT_EQ(Retrieve({0.0f, 200.0f, 10.0f, 100.0f}), concat({quadrant[1], quadrant[2], {centre}}));
    EXPECT_EQ(Retrieve({800.0f, 200.0f, 10.0f, 100.0f}), concat({quadrant[0], quadrant[3], {centre}}));
    // One quadrant.
    EXPECT_EQ(Retrieve({kHighX, kHighY, 1.0f, 1.0f}), concat({quadrant[3], {centre}}));

    // The entity form uses the entity's bounds and lists the entity itself.
    std::vector<EntityID> list;
    EXPECT_EQ(Root().Retrieve(list, quadrant[2][1]), concat({quadrant[2], {centre}}));

    Root().Clear();
    EXPECT_TRUE(Retrieve({400.0f, 200.0f, 200.0f, 100.0f}).empty());
    EXPECT_FALSE(Root().children[0]);
    EXPECT_EQ(Root().bounds, (Rect{-100.0f, -350.0f, 1200.0f, 1200.0f}));
    // The root stays usable.
    Root().Insert(centre);
    EXPECT_EQ(Root().entities, std::vector<EntityID>{centre});
}

TEST_F(QuadTreeTest, AnEntityMovedOutsideThePhysicsIsFoundAndNeverHeldTwice)
{
    std::vector<EntityID> ids;
    for (int i = 0; i < 6; ++i)
    {
        ids.push_back(At(kHighX + i, kHighY));
        Root().Insert(ids.back());
    }
    ASSERT_TRUE(Root().children[3]);

    // Moved by gameplay into another quadrant, then inserted again without a
    // removal (as the physics write-back does after its removal misses).
    MoveTo(ids[0], kLowX, kLowY);
    Root().Insert(ids[0]);
    std::multiset<EntityID> held;
    Collect(Root(), held);
    EXPECT_EQ(held.count(ids[0]), 1u);
    EXPECT_EQ(Root().children[1]->entities, std::vector<EntityID>{ids[0]});

    // Moved again, then removed: found where it sits.
    MoveTo(ids[0], kHighX, kLowY);
    Root().Remove(ids[0]);
    held.clear();
    Collect(Root(), held);
    EXPECT_EQ(held.count(ids[0]), 0u);
    EXPECT_EQ(held.size(), 5u);

    // An id never inserted changes nothing.
    const EntityID stranger = At(kLowX, kLowY);
    Root().Remove(stranger);
    held.clear();
    Collect(Root(), held);
    EXPECT_EQ(held.size(), 5u);
}

TEST_F(QuadTreeTest, ASplitHandsEachEntryDownByTheRectangleItWasFiledBy)
{
    // Five circles in the root, one in each quadrant and a second in the low
    // quadrant; the first is moved by its transform and not filed again, and
    // a sixth insert splits the root. The moved one goes to the child its
    // filed rectangle fits and stays filed by that rectangle, wherever it
    // stands now, so that the tree's owner sees it moved and files it again.
    struct MoveCase
    {
        const char* Name;
        float X, Y; // where the moved circle stands when the root splits
    };
    const MoveCase cases[] = {
        {.Name = "WithinItsQuadrant", .X = kHighX + 50.0f, .Y = kLowY + 30.0f},
        {.Name = "AcrossTheVerticalMidLine", .X = kLowX, .Y = kLowY},
        {.Name = "AcrossTheHorizontalMidLine", .X = kHighX, .Y = kHighY},
        {.Name = "AcrossBothMidLines", .X = kLowX, .Y = kHighY},
        {.Name = "OntoTheCentre", .X = 500.0f, .Y = 250.0f},
        {.Name = "OutsideTheRoot", .X = -5000.0f, .Y = 9000.0f},
    };
    for (const MoveCase& c : cases)
    {
        SCOPED_TRACE(c.Name);
        const EntityID moved = At(kHighX, kLowY);
        const std::vector<EntityID> others = {At(kLowX, kLowY), At(kLowX, kHighY), At(kHighX, kHighY),
                                              At(kLowX + 10.0f, kLowY)};
        const Rect filed = QuadTree::GetBounds(moved);
        Root().Insert(moved);
        for (EntityID id : others)
            Root().Insert(id);
        MoveTo(moved, c.X, c.Y);
        Root().Insert(At(kHighX, kHighY + 10.0f));
        ASSERT_TRUE(Root().children[0]);

        EXPECT_EQ(Root().children[0]->entities, std::vector<EntityID>{moved});
        EXPECT_TRUE(Root().IsFiledAt(moved, filed));
        EXPECT_FALSE(Root().IsFiledAt(moved, QuadTree::GetBounds(moved)));
        EXPECT_EQ(Root().FiledBy(moved), filed);
        const std::vector<EntityID> found = Retrieve(filed);
        EXPECT_EQ(std::count(found.begin(), found.end(), moved), 1);

        // Filed again, it goes where it stands, once.
        Root().Insert(moved);
        EXPECT_TRUE(Root().IsFiledAt(moved, QuadTree::GetBounds(moved)));
        const std::vector<EntityID> now = Retrieve(QuadTree::GetBounds(moved));
        EXPECT_EQ(std::count(now.begin(), now.end(), moved), 1);
        std::multiset<EntityID> held;
        Collect(Root(), held);
        EXPECT_EQ(held.count(moved), 1u);
        EXPECT_EQ(held.size(), 6u);
        Root().Clear();
    }
}

TEST_F(QuadTreeTest, AnIdNotHeldIsFiledNowhere)
{
    const EntityID id = At(kLowX, kLowY);
    EXPECT_FALSE(Root().IsFiledAt(id, QuadTree::GetBounds(id)));
    EXPECT_EQ(Root().FiledBy(id), Rect{});
    // A rectangle holding a NaN is found filed by the same bits.
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const Rect odd{nan, 1.0f, 2.0f, 2.0f};
    Root().Insert(id, odd);
    EXPECT_TRUE(Root().IsFiledAt(id, odd));
    EXPECT_FALSE(Root().IsFiledAt(id, Rect{nan, 1.0f, 2.0f, 3.0f}));
    Root().Remove(id);
    EXPECT_FALSE(Root().IsFiledAt(id, odd));
    EXPECT_FALSE(Root().IsFiledAt(MAX_ENTITIES, odd));
    EXPECT_EQ(Root().FiledBy(MAX_ENTITIES), Rect{});
}

TEST_F(QuadTreeTest, RandomInsertsMovesAndRemovesKeepEveryIdOnceAgainstABruteForceList)
{
    std::mt19937 random(1234);
    std::uniform_real_distribution<float> x(-300.0f, 1300.0f), y(-500.0f, 1000.0f), radius(0.1f, 40.0f);
    std::vector<EntityID> ids;
    for (int i = 0; i < 150; ++i)
        ids.push_back(At(x(random), y(random), radius(random)));

    std::set<EntityID> inserted;
    std::set<EntityID> inPlace; // inserted and not moved since
    std::uniform_int_distribution<size_t> pick(0, ids.size() - 1);
    std::uniform_int_distribution<int> action(0, 3);
    for (int step = 0; step < 3000; ++step)
    {
        const EntityID id = ids[pick(random)];
        switch (action(random))
        {
        case 0:
        case 1:
            Root().Insert(id);
            inserted.insert(id);
            inPlace.insert(id);
            break;
        case 2:
            MoveTo(id, x(random), y(random));
            inPlace.erase(id);
            break;
        default:
            Root().Remove(id);
            inserted.erase(id);
            inPlace.erase(id);
            break;
        }
        if (step % 50 != 0)
            continue;
        std::multiset<EntityID> held;
        Collect(Root(), held);
        ASSERT_EQ(held, std::multiset<EntityID>(inserted.begin(), inserted.end())) << "step " << step;
        for (EntityID placed : inPlace)
        {
            std::vector<EntityID> list;
            Root().Retrieve(list, placed);
            ASSERT_EQ(std::count(list.begin(), list.end(), placed), 1) << "step " << step;
        }
        // Moved or not, every id is found by the rectangle it was filed by.
        for (EntityID id : inserted)
        {
            std::vector<EntityID> list;
            Root().Retrieve(list, Root().FiledBy(id));
            ASSERT_EQ(std::count(list.begin(), list.end(), id), 1) << "step " << step;
        }
    }
}
