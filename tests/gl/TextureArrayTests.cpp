/*
 * Tests the manager of texture arrays that hold images as slices. ChoosePageSize picks among
 * offered page sizes; without the sparse and bindless extensions, arrays are plain immutable
 * textures with no handle. Arrays are grouped by format and size, a layer budget sets how many
 * slices each holds, freed slices are reused, and moving a texture onto a held one gives the old
 * slice back. BindContainers puts array i on unit FirstTextureUnit + i; arrays past the readable
 * count are reported once each, and a slice still held at shutdown trips a leak assertion. Place
 * turns a texture into its array index and slice, or -1 for no array.
 */
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "GLTest.h"
#include "Platform/OpenGL/SparseBindlessTextureArray.h"
#include "support/TestSupport.h"

using gv::SBTexture2D;
using gv::SBTexture2DContainer;
using gv::SBTexture2DManager;
using gv::TextureFormat;

namespace
{
    using TextureArrayTest = GLTest::Fixture;

    std::pair<int, int> Place(const SBTexture2D& texture)
    {
        // A texture without a container reports array -1.
        return {texture.container ? texture.container->index : -1, static_cast<int>(texture.slice)};
    }
}

// ChoosePageSize returns the index of the chosen size, or -1 when none fits.
TEST(PageSize, TheLargestFlatSizeWinsAndTheLaterOfTwoEqualOnes)
{
    struct Case
    {
        const char* Name;
        std::vector<gv::PageSize> Sizes;
        int32_t Expected;
    };
    // Only sizes with depth 1 are candidates, and ties go to the later one; 256 x 32 loses to 64 x
    // 64 even though its area is larger, so the rule is not plain area.
    const Case cases[] = {
        {.Name = "none offered", .Sizes = {}, .Expected = -1},
        {.Name = "only deep sizes", .Sizes = {{64, 64, 4}, {32, 32, 2}}, .Expected = -1},
        {.Name = "larger later", .Sizes = {{64, 64, 1}, {128, 128, 1}}, .Expected = 1},
        {.Name = "smaller later", .Sizes = {{128, 128, 1}, {64, 64, 1}}, .Expected = 0},
        {.Name = "equal sizes", .Sizes = {{128, 64, 1}, {128, 64, 1}}, .Expected = 1},
        {.Name = "deep one skipped", .Sizes = {{64, 64, 1}, {256, 256, 2}, {32, 32, 1}}, .Expected = 0},
        {.Name = "wider but lower", .Sizes = {{64, 64, 1}, {256, 32, 1}}, .Expected = 0},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.Name);
        EXPECT_EQ(gv::ChoosePageSize(c.Sizes), c.Expected);
    }
}

TEST_F(TextureArrayTest, PlainArraysWithoutTheSparseExtensions)
{
    // This context lists neither sparse nor bindless textures.
    SBTexture2DManager manager;
    // layers is -1 when sparse textures are not available.
    EXPECT_FALSE(manager.sparse);
    EXPECT_EQ(manager.layers, -1);
    SBTexture2D texture = manager.AllocTexture2D(TextureFormat::RGBA8, 4, 4);
    ASSERT_NE(texture.container, nullptr);
    // No bindless handle: the handle is 0, not resident, and the shader address is 0.
    EXPECT_EQ(texture.container->handle, 0u);
    EXPECT_FALSE(texture.container->resident);
    EXPECT_EQ(texture.container->ShaderAddress(), 0u);
    GLint value = 0;
    glGetTextureParameteriv(texture.container->texture, GL_TEXTURE_IMMUTABLE_LEVELS, &value);
    // One immutable level, and the depth equals the array's layer count.
    EXPECT_EQ(value, 1);
    glGetTextureLevelParameteriv(texture.container->texture, 0, GL_TEXTURE_DEPTH, &value);
    EXPECT_EQ(value, texture.container->layers);
    glGetTextureParameteriv(texture.container->texture, GL_TEXTURE_MIN_FILTER, &value);
    // The min filter is GL_NEAREST_MIPMAP_LINEAR even though the array has only one level.
    EXPECT_EQ(value, GL_NEAREST_MIPMAP_LINEAR);
}

TEST_F(TextureArrayTest, AContainerHasAtLeastOneLayer)
{
    // Zero or negative layer counts are raised to 1, leaving slice 0 free.
    for (int32_t layers : {0, -5})
    {
        SCOPED_TRACE(layers);
        SBTexture2DContainer container(false, 1, TextureFormat::RGB8, 4, 4, layers);
        EXPECT_EQ(container.layers, 1);
        EXPECT_EQ(container.freeSlices, std::deque<int32_t>{0});
    }
    // An image larger than the whole budget still gets a one-layer array.
    EXPECT_EQ(SBTexture2DManager::LayersFor(TextureFormat::RGBA32F, 4096, 4096), 1);
    SBTexture2DManager manager;
    // optional lets the first texture be destroyed mid-test. Each 2048 x 1024 RGBA32F image is 32
    // MiB, so each array has one layer and the second image opens array 1.
    std::optional<SBTexture2D> first(manager.AllocTexture2D(TextureFormat::RGBA32F, 2048, 1024));
    SBTexture2D second = manager.AllocTexture2D(TextureFormat::RGBA32F, 2048, 1024);
    EXPECT_EQ(Place(*first), std::make_pair(0, 0));
    EXPECT_EQ(Place(second), std::make_pair(1, 0));
    first.reset();
    // Resetting first gave slice 0 of array 0 back, so the next allocation reuses it instead of
    // opening array 2.
    EXPECT_EQ(Place(manager.AllocTexture2D(TextureFormat::RGBA32F, 2048, 1024)), std::make_pair(0, 0));
}

