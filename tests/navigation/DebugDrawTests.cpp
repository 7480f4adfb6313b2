/*
 * Checks what the navigation code draws into the fixture's line batch m_Lines. The grid draws its
 * cell edges when its own debug flag is set, searches draw their paths and baking draws agent
 * boxes when Vantor::AI::NavDebugDraw is set, and NavAgentSystem::OnRender draws all of these
 * together. Assertions read the batch's commands, positions and colours: a command whose count is
 * 2 is a single segment, and larger counts are boxes. Positions assume the fixture's 4 by 4 grid
 * of cells with half size 1, starting at the origin. The last test checks that grid creation and
 * drawing each record a profiling scope.
 */
#include "NavTestSupport.h"

#include "Vantor/Systems/NavAgentSystem.h"
#include "support/ProfileOutline.h"

using namespace NavTest;

namespace
{
    using DebugDrawTest = NavFixture;

    const glm::vec4 kGreen{0.0f, 1.0f, 0.0f, 1.0f};
    const glm::vec4 kBlue{0.0f, 0.0f, 1.0f, 1.0f};
    const glm::vec4 kYellow{1.0f, 1.0f, 0.0f, 1.0f};

    // The first corner of each box, as the batch's rectangle at z0 starts with it.
    std::vector<glm::vec3> BoxCorners(const gv::LineBatch& lines)
    {
        std::vector<glm::vec3> corners;
        for (const auto& command : lines.GetCommands())
            if (command.count != 2)
                corners.push_back(lines.GetPositions()[command.first]);
        return corners;
    }
}

TEST_F(DebugDrawTest, TheGridDrawsTwoEdgesOfEveryCellThatIsNotAWall)
{
    Grid().DebugDraw();
    EXPECT_TRUE(m_Lines.GetCommands().empty()); // debug is off

    Grid().debug = true;
    Cell(1, 2).kind = AgentType::WALL;
    Grid().DebugDraw();
    // Each cell's edges lie at its centre plus or minus its half size. Cell (0, 1), centred at x
    // 2, gives its left edge at x 1, running from z 1 to z -1.
    ASSERT_EQ(m_Lines.GetCommands().size(), 30u); // 15 cells, 2 lines each
    EXPECT_EQ(m_Lines.GetColours(), std::vector<glm::vec4>(30, kGreen));
    // Cell (0, 1) at (2, 0, 0): its left edge, then its near edge.
    const std::vector<glm::vec3>& p = m_Lines.GetPositions();
    EXPECT_EQ(p[4], glm::vec3(1.0f, 0.0f, 1.0f));
    EXPECT_EQ(p[5], glm::vec3(1.0f, 0.0f, -1.0f));
    EXPECT_EQ(p[6], glm::vec3(3.0f, 0.0f, -1.0f));
    EXPECT_EQ(p[7], glm::vec3(1.0f, 0.0f, -1.0f));
    // The wall cell at (4, 0, 2) leaves out its left edge; its neighbour's is drawn.
    auto drawn = [&](const glm::vec3& from, const glm::vec3& to) {
        for (std::size_t i = 0; i + 1 < p.size(); i += 2)
            if (p[i] == from && p[i + 1] == to)
                return true;
        return false;
    };
    EXPECT_FALSE(drawn({3.0f, 0.0f, 3.0f}, {3.0f, 0.0f, 1.0f}));
    EXPECT_TRUE(drawn({1.0f, 0.0f, 3.0f}, {1.0f, 0.0f, 1.0f}));
}

TEST_F(DebugDrawTest, SearchesDrawTheirPathsWhileNavigationDebugIsOn)
{
    GridMesh& grid = Grid();
    grid.Search(Cell(0, 0), Cell(2, 2));
    EXPECT_TRUE(m_Lines.GetCommands().empty());

    Vantor::AI::NavDebugDraw = true;
    grid.Search(Cell(0, 0), Cell(2, 2));
    // The path runs from the goal back to the start, one segment per step. The two diagonal steps
    // from (4, 0, 4) to (0, 0, 0) give four positions.
    EXPECT_EQ(m_Lines.GetPositions(), (std::vector<glm::vec3>{{4, 0, 4}, {2, 0, 2}, {2, 0, 2}, {0, 0, 0}}));
    EXPECT_EQ(m_Lines.GetColours(), std::vector<glm::vec4>(2, kGreen));
    // A search that reaches nothing draws nothing.
    grid.Search(Cell(1, 1), Cell(1, 1));
    EXPECT_EQ(m_Lines.GetCommands().size(), 2u);
}

