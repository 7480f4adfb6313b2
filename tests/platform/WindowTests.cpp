/*
 * Tests the Win32-style window layer over SDL with one registered class, whose procedure records
 * each message and the SDL event behind it, if any. The fixture registers the class once per
 * suite, drains the queue and clears the record before each test, and destroys that test's
 * remaining windows afterwards. The tests cover: outer-size arithmetic and creation, the
 * activation and size messages that show, maximise, minimise and restore send at once, and queue
 * order and quit. They also cover close handling, what a destroyed window still allows, class
 * registration rules, and cursor, clipboard, display metrics and clock. A plain test covers
 * joining the command-line arguments.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <SDL.h>

#include "Platform/Time.h"
#include "Platform/Window.h"

using namespace Vantor::Platform;

namespace
{
    constexpr const char* ClassName = "PlatformTest";

    struct Received
    {
        WindowHandle Window;
        MessageId Id;
        WParam wParam;
        LParam lParam;
        Uint32 NativeType; // 0 when no SDL event stood behind the message
        void* CreateParams = nullptr;
        // A null Name is recorded as empty; the text is copied into the record.
        std::string CreateName;
    };

    std::vector<Received> s_Received;
    // The value RecordingProc returns for WM_CREATE; -1 makes CreateWindow fail, and SetUp resets
    // it to 0.
    LResult s_CreateResult = 0;

    LResult RecordingProc(WindowHandle window, MessageId message, WParam wParam, LParam lParam)
    {
        // Null for posted and sent messages, so NativeType becomes 0 for them.
        const SDL_Event* native = CurrentNativeEvent();
        Received received{window, message, wParam, lParam, native ? native->type : 0u, nullptr, {}};
        if (message == WM_CREATE)
        {
            const auto* create = reinterpret_cast<const CreateStruct*>(lParam);
            received.CreateParams = create->CreateParams;
            received.CreateName = create->Name ? create->Name : "";
        }
        s_Received.push_back(received);
        // WM_CREATE skips default processing, so a test can refuse creation through
        // s_CreateResult.
        if (message == WM_CREATE)
            return s_CreateResult;
        // Everything else gets default processing, which for example turns WM_CLOSE into
        // destruction.
        return DefWindowProc(window, message, wParam, lParam);
    }

    struct Msg
    {
        MessageId Id;
        WParam wParam;
        LParam lParam;
        // Defaulted equality, so vectors of Msg compare directly in EXPECT_EQ.
        bool operator==(const Msg&) const = default;
    };

    // Lets gtest print a Msg in failure output, with all three fields in hex.
    void PrintTo(const Msg& m, std::ostream* os)
    {
        *os << "{0x" << std::hex << m.Id << ", 0x" << m.wParam << ", 0x" << m.lParam << std::dec << "}";
    }

    // The messages the given window received, in arrival order, without the native type or create
    // fields.
    std::vector<Msg> ReceivedBy(WindowHandle window)
    {
        std::vector<Msg> out;
        for (const Received& r : s_Received)
            if (r.Window == window)
                out.push_back({r.Id, r.wParam, r.lParam});
        return out;
    }

    // Dispatches everything pending; returns the messages taken from the queue.
    std::vector<Message> Pump()
    {
        std::vector<Message> taken;
        Message message;
        while (PeekMessage(message))
        {
            taken.push_back(message);
            // Translated before dispatch, as an engine loop does; the returned copies include
            // WM_QUIT, whose window is null.
            TranslateMessage(message);
            DispatchMessage(message);
        }
        return taken;
    }

    class PlatformWindow : public ::testing::Test
    {
    protected:
        static void SetUpTestSuite()
        {
            WindowClass windowClass;
            windowClass.Style = CS_HREDRAW | CS_VREDRAW;
            windowClass.Proc = RecordingProc;
            windowClass.Cursor = LoadCursor(nullptr, IDC_ARROW);
            // Win32 convention: a system colour index plus one.
            windowClass.Background = COLOR_SCROLLBAR + 1;
            windowClass.ClassName = ClassName;
            ASSERT_TRUE(RegisterClass(windowClass));
        }

        // Succeeds only if every window of the class is gone, which each TearDown ensures.
        static void TearDownTestSuite() { EXPECT_TRUE(UnregisterClass(ClassName, nullptr)); }

        void SetUp() override
        {
            // Dispatches what the previous test left queued before the record is cleared, so it
            // does not leak into this test.
            Pump();
            s_Received.clear();
            s_CreateResult = 0;
        }

        void TearDown() override
        {
            for (WindowHandle window : m_Windows)
                if (IsWindow(window))
                    DestroyWindow(window);
            // Handles the messages the destruction queued.
            Pump();
        }

        // Turns the wanted client size into an outer size; for example an overlapped 1600 x 900
        // becomes 1616 x 939. Only windows that were created are tracked for TearDown.
        WindowHandle Create(uint32_t style, int32_t clientWidth, int32_t clientHeight, void* param = nullptr,
                            const char* title = "Test")
        {
            Rect rect{0, 0, clientWidth, clientHeight};
            AdjustWindowRect(rect, style, false);
            WindowHandle window = CreateWindow(0, ClassName, title, style, CW_USEDEFAULT, CW_USEDEFAULT,
                                               rect.right - rect.left, rect.bottom - rect.top, nullptr, nullptr,
                                               nullptr, param);
            if (window)
                m_Windows.push_back(window);
            return window;
        }

        std::vector<WindowHandle> m_Windows;
    };
}

TEST_F(PlatformWindow, CreationDeliversCreateAtOnceAndGivesTheRequestedClientSize)
{
    Rect outer{0, 0, 1600, 900};
    AdjustWindowRect(outer, WS_OVERLAPPEDWINDOW, false);
    EXPECT_EQ(outer.right - outer.left, 1616); // frame 8 on each side
    EXPECT_EQ(outer.bottom - outer.top, 939);  // caption 23 plus frame 8 above and below

    struct Case
    {
        uint32_t Style;
        int32_t Width;
        int32_t Height;
    };
    const Case cases[] = {
        {WS_OVERLAPPEDWINDOW, 1600, 900},
        {WS_POPUP, 64, 36},
        {WS_CAPTION | WS_SYSMENU, 320, 200},
    };
    for (const Case& c : cases)
    {
        s_Received.clear();
        int marker = 0;
        // The marker's address must come back unchanged as the create parameter.
        WindowHandle window = Create(c.Style, c.Width, c.Height, &marker, "Orlinde");
        ASSERT_NE(window, nullptr) << GetLastErrorText();

        // Only WM_CREATE, before CreateWindow returned; a hidden window has
        // not been activated or sized yet.
        ASSERT_EQ(s_Received.size(), 1u) << std::hex << c.Style;
        EXPECT_EQ(s_Received[0].Id, WM_CREATE);
        EXPECT_EQ(s_Received[0].Window, window);
        EXPECT_EQ(s_Received[0].CreateParams, &marker);
        EXPECT_EQ(s_Received[0].CreateName, "Orlinde");

        Rect client;
        ASSERT_TRUE(GetClientRect(window, client));
        EXPECT_EQ(client.left, 0);
        EXPECT_EQ(client.top, 0);
        EXPECT_EQ(client.right, c.Width) << std::hex << c.Style;
        EXPECT_EQ(client.bottom, c.Height) << std::hex << c.Style;
        EXPECT_STREQ(SDL_GetWindowTitle(GetNativeWindow(window)), "Orlinde");
        // Borderless unless the style has every WS_CAPTION bit; WS_POPUP is borderless, and
        // WS_CAPTION | WS_SYSMENU is not.
        EXPECT_EQ((SDL_GetWindowFlags(GetNativeWindow(window)) & SDL_WINDOW_BORDERLESS) != 0,
                  (c.Style & WS_CAPTION) != WS_CAPTION);
    }
}

TEST_F(PlatformWindow, CreationFailsForAnUnknownClassAndWhenCreateRefuses)
{
    // An unknown class fails before any window exists, so nothing is recorded.
    EXPECT_EQ(CreateWindow(0, "NoSuchClass", "x", WS_OVERLAPPEDWINDOW, 0, 0, 100, 100, nullptr, nullptr, nullptr,
                           nullptr),
              nullptr);
    EXPECT_TRUE(s_Received.empty());

    // WM_CREATE returning -1 makes creation fail; the window is still sent destroy messages, and
    // its handle is invalid afterwards.
    s_CreateResult = -1;
    EXPECT_EQ(Create(WS_OVERLAPPEDWINDOW, 64, 36), nullptr);
    ASSERT_EQ(s_Received.size(), 3u);
    EXPECT_EQ(s_Received[0].Id, WM_CREATE);
    EXPECT_EQ(s_Received[1].Id, WM_DESTROY);
    EXPECT_EQ(s_Received[2].Id, WM_NCDESTROY);
    EXPECT_FALSE(IsWindow(s_Received[0].Window));
}

TEST_F(PlatformWindow, ShowingMaximisingAndMinimisingReportActivationAndSizeAtOnce)
{
    WindowHandle window = Create(WS_OVERLAPPEDWINDOW, 64, 36);
    ASSERT_NE(window, nullptr);
    s_Received.clear();

    // ShowWindow returns whether the window was visible before: false here, true for the second
    // call.
    EXPECT_FALSE(ShowWindow(window, SW_SHOWDEFAULT));
    EXPECT_EQ(ReceivedBy(window), (std::vector<Msg>{{WM_ACTIVATE, WA_ACTIVE, 0},
                                                    {WM_SIZE, SIZE_RESTORED, MAKELPARAM(64, 36)}}));
    s_Received.clear();
    EXPECT_TRUE(ShowWindow(window, SW_SHOW));
    EXPECT_TRUE(s_Received.empty()) << "showing a shown window changes nothing";

    // Borderless, topmost, maximised: the steps of the full-screen switch.
    uint32_t style = GetWindowLong(window, GWL_STYLE);
    EXPECT_EQ(style & (WS_CAPTION | WS_THICKFRAME | WS_VISIBLE), WS_CAPTION | WS_THICKFRAME | WS_VISIBLE);
    // Removes caption and frame and adds WS_POPUP.
    SetWindowLong(window, GWL_STYLE, (style & ~(WS_CAPTION | WS_THICKFRAME)) | WS_POPUP);
    uint32_t exStyle = GetWindowLong(window, GWL_EXSTYLE);
    SetWindowLong(window, GWL_EXSTYLE, (exStyle & ~WS_EX_WINDOWEDGE) | WS_EX_TOPMOST);
    EXPECT_EQ(GetWindowLong(window, GWL_EXSTYLE) & WS_EX_TOPMOST, WS_EX_TOPMOST);
    // (The offscreen driver has no decorations or stacking to change; the
    // X11 window test checks those.)

    const int32_t screenWidth = GetSystemMetrics(SM_CXSCREEN);
    const int32_t screenHeight = GetSystemMetrics(SM_CYSCREEN);
    ASSERT_GT(screenWidth, 64);
    ASSERT_GT(screenHeight, 36);
    // The window is already active, so maximising sends only the size message, with the display
    // size.
    EXPECT_TRUE(ShowWindow(window, SW_SHOWMAXIMIZED));
    EXPECT_EQ(ReceivedBy(window), (std::vector<Msg>{{WM_SIZE, SIZE_MAXIMIZED,
                                                     MAKELPARAM(static_cast<uint32_t>(screenWidth),
                                                                static_cast<uint32_t>(screenHeight))}}));
    Rect client;
    ASSERT_TRUE(GetClientRect(window, client));
    EXPECT_EQ(client.right, screenWidth);
    EXPECT_EQ(client.bottom, screenHeight);
    // The borderless maximised window sits at the display origin, so client (5, 6) is also screen
    // (5, 6).
    Point corner{5, 6};
    ASSERT_TRUE(ClientToScreen(window, corner));
    EXPECT_EQ(corner.x, 5);
    EXPECT_EQ(corner.y, 6);
    style = GetWindowLong(window, GWL_STYLE);
    // The caption bits are gone, and the popup, maximised and visible bits are set.
    EXPECT_EQ(style & (WS_POPUP | WS_MAXIMIZE | WS_VISIBLE | WS_CAPTION), WS_POPUP | WS_MAXIMIZE | WS_VISIBLE);

    // SDL's own notices of these changes arrive later through the queue and
    // must not report the same activation or size again.
    s_Received.clear();
    Pump();
    for (const Msg& m : ReceivedBy(window))
        EXPECT_TRUE(m.Id != WM_SIZE && m.Id != WM_ACTIVATE) << std::hex << m.Id;

    s_Received.clear();
    // A high word of 1 marks a deactivation that comes from minimising; the minimised client size
    // is 0 x 0.
    ShowWindow(window, SW_MINIMIZE);
    EXPECT_EQ(ReceivedBy(window), (std::vector<Msg>{{WM_ACTIVATE, MAKEWPARAM(WA_INACTIVE, 1), 0},
                                                    {WM_SIZE, SIZE_MINIMIZED, 0}}));
    ASSERT_TRUE(GetClientRect(window, client));
    EXPECT_EQ(client.right, 0);
    EXPECT_EQ(client.bottom, 0);
    EXPECT_TRUE(GetWindowLong(window, GWL_STYLE) & WS_MINIMIZE);

    s_Received.clear();
    // Restore returns the window to the size it had before minimising.
    ShowWindow(window, SW_RESTORE);
    EXPECT_EQ(ReceivedBy(window),
              (std::vector<Msg>{{WM_ACTIVATE, WA_ACTIVE, 0},
                                {WM_SIZE, SIZE_MAXIMIZED,
                                 MAKELPARAM(static_cast<uint32_t>(screenWidth), static_cast<uint32_t>(screenHeight))}}))
        << "a window minimised from maximised comes back maximised";
}

TEST_F(PlatformWindow, QueueGivesPostedMessagesThenInputThenQuitOnce)
{
    WindowHandle window = Create(WS_OVERLAPPEDWINDOW, 64, 36);
    ASSERT_NE(window, nullptr);
    Pump();
    s_Received.clear();

    // The key event is queued in SDL before the posts, yet both posted messages come out first,
    // and quit comes out last even though it was posted before WM_USER + 2.
    SDL_Event key{};
    key.key.type = SDL_KEYDOWN;
    key.key.windowID = SDL_GetWindowID(GetNativeWindow(window));
    key.key.keysym.sym = SDLK_a;
    key.key.keysym.scancode = SDL_SCANCODE_A;
    ASSERT_EQ(SDL_PushEvent(&key), 1);
    ASSERT_TRUE(PostMessage(window, WM_USER + 1, 7, 8));
    PostQuitMessage(3);
    ASSERT_TRUE(PostMessage(window, WM_USER + 2, 0, 0));

    std::vector<MessageId> order;
    for (const Message& m : Pump())
        if (m.Id == WM_USER + 1 || m.Id == WM_USER + 2 || m.Id == WM_KEYDOWN || m.Id == WM_QUIT)
        {
            order.push_back(m.Id);
            if (m.Id == WM_QUIT)
            {
                // The quit message has no window and carries the PostQuitMessage code.
                EXPECT_EQ(m.Window, nullptr);
                EXPECT_EQ(static_cast<int8_t>(m.wParam), 3);
            }
            // TranslateMessage reports true only for the key message.
            EXPECT_EQ(TranslateMessage(m), m.Id == WM_KEYDOWN);
        }
    EXPECT_EQ(order, (std::vector<MessageId>{WM_USER + 1, WM_USER + 2, WM_KEYDOWN, WM_QUIT}));
    Message none;
    EXPECT_FALSE(PeekMessage(none)) << "the quit message comes once";

    // The window procedure saw the SDL event only behind the input message.
    std::vector<std::pair<MessageId, Uint32>> seen;
    for (const Received& r : s_Received)
        if (r.Window == window)
            seen.emplace_back(r.Id, r.NativeType);
    // Only the key message had an SDL event behind it; posted messages show type 0.
    EXPECT_EQ(seen, (std::vector<std::pair<MessageId, Uint32>>{
                        {WM_USER + 1, 0u}, {WM_USER + 2, 0u}, {WM_KEYDOWN, static_cast<Uint32>(SDL_KEYDOWN)}}));
    EXPECT_EQ(ReceivedBy(window)[0], (Msg{WM_USER + 1, 7, 8}));
    // wParam is the key code 'A' and lParam is 1.
    EXPECT_EQ(ReceivedBy(window)[2], (Msg{WM_KEYDOWN, 'A', 1}));
}

TEST_F(PlatformWindow, CloseRequestsTakeTheCloseMessagePathToEveryWindow)
{
    WindowHandle first = Create(WS_OVERLAPPEDWINDOW, 64, 36);
    WindowHandle second = Create(WS_OVERLAPPEDWINDOW, 64, 36);
    ASSERT_TRUE(first && second);
    // Only the first window is shown and active; the second stays hidden.
    ShowWindow(first, SW_SHOWDEFAULT);
    Pump();
    s_Received.clear();

    SDL_Event quit{};
    quit.type = SDL_QUIT;
    // One SDL quit event becomes a WM_CLOSE to every window.
    ASSERT_EQ(SDL_PushEvent(&quit), 1);
    Pump();

    // Default processing of WM_CLOSE destroys; the shown, active window is
    // deactivated on the way.
    EXPECT_EQ(ReceivedBy(first), (std::vector<Msg>{{WM_CLOSE, 0, 0},
                                                   {WM_ACTIVATE, WA_INACTIVE, 0},
                                                   {WM_DESTROY, 0, 0},
                                                   {WM_NCDESTROY, 0, 0}}));
    EXPECT_EQ(ReceivedBy(second), (std::vector<Msg>{{WM_CLOSE, 0, 0}, {WM_DESTROY, 0, 0}, {WM_NCDESTROY, 0, 0}}));
    EXPECT_FALSE(IsWindow(first));
    EXPECT_FALSE(IsWindow(second));
}

TEST_F(PlatformWindow, DestroyedWindowKeepsItsNativeSurfaceUntilTheDeviceContextIsReleased)
{
    WindowHandle window = Create(WS_OVERLAPPEDWINDOW, 64, 36);
    ASSERT_NE(window, nullptr);
    // The device context is taken before destruction, and a message is left queued for the window.
    DeviceContext dc = GetDC(window);
    ASSERT_NE(dc, nullptr);
    ASSERT_TRUE(PostMessage(window, WM_USER, 0, 0));
    s_Received.clear();

    ASSERT_TRUE(DestroyWindow(window));
    EXPECT_EQ(ReceivedBy(window), (std::vector<Msg>{{WM_DESTROY, 0, 0}, {WM_NCDESTROY, 0, 0}}));
    EXPECT_FALSE(IsWindow(window));
    // A second destroy, a post, GetDC and GetClientRect all fail for a destroyed handle.
    EXPECT_FALSE(DestroyWindow(window));
    EXPECT_FALSE(PostMessage(window, WM_USER, 0, 0));
    EXPECT_EQ(GetDC(window), nullptr);
    Rect client;
    EXPECT_FALSE(GetClientRect(window, client));

    s_Received.clear();
    for (const Message& m : Pump())
        EXPECT_NE(m.Window, window) << "messages of a destroyed window are dropped";
    Message stale;
    stale.Window = window;
    stale.Id = WM_USER;
    // Dispatching or sending to a destroyed handle returns 0 and never reaches the procedure.
    EXPECT_EQ(DispatchMessage(stale), 0);
    EXPECT_EQ(SendMessage(window, WM_USER, 0, 0), 0);
    EXPECT_TRUE(s_Received.empty());

    // The surface is still there for a last frame.
    EXPECT_NE(GetNativeWindow(window), nullptr);
    // Presenting works until ReleaseDC; after that the native window is gone, and a second release
    // fails.
    EXPECT_TRUE(SwapBuffers(dc));
    EXPECT_TRUE(ReleaseDC(window, dc));
    EXPECT_EQ(GetNativeWindow(window), nullptr);
    EXPECT_FALSE(SwapBuffers(dc));
    EXPECT_FALSE(ReleaseDC(window, dc));
}

TEST_F(PlatformWindow, ClassesRegisterOnceAndStayWhileTheyHaveWindows)
{
    WindowClass again;
    again.Proc = RecordingProc;
    again.ClassName = ClassName;
    // A name already registered cannot be registered twice, and a class needs a procedure.
    EXPECT_FALSE(RegisterClass(again)) << "already registered";
    WindowClass noProc;
    noProc.ClassName = "WithoutProcedure";
    EXPECT_FALSE(RegisterClass(noProc));

    WindowClass other;
    other.Proc = RecordingProc;
    other.ClassName = "Second";
    ASSERT_TRUE(RegisterClass(other));
    WindowHandle window = CreateWindow(0, "Second", "", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
    ASSERT_NE(window, nullptr);
    // A class cannot be removed while one of its windows exists.
    EXPECT_FALSE(UnregisterClass("Second", nullptr)) << "a window of the class exists";
    DestroyWindow(window);
    EXPECT_FALSE(UnregisterClass("Second", &other)) << "another module's class";
    EXPECT_TRUE(UnregisterClass("Second", nullptr));
    // Once removed, a class cannot be removed again.
    EXPECT_FALSE(UnregisterClass("Second", nullptr));
}

TEST_F(PlatformWindow, CursorClipboardDisplayAndClock)
{
    // The display counter of Windows: hidden while below zero.
    EXPECT_EQ(ShowCursor(false), -1);
    // A display count of -1 hides the cursor in SDL; it shows again only when the count is back at
    // 0.
    EXPECT_EQ(SDL_ShowCursor(SDL_QUERY), SDL_DISABLE);
    EXPECT_EQ(ShowCursor(false), -2);
    EXPECT_EQ(ShowCursor(true), -1);
    EXPECT_EQ(SDL_ShowCursor(SDL_QUERY), SDL_DISABLE);
    EXPECT_EQ(ShowCursor(true), 0);
    EXPECT_EQ(SDL_ShowCursor(SDL_QUERY), SDL_ENABLE);

    // Default processing of a cursor request over the client area brings back
    // the class cursor after a library hid it.
    WindowHandle window = Create(WS_OVERLAPPEDWINDOW, 64, 36);
    SDL_ShowCursor(SDL_DISABLE);
    // Default processing of WM_SETCURSOR returns 1 and shows the cursor again.
    EXPECT_EQ(DefWindowProc(window, WM_SETCURSOR, reinterpret_cast<WParam>(window),
                            MAKELPARAM(HTCLIENT, WM_MOUSEMOVE)),
              1);
    EXPECT_EQ(SDL_ShowCursor(SDL_QUERY), SDL_ENABLE);

    Point cursor{-1, -1};
    EXPECT_TRUE(GetCursorPos(cursor));
    // The offscreen driver has no pointer to move: the placed point is
    // reported until a real motion arrives.
    ASSERT_TRUE(SetCursorPos(1234, 567));
    EXPECT_TRUE(GetCursorPos(cursor));
    EXPECT_EQ(cursor.x, 1234);
    EXPECT_EQ(cursor.y, 567);
    SDL_Event motion{};
    motion.motion.type = SDL_MOUSEMOTION;
    motion.motion.windowID = SDL_GetWindowID(GetNativeWindow(window));
    motion.motion.x = 3;
    motion.motion.y = 4;
    ASSERT_EQ(SDL_PushEvent(&motion), 1);
    Pump();
    EXPECT_TRUE(GetCursorPos(cursor));
    // The SDL motion replaces the placed point.
    EXPECT_NE(cursor.x, 1234);

    // The bytes come back unchanged through the clipboard.
    ASSERT_TRUE(SetClipboardText("Orlinde \xC3\xA4 1"));
    EXPECT_EQ(GetClipboardText(), "Orlinde \xC3\xA4 1");

    SDL_Rect bounds;
    ASSERT_EQ(SDL_GetDisplayBounds(0, &bounds), 0);
    // The screen metrics are the bounds of display 0.
    EXPECT_EQ(GetSystemMetrics(SM_CXSCREEN), bounds.w);
    EXPECT_EQ(GetSystemMetrics(SM_CYSCREEN), bounds.h);

    ASSERT_GT(QueryPerformanceFrequency(), 0);
    const int64_t before = QueryPerformanceCounter();
    SDL_Delay(2);
    const int64_t after = QueryPerformanceCounter();
    // A 2 ms delay must span at least 2,000,000 ns once the ticks are converted with the counter
    // frequency.
    EXPECT_GE(Vantor::Platform::CounterToNanoseconds(after - before, QueryPerformanceFrequency()), 2'000'000);
}

TEST(PlatformCommandLine, WordsAfterTheProgramNameJoinedByBlanks)
{
    struct Case
    {
        std::vector<const char*> Arguments;
        const char* Expected;
    };
    // The program name is dropped and the rest are joined by single blanks without quoting, so "b
    // c" stays as it is; the program name alone gives an empty string.
    const Case cases[] = {
        {{"Editor"}, ""},
        {{"Editor", "-a"}, "-a"},
        {{"Editor", "-a", "b c", "-a"}, "-a b c -a"},
    };
    for (const Case& c : cases)
    {
        std::vector<char*> argv;
        for (const char* a : c.Arguments)
            argv.push_back(const_cast<char*>(a));
        EXPECT_EQ(CommandLineFromArguments(static_cast<int>(argv.size()), argv.data()), c.Expected);
    }
}
