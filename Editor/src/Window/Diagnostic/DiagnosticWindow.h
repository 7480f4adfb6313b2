#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include <imgui.h>

#include "Window/Window.h"

namespace Vantor::Profile
{
    struct FunctionKey;
    struct FunctionRecord;
    struct FrameRecord;
    class Profiler;
}

namespace UI
{
    // How the program performs: the frame rate with its history, two memory
    // graphs (placeholder signals) and the profiler's recordings as a flame
    // chart of one recorded frame and a table of the profiled functions.
    class DiagnosticWindow : public Window
    {
    public:
        DiagnosticWindow() : Window("Diagnostics") {}

        void Init() override;
        void Show() override;
        void Shutdown() override;

        // One bar of the flame chart: a scope of the frame, in nanoseconds
        // from the frame's start, at its stack depth (the root is depth 0).
        struct ChartBar
        {
            const Vantor::Profile::FunctionKey* Key = nullptr;
            int64_t Start = 0;
            int64_t End = 0;
            int32_t Depth = 0;
        };

        // The bars of a recorded frame's scopes, in the order they end, and
        // the deepest stack level (at least 1). A frame whose events do not
        // nest (an end without an open begin, an end of another scope, a
        // begin left open) is reported with the editor assertion and gives
        // false: it has no chart.
        static bool BuildChartBars(const Vantor::Profile::FrameRecord& frame, std::vector<ChartBar>& bars,
                                   int32_t& maxDepth);

        // The colour of a category index as the interface packs colours; the
        // table's sixteen colours repeat for higher indices.
        static ImU32 CategoryColour(int32_t index);

        // The texts of a function's table row after its name: location, calls
        // per frame, milliseconds per frame, milliseconds per call and share
        // of the total time. A count or total of 0 shows 0.
        static std::array<std::string, 5> FunctionRowTexts(const Vantor::Profile::FunctionRecord& record,
                                                            uint64_t frameCount, int64_t totalTime);

        // The graphs' histories, process-wide.
        static std::vector<float>& FpsHistory();
        static std::vector<float>& AllocationsHistory();
        static std::vector<float>& OutstandingBytesHistory();
        static float& OutstandingBytesSum();

        // The recorded frame the chart shows (0: none).
        uint64_t CurrentFrame = 0;
        // Height of one stack level of the chart, in pixels.
        float ChartRowHeight = 20.0f;
        // Most values kept by the frame-rate and allocations graphs, and by the
        // outstanding-bytes graph.
        uint64_t HistoryLength = 1000;
        uint64_t OutstandingBytesHistoryLength = 1000;

        // The tabs and parts, each drawn into the current window.
        void Runtime();
        void MemoryUsage();
        void Profiler();
        void ShowFpsGraph();
        void ShowAllocationsGraph();
        void ShowOutstandingBytesGraph();
        void ShowProfilingChart(Vantor::Profile::Profiler& profiler);

    private:
        void DrawBody();
        void ShowFunctionTable(Vantor::Profile::Profiler& profiler);

        // The chart's bars of the frame last built, so that an unchanged frame
        // is walked (and a broken one reported) once.
        struct ChartCache
        {
            uint64_t Frame = 0;
            int64_t Start = 0;
            const void* Events = nullptr;
            size_t EventCount = 0;
            bool Valid = false;
            int32_t Depth = 1;
            std::vector<ChartBar> Bars;
        };
        ChartCache m_Chart;
    };
}
