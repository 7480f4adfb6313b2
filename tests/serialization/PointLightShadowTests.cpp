// A point light read with "Cast Shadows" true gets its shadow cube map once.

#include <gtest/gtest.h>

#include <dlfcn.h>
#include <link.h>

#include <SDL.h>
#include <glad/gl.h>

#include "Platform/OpenGL/Texture.h"
#include "SerializationSupport.h"

using namespace Vantor::ECS;

namespace
{
    using Textures = Vantor::System::ResourceManager<gv::Texture, std::string>;

    class PointLightShadow : public SerializationTest::Fixture
    {
    protected:
        static void SetUpTestSuite()
        {
            ASSERT_EQ(SDL_Init(SDL_INIT_VIDEO), 0) << SDL_GetError();
            SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 4);
            SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 5);
            SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
            s_Window = SDL_CreateWindow("shadow", 0, 0, 64, 36, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
            ASSERT_NE(s_Window, nullptr) << SDL_GetError();
            s_Context = SDL_GL_CreateContext(s_Window);
            ASSERT_NE(s_Context, nullptr) << SDL_GetError();
            ASSERT_NE(gladLoadGL(reinterpret_cast<GLADloadfunc>(SDL_GL_GetProcAddress)), 0);
            // Keep the driver's libraries loaded to the end, so that what they
            // keep is attributed to them (and suppressed) by the leak check.
            dl_iterate_phdr(
                [](dl_phdr_info* info, size_t, void*) {
                    if (info->dlpi_name && info->dlpi_name[0])
                        dlopen(info->dlpi_name, RTLD_NOW | RTLD_NOLOAD | RTLD_NODELETE);
                    return 0;
                },
                nullptr);
        }

        static void TearDownTestSuite()
        {
            Textures::Clear(); // the textures go while their context is current
            if (s_Context)
                SDL_GL_DeleteContext(s_Context);
            if (s_Window)
                SDL_DestroyWindow(s_Window);
            // SDL stays initialised: unloading the driver before exit would hide
            // its own allocations from the leak suppressions.
        }

        static inline SDL_Window* s_Window = nullptr;
        static inline SDL_GLContext s_Context = nullptr;
    };

    const char* kLight = R"({"Point Light Source": {"Offset": [0.0, 0.0, 0.0], "Diffuse Color": [1.0, 1.0, 1.0],
                                                   "Radius": 10.0, "Intensity": 1.0, "Cast Shadows": true}})";
}

TEST_F(PointLightShadow, CastShadowsCreatesTheCubeMapOncePerLight)
{
    Entity first("First");
    ASSERT_TRUE(Read(kLight, first));
    gv::Texture* map = first.GetComponent<PointLightSource>()->shadowMap;
    ASSERT_NE(map, nullptr);
    EXPECT_EQ(Textures::Get("0pointlightcubemap"), map);
    EXPECT_EQ(map->type, gv::TextureType::CubeMap);
    EXPECT_EQ(map->format, gv::TextureFormat::Depth32F);
    EXPECT_EQ(map->width, 1024);
    EXPECT_EQ(map->height, 1024);
    EXPECT_NE(map->id, 0u);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));

    // Reading the same light again keeps its map; a second light gets the next name.
    ASSERT_TRUE(Read(kLight, first));
    EXPECT_EQ(first.GetComponent<PointLightSource>()->shadowMap, map);
    EXPECT_EQ(Textures::Registry().size(), 1u);

    Entity second("Second");
    ASSERT_TRUE(Read(kLight, second));
    EXPECT_EQ(second.GetComponent<PointLightSource>()->shadowMap, Textures::Get("1pointlightcubemap"));
    EXPECT_NE(second.GetComponent<PointLightSource>()->shadowMap, map);

    // A light without shadows gets none.
    Entity third("Third");
    ASSERT_TRUE(Read(R"({"Point Light Source": {"Offset": [0.0, 0.0, 0.0], "Diffuse Color": [1.0, 1.0, 1.0],
                                               "Radius": 10.0, "Intensity": 1.0, "Cast Shadows": false}})",
                     third));
    EXPECT_EQ(third.GetComponent<PointLightSource>()->shadowMap, nullptr);
}
