/*
 * Tests GridMesh, the navigation grid: how cells are laid out from the grid's position and half
 * size, how points and entities map to cells, the order in which neighbours are linked, and the A*
 * search with its paths from the goal back to the start. They also cover baking agent bounds and
 * patrol routes into the grid, and how sizes that are too large or negative are refused. Most
 * tests use the fixture's 4 by 4 grid of cells with half size 1 at the origin, reached through
 * Grid() and Cell(row, column). ListSearch is a slow reference search, and a randomized test
 * requires the engine's search to return the same path on every layout.
 */
#include "NavTestSupport.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <limits>
#include <list>
#include <random>

#include "Vantor/Project/ProjectSettings.h"

using namespace NavTest;

namespace
{
    using GridTest = NavFixture;
    using C = CellCoord;

    // The search exactly as the open list is described: a list that holds the
    // start, stably sorted by f before every step, its front taken (closed
    // fronts dropped), every free neighbour appended whether or not it is
    // already there. The engine keeps a heap instead; both must agree.
    CellPath ListSearch(GridMesh& grid, GridCell& start, GridCell& goal)
    {
        // Straight-line distance in the x-z plane, ignoring height. It serves both as the cost of
        // a step and as the estimate to the goal.
        auto distance = [](const GridCell& a, const GridCell& b) {
            const float dx = a.centre.x - b.centre.x;
            const float dz = a.centre.z - b.centre.z;
            return std::sqrt(dx * dx + dz * dz);
        };
        // Search state lives in the cells and persists between searches, so every cell is reset
        // before starting.
        for (auto& row : grid.cells)
            for (auto& cell : row)
            {
                cell.closed = false;
                cell.g = cell.f = std::numeric_limits<float>::infinity();
                cell.parent = nullptr;
            }
        start.g = 0.0f;
        start.f = distance(start, goal);
        // A std::list is used because list::sort is stable: cells with equal f keep the order they
        // were added in, which is the tie-break the engine's heap must reproduce.
        std::list<GridCell*> open{&start};
        GridCell* current = &start;
        while (!open.empty() && current != &goal)
        {
            open.sort([](const GridCell* a, const GridCell* b) { return a->f < b->f; }); // stable
            // A cell can sit in the list several times, so copies of cells that are already closed
            // are dropped here.
            while (!open.empty() && open.front()->closed)
                open.pop_front();
            if (open.empty())
                break;
            current = open.front();
            current->closed = true;
            for (GridCell* neighbour : current->neighbours)
            {
                if (neighbour->closed || neighbour->kind == AgentType::WALL)
                    continue;
                // The neighbour is appended even if it is already present. Its g, f and parent
                // change only when this route is cheaper.
                open.push_back(neighbour);
                const float g = current->g + distance(*current, *neighbour);
                if (g < neighbour->g)
                {
                    neighbour->parent = current;
                    neighbour->g = g;
                    neighbour->f = g + distance(*neighbour, goal);
                }
            }
        }
        // With no parent on the goal, the goal was either unreachable or the start itself; both
        // cases give a path holding only the start.
        if (!goal.parent)
            return {&start};
        CellPath path;
        for (GridCell* cell = &goal; cell; cell = cell->parent)
            path.push_back(cell);
        return path;
    }

    CellPath Search(int32_t fromRow, int32_t fromColumn, int32_t toRow, int32_t toColumn)
    {
        GridMesh& grid = *Vantor::AI::g_GridMesh;
        // The cells are indexed as [row][column] with no bounds check, so callers must pass
        // coordinates inside the grid.
        return grid.Search(grid.cells[fromRow][fromColumn], grid.cells[toRow][toColumn]);
    }
}

TEST_F(GridTest, CellsAreLaidOutFromThePositionTwoHalfSizesApart)
{
    ASSERT_EQ(Grid().cells.size(), 4u);
    for (int32_t r = 0; r < 4; ++r)
    {
        ASSERT_EQ(Grid().cells[r].size(), 4u);
        for (int32_t c = 0; c < 4; ++c)
        {
            // Each centre is the grid position plus twice the half size per column in x and per
            // row in z. With half size 1, cell (2, 3) is at (6, 0, 4).
            EXPECT_EQ(Cell(r, c).centre, V3(2.0f * c, 0.0f, 2.0f * r));
            EXPECT_EQ(Cell(r, c).halfSize, (vek::Vector2<float>{1.0f, 1.0f}));
        }
    }

    // Moved, with unequal half sizes: x follows the columns, z the rows.
    Grid().position = {10.0f, 3.0f, -4.0f};
    Grid().cellHalfSize = {0.5f, 2.0f};
    Grid().rows = 2;
    Grid().columns = 3;
    Grid().CreateGrid();
    ASSERT_EQ(Grid().cells.size(), 2u);
    ASSERT_EQ(Grid().cells[1].size(), 3u);
    // For cell (1, 2), x = 10 + 2·0.5·2 = 12 and z = -4 + 2·2·1 = 0, while y keeps the position's
    // 3.
    EXPECT_EQ(Cell(1, 2).centre, V3(12.0f, 3.0f, 0.0f));
}

