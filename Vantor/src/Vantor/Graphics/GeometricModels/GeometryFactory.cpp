/*
 * Builds the CPU models of a unit quad and a unit sphere, and uploads a model into GPU buffers.
 * Both generators emit their vertices row by row on a grid and take their triangles from
 * GenerateGridIndices. Each then calls AssertVertexCount, which asserts that the five attribute
 * arrays have one length. The Mesh constructor writes those arrays one after another into a single
 * vertex buffer and describes them to the vertex array in the same order. It then makes the index
 * buffer the vertex array's element buffer, so a later indexed draw needs only the vertex array
 * bound.
 */
#include "Vantor/Graphics/GeometricModels/GeometryFactory.h"

#include <cmath>
#include <utility>

#include "Platform/OpenGL/VertexBufferLayout.h"
#include "Vantor/Assert.h"

namespace gv
{
    namespace
    {
        const float kPi = 3.1415927f;
        // Sphere grid: cells per side and the step of u and v between vertices.
        const uint32_t kSphereCells = 16;
        // Must stay 1 / kSphereCells: sixteen steps of 0.0625 reach exactly 1.0, so the last row
        // lands on the top pole and the last column closes the seam.
        const float kSphereStep = 0.0625f;

        // The tangent of a sphere normal: the longer of two vectors
        // perpendicular to it, so that neither pole gives a zero vector.
        glm::vec3 SphereTangent(const glm::vec3& normal)
        {
            const glm::vec3 a(normal.y, -normal.x, 0.0f);
            const glm::vec3 b(-normal.z, 0.0f, normal.x);
            // At the top pole, normal (0, 1, 0) gives a = (1, 0, 0) and b = (0, 0, 0), so a is
            // taken. On the equator facing +z, normal (0, 0, 1) gives a = (0, 0, 0) and b = (-1,
            // 0, 0), so b is taken.
            return glm::normalize(glm::length(a) > glm::length(b) ? a : b);
        }
    }

    // Each row holds columns + 1 vertices, so cell (r, c) has its first vertex at a = r * (columns
    // + 1) + c. Its triangles are (a, a+1, a+columns+2) and (a+columns+2, a+columns+1, a). With
    // rows = columns = 1 this gives {0, 1, 3, 3, 2, 0}; zero rows or columns give an empty list.
    std::vector<uint32_t> GenerateGridIndices(uint32_t rows, uint32_t columns)
    {
        std::vector<uint32_t> indices;
        indices.reserve(static_cast<size_t>(rows) * columns * 6);
        for (uint32_t r = 0; r < rows; ++r)
            for (uint32_t c = 0; c < columns; ++c)
            {
                const uint32_t a = r * (columns + 1) + c;
                indices.insert(indices.end(), {a, a + 1, a + columns + 2, a + columns + 2, a + columns + 1, a});
            }
        return indices;
    }

    // Only the attribute arrays are compared; the index list is checked neither for length nor for
    // range.
    void AssertVertexCount(const Model& model)
    {
        const size_t count = model.positions.size();
        VANTOR_ASSERT(model.texCoords.size() == count && model.normals.size() == count &&
                          model.tangents.size() == count && model.bitangents.size() == count,
                      "Vertices are of different sizes!");
    }

    Model CreateQuad()
    {
        Model model;
        // i walks rows (y) and j walks columns (x), giving vertex 0 at (-0.5, -0.5), 1 at (0.5,
        // -0.5), 2 at (-0.5, 0.5) and 3 at (0.5, 0.5). This is the numbering GenerateGridIndices
        // expects, so triangle (0, 1, 3) runs counter-clockwise seen from +z.
        for (int i = 0; i <= 1; ++i)
            for (int j = 0; j <= 1; ++j)
            {
                const float x = static_cast<float>(j);
                const float y = static_cast<float>(i);
                model.positions.emplace_back(x - 0.5f, y - 0.5f, 0.0f);
                model.texCoords.emplace_back(x, y);
                model.normals.emplace_back(0.0f, 0.0f, 1.0f);
                model.tangents.emplace_back(1.0f, 0.0f, 0.0f);
                model.bitangents.emplace_back(0.0f, 1.0f, 0.0f);
            }
        model.indices = GenerateGridIndices(1, 1);
        AssertVertexCount(model);
        return model;
    }

