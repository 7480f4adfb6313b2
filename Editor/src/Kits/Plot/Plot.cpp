/*
 * Draws simple charts into the current interface window's draw list, converting between plot units
 * and screen pixels through each plot's area rectangle. One file-level current context is shared
 * by every call. BeginPlot fills the context's Building record and sets InPlot; drawing calls
 * reach Building through Drawing(); EndPlot copies it to Last and clears InPlot. Ranges persist
 * per plot in the context's Ranges map, keyed by the title's window-relative id. SetNextPlotLimits
 * stages a range that the next BeginPlot uses. EndPlot belongs only after a BeginPlot that
 * returned true, because only that path pushes the clip rectangle EndPlot pops.
 */
#include "Kits/Plot/Plot.h"

#include <algorithm>

#include <imgui_internal.h>

namespace UI::Plot
{
    namespace
    {
        Context* s_CurrentContext = nullptr;

        // Room around the plot area for the axis titles.
        constexpr float kLeftMargin = 24.0f;
        constexpr float kBottomMargin = 22.0f;
        constexpr float kEdgeMargin = 6.0f;

        // Returns the context only while a plot is open, so drawing calls made outside BeginPlot
        // and EndPlot do nothing.
        Context* Drawing()
        {
            return s_CurrentContext && s_CurrentContext->InPlot ? s_CurrentContext : nullptr;
        }

        // Maps plot units linearly into the area and flips y, since screen y grows downward.
        // Example: x range 0..10 and area x 100..300 turn x = 5 into u = 0.5 and pixel 200. A
        // zero-width or zero-height range puts every value on the left or bottom edge instead of
        // dividing by zero.
        ImVec2 ToPixels(const PlotRecord& plot, double x, double y)
        {
            const Limits& r = plot.Range;
            const double width = r.XMax - r.XMin, height = r.YMax - r.YMin;
            const double u = width != 0.0 ? (x - r.XMin) / width : 0.0;
            const double v = height != 0.0 ? (y - r.YMin) / height : 0.0;
            return ImVec2(plot.AreaMin.x + static_cast<float>(u) * (plot.AreaMax.x - plot.AreaMin.x),
                          plot.AreaMax.y - static_cast<float>(v) * (plot.AreaMax.y - plot.AreaMin.y));
        }
    }

    Context* CreateContext()
    {
        // Only the first context made becomes current by itself; later ones must be set with
        // SetCurrentContext.
        auto* context = new Context();
        if (!s_CurrentContext)
            s_CurrentContext = context;
        return context;
    }

    void DestroyContext(Context* context)
    {
        if (!context)
            context = s_CurrentContext;
        if (!context)
            return;
        // Clearing the pointer first keeps later calls from reaching the deleted context.
        if (context == s_CurrentContext)
            s_CurrentContext = nullptr;
        delete context;
    }

    Context* GetCurrentContext() { return s_CurrentContext; }
    void SetCurrentContext(Context* context) { s_CurrentContext = context; }

    void SetNextPlotLimits(double xMin, double xMax, double yMin, double yMax, ImGuiCond condition)
    {
        if (!s_CurrentContext)
            return;
        s_CurrentContext->NextRange = {xMin, xMax, yMin, yMax};
        s_CurrentContext->NextCondition = condition;
    }

