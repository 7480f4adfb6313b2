#pragma once

#include <cstdint>
#include <vector>

#include <glm/glm.hpp>

#include "Platform/OpenGL/Renderer.h"
#include "Platform/OpenGL/VertexBuffer.h"
#include "Vantor/Core.h"

namespace gv
{
    class VertexArray;

    // Re-creates the buffer's data store with exactly the list's bytes, so a
    // frame's upload leaves no data of an earlier frame behind.
    template <typename T>
    void AllocateList(VertexBuffer& buffer, BufferType type, const std::vector<T>& list)
    {
        buffer.Allocate(static_cast<int32_t>(list.size() * sizeof(T)), list.data(), type);
    }

    // A debug line from start to end.
    struct Line
    {
        glm::vec3 start{0.0f};
        glm::vec3 end{0.0f};
    };

    // An axis-aligned box given by two opposite corners (x0, y0, z0) and
    // (x1, y1, z1); when both lie in one plane z = z0 it is a rectangle.
    struct Box
    {
        glm::vec3 corner0{0.0f};
        glm::vec3 corner1{0.0f};
    };

    // The frame's coloured debug lines and boxes. Systems add during the frame;
    // each line or box becomes one arrays command drawing one instance whose
    // base instance is the command's own index, so command k takes colour k
    // (the colour attribute advances per instance) and no colour is stored per
    // vertex. The lists are plain memory: filling and reading them needs no GL
    // context; Upload and Draw do, and the GL objects are made by the first
    // Upload.
    class LineBatch : public Vantor::aNonCopyable
    {
    public:
        LineBatch();
        ~LineBatch();

        // Appends one segment: two vertices and one command of count 2.
        void AddLine(const Line& line, const glm::vec4& colour);
        // Appends the edges of a box as separate segments under one command:
        // the rectangle at z0 (8 vertices) when the box is flat (|z0 - z1|
        // below the float epsilon), otherwise also the rectangle at z1 and the
        // four edges joining them (24 vertices).
        void AddBox(const Box& box, const glm::vec4& colour);
        // Empties the lists and sets the vertex counter to 0; the GL buffers
        // keep the uploaded data.
        void Clear();

        // Re-creates the position, colour and command buffers with exactly
        // this frame's lists.
        void Upload();
        // Draws the uploaded lines with one multi-draw; nothing before the
        // first Upload or for a frame without lines. The caller sets the
        // program.
        void Draw() const;
        // The uploaded commands; null before the first Upload.
        const VertexBuffer* GetIndirectBuffer() const;

        const std::vector<glm::vec3>& GetPositions() const { return m_Positions; }
        const std::vector<glm::vec4>& GetColours() const { return m_Colours; }
        const std::vector<DrawArraysIndirectCommand>& GetCommands() const { return m_Commands; }
        int32_t GetVertexCounter() const { return m_VertexCounter; }

    private:
        struct Buffers;

        // Appends the colour and a command of the given count starting at the
        // vertex counter.
        void AddCommand(uint32_t count, const glm::vec4& colour);
        // Appends the four edges of the rectangle (x0..x1, y0..y1) at height z.
        void AddRectangle(const glm::vec3& corner0, const glm::vec3& corner1, float z);

        std::vector<glm::vec3> m_Positions;
        std::vector<glm::vec4> m_Colours;
        std::vector<DrawArraysIndirectCommand> m_Commands;
        int32_t m_VertexCounter = 0;
        Vantor::Scope<Buffers> m_Buffers;
    };
}
