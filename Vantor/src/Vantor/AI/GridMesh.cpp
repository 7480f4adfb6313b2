/*
 * Lays out a navigation grid of equal cells in the x-z plane, marks the cells that obstacle
 * colliders and nav agents cover, and runs A* between cells. CreateGrid builds the rows and links
 * each cell to its neighbours; Bake resets every mark, stamps walls and then agents, and turns
 * each agent's waypoints into a patrol route through FindRoute. The FindPath overloads map
 * entities or points to cells and call Search. Search works on flat row-major arrays kept between
 * calls and stamped with a search number, so only the cells a search reaches are reset. Paths hold
 * pointers into `cells`, so CreateGrid and Clear end their use.
 */
#include "Vantor/AI/GridMesh.h"

#include "Vantor/AI/NavDebugLines.h"
#include "Vantor/ECS/ComponentManager.h"
#include "Vantor/ECS/Components/Collision.h"
#include "Vantor/ECS/Components/NavAgent.h"
#include "Vantor/ECS/Components/Transform.h"
#include "Vantor/ECS/ECSManager.h"
#include "Vantor/Log.h"
#include "Vantor/PhysicSystem/PhysicsEngine.h"
#include "Vantor/Profiler/Profiler.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>

namespace Vantor::AI
{
    // Holds no grid until something assigns it; the free FindPath and FindRoute functions return
    // empty paths while it is null.
    Scope<GridMesh> g_GridMesh;
    bool NavDebugDraw = false;

    namespace
    {
        constexpr float kInfinity = std::numeric_limits<float>::infinity();
        constexpr vek::Vector4<float> kGreen{0.0f, 1.0f, 0.0f, 1.0f};
        constexpr vek::Vector4<float> kYellow{1.0f, 1.0f, 0.0f, 1.0f};

        // Whether [centre - half, centre + half] meets [low, high]; touching counts.
        bool Meets(float centre, float half, float low, float high)
        {
            return low <= centre + half && high >= centre - half;
        }

        // Like Meets but for a single value; both ends count, so a point on a shared edge is
        // inside both cells.
        bool Contains(float centre, float half, float value)
        {
            return centre - half <= value && value <= centre + half;
        }

        // Open entries in the order the search takes them: lower f first, then
        // the earlier order (expansion in which the f fell, then place within
        // it). Used with the max-heap algorithms, so "greater" means "taken later".
        struct TakenLater
        {
            // Ties on f fall back to order, which Search makes unique for the cells it queues, so
            // two distinct open cells never compare equal.
            template <typename Entry>
            bool operator()(const Entry& a, const Entry& b) const
            {
                if (a.f != b.f)
                    return a.f > b.f;
                return a.order > b.order;
            }
        };

        // A hint to the processor that the bytes will be read soon.
        inline void Prefetch(const void* address)
        {
#if defined(__GNUC__) || defined(__clang__)
            __builtin_prefetch(address);
#else
            (void)address;
#endif
        }

        // Null when the entity has no Transform, which callers take as "no cell".
        const vek::Vector3<float>* TranslationOf(ECS::ComponentManager& components, ECS::EntityID entity)
        {
            const ECS::Transform* transform = components.ReadComponent<ECS::Transform>(entity);
            return transform ? &transform->Translation : nullptr;
        }
    }

    bool GridMesh::IsValidSize(int32_t rows, int32_t columns)
    {
        // The product is taken in 64 bits so that large counts cannot wrap: 65536 rows by 65536
        // columns gives 2^32, above kMaxCells (2^20), and is refused rather than overflowing.
        return rows >= 0 && columns >= 0 && int64_t{rows} * int64_t{columns} <= kMaxCells;
    }