    Model CreateSphere()
    {
        Model model;
        // Row i sets v and the latitude phi from -pi/2 to +pi/2; column j sets u and the longitude
        // theta from 0 to 2 pi. Column 16 therefore repeats column 0's positions with u = 1
        // instead of 0. Example: i = 8, j = 4 gives v = 0.5, phi = 0, u = 0.25, theta = pi/2 and
        // the position (1, 0, 0).
        for (uint32_t i = 0; i <= kSphereCells; ++i)
            for (uint32_t j = 0; j <= kSphereCells; ++j)
            {
                const float v = static_cast<float>(i) * kSphereStep;
                const float u = static_cast<float>(j) * kSphereStep;
                const float phi = (v - 0.5f) * kPi;
                const float theta = u * 2.0f * kPi;
                const glm::vec3 position(std::cos(phi) * std::sin(theta), std::sin(phi),
                                         std::cos(phi) * std::cos(theta));
                const glm::vec3 normal = glm::normalize(position);
                const glm::vec3 tangent = SphereTangent(normal);
                model.positions.push_back(position);
                model.texCoords.emplace_back(u, v);
                model.normals.push_back(normal);
                model.tangents.push_back(tangent);
                model.bitangents.push_back(glm::cross(tangent, normal));
            }
        model.indices = GenerateGridIndices(kSphereCells, kSphereCells);
        AssertVertexCount(model);
        return model;
    }

    Mesh::Mesh(const Model& model)
    {
        // The blocks in attribute order, each as (bytes, data).
        const std::pair<size_t, const void*> blocks[] = {
            {model.positions.size() * sizeof(glm::vec3), model.positions.data()},
            {model.texCoords.size() * sizeof(glm::vec2), model.texCoords.data()},
            {model.normals.size() * sizeof(glm::vec3), model.normals.data()},
            {model.tangents.size() * sizeof(glm::vec3), model.tangents.data()},
            {model.bitangents.size() * sizeof(glm::vec3), model.bitangents.data()},
        };
        size_t total = 0;
        for (const auto& [bytes, data] : blocks)
            total += bytes;
        // For the 4-vertex quad the blocks are 48, 32, 48, 48 and 48 bytes at offsets 0, 48, 80,
        // 128 and 176, 224 bytes in all. The store is first allocated empty at the total size,
        // then each block is written at its running offset.
        vertexBuffer.Allocate(static_cast<int32_t>(total), nullptr, BufferType::Array);
        size_t offset = 0;
        for (const auto& [bytes, data] : blocks)
        {
            vertexBuffer.UploadRange(static_cast<int32_t>(offset), static_cast<int32_t>(bytes), data);
            offset += bytes;
        }
        // The element list must stay in the order of blocks: both describe the same buffer.
        vertexArray.AddBuffer(vertexBuffer,
                              VertexBufferLayout::Planar({ElementType::Float3, ElementType::Float2, ElementType::Float3,
                                                          ElementType::Float3, ElementType::Float3}));

        // Indices never change: static-draw usage.
        indexCount = static_cast<uint32_t>(model.indices.size());
        glNamedBufferData(indexBuffer.buffer, static_cast<GLsizeiptr>(indexCount * sizeof(uint32_t)),
                          model.indices.data(), GL_STATIC_DRAW);
        indexBuffer.size = static_cast<int32_t>(indexCount * sizeof(uint32_t));
        glVertexArrayElementBuffer(vertexArray.vertexArray, indexBuffer.buffer);
    }

    Mesh CreateMesh(const Model& model)
    {
        return Mesh(model);
    }
}
