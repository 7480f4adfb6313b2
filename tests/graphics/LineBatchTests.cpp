/*
 * Checks LineBatch's CPU side without any GL calls. Each AddLine or AddBox appends its vertex
 * pairs to one position array, adds one colour and adds one indirect command. That command's first
 * is the running vertex counter and its baseInstance is the index of its colour. A box flat in z
 * gives four edges, 8 vertices, and any other box gives twelve edges, 24 vertices. Clear resets
 * everything to vertex zero.
 */
#include <gtest/gtest.h>

#include "GraphicsTestSupport.h"

#include <vector>

#include "Vantor/Graphics/LineBatch.h"

using ArraysCommand = gv::DrawArraysIndirectCommand;
using gv::LineBatch;

namespace
{
    const glm::vec4 kRed{1.0f, 0.0f, 0.0f, 1.0f};
    const glm::vec4 kGreen{0.0f, 1.0f, 0.0f, 1.0f};
}

TEST(LineBatch, LineAndFlatBoxGiveTwoCommandsInOrder)
{
    LineBatch batch;
    batch.AddLine({.start = {1, 2, 3}, .end = {4, 5, 6}}, kRed);
    batch.AddBox({.corner0 = {0, 0, 2}, .corner1 = {1, 3, 2}}, kGreen);

    EXPECT_EQ(batch.GetVertexCounter(), 10);
    // The box's command starts at vertex 2, after the line's two, with baseInstance 1 for the
    // second colour.
    const std::vector<ArraysCommand> commands = {{2, 1, 0, 0}, {8, 1, 2, 1}};
    EXPECT_EQ(batch.GetCommands(), commands);
    EXPECT_EQ(batch.GetColours(), (std::vector<glm::vec4>{kRed, kGreen}));
    const std::vector<glm::vec3> positions = {
        {1, 2, 3}, {4, 5, 6},                                           // the line
        {0, 0, 2}, {1, 0, 2}, {0, 3, 2}, {1, 3, 2}, {0, 0, 2}, {0, 3, 2}, {1, 0, 2}, {1, 3, 2}, // the rectangle
    };
    EXPECT_EQ(batch.GetPositions(), positions);
}

TEST(LineBatch, BoxThatIsNotFlatGivesAllTwelveEdges)
{
    struct Case
    {
        const char* Name;
        float Z1;
        int32_t Vertices;
    };
    // Z1 is corner1.z against corner0.z = 0; only the case smaller than the one named at epsilon
    // falls back to 8 vertices, and a negative difference still counts as not flat.
    const Case cases[] = {
        {.Name = "half apart", .Z1 = 0.5f, .Vertices = 24},
        {.Name = "below epsilon", .Z1 = 1e-7f, .Vertices = 8},
        {.Name = "at epsilon", .Z1 = 1.1920929e-7f, .Vertices = 24},
        {.Name = "z1 below z0", .Z1 = -2.0f, .Vertices = 24},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.Name);
        LineBatch batch;
        batch.AddLine({.start = {0, 0, 0}, .end = {1, 1, 1}}, kRed);
        batch.AddBox({.corner0 = {0, 0, 0}, .corner1 = {1, 2, c.Z1}}, kGreen);

        EXPECT_EQ(batch.GetVertexCounter(), 2 + c.Vertices);
        EXPECT_EQ(batch.GetPositions().size(), static_cast<size_t>(2 + c.Vertices));
        ASSERT_EQ(batch.GetCommands().size(), 2u);
        EXPECT_EQ(batch.GetCommands()[1], (ArraysCommand{static_cast<uint32_t>(c.Vertices), 1, 2, 1}));
    }

    LineBatch batch;
    batch.AddBox({.corner0 = {0, 0, 0}, .corner1 = {1, 2, 0.5f}}, kGreen);
    // The four edges of the z = 0 rectangle, the same four at z1, then the four edges joining
    // them, each as a vertex pair.
    const std::vector<glm::vec3> positions = {
        {0, 0, 0}, {1, 0, 0}, {0, 2, 0}, {1, 2, 0}, {0, 0, 0}, {0, 2, 0}, {1, 0, 0}, {1, 2, 0},
        {0, 0, 0.5f}, {1, 0, 0.5f}, {0, 2, 0.5f}, {1, 2, 0.5f}, {0, 0, 0.5f}, {0, 2, 0.5f}, {1, 0, 0.5f}, {1, 2, 0.5f},
        {0, 0, 0}, {0, 0, 0.5f}, {1, 0, 0}, {1, 0, 0.5f}, {0, 2, 0}, {0, 2, 0.5f}, {1, 2, 0}, {1, 2, 0.5f},
    };
    EXPECT_EQ(batch.GetPositions(), positions);
}

TEST(LineBatch, ClearStartsTheNextFrameAtVertexZero)
{
    LineBatch batch;
    batch.AddBox({.corner0 = {0, 0, 0}, .corner1 = {1, 1, 1}}, kRed);
    batch.Clear();
    EXPECT_TRUE(batch.GetPositions().empty());
    EXPECT_TRUE(batch.GetColours().empty());
    EXPECT_TRUE(batch.GetCommands().empty());
    EXPECT_EQ(batch.GetVertexCounter(), 0);

    batch.AddLine({.start = {0, 0, 0}, .end = {1, 0, 0}}, kGreen);
    // After Clear the first command starts at vertex 0 again.
    EXPECT_EQ(batch.GetCommands(), (std::vector<ArraysCommand>{{2, 1, 0, 0}}));
}
