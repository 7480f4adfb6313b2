/*
 * Starts the engine as the shipped program does, inside a per-process temporary folder laid out
 * like the repository, and tears it down again. StartProgramEngine builds the folder, moves the
 * working folder into its Editor subfolder, starts the application, loads the copied default
 * project and remembers the camera it opened with. StopProgramEngine undoes those steps and
 * restores the working folder. Between the two, BeginPlayAt arms a scene's play, PlayProgramFrame
 * advances the test clock and runs one application update, and the queries read the loaded project
 * and entity pool.
 */
#include "support/ProgramEngine.h"

#include <algorithm>
#include <optional>
#include <system_error>

#include <unistd.h>

#include <glad/gl.h>
#include <stb_image_write.h>

#include "Platform/OpenGL/GLContext.h"
#include "Platform/OpenGL/SparseBindlessTextureArray.h"
#include "Platform/OpenGL/Texture.h"
#include "Platform/Window.h"
#include "Vantor/Application.h"
#include "Vantor/EntityPool/EntityPool.h"
#include "Vantor/Graphics/Camera.h"
#include "Vantor/Graphics/Material.h"
#include "Vantor/Graphics/RenderController.h"
#include "Vantor/IO/InputManager.h"
#include "Vantor/Project/Project.h"
#include "Vantor/ProjectManager/ProjectManager.h"
#include "Vantor/ResourceManager/ResourceManager.h"
#include "Vantor/Scene/Scene.h"
#include "support/EngineFixtures.h"
#include "support/TestClock.h"

namespace VantorTest
{
    namespace fs = std::filesystem;
    using namespace Vantor;

    namespace
    {
        // The program's folders, made for this process: play and the
        // engine's start-up write into them.
        fs::path ProgramFolder() { return fs::temp_directory_path() / ("vantor-program-" + std::to_string(::getpid())); }

        // The working folder the tests ran in before the program's.
        fs::path s_PreviousFolder;
        // The camera as the default project opened: each play begins with it,
        // as the one play of a program just begun does.
        std::optional<Graphics::Camera> s_OpeningCamera;
    }

    std::string StartProgramEngine(const fs::path& sourceDir, int32_t width, int32_t height,
                                   System::FrameTimer::ClockFn clock)
    {
        // The repository's layout: the working folder Editor/ with its fonts
        // and project list, the shared images in ../res, and a copy of the
        // default project in ../Orlinde, which the project list names.
        const fs::path root = ProgramFolder();
        std::error_code error;
        // Clears anything an earlier process with the same id left behind; its error is not
        // checked.
        fs::remove_all(root, error);
        fs::create_directories(root / "Editor" / "data", error);
        fs::create_directory_symlink(sourceDir / "Editor" / "res", root / "Editor" / "res", error);
        // Each later step runs only while the ones before it succeeded, so error holds the first
        // failure.
        if (!error)
            fs::create_directory_symlink(sourceDir / "res", root / "res", error);
        if (!error)
            fs::copy_file(sourceDir / "Editor" / "data" / "ProjectList.json",
                          root / "Editor" / "data" / "ProjectList.json", error);
        if (!error)
            fs::copy(sourceDir / "Orlinde", root / "Orlinde", fs::copy_options::recursive, error);
        if (error)
            return "the program's folders could not be made: " + error.message();
        // Kept so StopProgramEngine can return the tests to the folder they ran in.
        s_PreviousFolder = fs::current_path(error);
        // The editor's working folder, so that relative paths such as ../res and
        // data/ProjectList.json resolve inside the copied layout.
        fs::current_path(root / "Editor", error);
        if (error)
            return "no Editor folder";

        // The program's own start-up, its window at the screen's size.
        System::FrameTimer::Clock = clock;
        g_Application = CreateScope<Application>(width, height, 16.0f / 9.0f, "Orlinde");
        if (!Application::Start(nullptr, Platform::SW_SHOWDEFAULT, Application::StartWindow::MadeSize))
            return "no window with an OpenGL context";
        // The window must have exactly the requested size, because frames are read back at width x
        // height; any other size fails the start.
        if (g_Application->Width != width || g_Application->Height != height)
            return "the window is not " + std::to_string(width) + " x " + std::to_string(height);
        if (!System::g_ProjectManager->LoadProject(root / "Orlinde" / "Orlinde.json"))
            return "the default project did not load";
        // Copied by value, so BeginPlayAt can undo camera moves made during an earlier play.
        if (Graphics::g_Camera)
            s_OpeningCamera = *Graphics::g_Camera;
        return "";
    }

