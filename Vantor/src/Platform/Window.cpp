/*
 * Implements a subset of the Win32 windowing calls on top of SDL2: a class registry, window
 * lifetime, a message loop, the cursor, the clipboard and OpenGL contexts. CreateWindow looks up a
 * registered class, creates a hidden SDL OpenGL window and sends WM_CREATE to the class procedure.
 * DestroyWindow sends WM_DESTROY and WM_NCDESTROY, but frees the native window only once no device
 * context is held. PeekMessage returns posted messages first, then input messages that
 * TranslateEvent makes from SDL events, and WM_QUIT last. All state is file-scope and unguarded,
 * and video is started lazily by EnsureVideo.
 */
#include "Platform/Window.h"

#include <algorithm>
#include <cstring>
#include <deque>
#include <memory>
#include <vector>

#include <SDL.h>

#include "Platform/EventTranslation.h"
#include "Vantor/Log.h"

namespace Vantor::Platform
{
    // The device context GetDC hands out. It is embedded in its window, so OwnerOf finds the
    // window from its address.
    struct NativeDeviceContext
    {
        NativeWindow* Window = nullptr;
    };

    // Id is the cursor id it was made for; LoadCursor only ever hands out the arrow.
    struct NativeCursor
    {
        uintptr_t Id = 0;
    };

    // The object behind a WindowHandle. Handles are raw pointers to these records, owned by
    // s_Windows and checked by search in Known or Live before any use.
    struct NativeWindow
    {
        SDL_Window* Sdl = nullptr;
        // SDL window id that LiveBySdlId uses to route SDL events to this window.
        uint32_t SdlId = 0;
        // The window keeps its own copy of the class name. UnregisterClass compares it to refuse
        // removing a class that a live window still uses.
        std::string ClassName;
        WindowProc Proc = nullptr;
        // Stored without WS_VISIBLE, WS_MINIMIZE and WS_MAXIMIZE; GetWindowLong adds those bits
        // back from Visible and Input.
        uint32_t Style = 0;
        uint32_t ExStyle = 0;
        bool Alive = true;       // false once DestroyWindow has finished
        bool Destroying = false; // DestroyWindow is under way
        bool Visible = false;
        // While this is above zero after destruction, the record stays in s_Windows so that the
        // last ReleaseDC can free it.
        int32_t DcCount = 0;     // GetDC calls not yet matched by ReleaseDC
        NativeDeviceContext Dc;
        // State shared with TranslateEvent: client size, size type, activation, the minimised flag
        // and the screen origin.
        WindowInputState Input;
    };

    // A message carries a byte copy of an SDL_Event, so the event must fit the 56-byte buffer.
    static_assert(sizeof(SDL_Event) <= sizeof(Message::NativeEvent), "a message must hold an SDL event");

    namespace
    {
        // Owns the class name as a string, because RegisterClass does not keep the caller's name
        // pointer.
        struct ClassEntry
        {
            std::string Name;
            WindowClass Class;
        };

        // Searched linearly by FindClass; RegisterClass keeps names unique.
        std::vector<ClassEntry> s_Classes;
        // Every window record, alive or waiting for its last ReleaseDC. unique_ptr keeps each
        // record at a fixed address as the vector grows, and handles depend on that.
        std::vector<std::unique_ptr<NativeWindow>> s_Windows;
        // Messages from PostMessage. PeekMessage returns these before any input message.
        std::deque<Message> s_Posted;
        // Messages translated from SDL events, waiting for PeekMessage.
        std::deque<Message> s_Input;
        // Set by PostQuitMessage. WM_QUIT is produced once, and only when both queues are empty.
        bool s_QuitPending = false;
        int32_t s_QuitCode = 0;
        // The SDL event of the message being dispatched, or null. CallProc saves and restores it,
        // so a nested SendMessage sees null and the outer value comes back afterwards.
        const SDL_Event* s_CurrentNative = nullptr;
        // ShowCursor display counter. The cursor is shown while it is zero or above, and it starts
        // at zero.
        int32_t s_CursorCounter = 0;
        // EnsureVideo tries only once; a failed start is never retried.
        bool s_VideoTried = false;
        bool s_VideoReady = false;
        // The only cursor LoadCursor returns, and only for IDC_ARROW.
        NativeCursor s_ArrowCursor{IDC_ARROW};
        // Where SetCursorPos put the cursor when the video driver has no
        // pointer it can move (the offscreen one); a real motion drops it.
        bool s_CursorPlaced = false;
        Point s_PlacedCursor;