TEST_F(GridTest, APointBelongsToTheFirstCellInRowMajorOrderThatContainsIt)
{
    struct PointCase
    {
        const char* Name;
        V3 Point;
        CellCoord Expected;
        bool Inside;
    };
    // Cell bounds are inclusive, so (1, 0, 1), shared by four cells, goes to (0, 0), which
    // row-major order reaches first. The y value plays no part (7 in EdgeOfTwoRows). For a point
    // outside, GetCellAt still answers (0, 0) while FindCell returns null.
    const PointCase cases[] = {
        {.Name = "Centre", .Point = {2.0f, 0.0f, 4.0f}, .Expected = {2, 1}, .Inside = true},
        {.Name = "CornerOfFourCells", .Point = {1.0f, 0.0f, 1.0f}, .Expected = {0, 0}, .Inside = true},
        {.Name = "EdgeOfTwoRows", .Point = {4.5f, 7.0f, 3.0f}, .Expected = {1, 2}, .Inside = true},
        {.Name = "FarEdge", .Point = {7.0f, 0.0f, 7.0f}, .Expected = {3, 3}, .Inside = true},
        {.Name = "Outside", .Point = {7.5f, 0.0f, 2.0f}, .Expected = {0, 0}, .Inside = false},
        {.Name = "Behind", .Point = {0.0f, 0.0f, -1.5f}, .Expected = {0, 0}, .Inside = false},
    };
    for (const PointCase& c : cases)
    {
        SCOPED_TRACE(c.Name);
        EXPECT_EQ(Grid().GetCellAt(c.Point), c.Expected);
        GridCell* cell = Grid().FindCell(c.Point);
        EXPECT_EQ(cell, c.Inside ? &Cell(c.Expected.row, c.Expected.column) : nullptr);
    }

    const EntityID entity = Make({5.0f, 0.0f, 1.0f});
    EXPECT_EQ(Grid().GetCellOfEntity(Components(), entity), (C{0, 2}));
    // The last possible entity id also maps to (0, 0), the same answer as a point outside the
    // grid.
    EXPECT_EQ(Grid().GetCellOfEntity(Components(), Vantor::ECS::MAX_ENTITIES - 1), (C{0, 0}));
}

TEST_F(GridTest, CornersHaveThreeNeighboursEdgesFiveAndInnerCellsEightInLinkOrder)
{
    struct NeighbourCase
    {
        const char* Name;
        CellCoord Cell;
        std::vector<CellCoord> Neighbours;
    };
    // Links come in a fixed order: left, right, the row before, the row after, then the diagonals
    // of the row before and of the row after. Links that would fall outside the grid are skipped
    // without changing the order of the rest.
    const NeighbourCase cases[] = {
        {.Name = "Corner", .Cell = {0, 0}, .Neighbours = {{0, 1}, {1, 0}, {1, 1}}},
        {.Name = "FarCorner", .Cell = {3, 3}, .Neighbours = {{3, 2}, {2, 3}, {2, 2}}},
        {.Name = "Edge", .Cell = {0, 2}, .Neighbours = {{0, 1}, {0, 3}, {1, 2}, {1, 1}, {1, 3}}},
        {.Name = "Middle",
         .Cell = {1, 1},
         .Neighbours = {{1, 0}, {1, 2}, {0, 1}, {2, 1}, {0, 0}, {0, 2}, {2, 0}, {2, 2}}},
    };
    for (const NeighbourCase& c : cases)
    {
        SCOPED_TRACE(c.Name);
        EXPECT_EQ(Coords(Cell(c.Cell.row, c.Cell.column).neighbours), c.Neighbours);
    }
}

