// The grid's search keeps its state in flat arrays reused from search to
// search. It must find exactly the paths, ties included, of the search that
// kept its state in the cells themselves; that search is kept here as the
// reference.

#include "NavTestSupport.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <random>

using namespace NavTest;

namespace
{
    struct Entry
    {
        float f;
        uint32_t openedAt;
        uint32_t openRank;
        GridCell* cell;
    };

    bool TakenLater(const Entry& a, const Entry& b)
    {
        if (a.f != b.f)
            return a.f > b.f;
        if (a.openedAt != b.openedAt)
            return a.openedAt > b.openedAt;
        return a.openRank > b.openRank;
    }

    // The search over the cells' own fields and links, with its heap of
    // (f, expansion, place) keys.
    CellPath ReferenceSearch(GridMesh& grid, GridCell& start, GridCell& goal)
    {
        constexpr float kInfinity = std::numeric_limits<float>::infinity();
        auto distance = [](const GridCell& a, const GridCell& b) {
            const float dx = a.centre.x - b.centre.x;
            const float dz = a.centre.z - b.centre.z;
            return std::sqrt(dx * dx + dz * dz);
        };
        for (auto& row : grid.cells)
            for (GridCell& cell : row)
            {
                cell.closed = false;
                cell.g = cell.f = kInfinity;
                cell.parent = nullptr;
            }
        start.g = 0.0f;
        start.f = distance(start, goal);
        start.openedAt = 0;
        start.openRank = 0;
        std::vector<Entry> open{{start.f, 0, 0, &start}};
        struct Lowered
        {
            GridCell* cell;
            bool wasOpen;
            Entry before;
        };
        Lowered lowered[8];
        uint32_t expansion = 0;
        GridCell* current = &start;
        while (current != &goal)
        {
            current = nullptr;
            while (!open.empty())
            {
                std::pop_heap(open.begin(), open.end(), TakenLater);
                GridCell* front = open.back().cell;
                open.pop_back();
                if (!front->closed)
                {
                    current = front;
                    break;
                }
            }
            if (!current || current == &goal)
                break;
            current->closed = true;
            ++expansion;
            std::size_t count = 0;
            for (GridCell* neighbour : current->neighbours)
            {
                if (neighbour->closed || neighbour->kind == AgentType::WALL)
                    continue;
                const float g = current->g + distance(*current, *neighbour);
                if (!(g < neighbour->g))
                    continue;
                lowered[count++] = {neighbour, neighbour->g != kInfinity,
                                    {neighbour->f, neighbour->openedAt, neighbour->openRank, neighbour}};
                neighbour->parent = current;
                neighbour->g = g;
                neighbour->f = g + distance(*neighbour, goal);
            }
            std::stable_sort(lowered, lowered + count, [](const Lowered& a, const Lowered& b) {
                if (a.wasOpen != b.wasOpen)
                    return a.wasOpen;
                return a.wasOpen && TakenLater(b.before, a.before);
            });
            for (std::size_t i = 0; i < count; ++i)
            {
                GridCell& cell = *lowered[i].cell;
                cell.openedAt = expansion;
                cell.openRank = static_cast<uint32_t>(i);
                open.push_back({cell.f, cell.openedAt, cell.openRank, &cell});
                std::push_heap(open.begin(), open.end(), TakenLater);
            }
        }
        if (!goal.parent)
            return {&start};
        CellPath path;
        for (GridCell* cell = &goal; cell; cell = cell->parent)
            path.push_back(cell);
        return path;
    }

    class GridSearchTest : public NavFixture
    {
    protected:
        static constexpr int kTrials = 40;

        // kTrials searches between cells of the grid picked at random, each
        // after `change` has altered the grid, against the reference; stops
        // at the first path that differs. The count of the paths that reached
        // their goal.
        template <typename Change>
        static int CompareTrials(std::mt19937& random, Change&& change)
        {
            int reached = 0;
            for (int trial = 0; trial < kTrials && !HasFailure(); ++trial)
            {
                change();
                std::uniform_int_distribution<int32_t> row(0, Grid().rows - 1), column(0, Grid().columns - 1);
                GridCell& start = Cell(row(random), column(random));
                GridCell& goal = Cell(row(random), column(random));
                const std::vector<CellCoord> expected = Coords(ReferenceSearch(Grid(), start, goal));
                SCOPED_TRACE("trial " + std::to_string(trial));
                EXPECT_EQ(Coords(Grid().Search(start, goal)), expected);
                reached += expected.size() > 1;
            }
            return reached;
        }
    };
}