    void GridMesh::CreateGrid()
    {
        VANTOR_PROFILE_SCOPE("\"Create Grid\"", "Vantor::AI::GridMesh::CreateGrid");
        // Clearing first means a refused size leaves no cells behind rather than the previous
        // grid.
        cells.clear();
        if (!IsValidSize(rows, columns))
        {
            VANTOR_CORE_WARN("GridMesh::CreateGrid - Refused a grid of {0} rows and {1} columns", rows, columns);
            return;
        }
        cells.resize(rows);
        for (int32_t r = 0; r < rows; ++r)
        {
            cells[r].resize(columns);
            for (int32_t c = 0; c < columns; ++c)
            {
                GridCell& cell = cells[r][c];
                // Columns step along x and rows along z by a full cell width; with cellHalfSize
                // (1, 1), column 2 of row 3 sits at position + (4, 0, 6).
                cell.centre = {position.x + 2.0f * cellHalfSize.x * c, position.y,
                               position.z + 2.0f * cellHalfSize.y * r};
                cell.halfSize = cellHalfSize;
            }
        }

        // Cells stay where they are from here on, so the links stay valid.
        static constexpr int32_t kOffsets[8][2] = {{0, -1}, {0, 1}, {-1, 0}, {1, 0}, {-1, -1}, {-1, 1}, {1, -1}, {1, 1}};
        // Links are added only after every row has its final size, since a later resize could move
        // the cells they point to.
        for (int32_t r = 0; r < rows; ++r)
            for (int32_t c = 0; c < columns; ++c)
                for (const auto& offset : kOffsets)
                {
                    const int32_t j = r + offset[0];
                    const int32_t k = c + offset[1];
                    if (j >= 0 && j < rows && k >= 0 && k < columns)
                        cells[r][c].neighbours.push_back(&cells[j][k]);
                }
    }

    void GridMesh::Bake()
    {
        // Without a main world nothing is baked and the current marks stay.
        if (ECS::g_ECSManager)
            Bake(ECS::g_ECSManager->GetComponentManager());
    }

    void GridMesh::Bake(ECS::ComponentManager& components)
    {
        // Returning here is what lets MarkAgents take cells.front() without a check.
        if (cells.empty())
            return;
        for (auto& row : cells)
            for (auto& cell : row)
            {
                cell.kind = ECS::AgentType::EMPTY;
                cell.entity = ECS::NULL_ENTITY;
            }
        // Walls are marked before agents, so an agent standing on a collider's cells overwrites
        // the WALL mark with its own type.
        MarkObstacles(components);
        MarkAgents(components);

        for (ECS::EntityID entity : agents)
        {
            ECS::NavAgent* agent = components.GetComponent<ECS::NavAgent>(entity);
            if (!agent)
                continue;
            ECS::NavPath& route = agent->paths[ECS::NavAgent::kPatrolRoute];
            route.Points.clear();
            // Every agent's route is emptied and given the arrival distance before the waypoint
            // check, so an agent without waypoints ends with an empty route.
            route.Threshold = ECS::NavPath::kArrivalDistance;
            if (agent->Waypoints.empty())
                continue;
            // The route runs from the agent's cell through each waypoint to the last.
            const CellPath cellsOnRoute = FindRoute(components, entity, agent->Waypoints);
            route.Points.reserve(cellsOnRoute.size());
            // FindRoute returns the route from the last waypoint back to the agent, so reading it
            // backwards stores the points from the agent's cell to the last waypoint.
            for (auto it = cellsOnRoute.rbegin(); it != cellsOnRoute.rend(); ++it)
                route.Points.push_back((*it)->centre);
        }
    }

    void GridMesh::MarkObstacles(ECS::ComponentManager& components)
    {
        for (ECS::EntityID obstacle : obstacles)
        {
            // Entities without a Collision component are skipped; the bounds come from the quad
            // tree by entity id.
            if (!components.ReadComponent<ECS::Collision>(obstacle))
                continue;
            // Plane coordinates of the collider; the grid lies in x and z.
            const ECS::Rect area = ECS::QuadTree::GetBounds(obstacle);
            // Every cell is tested against every obstacle, so the cost grows with obstacles times
            // cells.
            for (auto& row : cells)
                for (auto& cell : row)
                    if (Meets(cell.centre.x, cell.halfSize.x, area.x, area.x + area.width) &&
                        Meets(cell.centre.z, cell.halfSize.y, area.y, area.y + area.height))
                    {
                        cell.kind = ECS::AgentType::WALL;
                        cell.entity = obstacle;
                    }
        }
    }

