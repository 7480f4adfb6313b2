#include "Vantor/AI/GridMesh.h"

#include "Vantor/ECS/Components/Collision.h"
#include "Vantor/ECS/ECSManager.h"
#include "Vantor/PhysicSystem/PhysicsEngine.h"
#include "Vantor/Profiler/Profiler.h"

namespace Vantor::AI
{
    Scope<GridMesh> g_GridMesh;

    void GridMesh::CreateGrid()
    {
        VANTOR_PROFILE_SCOPE("\"Create Grid\"", "Vantor::AI::GridMesh::CreateGrid");
        cells.clear();
        const int32_t rowCount = rows > 0 ? rows : 0;
        const int32_t columnCount = columns > 0 ? columns : 0;
        cells.resize(rowCount);
        for (int32_t r = 0; r < rowCount; ++r)
        {
            cells[r].resize(columnCount);
            for (int32_t c = 0; c < columnCount; ++c)
            {
                GridCell& cell = cells[r][c];
                cell.centre = {position.x + 2.0f * cellHalfSize.x * c, position.y,
                               position.z + 2.0f * cellHalfSize.y * r};
                cell.halfSize = cellHalfSize;
            }
        }

        // Cells stay where they are from here on, so the links stay valid.
        static constexpr int32_t Offsets[8][2] = {{0, -1}, {0, 1}, {-1, 0}, {1, 0}, {-1, -1}, {-1, 1}, {1, -1}, {1, 1}};
        for (int32_t r = 0; r < rowCount; ++r)
            for (int32_t c = 0; c < columnCount; ++c)
                for (const auto& offset : Offsets)
                {
                    int32_t j = r + offset[0];
                    int32_t k = c + offset[1];
                    if (j >= 0 && j < rowCount && k >= 0 && k < columnCount)
                        cells[r][c].neighbours.push_back(&cells[j][k]);
                }
    }

    void GridMesh::Bake()
    {
        if (cells.empty())
            return;
        for (auto& row : cells)
            for (auto& cell : row)
            {
                cell.kind = ECS::AgentType::EMPTY;
                cell.entity = ECS::NULL_ENTITY;
            }

        auto& components = ECS::g_ECSManager->GetComponentManager();
        for (ECS::EntityID obstacle : obstacles)
        {
            if (!components.GetComponent<ECS::Collision>(obstacle))
                continue;
            // Plane coordinates of the collider; the grid lies in x and z.
            ECS::Rect area = ECS::QuadTree::GetBounds(obstacle);
            for (auto& row : cells)
                for (auto& cell : row)
                {
                    bool overlaps = area.x <= cell.centre.x + cell.halfSize.x &&
                                    area.x + area.width >= cell.centre.x - cell.halfSize.x &&
                                    area.y <= cell.centre.z + cell.halfSize.y &&
                                    area.y + area.height >= cell.centre.z - cell.halfSize.y;
                    if (overlaps)
                    {
                        cell.kind = ECS::AgentType::WALL;
                        cell.entity = obstacle;
                    }
                }
        }
    }

    void GridMesh::Clear()
    {
        for (auto& row : cells)
            row.clear();
        cells.clear();
    }
}
