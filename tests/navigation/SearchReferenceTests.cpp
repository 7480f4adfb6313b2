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
    using GridSearchTest = NavFixture;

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
}

TEST_F(GridSearchTest, TheSearchFindsThePathsOfTheSearchOverTheCellsOwnFields)
{
    std::mt19937 random(6262);
    std::uniform_real_distribution<float> unit(0.0f, 1.0f);
    int reached = 0, trials = 0;
    for (int layout = 0; layout < 30; ++layout)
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
        std::uniform_int_distribution<int32_t> row(0, Grid().rows - 1), column(0, Grid().columns - 1);
        for (int trial = 0; trial < 40; ++trial, ++trials)
        {
            for (auto& cells : Grid().cells)
                for (GridCell& cell : cells)
                    cell.kind = unit(random) < walls ? AgentType::WALL : AgentType::EMPTY;
            GridCell& start = Cell(row(random), column(random));
            GridCell& goal = Cell(row(random), column(random));
            const std::vector<CellCoord> expected = Coords(ReferenceSearch(Grid(), start, goal));
            SCOPED_TRACE("layout " + std::to_string(layout) + " trial " + std::to_string(trial));
            ASSERT_EQ(Coords(Grid().Search(start, goal)), expected);
            reached += expected.size() > 1;
        }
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