    void GridMesh::MarkAgents(ECS::ComponentManager& components)
    {
        // Column x ranges are read from the first row, which holds for every row because
        // CreateGrid gives each row the same columns and x positions.
        const std::vector<GridCell>& firstRow = cells.front();
        for (ECS::EntityID entity : agents)
        {
            const ECS::NavAgent* agent = components.GetComponent<ECS::NavAgent>(entity);
            const ECS::Transform* transform = components.ReadComponent<ECS::Transform>(entity);
            if (!agent || !transform)
                continue;
            // The agent's Offset shifts the bounds away from its translation; Bounds holds the
            // half extents in x and z.
            const float x = transform->Translation.x + agent->Offset.x;
            const float z = transform->Translation.z + agent->Offset.z;
            const float y = transform->Translation.y + agent->Offset.y;
            const vek::Vector2<float> half = agent->Bounds;
            NavDebugLines::AddBox({x - half.x, y, z + half.y}, {x + half.x, y, z - half.y}, kYellow);

            // A cell overlaps when its column meets the bounds in x and its row in z.
            for (auto& row : cells)
            {
                // Rows are tested once by their z range, so cells of rows outside the agent's
                // bounds are never looked at.
                if (row.empty() || !Meets(row.front().centre.z, row.front().halfSize.y, z - half.y, z + half.y))
                    continue;
                for (std::size_t c = 0; c < row.size(); ++c)
                    if (Meets(firstRow[c].centre.x, firstRow[c].halfSize.x, x - half.x, x + half.x))
                    {
                        row[c].kind = agent->AgentType;
                        row[c].entity = entity;
                    }
            }
        }
    }

    void GridMesh::Clear()
    {
        // The search arrays go too; the next Search sees a size mismatch and lays them out again.
        cells.clear();
        m_Open.clear();
        m_Cells.clear();
        m_States.clear();
    }

    void GridMesh::DebugDraw()
    {
        VANTOR_PROFILE_SCOPE("\"GridMesh DebugDraw\"", "Vantor::AI::GridMesh::DebugDraw");
        // The per-cell lines are added only while `debug` is set; walls get none.
        if (!debug)
            return;
        for (const auto& row : cells)
            for (const GridCell& cell : row)
            {
                if (cell.kind == ECS::AgentType::WALL)
                    continue;
                const vek::Vector3<float>& c = cell.centre;
                const float hx = cell.halfSize.x;
                const float hz = cell.halfSize.y;
                // Each cell adds two lines: its low-x edge and its low-z edge.
                NavDebugLines::AddLine({c.x - hx, c.y, c.z + hz}, {c.x - hx, c.y, c.z - hz}, kGreen);
                NavDebugLines::AddLine({c.x + hx, c.y, c.z - hz}, {c.x - hx, c.y, c.z - hz}, kGreen);
            }
    }

    CellCoord GridMesh::GetCellAt(const vek::Vector3<float>& point) const
    {
        // Rows differ only in z and columns only in x, so the first containing
        // cell in row-major order is at the first containing row and column.
        if (cells.empty() || cells.front().empty())
            return {};
        const std::vector<GridCell>& firstRow = cells.front();
        for (std::size_t r = 0; r < cells.size(); ++r)
        {
            // A row that misses z is skipped; the first row that contains z ends the scan whether
            // or not a column matches, since the break below follows the column loop.
            if (!Contains(cells[r].front().centre.z, cells[r].front().halfSize.y, point.z))
                continue;
            for (std::size_t c = 0; c < firstRow.size(); ++c)
                if (Contains(firstRow[c].centre.x, firstRow[c].halfSize.x, point.x))
                    return {static_cast<int32_t>(r), static_cast<int32_t>(c)};
            break;
        }
        return {};
    }

    CellCoord GridMesh::GetCellOfEntity(ECS::ComponentManager& components, ECS::EntityID entity) const
    {
        const vek::Vector3<float>* translation = TranslationOf(components, entity);
        // A missing Transform and a point outside the grid both give (0, 0), which is also a real
        // cell; FindCell tells them apart.
        return translation ? GetCellAt(*translation) : CellCoord{};
    }

    GridCell* GridMesh::CellOf(const CellCoord& coord)
    {
        if (coord.row < 0 || static_cast<std::size_t>(coord.row) >= cells.size())
            return nullptr;
        std::vector<GridCell>& row = cells[coord.row];
        if (coord.column < 0 || static_cast<std::size_t>(coord.column) >= row.size())
            return nullptr;
        return &row[coord.column];
    }

    GridCell* GridMesh::FindCell(const vek::Vector3<float>& point)
    {
        // GetCellAt returns (0, 0) for "none", so containment is checked again to reject points
        // that fall outside that cell.
        GridCell* cell = CellOf(GetCellAt(point));
        if (!cell || !Contains(cell->centre.x, cell->halfSize.x, point.x) ||
            !Contains(cell->centre.z, cell->halfSize.y, point.z))
            return nullptr;
        return cell;
    }

