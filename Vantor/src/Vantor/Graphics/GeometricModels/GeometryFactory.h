#pragma once

#include <cstdint>
#include <vector>

#include <glm/glm.hpp>

#include "Platform/OpenGL/VertexArray.h"
#include "Platform/OpenGL/VertexBuffer.h"

namespace gv
{
    // A mesh on the CPU: one array per attribute, all of the vertex count, and
    // three indices per triangle, counter-clockwise seen from the front.
    struct Model
    {
        std::vector<glm::vec3> positions;
        std::vector<glm::vec2> texCoords;
        std::vector<glm::vec3> normals;
        std::vector<glm::vec3> tangents;
        std::vector<glm::vec3> bitangents;
        std::vector<uint32_t> indices;
    };

    // A model on the GPU: one vertex buffer holding the attribute blocks one
    // after another (positions, texture coordinates, normals, tangents,
    // bitangents; 56 bytes per vertex in all), read as attributes 0 to 4 of
    // the vertex array, and the indices in their own buffer, which is the
    // vertex array's element buffer. Needs the GL context.
    struct Mesh
    {
        explicit Mesh(const Model& model);

        VertexArray vertexArray;
        VertexBuffer vertexBuffer;
        VertexBuffer indexBuffer;
        uint32_t indexCount = 0;
    };

    // The unit quad in the plane z = 0, corners at +-0.5, facing +z: 4
    // vertices, texture coordinates (0, 0) at the bottom left, 6 indices.
    Model CreateQuad();
    // The unit sphere as a 17 x 17 grid of vertices (16 x 16 cells) running
    // from the bottom pole (v = 0) to the top pole (v = 1): 289 vertices, 1536
    // indices.
    Model CreateSphere();

    // The model's mesh (made in place: meshes are neither copied nor moved).
    Mesh CreateMesh(const Model& model);

    // Asserts "Vertices are of different sizes!" unless the five attribute
    // arrays have one length.
    void AssertVertexCount(const Model& model);

    // Two triangles per cell of a grid of rows x columns cells whose
    // (rows + 1) x (columns + 1) vertices are numbered row by row.
    std::vector<uint32_t> GenerateGridIndices(uint32_t rows, uint32_t columns);
}