TEST_F(GridTest, PathsRunFromTheGoalBackToTheStart)
{
    auto wall = [](std::initializer_list<CellCoord> coords) {
        for (const CellCoord& c : coords)
            Cell(c.row, c.column).kind = AgentType::WALL;
    };
    // In a free grid the diagonal is straight.
    EXPECT_EQ(Coords(Search(0, 0, 2, 2)), (std::vector<C>{{2, 2}, {1, 1}, {0, 0}}));
    // Two routes of equal cost: the cell added to the open list first, (1, 0),
    // is expanded first and keeps the goal.
    EXPECT_EQ(Coords(Search(0, 0, 2, 1)), (std::vector<C>{{2, 1}, {1, 0}, {0, 0}}));
    // The start itself.
    EXPECT_EQ(Coords(Search(1, 2, 1, 2)), (std::vector<C>{{1, 2}}));

    // Around a wall that leaves only (3, 1) open in column 1.
    wall({{0, 1}, {1, 1}, {2, 1}});
    // With column 1 walled down to row 2, the path goes down column 0, crosses diagonally at (3,
    // 1) and comes back up column 2.
    EXPECT_EQ(Coords(Search(0, 0, 0, 2)), (std::vector<C>{{0, 2}, {1, 2}, {2, 2}, {3, 1}, {2, 0}, {1, 0}, {0, 0}}));
    // A walled goal, and a goal walled in, give the start alone.
    EXPECT_EQ(Coords(Search(3, 3, 0, 1)), (std::vector<C>{{3, 3}}));
    wall({{3, 1}});
    // Walling (3, 1) closes column 1 completely, cutting columns 0 off from columns 2 and 3.
    EXPECT_EQ(Coords(Search(0, 0, 0, 3)), (std::vector<C>{{0, 0}}));

    // Diagonal steps pass between two walls.
    Grid().CreateGrid();
    wall({{0, 1}, {1, 0}});
    // The diagonal is still taken even though both cells beside it are walls, in a single step of
    // cost 2√2.
    EXPECT_EQ(Coords(Search(0, 0, 1, 1)), (std::vector<C>{{1, 1}, {0, 0}}));
}

TEST_F(GridTest, TheSearchAgreesWithTheOpenListOnRandomWalledGrids)
{
    Grid().rows = 9;
    Grid().columns = 11;
    Grid().CreateGrid();
    // A fixed seed gives the same 300 layouts on every run, so any failure can be reproduced.
    std::mt19937 random(2718);
    std::uniform_int_distribution<int32_t> row(0, 8), column(0, 10);
    std::bernoulli_distribution walled(0.3);
    int reached = 0;
    for (int trial = 0; trial < 300; ++trial)
    {
        for (auto& cells : Grid().cells)
            for (auto& cell : cells)
                cell.kind = walled(random) ? AgentType::WALL : AgentType::EMPTY;
        GridCell& start = Cell(row(random), column(random));
        GridCell& goal = Cell(row(random), column(random));
        const std::vector<C> expected = Coords(ListSearch(Grid(), start, goal));
        SCOPED_TRACE(trial);
        EXPECT_EQ(Coords(Grid().Search(start, goal)), expected);
        reached += expected.size() > 1;
    }
    // At least 100 trials must find a real path, so the comparison does not rest mostly on
    // single-cell results.
    EXPECT_GT(reached, 100);
}

TEST_F(GridTest, SearchesFromOrToNowhereGiveAnEmptyPath)
{
    const EntityID agent = Make({0.0f, 0.0f, 0.0f});
    const EntityID away = Make({50.0f, 0.0f, 0.0f});
    // The target at x 50 lies outside the grid, which spans x 0 to 7.
    EXPECT_TRUE(Grid().FindPath(Components(), agent, away).empty());
    EXPECT_TRUE(Grid().FindPath(Components(), agent, Vantor::ECS::MAX_ENTITIES - 1).empty());
    EXPECT_TRUE(Grid().FindPath(Components(), agent, V3(-3.0f, 0.0f, 0.0f)).empty());
    EXPECT_TRUE(Grid().FindPath(V3(2.0f, 0.0f, 2.0f), V3(2.0f, 0.0f, 9.0f)).empty());
    // A start outside the grid starts from cell (0, 0).
    EXPECT_EQ(Coords(Grid().FindPath(Components(), away, V3(2.0f, 0.0f, 0.0f))), (std::vector<C>{{0, 1}, {0, 0}}));
    EXPECT_EQ(Coords(Grid().FindPath(Components(), agent, agent)), (std::vector<C>{{0, 0}}));

    Grid().Clear();
    EXPECT_TRUE(Grid().cells.empty());
    EXPECT_TRUE(Grid().FindPath(Components(), agent, agent).empty());
    EXPECT_TRUE(Grid().FindPath(V3(0.0f, 0.0f, 0.0f), V3(0.0f, 0.0f, 0.0f)).empty());
    EXPECT_TRUE(Grid().FindRoute(Components(), agent, {V3(0.0f, 0.0f, 0.0f)}).empty());
    // With no cells at all, GetCellAt still answers (0, 0).
    EXPECT_EQ(Grid().GetCellAt(V3(0.0f, 0.0f, 0.0f)), (C{0, 0}));
    Grid().Bake(Components());
    EXPECT_TRUE(Grid().cells.empty());

    Grid().rows = 0;
    Grid().CreateGrid();
    EXPECT_TRUE(Grid().FindPath(V3(0.0f, 0.0f, 0.0f), V3(0.0f, 0.0f, 0.0f)).empty());
    // None of these empty results logs a message.
    EXPECT_TRUE(VantorTest::Log().Messages().empty());
}

