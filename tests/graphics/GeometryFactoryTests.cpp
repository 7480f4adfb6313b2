/*
 * Checks the geometry factory's CPU-side models. It covers the index pattern of a rows-by-columns
 * grid, the quad's vertices and frames, and the unit sphere's counts, poles and per-vertex tangent
 * frames. It also checks that attribute arrays of unequal length trip the engine's assertion.
 * AttributeBytes sums the five attribute arrays at their glm sizes, which is the vertex buffer
 * size DrawTests expects for the same models.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "support/TestSupport.h"
#include "Vantor/Graphics/GeometricModels/GeometryFactory.h"

namespace
{
    size_t AttributeBytes(const gv::Model& model)
    {
        return model.positions.size() * sizeof(glm::vec3) + model.texCoords.size() * sizeof(glm::vec2) +
               model.normals.size() * sizeof(glm::vec3) + model.tangents.size() * sizeof(glm::vec3) +
               model.bitangents.size() * sizeof(glm::vec3);
    }
}

TEST(GeometryFactory, GridIndicesOfSmallGrids)
{
    struct Case
    {
        uint32_t Rows, Columns;
        std::vector<uint32_t> Indices;
    };
    // Over a vertex grid of width W = columns + 1, each cell with lower-left vertex v gives v,
    // v+1, v+W+1 and v+W+1, v+W, v; for 1 x 1, W = 2 gives 0, 1, 3, 3, 2, 0, and zero rows give no
    // indices.
    const Case cases[] = {
        {.Rows = 0, .Columns = 3, .Indices = {}},
        {.Rows = 1, .Columns = 1, .Indices = {0, 1, 3, 3, 2, 0}},
        // 2 x 3 cells over 3 rows of 4 vertices.
        {.Rows = 2,
         .Columns = 3,
         .Indices = {0, 1, 5, 5, 4, 0, 1, 2, 6, 6, 5, 1, 2, 3, 7, 7, 6, 2,
                     4, 5, 9, 9, 8, 4, 5, 6, 10, 10, 9, 5, 6, 7, 11, 11, 10, 6}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.Rows << " x " << c.Columns);
        EXPECT_EQ(gv::GenerateGridIndices(c.Rows, c.Columns), c.Indices);
    }
}

TEST(GeometryFactory, QuadCountsAndLayout)
{
    const gv::Model quad = gv::CreateQuad();
    EXPECT_EQ(quad.positions.size(), 4u);
    EXPECT_EQ(quad.indices, (std::vector<uint32_t>{0, 1, 3, 3, 2, 0}));
    EXPECT_EQ(AttributeBytes(quad), 224u);
    EXPECT_EQ(quad.positions.size() * sizeof(glm::vec3), 48u); // texture coordinates start here
    EXPECT_EQ(quad.positions, (std::vector<glm::vec3>{{-0.5f, -0.5f, 0}, {0.5f, -0.5f, 0}, {-0.5f, 0.5f, 0}, {0.5f, 0.5f, 0}}));
    EXPECT_EQ(quad.texCoords, (std::vector<glm::vec2>{{0, 0}, {1, 0}, {0, 1}, {1, 1}}));
    for (size_t i = 0; i < 4; ++i)
    {
        EXPECT_EQ(quad.normals[i], glm::vec3(0, 0, 1));
        EXPECT_EQ(quad.tangents[i], glm::vec3(1, 0, 0));
        EXPECT_EQ(quad.bitangents[i], glm::vec3(0, 1, 0));
    }
}

TEST(GeometryFactory, SphereCountsAndFrames)
{
    const gv::Model sphere = gv::CreateSphere();
    // 289 = 17 x 17 vertices for a 16 x 16 grid, and 16 * 16 * 6 = 1536 indices.
    EXPECT_EQ(sphere.positions.size(), 289u);
    EXPECT_EQ(sphere.indices.size(), 1536u);
    EXPECT_EQ(AttributeBytes(sphere), 56u * 289u);
    EXPECT_EQ(sphere.indices, gv::GenerateGridIndices(16, 16));

    EXPECT_NEAR(sphere.positions.front().y, -1.0f, 1e-6f); // v = 0 at the bottom pole
    EXPECT_NEAR(sphere.positions.back().y, 1.0f, 1e-6f);
    // Index 17 * 8 + 4 is row 8, column 4 of the 17-wide grid, so u = 4/16 = 0.25 and v = 8/16 =
    // 0.5, on the equator at (1, 0, 0).
    EXPECT_EQ(sphere.texCoords[17 * 8 + 4], glm::vec2(0.25f, 0.5f));
    EXPECT_NEAR(glm::distance(sphere.positions[17 * 8 + 4], glm::vec3(1, 0, 0)), 0.0f, 1e-6f); // theta 90 deg
    for (size_t i = 0; i < sphere.positions.size(); ++i)
    {
        SCOPED_TRACE(i);
        EXPECT_NEAR(glm::length(sphere.positions[i]), 1.0f, 1e-5f);
        EXPECT_NEAR(glm::length(sphere.tangents[i]), 1.0f, 1e-5f); // no zero tangent, poles included
        EXPECT_NEAR(glm::dot(sphere.tangents[i], sphere.normals[i]), 0.0f, 1e-5f);
        // Exact equality: the stored bitangent must be exactly cross(tangent, normal).
        EXPECT_EQ(sphere.bitangents[i], glm::cross(sphere.tangents[i], sphere.normals[i]));
    }
}

TEST(GeometryFactory, AttributeArraysOfDifferentLengthsAssert)
{
    gv::Model model = gv::CreateQuad();
    EXPECT_NO_THROW(gv::AssertVertexCount(model));
    model.bitangents.pop_back();
    // The failed assertion is expected to surface as VantorTest::AssertionStop.
    EXPECT_THROW(gv::AssertVertexCount(model), VantorTest::AssertionStop);
}