TEST_F(DebugDrawTest, BakingDrawsEachAgentsBoundsOnce)
{
    NavAgent agent;
    agent.Bounds = {1.5f, 0.5f};
    agent.Offset = {0.0f, 2.0f, 1.0f};
    Grid().agents = {MakeAgent({2.0f, 1.0f, 2.0f}, agent)};
    Grid().Bake(Components());
    // The agent at (2, 1, 2) plus offset (0, 2, 1) centres its box at (2, 3, 3). Half sizes 1.5 in
    // x and 0.5 in z give a first corner of (0.5, 3, 3.5) and a second of (3.5, 3, 3.5). The box
    // is 24 positions, that is, 12 edges.
    ASSERT_EQ(m_Lines.GetCommands().size(), 1u);
    EXPECT_EQ(m_Lines.GetColours()[0], kYellow);
    EXPECT_EQ(m_Lines.GetCommands()[0].count, 24u);
    EXPECT_EQ(m_Lines.GetPositions()[0], glm::vec3(0.5f, 3.0f, 3.5f));
    EXPECT_EQ(m_Lines.GetPositions()[1], glm::vec3(3.5f, 3.0f, 3.5f));
}

TEST_F(DebugDrawTest, TheSystemDrawsTheGridAndWithNavigationDebugTheAgentsAndWaypoints)
{
    Vantor::ECS::NavAgentSystem system;
    NavAgent agent;
    agent.Offset = {1.0f, 0.0f, 0.0f};
    agent.Waypoints = {{4.0f, 0.5f, 4.0f}, {6.0f, 0.0f, 0.0f}};
    system.Entities.insert(MakeAgent({1.0f, 0.0f, 1.0f}, agent));
    Grid().debug = true;

    system.OnRender(0.0f, Components());
    // 16 cells with 2 edges each and no walls give 32.
    EXPECT_EQ(m_Lines.GetCommands().size(), 32u); // the grid alone

    m_Lines.Clear();
    Vantor::AI::NavDebugDraw = true;
    system.OnRender(0.0f, Components());
    ASSERT_EQ(m_Lines.GetCommands().size(), 35u);
    const std::vector<glm::vec4>& colours = m_Lines.GetColours();
    // Each box's first corner sits at its smallest x and largest z. The agent at (1, 0, 1) plus
    // offset (1, 0, 0) gives (1.5, 0, 1.5), and each waypoint's box reaches 0.2 out each way.
    EXPECT_EQ(std::vector<glm::vec4>(colours.end() - 3, colours.end()), (std::vector<glm::vec4>{kGreen, kBlue, kBlue}));
    EXPECT_EQ(BoxCorners(m_Lines),
              (std::vector<glm::vec3>{{1.5f, 0.0f, 1.5f}, {3.8f, 0.5f, 4.2f}, {5.8f, 0.0f, 0.2f}}));

    // Without a target the drawing goes nowhere.
    Vantor::AI::NavDebugLines::SetTarget(nullptr);
    system.OnRender(0.0f, Components());
    // With a null target nothing is added, so the count stays 35.
    EXPECT_EQ(m_Lines.GetCommands().size(), 35u);
}

TEST_F(DebugDrawTest, BuildingAndDrawingTheGridAreProfiledWhetherOrNotDebugIsOn)
{
    VantorTest::RecordedScopes scopes;
    Grid().CreateGrid();
    Grid().DebugDraw();
    Grid().debug = true;
    Grid().DebugDraw();
    // Each scope is recorded by name and function. DebugDraw records its scope even when debug is
    // off and it draws nothing.
    const std::string draw = "\"GridMesh DebugDraw\" / Vantor::AI::GridMesh::DebugDraw";
    EXPECT_EQ(scopes.Outline(),
              (std::vector<std::string>{"\"Create Grid\" / Vantor::AI::GridMesh::CreateGrid", draw, draw}));
}
