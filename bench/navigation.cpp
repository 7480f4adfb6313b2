/*
 * Benchmarks of grid path search and of nav-agent frames on a 200 by 200 GridMesh held in the
 * global g_GridMesh. Each case builds the grid with MakeGrid, lays walls from a fixed seed or a
 * fixed pattern, then times either GridMesh::Search alone or NavAgentSystem::OnUpdate over
 * entities made through Agents, and resets g_GridMesh when it ends. BM_ChasingAgentsPlainAStar
 * repeats the chasing frame's searches with the local PlainAStar over flat arrays, drawing the
 * same positions from the same seed, as a reference floor. Counters report path lengths in cells,
 * taken after the timed loop.
 */
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <random>
#include <vector>

#include "Vantor/AI/GridMesh.h"
#include "Vantor/ECS/Components/Components.h"
#include "Vantor/ECS/ECSManager.h"
#include "Vantor/Systems/NavAgentSystem.h"
#include "support/EngineFixtures.h"

using namespace Vantor::ECS;
using Vantor::AI::GridCell;
using Vantor::AI::GridMesh;

namespace
{
    // Rows and columns of every grid here, so cell indices run from 0 to 199.
    constexpr int32_t kSize = 200;
    // Hunters in the chasing frames and walkers in the patrol frame; the chasing frame adds one
    // player entity on top, 201 in all.
    constexpr int kAgents = 200;

    // g_ECSManager is dereferenced only after MakeMainWorld has run, on every call.
    ECSManager& World()
    {
        VantorTest::MakeMainWorld();
        return *g_ECSManager;
    }

    // A 200 by 200 grid of half size 1 at the origin (cell (r, c) at x = 2c, z = 2r).
    GridMesh& MakeGrid()
    {
        // Replaces any earlier grid; the returned reference stays valid until the case calls
        // g_GridMesh.reset() at its end.
        Vantor::AI::g_GridMesh = Vantor::CreateScope<GridMesh>();
        GridMesh& grid = *Vantor::AI::g_GridMesh;
        grid.rows = kSize;
        grid.columns = kSize;
        grid.CreateGrid();
        return grid;
    }

    // A quarter of the cells walled at random, the corners kept free.
    void ScatterWalls(GridMesh& grid)
    {
        // Fixed seed 1234, so every case gets the same layout; the plain A* case relies on this to
        // search the same walls as the chasing frame.
        std::mt19937 random(1234);
        std::bernoulli_distribution walled(0.25);
        for (auto& row : grid.cells)
            for (GridCell& cell : row)
                cell.kind = walled(random) ? AgentType::WALL : AgentType::EMPTY;
        // Start (0, 0) and goal (199, 199) of the corner searches are forced free after the draw,
        // whatever it gave.
        grid.cells[0][0].kind = AgentType::EMPTY;
        grid.cells[kSize - 1][kSize - 1].kind = AgentType::EMPTY;
    }

    // Walls across the grid every 20 columns, open at the top and bottom in turn.
    void SerpentineWalls(GridMesh& grid)
    {
        // Wall columns 20, 40, ..., 180: nine walls in all.
        for (int32_t c = 20; c < kSize; c += 20)
            for (int32_t r = 0; r < kSize; ++r)
            {
                // When c / 20 is odd (c = 20, 60, ...) rows 198 and 199 stay open; when it is even
                // (c = 40, 80, ...) rows 0 and 1 do, so the route must run the full height between
                // each pair of walls.
                const bool gap = (c / 20) % 2 ? r >= kSize - 2 : r < 2;
                grid.cells[r][c].kind = gap ? AgentType::EMPTY : AgentType::WALL;
            }
    }

    // The walls are laid before timing starts; only Search runs inside the loop.
    void SearchCornerToCorner(benchmark::State& state, void (*walls)(GridMesh&))
    {
        GridMesh& grid = MakeGrid();
        walls(grid);
        GridCell& start = grid.cells[0][0];
        GridCell& goal = grid.cells[kSize - 1][kSize - 1];
        std::size_t length = 0;
        for (auto _ : state)
        {
            const Vantor::AI::CellPath path = grid.Search(start, goal);
            length = path.size();
            // Keeps the path's buffer observed so the search cannot be dropped as unused.
            benchmark::DoNotOptimize(path.data());
        }
        // Length of the last iteration's path; grid and endpoints never change, so every iteration
        // gives the same one.
        state.counters["path cells"] = static_cast<double>(length);
        Vantor::AI::g_GridMesh.reset();
    }

