/*
 * Checks each translation from a gv enum to its GL constant against a hand-written table, and that
 * a value just past a table's end fails. Table bundles a trace name, the translation function and
 * its rows. ForEachTable hands each of the eight tables to a generic lambda, so the row check and
 * the out-of-range check share one list. Texture formats map to three constants each and get their
 * own row type and loops. Only constants are compared, so these are plain tests without a GL
 * context.
 */
#include <cstdint>
#include <iterator>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "Platform/OpenGL/Renderer.h"
#include "Platform/OpenGL/TextureFormatImpl.h"

using namespace gv;

namespace
{
    // One translation table: a row (value, GL constant) for each of its values.
    template <typename E>
    struct Table
    {
        const char* Name;
        // All the ToGL translation functions share the GLenum(E) signature, so a plain function
        // pointer holds any of them.
        GLenum (*Translate)(E);
        // Rows.size() is used as the first value outside the table, so the rows must cover every
        // value of the enum once, starting at 0.
        std::vector<std::pair<E, GLenum>> Rows;
    };

    template <typename E>
    void ExpectRows(const Table<E>& table)
    {
        SCOPED_TRACE(table.Name);
        for (const auto& [value, expected] : table.Rows)
        {
            // An enum class does not stream, so the value is traced as its number.
            SCOPED_TRACE(static_cast<int32_t>(value));
            EXPECT_EQ(table.Translate(value), expected);
        }
    }

    // A value outside the table fails the debug assertion; without the
    // assertion (release builds) it gives the constant of value 0.
    template <typename E>
    void ExpectOutsideFails(GLenum (*translate)(E), int32_t outside)
    {
        SCOPED_TRACE(outside);
        // Read only in release builds, hence [[maybe_unused]].
        [[maybe_unused]] GLenum result = 0;
        // In debug builds googletest runs the statement in a child process and expects it to die
        // with a message matching "outside its table"; under NDEBUG it only runs the statement
        // here, so result is assigned for the check below.
        EXPECT_DEBUG_DEATH(result = translate(static_cast<E>(outside)), "outside its table");
#ifdef NDEBUG
        // Compared with the translation of value 0 rather than a fixed constant, so one check fits
        // every table.
        EXPECT_EQ(result, translate(static_cast<E>(0)));
#endif
    }

    const Table<BufferType> kBufferTargets = {
        "buffer target", ToGLBufferTarget,
        {{BufferType::Array, GL_ARRAY_BUFFER},
         {BufferType::AtomicCounter, GL_ATOMIC_COUNTER_BUFFER},
         {BufferType::CopyRead, GL_COPY_READ_BUFFER},
         {BufferType::CopyWrite, GL_COPY_WRITE_BUFFER},
         {BufferType::DispatchIndirect, GL_DISPATCH_INDIRECT_BUFFER},
         {BufferType::DrawIndirect, GL_DRAW_INDIRECT_BUFFER},
         {BufferType::PixelPack, GL_PIXEL_PACK_BUFFER},
         {BufferType::PixelUnpack, GL_PIXEL_UNPACK_BUFFER},
         {BufferType::Query, GL_QUERY_BUFFER},
         {BufferType::ShaderStorage, GL_SHADER_STORAGE_BUFFER},
         {BufferType::Texture, GL_TEXTURE_BUFFER},
         {BufferType::TransformFeedback, GL_TRANSFORM_FEEDBACK_BUFFER},
         {BufferType::Uniform, GL_UNIFORM_BUFFER}}};

    const Table<BlendFactor> kBlendFactors = {
        "blend factor", ToGLBlendFactor,
        {{BlendFactor::Zero, GL_ZERO},
         {BlendFactor::One, GL_ONE},
         {BlendFactor::SrcColor, GL_SRC_COLOR},
         {BlendFactor::OneMinusSrcColor, GL_ONE_MINUS_SRC_COLOR},
         {BlendFactor::DstColor, GL_DST_COLOR},
         {BlendFactor::OneMinusDstColor, GL_ONE_MINUS_DST_COLOR},
         {BlendFactor::SrcAlpha, GL_SRC_ALPHA},
         {BlendFactor::OneMinusSrcAlpha, GL_ONE_MINUS_SRC_ALPHA},
         {BlendFactor::DstAlpha, GL_DST_ALPHA},
         {BlendFactor::OneMinusDstAlpha, GL_ONE_MINUS_DST_ALPHA},
         {BlendFactor::ConstantColor, GL_CONSTANT_COLOR},
         {BlendFactor::OneMinusConstantColor, GL_ONE_MINUS_CONSTANT_COLOR},
         {BlendFactor::ConstantAlpha, GL_CONSTANT_ALPHA},
         {BlendFactor::OneMinusConstantAlpha, GL_ONE_MINUS_CONSTANT_ALPHA}}};

