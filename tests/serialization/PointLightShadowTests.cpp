// A point light read with "Cast Shadows" true gets its shadow cube map once.

#include <gtest/gtest.h>

#include <glad/gl.h>

#include "Platform/OpenGL/Texture.h"
#include "SerializationSupport.h"
#include "support/GLTestWindow.h"

using namespace Vantor::ECS;

namespace
{
    using Textures = Vantor::System::ResourceManager<gv::Texture, std::string>;

    // Fixture with one hidden GL window for the whole suite; the shadow cube maps are GL textures
    // and need a current context when they are made and when they are freed.
    class PointLightShadow : public SerializationTest::Fixture
    {
    protected:
        // A failed open ends the suite set-up with the SDL or loader reason in the failure
        // message.
        static void SetUpTestSuite() { ASSERT_TRUE(s_Window.Open("shadow")) << s_Window.Error(); }

        static void TearDownTestSuite()
        {
            Textures::Clear(); // the textures go while their context is current
            s_Window.Close();
        }

        // Static so that the window lives from SetUpTestSuite to TearDownTestSuite across all the
        // tests.
        static inline VantorTest::GLTestWindow s_Window;
    };

    // One light with shadows on; every read of it asks for a shadow cube map.
    const char* kLight = R"({"Point Light Source": {"Offset": [0.0, 0.0, 0.0], "Diffuse Color": [1.0, 1.0, 1.0],
                                                   "Radius": 10.0, "Intensity": 1.0, "Cast Shadows": true}})";
}

TEST_F(PointLightShadow, CastShadowsCreatesTheCubeMapOncePerLight)
{
    Entity first("First");
    ASSERT_TRUE(Read(kLight, first));
    gv::Texture* map = first.GetComponent<PointLightSource>()->shadowMap;
    ASSERT_NE(map, nullptr);
    // The first map is registered under the name with index 0, and the registry hands back the
    // same pointer the light holds.
    EXPECT_EQ(Textures::Get("0pointlightcubemap"), map);
    EXPECT_EQ(map->type, gv::TextureType::CubeMap);
    EXPECT_EQ(map->format, gv::TextureFormat::Depth32F);
    EXPECT_EQ(map->width, 1024);
    EXPECT_EQ(map->height, 1024);
    EXPECT_NE(map->id, 0u);
    // Making the cube map must leave no pending GL error.
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));

    // Reading the same light again keeps its map; a second light gets the next name.
    ASSERT_TRUE(Read(kLight, first));
    EXPECT_EQ(first.GetComponent<PointLightSource>()->shadowMap, map);
    // The second read of the same entity reuses its map, so the registry still holds just one
    // texture.
    EXPECT_EQ(Textures::Registry().size(), 1u);

    Entity second("Second");
    ASSERT_TRUE(Read(kLight, second));
    // A different entity gets a new map under index 1, distinct from the first.
    EXPECT_EQ(second.GetComponent<PointLightSource>()->shadowMap, Textures::Get("1pointlightcubemap"));
    EXPECT_NE(second.GetComponent<PointLightSource>()->shadowMap, map);

    // A light without shadows gets none.
    Entity third("Third");
    ASSERT_TRUE(Read(R"({"Point Light Source": {"Offset": [0.0, 0.0, 0.0], "Diffuse Color": [1.0, 1.0, 1.0],
                                               "Radius": 10.0, "Intensity": 1.0, "Cast Shadows": false}})",
                     third));
    // With Cast Shadows false the light holds no map at all.
    EXPECT_EQ(third.GetComponent<PointLightSource>()->shadowMap, nullptr);
}

// Beyond the shadow-map budget, lights load without a map and keep
// CastShadows; the first of them warns once.
TEST_F(PointLightShadow, LightsBeyondTheBudgetLoadWithoutAMapAndOneWarning)
{
    // Starting from an empty registry, so the count checked below holds only the maps this test
    // made.
    Textures::Clear();
    const uint64_t defaultBudget = GetShadowMapBudget();
    EXPECT_EQ(defaultBudget, uint64_t{512} << 20);
    // One cube map at 1024 by 1024, six faces, four bytes per Depth32F texel: 25,165,824 bytes;
    // two of them make 50,331,648 bytes, the 48 MB the warning names.
    const uint64_t oneMap = uint64_t{1024} * 1024 * 6 * 4;
    SetShadowMapBudget(2 * oneMap);

    std::vector<Entity> lights;
    // Reserving all four places keeps the vector from reallocating, so the earlier Entity objects
    // are not moved while later ones are added.
    lights.reserve(4);
    VantorTest::Log().Clear();
    for (int i = 0; i < 4; ++i)
    {
        lights.emplace_back("Light" + std::to_string(i));
        ASSERT_TRUE(Read(kLight, lights.back()));
    }
    // The default budget comes back so that later tests see 512 MB again.
    SetShadowMapBudget(defaultBudget);

    for (int i = 0; i < 4; ++i)
    {
        SCOPED_TRACE(i);
        const PointLightSource* light = lights[i].GetComponent<PointLightSource>();
        // Only the first two lights fit the two-map budget and get a map, yet all four keep
        // CastShadows set.
        EXPECT_EQ(light->shadowMap != nullptr, i < 2);
        EXPECT_TRUE(light->CastShadows);
    }
    EXPECT_EQ(Textures::Registry().size(), 2u);
    std::vector<std::string> budget;
    // Only warnings that mention the budget are kept, so that any other warnings of the read do
    // not affect the comparison.
    for (const std::string& warning : Warnings())
        if (warning.find("budget") != std::string::npos)
            budget.push_back(warning);
    EXPECT_EQ(budget, std::vector<std::string>{"PointLightSource::CreateShadowMap - Shadow map budget of 48 MB "
                                               "reached, further point lights have no shadow map"});
}