    int32_t GridMesh::IndexOf(const GridCell& cell) const
    {
        // std::less gives a total order on pointers into different rows, which the built-in < does
        // not guarantee.
        const std::less<const GridCell*> before;
        for (std::size_t r = 0; r < cells.size(); ++r)
        {
            const std::vector<GridCell>& row = cells[r];
            if (row.empty() || before(&cell, row.data()) || !before(&cell, row.data() + row.size()))
                continue;
            // The index assumes every earlier row has this row's length: cell 2 of row 3 in a grid
            // of 5 columns gives 3 * 5 + 2 = 17.
            return static_cast<int32_t>(r * row.size() + static_cast<std::size_t>(&cell - row.data()));
        }
        return -1;
    }

    CellPath GridMesh::Search(GridCell& start, GridCell& goal)
    {
        // The flat arrays follow the grid's layout: rows of equal length.
        const std::size_t columns = cells.empty() ? 0 : cells.front().size();
        // Rows of unequal length cannot be flattened, so such a grid searches nothing and returns
        // the start alone.
        for (const auto& row : cells)
            if (row.size() != columns)
                return {&start};
        const int32_t from = IndexOf(start), to = IndexOf(goal);
        if (from < 0 || to < 0)
            return {&start};
        // The arrays are rebuilt only when the grid's shape changes; zeroed states with m_Search
        // at 0 make every cell unreached for the search that follows.
        if (m_Cells.size() != cells.size() * columns || m_Columns != static_cast<int32_t>(columns))
        {
            m_Cells.assign(cells.size() * columns, SearchCell{});
            m_States.assign(cells.size() * columns, 0);
            m_Columns = static_cast<int32_t>(columns);
            m_Search = 0;
        }
        // Cells count as reset until the search reaches them, so a search costs
        // what it explores rather than the whole grid.
        if (++m_Search == kSearchLimit)
        {
            std::fill(m_States.begin(), m_States.end(), 0);
            m_Search = 1;
        }
        const int32_t rows = static_cast<int32_t>(cells.size());
        // Start and goal are reached first so that their centres are in place before the first
        // distance is taken.
        Reach(from, from / m_Columns, from % m_Columns);
        Reach(to, to / m_Columns, to % m_Columns);
        SearchCell* flat = m_Cells.data();
        const SearchCell& target = flat[to];
        // Straight distance of two cell centres in the ground plane.
        auto distance = [](const SearchCell& a, const SearchCell& b) {
            const float dx = a.x - b.x;
            const float dz = a.z - b.z;
            return std::sqrt(dx * dx + dz * dz);
        };
        flat[from].g = 0.0f;
        flat[from].h = distance(flat[from], target);
        flat[from].order = 0;
        m_Open.clear();
        // The start enters with f equal to its h, since its g is 0, and order 0, ahead of anything
        // a later expansion queues.
        m_Open.push_back({flat[from].h, 0, from});

        // Cells whose f fell in one expansion, with the key they held before
        // when they were open already.
        struct Lowered
        {
            int32_t cell;
            bool wasOpen;
            OpenEntry before;
        };
        Lowered lowered[8]{};
        auto takenFirst = [](const Lowered& a, const Lowered& b) {
            return a.wasOpen && (!b.wasOpen || TakenLater{}(b.before, a.before));
        };
        // Neighbours in the order CreateGrid links them: left, right, row
        // above, row below, then the four diagonals.
        static constexpr int32_t kOffsets[8][2] = {{0, -1}, {0, 1}, {-1, 0}, {1, 0}, {-1, -1}, {-1, 1}, {1, -1}, {1, 1}};

        uint32_t expansion = 0;
        int32_t current = from;
        // When the start is the goal the loop never runs, the goal keeps parent -1, and the start
        // alone is returned below.
        while (current != to)
        {
            current = -1;
            while (!m_Open.empty())
            {
                // The heap is kept with TakenLater, so pop_heap moves the entry with the lowest f,
                // then the lowest order, to the back.
                std::pop_heap(m_Open.begin(), m_Open.end(), TakenLater{});
                const int32_t front = m_Open.back().cell;
                m_Open.pop_back();
                // A cell whose f fell while it was open stays in the heap under its older key;
                // that copy comes out after the cell is closed and is skipped here.
                if (!(m_States[front] & kClosed))
                {
                    current = front;
                    break;
                }
            }
            // Expanding the goal would change no cell on its path.
            if (current < 0 || current == to)
                break;

            const SearchCell& expanded = flat[current];
            m_States[current] |= kClosed;
            ++expansion;
            const int32_t r = current / m_Columns, c = current % m_Columns;
            // All neighbours are reached before any is looked at, so that the
            // reads of cells new to this search wait for memory together
            // rather than one after another.
            int32_t around[8];
            std::size_t inside = 0;
            for (const auto& offset : kOffsets)
            {
                const int32_t j = r + offset[0];
                const int32_t k = c + offset[1];
                if (j < 0 || j >= rows || k < 0 || k >= m_Columns)
                    continue;
                around[inside] = j * m_Columns + k;
                Reach(around[inside++], j, k);
            }
            std::size_t count = 0, reopened = 0;
            for (std::size_t n = 0; n < inside; ++n)
            {
                const int32_t index = around[n];
                // The state word alone decides whether a neighbour is closed or a wall, without
                // touching its larger record.
                if (m_States[index] & (kClosed | kWall))
                    continue;
                SearchCell& neighbour = flat[index];
                const float g = expanded.g + distance(expanded, neighbour);
                // Only a strictly lower cost replaces the parent, so among equal routes the first
                // found is kept.
                if (!(g < neighbour.g))
                    continue;
                Lowered& entry = lowered[count];
                entry.cell = index;
                // An infinite g means this search has not queued the cell yet; a finite g on a
                // cell that is not closed means it is still open.
                entry.wasOpen = neighbour.g != kInfinity;
                if (entry.wasOpen)
                {
                    entry.before = {neighbour.g + neighbour.h, neighbour.order, index};
                    ++reopened;
                }
                else
                    neighbour.h = distance(neighbour, target);
                ++count;
                neighbour.parent = current;
                neighbour.g = g;
            }
            // Among cells that reach the same f in this expansion, those already
            // open keep their earlier order and come before the new ones, which
            // keep the order in which they were added. The keys of open cells
            // hold no NaN while centres are finite, so this is a strict order
            // and the sort, stable and in place over at most eight cells, puts
            // them where any stable sort would.
            if (reopened > 0)
                for (std::size_t i = 1; i < count; ++i)
                {
                    const Lowered cell = lowered[i];
                    std::size_t at = i;
                    // An insertion sort that moves a cell left only past cells that must come
                    // after it, so equal keys keep their places.
                    for (; at > 0 && takenFirst(cell, lowered[at - 1]); --at)
                        lowered[at] = lowered[at - 1];
                    lowered[at] = cell;
                }
            for (std::size_t i = 0; i < count; ++i)
            {
                SearchCell& cell = flat[lowered[i].cell];
                // Order encodes expansion and place: the third cell (i = 2) lowered in expansion 3
                // gets 3 * 8 + 2 = 26, after every cell of expansions 1 and 2.
                cell.order = expansion * kRanks + static_cast<uint32_t>(i);
                m_Open.push_back({cell.g + cell.h, cell.order, lowered[i].cell});
                std::push_heap(m_Open.begin(), m_Open.end(), TakenLater{});
            }
            // The next expansion is most likely the cell now at the top.
            if (!m_Open.empty())
                PrefetchAround(m_Open.front().cell);
        }

        CellPath path;
        // parent stays -1 on the goal both when it was never reached and when it is the start.
        if (target.parent < 0)
        {
            path.push_back(&start);
            return path;
        }
        std::size_t length = 0;
        // The chain is walked twice, once to count for the reserve and once to collect the cells.
        for (int32_t index = to; index >= 0; index = flat[index].parent)
            ++length;
        path.reserve(length);
        for (int32_t index = to; index >= 0; index = flat[index].parent)
        {
            // The path runs from the goal back to the start, as CellPath requires; the flat index
            // maps back through m_Columns.
            GridCell& cell = cells[index / m_Columns][index % m_Columns];
            path.push_back(&cell);
            const int32_t parent = flat[index].parent;
            if (NavDebugDraw && parent >= 0)
                NavDebugLines::AddLine(cell.centre, cells[parent / m_Columns][parent % m_Columns].centre, kGreen);
        }
        return path;
    }

