/*
 * Runs the OpenGL texture paths on a real 4.5 context: gv::Texture from image files and from six
 * cube faces, the Texture registry, the sparse bindless array manager, and material texture lookup
 * in the project's res folder. The manager packs images of equal format and size as layers of
 * shared containers. GLTest needs a context, clears both registries, makes a fresh slice manager
 * and a per-test temporary folder, and drains pending GL errors. Because of that drain, TearDown's
 * glGetError check covers only the test's own calls. ReadBack pulls texels from the GPU and
 * Expected rebuilds what WriteImage wrote, so content compares byte for byte.
 */
#include <gtest/gtest.h>

#include <fstream>

#include <optional>
#include <string>
#include <vector>

#include <glad/gl.h>

#include "GLTestContext.h"
#include "Platform/OpenGL/SparseBindlessTextureArray.h"
#include "Platform/OpenGL/Texture.h"
#include "Vantor/Graphics/Material.h"
#include "Vantor/ProjectManager/ProjectManager.h"
#include "Vantor/ResourceManager/ResourceManager.h"
#include "Vantor/Serializer/Public/JsonReader.h"
#include "support/TestSupport.h"

using Vantor::System::ResourceManager;
using Textures = ResourceManager<gv::Texture, std::string>;
using Slices = ResourceManager<gv::SBTexture2D, std::string>;
using ResourceTest::Pixel;
using ResourceTest::WriteImage;

namespace
{
    class GLTest : public ::testing::Test
    {
    protected:
        void SetUp() override
        {
            // A failed assertion in SetUp skips the test body, so tests never run GL calls without
            // a context.
            ASSERT_TRUE(ResourceTest::HasGL()) << "no OpenGL 4.5 context";
            Slices::Clear();
            Textures::Clear();
            // A fresh manager per test makes container indices and slice numbers start at 0 every
            // time.
            gv::g_SBTexture2DManager = Vantor::CreateScope<gv::SBTexture2DManager>();
            Dir = VantorTest::MakeTempDir(::testing::UnitTest::GetInstance()->current_test_info()->name()) + "/";
            VantorTest::Log().Clear();
            // glGetError hands back one recorded error per call, so the loop runs until none are
            // left.
            while (glGetError() != GL_NO_ERROR)
            {
            }
        }

        void TearDown() override
        {
            EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
            // Slices are cleared while the manager still exists, since clearing gives each slice
            // back to its container.
            Slices::Clear();
            Textures::Clear();
            gv::g_SBTexture2DManager.reset();
            // Drops the project that the res-folder test opens, so no project leaks into the next
            // test.
            Vantor::System::g_ProjectManager.reset();
        }

        // Level 0 (or one layer of it) read back as tightly packed bytes.
        static std::vector<unsigned char> ReadBack(GLuint texture, int layer, int width, int height, GLenum format)
        {
            // Only GL_RGBA or GL_RGB is passed in, so any other format is read as three
            // components.
            const int components = format == GL_RGBA ? 4 : 3;
            std::vector<unsigned char> data(static_cast<size_t>(width * height * components));
            // Pack alignment 1 stops GL padding rows. A 5-texel RGB row is 15 bytes and would
            // otherwise be padded to 16, overflowing the tightly sized vector.
            glPixelStorei(GL_PACK_ALIGNMENT, 1);
            // A depth of 1 starting at z = layer reads one array layer, or one face of a cube map.
            glGetTextureSubImage(texture, 0, 0, 0, layer, width, height, 1, format, GL_UNSIGNED_BYTE,
                                 static_cast<GLsizei>(data.size()), data.data());
            return data;
        }

        // What an image written by WriteImage looks like in memory after loading
        // with the rows flipped (bottom row first) or not.
        static std::vector<unsigned char> Expected(int width, int height, int fileChannels, bool flipped,
                                                   int seed = 0)
        {
            // Files with 1 or 3 channels load as RGB, and files with 2 or 4 channels load as RGBA.
            const int out = fileChannels == 4 || fileChannels == 2 ? 4 : 3;
            std::vector<unsigned char> data;
            for (int row = 0; row < height; ++row)
            {
                // When flipped, memory row 0 holds the image's bottom row: with height 3, row 0
                // reads y = 2.
                const int y = flipped ? height - 1 - row : row;
                for (int x = 0; x < width; ++x)
                    for (int c = 0; c < out; ++c)
                    {
                        // Grey files repeat channel 0 into R, G and B. Grey-alpha files also take
                        // alpha from file channel 1, so for c = 3 the source is 1.
                        int source = c;
                        if (fileChannels == 1)
                            source = 0;
                        else if (fileChannels == 2)
                            source = c == 3 ? 1 : 0;
                        data.push_back(Pixel(x, y, source, seed));
                    }
            }
            return data;
        }

