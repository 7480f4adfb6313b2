#pragma once

#include <cstdint>

#include <glad/gl.h>

namespace gv
{
    class VertexArray;
    class VertexBuffer;

    // The binding target a buffer is used with.
    enum class BufferType : int32_t
    {
        Array = 0,
        AtomicCounter = 1,
        CopyRead = 2,
        CopyWrite = 3,
        DispatchIndirect = 4,
        DrawIndirect = 5,
        PixelPack = 6,
        PixelUnpack = 7,
        Query = 8,
        ShaderStorage = 9,
        Texture = 10,
        TransformFeedback = 11,
        Uniform = 12,
    };

    enum class BlendFactor : int32_t
    {
        Zero = 0,
        One = 1,
        SrcColor = 2,
        OneMinusSrcColor = 3,
        DstColor = 4,
        OneMinusDstColor = 5,
        SrcAlpha = 6,
        OneMinusSrcAlpha = 7,
        DstAlpha = 8,
        OneMinusDstAlpha = 9,
        ConstantColor = 10,
        OneMinusConstantColor = 11,
        ConstantAlpha = 12,
        OneMinusConstantAlpha = 13,
    };

    enum class PrimitiveType : int32_t
    {
        Points = 0,
        LineStrip = 1,
        LineLoop = 2,
        Lines = 3,
        TriangleStrip = 4,
        TriangleFan = 5,
        Triangles = 6,
    };

    enum class DepthFunction : int32_t
    {
        Never = 0,
        Less = 1,
        Equal = 2,
        LessEqual = 3,
        Greater = 4,
        NotEqual = 5,
        GreaterEqual = 6,
        Always = 7,
    };

    // The stage of one shader source text.
    enum class ShaderStage : int32_t
    {
        Vertex = 0,
        Fragment = 1,
        Geometry = 2,
        TessControl = 3,
        TessEvaluation = 4,
        Compute = 5,
    };

    // Indirect command records as OpenGL reads them.
    struct DrawElementsIndirectCommand
    {
        uint32_t count = 0;
        uint32_t instanceCount = 0;
        uint32_t firstIndex = 0;
        int32_t baseVertex = 0;
        uint32_t baseInstance = 0;
    };
    static_assert(sizeof(DrawElementsIndirectCommand) == 20);

    struct DrawArraysIndirectCommand
    {
        uint32_t count = 0;
        uint32_t instanceCount = 0;
        uint32_t first = 0;
        uint32_t baseInstance = 0;
    };
    static_assert(sizeof(DrawArraysIndirectCommand) == 16);

    // Translations into GL constants. A value outside its table is a
    // programming error: a debug assertion fails and the constant of the
    // table's value 0 is returned.
    GLenum ToGLBufferTarget(BufferType type);
    GLenum ToGLBlendFactor(BlendFactor factor);
    GLenum ToGLPrimitive(PrimitiveType primitive);
    GLenum ToGLDepthFunction(DepthFunction function);
    GLenum ToGLShaderStage(ShaderStage stage);

    // One multi-draw of indexed triangles (unsigned 32-bit indices) with the
    // commands of the indirect buffer, read from its start, 20 bytes each.
    // An indirect buffer of recorded size 0 draws and binds nothing. Leaves
    // no vertex array, element buffer or indirect buffer bound.
    void DrawElementsIndirect(const VertexArray& vertexArray, const VertexBuffer& indexBuffer,
                              const VertexBuffer& indirectBuffer);
    // One multi-draw of the primitive with the commands of the indirect
    // buffer, 16 bytes each; nothing for a buffer of recorded size 0.
    void DrawArraysIndirect(PrimitiveType primitive, const VertexArray& vertexArray,
                            const VertexBuffer& indirectBuffer);
}
