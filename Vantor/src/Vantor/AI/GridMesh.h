#pragma once

#include <cstdint>
#include <vector>

#include "Vantor/AI/Navigation.h"
#include "Vantor/Core.h"
#include "Vantor/ECS/Types.h"
#include "Vantor/Math/Vek.h"
#include "Vantor/Utilities/TypeName.h"

namespace Vantor::ECS
{
    class ComponentManager;
}

namespace Vantor::AI
{
    // One cell of the navigation grid, in the ground plane (x and z). A cell
    // contains a point when the point lies within its half size of the centre
    // in x and in z; edges belong to both cells.
    struct GridCell
    {
        ECS::AgentType kind = ECS::AgentType::EMPTY; // what stands on the cell; WALL is never entered
        ECS::EntityID entity = ECS::NULL_ENTITY;     // the entity that marked it
        vek::Vector3<float> centre{0.0f, 0.0f, 0.0f};
        vek::Vector2<float> halfSize{0.0f, 0.0f};
        // Up to eight: left, right, row above, row below, then the four diagonals.
        std::vector<GridCell*> neighbours;
        // Room for the state of a search run over the cells from outside the
        // grid. The grid's own Search keeps its state in flat arrays of its
        // own and leaves these as they are.
        GridCell* parent = nullptr; // predecessor on the best known path
        float g = 0.0f;             // cost from the start
        float f = 0.0f;             // g plus the straight distance to the goal
        bool closed = false;        // already expanded
        uint32_t openedAt = 0;
        uint32_t openRank = 0;
        uint32_t search = 0;
    };

    // (row, column) of a cell.
    struct CellCoord
    {
        int32_t row = 0;
        int32_t column = 0;
        constexpr bool operator==(const CellCoord&) const = default;
    };

    // A search result: cells from the goal back to the start (start included).
    // The cells belong to the grid; the list is valid until the next CreateGrid
    // or Clear.
    using CellPath = std::vector<GridCell*>;

    // The process-wide navigation grid: rows x columns equal cells laid out from
    // the position, marked by the nav agents that stand on them and searched
    // with A* for the agents' paths.
    class GridMesh
    {
    public:
        // Grids with more cells than this are refused (a cell with its links
        // takes about 150 bytes).
        static constexpr int64_t kMaxCells = int64_t{1} << 20;

        GridMesh() = default;

        // True for sizes a grid can be built with: no negative count and at
        // most kMaxCells cells. 0 rows or columns give an empty grid.
        static bool IsValidSize(int32_t rows, int32_t columns);

        // Rebuilds every cell from position, cell size, rows and columns and
        // links each cell to its up to eight neighbours. A size that
        // IsValidSize refuses is logged and leaves the grid without cells.
        void CreateGrid();
        // Frees every cell, then marks the cells each agent's bounds overlap
        // (touching counts; a later agent overwrites an earlier one) with the
        // agent's type and id, and bakes every agent's patrol route. Cells that
        // the collider of an entity in `obstacles` overlaps are marked as
        // walls first. Does nothing on a grid without cells. Bake() uses the
        // main world.
        void Bake(ECS::ComponentManager& components);
        void Bake();
        // Removes every row of cells.
        void Clear();
        // Draws the edges of the cells that are not walls when `debug` is set.
        void DebugDraw();

        // (row, column) of the first cell in row-major order that contains the
        // point's (x, z), or of the entity's Transform translation; (0, 0) when
        // no cell does (outside the grid, no cells, no Transform).
        CellCoord GetCellAt(const vek::Vector3<float>& point) const;
        CellCoord GetCellOfEntity(ECS::ComponentManager& components, ECS::EntityID entity) const;
        // The first cell that contains the point, or null.
        GridCell* FindCell(const vek::Vector3<float>& point);

        // A* from the start cell to the goal cell: the goal followed by its
        // chain of parents back to the start; the start alone when the goal
        // cannot be reached or is the start (and when either is not a cell of
        // this grid). Of two open cells with equal f the one that reached that
        // f first is expanded first.
        CellPath Search(GridCell& start, GridCell& goal);