        std::string Dir;
    };
}

TEST_F(GLTest, TextureFromImageFiles)
{
    struct Case
    {
        const char* File;
        int Width, Height, Channels;
        gv::TextureFormat Format;
        bool CompareContent; // JPEG is lossy
    };
    // The 5-wide RGB image has 15-byte rows, which tests uploads of rows not aligned to 4 bytes.
    // Grey and grey-alpha files show the 1-to-RGB8 and 2-to-RGBA8 mapping.
    const std::vector<Case> cases = {
        {"rgba.png", 5, 3, 4, gv::TextureFormat::RGBA8, true},
        {"rgb.png", 5, 3, 3, gv::TextureFormat::RGB8, true}, // rows not 4-byte aligned
        {"grey.png", 7, 2, 1, gv::TextureFormat::RGB8, true},
        {"greyalpha.png", 3, 2, 2, gv::TextureFormat::RGBA8, true},
        {"photo.jpg", 8, 8, 3, gv::TextureFormat::RGB8, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.File);
        const std::string path = Dir + c.File;
        WriteImage(path, c.Width, c.Height, c.Channels);
        gv::Texture texture(path);
        ASSERT_NE(texture.id, 0u);
        EXPECT_EQ(texture.width, c.Width);
        EXPECT_EQ(texture.height, c.Height);
        EXPECT_EQ(texture.name, path);
        EXPECT_EQ(texture.type, gv::TextureType::Texture2D);
        EXPECT_EQ(texture.format, c.Format);

        GLint value = 0;
        glGetTextureParameteriv(texture.id, GL_TEXTURE_IMMUTABLE_LEVELS, &value);
        // Storage is immutable with one level. The file textures repeat on both axes.
        EXPECT_EQ(value, 1);
        glGetTextureParameteriv(texture.id, GL_TEXTURE_WRAP_S, &value);
        EXPECT_EQ(value, GL_REPEAT);
        glGetTextureParameteriv(texture.id, GL_TEXTURE_WRAP_T, &value);
        EXPECT_EQ(value, GL_REPEAT);
        glGetTextureParameteriv(texture.id, GL_TEXTURE_MIN_FILTER, &value);
        EXPECT_EQ(value, GL_NEAREST_MIPMAP_LINEAR);
        glGetTextureParameteriv(texture.id, GL_TEXTURE_MAG_FILTER, &value);
        EXPECT_EQ(value, GL_LINEAR);
        glGetTextureLevelParameteriv(texture.id, 0, GL_TEXTURE_INTERNAL_FORMAT, &value);
        EXPECT_EQ(value, static_cast<GLint>(gv::ToGLInternalFormat(c.Format)));

        if (c.CompareContent)
        {
            const GLenum format = c.Format == gv::TextureFormat::RGBA8 ? GL_RGBA : GL_RGB;
            // Textures loaded from files are compared flipped, with the bottom row first.
            EXPECT_EQ(ReadBack(texture.id, 0, c.Width, c.Height, format),
                      Expected(c.Width, c.Height, c.Channels, true));
        }
    }
}

TEST_F(GLTest, TextureFromAnUnreadableFileStaysEmpty)
{
    // The same checks apply to a file that does not exist and to one that exists but cannot be
    // decoded.
    for (const std::string& path : {Dir + "missing.png", Dir + "broken.png"})
    {
        SCOPED_TRACE(path);
        if (path == Dir + "broken.png")
        {
            FILE* f = std::fopen(path.c_str(), "wb");
            // The file starts like a PNG but holds no image, so loading fails on its content
            // rather than on opening it.
            std::fputs("\x89PNG\r\n\x1a\nnot really", f);
            std::fclose(f);
        }
        VantorTest::Log().Clear();
        gv::Texture texture(path);
        // Failure leaves no GL object and zero size but keeps the path as the name, with exactly
        // one error logged.
        EXPECT_EQ(texture.id, 0u);
        EXPECT_EQ(texture.width, 0);
        EXPECT_EQ(texture.name, path);
        EXPECT_EQ(VantorTest::Log().Messages(spdlog::level::err),
                  std::vector<std::string>{"Failed to load image! " + path});
    }
}

