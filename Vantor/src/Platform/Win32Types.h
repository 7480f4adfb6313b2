#pragma once

#include <cstddef>
#include <cstdint>

// The Win32 vocabulary the window procedure and input hooks are written
// against. The platform layer translates SDL events into these messages.
namespace Vantor::Platform
{
    using WindowHandle = struct NativeWindow*;               // an opaque window of the platform layer
    using DeviceContext = struct NativeDeviceContext*;       // a window's drawing surface
    using RenderContext = struct NativeRenderContext*;       // an OpenGL context
    using CursorHandle = struct NativeCursor*;               // a cursor shape
    using InstanceHandle = void*;
    using WParam = uintptr_t;
    using LParam = intptr_t;
    using LResult = intptr_t;
    using MessageId = uint32_t;

    struct Point
    {
        int32_t x = 0;
        int32_t y = 0;
    };

    struct Rect
    {
        int32_t left = 0;
        int32_t top = 0;
        int32_t right = 0;
        int32_t bottom = 0;
    };

    // A window procedure: receives every message of the windows of its class.
    using WindowProc = LResult (*)(WindowHandle window, MessageId message, WParam wParam, LParam lParam);

    // One message of the thread's queue. When the message was made from an
    // SDL event, a copy of that event travels with it (see CurrentNativeEvent).
    struct Message
    {
        WindowHandle Window = nullptr;
        MessageId Id = 0;
        WParam wParam = 0;
        LParam lParam = 0;
        bool HasNativeEvent = false;
        alignas(8) std::byte NativeEvent[56] = {};
    };

    // lParam of WM_CREATE: the arguments of CreateWindow.
    struct CreateStruct
    {
        void* CreateParams = nullptr;
        InstanceHandle Instance = nullptr;
        WindowHandle Parent = nullptr;
        int32_t cy = 0;
        int32_t cx = 0;
        int32_t y = 0;
        int32_t x = 0;
        uint32_t Style = 0;
        const char* Name = nullptr;
        const char* ClassName = nullptr;
        uint32_t ExStyle = 0;
    };
}
