#include <benchmark/benchmark.h>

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
    constexpr int32_t kSize = 200;
    constexpr int kAgents = 200;

    ECSManager& World()
    {
        VantorTest::MakeMainWorld();
        return *g_ECSManager;
    }

    // A 200 by 200 grid of half size 1 at the origin (cell (r, c) at x = 2c, z = 2r).
    GridMesh& MakeGrid()
    {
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
        std::mt19937 random(1234);
        std::bernoulli_distribution walled(0.25);
        for (auto& row : grid.cells)
            for (GridCell& cell : row)
                cell.kind = walled(random) ? AgentType::WALL : AgentType::EMPTY;
        grid.cells[0][0].kind = AgentType::EMPTY;
        grid.cells[kSize - 1][kSize - 1].kind = AgentType::EMPTY;
    }

    // Walls across the grid every 20 columns, open at the top and bottom in turn.
    void SerpentineWalls(GridMesh& grid)
    {
        for (int32_t c = 20; c < kSize; c += 20)
            for (int32_t r = 0; r < kSize; ++r)
            {
                const bool gap = (c / 20) % 2 ? r >= kSize - 2 : r < 2;
                grid.cells[r][c].kind = gap ? AgentType::EMPTY : AgentType::WALL;
            }
    }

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
            benchmark::DoNotOptimize(path.data());
        }
        state.counters["path cells"] = static_cast<double>(length);
        Vantor::AI::g_GridMesh.reset();
    }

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
        agents.Add(FreeCentre(grid, random) + vek::Vector3<float>{0.3f, 0.0f, 0.3f}, hunter);
    }
    ComponentManager& components = World().GetComponentManager();
    for (auto _ : state)
        agents.System.OnUpdate(0.016f, components);
    state.counters["agents"] = kAgents;
    Vantor::AI::g_GridMesh.reset();
}
BENCHMARK(BM_ChasingAgentsFrame)->Unit(benchmark::kMillisecond);

// One frame of 200 agents walking baked patrol routes of four waypoints.
static void BM_PatrollingAgentsFrame(benchmark::State& state)
{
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
