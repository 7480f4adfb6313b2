/*
 * Checks that the material records built on the CPU match what a shader reads, and that each map
 * reaches the right texture array slice. The static asserts pin the record's field offsets. Fill
 * gives each allocated slice one colour. The first test builds two records from materials plus a
 * defaults material, uploads them as a storage buffer, and runs a compute shader that samples
 * every map at the centre and copies the addresses and scalars into a result buffer, which is then
 * read back. The second test builds a record on the CPU alone, for a map whose slice is missing.
 */
#include <array>
#include <cmath>
#include <cstddef>
#include <vector>

#include "GLTest.h"
#include "Platform/OpenGL/Shader.h"
#include "Platform/OpenGL/SparseBindlessTextureArray.h"
#include "Platform/OpenGL/VertexBuffer.h"
#include "Vantor/Graphics/Material.h"

using gv::MaterialData;
using gv::SBTexture2D;
using gv::TextureFormat;

// These offsets tie the C++ record to the layout the shader side reads from the storage buffer; a
// field moved on one side only would make the shader read the wrong bytes. With emissiveMap at 16
// and normalMap at 32, each map address takes 16 bytes.
static_assert(offsetof(MaterialData, emissiveMap) == 16 && offsetof(MaterialData, normalMap) == 32 &&
              offsetof(MaterialData, transparency) == 48 && offsetof(MaterialData, metalness) == 60);
// The shader reads Container.x and Container.y before Page, so Page must start at byte 8 of each
// address.
static_assert(offsetof(gv::Tex2DAddress, Page) == 8);

namespace
{
    using MaterialRecordTest = GLTest::Fixture;

    // Fills the slice with one colour.
    void Fill(const SBTexture2D& texture, std::array<unsigned char, 4> colour)
    {
        const gv::SBTexture2DContainer& container = *texture.container;
        std::vector<unsigned char> pixels;
        // Repeats the four colour bytes once per texel, so a 4 x 4 slice gets 64 bytes; they are
        // uploaded as GL_RGBA even into RGB8 arrays.
        for (int i = 0; i < container.width * container.height; ++i)
            pixels.insert(pixels.end(), colour.begin(), colour.end());
        // The slice is the z offset with depth 1, so only that one layer of the shared array is
        // overwritten.
        glTextureSubImage3D(container.texture, 0, 0, 0, static_cast<GLint>(texture.slice), container.width,
                            container.height, 1, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    }

    // What the compute shader found for one material.
    struct Result
    {
        std::array<float, 4> albedo, emissive, normal;
        // Container indices are unsigned in the shader, so this field is uint32_t while the rest
        // are float.
        std::array<uint32_t, 4> containers; // albedo, emissive, normal (x), albedo (y)
        std::array<float, 4> pages;
        std::array<float, 4> numbers;
    };

    // Appended to MaterialShaderSource(), which must supply Material, the materials buffer the
    // test binds at 0, and Texture; each invocation handles the record at its global index.
    const char* const kReadMaterials = R"(
layout(local_size_x = 1) in;

struct Result
{
    vec4 albedo;
    vec4 emissive;
    vec4 normal;
    uvec4 containers;
    vec4 pages;
    vec4 numbers;
};

layout(std430, binding = 1) writeonly buffer Results
{
    Result results[];
};

void main()
{
    uint i = gl_GlobalInvocationID.x;
    Material m = materials[i];
    results[i].albedo = Texture(m.albedoMap, vec2(0.5));
    results[i].emissive = Texture(m.emissiveMap, vec2(0.5));
    results[i].normal = Texture(m.normalMap, vec2(0.5));
    results[i].containers = uvec4(m.albedoMap.Container.x, m.emissiveMap.Container.x, m.normalMap.Container.x,
                                  m.albedoMap.Container.y);
    results[i].pages = vec4(m.albedoMap.Page, m.emissiveMap.Page, m.normalMap.Page, 0.0);
    results[i].numbers = vec4(m.transparency, m.emissive, m.roughness, m.metalness);
}
)";

    // Turns sampled normalised values back into 0 to 255 with rounding, so the checks compare
    // whole bytes; for example 128/255 comes back as 128.
    std::array<int, 4> Bytes(const std::array<float, 4>& colour)
    {
        std::array<int, 4> bytes{};
        for (size_t c = 0; c < 4; ++c)
            bytes[c] = static_cast<int>(std::lround(colour[c] * 255.0f));
        return bytes;
    }
}