    // Owns the benchmark's entities: each added one gets a Transform, a RigidBody and a NavAgent
    // and joins System.Entities so OnUpdate visits it; the destructor destroys every one it added.
    struct Agents
    {
        std::vector<EntityID> Entities;
        NavAgentSystem System;

        ~Agents()
        {
            for (EntityID entity : Entities)
                World().DestroyEntity(entity);
        }

        EntityID Add(const vek::Vector3<float>& at, NavAgent agent)
        {
            ECSManager& world = World();
            const EntityID entity = world.CreateEntity();
            Transform transform;
            transform.Translation = at;
            world.AddComponent<Transform>(entity, transform);
            RigidBody body;
            body.Position = at;
            world.AddComponent<RigidBody>(entity, body);
            world.AddComponent<NavAgent>(entity, std::move(agent));
            Entities.push_back(entity);
            System.Entities.insert(entity);
            return entity;
        }
    };

    // A free cell centre picked at random.
    vek::Vector3<float> FreeCentre(GridMesh& grid, std::mt19937& random)
    {
        std::uniform_int_distribution<int32_t> index(0, kSize - 1);
        for (;;)
        {
            // Rejection sampling: keeps drawing cells until one is not a wall, so it never returns
            // if every cell is walled.
            const GridCell& cell = grid.cells[index(random)][index(random)];
            if (cell.kind != AgentType::WALL)
                return cell.centre;
        }
    }
}

// One A* search from corner to corner across 200 x 200 cells, a quarter of them walls.
static void BM_PathSearchScatteredWalls(benchmark::State& state)
{
    SearchCornerToCorner(state, ScatterWalls);
}
BENCHMARK(BM_PathSearchScatteredWalls)->Unit(benchmark::kMillisecond);

// The same across walls every 20 columns, so the path winds through the whole grid.
static void BM_PathSearchSerpentineWalls(benchmark::State& state)
{
    SearchCornerToCorner(state, SerpentineWalls);
}
BENCHMARK(BM_PathSearchSerpentineWalls)->Unit(benchmark::kMillisecond);

// A short search in the middle of the 200 x 200 grid: it costs what it explores.
static void BM_PathSearchShort(benchmark::State& state)
{
    GridMesh& grid = MakeGrid();
    ScatterWalls(grid);
    // Both ends are freed after the scatter so the short search always has open endpoints, 4 rows
    // and 6 columns apart.
    grid.cells[100][100].kind = AgentType::EMPTY;
    grid.cells[104][106].kind = AgentType::EMPTY;
    std::size_t length = 0;
    for (auto _ : state)
    {
        const Vantor::AI::CellPath path = grid.Search(grid.cells[100][100], grid.cells[104][106]);
        length = path.size();
        benchmark::DoNotOptimize(path.data());
    }
    state.counters["path cells"] = static_cast<double>(length);
    Vantor::AI::g_GridMesh.reset();
}
BENCHMARK(BM_PathSearchShort)->Unit(benchmark::kMicrosecond);

// One frame of 200 agents chasing the player over the scattered-wall grid:
// a fresh search per agent.
static void BM_ChasingAgentsFrame(benchmark::State& state)
{
    GridMesh& grid = MakeGrid();
    ScatterWalls(grid);
    // Seed 99 and the draw order (the player first, then 200 hunters) are repeated in
    // BM_ChasingAgentsPlainAStar, so both cases place their agents alike.
    std::mt19937 random(99);
    Agents agents;
    NavAgent player;
    player.AgentType = AgentType::PLAYER;
    const EntityID target = agents.Add(FreeCentre(grid, random), player);
    for (int i = 0; i < kAgents; ++i)
    {
        NavAgent hunter;
        hunter.AgentType = AgentType::ENEMIES;
        hunter.SetState(AgentState::CHASING);
        hunter.target = target;
        // The 0.3 offset on x and z moves each hunter off its cell centre while staying within a
        // half size of 1.
        agents.Add(FreeCentre(grid, random) + vek::Vector3<float>{0.3f, 0.0f, 0.3f}, hunter);
    }
    ComponentManager& components = World().GetComponentManager();
    // Each timed iteration is one 0.016 s frame over all 201 agents.
    for (auto _ : state)
        agents.System.OnUpdate(0.016f, components);
    state.counters["agents"] = kAgents;
    std::size_t cells = 0;
    // Sums the kPath path lengths over all 201 entities, the player included, as they stand after
    // the last frame.
    for (EntityID entity : agents.Entities)
        cells += components.GetComponent<NavAgent>(entity)->paths[NavAgent::kPath].Points.size();
    state.counters["path cells"] = static_cast<double>(cells);
    Vantor::AI::g_GridMesh.reset();
}
BENCHMARK(BM_ChasingAgentsFrame)->Unit(benchmark::kMillisecond);

