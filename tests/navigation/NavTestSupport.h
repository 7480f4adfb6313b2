#pragma once

// Fixture of the navigation tests: the main world and a fresh 4 by 4 grid of
// half size 1 at the origin per test, with agents made as owned entities.

#include <gtest/gtest.h>

#include <vector>

#include "Vantor/AI/GridMesh.h"
#include "Vantor/AI/NavDebugLines.h"
#include "Vantor/ECS/Components/NavAgent.h"
#include "Vantor/ECS/Components/RigidBody.h"
#include "Vantor/ECS/Components/Transform.h"
#include "Vantor/ECS/ECSManager.h"
#include "Vantor/ECS/Entity.h"
#include "Vantor/Graphics/LineBatch.h"
#include "support/EngineTest.h"
#include "support/TestSupport.h"

namespace NavTest
{
    using Vantor::AI::CellCoord;
    using Vantor::AI::CellPath;
    using Vantor::AI::GridCell;
    using Vantor::AI::GridMesh;
    using Vantor::ECS::AgentState;
    using Vantor::ECS::AgentType;
    using Vantor::ECS::EntityID;
    using Vantor::ECS::NavAgent;
    using Vantor::ECS::RigidBody;
    using Vantor::ECS::Transform;
    using V3 = vek::Vector3<float>;

    class NavFixture : public VantorTest::EngineTest
    {
    protected:
        NavFixture() : EngineTest(VantorTest::EngineLevel::Pool) {}

        void SetUp() override
        {
            EngineTest::SetUp();
            Vantor::AI::NavDebugDraw = false;
            Vantor::AI::NavDebugLines::SetTarget(&m_Lines);
            VantorTest::Log().Clear();
        }

        void TearDown() override
        {
            Vantor::AI::NavDebugDraw = false;
            Vantor::AI::NavDebugLines::SetTarget(nullptr);
            m_Entities.clear();
            EngineTest::TearDown();
        }

        static GridMesh& Grid() { return *Vantor::AI::g_GridMesh; }
        static Vantor::ECS::ComponentManager& Components()
        {
            return Vantor::ECS::g_ECSManager->GetComponentManager();
        }

        // An entity with a Transform at the point.
        EntityID Make(const V3& at)
        {
            m_Entities.emplace_back("Nav");
            Vantor::ECS::Entity& entity = m_Entities.back();
            entity.GetComponent<Transform>()->Translation = at;
            return entity.ID;
        }

        // An entity with a Transform, the agent and (unless told otherwise) a
        // body, both at the point.
        EntityID MakeAgent(const V3& at, NavAgent agent = {}, bool withBody = true)
        {
            const EntityID id = Make(at);
            m_Entities.back().AddComponent(std::move(agent));
            if (withBody)
            {
                RigidBody body;
                body.Position = at;
                m_Entities.back().AddComponent(body);
            }
            return id;
        }

        // (row, column) of every cell of a path, in its order.
        static std::vector<CellCoord> Coords(const CellPath& path)
        {
            std::vector<CellCoord> coords;
            for (const GridCell* cell : path)
                coords.push_back(CoordOf(cell));
            return coords;
        }

        static CellCoord CoordOf(const GridCell* cell)
        {
            auto& cells = Grid().cells;
            for (std::size_t r = 0; r < cells.size(); ++r)
                if (!cells[r].empty() && cell >= cells[r].data() && cell < cells[r].data() + cells[r].size())
                    return {static_cast<int32_t>(r), static_cast<int32_t>(cell - cells[r].data())};
            ADD_FAILURE() << "cell outside the grid";
            return {-1, -1};
        }

        static GridCell& Cell(int32_t row, int32_t column) { return Grid().cells[row][column]; }

        // What navigation drew this test.
        gv::LineBatch m_Lines;

    private:
        std::vector<Vantor::ECS::Entity> m_Entities;
    };
}

namespace Vantor::AI
{
    inline void PrintTo(const CellCoord& coord, std::ostream* out)
    {
        *out << "(" << coord.row << ", " << coord.column << ")";
    }
}