    void GridMesh::Reach(int32_t index, int32_t row, int32_t column)
    {
        uint32_t& state = m_States[index];
        // A stamp that matches the current search means the cell already holds this search's
        // values.
        if (state >> kStateBits == m_Search)
            return;
        const GridCell& source = cells[row][column];
        // The stamp sits above the flag bits and clears kClosed: with m_Search 5 a wall gets 5 <<
        // 2 | 1 = 21.
        state = m_Search << kStateBits | (source.kind == ECS::AgentType::WALL ? kWall : 0u);
        SearchCell& cell = m_Cells[index];
        cell.x = source.centre.x;
        cell.z = source.centre.z;
        // An infinite g marks the cell as not yet queued, which the search reads to tell new cells
        // from open ones.
        cell.g = kInfinity;
        cell.parent = -1;
    }

    void GridMesh::PrefetchAround(int32_t index) const
    {
        const int32_t r = index / m_Columns, c = index % m_Columns;
        // The column range is clamped at the grid's edges, so cells outside it are never
        // addressed.
        const int32_t first = std::max(c - 1, 0), last = std::min(c + 1, m_Columns - 1);
        const int32_t top = std::min(r + 1, static_cast<int32_t>(cells.size()) - 1);
        for (int32_t j = std::max(r - 1, 0); j <= top; ++j)
        {
            // Reach reads a cell's kind and centre, which lead the record.
            const GridCell* row = cells[j].data();
            const char* from = reinterpret_cast<const char*>(row + first);
            const char* to = reinterpret_cast<const char*>(&row[last].centre + 1);
            // One prefetch per 64 bytes covers the span; the last byte is prefetched too in case
            // the span ends on a line the steps skipped.
            for (const char* line = from; line < to; line += 64)
                Prefetch(line);
            Prefetch(to - 1);
        }
    }