TEST_F(MaterialRecordTest, ShadersFindEachMapThroughItsRecord)
{
    gv::SBTexture2DManager manager;
    // Three arrays: 0 RGBA8 4 x 4, 1 RGB8 8 x 8, 2 RGB8 4 x 4.
    SBTexture2D white = manager.AllocTexture2D(TextureFormat::RGBA8, 4, 4);
    // This array is never read; unused takes slice 0 of the 8 x 8 RGB8 array, so wall lands on
    // slice 1 and brick's albedo shows a page other than 0.
    SBTexture2D unused = manager.AllocTexture2D(TextureFormat::RGB8, 8, 8);
    SBTexture2D wall = manager.AllocTexture2D(TextureFormat::RGB8, 8, 8);
    SBTexture2D glow = manager.AllocTexture2D(TextureFormat::RGB8, 4, 4);
    SBTexture2D blue = manager.AllocTexture2D(TextureFormat::RGBA8, 4, 4);
    Fill(white, {255, 255, 255, 255});
    Fill(unused, {1, 2, 3, 255});
    Fill(wall, {10, 20, 30, 255});
    Fill(glow, {200, 100, 50, 255});
    // An alpha of 200 shows that RGBA8 arrays keep the fourth channel.
    Fill(blue, {128, 128, 255, 200});

    gv::Material defaults;
    defaults.AlbedoMap = &white;
    defaults.EmissiveMap = &glow;
    defaults.NormalMap = &blue;
    gv::Material brick;
    brick.AlbedoMap = &wall;
    brick.EmissiveMap = &glow;
    brick.Transparency = 0.75f;
    brick.Emissive = 2.0f;
    brick.Roughness = 0.25f;
    brick.Metalness = 0.125f;
    // plain sets nothing, so its scalars are the defaults also checked in the second test:
    // transparency 1, emissive 0, roughness 0.5, metalness 0.5.
    const gv::Material plain; // every map from the defaults

    // MakeMaterialData fills any map the material lacks from the defaults; brick has no normal
    // map, so it gets blue (array 0, page 1).
    const std::array<MaterialData, 2> table = {gv::MakeMaterialData(brick, &defaults),
                                               gv::MakeMaterialData(plain, &defaults)};
    gv::VertexBuffer materials, results;
    materials.Allocate(sizeof(table), table.data(), gv::BufferType::ShaderStorage);
    // Result holds six 16-byte vectors, so sizeof(Result) is 96, the stride the shader uses for
    // results[].
    results.Allocate(sizeof(Result) * table.size(), nullptr, gv::BufferType::ShaderStorage);

    gv::Shader shader{{gv::MaterialShaderSource() + kReadMaterials, gv::ShaderStage::Compute}};
    ASSERT_NE(shader.program, 0u);
    // The arrays must sit on their units before the dispatch so the shader's Texture lookups find
    // them.
    manager.BindContainers();
    glBindBufferBase(GL_SHADER_STORAGE_BUFFER, 0, materials.buffer);
    glBindBufferBase(GL_SHADER_STORAGE_BUFFER, 1, results.buffer);
    glUseProgram(shader.program);
    // One work group per record; with a local size of 1 the invocation index equals the record
    // index.
    glDispatchCompute(static_cast<GLuint>(table.size()), 1, 1);
    // Makes the shader's buffer writes visible to the read-back below.
    glMemoryBarrier(GL_BUFFER_UPDATE_BARRIER_BIT);
    glUseProgram(0);
    glBindBufferBase(GL_SHADER_STORAGE_BUFFER, 0, 0);
    glBindBufferBase(GL_SHADER_STORAGE_BUFFER, 1, 0);

    std::array<Result, 2> found{};
    glGetNamedBufferSubData(results.buffer, 0, sizeof(found), found.data());

    SCOPED_TRACE("brick");
    EXPECT_EQ(Bytes(found[0].albedo), (std::array{10, 20, 30, 255}));
    EXPECT_EQ(Bytes(found[0].emissive), (std::array{200, 100, 50, 255}));
    EXPECT_EQ(Bytes(found[0].normal), (std::array{128, 128, 255, 200})) << "the default's normal map";
    EXPECT_EQ(found[0].containers, (std::array<uint32_t, 4>{1, 2, 0, 0}));
    // brick: wall is page 1, glow page 0, blue page 1.
    EXPECT_EQ(found[0].pages, (std::array<float, 4>{1, 0, 1, 0}));
    EXPECT_EQ(found[0].numbers, (std::array<float, 4>{0.75f, 2.0f, 0.25f, 0.125f}));

    SCOPED_TRACE("plain");
    EXPECT_EQ(Bytes(found[1].albedo), (std::array{255, 255, 255, 255}));
    EXPECT_EQ(Bytes(found[1].emissive), (std::array{200, 100, 50, 255}));
    EXPECT_EQ(found[1].containers, (std::array<uint32_t, 4>{0, 2, 0, 0}));
    EXPECT_EQ(found[1].pages, (std::array<float, 4>{0, 0, 1, 0}));
    EXPECT_EQ(found[1].numbers, (std::array<float, 4>{1.0f, 0.0f, 0.5f, 0.5f}));

    // Clears every unit up to FirstTextureUnit + MaxBoundContainers so later tests start with no
    // arrays bound.
    for (int unit = 0; unit < gv::SBTexture2DManager::FirstTextureUnit + gv::SBTexture2DManager::MaxBoundContainers;
         ++unit)
        glBindTextureUnit(static_cast<GLuint>(unit), 0);
}

// Needs no GL context: only the CPU side record is built.
TEST(MaterialRecord, MapsWithoutASliceComeFromTheFallback)
{
    gv::SBTexture2DContainer* const array = nullptr;
    // A null container with slice -1 stands for a texture that got no slice.
    SBTexture2D empty(array, -1.0f, "missing.png"); // an image that could not be decoded
    gv::Material material;
    material.AlbedoMap = &empty;
    // With no defaults passed, a map without a slice gets container 0 and page 0.
    const MaterialData alone = gv::MakeMaterialData(material, nullptr);
    EXPECT_EQ(alone.albedoMap.Container, 0u);
    EXPECT_EQ(alone.albedoMap.Page, 0.0f);
    // The untouched scalars take the same defaults plain showed on the GPU.
    EXPECT_EQ(alone.transparency, 1.0f);
    EXPECT_EQ(alone.roughness, 0.5f);
    EXPECT_EQ(alone.metalness, 0.5f);
    EXPECT_EQ(alone.emissive, 0.0f);
}