    const Table<PrimitiveType> kPrimitives = {
        "primitive", ToGLPrimitive,
        {{PrimitiveType::Points, GL_POINTS},
         {PrimitiveType::LineStrip, GL_LINE_STRIP},
         {PrimitiveType::LineLoop, GL_LINE_LOOP},
         {PrimitiveType::Lines, GL_LINES},
         {PrimitiveType::TriangleStrip, GL_TRIANGLE_STRIP},
         {PrimitiveType::TriangleFan, GL_TRIANGLE_FAN},
         {PrimitiveType::Triangles, GL_TRIANGLES}}};

    const Table<DepthFunction> kDepthFunctions = {
        "depth function", ToGLDepthFunction,
        {{DepthFunction::Never, GL_NEVER},
         {DepthFunction::Less, GL_LESS},
         {DepthFunction::Equal, GL_EQUAL},
         {DepthFunction::LessEqual, GL_LEQUAL},
         {DepthFunction::Greater, GL_GREATER},
         {DepthFunction::NotEqual, GL_NOTEQUAL},
         {DepthFunction::GreaterEqual, GL_GEQUAL},
         {DepthFunction::Always, GL_ALWAYS}}};

    const Table<ShaderStage> kShaderStages = {
        "shader stage", ToGLShaderStage,
        {{ShaderStage::Vertex, GL_VERTEX_SHADER},
         {ShaderStage::Fragment, GL_FRAGMENT_SHADER},
         {ShaderStage::Geometry, GL_GEOMETRY_SHADER},
         {ShaderStage::TessControl, GL_TESS_CONTROL_SHADER},
         {ShaderStage::TessEvaluation, GL_TESS_EVALUATION_SHADER},
         {ShaderStage::Compute, GL_COMPUTE_SHADER}}};

    // TextureBuffer maps to GL_TEXTURE_BUFFER, the same constant BufferType::Texture gives in the
    // buffer-target table.
    const Table<TextureType> kTextureTargets = {
        "texture target", ToGLTarget,
        {{TextureType::Texture1D, GL_TEXTURE_1D},
         {TextureType::Texture2D, GL_TEXTURE_2D},
         {TextureType::Texture3D, GL_TEXTURE_3D},
         {TextureType::Texture1DArray, GL_TEXTURE_1D_ARRAY},
         {TextureType::Texture2DArray, GL_TEXTURE_2D_ARRAY},
         {TextureType::TextureRectangle, GL_TEXTURE_RECTANGLE},
         {TextureType::CubeMap, GL_TEXTURE_CUBE_MAP},
         {TextureType::CubeMapArray, GL_TEXTURE_CUBE_MAP_ARRAY},
         {TextureType::TextureBuffer, GL_TEXTURE_BUFFER},
         {TextureType::Texture2DMultisample, GL_TEXTURE_2D_MULTISAMPLE},
         {TextureType::Texture2DMultisampleArray, GL_TEXTURE_2D_MULTISAMPLE_ARRAY}}};

    // A texture format's storage format, and the pixel format and component
    // type of its uploads; 0 where the upload format is not fixed.
    struct FormatRow
    {
        TextureFormat Format;
        GLenum Internal;
        // 0 marks Green8, Blue8 and Alpha8, whose pixel format is not checked; their component
        // type still is.
        GLenum Pixel;
        GLenum Type;
    };
    // Every format must appear, since std::size of this array is used as the first outside value.
    // Green8, Blue8 and Alpha8 share GL_R8 storage with Red8, and Depth24 uploads as GL_FLOAT like
    // Depth32F.
    const FormatRow kFormats[] = {
        {TextureFormat::RGB8, GL_RGB8, GL_RGB, GL_UNSIGNED_BYTE},
        {TextureFormat::RGBA8, GL_RGBA8, GL_RGBA, GL_UNSIGNED_BYTE},
        {TextureFormat::RGB16F, GL_RGB16F, GL_RGB, GL_FLOAT},
        {TextureFormat::RGBA16F, GL_RGBA16F, GL_RGBA, GL_FLOAT},
        {TextureFormat::RGB32F, GL_RGB32F, GL_RGB, GL_FLOAT},
        {TextureFormat::RGBA32F, GL_RGBA32F, GL_RGBA, GL_FLOAT},
        {TextureFormat::SRGB8, GL_SRGB8, GL_RGB, GL_UNSIGNED_BYTE},
        {TextureFormat::SRGB8Alpha8, GL_SRGB8_ALPHA8, GL_RGBA, GL_UNSIGNED_BYTE},
        {TextureFormat::Red8, GL_R8, GL_RED, GL_UNSIGNED_BYTE},
        {TextureFormat::Green8, GL_R8, 0, GL_UNSIGNED_BYTE},
        {TextureFormat::Blue8, GL_R8, 0, GL_UNSIGNED_BYTE},
        {TextureFormat::Alpha8, GL_R8, 0, GL_UNSIGNED_BYTE},
        {TextureFormat::Depth24, GL_DEPTH_COMPONENT24, GL_DEPTH_COMPONENT, GL_FLOAT},
        {TextureFormat::Depth32F, GL_DEPTH_COMPONENT32F, GL_DEPTH_COMPONENT, GL_FLOAT},
        {TextureFormat::Depth32FStencil8, GL_DEPTH32F_STENCIL8, GL_DEPTH_STENCIL, GL_FLOAT_32_UNSIGNED_INT_24_8_REV},
    };