        // Starts the SDL video subsystem at most once and reports whether it runs. Callers that
        // need video fail when this returns false.
        bool EnsureVideo()
        {
            if (!s_VideoTried)
            {
                s_VideoTried = true;
                // A closed window takes the WM_CLOSE path; SDL must not add a
                // quit request of its own when the last window goes.
                SDL_SetHint(SDL_HINT_QUIT_ON_LAST_WINDOW_CLOSE, "0");
                if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0)
                {
                    VANTOR_CORE_ERROR("Platform: video could not be started: {0}", SDL_GetError());
                }
                else
                {
                    s_VideoReady = true;
                    // The OpenGL library stays loaded for the whole run (SDL
                    // would unload it with the last OpenGL window), so entry
                    // points stay valid from one window to the next.
                    if (SDL_GL_LoadLibrary(nullptr) != 0)
                        VANTOR_CORE_ERROR("Platform: the OpenGL library could not be loaded: {0}", SDL_GetError());
                }
            }
            return s_VideoReady;
        }

        // A null name finds nothing. Names match by exact, case-sensitive string equality.
        ClassEntry* FindClass(const char* name)
        {
            if (!name)
                return nullptr;
            for (auto& entry : s_Classes)
                if (entry.Name == name)
                    return &entry;
            return nullptr;
        }

        // Any window whose native window still exists (also destroyed ones
        // whose device context is still held).
        NativeWindow* Known(WindowHandle handle)
        {
            if (!handle)
                return nullptr;
            for (auto& window : s_Windows)
                if (window.get() == handle)
                    return window.get();
            return nullptr;
        }

        // Only windows still valid for API calls. A destroyed window kept alive by a held DC is
        // rejected here, although Known still finds it.
        NativeWindow* Live(WindowHandle handle)
        {
            NativeWindow* window = Known(handle);
            return window && window->Alive ? window : nullptr;
        }

        // Maps a DC back to its window, destroyed ones included, so ReleaseDC and SwapBuffers keep
        // working until the DC is released.
        NativeWindow* OwnerOf(DeviceContext dc)
        {
            if (!dc)
                return nullptr;
            for (auto& window : s_Windows)
                if (&window->Dc == dc)
                    return window.get();
            return nullptr;
        }

        // Only live windows receive SDL events; events for a destroyed window's SDL id are
        // dropped.
        NativeWindow* LiveBySdlId(uint32_t id)
        {
            for (auto& window : s_Windows)
                if (window->Alive && window->SdlId == id)
                    return window.get();
            return nullptr;
        }

        // Erasing the unique_ptr deletes the record, so this pointer and every handle to the
        // window dangle afterwards.
        void FreeWindow(NativeWindow* window)
        {
            SDL_DestroyWindow(window->Sdl);
            std::erase_if(s_Windows, [window](const auto& entry) { return entry.get() == window; });
        }

        // Caption and frame that Windows 10 adds around the client area of a
        // style at 96 DPI.
        Rect FrameOf(uint32_t style, bool menu)
        {
            // The frame width comes from the first match of thick frame, dialog frame and plain
            // border. The caption counts only when all WS_CAPTION bits are set. Example: thick
            // frame, caption and menu give {8, 51, 8, 8}, so AdjustWindowRect grows an 800x600
            // client to 816x659.
            int32_t frame = 0;
            if (style & WS_THICKFRAME)
                frame = 8;
            else if (style & WS_DLGFRAME)
                frame = 3;
            else if (style & WS_BORDER)
                frame = 1;
            int32_t caption = (style & WS_CAPTION) == WS_CAPTION ? 23 : 0;
            return {frame, frame + caption + (menu ? 20 : 0), frame, frame};
        }

        // Requires every bit of WS_CAPTION, the same test FrameOf uses.
        bool HasCaption(uint32_t style) { return (style & WS_CAPTION) == WS_CAPTION; }

        // Stores the new client size, except on minimise, which keeps the last real size. WM_SIZE
        // is sent only when TakeSizeChange returns true; lParam holds the width in the low word
        // and the height in the high word.
        void SendSize(NativeWindow* window, uint32_t sizeType, int32_t width, int32_t height)
        {
            if (sizeType != SIZE_MINIMIZED)
            {
                window->Input.Width = width;
                window->Input.Height = height;
            }
            if (TakeSizeChange(window->Input, sizeType, width, height))
                SendMessage(window, WM_SIZE, sizeType,
                            MAKELPARAM(static_cast<uint32_t>(width), static_cast<uint32_t>(height)));
        }

        // WM_ACTIVATE is sent only when Input.Active changes. The high word of wParam is 1 while
        // the window is minimised.
        void Activate(NativeWindow* window)
        {
            if (window->Input.Active)
                return;
            window->Input.Active = true;
            SendMessage(window, WM_ACTIVATE, MAKEWPARAM(WA_ACTIVE, window->Input.Minimised ? 1 : 0), 0);
        }

        void Deactivate(NativeWindow* window)
        {
            if (!window->Input.Active)
                return;
            window->Input.Active = false;
            SendMessage(window, WM_ACTIVATE, MAKEWPARAM(WA_INACTIVE, window->Input.Minimised ? 1 : 0), 0);
        }

