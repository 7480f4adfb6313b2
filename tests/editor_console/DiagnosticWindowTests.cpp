/*
 * Tests for the diagnostics window through the headless interface. Each test runs on an engine
 * fixture at `Pool` level, with a fresh plot context and a new `Profiler` created in `SetUp`,
 * which also clears the window's static frame-rate history. Tests fill the profiler's records by
 * hand: `Key` registers scope sites and `RecordOneFrame` appends a frame. They then call the
 * window's static helpers directly or draw it with `Body`, and read back the record of the last
 * drawn plot, the rig's items or the log. `TearDown` resets the profiler and destroys the plot
 * context before the engine is torn down.
 */
#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include <imgui.h>

#include "Interface/IconGlyphs.h"
#include "Kits/Plot/Plot.h"
#include "Vantor/Log.h"
#include "Vantor/Profiler/Profiler.h"
#include "Window/Diagnostic/DiagnosticWindow.h"
#include "editor_ui/LoggedText.h"
#include "support/EngineTest.h"
#include "support/InterfaceRig.h"

// The diagnostics window: the profiler's flame chart and table, the graphs'
// histories and the entity log, through the headless interface.
namespace
{
    using UI::DiagnosticWindow;
    using Vantor::Profile::FrameRecord;
    using Vantor::Profile::FunctionKey;
    using Vantor::Profile::Profiler;
    using Vantor::Profile::ScopeEvent;
    using VantorTest::InterfaceRig;

    constexpr const char* kWindow = "Diagnostics";

    class DiagnosticWindowTest : public VantorTest::EngineTest
    {
    protected:
        DiagnosticWindowTest() : EngineTest(VantorTest::EngineLevel::Pool) {}

        void SetUp() override
        {
            EngineTest::SetUp();
            // The plot context must exist and be current before `Window.Show` draws any chart.
            m_Plot = UI::Plot::CreateContext();
            UI::Plot::SetCurrentContext(m_Plot);
            // A new profiler per test keeps recorded frames and functions from carrying over
            // between tests.
            Vantor::Profile::g_Profiler = Vantor::CreateScope<Profiler>();
            Vantor::Profile::g_Profiler->Reset();
            Window.Init();
            // The frame-rate history is static and shared by all tests, so it is emptied here.
            DiagnosticWindow::FpsHistory().clear();
            Body = [this] {
                ImGui::SetNextWindowPos(ImVec2(0.0f, 0.0f));
                ImGui::SetNextWindowSize(ImVec2(900.0f, 700.0f));
                Window.Show();
            };
        }

        void TearDown() override
        {
            Vantor::Profile::g_Profiler.reset();
            UI::Plot::DestroyContext(m_Plot);
            EngineTest::TearDown();
        }

        // Valid only between `SetUp` and `TearDown`, while `g_Profiler` is set.
        static Profiler& Recorder() { return *Vantor::Profile::g_Profiler; }

        // The profiler's key of a scope site, made on first use.
        static const FunctionKey* Key(const char* category, const char* name, uint32_t line)
        {
            Profiler& profiler = Recorder();
            // A new category gets the next value of `CategoryCounter` as its ID.
            if (!profiler.Categories.contains(category))
                profiler.Categories.emplace(category, ++profiler.CategoryCounter);
            FunctionKey key{category, name, "Game.cpp", line};
            auto found = profiler.Functions.find(key);
            if (found == profiler.Functions.end())
            {
                // A new site starts with zero calls and zero time, and a pointer to its key is
                // added to `FunctionList`.
                found = profiler.Functions.emplace(key, Vantor::Profile::FunctionRecord{key, 0, 0}).first;
                profiler.FunctionList.push_back(&found->first);
            }
            // Events store this pointer to the key held in `Functions`.
            return &found->first;
        }