    const Table<WrapMode> kWrapModes = {
        "wrap mode", ToGLWrapMode,
        {{WrapMode::Repeat, GL_REPEAT},
         {WrapMode::MirroredRepeat, GL_MIRRORED_REPEAT},
         {WrapMode::ClampToEdge, GL_CLAMP_TO_EDGE},
         {WrapMode::ClampToBorder, GL_CLAMP_TO_BORDER},
         {WrapMode::MirrorClampToEdge, GL_MIRROR_CLAMP_TO_EDGE}}};

    const Table<FilterMode> kFilters = {
        "filter", ToGLFilter,
        {{FilterMode::Nearest, GL_NEAREST},
         {FilterMode::Linear, GL_LINEAR},
         {FilterMode::NearestMipmapNearest, GL_NEAREST_MIPMAP_NEAREST},
         {FilterMode::LinearMipmapNearest, GL_LINEAR_MIPMAP_NEAREST},
         {FilterMode::NearestMipmapLinear, GL_NEAREST_MIPMAP_LINEAR},
         {FilterMode::LinearMipmapLinear, GL_LINEAR_MIPMAP_LINEAR}}};

    // Runs the check on every table.
    template <typename Check>
    void ForEachTable(Check&& check)
    {
        // Eight tables share this list; kFormats maps one value to three constants and is checked
        // by its own loops instead.
        check(kBufferTargets);
        check(kBlendFactors);
        check(kPrimitives);
        check(kDepthFunctions);
        check(kShaderStages);
        check(kTextureTargets);
        check(kWrapModes);
        check(kFilters);
    }
}

// The generic lambda instantiates ExpectRows once for each table's enum type.
TEST(EnumTables, EachValueTranslatesToItsGLConstant)
{
    ForEachTable([](const auto& table) { ExpectRows(table); });
}

// Storage and component type are checked for every format, the pixel format only where the row
// fixes one.
TEST(EnumTables, EachTextureFormatTranslatesToItsStorageAndUploadConstants)
{
    for (const FormatRow& row : kFormats)
    {
        SCOPED_TRACE(static_cast<int32_t>(row.Format));
        EXPECT_EQ(ToGLInternalFormat(row.Format), row.Internal);
        if (row.Pixel != 0)
        {
            EXPECT_EQ(ToGLPixelFormat(row.Format), row.Pixel);
        }
        EXPECT_EQ(ToGLPixelType(row.Format), row.Type);
    }
}

TEST(EnumTables, AValueOutsideItsTableIsAProgrammingError)
{
    // Each table ends right after its last value.
    ForEachTable([](const auto& table) {
        SCOPED_TRACE(table.Name);
        // For the 13 buffer targets the first outside value is 13; the table name is traced here
        // because ExpectOutsideFails traces only the number.
        ExpectOutsideFails(table.Translate, static_cast<int32_t>(table.Rows.size()));
    });
    const auto formats = static_cast<int32_t>(std::size(kFormats));
    // All three format translations share one signature, so one loop over function pointers checks
    // them with the same outside value.
    for (GLenum (*translate)(TextureFormat) : {ToGLInternalFormat, ToGLPixelFormat, ToGLPixelType})
        ExpectOutsideFails(translate, formats);
    // -1 checks the lower end as well, here on the blend-factor table.
    ExpectOutsideFails(ToGLBlendFactor, -1);
}