TEST_F(GridTest, BakingMarksTheCellsUnderEachAgentAndBakesPatrolRoutes)
{
    NavAgent wall;
    wall.AgentType = AgentType::WALL;
    wall.Bounds = {1.0f, 0.5f};
    // Bounds x in [1, 3] touch the edges of columns 0 and 2; z in [-0.5, 0.5] lies in row 0.
    const EntityID wallAgent = MakeAgent({2.0f, 0.0f, 0.0f}, wall);
    NavAgent enemy;
    enemy.AgentType = AgentType::ENEMIES;
    enemy.Offset = {0.0f, 0.0f, 4.0f};
    enemy.Bounds = {0.25f, 0.25f};
    // Offset into cell (2, 2); it overwrites nothing of the wall's.
    const EntityID enemyAgent = MakeAgent({4.0f, 0.0f, 0.0f}, enemy);
    NavAgent late = wall;
    late.AgentType = AgentType::PLAYER;
    late.Bounds = {0.5f, 0.5f};
    // Over cell (0, 2) only: a later agent overwrites the wall's mark there.
    const EntityID lateAgent = MakeAgent({4.0f, 0.0f, 0.0f}, late);
    Grid().agents = {wallAgent, enemyAgent, lateAgent};
    Cell(3, 3).kind = AgentType::WALL; // an old mark goes
    // Baking marks each cell with the agent's type and entity. After this bake (3, 3) reads as
    // empty again, as the loop below checks.
    Grid().Bake(Components());

    for (int32_t r = 0; r < 4; ++r)
        for (int32_t c = 0; c < 4; ++c)
        {
            SCOPED_TRACE(::testing::Message() << "cell " << r << ", " << c);
            AgentType kind = AgentType::EMPTY;
            EntityID entity = Vantor::ECS::NULL_ENTITY;
            if (r == 0 && c < 2)
                kind = AgentType::WALL, entity = wallAgent;
            if (r == 0 && c == 2)
                kind = AgentType::PLAYER, entity = lateAgent;
            if (r == 2 && c == 2)
                kind = AgentType::ENEMIES, entity = enemyAgent;
            EXPECT_EQ(Cell(r, c).kind, kind);
            EXPECT_EQ(Cell(r, c).entity, entity);
        }

    // No agents: every cell is free again.
    Grid().agents.clear();
    Grid().Bake(Components());
    for (auto& row : Grid().cells)
        for (auto& cell : row)
            EXPECT_EQ(cell.kind, AgentType::EMPTY);
}

TEST_F(GridTest, APatrolRouteRunsFromTheAgentsCellThroughEveryWaypoint)
{
    NavAgent walker;
    walker.AgentType = AgentType::ENEMIES;
    walker.Waypoints = {{4.0f, 0.0f, 0.0f}, {4.0f, 0.0f, 4.0f}};
    walker.paths[NavAgent::kPatrolRoute].Points = {{9.0f, 9.0f, 9.0f}};
    walker.paths[NavAgent::kPatrolRoute].Threshold = 3.0f;
    const EntityID id = MakeAgent({0.0f, 0.0f, 0.0f}, walker);
    const EntityID still = MakeAgent({6.0f, 0.0f, 6.0f});
    Get<NavAgent>(still)->paths[NavAgent::kPatrolRoute].Points = {{1.0f, 1.0f, 1.0f}};
    Grid().agents = {id, still};

    // The route in the order FindRoute gives it: last waypoint back to the agent.
    EXPECT_EQ(Coords(Grid().FindRoute(Components(), id, walker.Waypoints)),
              (std::vector<C>{{2, 2}, {1, 2}, {0, 2}, {0, 2}, {0, 1}, {0, 0}}));

    Grid().Bake(Components());
    const Vantor::ECS::NavPath& route = Get<NavAgent>(id)->paths[NavAgent::kPatrolRoute];
    // Bake stores the route from start to end as cell centres, keeps the repeated (4, 0, 0), and
    // replaces the old point and the threshold 3 with a threshold of 0.1.
    EXPECT_EQ(route.Points, (std::vector<V3>{{0, 0, 0}, {2, 0, 0}, {4, 0, 0}, {4, 0, 0}, {4, 0, 2}, {4, 0, 4}}));
    EXPECT_EQ(route.Threshold, 0.1f);
    // The second agent has no waypoints, so baking empties the route it had before.
    EXPECT_TRUE(Get<NavAgent>(still)->paths[NavAgent::kPatrolRoute].Points.empty());
}

