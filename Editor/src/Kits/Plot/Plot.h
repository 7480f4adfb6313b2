#pragma once

#include <string>
#include <unordered_map>

#include <imgui.h>

// Charts drawn with the interface library's draw lists (the diagnostics
// window's profiler chart). A context holds the chart state between frames;
// like the interface library, the kit owns its contexts. Every drawing call
// needs a current context and happens between BeginPlot and EndPlot.
namespace UI::Plot
{
    // Axis ranges in plot units.
    struct Limits
    {
        double XMin = 0.0;
        double XMax = 1.0;
        double YMin = 0.0;
        double YMax = 1.0;
    };

    // What the last finished plot was: its title, frame and plot-area
    // rectangles on the screen, ranges, and how many rectangles it drew.
    struct PlotRecord
    {
        std::string Title;
        ImVec2 FrameMin, FrameMax;
        ImVec2 AreaMin, AreaMax;
        Limits Range;
        int Rectangles = 0;
    };

    class Context
    {
    public:
        // Ranges of every plot by identifier, kept between frames.
        std::unordered_map<ImGuiID, Limits> Ranges;
        // The ranges asked for the next plot, and when to apply them.
        Limits NextRange;
        ImGuiCond NextCondition = 0;
        // The plot being drawn.
        bool InPlot = false;
        ImGuiID Current = 0;
        PlotRecord Building;
        bool Hovered = false;
        float FillAlpha = 1.0f;
        float SavedFillAlpha = 1.0f;
        PlotRecord Last;
    };

    // A new context; it becomes current when none is.
    Context* CreateContext();
    // Destroys the context (the current one when null); a destroyed current
    // context leaves none current.
    void DestroyContext(Context* context = nullptr);

    Context* GetCurrentContext();
    void SetCurrentContext(Context* context);

    // The ranges of the next plot begun: applied once, the first time that
    // plot is seen (ImGuiCond_Once), or on every call (ImGuiCond_Always).
    void SetNextPlotLimits(double xMin, double xMax, double yMin, double yMax, ImGuiCond condition = ImGuiCond_Once);

    // Begins a plot with its axis titles. A size of 0 or less in x takes the
    // available width. False (and nothing to end) without a context or while
    // another plot is open.
    bool BeginPlot(const char* title, const char* xLabel, const char* yLabel, const ImVec2& size);
    void EndPlot();

    // The opacity of filled shapes until PopFillAlpha.
    void PushFillAlpha(float alpha);
    void PopFillAlpha();

    // A filled rectangle from (x0, y0) to (x1, y1) in plot units, in the
    // colour with the fill opacity, clipped to the plot area. The name
    // identifies the item.
    void PlotRect(const char* name, double x0, double x1, double y0, double y1, ImU32 colour);

    // Whether the mouse is over the plot area, and where in plot units.
    bool IsPlotHovered();
    ImVec2 GetPlotMousePos();
}
