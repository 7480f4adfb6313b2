#pragma once

// Charts drawn with the interface library's draw lists (the diagnostics
// window's profiler chart). A context holds the chart state between frames;
// like the interface library, the kit owns its contexts.
namespace UI::Plot
{
    class Context
    {
    };

    // A new context; it becomes current when none is.
    Context* CreateContext();
    // Destroys the context (the current one when null); a destroyed current
    // context leaves none current.
    void DestroyContext(Context* context = nullptr);

    Context* GetCurrentContext();
    void SetCurrentContext(Context* context);
}
