#pragma once

#include <cstdint>
#include <vector>

#include "Vantor/AI/Navigation.h"
#include "Vantor/Core.h"
#include "Vantor/ECS/Types.h"
#include "Vantor/Math/Vek.h"
#include "Vantor/Utilities/TypeName.h"

namespace Vantor::AI
{
    // One cell of the navigation grid, in the ground plane (x and z).
    struct GridCell
    {
        ECS::AgentType kind = ECS::AgentType::EMPTY; // what stands on the cell
        ECS::EntityID entity = ECS::NULL_ENTITY;     // the entity that marked it
        vek::Vector3<float> centre{0.0f, 0.0f, 0.0f};
        vek::Vector2<float> halfSize{0.0f, 0.0f};
        std::vector<GridCell*> neighbours;
        // Search state.
        GridCell* parent = nullptr;
        float g = 0.0f;
        float f = 0.0f;
        bool closed = false;
    };

    // The process-wide navigation grid: rows x columns equal cells laid out from
    // the position, plus the entities that take part in navigation.
    class GridMesh
    {
    public:
        GridMesh() = default;

        // Rebuilds every cell from position, cell size, rows and columns and
        // links each cell to its up to eight neighbours.
        void CreateGrid();
        // Frees every cell, then marks the cells that an obstacle's collider
        // overlaps (touching counts) as walls of that obstacle's entity.
        void Bake();
        // Removes every row of cells.
        void Clear();

        vek::Vector3<float> position{0.0f, 0.0f, 0.0f}; // centre of the cell in row 0, column 0
        vek::Vector2<float> cellHalfSize{1.0f, 1.0f};  // half extents of a cell in x and z
        int32_t rows = 4;
        int32_t columns = 4;
        bool debug = false;
        std::vector<ECS::EntityID> agents;    // entities with a NavAgent
        std::vector<ECS::EntityID> obstacles; // entities whose colliders block cells
        std::vector<std::vector<GridCell>> cells;
    };

    extern Scope<GridMesh> g_GridMesh;
}

namespace Vantor
{
    // Messages name the grid as the class it is.
    template <>
    struct IsStructType<AI::GridMesh> : std::false_type
    {
    };
}
