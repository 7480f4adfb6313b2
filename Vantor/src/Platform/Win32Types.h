#pragma once

#include <cstdint>

// The Win32 vocabulary the window procedure and input hooks are written
// against. The platform layer translates SDL events into these messages.
namespace Vantor::Platform
{
    using WindowHandle = struct NativeWindow*; // an opaque window of the platform layer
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
}