        // Visible records what SDL was told, so the window is shown only once.
        void ShowNative(NativeWindow* window)
        {
            if (!window->Visible)
            {
                SDL_ShowWindow(window->Sdl);
                window->Visible = true;
            }
        }

        void CurrentSize(NativeWindow* window, int32_t& width, int32_t& height)
        {
            int w = 0;
            int h = 0;
            SDL_GetWindowSize(window->Sdl, &w, &h);
            width = w;
            height = h;
        }

        // A captioned window uses SDL maximise. Any other window is moved and sized to its
        // display's bounds, and it stays unchanged if the display cannot be found.
        void Maximise(NativeWindow* window)
        {
            if (HasCaption(window->Style))
            {
                SDL_MaximizeWindow(window->Sdl);
                return;
            }
            // A window without caption covers its whole monitor when maximised.
            int display = SDL_GetWindowDisplayIndex(window->Sdl);
            SDL_Rect bounds;
            if (display >= 0 && SDL_GetDisplayBounds(display, &bounds) == 0)
            {
                SDL_SetWindowPosition(window->Sdl, bounds.x, bounds.y);
                SDL_SetWindowSize(window->Sdl, bounds.w, bounds.h);
            }
        }

        // Passes only the changed bits to SDL: a caption change toggles the border, a thick frame
        // toggles resizing, and topmost toggles always-on-top. Other style bits are stored but
        // have no effect here.
        void ApplyStyle(NativeWindow* window, uint32_t oldStyle, uint32_t oldExStyle)
        {
            if (HasCaption(oldStyle) != HasCaption(window->Style))
                SDL_SetWindowBordered(window->Sdl, HasCaption(window->Style) ? SDL_TRUE : SDL_FALSE);
            if ((oldStyle ^ window->Style) & WS_THICKFRAME)
                SDL_SetWindowResizable(window->Sdl, (window->Style & WS_THICKFRAME) ? SDL_TRUE : SDL_FALSE);
            if ((oldExStyle ^ window->ExStyle) & WS_EX_TOPMOST)
                SDL_SetWindowAlwaysOnTop(window->Sdl, (window->ExStyle & WS_EX_TOPMOST) ? SDL_TRUE : SDL_FALSE);
        }

        // Returns 0 for any event type not listed.
        uint32_t WindowIdOf(const SDL_Event& event)
        {
            switch (event.type)
            {
            case SDL_KEYDOWN:
            case SDL_KEYUP: return event.key.windowID;
            case SDL_TEXTINPUT: return event.text.windowID;
            case SDL_MOUSEMOTION: return event.motion.windowID;
            case SDL_MOUSEBUTTONDOWN:
            case SDL_MOUSEBUTTONUP: return event.button.windowID;
            case SDL_MOUSEWHEEL: return event.wheel.windowID;
            case SDL_WINDOWEVENT: return event.window.windowID;
            default: return 0;
            }
        }

        // Copies the translated message into s_Input. When an SDL event is given, its whole struct
        // is copied bytewise so that DispatchMessage can expose it later.
        void QueueInput(NativeWindow* window, const TranslatedMessage& translated, const SDL_Event* native)
        {
            Message message;
            message.Window = window;
            message.Id = translated.Id;
            message.wParam = translated.wParam;
            message.lParam = translated.lParam;
            if (native)
            {
                message.HasNativeEvent = true;
                std::memcpy(message.NativeEvent, native, sizeof(SDL_Event));
            }
            s_Input.push_back(message);
        }

        void HandleNativeEvent(const SDL_Event& event)
        {
            // Any real pointer motion ends the SetCursorPos override, so GetCursorPos reads from
            // SDL again.
            if (event.type == SDL_MOUSEMOTION)
                s_CursorPlaced = false;
            if (event.type == SDL_QUIT)
            {
                // A request to end the program (a signal, the session ending)
                // is a close request to every window.
                const SDL_Event* native = &event;
                // Only the first live window's WM_CLOSE carries the SDL event; native is cleared
                // after it.
                for (auto& window : s_Windows)
                {
                    if (!window->Alive)
                        continue;
                    QueueInput(window.get(), {WM_CLOSE, 0, 0}, native);
                    native = nullptr;
                }
                return;
            }

            // Events that name no live window are dropped.
            NativeWindow* window = LiveBySdlId(WindowIdOf(event));
            if (!window)
                return;

            int x = 0;
            int y = 0;
            // The origin is refreshed before translation so that TranslateEvent sees the window's
            // current screen position.
            SDL_GetWindowPosition(window->Sdl, &x, &y);
            window->Input.ScreenOrigin = {x, y};
            // A focus change on a window that SDL reports as minimised marks it Minimised before
            // TranslateEvent runs.
            if (event.type == SDL_WINDOWEVENT &&
                (event.window.event == SDL_WINDOWEVENT_FOCUS_GAINED || event.window.event == SDL_WINDOWEVENT_FOCUS_LOST) &&
                (SDL_GetWindowFlags(window->Sdl) & SDL_WINDOW_MINIMIZED))
                window->Input.Minimised = true;

            TranslatedMessages out;
            TranslateEvent(event, window->Input, out);
            // Only the first message made from an event carries its SDL copy. For WM_SETCURSOR,
            // wParam is replaced by the window handle.
            for (uint32_t i = 0; i < out.Count; ++i)
            {
                if (out.Items[i].Id == WM_SETCURSOR)
                    out.Items[i].wParam = reinterpret_cast<WParam>(window);
                QueueInput(window, out.Items[i], i == 0 ? &event : nullptr);
            }
        }