TEST_F(TextureArrayTest, MovingOntoAHeldSliceGivesTheOldOneBack)
{
    SBTexture2DManager manager;
    SBTexture2D a = manager.AllocTexture2D(TextureFormat::RGB8, 4, 4);
    SBTexture2D b = manager.AllocTexture2D(TextureFormat::RGB8, 4, 4);
    SBTexture2DContainer* container = a.container;
    // Committing slice 0 lets the test see that releasing it through the move uncommits it.
    container->ChangeCommitment(0, true);
    const size_t freeBefore = container->freeSlices.size();
    // Move assignment releases a's slice 0 to the back of the free list and takes b's slice 1; b
    // is left with no container, so its destructor gives nothing back.
    a = std::move(b);
    EXPECT_EQ(Place(a), std::make_pair(0, 1));
    EXPECT_EQ(container->freeSlices.size(), freeBefore + 1);
    EXPECT_EQ(container->freeSlices.back(), 0);
    EXPECT_FALSE(container->IsCommitted(0));
    EXPECT_EQ(b.container, nullptr);
    // Moving an object onto itself keeps its slice.
    SBTexture2D& self = a;
    a = std::move(self);
    EXPECT_EQ(Place(a), std::make_pair(0, 1));
}

TEST_F(TextureArrayTest, ContainersAreBoundToTheirUnits)
{
    SBTexture2DManager manager;
    const SBTexture2D a = manager.AllocTexture2D(TextureFormat::RGBA8, 8, 8);
    const SBTexture2D b = manager.AllocTexture2D(TextureFormat::RGB8, 8, 8);
    // a and c share a format and size, so c takes slice 1 of array 0; d's 16 x 8 size needs a new
    // array 2.
    const SBTexture2D c = manager.AllocTexture2D(TextureFormat::RGBA8, 8, 8); // same array as a
    const SBTexture2D d = manager.AllocTexture2D(TextureFormat::RGB8, 16, 8);
    EXPECT_EQ((std::vector{Place(a), Place(b), Place(c), Place(d)}),
              (std::vector<std::pair<int, int>>{{0, 0}, {1, 0}, {0, 1}, {2, 0}}));
    // Array i goes on unit FirstTextureUnit + i, the unit the loop reads back.
    manager.BindContainers();
    for (const SBTexture2D* texture : {&a, &b, &d})
    {
        GLint bound = 0;
        glGetIntegeri_v(GL_TEXTURE_BINDING_2D_ARRAY,
                        static_cast<GLuint>(SBTexture2DManager::FirstTextureUnit + texture->container->index), &bound);
        EXPECT_EQ(static_cast<GLuint>(bound), texture->container->texture) << texture->container->index;
    }
    // Clears the units so later tests start with nothing bound.
    for (int unit = 0; unit < SBTexture2DManager::FirstTextureUnit + SBTexture2DManager::MaxBoundContainers; ++unit)
        glBindTextureUnit(static_cast<GLuint>(unit), 0);
}

