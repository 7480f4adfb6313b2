/*
 * Checks that building the render controller, in a working folder whose "../res" does not exist,
 * still registers a DEFAULT material whose three maps are named, empty sparse textures. Before
 * construction it empties both resource registries and swaps the global sparse-texture manager for
 * a fresh one. Afterwards it undoes all of that, so later tests see the earlier state.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <system_error>

#include "Platform/OpenGL/SparseBindlessTextureArray.h"
#include "Vantor/Graphics/Material.h"
#include "Vantor/Graphics/RenderController.h"
#include "Vantor/ResourceManager/ResourceManager.h"
#include "support/TestSupport.h"

namespace
{
    using Materials = Vantor::System::ResourceManager<gv::Material, std::string>;
    using SparseTextures = Vantor::System::ResourceManager<gv::SBTexture2D, std::string>;
}

// Started where "../res" holds none of the default images, the renderer still
// comes up: "DEFAULT" gets three empty slices named after the images.
TEST(RenderControllerStartUp, MissingDefaultImagesGiveEmptySlicesInsteadOfAStop)
{
    namespace fs = std::filesystem;
    const fs::path root = VantorTest::MakeTempDir("render_controller_no_res");
    std::error_code error;
    fs::create_directories(root / "Editor", error);
    const fs::path previous = fs::current_path(error);
    // Working from root/Editor makes "../res" resolve to root/res, which is never created.
    fs::current_path(root / "Editor", error);
    ASSERT_FALSE(error);

    Materials::Clear();
    SparseTextures::Clear();
    // The old manager is moved aside and put back at the end, so the textures made here land in a
    // fresh manager.
    auto manager = std::move(gv::g_SBTexture2DManager);
    gv::g_SBTexture2DManager = Vantor::CreateScope<gv::SBTexture2DManager>();

    Vantor::Scope<gv::RenderController> controller;
    EXPECT_NO_THROW(controller = Vantor::CreateScope<gv::RenderController>());
    // The working folder is restored before any assertion that can return early.
    fs::current_path(previous, error);
    ASSERT_TRUE(controller);

    gv::Material* material = Materials::Get("DEFAULT");
    ASSERT_NE(material, nullptr);
    EXPECT_EQ(controller->defaultMaterial, material);
    const std::pair<gv::SBTexture2D*, const char*> maps[] = {
        {material->AlbedoMap, "../res/white.png"},
        {material->EmissiveMap, "../res/black.png"},
        {material->NormalMap, "../res/blue.png"},
    };
    for (const auto& [map, path] : maps)
    {
        SCOPED_TRACE(path);
        ASSERT_NE(map, nullptr);
        EXPECT_EQ(map, SparseTextures::Get(path));
        // A null container is what marks each map as an empty slice.
        EXPECT_EQ(map->container, nullptr);
        EXPECT_EQ(map->name, path);
    }
    EXPECT_EQ(controller->defaultTexture, material->AlbedoMap);
    EXPECT_EQ(Materials::Registry().size(), 1u);

    // The controller goes first, while the materials and textures it points to still exist.
    controller.reset();
    SparseTextures::Clear();
    Materials::Clear();
    gv::g_SBTexture2DManager = std::move(manager);
}
