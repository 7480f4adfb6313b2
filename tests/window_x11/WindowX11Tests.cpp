#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include <SDL.h>
#include <glad/gl.h>
#include <stb_image_write.h>

#include "Platform/OpenGL/GLContext.h"
#include "Platform/Window.h"
#include "Vantor/Application.h"
#include "support/GLTestWindow.h"
#include "support/TestSupport.h"

// Last: its macros (None, Bool, Status) would rename what follows.
#include <X11/Xlib.h>

// A real X11 window (ctest runs this program under Xvfb with a 1920 x 1080
// screen): the program's window as the run function makes it, then switched
// to borderless, topmost and maximised, drawn into and saved as a picture
// ("window_x11_screenshot.png" in the working folder) for a person to check.

using namespace Vantor;
using namespace Vantor::Platform;
using Vantor::Graphics::g_GLContext;
using Vantor::Graphics::GLContext;

namespace
{
    struct SizeMessage
    {
        WParam Type;
        int32_t Width;
        int32_t Height;
        bool operator==(const SizeMessage&) const = default;
    };

    std::vector<MessageId> s_Received;
    std::vector<SizeMessage> s_Sizes;
    Application* s_Application = nullptr;

    bool IsMainWindow(WindowHandle window) { return g_GLContext && window == g_GLContext->GetWindowHandle(); }

    // Records the main window's messages and sizes around what the engine's
    // window procedure does for it.
    LResult EngineLikeProc(WindowHandle window, MessageId message, WParam wParam, LParam lParam)
    {
        const bool mainWindow = IsMainWindow(window);
        if (mainWindow)
            s_Received.push_back(message);
        const LResult result = VantorTest::MainWindowProc(s_Application, window, message, wParam, lParam);
        if (message == WM_SIZE && mainWindow)
            s_Sizes.push_back({wParam, s_Application->Width, s_Application->Height});
        return result;
    }

    bool PumpMessages()
    {
        bool running = true;
        Message message;
        while (PeekMessage(message))
        {
            if (message.Id == WM_QUIT)
                running = false;
            TranslateMessage(message);
            DispatchMessage(message);
        }
        return running;
    }

    void Fill(int x, int y, int width, int height, float r, float g, float b)
    {
        glScissor(x, y, width, height);
        glClearColor(r, g, b, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT);
    }

