/*
 * Draws a diagnostics window with three tabs: frame-rate history, memory graphs and a profiler
 * view. The histories and the running byte sum live in function-local statics, so they persist
 * across frames and are shared by every instance. Each graph appends one sample per frame, but
 * only while its tab or section is drawn. The profiler tab reads the global profiler and picks a
 * frame. BuildChartBars turns that frame's begin and end events into nested bars, which m_Chart
 * caches until the frame's events change. Per-function totals are formatted through
 * FunctionRowTexts.
 */
#include "Window/Diagnostic/DiagnosticWindow.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>

#include "Interface/EditorAssert.h"
#include "Interface/IconGlyphs.h"
#include "Interface/ItemProbe.h"
#include "Kits/Plot/Plot.h"
#include "Vantor/ECS/ECSManager.h"
#include "Vantor/Log.h"
#include "Vantor/Profiler/Profiler.h"

namespace UI
{
    namespace
    {
        using Vantor::Profile::FunctionKey;

        // Category colours as 0xRRGGBBAA, by category index.
        constexpr std::array<uint32_t, 16> kCategoryColours = {
            0xffffffff, 0xc92464ff, 0x5bb361ff, 0x11adc1ff, 0xf7e476ff, 0xf99252ff, 0x6a3771ff, 0xa1e55aff,
            0xcb4d68ff, 0x6df7c1ff, 0x393457ff, 0xf48cb6ff, 0x1e8875ff, 0xf7b69eff, 0x9b9c82ff, 0x606c81ff,
        };

        // The frame-rate graph's fixed range and its top and bottom marks.
        constexpr float kFpsTop = 144.0f;
        // The FPS graph spans -21.6 to 165.6, which is 15% of 144 beyond each end, so the line
        // keeps clear of the edges.
        constexpr float kFpsMargin = 21.6f;
        // The high mark, six line breaks and the low mark, stacked beside the graph.
        constexpr const char* kFpsLabel = "144\n\n\n\n\n\n0";
        // The six line breaks that put a graph's low mark at its bottom.
        constexpr const char* kMarkGap = "\n\n\n\n\n\n";
        constexpr float kGraphHeight = 100.0f;
        constexpr float kSmallSpacer = 0.25f;
        constexpr float kChartMargin = 50.0f;
        constexpr float kEmptyChartHeight = 200.0f;
        // Profiler times are in nanoseconds; dividing by this gives the millisecond values placed
        // on the chart.
        constexpr double kNanosecondsPerMillisecond = 1e6;

        // The bar of the whole frame under every scope of the chart.
        const FunctionKey s_RootKey{"NONE", "Root", "", 0};

        bool SameKey(const FunctionKey* a, const FunctionKey* b)
        {
            // Two null keys count as equal, as do distinct pointers to equal keys.
            return a == b || (a && b && *a == *b);
        }

        // Appends the value and drops the oldest ones beyond the limit.
        void Append(std::vector<float>& history, float value, uint64_t limit)
        {
            history.push_back(value);
            // Erases from the front, so only the newest `limit` samples remain; with a limit of 0
            // the history ends empty.
            if (history.size() > limit)
                history.erase(history.begin(), history.begin() + static_cast<std::ptrdiff_t>(history.size() - limit));
        }

        // A graph of the history with the range from lo - m - 1 to hi + m
        // (m a fifth of the spread) and hi and lo marked beside it.
        void RangeGraph(const std::vector<float>& history, std::string (*mark)(float))
        {
            if (history.empty())
                return;
            const auto [low, high] = std::minmax_element(history.begin(), history.end());
            // For example, samples from 2 to 7 give a margin of 1 and a range from 0 to 8.
            const float margin = 0.2f * (*high - *low);
            const std::string label = mark(*high) + kMarkGap + mark(*low);
            ImGui::PlotLines(label.c_str(), history.data(), static_cast<int>(history.size()), 0, nullptr,
                             *low - margin - 1.0f, *high + margin, ImVec2(0.0f, kGraphHeight));
        }

        std::string FloatMark(float value)
        {
            char text[64];
            std::snprintf(text, sizeof(text), "%f", value);
            return text;
        }