    void StopProgramEngine()
    {
        s_OpeningCamera.reset();
        // The engine's shutdown and the registry clears need a current GL context; without one, as
        // after a failed start, only the globals below are reset.
        if (g_Application && Graphics::g_GLContext && Graphics::g_GLContext->GetRenderContext())
        {
            // The program's own shutdown, then what it leaves to the
            // process's end, while the context is current.
            g_Application->OnEngineShutdown();
            ReleaseEngineObjects();
            System::ResourceManager<gv::Material, std::string>::Clear();
            System::ResourceManager<gv::SBTexture2D, std::string>::Clear();
            System::ResourceManager<gv::Texture, std::string>::Clear();
            Graphics::g_GLContext->Shutdown();
        }
        // These resets run whether or not the shutdown above ran, so a partial start is undone
        // too.
        System::g_GameStateMachine.reset();
        System::g_FrameTimer.reset();
        System::g_MouseState.reset();
        System::g_ViewportRect.reset();
        g_Application.reset();
        std::error_code error;
        // Empty when the start failed before saving it; the working folder is then left as it is.
        if (!s_PreviousFolder.empty())
            fs::current_path(s_PreviousFolder, error);
        // Recomputed from the process id, so it names the same folder StartProgramEngine made.
        fs::remove_all(ProgramFolder(), error);
    }

    bool BeginPlayAt(const std::string& scene)
    {
        // Null when no project manager exists yet.
        System::Project* project =
            System::g_ProjectManager ? System::g_ProjectManager->CurrentProject.get() : nullptr;
        // The scene must exist under exactly that name, and the state machine must exist to take
        // the StartPlay state.
        if (!project || project->Scenes.count(scene) != 1 || !System::g_GameStateMachine)
            return false;
        if (s_OpeningCamera && Graphics::g_Camera)
            *Graphics::g_Camera = *s_OpeningCamera;
        // Nothing plays yet; the state change takes effect in the application's next update, run
        // by PlayProgramFrame.
        project->BeginScene = project->Scenes.at(scene).get();
        System::g_GameStateMachine->State = System::GameStateMachine::StartPlay;
        return true;
    }

    void PlayProgramFrame(float seconds)
    {
        // The clock moves before the update, so that a frame timer reading the test clock sees
        // this step within the same frame; for example, 1/60 gives one 60 Hz frame.
        TestClock::AdvanceSeconds(seconds);
        g_Application->OnEngineUpdate();
    }

    std::string PlayedSceneName()
    {
        // Precondition: a project is loaded; CurrentProject is dereferenced without a check.
        const System::Project& project = *System::g_ProjectManager->CurrentProject;
        return project.CurrentScene ? project.CurrentScene->Name : "";
    }

    std::string NextSceneName()
    {
        const System::Project& project = *System::g_ProjectManager->CurrentProject;
        return project.NextScene ? project.NextScene->Name : "";
    }

    ECS::EntityID EntityNamed(const std::string& name)
    {
        // Linear scan; with duplicate names, the first in the map's iteration order wins.
        for (const auto& [id, entity] : System::g_EntityPool->Entities)
            if (entity.Name == name)
                return id;
        return ECS::NULL_ENTITY;
    }

    std::vector<unsigned char> ReadWindow(int32_t width, int32_t height)
    {
        // Three bytes per pixel with a pack alignment of 1 keeps rows tightly packed; a width of
        // 1280 gives a 3840-byte stride.
        const size_t stride = static_cast<size_t>(width) * 3;
        std::vector<unsigned char> rows(stride * static_cast<size_t>(height));
        // Framebuffer 0 is the window's default framebuffer.
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        glReadPixels(0, 0, width, height, GL_RGB, GL_UNSIGNED_BYTE, rows.data());
        std::vector<unsigned char> picture(rows.size());
        // Picture row y comes from GL row height-1-y; for a height of 720, row 0 comes from GL row
        // 719.
        for (int32_t y = 0; y < height; ++y) // GL rows go bottom first
            std::copy_n(rows.data() + static_cast<size_t>(height - 1 - y) * stride, stride,
                        picture.data() + static_cast<size_t>(y) * stride);
        return picture;
    }

    bool WritePicture(const fs::path& path, int32_t width, int32_t height, const std::vector<unsigned char>& rgb)
    {
        std::error_code error;
        // A failure to make the folder is not reported here; the PNG write then fails instead.
        fs::create_directories(path.parent_path(), error);
        // A buffer that is not exactly width*height*3 bytes is rejected before writing;
        // stbi_write_png returns zero when it fails.
        return rgb.size() == static_cast<size_t>(width) * static_cast<size_t>(height) * 3 &&
               stbi_write_png(path.c_str(), width, height, 3, rgb.data(), width * 3) != 0;
    }
}
