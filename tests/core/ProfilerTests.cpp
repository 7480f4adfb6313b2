/*
 * Checks the profiler's lifecycle from start to finish. Init installs an idle global profiler that
 * holds only a root entry. Setting IsRecording does nothing until the next NextFrame call, which
 * resets the capture and enters the Recording state. While recording, each ProfileScope records a
 * begin event and an end event under a record keyed by file and line. Each later NextFrame moves
 * the pending events into a new FrameRecord. The fixture rebuilds the global profiler for every
 * test, so no state carries over between tests.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Vantor/Profiler/Profiler.h"
#include "support/TestSupport.h"

using namespace Vantor::Profile;

namespace
{
    // Spins on the profiler's own clock, so the elapsed time is real and is measured in the same
    // units the profiler records.
    void BusyWait(int64_t nanoseconds)
    {
        const int64_t start = Profiler::Now();
        while (Profiler::Now() - start < nanoseconds)
        {
        }
    }

    // One millisecond in the units of Profiler::Now, which are nanoseconds.
    constexpr int64_t Millisecond = 1'000'000;

    // Looks up a record by its file and line only, as FunctionSite does. An absent site throws, so
    // the test fails instead of dereferencing end().
    const FunctionRecord& RecordOf(const Profiler& profiler, const char* file, uint32_t line)
    {
        auto it = profiler.Functions.find(FunctionSite{file, line});
        if (it == profiler.Functions.end())
            throw std::runtime_error("no record");
        return it->second;
    }

    class ProfilerTest : public ::testing::Test
    {
    protected:
        void SetUp() override
        {
            // The log is cleared before Init so that the first test sees exactly one line, the one
            // Init writes.
            VantorTest::Log().Clear();
            Profiler::Init();
            ASSERT_TRUE(g_Profiler);
        }
        // Dropping the global profiler here means every test starts from a fresh Init.
        void TearDown() override { g_Profiler.reset(); }

        Profiler& P() { return *g_Profiler; }

        // The flag alone has no effect. The following step sees it, resets the capture and moves
        // the state to Recording, as the next test shows.
        void StartRecording()
        {
            P().IsRecording = true;
            P().NextFrame();
        }

        // Includes the root record, so the total can be compared with TotalTime.
        uint64_t SumOfRecordTimes()
        {
            uint64_t sum = 0;
            for (const auto& [key, record] : P().Functions)
                sum += record.Time;
            return sum;
        }
    };
}

TEST_F(ProfilerTest, InitLogsAndInstallsAResetIdleProfiler)
{
    auto lines = VantorTest::Log().Lines();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].Level, spdlog::level::info);
    EXPECT_EQ(lines[0].Message, "Profiler Online");

    EXPECT_EQ(P().CurrentState, Profiler::Idle);
    EXPECT_FALSE(P().IsRecording);
    EXPECT_FALSE(P().RecordOnPlay);
    EXPECT_FALSE(P().History);
    // The category map starts with "NONE" mapped to 0, and that entry belongs to the root.
    EXPECT_EQ(P().Categories, (decltype(P().Categories){{"NONE", 0}}));
    ASSERT_EQ(P().Stack.size(), 1u);
    const FunctionKey& root = *P().Stack[0];
    EXPECT_EQ(root.Category, "NONE");
    EXPECT_EQ(root.Name, "Root");
    EXPECT_EQ(root.Line, 0u);
    EXPECT_EQ(root.File, Profiler::RootFile);
    // The one function record is the root's. FunctionList stays empty because it lists only sites
    // that scopes opened.
    EXPECT_EQ(P().Functions.size(), 1u);
    EXPECT_TRUE(P().FunctionList.empty());
    ASSERT_EQ(P().Frames.size(), 1u);
    EXPECT_TRUE(P().Frames[0].Events.empty());
    EXPECT_EQ(P().Frames[0].Duration, 0);
    EXPECT_EQ(P().Frames[0].Start, 0);
}

TEST_F(ProfilerTest, NeverRecordingRecordsNothing)
{
    for (int frame = 0; frame < 3; ++frame)
    {
        P().NextFrame();
        VANTOR_PROFILE_SCOPE("ENGINE", "Vantor::Application::OnEngineUpdate");
        {
            VANTOR_PROFILE_SCOPE_NAMED(guard, "RENDER", "DrawCall");
            // A guard is active even while nothing is recorded, and End clears the flag whether or
            // not a profiler recorded it.
            EXPECT_TRUE(guard.Active);
            guard.End();
            EXPECT_FALSE(guard.Active);
        }
    }
    P().NextFrame();
    EXPECT_EQ(P().CurrentState, Profiler::Idle);
    EXPECT_EQ(P().Categories, (decltype(P().Categories){{"NONE", 0}}));
    EXPECT_EQ(P().Functions.size(), 1u);
    EXPECT_EQ(P().Stack.size(), 1u);
    EXPECT_EQ(P().ScopeCount, 0u);
    EXPECT_EQ(P().FrameCount, 0u);
    EXPECT_TRUE(P().Events.empty());
    ASSERT_EQ(P().Frames.size(), 1u);
    EXPECT_TRUE(P().Frames[0].Events.empty());
}

TEST_F(ProfilerTest, SwitchingRecordingOnResetsThenRecordsOneFramePerStep)
{
    const int64_t before = Profiler::Now();
    StartRecording();
    EXPECT_EQ(P().CurrentState, Profiler::Recording);
    // The reset leaves an empty frame 0, and the step then adds frame 1 for the frame that is
    // starting.
    ASSERT_EQ(P().Frames.size(), 2u);
    EXPECT_TRUE(P().Frames[0].Events.empty());
    EXPECT_EQ(P().Frames[0].Start, 0);
    EXPECT_TRUE(P().Frames[1].Events.empty());
    EXPECT_EQ(P().FrameCount, 1u);
    EXPECT_GE(P().FrameStart, before);

    const int64_t firstStep = P().FrameStart;
    const char* file = "Game/Frame.cpp";
    {
        ProfileScope scope("GAME", "Game", file, 7);
    }
    P().NextFrame();
    ASSERT_EQ(P().Frames.size(), 3u);
    const FrameRecord& frame = P().Frames[2];
    // A frame's Start is the FrameStart of the step that opened it, and its Duration runs to the
    // FrameStart of the step that closed it.
    EXPECT_EQ(frame.Start, firstStep);
    EXPECT_EQ(frame.Duration, P().FrameStart - firstStep);
    ASSERT_EQ(frame.Events.size(), 2u);
    EXPECT_TRUE(frame.Events[0].Begin);
    EXPECT_FALSE(frame.Events[1].Begin);
    EXPECT_EQ(frame.Events[0].Key, frame.Events[1].Key);
    EXPECT_EQ(frame.Events[0].Key->Name, "Game");
    EXPECT_GE(frame.Events[0].Time, frame.Start);
    EXPECT_LE(frame.Events[1].Time, P().FrameStart);
    // The pending events were moved into the frame, which leaves the profiler's own list empty for
    // the next frame.
    EXPECT_TRUE(P().Events.empty());
    EXPECT_EQ(P().FrameCount, 2u);
    // GAME gets id 1 because NONE already holds 0.
    EXPECT_EQ(P().Categories.at("GAME"), 1);

    // An empty frame still gives a record.
    P().NextFrame();
    ASSERT_EQ(P().Frames.size(), 4u);
    EXPECT_TRUE(P().Frames[3].Events.empty());
}

TEST_F(ProfilerTest, ResetStateResetsOnTheNextStep)
{
    StartRecording();
    {
        ProfileScope scope("GAME", "Game", "a.cpp", 1);
    }
    P().NextFrame();
    ASSERT_EQ(P().Frames.size(), 3u);
    // Setting the state to Resetting has effect only at the next step.
    P().CurrentState = Profiler::Resetting;
    P().NextFrame();
    EXPECT_EQ(P().CurrentState, Profiler::Recording);
    // After the reset only the root record and the NONE category remain. The two frames match the
    // frames right after recording is switched on.
    EXPECT_EQ(P().Frames.size(), 2u);
    EXPECT_EQ(P().Functions.size(), 1u);
    EXPECT_EQ(P().Categories.size(), 1u);
}

TEST_F(ProfilerTest, ScopeSitesAreToldApartByFileAndLine)
{
    StartRecording();
    const char* file = "Physics/PhysicSystem.cpp";
    // Three begins at one site, with different names: one record, the first name.
    for (const char* name : {"PhysicUpdate", "ResolveCollision", "UpdateRB"})
    {
        ProfileScope scope("PHYSIC", name, file, 40);
    }
    // Same name at another line, and same line in another file: new sites.
    {
        ProfileScope scope("PHYSIC", "PhysicUpdate", file, 41);
    }
    {
        ProfileScope scope("PHYSICS", "PhysicUpdate", "Other.cpp", 40);
    }

    // Every begin counts as a scope, even when it reuses a site: 3 + 1 + 1 = 5.
    EXPECT_EQ(P().ScopeCount, 5u);
    ASSERT_EQ(P().FunctionList.size(), 3u);
    EXPECT_EQ(P().Functions.size(), 4u); // with the root
    const FunctionRecord& shared = RecordOf(P(), file, 40);
    EXPECT_EQ(shared.Calls, 3u);
    // The key keeps the name from the first begin at the site. Later names at the same site are
    // ignored.
    EXPECT_EQ(shared.Key.Name, "PhysicUpdate");
    // FunctionList points at the map's own keys, in the order the sites were first seen.
    EXPECT_EQ(P().FunctionList[0], &P().Functions.find(FunctionSite{file, 40})->first);
    EXPECT_EQ(P().FunctionList[1]->Line, 41u);
    EXPECT_EQ(P().FunctionList[2]->File, "Other.cpp");
    EXPECT_EQ(RecordOf(P(), file, 41).Calls, 1u);
    // Category ids follow first use: PHYSIC gets 1, then PHYSICS gets 2.
    EXPECT_EQ(P().Categories.at("PHYSIC"), 1);
    EXPECT_EQ(P().Categories.at("PHYSICS"), 2);
    // Five scopes give 5 begins and 5 ends. No step has run yet, so all 10 are still pending.
    EXPECT_EQ(P().Events.size(), 10u);
    EXPECT_EQ(P().Stack.size(), 1u);
}

TEST_F(ProfilerTest, NestedScopesSplitSelfTime)
{
    StartRecording();
    const char* file = "Render/RenderController.cpp";
    // This wait falls on the root, which the check of the root's time below depends on.
    BusyWait(1 * Millisecond); // outside every scope
    {
        ProfileScope outer("RENDER", "Vantor::Application::OnEngineRender", file, 10);
        BusyWait(2 * Millisecond);
        {
            ProfileScope inner("RENDER", "ShadowPass", file, 20);
            BusyWait(10 * Millisecond);
        }
        BusyWait(2 * Millisecond);
    }
    P().NextFrame();

    const auto& events = P().Frames.back().Events;
    ASSERT_EQ(events.size(), 4u);
    const FunctionKey* outerKey = &P().Functions.find(FunctionSite{file, 10})->first;
    const FunctionKey* innerKey = &P().Functions.find(FunctionSite{file, 20})->first;
    const std::vector<std::pair<const FunctionKey*, bool>> order{
        {outerKey, true}, {innerKey, true}, {innerKey, false}, {outerKey, false}};
    for (std::size_t i = 0; i < order.size(); ++i)
    {
        EXPECT_EQ(events[i].Key, order[i].first) << i;
        EXPECT_EQ(events[i].Begin, order[i].second) << i;
        if (i > 0)
        {
            EXPECT_GE(events[i].Time, events[i - 1].Time) << i;
        }
    }

    const auto outerSpan = static_cast<uint64_t>(events[3].Time - events[0].Time);
    const auto innerSpan = static_cast<uint64_t>(events[2].Time - events[1].Time);
    const FunctionRecord& outer = RecordOf(P(), file, 10);
    const FunctionRecord& inner = RecordOf(P(), file, 20);
    // The inner record holds at least its 10 ms wait and no more than its own begin-to-end span.
    EXPECT_GE(inner.Time, static_cast<uint64_t>(10 * Millisecond));
    EXPECT_LE(inner.Time, innerSpan);
    // Outer self time counts its two 2 ms waits, which gives 4 ms. The inner span is subtracted
    // from the outer time.
    EXPECT_GE(outer.Time, static_cast<uint64_t>(4 * Millisecond));
    EXPECT_LE(outer.Time, outerSpan - innerSpan);
    EXPECT_EQ(inner.Calls, 1u);
    EXPECT_EQ(outer.Calls, 1u);
    // Time outside every scope went to the root; nothing is lost or counted twice.
    EXPECT_GE(RecordOf(P(), Profiler::RootFile, 0).Time, static_cast<uint64_t>(1 * Millisecond));
    // The root, outer and inner times add up exactly to TotalTime, so each nanosecond went to
    // exactly one record.
    EXPECT_EQ(SumOfRecordTimes(), static_cast<uint64_t>(P().TotalTime));
}

TEST_F(ProfilerTest, EndingEarlyClosesOnceAndSwitchingOffKeepsTheData)
{
    StartRecording();
    {
        ProfileScope scope("AUDIO", "Audio", "Audio.cpp", 5);
        scope.End();
        EXPECT_FALSE(scope.Active);
    } // the guard's destructor adds nothing
    // The early End wrote the end event, and the destructor added nothing, which leaves one begin
    // and one end.
    EXPECT_EQ(P().Events.size(), 2u);
    P().NextFrame();
    const std::size_t frames = P().Frames.size();
    const uint64_t total = static_cast<uint64_t>(P().TotalTime);

    // Switching off takes effect at the next step and moves the state to Idle. Scopes opened after
    // that leave records, frames and totals unchanged.
    P().IsRecording = false;
    P().NextFrame();
    EXPECT_EQ(P().CurrentState, Profiler::Idle);
    {
        ProfileScope scope("AUDIO", "Audio", "Audio.cpp", 5);
    }
    P().NextFrame();
    EXPECT_EQ(P().Frames.size(), frames);
    EXPECT_EQ(RecordOf(P(), "Audio.cpp", 5).Calls, 1u);
    EXPECT_EQ(static_cast<uint64_t>(P().TotalTime), total);
    // The captured data, including category ids, survives until recording is switched on again.
    EXPECT_EQ(P().Categories.at("AUDIO"), 1);

    // Switching on again starts a fresh capture.
    StartRecording();
    EXPECT_EQ(P().Frames.size(), 2u);
    EXPECT_EQ(P().Functions.size(), 1u);
}

TEST_F(ProfilerTest, ScopesAreHarmlessWithoutAProfilerOrAcrossAReset)
{
    // A scope open while recording starts has nothing recorded to close.
    {
        // This scope began while the profiler was idle. When it ends after the reset, nothing is
        // popped and no event is written.
        ProfileScope early("ENGINE", "Early", "e.cpp", 1);
        StartRecording();
    }
    EXPECT_EQ(P().Stack.size(), 1u);
    EXPECT_TRUE(P().Events.empty());

    // Nor has one open while the capture is reset.
    {
        ProfileScope open("ENGINE", "Open", "e.cpp", 2);
        // A reset in the middle of a scope discards its begin, so its end leaves the root alone.
        P().Reset();
    }
    EXPECT_EQ(P().Stack.size(), 1u);
    EXPECT_TRUE(P().Events.empty());
    {
        ProfileScope after("ENGINE", "After", "e.cpp", 3);
    }
    EXPECT_EQ(P().Events.size(), 2u);

    g_Profiler.reset();
    // With no global profiler, a scope still toggles Active and nothing is written anywhere.
    ProfileScope alone("ENGINE", "Alone", "e.cpp", 4);
    EXPECT_TRUE(alone.Active);
    alone.End();
    EXPECT_FALSE(alone.Active);
    {
        ProfileScope begunWithout("ENGINE", "Without", "e.cpp", 5);
        // The scope began with no profiler and ends against an idle one, and the root stack stays
        // at depth 1.
        Profiler::Init(); // ended while a profiler exists, idle
    }
    EXPECT_EQ(g_Profiler->Stack.size(), 1u);
}