        std::string IntegerMark(float value)
        {
            // Half the int64 maximum keeps the clamped float inside the range the cast can take,
            // because the maximum itself rounds up to 2^63 as a float; non-finite values print as
            // "0".
            constexpr float kLimit = static_cast<float>(std::numeric_limits<int64_t>::max() / 2);
            return std::isfinite(value) ? std::to_string(static_cast<int64_t>(std::clamp(value, -kLimit, kLimit)))
                                        : "0";
        }

        // A disabled selectable whose text is centred and drawn in the normal
        // text colour; the id keeps labels of equal text apart.
        void PlainLabel(const std::string& text, const char* id, const ImVec2& size)
        {
            // The part after "##" is not displayed but is part of the ImGui ID.
            const std::string label = text + "##" + id;
            // Disabled selectables draw in the disabled text colour, so that colour is swapped for
            // the normal one while this label is drawn.
            ImGui::PushStyleColor(ImGuiCol_TextDisabled, ImGui::GetStyleColorVec4(ImGuiCol_Text));
            ImGui::PushStyleVar(ImGuiStyleVar_SelectableTextAlign, ImVec2(0.5f, 0.5f));
            ImGui::Selectable(label.c_str(), false, ImGuiSelectableFlags_Disabled, size);
            Probe::Item(label);
            ImGui::PopStyleVar();
            ImGui::PopStyleColor();
        }

        int32_t CategoryIndex(const Vantor::Profile::Profiler& profiler, const FunctionKey& key)
        {
            const auto found = profiler.Categories.find(key.Category);
            // Categories the profiler has not registered fall back to index 0.
            return found != profiler.Categories.end() ? found->second : 0;
        }

        void EmptyChart()
        {
            // Drawn when no frame's bars can be shown; the limits apply only once, so later
            // panning is kept.
            Plot::SetNextPlotLimits(0.0, 17.0, 0.0, 5.0, ImGuiCond_Once);
            if (Plot::BeginPlot("##ProfilerChart", "microseconds", "stack", ImVec2(-1.0f, kEmptyChartHeight)))
                Plot::EndPlot();
        }

        // One bar of the chart, with its tooltip while the mouse is inside it.
        void ShowCallTimeTooltip(const DiagnosticWindow::ChartBar& bar, const Vantor::Profile::Profiler& profiler)
        {
            const FunctionKey& key = *bar.Key;
            const ImU32 colour = DiagnosticWindow::CategoryColour(CategoryIndex(profiler, key));
            const double start = static_cast<double>(bar.Start) / kNanosecondsPerMillisecond;
            const double end = static_cast<double>(bar.End) / kNanosecondsPerMillisecond;
            char name[32];
            // The key's address becomes the rect's plot item name, so bars of one function share a
            // name and bars of other functions differ.
            std::snprintf(name, sizeof(name), "%p", static_cast<const void*>(&key));
            Plot::PlotRect(name, start, end, bar.Depth, bar.Depth + 1.0, colour);
            // The hover test works in plot coordinates: only the bar whose time span and depth row
            // contain the mouse shows a tooltip.
            if (!Plot::IsPlotHovered())
                return;
            const ImVec2 mouse = Plot::GetPlotMousePos();
            if (!(mouse.x > start && mouse.x < end && mouse.y > bar.Depth && mouse.y < bar.Depth + 1.0f))
                return;
            ImGui::BeginTooltip();
            ImGui::TextUnformatted(key.Name.c_str());
            ImGui::PushStyleColor(ImGuiCol_Text, colour);
            ImGui::TextUnformatted(ICON_F5A1);
            ImGui::PopStyleColor();
            ImGui::SameLine();
            ImGui::TextUnformatted(key.Category.c_str());
            // For example, a bar from 1.5 to 4.0 ms shows "Call time: 2.500000ms".
            ImGui::Text("Call time: %f%s", end - start, "ms");
            ImGui::EndTooltip();
        }
    }

    void DiagnosticWindow::Init()
    {
        // BeginMenuBar in DrawBody draws only when the window has this flag.
        Flags |= ImGuiWindowFlags_MenuBar;
    }

    void DiagnosticWindow::Show()
    {
        ShowFramed(Name.c_str(), false, [this] { DrawBody(); });
    }