TEST_F(GLTest, TextureRegistryLoadAndCreate)
{
    const std::string path = Dir + "logo.png";
    WriteImage(path, 4, 4, 4);
    gv::Texture* logo = Textures::Load(path);
    EXPECT_EQ(Textures::Load(path), logo);
    EXPECT_NE(logo->id, 0u);

    // An empty texture: no GL object, its own name stays "nameless".
    gv::Texture* empty = Textures::Create("0pointlightcubemap");
    EXPECT_EQ(empty->id, 0u);
    EXPECT_EQ(empty->name, "nameless");
    EXPECT_EQ(empty->type, gv::TextureType::Texture2D);
    EXPECT_EQ(Textures::GetName(empty), "0pointlightcubemap");
    empty->Create(16, 16, gv::TextureFormat::Depth32F, gv::TextureType::CubeMap);
    empty->ClampToEdge();
    EXPECT_NE(empty->id, 0u);

    // Create forwards size, format and type to the constructor, which allocates storage at once.
    gv::Texture* target = Textures::Create("gPosition", 64, 36, gv::TextureFormat::RGBA16F, gv::TextureType::Texture2D);
    EXPECT_NE(target->id, 0u);
    EXPECT_EQ(target->width, 64);
    EXPECT_EQ(target->height, 36);
    EXPECT_EQ(target->format, gv::TextureFormat::RGBA16F);
    EXPECT_EQ(target->name, "nameless");
    GLint value = 0;
    glGetTextureLevelParameteriv(target->id, 0, GL_TEXTURE_INTERNAL_FORMAT, &value);
    EXPECT_EQ(value, GL_RGBA16F);
    // A second Create under the name returns the same object, and the new arguments are ignored,
    // so width stays 64.
    EXPECT_EQ(Textures::Create("gPosition", 1, 1, gv::TextureFormat::RGB8, gv::TextureType::Texture2D), target);
    EXPECT_EQ(target->width, 64);

    // Each key warns once, on the call that makes it. The repeated Load and Create only log
    // traces.
    EXPECT_EQ(VantorTest::Log().Messages(spdlog::level::warn),
              (std::vector<std::string>{"Asset loaded: " + path, "Asset loaded: 0pointlightcubemap",
                                        "Asset loaded: gPosition"}));
}

TEST_F(GLTest, CubeMapFromSixFaces)
{
    std::vector<std::string> faces;
    for (int i = 0; i < 6; ++i)
    {
        faces.push_back(Dir + "face" + std::to_string(i) + ".png");
        // Seeds 1 to 6 make each face's content distinct, so a face landing in the wrong slot
        // shows up.
        WriteImage(faces.back(), 4, 4, 3, i + 1);
    }
    // The cube map takes the first face's path as its name.
    gv::Texture* sky = Textures::Create("skybox", faces[0], faces[1], faces[2], faces[3], faces[4], faces[5]);
    ASSERT_NE(sky->id, 0u);
    EXPECT_EQ(sky->name, faces[0]);
    EXPECT_EQ(sky->type, gv::TextureType::CubeMap);
    EXPECT_EQ(sky->format, gv::TextureFormat::RGB8);
    GLint value = 0;
    glGetTextureParameteriv(sky->id, GL_TEXTURE_WRAP_R, &value);
    EXPECT_EQ(value, GL_CLAMP_TO_EDGE);
    glGetTextureParameteriv(sky->id, GL_TEXTURE_MIN_FILTER, &value);
    // Cube maps clamp on all three axes and use nearest filtering, unlike the repeat and mipmap
    // filter of file textures.
    EXPECT_EQ(value, GL_NEAREST);
    // Face i holds image i, not flipped: +X, -X, +Y, -Y, +Z, -Z.
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(ReadBack(sky->id, i, 4, 4, GL_RGB), Expected(4, 4, 3, false, i + 1)) << "face " << i;
}