        // Searches from the cell of an entity or point to the cell of another.
        // The start falls back to cell (0, 0) when no cell contains it; a goal
        // that no cell contains (a point outside the grid, an entity without
        // a Transform) and a grid without cells give an empty path.
        CellPath FindPath(ECS::ComponentManager& components, ECS::EntityID from, ECS::EntityID to);
        CellPath FindPath(ECS::ComponentManager& components, ECS::EntityID from, const vek::Vector3<float>& to);
        CellPath FindPath(const vek::Vector3<float>& from, const vek::Vector3<float>& to);
        // The path from the entity's cell to the first waypoint, then from each
        // waypoint to the next, concatenated and reversed, so that it runs from
        // the last waypoint back to the entity's cell. Each intermediate
        // waypoint's cell appears twice. Empty without waypoints.
        CellPath FindRoute(ECS::ComponentManager& components, ECS::EntityID entity,
                           const std::vector<vek::Vector3<float>>& waypoints);

        vek::Vector3<float> position{0.0f, 0.0f, 0.0f}; // centre of the cell in row 0, column 0
        vek::Vector2<float> cellHalfSize{1.0f, 1.0f};  // half extents of a cell in x and z
        int32_t rows = 4;
        int32_t columns = 4;
        bool debug = false;
        std::vector<ECS::EntityID> agents;    // entities with a NavAgent
        std::vector<ECS::EntityID> obstacles; // entities whose colliders block cells
        std::vector<std::vector<GridCell>> cells;

    private:
        // The search state of one cell, by row-major index, in two arrays: a
        // small word per cell that every look at a neighbour reads (the search
        // that last reached the cell, whether it is closed and whether it is a
        // wall), and the rest. A cell counts as unreached (g infinite, no
        // parent, open) until the current search reaches it; then it also
        // takes the cell's centre and kind, so that the search reads each
        // cell once.
        static constexpr uint32_t kWall = 1;
        static constexpr uint32_t kClosed = 2;
        static constexpr uint32_t kStateBits = 2; // the search number stands above them
        static constexpr uint32_t kSearchLimit = 1u << (32 - kStateBits);
        struct SearchCell
        {
            float g;
            float h; // straight distance to the goal, taken when the cell's g first falls
            float x; // centre
            float z;
            int32_t parent; // row-major index of the predecessor, -1 for none
            // Where the cell stands among open cells of equal f: the expansion
            // in which its f last fell times kRanks plus its place among that
            // expansion's cells, so one number orders both.
            uint32_t order;
        };
        // A cell has at most eight neighbours, so a place within an expansion
        // fits below kRanks. Expansions are at most one per cell, so the order
        // would run out only on a grid of 2^29 cells, which takes about 47 GB.
        static constexpr uint32_t kRanks = 8;
        struct OpenEntry
        {
            float f; // g + h
            uint32_t order;
            int32_t cell;
        };
        GridCell* CellOf(const CellCoord& coord);
        CellPath PathBetween(GridCell& start, GridCell* goal);
        void MarkAgents(ECS::ComponentManager& components);
        void MarkObstacles(ECS::ComponentManager& components);
        // Row-major index of a cell of this grid, -1 for any other cell.
        int32_t IndexOf(const GridCell& cell) const;
        // Gives a cell that the current search has not reached yet its start
        // values and state word; index is row * columns + column.
        void Reach(int32_t index, int32_t row, int32_t column);
        // Asks the processor to load the cells around a cell of this grid
        // (row-major index) that the search may expand next, so that reaching
        // them does not wait for memory.
        void PrefetchAround(int32_t index) const;

        std::vector<SearchCell> m_Cells; // by row-major index, kept between searches
        std::vector<uint32_t> m_States;  // the state words, by row-major index
        int32_t m_Columns = 0;            // of the grid the search arrays were laid out for
        std::vector<OpenEntry> m_Open;   // the search's open list, kept as a heap
        uint32_t m_Search = 0;           // number of the current search; cells start at 0
    };

    extern Scope<GridMesh> g_GridMesh;

    // Draw every searched path and the agents' bounds and waypoints; false at start.
    extern bool NavDebugDraw;

    // The searches on the process-wide grid with the main world; empty when
    // either does not exist.
    CellPath FindPath(ECS::EntityID from, ECS::EntityID to);
    CellPath FindPath(ECS::EntityID from, const vek::Vector3<float>& to);
    CellPath FindPath(const vek::Vector3<float>& from, const vek::Vector3<float>& to);
    CellPath FindRoute(ECS::EntityID entity, const std::vector<vek::Vector3<float>>& waypoints);
}

namespace Vantor
{
    // Messages name the grid as the class it is.
    template <>
    struct IsStructType<AI::GridMesh> : std::false_type
    {
    };
}