TEST_F(GridSearchTest, TheSearchFindsThePathsOfTheSearchOverTheCellsOwnFields)
{
    std::mt19937 random(6262);
    std::uniform_real_distribution<float> unit(0.0f, 1.0f);
    int reached = 0, trials = 0;
    for (int layout = 0; layout < 30 && !HasFailure(); ++layout, trials += kTrials)
    {
        // Grids of every shape, unequal and odd cell sizes and positions, so
        // that rounding makes near-ties; a free grid is nothing but ties.
        Grid().rows = std::uniform_int_distribution<int32_t>(1, 40)(random);
        Grid().columns = std::uniform_int_distribution<int32_t>(1, 40)(random);
        Grid().cellHalfSize = layout % 3 == 0 ? vek::Vector2<float>{1.0f, 1.0f}
                                              : vek::Vector2<float>{0.1f + unit(random), 0.1f + 2.0f * unit(random)};
        Grid().position = {100.0f * unit(random) - 50.0f, unit(random), 1000.0f * unit(random)};
        Grid().CreateGrid();
        const float walls = layout % 5 == 0 ? 0.0f : 0.45f * unit(random);
        SCOPED_TRACE("layout " + std::to_string(layout));
        reached += CompareTrials(random, [&] {
            for (auto& cells : Grid().cells)
                for (GridCell& cell : cells)
                    cell.kind = unit(random) < walls ? AgentType::WALL : AgentType::EMPTY;
        });
    }
    EXPECT_GT(reached, trials / 2);
}

TEST_F(GridSearchTest, TheSearchFollowsCentresAndWallsMovedBetweenSearches)
{
    // Each trial walls other cells of the same grid and moves centres off
    // the layout by half steps (which ties distances in ways the layout never
    // does): the search must read every change made since the last one.
    std::mt19937 random(6263);
    std::uniform_real_distribution<float> unit(0.0f, 1.0f);
    std::uniform_int_distribution<int> halfSteps(0, 2);
    int reached = 0, trials = 0;
    for (int layout = 0; layout < 30 && !HasFailure(); ++layout, trials += kTrials)
    {
        Grid().rows = std::uniform_int_distribution<int32_t>(2, 12)(random);
        Grid().columns = std::uniform_int_distribution<int32_t>(2, 12)(random);
        Grid().cellHalfSize = {1.0f, 1.0f};
        Grid().CreateGrid();
        const float walls = 0.4f * unit(random);
        SCOPED_TRACE("layout " + std::to_string(layout));
        reached += CompareTrials(random, [&] {
            for (int32_t r = 0; r < Grid().rows; ++r)
                for (int32_t k = 0; k < Grid().columns; ++k)
                {
                    GridCell& cell = Cell(r, k);
                    cell.kind = unit(random) < walls ? AgentType::WALL : AgentType::EMPTY;
                    cell.centre.x = 2.0f * static_cast<float>(k) + 0.5f * static_cast<float>(halfSteps(random));
                    cell.centre.z = 2.0f * static_cast<float>(r) + 0.5f * static_cast<float>(halfSteps(random));
                }
        });
    }
    EXPECT_GT(reached, trials / 2);
}

TEST_F(GridSearchTest, ACellOfAnotherGridGivesTheStartAlone)
{
    GridMesh other;
    other.CreateGrid();
    EXPECT_EQ(Grid().Search(other.cells[0][0], Cell(2, 2)), (CellPath{&other.cells[0][0]}));
    EXPECT_EQ(Grid().Search(Cell(0, 0), other.cells[2][2]), (CellPath{&Cell(0, 0)}));
    // The grid's own cells still search as before.
    EXPECT_EQ(Coords(Grid().Search(Cell(0, 0), Cell(2, 2))), (std::vector<CellCoord>{{2, 2}, {1, 1}, {0, 0}}));
}

