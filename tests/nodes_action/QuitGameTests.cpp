// Quitting through the node takes the path of a click on the window's close
// box: the close request reaches the engine's window procedure, which
// destroys the window, and the message loop ends with the quit message.

#include <gtest/gtest.h>

#include <vector>

#include "Platform/OpenGL/GLContext.h"
#include "Platform/Window.h"
#include "Vantor/Application.h"
#include "Vantor/Blueprint/BlueprintManager.h"
#include "Vantor/Blueprint/Node/UtilityNode.h"
#include "Vantor/NodeScript/NodeScriptManager/NodeScriptManager.h"
#include "support/GLTestWindow.h"

using namespace Vantor;
using namespace Vantor::Platform;
using Vantor::Graphics::g_GLContext;

TEST(QuitGame, ClosesTheProgramsWindowAsItsCloseBoxDoes)
{
    // The engine's window class is registered with Application::WndProc before any window exists,
    // so the close request is handled by the engine's own procedure. If registration fails, the
    // test stops before anything is created.
    ASSERT_TRUE(VantorTest::RegisterEngineClass(&Application::WndProc));
    Application application(64, 36, 64.0f / 36.0f, "Orlinde");
    g_GLContext = CreateScope<Graphics::GLContext>();
    // OnInit reports whether a window and context were made. When none is made, the message checks
    // are skipped, the cleanup below still runs, and the final assertion reports the failure.
    const bool made = g_GLContext->OnInit(nullptr, SW_SHOWDEFAULT, &application);
    if (made)
        VantorTest::KeepLoadedLibraries();
    g_BlueprintManager = CreateScope<BlueprintManager>();
    // Both managers must exist before the node builds its script.
    NodeScript::g_NodeScriptManager = CreateScope<NodeScript::NodeScriptManager>();

    if (made)
    {
        const WindowHandle window = g_GLContext->GetWindowHandle();
        Message message;
        // Messages that are already pending are drained first, so the loop below sees only what
        // the node caused.
        while (PeekMessage(message))
            DispatchMessage(message);

        Scope<Node> node = UtilityNode::CreateNode("QuitGame");
        ASSERT_NE(node, nullptr);
        // Running the script only posts the request. The window still exists afterwards because
        // nothing has been dispatched yet.
        node->CreateScript(3)->Run();
        EXPECT_TRUE(IsWindow(window)) << "the window closes when the message loop takes the request";

        std::vector<MessageId> received;
        bool quit = false;
        // At most ten passes are made, and they stop once WM_QUIT arrives. Messages for other
        // windows are dispatched but not recorded.
        for (int pass = 0; pass < 10 && !quit; ++pass)
            while (PeekMessage(message))
            {
                if (message.Id == WM_QUIT)
                    quit = true;
                else if (message.Window == window)
                    received.push_back(message.Id);
                DispatchMessage(message);
            }
        ASSERT_FALSE(received.empty());
        EXPECT_EQ(received.front(), WM_CLOSE);
        EXPECT_FALSE(IsWindow(window));
        EXPECT_TRUE(quit);
    }

    // Teardown runs in reverse order of creation. It comes before the final assertion, so a
    // missing context still leaves the globals reset and the class unregistered.
    NodeScript::g_NodeScriptManager.reset();
    g_BlueprintManager.reset();
    g_GLContext->Shutdown();
    g_GLContext.reset();
    UnregisterClass("Vantor", nullptr);
    ASSERT_TRUE(made) << "no OpenGL context";
}