    void DiagnosticWindow::Shutdown() {}

    std::vector<float>& DiagnosticWindow::FpsHistory()
    {
        // One history per process, shared by every DiagnosticWindow and kept when the window is
        // reopened.
        static std::vector<float> s_History;
        return s_History;
    }

    std::vector<float>& DiagnosticWindow::AllocationsHistory()
    {
        static std::vector<float> s_History;
        return s_History;
    }

    std::vector<float>& DiagnosticWindow::OutstandingBytesHistory()
    {
        static std::vector<float> s_History;
        return s_History;
    }

    float& DiagnosticWindow::OutstandingBytesSum()
    {
        static float s_Sum = 0.0f;
        return s_Sum;
    }

    ImU32 DiagnosticWindow::CategoryColour(int32_t index)
    {
        const auto size = static_cast<int32_t>(kCategoryColours.size());
        // Wraps any index, negative ones included, into 0 to 15: -1 gives 15 and 17 gives 1.
        const uint32_t rgba = kCategoryColours[static_cast<size_t>(((index % size) + size) % size)];
        // The table stores red in the top byte; IM_COL32 takes the channels in r, g, b, a order.
        return IM_COL32((rgba >> 24) & 0xff, (rgba >> 16) & 0xff, (rgba >> 8) & 0xff, rgba & 0xff);
    }

    bool DiagnosticWindow::BuildChartBars(const Vantor::Profile::FrameRecord& frame, std::vector<ChartBar>& bars,
                                          int32_t& maxDepth)
    {
        bars.clear();
        // Depth 0 belongs to the root bar that ShowProfilingChart adds, so scopes start at row 1
        // and maxDepth never drops below 1.
        maxDepth = 1;
        std::vector<const Vantor::Profile::ScopeEvent*> open;
        int32_t depth = 1;
        for (const Vantor::Profile::ScopeEvent& event : frame.Events)
        {
            if (event.Begin)
            {
                open.push_back(&event);
                ++depth;
            }
            else
            {
                // An end must close the most recent open scope with the same key; otherwise the
                // frame yields no bars at all.
                if (!EditorCheck(!open.empty() && SameKey(open.back()->Key, event.Key), "Function Keys not the same!"))
                {
                    bars.clear();
                    return false;
                }
                const Vantor::Profile::ScopeEvent& begin = *open.back();
                open.pop_back();
                // For example, Begin A, Begin B, End B, End A: depth goes 1, 2, 3; B's bar lands
                // at 2, A's at 1, and maxDepth is 3. Times become offsets from the frame start,
                // and a null key is shown as the root key.
                bars.push_back({begin.Key ? begin.Key : &s_RootKey, begin.Time - frame.Start, event.Time - frame.Start,
                                depth - 1});
                --depth;
            }
            maxDepth = std::max(maxDepth, depth);
        }
        // Scopes still open at the end of the frame also discard the bars.
        if (!EditorCheck(open.empty(), "Seq Stack Corrupted!"))
        {
            bars.clear();
            return false;
        }
        return true;
    }

    std::array<std::string, 5> DiagnosticWindow::FunctionRowTexts(const Vantor::Profile::FunctionRecord& record,
                                                                   uint64_t frameCount, int64_t totalTime)
    {
        const double frames = static_cast<double>(frameCount);
        const double time = static_cast<double>(record.Time);
        // For example, 300 calls costing 50,000,000 ns over 100 frames, with a total time of
        // 200,000,000 ns, give 3 calls, 0.5 ms per frame, about 0.1667 ms per call and 25%.
        const double callsPerFrame = frameCount ? static_cast<double>(record.Calls) / frames : 0.0;
        const double millisecondsPerFrame = frameCount ? time * 1e-6 / frames : 0.0;
        // Each ratio falls back to 0 when its divisor is zero, so an empty record or capture shows
        // zeros.
        const double millisecondsPerCall = callsPerFrame != 0.0 ? millisecondsPerFrame / callsPerFrame : 0.0;
        const double share = totalTime != 0 ? time * 100.0 / static_cast<double>(totalTime) : 0.0;
        auto format = [](const char* pattern, double value) {
            char text[64];
            std::snprintf(text, sizeof(text), pattern, value);
            return std::string(text);
        };
        // The order matches the table's Location, Calls, Time, Call Time and percentage columns.
        return {record.Key.File + ":" + std::to_string(record.Key.Line), format("%.3f", callsPerFrame),
                format("%f", millisecondsPerFrame), format("%f", millisecondsPerCall), format("%.3f%%", share)};
    }