TEST_F(TextureArrayTest, ArraysBeyondTheOnesTheShadersReadAreReported)
{
    // The log messages below give this count as 16.
    constexpr int32_t readable = SBTexture2DManager::MaxBoundContainers;
    SBTexture2DManager manager;
    std::vector<SBTexture2D> slices;
    for (int32_t i = 0; i < readable; ++i) // one array per size
        slices.push_back(manager.AllocTexture2D(TextureFormat::RGBA8, 4 + i, 4));
    slices.push_back(manager.AllocTexture2D(TextureFormat::RGBA8, 4, 4)); // room in array 0
    EXPECT_EQ(Place(slices.back()), std::make_pair(0, 1));
    EXPECT_TRUE(VantorTest::Log().Messages().empty());

    // A new format opens array readable, the first one past what the shaders can read, which is
    // reported.
    slices.push_back(manager.AllocTexture2D(TextureFormat::RGB8, 4, 4));
    EXPECT_EQ(Place(slices.back()), std::make_pair(readable, 0));
    slices.push_back(manager.AllocTexture2D(TextureFormat::RGB8, 4, 4)); // same array: told once
    EXPECT_EQ(Place(slices.back()), std::make_pair(readable, 1));
    // 8 x 2 is a new size, so it opens array readable + 1, which gets its own report.
    slices.push_back(manager.AllocTexture2D(TextureFormat::RGBA8, 8, 2));
    EXPECT_EQ(Place(slices.back()), std::make_pair(readable + 1, 0));
    EXPECT_EQ(VantorTest::Log().Messages(spdlog::level::err),
              (std::vector<std::string>{
                  "SBTexture2DManager - texture array 16 (4 x 4) lies beyond the 16 arrays the shaders can read",
                  "SBTexture2DManager - texture array 17 (8 x 2) lies beyond the 16 arrays the shaders can read"}));

    // The last readable array has the last unit; the next unit stays empty.
    manager.BindContainers();
    const auto boundTo = [](int32_t unit) {
        GLint bound = 0;
        glGetIntegeri_v(GL_TEXTURE_BINDING_2D_ARRAY, static_cast<GLuint>(unit), &bound);
        return static_cast<GLuint>(bound);
    };
    // The unit of the last array the shaders can read.
    const int32_t lastUnit = SBTexture2DManager::FirstTextureUnit + readable - 1;
    EXPECT_EQ(boundTo(lastUnit), slices[readable - 1].container->texture);
    GLint units = 0;
    glGetIntegerv(GL_MAX_COMBINED_TEXTURE_IMAGE_UNITS, &units);
    // Needs at least one unit past lastUnit, or the emptiness check would read an invalid unit.
    ASSERT_GT(units, lastUnit + 1);
    EXPECT_EQ(boundTo(lastUnit + 1), 0u);
    // Only units up to lastUnit can hold arrays here, so only those are cleared.
    for (int32_t unit = SBTexture2DManager::FirstTextureUnit; unit <= lastUnit; ++unit)
        glBindTextureUnit(static_cast<GLuint>(unit), 0);
}

TEST_F(TextureArrayTest, AnArrayHoldsAsManyImagesAsFitInSixteenMebibytesUpTo256)
{
    struct Case
    {
        TextureFormat Format;
        int32_t Size;
        int32_t Expected;
    };
    // The layer count is 16 MiB divided by one image's bytes, rounded down, then capped to 1 to
    // 256. RGB8 at 1024 is 3 MiB, giving 5; RGB8 at 512 is 768 KiB, giving 21; RGBA8 at 64 is 16
    // KiB, giving 1024, capped at 256.
    const Case cases[] = {
        {.Format = TextureFormat::RGBA8, .Size = 2048, .Expected = 1},
        {.Format = TextureFormat::RGB8, .Size = 2048, .Expected = 1},
        {.Format = TextureFormat::RGBA8, .Size = 1024, .Expected = 4},
        {.Format = TextureFormat::RGB8, .Size = 1024, .Expected = 5},
        {.Format = TextureFormat::RGBA8, .Size = 512, .Expected = 16},
        {.Format = TextureFormat::RGB8, .Size = 512, .Expected = 21},
        {.Format = TextureFormat::RGBA8, .Size = 256, .Expected = 64},
        {.Format = TextureFormat::RGBA8, .Size = 128, .Expected = 256},
        {.Format = TextureFormat::RGBA8, .Size = 64, .Expected = 256},
    };
    for (const Case& c : cases)
    {
        // The format goes out as an int to keep the trace message readable.
        SCOPED_TRACE(::testing::Message() << static_cast<int>(c.Format) << " " << c.Size);
        EXPECT_EQ(SBTexture2DManager::LayersFor(c.Format, c.Size, c.Size), c.Expected);
    }
}

TEST_F(TextureArrayTest, ShutdownWithEverySliceBackIsQuiet)
{
    // Stops are recorded rather than halting, so the leak assertion below can be checked.
    VantorTest::RecordOnStop();
    VantorTest::RecordedStops().clear();
    {
        SBTexture2DManager manager;
        std::vector<SBTexture2D> slices;
        for (int i = 0; i < 3; ++i)
            slices.push_back(manager.AllocTexture2D(TextureFormat::RGBA8, 4, 4));
        slices.push_back(manager.AllocTexture2D(TextureFormat::RGB8, 4, 4));
        // Every slice is back before the manager is destroyed, so shutdown logs nothing and
        // records no stop.
        slices.clear();
    }
    EXPECT_TRUE(VantorTest::Log().Messages().empty());
    EXPECT_TRUE(VantorTest::RecordedStops().empty());

    // A slice still held when its array goes is a leak.
    SBTexture2D kept;
    {
        SBTexture2DManager manager;
        kept = manager.AllocTexture2D(TextureFormat::RGBA8, 4, 4);
        // With its container nulled, kept gives nothing back when it goes, so the manager still
        // counts the slice as taken when it is destroyed and asserts a leak.
        kept.container = nullptr; // the array is gone: nothing to give back
    }
    EXPECT_EQ(VantorTest::Log().Messages(spdlog::level::critical),
              std::vector<std::string>{"Assertion Failed: Texture leak!"});
    EXPECT_EQ(VantorTest::RecordedStops(), std::vector<std::string>{"Texture leak!"});
}