        // Polls SDL only until at least one message is queued. One event may expand into several
        // messages, while later events stay in SDL's queue. Does nothing before video has started.
        void PumpNativeEvents()
        {
            if (!s_VideoReady)
                return;
            SDL_Event event;
            while (s_Input.empty() && SDL_PollEvent(&event))
                HandleNativeEvent(event);
        }

        // Drops every queued posted and input message addressed to the window, so none outlives
        // it.
        void PurgeMessages(WindowHandle window)
        {
            auto belongs = [window](const Message& message) { return message.Window == window; };
            std::erase_if(s_Posted, belongs);
            std::erase_if(s_Input, belongs);
        }

        // Calls the class procedure, or DefWindowProc when there is none, and exposes the SDL
        // event only for the length of the call.
        LResult CallProc(NativeWindow* window, MessageId message, WParam wParam, LParam lParam, const SDL_Event* native)
        {
            WindowProc proc = window->Proc;
            const SDL_Event* previous = s_CurrentNative;
            s_CurrentNative = native;
            LResult result = proc ? proc(window, message, wParam, lParam) : DefWindowProc(window, message, wParam, lParam);
            s_CurrentNative = previous;
            return result;
        }
    }

    // Rejects a null or empty name, a null procedure and a duplicate name.
    bool RegisterClass(const WindowClass& windowClass)
    {
        if (!windowClass.ClassName || !*windowClass.ClassName || !windowClass.Proc || FindClass(windowClass.ClassName))
            return false;
        s_Classes.push_back({windowClass.ClassName, windowClass});
        s_Classes.back().Class.ClassName = nullptr; // the entry's own name is kept instead
        return true;
    }

    // Requires the instance to match and no live window of the class to exist. Destroyed windows
    // still waiting for ReleaseDC do not block removal.
    bool UnregisterClass(const char* className, InstanceHandle instance)
    {
        ClassEntry* entry = FindClass(className);
        if (!entry || entry->Class.Instance != instance)
            return false;
        for (auto& window : s_Windows)
            if (window->Alive && window->ClassName == entry->Name)
                return false;
        // Erased by address, since entry points into s_Classes.
        std::erase_if(s_Classes, [entry](const ClassEntry& e) { return &e == entry; });
        return true;
    }

    // The instance is ignored.
    CursorHandle LoadCursor(InstanceHandle, uintptr_t cursorId)
    {
        return cursorId == IDC_ARROW ? &s_ArrowCursor : nullptr;
    }

    // Does nothing and always succeeds.
    bool SetThreadDpiAwarenessContext(intptr_t) { return true; }

    // Grows a client rectangle outward by FrameOf and always succeeds.
    bool AdjustWindowRect(Rect& rect, uint32_t style, bool menu)
    {
        Rect frame = FrameOf(style, menu);
        rect.left -= frame.left;
        rect.top -= frame.top;
        rect.right += frame.right;
        rect.bottom += frame.bottom;
        return true;
    }

    // x, y, width and height are outer window values. SDL sizes the client area, so FrameOf is
    // subtracted. Example: width 816 and height 639 with thick frame and caption but no menu give
    // an 800x600 client. CW_USEDEFAULT gives an 800x600 client at an undefined position, and
    // client sizes never fall below 1.
    WindowHandle CreateWindow(uint32_t exStyle, const char* className, const char* title, uint32_t style, int32_t x,
                              int32_t y, int32_t width, int32_t height, WindowHandle parent, void* menu,
                              InstanceHandle instance, void* param)
    {
        if (!EnsureVideo())
            return nullptr;
        ClassEntry* entry = FindClass(className);
        if (!entry)
        {
            SDL_SetError("window class \"%s\" is not registered", className ? className : "");
            return nullptr;
        }

        Rect frame = FrameOf(style, menu != nullptr);
        int clientWidth = width == CW_USEDEFAULT ? 800 : std::max(1, width - frame.left - frame.right);
        int clientHeight = height == CW_USEDEFAULT ? 600 : std::max(1, height - frame.top - frame.bottom);
        int clientX = x == CW_USEDEFAULT ? static_cast<int>(SDL_WINDOWPOS_UNDEFINED) : x + frame.left;
        int clientY = y == CW_USEDEFAULT ? static_cast<int>(SDL_WINDOWPOS_UNDEFINED) : y + frame.top;

        // The window is created hidden. It is shown only after WM_CREATE succeeds with WS_VISIBLE,
        // or by a later ShowWindow.
        Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN;
        if (style & WS_THICKFRAME)
            flags |= SDL_WINDOW_RESIZABLE;
        if (!HasCaption(style))
            flags |= SDL_WINDOW_BORDERLESS;
        if (exStyle & WS_EX_TOPMOST)
            flags |= SDL_WINDOW_ALWAYS_ON_TOP;

        SDL_Window* sdl = SDL_CreateWindow(title ? title : "", clientX, clientY, clientWidth, clientHeight, flags);
        if (!sdl)
        {
            VANTOR_CORE_ERROR("Platform: window could not be created: {0}", SDL_GetError());
            return nullptr;
        }

        auto window = std::make_unique<NativeWindow>();
        window->Sdl = sdl;
        window->SdlId = SDL_GetWindowID(sdl);
        window->ClassName = entry->Name;
        window->Proc = entry->Class.Proc;
        window->Style = style & ~(WS_VISIBLE | WS_MINIMIZE | WS_MAXIMIZE);
        window->ExStyle = exStyle;
        window->Dc.Window = window.get();
        // Input starts with the size SDL actually gave.
        CurrentSize(window.get(), window->Input.Width, window->Input.Height);
        WindowHandle handle = window.get();
        // The record is stored before WM_CREATE, so calls made by the procedure during WM_CREATE
        // find the window live.
        s_Windows.push_back(std::move(window));

        CreateStruct create;
        create.CreateParams = param;
        create.Instance = instance;
        create.Parent = parent;
        create.cx = width;
        create.cy = height;
        create.x = x;
        create.y = y;
        create.Style = style;
        create.Name = title;
        create.ClassName = className;
        create.ExStyle = exStyle;
        // A result of -1 aborts creation: the window is destroyed, so WM_DESTROY is still sent,
        // and null is returned.
        if (SendMessage(handle, WM_CREATE, 0, reinterpret_cast<LParam>(&create)) == -1)
        {
            DestroyWindow(handle);
            return nullptr;
        }
        // The procedure may have destroyed the window itself during WM_CREATE.
        if (!Live(handle))
            return nullptr;
        if (style & WS_VISIBLE)
            ShowWindow(handle, SW_SHOW);
        return handle;
    }

    // Returns false for unknown or dead windows. Destroying blocks re-entry from handlers. The
    // order is hide, deactivate, WM_DESTROY, WM_NCDESTROY, mark dead, purge queues, then free
    // unless a DC is held.
    bool DestroyWindow(WindowHandle handle)
    {
        NativeWindow* window = Live(handle);
        if (!window || window->Destroying)
            return false;
        window->Destroying = true;

        // As on Windows: the window is hidden (and so loses activation) first.
        if (window->Visible)
        {
            SDL_HideWindow(window->Sdl);
            window->Visible = false;
        }
        Deactivate(window);
        SendMessage(handle, WM_DESTROY, 0, 0);
        SendMessage(handle, WM_NCDESTROY, 0, 0);
        // Alive is cleared only after both messages, so the procedure can still use the handle
        // while handling them.
        window->Alive = false;
        PurgeMessages(handle);
        // While a DC is held, the record stays until the last ReleaseDC.
        if (window->DcCount == 0)
            FreeWindow(window);
        return true;
    }

    bool IsWindow(WindowHandle window) { return Live(window) != nullptr; }

    // State bits are built from the current state, and minimised takes precedence over maximised.
    // Unknown indices and dead windows return 0.
    uint32_t GetWindowLong(WindowHandle handle, int32_t index)
    {
        NativeWindow* window = Live(handle);
        if (!window)
            return 0;
        if (index == GWL_EXSTYLE)
            return window->ExStyle;
        if (index != GWL_STYLE)
            return 0;
        uint32_t style = window->Style;
        if (window->Visible)
            style |= WS_VISIBLE;
        if (window->Input.Minimised)
            style |= WS_MINIMIZE;
        else if (window->Input.SizeType == SIZE_MAXIMIZED)
            style |= WS_MAXIMIZE;
        return style;
    }

    // Returns the previous value including those built state bits. State bits in the new value are
    // dropped, so this cannot show, minimise or maximise a window.
    uint32_t SetWindowLong(WindowHandle handle, int32_t index, uint32_t value)
    {
        NativeWindow* window = Live(handle);
        if (!window || (index != GWL_STYLE && index != GWL_EXSTYLE))
            return 0;
        uint32_t previous = GetWindowLong(handle, index);
        uint32_t oldStyle = window->Style;
        uint32_t oldExStyle = window->ExStyle;
        if (index == GWL_STYLE)
            window->Style = value & ~(WS_VISIBLE | WS_MINIMIZE | WS_MAXIMIZE);
        else
            window->ExStyle = value;
        ApplyStyle(window, oldStyle, oldExStyle);
        return previous;
    }

    // Returns whether the window was visible before the call. An invalid command also returns
    // false, so false alone does not tell failure apart.
    bool ShowWindow(WindowHandle handle, int32_t command)
    {
        NativeWindow* window = Live(handle);
        if (!window || command < SW_HIDE || command > SW_SHOWDEFAULT)
            return false;
        const bool wasVisible = window->Visible;
        WindowInputState& input = window->Input;
        int32_t width = 0;
        int32_t height = 0;

        switch (command)
        {
        case SW_HIDE:
            if (window->Visible)
            {
                SDL_HideWindow(window->Sdl);
                window->Visible = false;
                Deactivate(window);
            }
            break;
        // SW_SHOWMINIMIZED activates the window, SW_MINIMIZE deactivates it and SW_SHOWMINNOACTIVE
        // leaves activation alone. WM_SIZE goes out with 0x0, while the stored size is kept.
        case SW_SHOWMINIMIZED:
        case SW_MINIMIZE:
        case SW_SHOWMINNOACTIVE:
            ShowNative(window);
            SDL_MinimizeWindow(window->Sdl);
            input.Minimised = true;
            if (command == SW_SHOWMINIMIZED)
                Activate(window);
            else if (command == SW_MINIMIZE)
                Deactivate(window);
            SendSize(window, SIZE_MINIMIZED, 0, 0);
            break;
        case SW_SHOWMAXIMIZED:
            ShowNative(window);
            Maximise(window);
            input.Minimised = false;
            input.SizeType = SIZE_MAXIMIZED;
            Activate(window);
            CurrentSize(window, width, height);
            SendSize(window, SIZE_MAXIMIZED, width, height);
            break;
        // Restore commands clear a minimise first and only a later restore clears a maximise. A
        // minimised maximised window therefore comes back maximised. SW_SHOWNA and
        // SW_SHOWNOACTIVATE do not activate, and no WM_SIZE is sent while the window is still
        // minimised.
        default:
        {
            ShowNative(window);
            const bool restores = command == SW_SHOWNORMAL || command == SW_RESTORE || command == SW_SHOWDEFAULT;
            if (restores && (input.Minimised || input.SizeType == SIZE_MAXIMIZED))
            {
                SDL_RestoreWindow(window->Sdl);
                if (input.Minimised)
                    input.Minimised = false;
                else
                    input.SizeType = SIZE_RESTORED;
            }
            if (command != SW_SHOWNA && command != SW_SHOWNOACTIVATE)
                Activate(window);
            if (!input.Minimised)
            {
                CurrentSize(window, width, height);
                SendSize(window, input.SizeType, width, height);
            }
            break;
        }
        }
        return wasVisible;
    }

    // The origin is always 0,0. The rectangle is empty while minimised, whether by flag or by
    // SDL's state.
    bool GetClientRect(WindowHandle handle, Rect& rect)
    {
        NativeWindow* window = Live(handle);
        if (!window)
            return false;
        rect = {};
        if (window->Input.Minimised || (SDL_GetWindowFlags(window->Sdl) & SDL_WINDOW_MINIMIZED))
            return true;
        CurrentSize(window, rect.right, rect.bottom);
        return true;
    }

    // Offsets the point by the SDL window position.
    bool ClientToScreen(WindowHandle handle, Point& point)
    {
        NativeWindow* window = Live(handle);
        if (!window)
            return false;
        int x = 0;
        int y = 0;
        SDL_GetWindowPosition(window->Sdl, &x, &y);
        point.x += x;
        point.y += y;
        return true;
    }

    // Never blocks. The order is posted messages, then input (pumping SDL when the queue is
    // empty), then WM_QUIT with a null window; returns false when nothing is pending.
    bool PeekMessage(Message& message)
    {
        if (!s_Posted.empty())
        {
            message = s_Posted.front();
            s_Posted.pop_front();
            return true;
        }
        if (s_Input.empty())
            PumpNativeEvents();
        if (!s_Input.empty())
        {
            message = s_Input.front();
            s_Input.pop_front();
            return true;
        }
        if (s_QuitPending)
        {
            s_QuitPending = false;
            message = Message{};
            message.Id = WM_QUIT;
            // The exit code goes through intptr_t so that a negative code survives the conversion
            // to WParam.
            message.wParam = static_cast<WParam>(static_cast<intptr_t>(s_QuitCode));
            return true;
        }
        return false;
    }

    // Generates nothing; only returns true for the four key messages.
    bool TranslateMessage(const Message& message)
    {
        return message.Id == WM_KEYDOWN || message.Id == WM_KEYUP || message.Id == WM_SYSKEYDOWN ||
               message.Id == WM_SYSKEYUP;
    }

    // Messages for null or dead windows are dropped with 0, including posted thread messages. The
    // SDL event pointer points into the caller's Message and is valid only during this call.
    LResult DispatchMessage(const Message& message)
    {
        NativeWindow* window = Live(message.Window);
        if (!window)
            return 0;
        const SDL_Event* native =
            message.HasNativeEvent ? reinterpret_cast<const SDL_Event*>(message.NativeEvent) : nullptr;
        return CallProc(window, message.Id, message.wParam, message.lParam, native);
    }

    // Synchronous and carries no SDL event. Returns 0 for a dead window.
    LResult SendMessage(WindowHandle handle, MessageId message, WParam wParam, LParam lParam)
    {
        NativeWindow* window = Live(handle);
        if (!window)
            return 0;
        return CallProc(window, message, wParam, lParam, nullptr);
    }

    // A null handle is accepted as a thread message. A handle to a dead window fails.
    bool PostMessage(WindowHandle handle, MessageId message, WParam wParam, LParam lParam)
    {
        if (handle && !Live(handle))
            return false;
        Message posted;
        posted.Window = handle;
        posted.Id = message;
        posted.wParam = wParam;
        posted.lParam = lParam;
        s_Posted.push_back(posted);
        return true;
    }

    // Repeated calls keep only the last code and still produce a single WM_QUIT.
    void PostQuitMessage(int32_t exitCode)
    {
        s_QuitPending = true;
        s_QuitCode = exitCode;
    }

    // WM_CLOSE destroys the window. WM_SETCURSOR over the client area sets the arrow and returns
    // 1; everything else returns 0.
    LResult DefWindowProc(WindowHandle window, MessageId message, WParam, LParam lParam)
    {
        if (message == WM_CLOSE)
        {
            DestroyWindow(window);
        }
        else if (message == WM_SETCURSOR && LOWORD(static_cast<uintptr_t>(lParam)) == HTCLIENT && s_VideoReady)
        {
            // The class cursor (the arrow) over the client area, visible as
            // far as the display counter allows.
            SDL_SetCursor(SDL_GetDefaultCursor());
            SDL_ShowCursor(s_CursorCounter >= 0 ? SDL_ENABLE : SDL_DISABLE);
            return 1;
        }
        return 0;
    }

    // Non-null only while a message made from an SDL event is being dispatched.
    const SDL_Event* CurrentNativeEvent() { return s_CurrentNative; }

    // The placed position wins first, then the focus window's position plus the local mouse state,
    // then SDL's global state.
    bool GetCursorPos(Point& point)
    {
        if (!EnsureVideo())
            return false;
        if (s_CursorPlaced)
        {
            point = s_PlacedCursor;
            return true;
        }
        int x = 0;
        int y = 0;
        // Over a window of the program the pointer is where that window's
        // motion reports put it. The X11 driver's global position is a copy
        // that only a device's own motion renews: a pointer the window system
        // moves (a warp, xdotool, a test) would be read where it was before.
        if (SDL_Window* focus = SDL_GetMouseFocus())
        {
            int left = 0;
            int top = 0;
            SDL_GetMouseState(&x, &y);
            SDL_GetWindowPosition(focus, &left, &top);
            point = {left + x, top + y};
            return true;
        }
        SDL_GetGlobalMouseState(&x, &y);
        point = {x, y};
        return true;
    }

    // A nonzero result from SDL_WarpMouseGlobal means the driver cannot warp. The requested
    // position is then reported by GetCursorPos until the next motion. Succeeds whenever video is
    // up.
    bool SetCursorPos(int32_t x, int32_t y)
    {
        if (!EnsureVideo())
            return false;
        s_CursorPlaced = SDL_WarpMouseGlobal(x, y) != 0;
        s_PlacedCursor = {x, y};
        return true;
    }

    // The counter changes even without video. Example: from 0, ShowCursor(false) returns -1 and
    // hides the cursor, and ShowCursor(true) returns 0 and shows it.
    int32_t ShowCursor(bool show)
    {
        s_CursorCounter += show ? 1 : -1;
        if (EnsureVideo())
            SDL_ShowCursor(s_CursorCounter >= 0 ? SDL_ENABLE : SDL_DISABLE);
        return s_CursorCounter;
    }

    bool SetClipboardText(const std::string& text)
    {
        return EnsureVideo() && SDL_SetClipboardText(text.c_str()) == 0;
    }

    // SDL's buffer is freed after the copy, and a null result becomes an empty string.
    std::string GetClipboardText()
    {
        if (!EnsureVideo())
            return {};
        char* text = SDL_GetClipboardText();
        std::string result = text ? text : "";
        SDL_free(text);
        return result;
    }

    // Only the screen width and height are supported, taken from display 0; anything else returns
    // 0.
    int32_t GetSystemMetrics(int32_t index)
    {
        if ((index != SM_CXSCREEN && index != SM_CYSCREEN) || !EnsureVideo())
            return 0;
        SDL_Rect bounds;
        if (SDL_GetDisplayBounds(0, &bounds) != 0)
            return 0;
        return index == SM_CXSCREEN ? bounds.w : bounds.h;
    }

    // Joins argv[1] onward with single spaces and no quoting, skipping null entries. An argument
    // containing spaces cannot be told apart afterwards.
    std::string CommandLineFromArguments(int argc, char** argv)
    {
        std::string line;
        for (int i = 1; i < argc; ++i)
        {
            if (!argv[i])
                continue;
            if (!line.empty())
                line += ' ';
            line += argv[i];
        }
        return line;
    }

    std::string GetLastErrorText() { return SDL_GetError(); }

    // Sets SDL's OpenGL attributes for windows and contexts created afterwards. Every attribute is
    // tried even after one fails. The buffer size is colour plus alpha, for example 24 + 8 = 32.
    bool ChoosePixelFormat(const PixelFormat& format)
    {
        if (!EnsureVideo())
            return false;
        bool ok = SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, format.DoubleBuffer ? 1 : 0) == 0;
        ok &= SDL_GL_SetAttribute(SDL_GL_BUFFER_SIZE, format.ColorBits + format.AlphaBits) == 0;
        ok &= SDL_GL_SetAttribute(SDL_GL_RED_SIZE, format.RedBits) == 0;
        ok &= SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, format.GreenBits) == 0;
        ok &= SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, format.BlueBits) == 0;
        ok &= SDL_GL_SetAttribute(SDL_GL_ALPHA_SIZE, format.AlphaBits) == 0;
        ok &= SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, format.DepthBits) == 0;
        ok &= SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, format.StencilBits) == 0;
        return ok;
    }

    // Each call returns the same embedded DC and must be matched by one ReleaseDC.
    DeviceContext GetDC(WindowHandle handle)
    {
        NativeWindow* window = Live(handle);
        if (!window)
            return nullptr;
        ++window->DcCount;
        return &window->Dc;
    }

    // The window argument is ignored; the owner is found from the DC. The last release frees an
    // already destroyed window.
    bool ReleaseDC(WindowHandle, DeviceContext dc)
    {
        NativeWindow* window = OwnerOf(dc);
        if (!window || window->DcCount == 0)
            return false;
        if (--window->DcCount == 0 && !window->Alive)
            FreeWindow(window);
        return true;
    }

    // Also works for a destroyed window whose DC is still held.
    bool SwapBuffers(DeviceContext dc)
    {
        NativeWindow* window = OwnerOf(dc);
        if (!window)
            return false;
        SDL_GL_SwapWindow(window->Sdl);
        return true;
    }

    // Version and profile are set just before creation and the flags are reset to 0, with
    // attribute errors ignored. Returns null when SDL fails.
    RenderContext CreateGLContext(DeviceContext dc, int32_t major, int32_t minor, bool coreProfile)
    {
        NativeWindow* window = OwnerOf(dc);
        if (!window)
            return nullptr;
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, major);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, minor);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK,
                            coreProfile ? SDL_GL_CONTEXT_PROFILE_CORE : SDL_GL_CONTEXT_PROFILE_COMPATIBILITY);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_FLAGS, 0);
        return static_cast<RenderContext>(SDL_GL_CreateContext(window->Sdl));
    }

    // A null context releases the current one on this thread.
    bool MakeGLContextCurrent(DeviceContext dc, RenderContext context)
    {
        if (!context)
            return s_VideoReady && SDL_GL_MakeCurrent(nullptr, nullptr) == 0;
        NativeWindow* window = OwnerOf(dc);
        if (!window)
            return false;
        return SDL_GL_MakeCurrent(window->Sdl, static_cast<SDL_GLContext>(context)) == 0;
    }

    bool DeleteGLContext(RenderContext context)
    {
        if (!context)
            return false;
        SDL_GL_DeleteContext(static_cast<SDL_GLContext>(context));
        return true;
    }

    RenderContext GetCurrentGLContext()
    {
        return s_VideoReady ? static_cast<RenderContext>(SDL_GL_GetCurrentContext()) : nullptr;
    }

    void* GetGLProcAddress(const char* name) { return SDL_GL_GetProcAddress(name); }

    // Uses Known, so it still returns the SDL window of a destroyed window whose DC is held.
    SDL_Window* GetNativeWindow(WindowHandle handle)
    {
        NativeWindow* window = Known(handle);
        return window ? window->Sdl : nullptr;
    }

    // A RenderContext is the SDL_GLContext pointer itself.
    void* GetNativeGLContext(RenderContext context) { return context; }
}