    void DiagnosticWindow::DrawBody()
    {
        if (ImGui::BeginMenuBar())
        {
            // The options have no effect yet.
            if (ImGui::BeginMenu("Option"))
            {
                ImGui::MenuItem("Verbose");
                ImGui::MenuItem("Load Scene");
                ImGui::MenuItem("Delete Scene");
                ImGui::EndMenu();
            }
            ImGui::EndMenuBar();
        }
        if (!ImGui::BeginTabBar("MyTabBar"))
            return;
        // Each tab is reported to the probe whether or not it is selected; its body and EndTabItem
        // run only when it is open.
        const bool runtimeOpen = ImGui::BeginTabItem("Runtime");
        Probe::Item("Runtime");
        if (runtimeOpen)
        {
            Runtime();
            ImGui::EndTabItem();
        }
        const bool memoryOpen = ImGui::BeginTabItem("Memory Usage");
        Probe::Item("Memory Usage");
        if (memoryOpen)
        {
            MemoryUsage();
            ImGui::EndTabItem();
        }
        const bool profilerOpen = ImGui::BeginTabItem("Profiler");
        Probe::Item("Profiler");
        if (profilerOpen)
        {
            Profiler();
            ImGui::EndTabItem();
        }
        ImGui::EndTabBar();
    }

    void DiagnosticWindow::Runtime()
    {
        ImGui::TextUnformatted("Running FPS: ");
        ImGui::SameLine();
        ImGui::Text("%f", ImGui::GetIO().Framerate);
        ShowFpsGraph();
        ImGui::Dummy(ImVec2(0.0f, kSmallSpacer));
        ImGui::Separator();
        ImGui::Dummy(ImVec2(0.0f, kSmallSpacer));
        // The button is evaluated first, so it is drawn even without an ECS manager; a click then
        // checks every id below MAX_ENTITIES.
        if (ImGui::Button("Log Active Entities") && Vantor::ECS::g_ECSManager)
        {
            const Vantor::ECS::EntityManager& entities = Vantor::ECS::g_ECSManager->GetEntityManager();
            for (Vantor::ECS::EntityID id = 0; id < Vantor::ECS::MAX_ENTITIES; ++id)
                if (entities.IsAlive(id))
                    VANTOR_CORE_INFO("Active Entity: {0}", id);
        }
        Probe::Item("Log Active Entities");
    }

    void DiagnosticWindow::ShowFpsGraph()
    {
        std::vector<float>& history = FpsHistory();
        // One sample per frame while this tab is shown; frames with the tab hidden add none.
        Append(history, ImGui::GetIO().Framerate, HistoryLength);
        ImGui::PlotLines(kFpsLabel, history.data(), static_cast<int>(history.size()), 0, nullptr, 0.0f - kFpsMargin,
                         kFpsTop + kFpsMargin, ImVec2(0.0f, kGraphHeight));
    }

    void DiagnosticWindow::MemoryUsage()
    {
        ImGui::Dummy(ImVec2(0.0f, kSmallSpacer));
        ImGui::TextUnformatted("Memory Manager Name Here");
        ImGui::SameLine();
        ImGui::Dummy(ImVec2(0.0f, kSmallSpacer));
        ImGui::Separator();
        ImGui::Dummy(ImVec2(0.0f, kSmallSpacer));
        auto section = [](const char* title, auto&& graph) {
            // A collapsed section skips its graph, so its history gets no sample that frame.
            if (!ImGui::CollapsingHeader(title, ImGuiTreeNodeFlags_DefaultOpen))
                return;
            ImGui::Dummy(ImVec2(0.0f, kSmallSpacer));
            graph();
            ImGui::Dummy(ImVec2(0.0f, 0.75f));
        };
        section("Allocations Graph", [this] { ShowAllocationsGraph(); });
        section("Outstanding Bytes Graph", [this] { ShowOutstandingBytesGraph(); });
        section("Statistical Data", [] {});
        section("Allocation History", [] {});
    }