        // A recorded frame of 16 ms starting at 1 s: A [10, 50] us holding B
        // [20, 30] us, then C [60, 70] us.
        static void RecordOneFrame()
        {
            const FunctionKey* a = Key("GAME", "A", 1);
            const FunctionKey* b = Key("GAME", "B", 2);
            const FunctionKey* c = Key("RENDER", "C", 3);
            const int64_t start = 1'000'000'000;
            FrameRecord frame;
            frame.Start = start;
            frame.Duration = 16'000'000;
            // Each event holds its key, a time in nanoseconds and whether the scope begins
            // (`true`) or ends (`false`).
            frame.Events = {{a, start + 10'000, true}, {b, start + 20'000, true}, {b, start + 30'000, false},
                            {a, start + 50'000, false}, {c, start + 60'000, true},  {c, start + 70'000, false}};
            Recorder().Frames.push_back(std::move(frame));
            // `FrameCount` is the index of the newest frame. After one call on a freshly reset
            // profiler, that frame is `Frames[1]`.
            Recorder().FrameCount = Recorder().Frames.size() - 1;
        }

        // Selects a tab of the window and settles it.
        void Open(const char* tab)
        {
            // Settling first makes the tab exist before the click, and settling again draws its
            // content.
            Rig.Settle(Body);
            ASSERT_TRUE(Rig.Click(kWindow, tab, Body));
            Rig.Settle(Body);
        }

        // Returns the record of the plot drawn most recently in the current context, which later
        // drawing overwrites.
        static const UI::Plot::PlotRecord& LastPlot() { return UI::Plot::GetCurrentContext()->Last; }

        DiagnosticWindow Window;
        InterfaceRig Rig;
        InterfaceRig::Body Body;

    private:
        UI::Plot::Context* m_Plot = nullptr;
    };
}

TEST_F(DiagnosticWindowTest, ChartBarsFollowTheNestingOfTheFramesScopes)
{
    RecordOneFrame();
    std::vector<DiagnosticWindow::ChartBar> bars;
    int32_t depth = 0;
    // Depth 3 counts the root level plus the two nested levels. Bar times are relative to the
    // frame start, so A spans 10'000 to 50'000, not 1 s plus those.
    ASSERT_TRUE(DiagnosticWindow::BuildChartBars(Recorder().Frames[1], bars, depth));
    EXPECT_EQ(depth, 3);
    struct Expected
    {
        const char* Name;
        int64_t Start, End;
        int32_t Depth;
    };
    // Bars are listed as scopes close, so B, closing inside A, comes before A.
    const Expected expected[] = {
        {.Name = "B", .Start = 20'000, .End = 30'000, .Depth = 2},
        {.Name = "A", .Start = 10'000, .End = 50'000, .Depth = 1},
        {.Name = "C", .Start = 60'000, .End = 70'000, .Depth = 1},
    };
    ASSERT_EQ(bars.size(), std::size(expected));
    for (size_t i = 0; i < bars.size(); ++i)
    {
        SCOPED_TRACE(expected[i].Name);
        EXPECT_EQ(bars[i].Key->Name, expected[i].Name);
        EXPECT_EQ(bars[i].Start, expected[i].Start);
        EXPECT_EQ(bars[i].End, expected[i].End);
        EXPECT_EQ(bars[i].Depth, expected[i].Depth);
    }
}

TEST_F(DiagnosticWindowTest, AFrameWhoseScopesDoNotNestIsReportedAndHasNoBars)
{
    const FunctionKey* a = Key("GAME", "A", 1);
    const FunctionKey* b = Key("GAME", "B", 2);
    struct Case
    {
        const char* Name;
        std::vector<ScopeEvent> Events;
        const char* Message;
    };
    const Case cases[] = {
        {.Name = "EndWithoutBegin", .Events = {{a, 10, false}}, .Message = "Assertion Failed: Function Keys not the same!"},
        {.Name = "EndOfAnotherScope", .Events = {{a, 10, true}, {b, 20, false}}, .Message = "Assertion Failed: Function Keys not the same!"},
        {.Name = "BeginLeftOpen", .Events = {{a, 10, true}, {b, 20, true}, {b, 30, false}}, .Message = "Assertion Failed: Seq Stack Corrupted!"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.Name);
        VantorTest::Log().Clear();
        FrameRecord frame;
        frame.Events = c.Events;
        // The vector starts with one element to show that a failed build clears it.
        std::vector<DiagnosticWindow::ChartBar> bars = {{}};
        int32_t depth = 0;
        EXPECT_FALSE(DiagnosticWindow::BuildChartBars(frame, bars, depth));
        EXPECT_TRUE(bars.empty());
        EXPECT_EQ(VantorTest::Log().Messages(spdlog::level::critical), std::vector<std::string>{c.Message});
    }

    // Shown in the window, such a frame gets the empty chart, reported once.
    Recorder().Frames.push_back(FrameRecord{{{a, 10, false}}, 16'000'000, 0});
    Recorder().FrameCount = 1;
    Window.CurrentFrame = 1;
    VantorTest::Log().Clear();
    Open("Profiler");
    EXPECT_EQ(LastPlot().Rectangles, 0);
    // A frame that fails gets the same empty chart, 200 pixels tall, as having nothing recorded.
    EXPECT_EQ(LastPlot().FrameMax.y - LastPlot().FrameMin.y, 200.0f);
    // `Open` settles several frames, yet the frame is reported only once.
    EXPECT_EQ(VantorTest::Log().Messages(spdlog::level::critical).size(), 1u);
}

TEST_F(DiagnosticWindowTest, TheChartOfARecordedFrameIsOneRowPerStackLevelTall)
{
    RecordOneFrame();
    Window.CurrentFrame = 1;
    Open("Profiler");
    const UI::Plot::PlotRecord& plot = LastPlot();
    EXPECT_EQ(plot.Title, "##ProfilerChart");
    // Three levels of 20 pixels and the margin of 50.
    EXPECT_FLOAT_EQ(plot.FrameMax.y - plot.FrameMin.y, 3 * 20.0f + 50.0f);
    // `XMax` is the frame's duration in milliseconds, 16, and `YMax` is the stack depth, 3.
    EXPECT_DOUBLE_EQ(plot.Range.XMax, 16.0);
    EXPECT_DOUBLE_EQ(plot.Range.YMax, 3.0);
    // The root bar and the three scopes.
    EXPECT_EQ(plot.Rectangles, 4);
}

TEST_F(DiagnosticWindowTest, WithNothingRecordedTheChartIsTheEmptySeventeenByFivePlot)
{
    Open("Profiler");
    const UI::Plot::PlotRecord& plot = LastPlot();
    EXPECT_FLOAT_EQ(plot.FrameMax.y - plot.FrameMin.y, 200.0f);
    EXPECT_DOUBLE_EQ(plot.Range.XMax, 17.0);
    EXPECT_DOUBLE_EQ(plot.Range.YMax, 5.0);
    EXPECT_EQ(plot.Rectangles, 0);
    // The frame field reads 0 / 0.
    EXPECT_EQ(Rig.FindItem(kWindow, "##frameCounterCurrentFrame"), nullptr);
    EXPECT_NE(Rig.FindItem(kWindow, "0##frame"), nullptr);
    EXPECT_NE(Rig.FindItem(kWindow, "0##count"), nullptr);
    EXPECT_NE(Rig.FindItem(kWindow, "STOPPED##state"), nullptr);
}

TEST_F(DiagnosticWindowTest, WhileRecordingTheChartFollowsTheNewestFrameAndTheButtonsDriveTheRequest)
{
    Open("Profiler");
    // The first icon button sets `IsRecording` and the second, further down, clears it.
    ASSERT_TRUE(Rig.Click(kWindow, ICON_F04B, Body));
    EXPECT_TRUE(Recorder().IsRecording);

    RecordOneFrame();
    RecordOneFrame();
    // The state is set by hand, since no engine loop drives the profiler here.
    Recorder().CurrentState = Profiler::Recording;
    Rig.Frame(Body);
    // While recording, `CurrentFrame` follows `FrameCount`, which is 2 after two recorded frames.
    EXPECT_EQ(Window.CurrentFrame, 2u);
    // While recording the frame is the plain number of the newest frame.
    EXPECT_EQ(Rig.FindItem(kWindow, "##frameCounterCurrentFrame"), nullptr);
    EXPECT_NE(Rig.FindItem(kWindow, "2##frame"), nullptr);
    EXPECT_NE(Rig.FindItem(kWindow, "RECORDING##state"), nullptr);
    ASSERT_TRUE(Rig.Click(kWindow, ICON_F04D, Body));
    EXPECT_FALSE(Recorder().IsRecording);

    // Stopped, the frame can be chosen among the recorded ones.
    Recorder().CurrentState = Profiler::Idle;
    Rig.Frame(Body);
    // A frame number past the recorded ones is held at the newest frame, 2; a number in range is
    // taken as entered.
    ASSERT_TRUE(Rig.EnterValue(kWindow, "##frameCounterCurrentFrame", "7", Body));
    EXPECT_EQ(Window.CurrentFrame, 2u);
    ASSERT_TRUE(Rig.EnterValue(kWindow, "##frameCounterCurrentFrame", "1", Body));
    EXPECT_EQ(Window.CurrentFrame, 1u);
}

TEST_F(DiagnosticWindowTest, TheRecordOnPlayAndHistoryBoxesSetTheProfilersFlagsAndHistoryIsFixedWhileRecording)
{
    Open("Profiler");
    // Each box toggles its own flag and leaves the other one unchanged.
    ASSERT_TRUE(Rig.Click(kWindow, "Record on Play", Body));
    EXPECT_TRUE(Recorder().RecordOnPlay);
    EXPECT_FALSE(Recorder().History);
    ASSERT_TRUE(Rig.Click(kWindow, "Disable History (WIP)", Body));
    EXPECT_TRUE(Recorder().History);
    EXPECT_TRUE(Recorder().RecordOnPlay);

    // While recording the history flag is only shown, and the other box stays.
    Recorder().CurrentState = Profiler::Recording;
    Rig.Frame(Body);
    // While recording, the history box is not drawn as a clickable item, but "Record on Play"
    // still is.
    EXPECT_EQ(Rig.FindItem(kWindow, "Disable History (WIP)"), nullptr);
    ASSERT_TRUE(Rig.Click(kWindow, "Record on Play", Body));
    EXPECT_FALSE(Recorder().RecordOnPlay);
    EXPECT_TRUE(Recorder().History);
}

TEST_F(DiagnosticWindowTest, HoveringInsideABarShowsItsNameCategoryAndCallTime)
{
    // A frame of 16 ms holding one scope from 2 ms to 10 ms.
    const FunctionKey* a = Key("GAME", "Move", 1);
    const int64_t start = 1'000'000'000;
    FrameRecord frame;
    frame.Start = start;
    frame.Duration = 16'000'000;
    frame.Events = {{a, start + 2'000'000, true}, {a, start + 10'000'000, false}};
    Recorder().Frames.push_back(std::move(frame));
    Recorder().FrameCount = 1;
    Window.CurrentFrame = 1;
    Open("Profiler");
    // A copy is taken, because the hover frames below draw the plot again.
    const UI::Plot::PlotRecord plot = LastPlot();
    // Two rows: the root and the one scope.
    ASSERT_DOUBLE_EQ(plot.Range.YMax, 2.0);
    // The point of the chart at a time in milliseconds and a height in rows.
    const auto at = [&plot](double time, double row) {
        const float u = static_cast<float>(time / plot.Range.XMax);
        const float v = static_cast<float>(row / plot.Range.YMax);
        return ImVec2(plot.AreaMin.x + u * (plot.AreaMax.x - plot.AreaMin.x),
                      plot.AreaMax.y - v * (plot.AreaMax.y - plot.AreaMin.y));
    };
    struct Case
    {
        const char* Name;
        double Time, Row;
        std::string Tooltip; // empty: none
    };
    // At 6 ms, row 1.5 lies inside the scope, which spans 2 to 10 ms, so the call time is 8 ms.
    // Row 0.5 hits the root bar, which spans the whole 16 ms frame. At 12 ms, row 1.5 lies past
    // the scope's end, so no tooltip appears.
    const Case cases[] = {
        {.Name = "scope", .Time = 6.0, .Row = 1.5,
         .Tooltip = std::string("Move\n") + ICON_F5A1 + " GAME\nCall time: 8.000000ms"},
        {.Name = "root", .Time = 12.0, .Row = 0.5,
         .Tooltip = std::string("Root\n") + ICON_F5A1 + " NONE\nCall time: 16.000000ms"},
        {.Name = "above the root, beside the scope", .Time = 12.0, .Row = 1.5, .Tooltip = ""},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.Name);
        Rig.MoveMouse(at(c.Time, c.Row));
        // Settling after the move lets the hover tooltip be drawn before its text is collected.
        Rig.Settle(Body);
        const std::string text = EditorTest::LoggedText(Rig, Body);
        if (c.Tooltip.empty())
            EXPECT_EQ(text.find("Call time"), std::string::npos) << text;
        else
            EXPECT_NE(text.find(c.Tooltip), std::string::npos) << text;
    }
}

TEST_F(DiagnosticWindowTest, TableRowsShowPerFrameAndPerCallFiguresAndZeroForNoFrames)
{
    struct Case
    {
        const char* Name;
        uint64_t Calls;
        uint64_t Time;
        uint64_t Frames;
        int64_t Total;
        std::array<std::string, 5> Texts;
    };
    // In the first case, 3'000'000 ns is 3 ms in total, 1.5 ms per frame over 2 frames, 0.5 ms per
    // call over 6 calls, and 25% of 12 ms. With no frames, the time columns read zero but the
    // share stays 25%. A total of zero gives 0%.
    const Case cases[] = {
        {.Name = "Recorded", .Calls = 6, .Time = 3'000'000, .Frames = 2, .Total = 12'000'000,
         .Texts = {"Game.cpp:7", "3.000", "1.500000", "0.500000", "25.000%"}},
        {.Name = "NoFrames", .Calls = 6, .Time = 3'000'000, .Frames = 0, .Total = 12'000'000,
         .Texts = {"Game.cpp:7", "0.000", "0.000000", "0.000000", "25.000%"}},
        {.Name = "NoCalls", .Calls = 0, .Time = 0, .Frames = 4, .Total = 0,
         .Texts = {"Game.cpp:7", "0.000", "0.000000", "0.000000", "0.000%"}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.Name);
        const Vantor::Profile::FunctionRecord record{{"GAME", "Update", "Game.cpp", 7}, c.Calls, c.Time};
        EXPECT_EQ(DiagnosticWindow::FunctionRowTexts(record, c.Frames, c.Total), c.Texts);
    }
}

TEST_F(DiagnosticWindowTest, CategoryColoursComeFromTheTableAndWrapAroundIt)
{
    EXPECT_EQ(DiagnosticWindow::CategoryColour(0), IM_COL32(0xff, 0xff, 0xff, 0xff));
    EXPECT_EQ(DiagnosticWindow::CategoryColour(1), IM_COL32(0xc9, 0x24, 0x64, 0xff));
    EXPECT_EQ(DiagnosticWindow::CategoryColour(15), IM_COL32(0x60, 0x6c, 0x81, 0xff));
    // The table has 16 entries and the index wraps around it: 16 maps to 0 and 33 maps to 1.
    EXPECT_EQ(DiagnosticWindow::CategoryColour(16), DiagnosticWindow::CategoryColour(0));
    EXPECT_EQ(DiagnosticWindow::CategoryColour(33), DiagnosticWindow::CategoryColour(1));
}

TEST_F(DiagnosticWindowTest, TheFrameRateHistoryDropsItsOldestValueAtTheLimit)
{
    std::vector<float>& history = DiagnosticWindow::FpsHistory();
    for (int i = 0; i < 1000; ++i)
        history.push_back(static_cast<float>(i));
    // At the default limit of 1000, one drawing drops the oldest value (0) and appends the current
    // frame rate.
    Rig.Frame(Body);
    ASSERT_EQ(history.size(), 1000u);
    EXPECT_EQ(history.front(), 1.0f);
    EXPECT_EQ(history[998], 999.0f);
    EXPECT_EQ(history.back(), ImGui::GetIO().Framerate);

    Window.HistoryLength = 10;
    Rig.Frame(Body);
    ASSERT_EQ(history.size(), 10u);
    // Lowering the limit trims the history at once. After two drawings, the last ten values start
    // at 992: 992 to 999 and then the two frame rates.
    EXPECT_EQ(history.front(), 992.0f);
}

TEST_F(DiagnosticWindowTest, LogActiveEntitiesLogsOneLinePerLivingEntity)
{
    Vantor::ECS::Entity first("First");
    Vantor::ECS::Entity second("Second");
    Rig.Settle(Body);
    VantorTest::Log().Clear();
    ASSERT_TRUE(Rig.Click(kWindow, "Log Active Entities", Body));
    const std::vector<std::string> lines = VantorTest::Log().Messages(spdlog::level::info);
    std::vector<std::string> expected;
    // The expected lines come from every live ID, so entities created by the engine fixture count
    // as well as the two made here.
    for (Vantor::ECS::EntityID id = 0; id < Vantor::ECS::MAX_ENTITIES; ++id)
        if (Vantor::ECS::g_ECSManager->GetEntityManager().IsAlive(id))
            expected.push_back("Active Entity: " + std::to_string(id));
    EXPECT_EQ(lines, expected);
    EXPECT_NE(std::find(lines.begin(), lines.end(), "Active Entity: " + std::to_string(second.ID)), lines.end());
}

TEST_F(DiagnosticWindowTest, TheMemoryGraphsGrowByOneValuePerDrawingUpToTheirLengths)
{
    // These histories and the running sum are static, so they are reset before the tab is opened.
    DiagnosticWindow::AllocationsHistory().clear();
    DiagnosticWindow::OutstandingBytesHistory().clear();
    DiagnosticWindow::OutstandingBytesSum() = 0.0f;
    Window.HistoryLength = 4;
    Window.OutstandingBytesHistoryLength = 2;
    Open("Memory Usage");
    const size_t drawn = DiagnosticWindow::OutstandingBytesHistory().size();
    // `Open` draws more frames than either length, so each history stops at its own limit: 2 and
    // 4.
    ASSERT_EQ(drawn, 2u);
    EXPECT_EQ(DiagnosticWindow::AllocationsHistory().size(), 4u);
    // The running sum of cos(t) + 1 never falls.
    const std::vector<float>& sums = DiagnosticWindow::OutstandingBytesHistory();
    EXPECT_LE(sums[0], sums[1]);
    EXPECT_EQ(sums[1], DiagnosticWindow::OutstandingBytesSum());
    // Each allocation value stays within the range [-1, 1].
    for (float value : DiagnosticWindow::AllocationsHistory())
    {
        EXPECT_GE(value, -1.0f);
        EXPECT_LE(value, 1.0f);
    }
}