    // A test card: dark background, an orange frame along the client edges,
    // a coloured square in each corner (red top-left, green top-right, blue
    // bottom-left, white bottom-right) and a bar across the middle.
    void DrawTestCard(int width, int height)
    {
        glViewport(0, 0, width, height);
        glDisable(GL_SCISSOR_TEST);
        glClearColor(0.10f, 0.12f, 0.16f, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        glEnable(GL_SCISSOR_TEST);
        const int edge = 16;
        Fill(0, 0, width, edge, 1.0f, 0.5f, 0.0f);
        Fill(0, height - edge, width, edge, 1.0f, 0.5f, 0.0f);
        Fill(0, 0, edge, height, 1.0f, 0.5f, 0.0f);
        Fill(width - edge, 0, edge, height, 1.0f, 0.5f, 0.0f);
        const int square = 120;
        Fill(edge, height - edge - square, square, square, 1.0f, 0.0f, 0.0f);
        Fill(width - edge - square, height - edge - square, square, square, 0.0f, 1.0f, 0.0f);
        Fill(edge, edge, square, square, 0.0f, 0.0f, 1.0f);
        Fill(width - edge - square, edge, square, square, 1.0f, 1.0f, 1.0f);
        Fill(width / 4, height / 2 - 40, width / 2, 80, 0.3f, 0.6f, 0.9f);
        glDisable(GL_SCISSOR_TEST);
    }

    struct Rgb
    {
        int r, g, b;
        bool operator==(const Rgb&) const = default;
    };

    void PrintTo(const Rgb& c, std::ostream* os) { *os << "(" << c.r << ", " << c.g << ", " << c.b << ")"; }

    // Pixel of an image read from GL (bottom row first), by top-left based
    // coordinates, each channel rounded to the nearest of 0, 128 and 255.
    Rgb At(const std::vector<unsigned char>& image, int width, int height, int x, int y)
    {
        const unsigned char* p = &image[(static_cast<size_t>(height - 1 - y) * width + x) * 4];
        auto level = [](int v) { return v < 64 ? 0 : v < 192 ? 128 : 255; };
        return {level(p[0]), level(p[1]), level(p[2])};
    }
}

TEST(WindowX11, OrlindeWindowBecomesBorderlessTopmostAndMaximised)
{
    if (!std::getenv("DISPLAY"))
        GTEST_SKIP() << "needs an X display (ctest runs it under Xvfb)";

    ASSERT_TRUE(VantorTest::RegisterEngineClass(EngineLikeProc));

    Application application(1600, 900, 16.0f / 9.0f, "Orlinde");
    s_Application = &application;
    VantorTest::Log().Clear();
    g_GLContext = CreateScope<GLContext>();
    ASSERT_TRUE(g_GLContext->OnInit(nullptr, SW_SHOWDEFAULT, &application));
    VantorTest::KeepLoadedLibraries();
    ASSERT_STREQ(SDL_GetCurrentVideoDriver(), "x11");

    WindowHandle window = g_GLContext->GetWindowHandle();
    SDL_Window* native = GetNativeWindow(window);
    EXPECT_STREQ(SDL_GetWindowTitle(native), "Orlinde");
    Rect client;
    ASSERT_TRUE(GetClientRect(window, client));
    EXPECT_EQ(client.right, 1600);
    EXPECT_EQ(client.bottom, 900);
    Uint32 flags = SDL_GetWindowFlags(native);
    EXPECT_FALSE(flags & SDL_WINDOW_BORDERLESS);
    EXPECT_TRUE(flags & SDL_WINDOW_RESIZABLE);
    EXPECT_TRUE(flags & SDL_WINDOW_SHOWN);
    EXPECT_EQ(s_Sizes, (std::vector<SizeMessage>{{SIZE_RESTORED, 1600, 900}}));
    const auto traces = VantorTest::Log().Messages(spdlog::level::trace);
    EXPECT_NE(std::find(traces.begin(), traces.end(), "Double buffering enabled"), traces.end());

    // The full-screen switch of the run function.
    SetWindowLong(window, GWL_STYLE, (GetWindowLong(window, GWL_STYLE) & ~(WS_CAPTION | WS_THICKFRAME)) | WS_POPUP);
    SetWindowLong(window, GWL_EXSTYLE, (GetWindowLong(window, GWL_EXSTYLE) & ~WS_EX_WINDOWEDGE) | WS_EX_TOPMOST);
    ShowWindow(window, SW_SHOWMAXIMIZED);

    const int32_t screenWidth = GetSystemMetrics(SM_CXSCREEN);
    const int32_t screenHeight = GetSystemMetrics(SM_CYSCREEN);
    EXPECT_EQ(screenWidth, 1920);
    EXPECT_EQ(screenHeight, 1080);
    EXPECT_EQ(s_Sizes.back(), (SizeMessage{SIZE_MAXIMIZED, screenWidth, screenHeight}))
        << "the size message arrives during ShowWindow";
    flags = SDL_GetWindowFlags(native);
    EXPECT_TRUE(flags & SDL_WINDOW_BORDERLESS);
    EXPECT_TRUE(flags & SDL_WINDOW_ALWAYS_ON_TOP);
    EXPECT_FALSE(flags & SDL_WINDOW_RESIZABLE);

    // A few frames of the main loop; the X server's notices of the new
    // geometry arrive meanwhile and must agree with what was reported.
    const size_t sizesBefore = s_Sizes.size();
    for (int frame = 0; frame < 30; ++frame)
    {
        ASSERT_TRUE(PumpMessages());
        DrawTestCard(application.Width, application.Height);
        g_GLContext->SwapBuffers();
        SDL_Delay(10);
    }
    for (size_t i = sizesBefore; i < s_Sizes.size(); ++i)
        EXPECT_EQ(s_Sizes[i], (SizeMessage{SIZE_MAXIMIZED, screenWidth, screenHeight}));
    ASSERT_TRUE(GetClientRect(window, client));
    EXPECT_EQ(client.right, screenWidth);
    EXPECT_EQ(client.bottom, screenHeight);
    Point origin;
    ASSERT_TRUE(ClientToScreen(window, origin));
    EXPECT_EQ(origin.x, 0);
    EXPECT_EQ(origin.y, 0);

    // The pointer as the window system moves it (a warp, as xdotool and the
    // program test move it; X11 notes no device motion for it) is read where
    // it went, over the window and after a second move.
    Display* display = XOpenDisplay(nullptr);
    ASSERT_NE(display, nullptr);
    for (const Point& to : {Point{230, 964}, Point{1700, 100}})
    {
        XWarpPointer(display, None, DefaultRootWindow(display), 0, 0, 0, 0, to.x, to.y);
        XFlush(display);
        Point cursor;
        for (int frame = 0; frame < 50 && !(cursor.x == to.x && cursor.y == to.y); ++frame)
        {
            SDL_Delay(10);
            ASSERT_TRUE(PumpMessages());
            ASSERT_TRUE(GetCursorPos(cursor));
        }
        EXPECT_EQ(cursor.x, to.x);
        EXPECT_EQ(cursor.y, to.y);
    }
    XCloseDisplay(display);

    // The frame as it goes to the screen: the back buffer just before the swap.
    DrawTestCard(client.right, client.bottom);
    std::vector<unsigned char> image(static_cast<size_t>(client.right) * client.bottom * 4);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, client.right, client.bottom, GL_RGBA, GL_UNSIGNED_BYTE, image.data());
    g_GLContext->SwapBuffers();
    ASSERT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    stbi_flip_vertically_on_write(1);
    EXPECT_NE(stbi_write_png("window_x11_screenshot.png", client.right, client.bottom, 4, image.data(),
                             client.right * 4),
              0);
    stbi_flip_vertically_on_write(0);

