/*
 * Tests the engine's OpenGL context on a window made through the platform's Win32-style window
 * layer over SDL. The first test runs before the class "Vantor" exists and checks that OnInit
 * fails without leaving anything behind. The fixture then registers the class with a recording
 * procedure, makes one 64 x 36 Application and the global context, and keeps the init log and init
 * messages as snapshots that later tests read. Those tests share the live context in definition
 * order: version and profile, log order, render scale, shader line, and pixel readback. The close
 * test shuts the context down, so it has to come last.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include <SDL.h>
#include <fmt/format.h>
#include <glad/gl.h>

#include "Platform/OpenGL/GLContext.h"
#include "Platform/OpenGL/RenderScale.h"
#include "Platform/Window.h"
#include "Vantor/Application.h"
#include "support/GLTestWindow.h"
#include "support/TestSupport.h"

using namespace Vantor;
using namespace Vantor::Platform;
using Vantor::Graphics::g_GLContext;
using Vantor::Graphics::GLContext;

namespace
{
    // One record per message seen by EngineLikeProc; CreateParams is filled only for WM_CREATE.
    struct Received
    {
        WindowHandle Window;
        MessageId Id;
        WParam wParam;
        LParam lParam;
        bool WasMainWindow;     // the context already knew the window as its own
        void* CreateParams = nullptr;
    };

    // Every message from every test is appended here; the fixture copies it right after OnInit,
    // and the close test clears it before closing.
    std::vector<Received> s_Received;
    // Passed on to MainWindowProc with every message; SetUpTestSuite sets it before OnInit, so the
    // creation messages already carry the application.
    Application* s_Application = nullptr;

    // False while there is no global context, and while the context has not yet stored the handle
    // of the window being created.
    bool IsMainWindow(WindowHandle window) { return g_GLContext && window == g_GLContext->GetWindowHandle(); }

    // Records every message, then does what the engine's window procedure
    // does for the context's window.
    LResult EngineLikeProc(WindowHandle window, MessageId message, WParam wParam, LParam lParam)
    {
        // WasMainWindow is taken before forwarding, so it shows what the context knew when the
        // message arrived, not after the engine handled it.
        Received received{window, message, wParam, lParam, IsMainWindow(window)};
        if (message == WM_CREATE)
            received.CreateParams = reinterpret_cast<const CreateStruct*>(lParam)->CreateParams;
        s_Received.push_back(received);
        return VantorTest::MainWindowProc(s_Application, window, message, wParam, lParam);
    }

    // The class is named "Vantor" and gets EngineLikeProc, so every message of the context's
    // window is recorded.
    bool RegisterEngineClass() { return VantorTest::RegisterEngineClass(EngineLikeProc); }

    // Signed ints, so the channel differences in Near can go negative before std::abs.
    struct Pixel
    {
        int r, g, b, a;
    };

    // Reads one pixel of the read framebuffer, counted from the bottom-left as in GL; the zeroed
    // buffer is returned if nothing is written.
    Pixel ReadPixel(int x, int y)
    {
        unsigned char rgba[4] = {};
        glReadPixels(x, y, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
        return {rgba[0], rgba[1], rgba[2], rgba[3]};
    }

    // Allows 1 per channel, because a 0.5 clear is 127.5 in bytes and may become 127 or 128.
    bool Near(Pixel p, Pixel q)
    {
        return std::abs(p.r - q.r) <= 1 && std::abs(p.g - q.g) <= 1 && std::abs(p.b - q.b) <= 1 &&
               std::abs(p.a - q.a) <= 1;
    }
}

// Runs before the class "Vantor" exists.
TEST(GLContextFailure, NoWindowMeansFalseAndNothingLeftBehind)
{
    Application application(64, 36, 64.0f / 36.0f, "Orlinde");
    GLContext context;
    // OnInit needs the class registered, so it fails here and all three handles stay null.
    EXPECT_FALSE(context.OnInit(nullptr, SW_SHOWDEFAULT, &application)) << "class \"Vantor\" is not registered";
    EXPECT_EQ(context.GetWindowHandle(), nullptr);
    EXPECT_EQ(context.GetDeviceContext(), nullptr);
    EXPECT_EQ(context.GetRenderContext(), nullptr);

    ASSERT_TRUE(RegisterEngineClass());
    // The class now exists, but without an application OnInit still has to fail.
    EXPECT_FALSE(context.OnInit(nullptr, SW_SHOWDEFAULT, nullptr)) << "no application";
    EXPECT_EQ(context.GetWindowHandle(), nullptr);
    // UnregisterClass fails while a window of the class exists, so success here shows the failed
    // init destroyed its window.
    EXPECT_TRUE(UnregisterClass("Vantor", nullptr)) << "no window of the class was left";
}

class GLContextTest : public ::testing::Test
{
protected:
    // Registers the class, makes the application and points s_Application at it, then clears the
    // log and message record so the snapshots hold only what OnInit produced.
    static void SetUpTestSuite()
    {
        ASSERT_TRUE(RegisterEngineClass());
        s_App = CreateScope<Application>(64, 36, 64.0f / 36.0f, "Orlinde");
        s_Application = s_App.get();
        VantorTest::Log().Clear();
        s_Received.clear();
        // The global is set before OnInit, so IsMainWindow can ask it for the window handle while
        // creation messages arrive.
        g_GLContext = CreateScope<GLContext>();
        s_InitResult = g_GLContext->OnInit(nullptr, SW_SHOWDEFAULT, s_App.get());
        s_InitLog = VantorTest::Log().Lines();
        s_InitMessages = s_Received;
        if (s_InitResult)
            VantorTest::KeepLoadedLibraries();
    }

    // Releases the context and the class, so a later suite can register "Vantor" again; the
    // UnregisterClass result is ignored.
    static void TearDownTestSuite()
    {
        if (g_GLContext)
            g_GLContext->Shutdown();
        g_GLContext.reset();
        UnregisterClass("Vantor", nullptr);
    }

    // Every test needs the one successful init and a live render context; once the close test has
    // shut down, any test that runs after it stops here.
    void SetUp() override
    {
        ASSERT_TRUE(s_InitResult);
        ASSERT_TRUE(g_GLContext && g_GLContext->GetRenderContext()) << "the context is shut down";
    }

    static inline Scope<Application> s_App;
    static inline bool s_InitResult = false;
    static inline std::vector<VantorTest::LogLine> s_InitLog;
    static inline std::vector<Received> s_InitMessages;
};

TEST_F(GLContextTest, CreatesACoreContextOnTheApplicationsWindowAndShowsIt)
{
    EXPECT_NE(g_GLContext->GetWindowHandle(), nullptr);
    EXPECT_NE(g_GLContext->GetDeviceContext(), nullptr);
    // OnInit leaves its render context current on this thread, so the bare GL calls below use it.
    EXPECT_EQ(GetCurrentGLContext(), g_GLContext->GetRenderContext());
    EXPECT_STREQ(SDL_GetWindowTitle(GetNativeWindow(g_GLContext->GetWindowHandle())), "Orlinde");
    EXPECT_TRUE(SDL_GetWindowFlags(GetNativeWindow(g_GLContext->GetWindowHandle())) & SDL_WINDOW_SHOWN);

    GLint profile = 0;
    glGetIntegerv(GL_CONTEXT_PROFILE_MASK, &profile);
    EXPECT_TRUE(profile & GL_CONTEXT_CORE_PROFILE_BIT);
    const auto& features = GLContext::Features();
    GLint major = 0;
    GLint minor = 0;
    glGetIntegerv(GL_MAJOR_VERSION, &major);
    glGetIntegerv(GL_MINOR_VERSION, &minor);
    EXPECT_EQ(features.MajorVersion, major);
    EXPECT_EQ(features.MinorVersion, minor);
    // Major times ten plus minor, so 4.5 gives 45 and 4.6 gives 46; the floor is 4.5.
    EXPECT_GE(major * 10 + minor, 45);

    // Create, then (once the context knows its window) activation and the
    // client size, all before OnInit returned.
    std::vector<MessageId> ids;
    // Other init messages are ignored, so only the order of these three is pinned.
    for (const Received& r : s_InitMessages)
        if (r.Id == WM_CREATE || r.Id == WM_ACTIVATE || r.Id == WM_SIZE)
            ids.push_back(r.Id);
    ASSERT_EQ(ids, (std::vector<MessageId>{WM_CREATE, WM_ACTIVATE, WM_SIZE}));
    for (const Received& r : s_InitMessages)
    {
        EXPECT_EQ(r.Window, g_GLContext->GetWindowHandle());
        if (r.Id == WM_CREATE)
        {
            EXPECT_EQ(r.CreateParams, s_App.get());
            // At create time the context has not stored the window yet.
            EXPECT_FALSE(r.WasMainWindow);
        }
        if (r.Id == WM_ACTIVATE)
        {
            EXPECT_EQ(r.wParam, WA_ACTIVE);
        }
        if (r.Id == WM_SIZE)
        {
            // By the size message the context knows its window; MAKELPARAM puts the width in the
            // low word and the height in the high word.
            EXPECT_TRUE(r.WasMainWindow);
            EXPECT_EQ(r.wParam, SIZE_RESTORED);
            EXPECT_EQ(r.lParam, MAKELPARAM(64, 36));
        }
    }
    EXPECT_EQ(s_App->Width, 64);
    EXPECT_EQ(s_App->Height, 36);
    Rect client;
    ASSERT_TRUE(GetClientRect(g_GLContext->GetWindowHandle(), client));
    EXPECT_EQ(client.right, 64);
    EXPECT_EQ(client.bottom, 36);
}

TEST_F(GLContextTest, MissingFeaturesAreWarnedThenTheDriverFactsAreTracedInOrder)
{
    // Extension presence as the extension list states it.
    const auto& features = GLContext::Features();
    EXPECT_EQ(features.SparseTexture, GLAD_GL_ARB_sparse_texture != 0);
    EXPECT_EQ(features.BindlessTexture, GLAD_GL_ARB_bindless_texture != 0);
    EXPECT_EQ(features.GpuShader5, GLAD_GL_NV_gpu_shader5 != 0);
    std::vector<std::string> expectedWarnings;
    if (!GLAD_GL_VERSION_4_6)
        expectedWarnings.push_back("GLAD_GL_VERSION_4_6 is not supported.");
    if (!GLAD_GL_ARB_sparse_texture)
        expectedWarnings.push_back("GL_ARB_sparse_texture is not supported.");
    if (!GLAD_GL_ARB_bindless_texture)
        expectedWarnings.push_back("GLAD_GL_ARB_bindless_texture is not supported.");
    if (!GLAD_GL_NV_gpu_shader5)
        expectedWarnings.push_back("GLAD_GL_ARB_gpu_shader5 is not supported.");

    std::vector<std::string> warnings;
    std::vector<std::string> traces;
    // firstTrace starts at the end of the log, so that with no trace lines any warning index is
    // below it.
    size_t lastWarning = 0;
    size_t firstTrace = s_InitLog.size();
    for (size_t i = 0; i < s_InitLog.size(); ++i)
    {
        const auto& line = s_InitLog[i];
        // OnInit logs nothing at error or critical level.
        EXPECT_NE(line.Level, spdlog::level::critical) << line.Message;
        EXPECT_NE(line.Level, spdlog::level::err) << line.Message;
        if (line.Level == spdlog::level::warn)
        {
            warnings.push_back(line.Message);
            lastWarning = i;
        }
        if (line.Level == spdlog::level::trace)
        {
            traces.push_back(line.Message);
            firstTrace = std::min(firstTrace, i);
            EXPECT_EQ(line.Logger, "Vantor");
        }
    }
    EXPECT_EQ(warnings, expectedWarnings);
    if (!warnings.empty())
    {
        // Checked only when warnings exist; every warning must precede the first trace.
        EXPECT_LT(lastWarning, firstTrace) << "the checks come before the facts";
    }

    // glGetString returns GLubyte pointers, cast here to build strings.
    auto text = [](GLenum name) { return std::string(reinterpret_cast<const char*>(glGetString(name))); };
    GLint value[2] = {};
    // Writes into the shared two-element value; viewport has already copied both dimensions into a
    // string before the initializer calls this again.
    auto integer = [&](GLenum name) {
        glGetIntegerv(name, value);
        return std::to_string(value[0]);
    };
    // The offscreen surface is a single-buffered pbuffer; a window on a
    // display is double-buffered.
    GLboolean doubleBuffer = GL_FALSE;
    // Picks between the two double-buffering trace lines, whichever the surface has.
    glGetBooleanv(GL_DOUBLEBUFFER, &doubleBuffer);
    glGetIntegerv(GL_MAX_VIEWPORT_DIMS, value);
    const std::string viewport = std::to_string(value[0]) + " x " + std::to_string(value[1]);

    // The exact order and text of the trace lines OnInit writes after its checks.
    const std::vector<std::string> expectedTraces = {
        "OpenGL",
        "Vendor: " + text(GL_VENDOR),
        "Renderer: " + text(GL_RENDERER),
        "Version: " + text(GL_VERSION),
        "Shader Version: " + text(GL_SHADING_LANGUAGE_VERSION),
        "GL Major Version: " + integer(GL_MAJOR_VERSION),
        "GL Minor Version: " + integer(GL_MINOR_VERSION),
        doubleBuffer ? "Double buffering enabled" : "Double buffering disabled",
        "Maximum Vertex Count: " + integer(GL_MAX_ELEMENTS_VERTICES),
        "Maximum Indices Count: " + integer(GL_MAX_ELEMENTS_INDICES),
        "Maximum texture size: " + integer(GL_MAX_TEXTURE_SIZE),
        "Maximum Viewport Dimensions: " + viewport,
    };
    EXPECT_EQ(traces, expectedTraces);
}

// A software rasteriser draws the renderer's window-sized targets at a
// fraction of the window, reported once at start; hardware at the full size.
TEST_F(GLContextTest, TheRenderScaleFollowsTheRendererString)
{
    const auto& features = GLContext::Features();
    const std::string renderer = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
    // The flag must match the classification of the live renderer string.
    EXPECT_EQ(features.SoftwareRasteriser, Graphics::NamesSoftwareRasteriser(renderer));
    // Reads the same environment variable that OnInit read, so the choice is recomputed with the
    // same inputs.
    EXPECT_EQ(features.RenderScale,
              Graphics::ChooseRenderScale(renderer, std::getenv(Graphics::kRenderScaleVariable)));
    // With the variable unset, only the default scale for a software rasteriser or 1 for hardware
    // is possible.
    if (!std::getenv(Graphics::kRenderScaleVariable))
    {
        EXPECT_EQ(features.RenderScale, features.SoftwareRasteriser ? Graphics::kSoftwareRenderScale : 1.0f);
    }

    std::vector<std::string> infos;
    for (const auto& line : s_InitLog)
        if (line.Level == spdlog::level::info)
            infos.push_back(line.Message);
    const std::string report =
        fmt::format("The software rasteriser {} draws at {:.3g} of the window's size", renderer, features.RenderScale);
    // The report appears once with a software rasteriser and never with hardware.
    EXPECT_EQ(std::count(infos.begin(), infos.end(), report), features.SoftwareRasteriser ? 1 : 0);
}

TEST_F(GLContextTest, ShaderVersionLineMatchesTheContextAndCompiles)
{
    const auto& features = GLContext::Features();
    // Version 4.6 and any later 4.x or 5.x count as 4.6; for example 4.5 gives false and the 450
    // line.
    const bool is46 = features.MajorVersion > 4 || (features.MajorVersion == 4 && features.MinorVersion >= 6);
    EXPECT_STREQ(features.ShaderVersion, is46 ? "#version 460 core" : "#version 450 core");

    // A minimal vertex shader; it compiles only if the driver accepts the version line.
    const std::string source = std::string(features.ShaderVersion) + "\nvoid main() { gl_Position = vec4(0.0); }\n";
    const char* sources[] = {source.c_str()};
    GLuint shader = glCreateShader(GL_VERTEX_SHADER);
    glShaderSource(shader, 1, sources, nullptr);
    glCompileShader(shader);
    GLint compiled = GL_FALSE;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &compiled);
    // The shader is deleted before the check, so a failing compile does not leave it behind.
    glDeleteShader(shader);
    EXPECT_TRUE(compiled);
}

TEST_F(GLContextTest, ClearsAndReadsBackPixelsOfThe64By36Frame)
{
    glViewport(0, 0, 64, 36);
    // Scissor off, so the first clear covers the whole frame.
    glDisable(GL_SCISSOR_TEST);
    glClearColor(0.0f, 0.0f, 1.0f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
    glEnable(GL_SCISSOR_TEST);
    glScissor(32, 18, 32, 18); // upper-right quarter
    glClearColor(1.0f, 0.5f, 0.0f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    glDisable(GL_SCISSOR_TEST);

    // (31, 17) is the last blue pixel next to the quarter that starts at (32, 18).
    EXPECT_TRUE(Near(ReadPixel(0, 0), {0, 0, 255, 255}));
    EXPECT_TRUE(Near(ReadPixel(31, 17), {0, 0, 255, 255}));
    EXPECT_TRUE(Near(ReadPixel(32, 18), {255, 128, 0, 255}));
    EXPECT_TRUE(Near(ReadPixel(63, 35), {255, 128, 0, 255})) << "the frame is 64 x 36";
    // Bottom-right stays blue, because the scissor box starts at y = 18 counted from the bottom.
    EXPECT_TRUE(Near(ReadPixel(63, 0), {0, 0, 255, 255}));

    GLint depthBits = 0;
    GLint stencilBits = 0;
    // Framebuffer 0 is the default framebuffer of the window's surface.
    glGetNamedFramebufferAttachmentParameteriv(0, GL_DEPTH, GL_FRAMEBUFFER_ATTACHMENT_DEPTH_SIZE, &depthBits);
    glGetNamedFramebufferAttachmentParameteriv(0, GL_STENCIL, GL_FRAMEBUFFER_ATTACHMENT_STENCIL_SIZE, &stencilBits);
    EXPECT_GE(depthBits, 24);
    EXPECT_GE(stencilBits, 8);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    g_GLContext->SwapBuffers();
}

// Last: closes the window the way a user does and runs the loop to its end.
TEST_F(GLContextTest, CloseEndsTheLoopAfterOneMoreFrameThenShutdownReleasesEverything)
{
    WindowHandle window = g_GLContext->GetWindowHandle();
    Message message;
    // Dispatches what is still pending first, so the record below holds only messages caused by
    // the close.
    while (PeekMessage(message))
        DispatchMessage(message);
    s_Received.clear();

    // Queues a close the way the window system would send it.
    ASSERT_TRUE(VantorTest::PushCloseRequest(window));

    bool running = true;
    int passes = 0;
    int exitCode = -1;
    Pixel lastFrame{};
    // The limit of 10 passes ends the loop even if no quit message ever comes.
    while (running && passes < 10)
    {
        while (PeekMessage(message))
        {
            if (message.Id == WM_QUIT)
            {
                running = false;
                // The exit code is read from the low byte of wParam, as a signed value.
                exitCode = static_cast<int8_t>(message.wParam);
            }
            TranslateMessage(message);
            DispatchMessage(message);
        }
        // The frame of this pass, drawn and presented even after the close.
        glViewport(0, 0, 64, 36);
        glClearColor(0.0f, 1.0f, 0.0f, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT);
        lastFrame = ReadPixel(10, 10);
        g_GLContext->SwapBuffers();
        ++passes;
    }
    EXPECT_FALSE(running);
    // Close, destroy and quit are all handled within the first pass's inner loop, so the loop ends
    // after one frame.
    EXPECT_EQ(passes, 1) << "the pass that receives the quit message is the last one";
    EXPECT_EQ(exitCode, 0);
    EXPECT_TRUE(Near(lastFrame, {0, 255, 0, 255})) << "the destroyed window's surface still takes the last frame";
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));

    std::vector<MessageId> ids;
    for (const Received& r : s_Received)
        if (r.Window == window)
            ids.push_back(r.Id);
    // The window is deactivated between close and destroy, as in the platform window tests.
    EXPECT_EQ(ids, (std::vector<MessageId>{WM_CLOSE, WM_ACTIVATE, WM_DESTROY, WM_NCDESTROY}));
    EXPECT_FALSE(IsWindow(window));
    // A destroyed window keeps its native window while the context still holds the device context.
    EXPECT_NE(GetNativeWindow(window), nullptr) << "kept until the context lets go of it";

    // Presenting to the destroyed window's surface before Shutdown is still allowed.
    g_GLContext->SwapBuffers();
    g_GLContext->Shutdown();
    EXPECT_EQ(GetCurrentGLContext(), nullptr);
    EXPECT_EQ(g_GLContext->GetRenderContext(), nullptr);
    EXPECT_EQ(g_GLContext->GetDeviceContext(), nullptr);
    // Shutdown releases the device context, and with it the native window.
    EXPECT_EQ(GetNativeWindow(window), nullptr) << "the native window goes with the device context";
    g_GLContext->SwapBuffers(); // after shutdown: nothing to present, no crash
    // Registration succeeds only because Shutdown already removed the class.
    EXPECT_TRUE(RegisterEngineClass()) << "Shutdown unregistered the class";
    // Removes it again, leaving no class for TearDownTestSuite's ignored UnregisterClass.
    EXPECT_TRUE(UnregisterClass("Vantor", nullptr));
}