    CellPath GridMesh::PathBetween(GridCell& start, GridCell* goal)
    {
        // A goal that no cell contains gives an empty path, not the start alone.
        if (!goal)
            return {};
        return Search(start, *goal);
    }

    CellPath GridMesh::FindPath(ECS::ComponentManager& components, ECS::EntityID from, ECS::EntityID to)
    {
        const vek::Vector3<float>* target = TranslationOf(components, to);
        // An entity without a Transform falls back to cell (0, 0) as its start, while a missing
        // target gives an empty path.
        GridCell* start = CellOf(GetCellOfEntity(components, from));
        if (!target || !start)
            return {};
        return PathBetween(*start, FindCell(*target));
    }

    CellPath GridMesh::FindPath(ECS::ComponentManager& components, ECS::EntityID from, const vek::Vector3<float>& to)
    {
        GridCell* start = CellOf(GetCellOfEntity(components, from));
        if (!start)
            return {};
        return PathBetween(*start, FindCell(to));
    }

    CellPath GridMesh::FindPath(const vek::Vector3<float>& from, const vek::Vector3<float>& to)
    {
        GridCell* start = CellOf(GetCellAt(from));
        if (!start)
            return {};
        return PathBetween(*start, FindCell(to));
    }

    CellPath GridMesh::FindRoute(ECS::ComponentManager& components, ECS::EntityID entity,
                                 const std::vector<vek::Vector3<float>>& waypoints)
    {
        CellPath route;
        if (waypoints.empty())
            return route;
        // Each leg comes goal first, so it is appended reversed, start first; an empty leg adds
        // nothing.
        auto append = [&route](CellPath leg) { route.insert(route.end(), leg.rbegin(), leg.rend()); };
        // With waypoints A and B the legs give agent→A, then A→B, with A's cell once at the end of
        // the first leg and once at the start of the second.
        append(FindPath(components, entity, waypoints.front()));
        for (std::size_t i = 0; i + 1 < waypoints.size(); ++i)
            append(FindPath(waypoints[i], waypoints[i + 1]));
        // Reversing the whole list makes it run from the last waypoint back to the agent's cell,
        // the same direction as a single search result.
        std::reverse(route.begin(), route.end());
        return route;
    }

    CellPath FindPath(ECS::EntityID from, ECS::EntityID to)
    {
        // Both the process-wide grid and the main world must exist; either missing gives an empty
        // path.
        if (!g_GridMesh || !ECS::g_ECSManager)
            return {};
        return g_GridMesh->FindPath(ECS::g_ECSManager->GetComponentManager(), from, to);
    }

    CellPath FindPath(ECS::EntityID from, const vek::Vector3<float>& to)
    {
        if (!g_GridMesh || !ECS::g_ECSManager)
            return {};
        return g_GridMesh->FindPath(ECS::g_ECSManager->GetComponentManager(), from, to);
    }

    CellPath FindPath(const vek::Vector3<float>& from, const vek::Vector3<float>& to)
    {
        // Only the grid is needed here, since points need no components.
        if (!g_GridMesh)
            return {};
        return g_GridMesh->FindPath(from, to);
    }

    CellPath FindRoute(ECS::EntityID entity, const std::vector<vek::Vector3<float>>& waypoints)
    {
        if (!g_GridMesh || !ECS::g_ECSManager)
            return {};
        return g_GridMesh->FindRoute(ECS::g_ECSManager->GetComponentManager(), entity, waypoints);
    }
}