// The floor of the chasing frame: the same 200 searches (each agent's cell to
// the player's, over the same walls) by a plain A* over flat arrays, with a
// binary heap of (f, cell) and stale entries skipped, eight neighbours at
// their Euclidean distance and the straight distance to the goal as the
// estimate. Each search writes its path of cell indices into a reused list.
namespace
{
    // Eight-neighbour A* over row-major arrays indexed r * columns + c. Per-cell state (cost,
    // parent, done) is reset lazily: m_Seen holds the stamp of the last search that touched a
    // cell, and Touch reinitialises a cell the first time the current search meets it.
    class PlainAStar
    {
    public:
        // m_Rows and m_Columns are declared before the vectors, so Cells() reads their values
        // while the initializer list sizes the arrays. m_Seen starts at 0 and the first search
        // raises m_Search to 1, so no cell counts as touched at first.
        explicit PlainAStar(const GridMesh& grid)
            : m_Rows(grid.rows), m_Columns(grid.columns), m_Walls(Cells()), m_Cost(Cells()), m_From(Cells()),
              m_Done(Cells()), m_Seen(Cells(), 0)
        {
            for (int32_t r = 0; r < m_Rows; ++r)
                for (int32_t c = 0; c < m_Columns; ++c)
                    m_Walls[Index(r, c)] = grid.cells[r][c].kind == AgentType::WALL;
            // Step lengths along x and z. With half size 1 both are 2, so a straight step costs 2
            // and a diagonal step sqrt(8), about 2.83.
            m_X = 2.0f * grid.cellHalfSize.x;
            m_Z = 2.0f * grid.cellHalfSize.y;
        }

        // The path from goal back to start; the start alone when unreachable.
        const std::vector<int32_t>& Search(int32_t start, int32_t goal)
        {
            // A new stamp makes every cell stale without clearing any array.
            ++m_Search;
            m_Heap.clear();
            Touch(start);
            m_Cost[start] = 0.0f;
            Push(Estimate(start, goal), start);
            while (!m_Heap.empty())
            {
                const Entry top = m_Heap.front();
                std::pop_heap(m_Heap.begin(), m_Heap.end(), Later);
                m_Heap.pop_back();
                const int32_t cell = top.Cell;
                // A stale duplicate: the cell was already popped with a lower f and is final.
                if (m_Done[cell])
                    continue;
                m_Done[cell] = 1;
                // The search stops when the goal is popped, not when it is first pushed, so its
                // cost is the lowest found.
                if (cell == goal)
                    break;
                // Row-major decode: with 200 columns, index 20105 is row 100, column 105.
                const int32_t r = cell / m_Columns, c = cell % m_Columns;
                for (const auto& step : kSteps)
                {
                    const int32_t nr = r + step[0], nc = c + step[1];
                    if (nr < 0 || nr >= m_Rows || nc < 0 || nc >= m_Columns)
                        continue;
                    const int32_t next = Index(nr, nc);
                    if (m_Walls[next])
                        continue;
                    // Touch comes before m_Done and m_Cost are read, because those hold values
                    // left from earlier searches until the cell is touched.
                    Touch(next);
                    if (m_Done[next])
                        continue;
                    const float dx = m_X * static_cast<float>(step[1]), dz = m_Z * static_cast<float>(step[0]);
                    const float cost = m_Cost[cell] + std::sqrt(dx * dx + dz * dz);
                    // Only a cheaper cost pushes; the older heap entry for next stays and is
                    // skipped as stale when popped.
                    if (cost < m_Cost[next])
                    {
                        m_Cost[next] = cost;
                        m_From[next] = cell;
                        Push(cost + Estimate(next, goal), next);
                    }
                }
            }
            m_Path.clear();
            // m_Done[goal] counts only if the goal was touched in this search; otherwise the flag
            // is left from an earlier one.
            if (m_Seen[goal] == m_Search && m_Done[goal])
                for (int32_t cell = goal; cell >= 0; cell = m_From[cell])
                    m_Path.push_back(cell);
            else
                m_Path.push_back(start);
            return m_Path;
        }

        int32_t Index(int32_t r, int32_t c) const { return r * m_Columns + c; }