namespace
{
    // A cell's centre moved off the layout by (X, Z).
    struct MovedCentre
    {
        CellCoord Cell;
        float X = 0.0f;
        float Z = 0.0f;
    };

    // A grid of half size 1 drawn row by row ('#' a wall, 'S' the start, 'G'
    // the goal, anything else free), some centres moved, and its path.
    struct DrawnSearchCase
    {
        const char* Name;
        std::vector<std::string> Rows;
        std::vector<MovedCentre> Moved;
        std::vector<CellCoord> Path;
    };
}

TEST_F(GridSearchTest, CellsWhoseFFallsInOneExpansionTakeTiesOpenOnesFirstInTheirEarlierOrder)
{
    // In each grid one expansion lowers two cells to the same f, and taking
    // them the other way round ends on another path of equal length.
    const DrawnSearchCase cases[] = {
        {.Name = "OpenBeforeNewOnFiveBySeven",
         .Rows = {".G..#..", //
                  "#.#.#.#", //
                  ".#.#.#.", //
                  "#.#..#S", //
                  ".#....#"},
         .Moved = {},
         .Path = {{0, 1}, {0, 2}, {1, 3}, {2, 4}, {3, 4}, {4, 5}, {3, 6}}},
        {.Name = "OpenBeforeNewOnFiveByEight",
         .Rows = {"..#.....", //
                  ".#.....S", //
                  "...#....", //
                  ".#.#..#.", //
                  "G.#...##"},
         .Moved = {},
         .Path = {{4, 0}, {4, 1}, {3, 2}, {2, 2}, {1, 3}, {1, 4}, {1, 5}, {1, 6}, {1, 7}}},
        // Distances tie among open cells only off the layout.
        {.Name = "OpenInEarlierOrderOnSevenByFive",
         .Rows = {".....", //
                  ".....", //
                  "...S.", //
                  ".....", //
                  ".....", //
                  "....G", //
                  "....."},
         .Moved = {{{3, 3}, 0.0f, 0.5f}, {{3, 4}, 0.5f, 1.0f}, {{4, 3}, 1.0f, 1.0f}, {{5, 4}, 1.0f, 0.5f}},
         .Path = {{5, 4}, {4, 4}, {3, 3}, {2, 3}}},
        {.Name = "OpenInEarlierOrderOnThreeByEight",
         .Rows = {".S......", //
                  "........", //
                  ".....G.."},
         .Moved = {{{0, 1}, 0.0f, 1.0f}, {{1, 4}, 0.0f, 1.0f}, {{2, 3}, 0.5f, 0.0f}, {{2, 4}, 0.5f, 0.0f},
                   {{2, 5}, 0.5f, 1.0f}},
         .Path = {{2, 5}, {2, 4}, {1, 3}, {1, 2}, {0, 1}}},
    };
    for (const DrawnSearchCase& c : cases)
    {
        SCOPED_TRACE(c.Name);
        Grid().rows = static_cast<int32_t>(c.Rows.size());
        Grid().columns = static_cast<int32_t>(c.Rows.front().size());
        Grid().cellHalfSize = {1.0f, 1.0f};
        Grid().CreateGrid();
        GridCell* start = nullptr;
        GridCell* goal = nullptr;
        for (int32_t r = 0; r < Grid().rows; ++r)
            for (int32_t k = 0; k < Grid().columns; ++k)
            {
                const char mark = c.Rows[r][k];
                Cell(r, k).kind = mark == '#' ? AgentType::WALL : AgentType::EMPTY;
                if (mark == 'S')
                    start = &Cell(r, k);
                if (mark == 'G')
                    goal = &Cell(r, k);
            }
        for (const MovedCentre& moved : c.Moved)
        {
            Cell(moved.Cell.row, moved.Cell.column).centre.x += moved.X;
            Cell(moved.Cell.row, moved.Cell.column).centre.z += moved.Z;
        }
        ASSERT_TRUE(start && goal);
        EXPECT_EQ(Coords(ReferenceSearch(Grid(), *start, *goal)), c.Path);
        EXPECT_EQ(Coords(Grid().Search(*start, *goal)), c.Path);
    }
}
