#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#include "Platform/Window.h"
#include "Vantor/Application.h"
#include "Vantor/Graphics/Material.h"
#include "Vantor/Profiler/Profiler.h"
#include "Vantor/ResourceManager/ResourceManager.h"
#include "support/TestSupport.h"

// The profiler scopes of one whole frame of the loop, recorded by a real run:
// their categories, names, nesting and order, with the application's hooks in
// their places between them. Only the scopes of the frame functions and of
// this file's hooks are kept; the scopes of the systems and managers called
// in between are left out.

namespace
{
    using namespace Vantor;

    std::vector<std::string> s_SecondFrame;

    bool Kept(const Profile::FunctionKey& key)
    {
        return key.File.ends_with("Vantor/Application.cpp") || key.File.ends_with("FrameScopeTests.cpp");
    }

    // The frame's begin and end events as an indented outline.
    std::vector<std::string> Outline(const Profile::FrameRecord& frame)
    {
        std::vector<std::string> lines;
        size_t depth = 0;
        for (const Profile::ScopeEvent& event : frame.Events)
        {
            if (!event.Key || !Kept(*event.Key))
                continue;
            if (!event.Begin)
            {
                --depth;
                continue;
            }
            lines.push_back(std::string(depth * 2, ' ') + event.Key->Category + " / " + event.Key->Name);
            ++depth;
        }
        return lines;
    }

    class ProfiledApplication : public Application
    {
    public:
        using Application::Application;

        void OnInit() override { Profile::g_Profiler->IsRecording = true; }

        void OnUpdate() override
        {
            VANTOR_PROFILE_SCOPE("TEST", "OnUpdate");
            // Frame 3: the profiler stored frame 2 when this frame began.
            if (++m_Frame == 3)
            {
                if (!Profile::g_Profiler->Frames.empty())
                    s_SecondFrame = Outline(Profile::g_Profiler->Frames.back());
                Platform::PostQuitMessage(0);
            }
        }

        void OnRender() override { VANTOR_PROFILE_SCOPE("TEST", "OnRender"); }
        void OnPostRender() override { VANTOR_PROFILE_SCOPE("TEST", "OnPostRender"); }

    private:
        int m_Frame = 0;
    };
}

TEST(ApplicationFrameScopes, EachFrameOpensItsScopesInOrderAroundTheHooks)
{
    namespace fs = std::filesystem;
    // The program's layout: working folder Editor/ with the shared images in ../res.
    const fs::path root = VantorTest::MakeTempDir("application_frame_scopes");
    std::error_code error;
    fs::create_directories(root / "Editor", error);
    fs::create_directory_symlink(fs::path(VantorTest::SourceDir()) / "res", root / "res", error);
    const fs::path previous = fs::current_path(error);
    fs::current_path(root / "Editor", error);
    ASSERT_FALSE(error);
    // Materials of an earlier run in this program still point at the sparse
    // textures that its shutdown released; a run starts with none.
    System::ResourceManager<gv::Material, std::string>::Clear();

    const int code =
        Application::Run(CreateScope<ProfiledApplication>(64, 36, 16.0f / 9.0f, "Orlinde"), nullptr, "", Platform::SW_SHOW);
    fs::current_path(previous, error);
    // What this run registered is not left for other runs of the program.
    System::ResourceManager<gv::Material, std::string>::Clear();

    EXPECT_EQ(code, 0);
    // An editing frame: no project plays, so the game step is empty.
    const std::vector<std::string> expected = {
        "ENGINE / Vantor::Application::OnEngineUpdate",
        "  GAME / Game",
        "    AUDIO / Audio",
        "  TEST / OnUpdate",
        "RENDER / Vantor::Application::OnEngineRender",
        "  RENDER / EcsDraw",
        "  RENDER / ParticlesDraw",
        "  RENDER / GsmDraw",
        "  TEST / OnRender",
        "  RENDER / DrawCall",
        "  TEST / OnPostRender",
    };
    EXPECT_EQ(s_SecondFrame, expected);
}
