#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "Platform/OpenGL/GLContext.h"
#include "Platform/Window.h"
#include "Vantor/Application.h"
#include "Vantor/Graphics/RenderController.h"
#include "support/TestSupport.h"

// When the window or its OpenGL context cannot be made, Run reports it and
// fails with a non-zero exit code, starting nothing of the engine.

namespace
{
    using namespace Vantor;
    using namespace Vantor::Platform;

    // A window procedure that refuses every window it is asked to create.
    LResult RefusingProc(WindowHandle window, MessageId message, WParam wParam, LParam lParam)
    {
        if (message == WM_CREATE)
            return -1;
        return DefWindowProc(window, message, wParam, lParam);
    }

    bool s_Initialised = false;

    class CountingApplication : public Application
    {
    public:
        using Application::Application;
        void OnInit() override { s_Initialised = true; }
    };
}

TEST(ApplicationContextFailure, RunLogsAndReturnsNonZeroWithoutStartingTheEngine)
{
    // The class "Vantor" is taken by a procedure that refuses the window, so
    // the context cannot be made.
    WindowClass windowClass;
    windowClass.Proc = &RefusingProc;
    windowClass.ClassName = "Vantor";
    ASSERT_TRUE(RegisterClass(windowClass));
    auto renderer = std::move(gv::g_RenderController);

    VantorTest::Log().Clear();
    const int code =
        Application::Run(CreateScope<CountingApplication>(64, 36, 16.0f / 9.0f, "Orlinde"), nullptr, "", SW_SHOW);
    const auto lines = VantorTest::Log().Lines();
    EXPECT_TRUE(UnregisterClass("Vantor", nullptr));

    EXPECT_NE(code, 0);
    EXPECT_EQ(code, Application::ContextFailureExitCode);
    EXPECT_FALSE(s_Initialised);
    EXPECT_FALSE(gv::g_RenderController) << "no engine object was made";
    ASSERT_TRUE(g_Application);
    EXPECT_FALSE(g_Application->Initialised);

    bool reported = false;
    for (const auto& line : lines)
    {
        EXPECT_NE(line.Message, "Link starto!");
        EXPECT_NE(line.Message, "じゃあな!");
        if (line.Message.rfind("Application::Run - Unable to create the window and its OpenGL context", 0) == 0)
            reported = line.Level == spdlog::level::critical;
    }
    EXPECT_TRUE(reported);
    gv::g_RenderController = std::move(renderer);
}