// a and b are both RGBA 4x4 and share one container. c differs in format and d differs in size, so
// each gets its own container, indexed in creation order.
TEST_F(GLTest, SlicesShareAnArrayByFormatAndSize)
{
    WriteImage(Dir + "a.png", 4, 4, 4, 1);
    WriteImage(Dir + "b.png", 4, 4, 4, 2);
    WriteImage(Dir + "c.png", 4, 4, 3, 3);
    WriteImage(Dir + "d.png", 8, 4, 4, 4);
    gv::SBTexture2D* a = Slices::Load(Dir + "a.png");
    gv::SBTexture2D* b = Slices::Load(Dir + "b.png");
    gv::SBTexture2D* c = Slices::Load(Dir + "c.png");
    gv::SBTexture2D* d = Slices::Load(Dir + "d.png");
    EXPECT_EQ(Slices::Load(Dir + "a.png"), a);

    ASSERT_NE(a->container, nullptr);
    EXPECT_EQ(a->container, b->container);
    EXPECT_EQ(a->slice, 0.0f);
    EXPECT_EQ(b->slice, 1.0f);
    EXPECT_EQ(b->name, Dir + "b.png");
    ASSERT_NE(c->container, nullptr);
    EXPECT_NE(c->container, a->container);
    EXPECT_EQ(c->slice, 0.0f);
    EXPECT_NE(d->container, a->container);
    EXPECT_EQ((std::vector<int>{a->container->index, c->container->index, d->container->index}),
              (std::vector<int>{0, 1, 2}));
    EXPECT_EQ(gv::g_SBTexture2DManager->containers.size(), 3u);
    // Only the two layers in use are committed; layer 2 has no memory behind it yet.
    EXPECT_TRUE(a->container->IsCommitted(0));
    EXPECT_TRUE(a->container->IsCommitted(1));
    EXPECT_FALSE(a->container->IsCommitted(2));

    // Layer 1 holds b, written with seed 2. Both layers are read back flipped, like any file
    // texture.
    EXPECT_EQ(ReadBack(a->container->texture, 1, 4, 4, GL_RGBA), Expected(4, 4, 4, true, 2));
    EXPECT_EQ(ReadBack(a->container->texture, 0, 4, 4, GL_RGBA), Expected(4, 4, 4, true, 1));
    EXPECT_EQ(ReadBack(c->container->texture, 0, 4, 4, GL_RGB), Expected(4, 4, 3, true, 3));

    // Clearing the registry gives every slice back, released.
    gv::SBTexture2DContainer* container = a->container;
    // Clear destroys every slice, which returns each layer to the free list and decommits it.
    Slices::Clear();
    EXPECT_EQ(static_cast<int>(container->freeSlices.size()), container->layers);
    EXPECT_FALSE(container->IsCommitted(0));
    EXPECT_FALSE(container->IsCommitted(1));
}

TEST_F(GLTest, FreedSlicesComeBackAfterTheNeverUsedOnes)
{
    gv::SBTexture2DManager& manager = *gv::g_SBTexture2DManager;
    // 512 x 512 RGBA32F is 4 MiB a layer: four layers fit a container.
    ASSERT_EQ(gv::SBTexture2DManager::LayersFor(gv::TextureFormat::RGBA32F, 512, 512), 4);
    // Optional slots let one slice be released with reset while the others keep their positions in
    // the vector.
    std::vector<std::optional<gv::SBTexture2D>> held;
    auto alloc = [&] {
        held.emplace_back(manager.AllocTexture2D(gv::TextureFormat::RGBA32F, 512, 512));
        return std::make_pair(held.back()->container->index, static_cast<int>(held.back()->slice));
    };
    EXPECT_EQ(alloc(), std::make_pair(0, 0));
    EXPECT_EQ(alloc(), std::make_pair(0, 1));
    held[0].reset(); // slice 0 released
    // With slice 0 free, the never-used slices 2 and 3 are still handed out first.
    EXPECT_EQ(alloc(), std::make_pair(0, 2));
    EXPECT_EQ(alloc(), std::make_pair(0, 3));
    // The freed slice 0 is reused only once the unused ones run out.
    EXPECT_EQ(alloc(), std::make_pair(0, 0));
    EXPECT_EQ(alloc(), std::make_pair(1, 0)) << "a full container makes a second one";
    // Destroying every held slice must give all layers of every container back.
    held.clear();
    // Only one format and size key exists here, so its container list is the first entry of
    // containers.
    for (const auto& container : manager.containers.begin()->second)
        EXPECT_EQ(static_cast<int>(container->freeSlices.size()), container->layers);
}