    void DiagnosticWindow::ShowAllocationsGraph()
    {
        ImGui::TextUnformatted("Allocations");
        std::vector<float>& history = AllocationsHistory();
        Append(history, static_cast<float>(std::cos(ImGui::GetTime())), HistoryLength);
        RangeGraph(history, &FloatMark);
    }

    void DiagnosticWindow::ShowOutstandingBytesGraph()
    {
        ImGui::TextUnformatted("Outstanding Bytes: ");
        float& sum = OutstandingBytesSum();
        sum += static_cast<float>(std::cos(ImGui::GetTime())) + 1.0f;
        std::vector<float>& history = OutstandingBytesHistory();
        Append(history, sum, OutstandingBytesHistoryLength);
        RangeGraph(history, &IntegerMark);
    }

    void DiagnosticWindow::Profiler()
    {
        // Without a global profiler the tab stays empty.
        if (!Vantor::Profile::g_Profiler)
            return;
        Vantor::Profile::Profiler& profiler = *Vantor::Profile::g_Profiler;
        const uint64_t count = profiler.FrameCount;
        const bool recording = profiler.CurrentState == Vantor::Profile::Profiler::Recording;

        PlainLabel(recording ? "RECORDING" : "STOPPED", "state", ImVec2(100.0f, 25.0f));
        ImGui::SameLine();
        if (recording)
        {
            // Only the request flag changes here; the state shown next to it comes from
            // CurrentState.
            if (ImGui::Button(ICON_F04D, ImVec2(25.0f, 25.0f)))
                profiler.IsRecording = false;
            Probe::Item(ICON_F04D);
            // While recording, the selected frame follows the newest frame count.
            CurrentFrame = count;
        }
        else
        {
            if (ImGui::Button(ICON_F04B, ImVec2(25.0f, 25.0f)))
                profiler.IsRecording = true;
            Probe::Item(ICON_F04B);
        }

        ImGui::SameLine(0.0f, 25.0f);
        ImGui::Text("Time: %6.2fs", static_cast<double>(profiler.CaptureTime) * 1e-9);
        ImGui::SameLine(0.0f, 25.0f);
        ImGui::TextUnformatted("Frame: ");
        ImGui::SameLine();
        if (recording)
            PlainLabel(std::to_string(CurrentFrame), "frame", ImVec2(40.0f, 0.0f));
        else if (count > 0)
        {
            // The drag works in int, so a larger frame count is capped at INT_MAX.
            const int last = static_cast<int>(std::min<uint64_t>(count, std::numeric_limits<int>::max()));
            // A CurrentFrame left over from an earlier capture is pulled into 1..last before
            // editing.
            int frame = static_cast<int>(std::clamp<uint64_t>(CurrentFrame, 1, static_cast<uint64_t>(last)));
            ImGui::SetNextItemWidth(40.0f);
            ImGui::DragInt("##frameCounterCurrentFrame", &frame, 1.0f, 1, last, "%d", ImGuiSliderFlags_AlwaysClamp);
            Probe::Item("##frameCounterCurrentFrame");
            // Stored back so the chart below shows the chosen frame.
            CurrentFrame = static_cast<uint64_t>(std::clamp(frame, 1, last));
        }
        else
            PlainLabel("0", "frame", ImVec2(40.0f, 0.0f));
        ImGui::SameLine();
        ImGui::TextUnformatted("/");
        ImGui::SameLine();
        PlainLabel(std::to_string(count), "count", ImVec2(40.0f, 0.0f));

        ImGui::SameLine(0.0f, 10.0f);
        ImGui::Checkbox("Record on Play", &profiler.RecordOnPlay);
        Probe::Item("Record on Play");
        ImGui::SameLine(0.0f, 10.0f);
        // While recording, the history setting is shown read-only.
        if (recording)
            ImGui::TextDisabled("%s", profiler.History ? ICON_F14A " History Disabled" : ICON_F0C8 " History Enabled");
        else
        {
            ImGui::Checkbox("Disable History (WIP)", &profiler.History);
            Probe::Item("Disable History (WIP)");
        }

        ImGui::Separator();
        ShowProfilingChart(profiler);
        ImGui::Separator();
        ShowFunctionTable(profiler);
    }