    const int w = client.right;
    const int h = client.bottom;
    EXPECT_EQ(At(image, w, h, 0, 0), (Rgb{255, 128, 0})) << "frame at the top-left client pixel";
    EXPECT_EQ(At(image, w, h, w - 1, h - 1), (Rgb{255, 128, 0})) << "frame at the bottom-right client pixel";
    EXPECT_EQ(At(image, w, h, 40, 40), (Rgb{255, 0, 0})) << "top-left square";
    EXPECT_EQ(At(image, w, h, w - 40, 40), (Rgb{0, 255, 0})) << "top-right square";
    EXPECT_EQ(At(image, w, h, 40, h - 40), (Rgb{0, 0, 255})) << "bottom-left square";
    EXPECT_EQ(At(image, w, h, w - 40, h - 40), (Rgb{255, 255, 255})) << "bottom-right square";

    // Closing: one more frame is drawn and presented, then the loop ends.
    ASSERT_TRUE(VantorTest::PushCloseRequest(window));
    s_Received.clear();
    bool running = true;
    int passes = 0;
    while (running && passes < 10)
    {
        running = PumpMessages();
        DrawTestCard(w, h);
        g_GLContext->SwapBuffers();
        ++passes;
    }
    EXPECT_FALSE(running);
    EXPECT_EQ(passes, 1);
    EXPECT_EQ(s_Received, (std::vector<MessageId>{WM_CLOSE, WM_ACTIVATE, WM_DESTROY, WM_NCDESTROY}));
    EXPECT_FALSE(IsWindow(window));

    g_GLContext->Shutdown();
    EXPECT_EQ(GetNativeWindow(window), nullptr);
    g_GLContext.reset();
}