    bool BeginPlot(const char* title, const char* xLabel, const char* yLabel, const ImVec2& size)
    {
        Context* context = s_CurrentContext;
        if (!context || context->InPlot || !ImGui::GetCurrentContext())
            return false;
        ImGuiWindow* window = ImGui::GetCurrentWindow();
        const ImGuiID id = window->GetID(title ? title : "");
        const ImGuiCond condition = context->NextCondition;
        // The staged condition is used by this plot whether or not its range is applied, so it
        // never reaches a later plot.
        context->NextCondition = 0;

        // The first time an id is seen, try_emplace makes default Limits (0..1 on both axes), and
        // first reports that this happened.
        auto [range, first] = context->Ranges.try_emplace(id);
        // ImGuiCond_Always overwrites the range on every call, and any other nonzero condition
        // applies only on first sight. A condition of 0 never applies the staged range.
        if ((condition & ImGuiCond_Always) || (first && condition != 0))
            range->second = context->NextRange;

        const ImVec2 available = ImGui::GetContentRegionAvail();
        // Only the width falls back to the available width; the height is only clamped to at least
        // one pixel.
        const ImVec2 frameSize(size.x > 0.0f ? size.x : std::max(available.x, 1.0f), std::max(size.y, 1.0f));
        const ImRect frame(window->DC.CursorPos,
                           ImVec2(window->DC.CursorPos.x + frameSize.x, window->DC.CursorPos.y + frameSize.y));
        ImGui::ItemSize(frame);
        // ItemSize has already reserved layout space. When ItemAdd rejects the item, this returns
        // before InPlot is set and before the clip push.
        if (!ImGui::ItemAdd(frame, id))
            return false;

        PlotRecord& plot = context->Building;
        plot = PlotRecord{};
        plot.Title = title ? title : "";
        plot.FrameMin = frame.Min;
        plot.FrameMax = frame.Max;
        // Leaves 24 px on the left for the y title, 22 px at the bottom for the x title, and 6 px
        // at the top and right. The max calls keep AreaMax from crossing AreaMin, so a frame 20 px
        // high gets an empty area.
        plot.AreaMin = ImVec2(frame.Min.x + kLeftMargin, frame.Min.y + kEdgeMargin);
        plot.AreaMax = ImVec2(std::max(plot.AreaMin.x, frame.Max.x - kEdgeMargin),
                              std::max(plot.AreaMin.y, frame.Max.y - kBottomMargin));
        plot.Range = range->second;
        context->Current = id;
        context->InPlot = true;
        // The mouse must be over the item and also inside the area, so the title margins do not
        // count as hovering.
        context->Hovered =
            ImGui::IsItemHovered() && ImRect(plot.AreaMin, plot.AreaMax).Contains(ImGui::GetIO().MousePos);

        ImDrawList* draw = window->DrawList;
        draw->AddRectFilled(frame.Min, frame.Max, ImGui::GetColorU32(ImGuiCol_FrameBg));
        draw->AddRect(plot.AreaMin, plot.AreaMax, ImGui::GetColorU32(ImGuiCol_Border));
        if (xLabel)
        {
            const ImVec2 text = ImGui::CalcTextSize(xLabel);
            draw->AddText(ImVec2((plot.AreaMin.x + plot.AreaMax.x - text.x) * 0.5f, plot.AreaMax.y + 2.0f),
                          ImGui::GetColorU32(ImGuiCol_Text), xLabel);
        }
        if (yLabel)
            draw->AddText(ImVec2(frame.Min.x + 2.0f, plot.AreaMin.y), ImGui::GetColorU32(ImGuiCol_Text), yLabel);
        // Intersecting the clip rectangle keeps rectangles inside the area; EndPlot pops it.
        draw->PushClipRect(plot.AreaMin, plot.AreaMax, true);
        return true;
    }

    void EndPlot()
    {
        Context* context = Drawing();
        if (!context)
            return;
        ImGui::GetWindowDrawList()->PopClipRect();
        // Last is copied only here, so it includes the Rectangles count from every PlotRect call.
        context->Last = context->Building;
        context->InPlot = false;
    }

    void PushFillAlpha(float alpha)
    {
        if (!s_CurrentContext)
            return;
        // Only one earlier value is kept, so PopFillAlpha restores the value from before the
        // latest push.
        s_CurrentContext->SavedFillAlpha = s_CurrentContext->FillAlpha;
        s_CurrentContext->FillAlpha = alpha;
    }

    void PopFillAlpha()
    {
        if (s_CurrentContext)
            s_CurrentContext->FillAlpha = s_CurrentContext->SavedFillAlpha;
    }

    void PlotRect(const char* name, double x0, double x1, double y0, double y1, ImU32 colour)
    {
        Context* context = Drawing();
        if (!context)
            return;
        (void)name; // rectangles take no input, so the name only labels the call
        const PlotRecord& plot = context->Building;
        // Corners may be given in either order; min and max sort them. The colour's alpha is
        // scaled by the clamped fill alpha, e.g. 0.8 × 0.5 = 0.4.
        const ImVec2 a = ToPixels(plot, x0, y0), b = ToPixels(plot, x1, y1);
        ImVec4 fill = ImGui::ColorConvertU32ToFloat4(colour);
        fill.w *= std::clamp(context->FillAlpha, 0.0f, 1.0f);
        ImGui::GetWindowDrawList()->AddRectFilled(ImVec2(std::min(a.x, b.x), std::min(a.y, b.y)),
                                                  ImVec2(std::max(a.x, b.x), std::max(a.y, b.y)),
                                                  ImGui::ColorConvertFloat4ToU32(fill));
        ++context->Building.Rectangles;
    }

    bool IsPlotHovered()
    {
        const Context* context = Drawing();
        return context && context->Hovered;
    }

    // Inverts ToPixels: the bottom edge of the area gives YMin and the right edge gives XMax. An
    // area with no size gives the range minimums.
    ImVec2 GetPlotMousePos()
    {
        const Context* context = Drawing();
        if (!context)
            return ImVec2(0.0f, 0.0f);
        const PlotRecord& plot = context->Building;
        const ImVec2 mouse = ImGui::GetIO().MousePos;
        const float width = plot.AreaMax.x - plot.AreaMin.x, height = plot.AreaMax.y - plot.AreaMin.y;
        const Limits& r = plot.Range;
        const double u = width > 0.0f ? (mouse.x - plot.AreaMin.x) / width : 0.0;
        const double v = height > 0.0f ? (plot.AreaMax.y - mouse.y) / height : 0.0;
        return ImVec2(static_cast<float>(r.XMin + u * (r.XMax - r.XMin)),
                      static_cast<float>(r.YMin + v * (r.YMax - r.YMin)));
    }
}
