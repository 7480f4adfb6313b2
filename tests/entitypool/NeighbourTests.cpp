#include "PoolTestSupport.h"

#include <algorithm>

using namespace PoolTest;
using namespace Vantor::ECS;

namespace
{
    using NeighbourTest = PoolFixture;
}

TEST_F(NeighbourTest, GridCellsAreLaidOutLinkedBakedAndCleared)
{
    auto& grid = *Vantor::AI::g_GridMesh;
    ASSERT_EQ(grid.cells.size(), 4u);
    ASSERT_EQ(grid.cells[0].size(), 4u);
    // Centres two half sizes apart, rows along z, columns along x.
    EXPECT_EQ(grid.cells[0][0].centre, (vek::Vector3<float>{0.0f, 0.0f, 0.0f}));
    EXPECT_EQ(grid.cells[3][2].centre, (vek::Vector3<float>{4.0f, 0.0f, 6.0f}));
    EXPECT_EQ(grid.cells[0][0].neighbours.size(), 3u);
    EXPECT_EQ(grid.cells[0][1].neighbours.size(), 5u);
    EXPECT_EQ(grid.cells[1][1].neighbours.size(), 8u);
    EXPECT_EQ(grid.cells[1][1].neighbours[0], &grid.cells[1][0]);
    EXPECT_EQ(grid.cells[1][1].neighbours[7], &grid.cells[2][2]);

    // An obstacle with the default circle (radius 0.5) at (4, 0, 2); an
    // obstacle without a collider marks nothing, and old marks are cleared.
    EntityID layer = AddLayer("Layer");
    EntityID wall = Pool().CreateEntity(layer, kEnd, "Wall");
    Pool().GetEntity(wall).AddComponent(Collision{});
    Get<Transform>(wall)->Translation = {4.0f, 0.0f, 2.0f};
    EntityID free = Pool().CreateEntity(layer, kEnd, "NoCollider");
    grid.obstacles = {wall, free};
    grid.cells[0][0].kind = AgentType::PLAYER;
    grid.Bake();

    std::vector<std::pair<int, int>> walls;
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c)
            if (grid.cells[r][c].kind == AgentType::WALL)
            {
                walls.push_back({r, c});
                EXPECT_EQ(grid.cells[r][c].entity, wall);
            }
            else
            {
                EXPECT_EQ(grid.cells[r][c].kind, AgentType::EMPTY);
                EXPECT_EQ(grid.cells[r][c].entity, NULL_ENTITY);
            }
    // Cells span x in [2c - 1, 2c + 1] and z in [2r - 1, 2r + 1]; the circle's
    // square is x in [3.5, 4.5], z in [1.5, 2.5].
    EXPECT_EQ(walls, (std::vector<std::pair<int, int>>{{1, 2}}));

    grid.Clear();
    EXPECT_TRUE(grid.cells.empty());
    grid.Bake(); // nothing to bake
    EXPECT_TRUE(grid.cells.empty());
}

TEST_F(NeighbourTest, QuadTreeSplitsAndRemovesByCurrentBounds)
{
    auto& root = g_PhysicsEngine->root;
    EXPECT_EQ(root.level, 0);
    EXPECT_EQ(root.bounds.x, -100.0f);
    EXPECT_EQ(root.bounds.y, -350.0f);
    EXPECT_EQ(root.bounds.width, 1200.0f);

    EntityID layer = AddLayer("Layer");
    auto collider = [&](float x, float z) {
        EntityID id = Pool().CreateEntity(layer, kEnd, "C");
        Pool().GetEntity(id).AddComponent(Collision{});
        Get<Transform>(id)->Translation = {x, 0.0f, z};
        return id;
    };
    // Five in the high-x, high-y quadrant and one across the centre (500, 250).
    std::vector<EntityID> quadrant;
    for (int i = 0; i < 5; ++i)
        quadrant.push_back(collider(600.0f + 100.0f * i, 300.0f + 100.0f * i));
    EntityID centre = collider(500.0f, 250.0f);
    for (EntityID id : quadrant)
        root.Insert(id);
    EXPECT_FALSE(root.children[0]);
    root.Insert(centre);

    ASSERT_TRUE(root.children[3]);
    EXPECT_EQ(root.entities, std::vector<EntityID>{centre});
    EXPECT_EQ(root.children[3]->entities, quadrant);
    EXPECT_EQ(root.children[3]->level, 1);

    // Moved since insertion: the tree still finds it where it sits.
    Get<Transform>(quadrant[0])->Translation = {0.0f, 0.0f, 0.0f};
    root.Remove(quadrant[0]);
    EXPECT_EQ(root.children[3]->entities.size(), 4u);
    root.Remove(quadrant[1]);
    root.Remove(centre);
    EXPECT_TRUE(root.entities.empty());
    EXPECT_EQ(root.children[3]->entities, (std::vector<EntityID>{quadrant[2], quadrant[3], quadrant[4]}));

    root.Clear();
    EXPECT_TRUE(root.entities.empty());
    EXPECT_FALSE(root.children[3]);
}
