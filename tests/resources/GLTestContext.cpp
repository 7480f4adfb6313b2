#include "GLTestContext.h"

#include <gtest/gtest.h>

#include <dlfcn.h>
#include <link.h>

#include <SDL.h>
#include <glad/gl.h>
#include <stb_image_write.h>

#include "Platform/OpenGL/SparseBindlessTextureArray.h"
#include "Platform/OpenGL/Texture.h"
#include "Vantor/Graphics/Material.h"
#include "Vantor/ResourceManager/ResourceManager.h"

namespace ResourceTest
{
    namespace
    {
        bool g_HasGL = false;

        class GLEnvironment : public ::testing::Environment
        {
        public:
            void SetUp() override
            {
                if (SDL_Init(SDL_INIT_VIDEO) != 0)
                    return;
                SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
                SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 4);
                SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 5);
                m_Window = SDL_CreateWindow("resources", 0, 0, 64, 36, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
                if (!m_Window)
                    return;
                m_Context = SDL_GL_CreateContext(m_Window);
                if (!m_Context)
                    return;
                g_HasGL = gladLoadGL(reinterpret_cast<GLADloadfunc>(SDL_GL_GetProcAddress)) != 0;
                // The GL driver's libraries are closed at exit before the leak
                // check runs, and what they keep would then show as leaks from
                // an unknown module: keep every loaded library to the end.
                dl_iterate_phdr(
                    [](dl_phdr_info* info, size_t, void*) {
                        if (info->dlpi_name && info->dlpi_name[0])
                            dlopen(info->dlpi_name, RTLD_NOW | RTLD_NOLOAD | RTLD_NODELETE);
                        return 0;
                    },
                    nullptr);
            }

            void TearDown() override
            {
                // Slices go back to their arrays before the arrays go, and GL
                // objects are deleted while the context is still current.
                Vantor::System::ResourceManager<gv::Material, std::string>::Clear();
                Vantor::System::ResourceManager<gv::SBTexture2D, std::string>::Clear();
                Vantor::System::ResourceManager<gv::Texture, std::string>::Clear();
                gv::g_SBTexture2DManager.reset();
                g_HasGL = false;
                if (m_Context)
                    SDL_GL_DeleteContext(m_Context);
                if (m_Window)
                    SDL_DestroyWindow(m_Window);
                // SDL stays initialised: unloading the GL driver before exit
                // would hide the driver's own allocations from the leak report's
                // suppressions.
            }

        private:
            SDL_Window* m_Window = nullptr;
            SDL_GLContext m_Context = nullptr;
        };

        [[maybe_unused]] ::testing::Environment* const g_Environment =
            ::testing::AddGlobalTestEnvironment(new GLEnvironment);
    }

    bool HasGL()
    {
        return g_HasGL;
    }

    unsigned char Pixel(int x, int y, int c, int seed)
    {
        return static_cast<unsigned char>((x * 37 + y * 101 + c * 59 + seed * 13 + 11) & 0xFF);
    }

    void WriteImage(const std::string& path, int width, int height, int channels, int seed)
    {
        std::vector<unsigned char> data(static_cast<size_t>(width * height * channels));
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x)
                for (int c = 0; c < channels; ++c)
                    data[static_cast<size_t>((y * width + x) * channels + c)] = Pixel(x, y, c, seed);
        const bool jpg = path.size() > 4 && path.substr(path.size() - 4) == ".jpg";
        const int ok = jpg ? stbi_write_jpg(path.c_str(), width, height, channels, data.data(), 100)
                           : stbi_write_png(path.c_str(), width, height, channels, data.data(), width * channels);
        ASSERT_NE(ok, 0) << path;
    }
}
