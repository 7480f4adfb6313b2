/*
 * Gathers the frame's debug lines and boxes into three CPU lists and draws them with one indirect
 * multi-draw. Each Add call appends positions, and through AddCommand one colour and one arrays
 * command whose first vertex is the running vertex counter. Upload copies the lists into the GL
 * buffers; the first Upload also creates those buffers and the vertex array. Draw then issues
 * every command over them. The counter must grow by exactly the vertices each Add appended, or
 * later commands start at the wrong vertex.
 */
#include "Vantor/Graphics/LineBatch.h"

#include <cmath>
#include <limits>

#include "Platform/OpenGL/VertexArray.h"
#include "Platform/OpenGL/VertexBufferLayout.h"

namespace gv
{
    // Positions per vertex (attribute 0); colours per instance (attribute 1),
    // so that command k, whose base instance is k, draws with colour k.
    struct LineBatch::Buffers
    {
        VertexArray vertexArray;
        VertexBuffer positions;
        VertexBuffer colours;
        VertexBuffer commands;

        Buffers()
        {
            positions.Allocate(0, nullptr, BufferType::Array);
            colours.Allocate(0, nullptr, BufferType::Array);
            commands.Allocate(0, nullptr, BufferType::DrawIndirect);
            vertexArray.AddBuffer(positions, VertexBufferLayout::Planar({ElementType::Float3}));
            // The colour layout's attribute indices run from here to nextAttribute, and each of
            // them gets divisor 1; the position attribute keeps divisor 0.
            const uint32_t firstColour = vertexArray.nextAttribute;
            vertexArray.AddBuffer(colours, VertexBufferLayout::Interleaved({ElementType::Float4}));
            for (uint32_t attribute = firstColour; attribute < vertexArray.nextAttribute; ++attribute)
                glVertexArrayBindingDivisor(vertexArray.vertexArray, attribute, 1);
        }
    };

    LineBatch::LineBatch() = default;
    LineBatch::~LineBatch() = default;

    void LineBatch::AddLine(const Line& line, const glm::vec4& colour)
    {
        m_Positions.push_back(line.start);
        m_Positions.push_back(line.end);
        // The command is added before the counter grows, so its first vertex is the counter's old
        // value: after one full box (24 vertices) a line's command starts at 24.
        AddCommand(2, colour);
        m_VertexCounter += 2;
    }

    void LineBatch::AddBox(const Box& box, const glm::vec4& colour)
    {
        const glm::vec3& a = box.corner0;
        const glm::vec3& b = box.corner1;
        AddRectangle(a, b, a.z);
        AddCommand(8, colour);
        // The epsilon is absolute (about 1.2e-7), so only corners whose z values are nearly equal
        // count as flat.
        if (std::abs(a.z - b.z) < std::numeric_limits<float>::epsilon())
        {
            m_VertexCounter += 8;
            return;
        }

        AddRectangle(a, b, b.z);
        const glm::vec3 vertical[] = {
            {a.x, a.y, a.z}, {a.x, a.y, b.z}, {b.x, a.y, a.z}, {b.x, a.y, b.z},
            {a.x, b.y, a.z}, {a.x, b.y, b.z}, {b.x, b.y, a.z}, {b.x, b.y, b.z},
        };
        m_Positions.insert(m_Positions.end(), std::begin(vertical), std::end(vertical));
        // back() is the command AddCommand just appended, widened to cover the top rectangle and
        // the vertical edges written since.
        m_Commands.back().count = 24;
        m_VertexCounter += 24;
    }

    void LineBatch::Clear()
    {
        m_Positions.clear();
        m_Colours.clear();
        m_Commands.clear();
        m_VertexCounter = 0;
    }

    void LineBatch::Upload()
    {
        if (!m_Buffers)
            m_Buffers = Vantor::CreateScope<Buffers>();
        AllocateList(m_Buffers->positions, BufferType::Array, m_Positions);
        AllocateList(m_Buffers->colours, BufferType::Array, m_Colours);
        AllocateList(m_Buffers->commands, BufferType::DrawIndirect, m_Commands);
    }

    void LineBatch::Draw() const
    {
        if (m_Buffers)
            DrawArraysIndirect(PrimitiveType::Lines, m_Buffers->vertexArray, m_Buffers->commands);
    }

    const VertexBuffer* LineBatch::GetIndirectBuffer() const
    {
        return m_Buffers ? &m_Buffers->commands : nullptr;
    }

    void LineBatch::AddCommand(uint32_t count, const glm::vec4& colour)
    {
        m_Colours.push_back(colour);
        // baseInstance is read before the push, so it is the new command's own index. A colour is
        // pushed with every command, so colour k and command k stay paired.
        m_Commands.push_back({.count = count,
                              .instanceCount = 1,
                              .first = static_cast<uint32_t>(m_VertexCounter),
                              .baseInstance = static_cast<uint32_t>(m_Commands.size())});
    }

    void LineBatch::AddRectangle(const glm::vec3& corner0, const glm::vec3& corner1, float z)
    {
        const float x0 = corner0.x, y0 = corner0.y, x1 = corner1.x, y1 = corner1.y;
        // Read in pairs by line drawing: the two edges along x at y0 and y1, then the two edges
        // along y at x0 and x1.
        const glm::vec3 edges[] = {
            {x0, y0, z}, {x1, y0, z}, {x0, y1, z}, {x1, y1, z},
            {x0, y0, z}, {x0, y1, z}, {x1, y0, z}, {x1, y1, z},
        };
        m_Positions.insert(m_Positions.end(), std::begin(edges), std::end(edges));
    }
}
