#include "support/ProgramEngine.h"

#include <algorithm>
#include <system_error>

#include <unistd.h>

#include <glad/gl.h>
#include <stb_image_write.h>

#include "Platform/OpenGL/GLContext.h"
#include "Platform/OpenGL/SparseBindlessTextureArray.h"
#include "Platform/OpenGL/Texture.h"
#include "Platform/Window.h"
#include "Vantor/Application.h"
#include "Vantor/ECS/ParticleManager.h"
#include "Vantor/Graphics/Material.h"
#include "Vantor/Graphics/RenderController.h"
#include "Vantor/IO/InputManager.h"
#include "Vantor/Project/Project.h"
#include "Vantor/ProjectManager/ProjectManager.h"
#include "Vantor/ResourceManager/ResourceManager.h"
#include "support/EngineFixtures.h"

namespace VantorTest
{
    namespace fs = std::filesystem;
    using namespace Vantor;

    namespace
    {
        // Play may write into the project's folder: the program plays a copy.
        fs::path CopyFolder() { return fs::temp_directory_path() / ("vantor-program-" + std::to_string(::getpid())); }
    }

    std::string StartProgramEngine(const fs::path& sourceDir, int32_t width, int32_t height,
                                   System::FrameTimer::ClockFn clock)
    {
        // The program's working folder: res/ and ../res/ are read from it.
        std::error_code error;
        fs::current_path(sourceDir / "Editor", error);
        if (error)
            return "no Editor folder";

        Platform::WindowClass windowClass;
        windowClass.Style = Platform::CS_HREDRAW | Platform::CS_VREDRAW;
        windowClass.Proc = &Application::WndProc;
        windowClass.Cursor = Platform::LoadCursor(nullptr, Platform::IDC_ARROW);
        windowClass.ClassName = "Vantor";
        Platform::RegisterClass(windowClass);
        g_Application = CreateScope<Application>(width, height, 16.0f / 9.0f, "Orlinde");
        Graphics::g_GLContext = CreateScope<Graphics::GLContext>();
        if (!Graphics::g_GLContext->OnInit(nullptr, Platform::SW_SHOWDEFAULT, g_Application.get()))
            return "no window with an OpenGL context";
        if (g_Application->Width != width || g_Application->Height != height)
            return "the window is not " + std::to_string(width) + " x " + std::to_string(height);

        MakeMainWorld();
        MakeEngineObjects(EngineLevel::Project);
        gv::g_SBTexture2DManager = CreateScope<gv::SBTexture2DManager>();
        gv::g_RenderController = CreateScope<gv::RenderController>();
        System::g_ViewportRect = CreateScope<System::ViewportRect>();
        System::g_MouseState = CreateScope<System::MouseState>();
        System::FrameTimer::Clock = clock;
        System::g_FrameTimer = CreateScope<System::FrameTimer>();
        System::g_GameStateMachine = CreateScope<System::GameStateMachine>();
        g_Application->Initialised = true;

        const fs::path copy = CopyFolder();
        fs::remove_all(copy, error);
        fs::create_directories(copy, error);
        fs::copy(sourceDir / "Orlinde", copy / "Orlinde", fs::copy_options::recursive, error);
        if (error || !System::g_ProjectManager->LoadProject(copy / "Orlinde" / "Orlinde.json"))
            return "the default project did not load";
        // The particles' world and material, as the program makes them.
        ECS::g_ParticleManager->Init();
        return "";
    }

    void StopProgramEngine()
    {
        if (Graphics::g_GLContext && Graphics::g_GLContext->GetRenderContext())
        {
            ReleaseEngineObjects();
            System::ResourceManager<gv::Material, std::string>::Clear();
            System::ResourceManager<gv::SBTexture2D, std::string>::Clear();
            gv::g_RenderController.reset();
            System::ResourceManager<gv::Texture, std::string>::Clear();
            gv::g_SBTexture2DManager.reset();
            Graphics::g_GLContext->Shutdown();
        }
        System::g_GameStateMachine.reset();
        System::g_FrameTimer.reset();
        System::g_MouseState.reset();
        System::g_ViewportRect.reset();
        std::error_code error;
        fs::remove_all(CopyFolder(), error);
    }

    bool BeginPlayAt(const std::string& scene)
    {
        System::Project* project =
            System::g_ProjectManager ? System::g_ProjectManager->CurrentProject.get() : nullptr;
        if (!project || project->Scenes.count(scene) != 1 || !System::g_GameStateMachine)
            return false;
        project->BeginScene = project->Scenes.at(scene).get();
        System::g_GameStateMachine->State = System::GameStateMachine::StartPlay;
        return true;
    }

    std::vector<unsigned char> ReadWindow(int32_t width, int32_t height)
    {
        const size_t stride = static_cast<size_t>(width) * 3;
        std::vector<unsigned char> rows(stride * static_cast<size_t>(height));
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        glReadPixels(0, 0, width, height, GL_RGB, GL_UNSIGNED_BYTE, rows.data());
        std::vector<unsigned char> picture(rows.size());
        for (int32_t y = 0; y < height; ++y) // GL rows go bottom first
            std::copy_n(rows.data() + static_cast<size_t>(height - 1 - y) * stride, stride,
                        picture.data() + static_cast<size_t>(y) * stride);
        return picture;
    }

    bool WritePicture(const fs::path& path, int32_t width, int32_t height, const std::vector<unsigned char>& rgb)
    {
        std::error_code error;
        fs::create_directories(path.parent_path(), error);
        return rgb.size() == static_cast<size_t>(width) * static_cast<size_t>(height) * 3 &&
               stbi_write_png(path.c_str(), width, height, 3, rgb.data(), width * 3) != 0;
    }
}
