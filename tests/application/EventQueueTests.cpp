/*
 * Checks that events queued on an Application wait until DispatchEvents hands them, front to back,
 * to the given handler, and that each is destroyed right after its own call. With an empty handler
 * the events stay queued and one error is logged. TracedEvent writes its handling and destruction
 * into s_Trace, whose order the tests compare.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Vantor/Application.h"
#include "Vantor/EventQueue.h"
#include "Vantor/Events/Event.h"
#include "support/TestSupport.h"

namespace
{
    using namespace Vantor;

    // Shared by every test; SetUp clears it so each test sees only its own entries.
    std::vector<std::string> s_Trace;

    // Notes its handling and its destruction.
    class TracedEvent : public Event
    {
    public:
        explicit TracedEvent(std::string name) : m_Name(std::move(name)) {}
        ~TracedEvent() override { s_Trace.push_back("destroyed " + m_Name); }
        int32_t GetEventType() const override { return 12; }
        const char* GetName() const override { return m_Name.c_str(); }

    private:
        std::string m_Name;
    };

    class EventQueueTest : public ::testing::Test
    {
    protected:
        void SetUp() override
        {
            s_Trace.clear();
            // A fresh queue per test keeps events from an earlier test out of the sizes and
            // traces.
            m_Application.Queue = CreateScope<EventQueue>();
        }

        Application m_Application{64, 36, 16.0f / 9.0f, "Orlinde"};
    };
}

TEST_F(EventQueueTest, EventsAreHandledFrontToBackAndEachIsDestroyedAfterItsCall)
{
    m_Application.QueueEvent(CreateScope<TracedEvent>("first"));
    m_Application.QueueEvent(CreateScope<TracedEvent>("second"));
    EXPECT_TRUE(s_Trace.empty());

    m_Application.DispatchEvents([](Scope<Event>& event) { s_Trace.push_back(std::string("handled ") + event->GetName()); });
    // Destruction between the two handlings shows the first event is released before the second is
    // handled.
    EXPECT_EQ(s_Trace, (std::vector<std::string>{"handled first", "destroyed first", "handled second", "destroyed second"}));
    EXPECT_EQ(m_Application.Queue->Size(), 0u);

    // A drained queue takes new events again.
    m_Application.QueueEvent(CreateScope<TracedEvent>("third"));
    EXPECT_EQ(m_Application.Queue->Size(), 1u);
}

TEST_F(EventQueueTest, WithoutAHandlerTheEventsStayQueuedAndTheFaultIsReported)
{
    m_Application.QueueEvent(CreateScope<TracedEvent>("kept"));
    VantorTest::Log().Clear();
    m_Application.DispatchEvents({});
    EXPECT_EQ(m_Application.Queue->Size(), 1u);
    EXPECT_TRUE(s_Trace.empty());
    EXPECT_EQ(VantorTest::Log().Messages(spdlog::level::err),
              (std::vector<std::string>{"Application::DispatchEvents - no handler for 1 queued events"}));

    // An empty queue needs no handler.
    m_Application.Queue = CreateScope<EventQueue>();
    // Replacing the queue destroyed the kept event without handling it.
    EXPECT_EQ(s_Trace, (std::vector<std::string>{"destroyed kept"}));
    VantorTest::Log().Clear();
    m_Application.DispatchEvents({});
    EXPECT_TRUE(VantorTest::Log().Messages(spdlog::level::err).empty());
}