TEST_F(GridTest, AGridFileWithANegativeOrHugeSizeKeepsTheGridsSize)
{
    const std::filesystem::path folder = VantorTest::MakeTempDir("GridFile");
    auto load = [&](const std::string& rows, const std::string& columns) {
        const std::filesystem::path file = folder / "Grid.json";
        std::ofstream(file) << R"({"Metadata": {"Type": "Grid"}, "Grid": {"Grid Position": [1.0, 2.0, 3.0], )"
                            << R"("Cell Size": [0.5, 0.5], "Rows": )" << rows << R"(, "Columns": )" << columns
                            << "}}";
        // Deserialize still returns true when the size is refused; the rest of the file is
        // applied.
        return Vantor::JsonSerializer::Deserialize(file, Grid());
    };
    struct SizeCase
    {
        const char* Name;
        const char* Rows;
        const char* Columns;
        size_t ExpectedRows;
        size_t ExpectedColumns;
        bool Refused;
    };
    // The cases run in order and each refusal keeps the 3 by 5 size left by the Valid case.
    // 2000000000 rows and 99999 by 99999 are both refused. 0 rows is accepted and leaves no cells.
    const SizeCase cases[] = {
        {.Name = "Valid", .Rows = "3", .Columns = "5", .ExpectedRows = 3, .ExpectedColumns = 5, .Refused = false},
        {.Name = "NegativeRows", .Rows = "-2", .Columns = "5", .ExpectedRows = 3, .ExpectedColumns = 5, .Refused = true},
        {.Name = "Huge", .Rows = "2000000000", .Columns = "1", .ExpectedRows = 3, .ExpectedColumns = 5, .Refused = true},
        {.Name = "TooManyCells", .Rows = "99999", .Columns = "99999", .ExpectedRows = 3, .ExpectedColumns = 5,
         .Refused = true},
        {.Name = "Empty", .Rows = "0", .Columns = "7", .ExpectedRows = 0, .ExpectedColumns = 0, .Refused = false},
    };
    for (const SizeCase& c : cases)
    {
        SCOPED_TRACE(c.Name);
        VantorTest::Log().Clear();
        EXPECT_TRUE(load(c.Rows, c.Columns));
        ASSERT_EQ(Grid().cells.size(), c.ExpectedRows);
        if (c.ExpectedRows > 0)
        {
            EXPECT_EQ(Grid().cells[0].size(), c.ExpectedColumns);
        }
        // The rest of the file still applies.
        EXPECT_EQ(Grid().position, V3(1.0f, 2.0f, 3.0f));
        const auto warnings = VantorTest::Log().Messages(spdlog::level::warn);
        if (c.Refused)
        {
            ASSERT_EQ(warnings.size(), 1u);
            // The warning gives the numbers as written in the file, the file's path and the size
            // that was kept.
            EXPECT_EQ(warnings[0], "GridMesh - Refused " + std::string(c.Rows) + " rows and " + c.Columns +
                                       " columns from " + (folder / "Grid.json").string() + "; keeping 3 by 5");
        }
        else
        {
            EXPECT_TRUE(warnings.empty());
        }
    }

    // A size set another way is refused when the grid is built.
    Grid().rows = 70000;
    Grid().columns = 70000;
    VantorTest::Log().Clear();
    Grid().CreateGrid();
    EXPECT_TRUE(Grid().cells.empty());
    EXPECT_EQ(VantorTest::Log().Messages(spdlog::level::warn),
              std::vector<std::string>{"GridMesh::CreateGrid - Refused a grid of 70000 rows and 70000 columns"});
}
