/*
 * Turns the engine's rendering enumerations into OpenGL constants and issues indirect draws. Each
 * To* function indexes a fixed table by the enumeration's value through LookUp, so a table's row
 * order must follow the values of its enumeration. The two draw functions bind a vertex array and
 * the needed buffers, draw as many commands as fit in the indirect buffer's size, and then restore
 * the bindings to 0.
 */
#include "Platform/OpenGL/Renderer.h"

#include <array>

#include "Platform/OpenGL/EnumTable.h"
#include "Platform/OpenGL/VertexArray.h"
#include "Platform/OpenGL/VertexBuffer.h"

namespace gv
{
    GLenum ToGLBufferTarget(BufferType type)
    {
        // Row i is the target for BufferType value i. GL_ELEMENT_ARRAY_BUFFER has no row. A value
        // past 12 asserts in debug builds and yields GL_ARRAY_BUFFER.
        static constexpr std::array<GLenum, 13> table = {
            GL_ARRAY_BUFFER,          GL_ATOMIC_COUNTER_BUFFER, GL_COPY_READ_BUFFER,      GL_COPY_WRITE_BUFFER,
            GL_DISPATCH_INDIRECT_BUFFER, GL_DRAW_INDIRECT_BUFFER, GL_PIXEL_PACK_BUFFER,    GL_PIXEL_UNPACK_BUFFER,
            GL_QUERY_BUFFER,          GL_SHADER_STORAGE_BUFFER, GL_TEXTURE_BUFFER,        GL_TRANSFORM_FEEDBACK_BUFFER,
            GL_UNIFORM_BUFFER};
        return LookUp(type, table);
    }

    GLenum ToGLBlendFactor(BlendFactor factor)
    {
        // Each factor is followed by its one-minus form, so each even row starts a pair.
        static constexpr std::array<GLenum, 14> table = {
            GL_ZERO,           GL_ONE,
            GL_SRC_COLOR,      GL_ONE_MINUS_SRC_COLOR,
            GL_DST_COLOR,      GL_ONE_MINUS_DST_COLOR,
            GL_SRC_ALPHA,      GL_ONE_MINUS_SRC_ALPHA,
            GL_DST_ALPHA,      GL_ONE_MINUS_DST_ALPHA,
            GL_CONSTANT_COLOR, GL_ONE_MINUS_CONSTANT_COLOR,
            GL_CONSTANT_ALPHA, GL_ONE_MINUS_CONSTANT_ALPHA};
        return LookUp(factor, table);
    }

    GLenum ToGLPrimitive(PrimitiveType primitive)
    {
        // Rows run in enumeration order, from points at value 0 to triangles at value 6.
        static constexpr std::array<GLenum, 7> table = {GL_POINTS,         GL_LINE_STRIP,   GL_LINE_LOOP, GL_LINES,
                                                        GL_TRIANGLE_STRIP, GL_TRIANGLE_FAN, GL_TRIANGLES};
        return LookUp(primitive, table);
    }

    GLenum ToGLDepthFunction(DepthFunction function)
    {
        static constexpr std::array<GLenum, 8> table = {GL_NEVER,   GL_LESS,     GL_EQUAL,  GL_LEQUAL,
                                                        GL_GREATER, GL_NOTEQUAL, GL_GEQUAL, GL_ALWAYS};
        return LookUp(function, table);
    }

    GLenum ToGLShaderStage(ShaderStage stage)
    {
        static constexpr std::array<GLenum, 6> table = {GL_VERTEX_SHADER,       GL_FRAGMENT_SHADER,
                                                        GL_GEOMETRY_SHADER,     GL_TESS_CONTROL_SHADER,
                                                        GL_TESS_EVALUATION_SHADER, GL_COMPUTE_SHADER};
        return LookUp(stage, table);
    }

    void DrawElementsIndirect(const VertexArray& vertexArray, const VertexBuffer& indexBuffer,
                              const VertexBuffer& indirectBuffer)
    {
        // An empty buffer, or a negative size, draws nothing and changes no bindings.
        if (indirectBuffer.size <= 0)
            return;
        const GLenum indirectTarget = ToGLBufferTarget(indirectBuffer.type);
        glBindVertexArray(vertexArray.vertexArray);
        // The element-array binding is part of the vertex array's state. Binding it after the
        // vertex array attaches the index buffer to that array.
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, indexBuffer.buffer);
        glBindBuffer(indirectTarget, indirectBuffer.buffer);
        // The command count is the byte size divided by one command's size. Integer division drops
        // a partial trailing command. A null offset reads from the start of the bound indirect
        // buffer, and stride 0 means the commands are tightly packed.
        glMultiDrawElementsIndirect(GL_TRIANGLES, GL_UNSIGNED_INT, nullptr,
                                    indirectBuffer.size / static_cast<int32_t>(sizeof(DrawElementsIndirectCommand)),
                                    0);
        // The vertex array is unbound first, so the element-array unbind below leaves
        // vertexArray's index buffer in place.
        glBindVertexArray(0);
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
        glBindBuffer(indirectTarget, 0);
    }

    void DrawArraysIndirect(PrimitiveType primitive, const VertexArray& vertexArray,
                            const VertexBuffer& indirectBuffer)
    {
        if (indirectBuffer.size <= 0)
            return;
        // The buffer is bound at the target that its own type maps to.
        const GLenum indirectTarget = ToGLBufferTarget(indirectBuffer.type);
        glBindVertexArray(vertexArray.vertexArray);
        glBindBuffer(indirectTarget, indirectBuffer.buffer);
        // Unlike the element draw, the primitive here comes from the caller rather than always
        // being triangles.
        glMultiDrawArraysIndirect(ToGLPrimitive(primitive), nullptr,
                                  indirectBuffer.size / static_cast<int32_t>(sizeof(DrawArraysIndirectCommand)), 0);
        glBindVertexArray(0);
        glBindBuffer(indirectTarget, 0);
    }
}