TEST_F(GLTest, MovingASliceLeavesTheSourceEmpty)
{
    gv::SBTexture2D source = gv::g_SBTexture2DManager->AllocTexture2D(gv::TextureFormat::RGB8, 4, 4);
    source.name = "x.png";
    gv::SBTexture2DContainer* container = source.container;
    gv::SBTexture2D target;
    // Move assignment takes the container, slice and name. The source is left in the empty state:
    // no container, slice -1, "nameless".
    target = std::move(source);
    EXPECT_EQ(target.container, container);
    EXPECT_EQ(target.slice, 0.0f);
    EXPECT_EQ(target.name, "x.png");
    EXPECT_EQ(source.container, nullptr);
    EXPECT_EQ(source.slice, -1.0f);
    EXPECT_EQ(source.name, "nameless");
    const size_t freeBefore = container->freeSlices.size();
    {
        gv::SBTexture2D empty;
    } // an empty object releases nothing
    EXPECT_EQ(container->freeSlices.size(), freeBefore);
}

// A missing image and one refused for its size (taller than any texture)
// both stay without a texture array and a slice: they sample as the fallback.
TEST_F(GLTest, UnreadableImageIsRegisteredWithoutASlice)
{
    // Written through a temporary stream, which closes the file before the loop reads it.
    std::ofstream(Dir + "tall.pgm", std::ios::binary) << "P5 20 2112255 255\n\x01\x02";
    for (const std::string name : {"missing.png", "tall.pgm"})
    {
        SCOPED_TRACE(name);
        gv::SBTexture2D* texture = Slices::Load(Dir + name);
        // Both failures are still registered, and a repeat Load returns the same object. No
        // container is ever created for them.
        ASSERT_NE(texture, nullptr);
        EXPECT_EQ(texture->container, nullptr);
        EXPECT_EQ(texture->slice, -1.0f);
        EXPECT_EQ(texture->name, Dir + name);
        EXPECT_EQ(Slices::Load(Dir + name), texture);
        EXPECT_TRUE(gv::g_SBTexture2DManager->containers.empty());
    }
}

TEST_F(GLTest, MaterialTexturesResolveInsideTheProjectResFolder)
{
    Vantor::System::g_ProjectManager = Vantor::CreateScope<Vantor::System::ProjectManager>();
    Vantor::System::g_ProjectManager->CurrentProject = Vantor::CreateScope<Vantor::System::Project>();
    Vantor::System::g_ProjectManager->CurrentProject->Folder = Dir;
    std::filesystem::create_directory(Dir + "res");
    WriteImage(Dir + "res/wall.png", 4, 4, 4);

    // Albedo names an existing file, Emissive is absent, and Normal names a file that does not
    // exist in res.
    Vantor::JsonReader reader(R"({"Albedo Map": "wall.png", "Normal Map": "missing.png"})");
    reader.StartObject();
    // The member's file name is resolved under the project folder's res directory and loaded
    // through the slice registry.
    gv::SBTexture2D* albedo = gv::DeserializeMaterialTexture(reader, "Albedo Map");
    gv::SBTexture2D* emissive = gv::DeserializeMaterialTexture(reader, "Emissive Map");
    gv::SBTexture2D* normal = gv::DeserializeMaterialTexture(reader, "Normal Map");
    reader.EndObject();
    EXPECT_FALSE(reader.HasError());

    ASSERT_NE(albedo, nullptr);
    EXPECT_EQ(Slices::GetName(albedo), Dir + "res/wall.png");
    EXPECT_NE(albedo->container, nullptr);
    // A missing member and a missing file both give null. The missing file is still registered,
    // which is why "Asset loaded" appears for it, and neither case sets the reader's error.
    EXPECT_EQ(emissive, nullptr);
    EXPECT_EQ(normal, nullptr);
    // Warnings follow the call order: the load, the missing member, then the failed texture.
    EXPECT_EQ(VantorTest::Log().Messages(spdlog::level::warn),
              (std::vector<std::string>{
                  "Asset loaded: " + Dir + "res/wall.png",
                  "JsonReader::Member - Unable to find member Emissive Map when loading std::string",
                  "Asset loaded: " + Dir + "res/missing.png",
                  "Material::DeserializeMaterialTexture - Unable to load texture for Normal Map : missing.png"}));
}
