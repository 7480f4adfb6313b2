#pragma once

#include <cstdint>
#include <string>

#include "Platform/Win32Messages.h"
#include "Platform/Win32Types.h"

struct SDL_Window;
union SDL_Event;

// Windows, the thread's message queue, cursor, clipboard and display, over
// SDL2, with the calls and behaviour of their Win32 namesakes:
// - messages that creating, showing, maximising and destroying a window cause
//   reach its window procedure synchronously, inside those calls;
// - input and window events arrive through PeekMessage as Win32 messages;
// - WM_QUIT is returned once the queue is empty after PostQuitMessage.
// A destroyed window no longer receives messages, but its native window (and
// the OpenGL surface on it) lives on until its device context is released, so
// the frame that follows a close can still be presented.
// Everything runs on the one main thread.
namespace Vantor::Platform
{
    struct WindowClass
    {
        uint32_t Style = 0;
        WindowProc Proc = nullptr;
        int32_t ClassExtra = 0;
        int32_t WindowExtra = 0;
        InstanceHandle Instance = nullptr;
        CursorHandle Cursor = nullptr;
        intptr_t Background = 0;
        const char* ClassName = nullptr;
    };

    // Window classes. Registering a name twice fails; unregistering fails while
    // a window of the class exists.
    bool RegisterClass(const WindowClass& windowClass);
    bool UnregisterClass(const char* className, InstanceHandle instance);

    // A cursor shape by its IDC_* number (only IDC_ARROW, the default shape).
    CursorHandle LoadCursor(InstanceHandle instance, uintptr_t cursorId);

    // Per-monitor DPI awareness: nothing to do here; SDL reports sizes in the
    // pixels the window system uses.
    bool SetThreadDpiAwarenessContext(intptr_t awareness);

    // Grows a client rectangle to the window rectangle of the style (caption
    // and frame as Windows 10 draws them at 96 DPI).
    bool AdjustWindowRect(Rect& rect, uint32_t style, bool menu);

    // Creates a hidden window (shown at once when the style has WS_VISIBLE)
    // whose client area is the given outer size less the style's frame.
    // WM_CREATE reaches the class's window procedure before this returns, with
    // a CreateStruct (carrying param) as lParam; -1 from it fails the creation.
    // Position and size may be CW_USEDEFAULT. Returns null on failure.
    WindowHandle CreateWindow(uint32_t exStyle, const char* className, const char* title, uint32_t style, int32_t x,
                              int32_t y, int32_t width, int32_t height, WindowHandle parent, void* menu,
                              InstanceHandle instance, void* param);

    // Sends WM_DESTROY and WM_NCDESTROY and hides the window; the native window
    // is released once no device context of it is held.
    bool DestroyWindow(WindowHandle window);
    bool IsWindow(WindowHandle window);

    // GWL_STYLE or GWL_EXSTYLE. Setting applies caption and sizing frame
    // (window decorations), WS_THICKFRAME (resizable) and WS_EX_TOPMOST.
    // SetWindowLong returns the previous value (0 on failure).
    uint32_t GetWindowLong(WindowHandle window, int32_t index);
    uint32_t SetWindowLong(WindowHandle window, int32_t index, uint32_t value);

    // SW_* commands. Showing activates the window (WM_ACTIVATE) and reports its
    // size (WM_SIZE); SW_SHOWMAXIMIZED fills the monitor when the window has
    // no caption (maximised by the window system otherwise) and reports
    // SIZE_MAXIMIZED; minimising reports SIZE_MINIMIZED with 0 x 0.
    // Returns whether the window was visible before.
    bool ShowWindow(WindowHandle window, int32_t command);

    // Client rectangle (0, 0, width, height; 0 x 0 while minimised) and the
    // screen position of a client point.
    bool GetClientRect(WindowHandle window, Rect& rect);
    bool ClientToScreen(WindowHandle window, Point& point);

    // The message queue of the thread. PeekMessage removes and returns the next
    // message of any window (posted messages first, then input); false when
    // none is pending.
    bool PeekMessage(Message& message);
    // Characters arrive already composed as WM_CHAR; returns whether the
    // message is a key message, as Windows does.
    bool TranslateMessage(const Message& message);
    // Calls the window procedure of the message's window; messages of
    // destroyed windows and window-less messages are dropped (result 0).
    LResult DispatchMessage(const Message& message);
    LResult SendMessage(WindowHandle window, MessageId message, WParam wParam, LParam lParam);
    bool PostMessage(WindowHandle window, MessageId message, WParam wParam, LParam lParam);
    void PostQuitMessage(int32_t exitCode);
    // Default processing: WM_CLOSE destroys the window; WM_SETCURSOR over the
    // client area shows the arrow (as far as ShowCursor allows); everything
    // else gives 0.
    LResult DefWindowProc(WindowHandle window, MessageId message, WParam wParam, LParam lParam);

    // The SDL event behind the message being dispatched (null for messages
    // sent or posted by the program), for libraries that read SDL events.
    const SDL_Event* CurrentNativeEvent();

    // Cursor position in screen pixels.
    bool GetCursorPos(Point& point);
    // Moves the cursor to a point in screen pixels. Where the video driver
    // cannot move the pointer (offscreen), the point is kept and reported by
    // GetCursorPos until the next real mouse motion.
    bool SetCursorPos(int32_t x, int32_t y);
    // Display counter as in Windows: the cursor shows while it is >= 0.
    // Returns the new counter.
    int32_t ShowCursor(bool show);

    bool SetClipboardText(const std::string& text);
    std::string GetClipboardText();

    // SM_CXSCREEN / SM_CYSCREEN: size of the primary monitor.
    int32_t GetSystemMetrics(int32_t index);

    // The command line after the program name, words joined by blanks.
    std::string CommandLineFromArguments(int argc, char** argv);

    // The text of the last failure of the layer below.
    std::string GetLastErrorText();

    // Pixel format of the OpenGL windows created after this call (SDL picks
    // the visual when the window is made).
    struct PixelFormat
    {
        bool DoubleBuffer = true;
        int32_t ColorBits = 24;
        int32_t RedBits = 8;
        int32_t GreenBits = 8;
        int32_t BlueBits = 8;
        int32_t AlphaBits = 0;
        int32_t DepthBits = 24;
        int32_t StencilBits = 8;
    };
    bool ChoosePixelFormat(const PixelFormat& format);

    // The window's drawing surface; the native window outlives DestroyWindow
    // until every GetDC has been matched by ReleaseDC.
    DeviceContext GetDC(WindowHandle window);
    bool ReleaseDC(WindowHandle window, DeviceContext dc);
    bool SwapBuffers(DeviceContext dc);

    // OpenGL contexts. A new context is current on its surface after creation.
    RenderContext CreateGLContext(DeviceContext dc, int32_t major, int32_t minor, bool coreProfile);
    bool MakeGLContextCurrent(DeviceContext dc, RenderContext context);
    bool DeleteGLContext(RenderContext context);
    RenderContext GetCurrentGLContext();
    void* GetGLProcAddress(const char* name);

    // The SDL objects behind the handles, for libraries with SDL back-ends.
    SDL_Window* GetNativeWindow(WindowHandle window);
    void* GetNativeGLContext(RenderContext context);
}