    private:
        struct Entry
        {
            float F;
            int32_t Cell;
        };
        // Greater-than on F makes the std heap functions keep the smallest f at the front.
        static bool Later(const Entry& a, const Entry& b) { return a.F > b.F; }
        // (row, column) deltas: the four straight moves, then the four diagonal ones.
        static constexpr int32_t kSteps[8][2] = {{0, -1}, {0, 1}, {-1, 0}, {1, 0}, {-1, -1}, {-1, 1}, {1, -1}, {1, 1}};

        size_t Cells() const { return static_cast<size_t>(m_Rows) * static_cast<size_t>(m_Columns); }
        void Touch(int32_t cell)
        {
            if (m_Seen[cell] == m_Search)
                return;
            m_Seen[cell] = m_Search;
            m_Cost[cell] = std::numeric_limits<float>::infinity();
            m_From[cell] = -1;
            m_Done[cell] = 0;
        }
        void Push(float f, int32_t cell)
        {
            m_Heap.push_back({f, cell});
            std::push_heap(m_Heap.begin(), m_Heap.end(), Later);
        }
        float Estimate(int32_t cell, int32_t goal) const
        {
            // Straight-line distance, like the step costs, so the estimate never exceeds the cost
            // of any eight-neighbour path.
            const float dx = m_X * static_cast<float>(cell % m_Columns - goal % m_Columns);
            const float dz = m_Z * static_cast<float>(cell / m_Columns - goal / m_Columns);
            return std::sqrt(dx * dx + dz * dz);
        }

        int32_t m_Rows, m_Columns;
        float m_X = 2.0f, m_Z = 2.0f;
        std::vector<uint8_t> m_Walls;
        std::vector<float> m_Cost;
        std::vector<int32_t> m_From;
        std::vector<uint8_t> m_Done;
        std::vector<uint32_t> m_Seen;
        uint32_t m_Search = 0;
        std::vector<Entry> m_Heap;
        std::vector<int32_t> m_Path;
    };
}

static void BM_ChasingAgentsPlainAStar(benchmark::State& state)
{
    GridMesh& grid = MakeGrid();
    ScatterWalls(grid);
    // The same agents at the same places as the chasing frame.
    std::mt19937 random(99);
    const vek::Vector3<float> player = FreeCentre(grid, random);
    std::vector<vek::Vector3<float>> hunters;
    for (int i = 0; i < kAgents; ++i)
        hunters.push_back(FreeCentre(grid, random) + vek::Vector3<float>{0.3f, 0.0f, 0.3f});
    PlainAStar search(grid);
    // Maps a world point to a flat index through the GridMesh's own cell lookup, so starts and
    // goal match the engine's cells.
    auto cellOf = [&](const vek::Vector3<float>& point) {
        const Vantor::AI::CellCoord coord = grid.GetCellAt(point);
        return search.Index(coord.row, coord.column);
    };
    const int32_t goal = cellOf(player);
    std::vector<int32_t> starts;
    for (const auto& hunter : hunters)
        starts.push_back(cellOf(hunter));
    std::size_t cells = 0;
    for (auto _ : state)
    {
        // Reset every iteration so the counter holds the total of a single frame.
        cells = 0;
        for (int32_t start : starts)
            cells += search.Search(start, goal).size();
        benchmark::DoNotOptimize(cells);
    }
    state.counters["agents"] = kAgents;
    state.counters["path cells"] = static_cast<double>(cells);
    Vantor::AI::g_GridMesh.reset();
}
BENCHMARK(BM_ChasingAgentsPlainAStar)->Unit(benchmark::kMillisecond);

// One frame of 200 agents walking baked patrol routes of four waypoints.
static void BM_PatrollingAgentsFrame(benchmark::State& state)
{
    // No walls are laid here; each walker draws four waypoints and then its start from FreeCentre
    // with seed 7, in that order.
    GridMesh& grid = MakeGrid();
    std::mt19937 random(7);
    Agents agents;
    for (int i = 0; i < kAgents; ++i)
    {
        NavAgent walker;
        walker.AgentType = AgentType::ENEMIES;
        walker.SetState(AgentState::PATROLLING);
        for (int w = 0; w < 4; ++w)
            walker.Waypoints.push_back(FreeCentre(grid, random));
        const EntityID entity = agents.Add(FreeCentre(grid, random), walker);
        // Every walker is listed in grid.agents before the single untimed Bake below.
        grid.agents.push_back(entity);
    }
    ComponentManager& components = World().GetComponentManager();
    grid.Bake(components);
    for (auto _ : state)
        agents.System.OnUpdate(0.016f, components);
    state.counters["agents"] = kAgents;
    Vantor::AI::g_GridMesh.reset();
}
BENCHMARK(BM_PatrollingAgentsFrame)->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();