    void DiagnosticWindow::ShowProfilingChart(Vantor::Profile::Profiler& profiler)
    {
        // Frame 0 and indices past the stored frames draw the empty chart.
        if (CurrentFrame == 0 || CurrentFrame >= profiler.Frames.size())
        {
            EmptyChart();
            return;
        }
        const Vantor::Profile::FrameRecord& frame = profiler.Frames[CurrentFrame];
        ChartCache& chart = m_Chart;
        // The bars are rebuilt only when the frame index, start time, event storage or event count
        // differs from the cached ones; otherwise the cached bars and validity are reused.
        if (chart.Frame != CurrentFrame || chart.Start != frame.Start || chart.Events != frame.Events.data()
            || chart.EventCount != frame.Events.size())
        {
            chart.Frame = CurrentFrame;
            chart.Start = frame.Start;
            chart.Events = frame.Events.data();
            chart.EventCount = frame.Events.size();
            chart.Valid = BuildChartBars(frame, chart.Bars, chart.Depth);
        }
        // A frame whose scopes do not nest has no chart.
        if (!chart.Valid)
        {
            EmptyChart();
            return;
        }

        const bool recording = profiler.CurrentState == Vantor::Profile::Profiler::Recording;
        // While recording, the limits are reset every frame to follow the live frame; when stopped
        // they apply once, so the view can be zoomed and panned.
        Plot::SetNextPlotLimits(0.0, static_cast<double>(frame.Duration) / kNanosecondsPerMillisecond, 0.0, chart.Depth,
                                recording ? ImGuiCond_Always : ImGuiCond_Once);
        // One row per depth plus a fixed margin; depth 3 with row height h gives 3h + 50.
        const float height = static_cast<float>(chart.Depth) * ChartRowHeight + kChartMargin;
        if (!Plot::BeginPlot("##ProfilerChart", "microseconds", "stack", ImVec2(-1.0f, height)))
            return;
        Plot::PushFillAlpha(0.99f);
        // The root bar spans the whole frame at row 0, beneath the scope bars that start at depth
        // 1.
        ShowCallTimeTooltip({&s_RootKey, 0, frame.Duration, 0}, profiler);
        for (const ChartBar& bar : chart.Bars)
            ShowCallTimeTooltip(bar, profiler);
        Plot::PopFillAlpha();
        Plot::EndPlot();
    }

    void DiagnosticWindow::ShowFunctionTable(Vantor::Profile::Profiler& profiler)
    {
        if (!ImGui::BeginTable("profileFunctions", 7))
            return;
        for (const char* header : {"Zone", "Name", "Location", "Calls", "Time (ms)", "Call Time (ms)", "%%"})
            ImGui::TableSetupColumn(header);
        ImGui::TableHeadersRow();
        // Rows follow FunctionList's order; null keys and keys without a record are skipped.
        for (const FunctionKey* key : profiler.FunctionList)
        {
            const auto found = key ? profiler.Functions.find(*key) : profiler.Functions.end();
            if (found == profiler.Functions.end())
                continue;
            const Vantor::Profile::FunctionRecord& record = found->second;
            ImGui::TableNextRow();
            ImGui::TableNextColumn();
            // The key's address keeps each row's selectable ID distinct.
            ImGui::PushID(key);
            ImGui::PushStyleColor(ImGuiCol_Text, CategoryColour(CategoryIndex(profiler, *key)));
            // SpanAllColumns makes the whole row hoverable and selectable.
            ImGui::Selectable(ICON_F5A1, false, ImGuiSelectableFlags_SpanAllColumns);
            ImGui::PopStyleColor();
            ImGui::PopID();
            ImGui::SameLine();
            ImGui::TextUnformatted(key->Category.c_str());
            ImGui::TableNextColumn();
            ImGui::TextUnformatted(key->Name.c_str());
            // Fills the remaining five columns in order.
            for (const std::string& text : FunctionRowTexts(record, profiler.FrameCount, profiler.TotalTime))
            {
                ImGui::TableNextColumn();
                ImGui::TextUnformatted(text.c_str());
            }
        }
        ImGui::EndTable();
    }
}
