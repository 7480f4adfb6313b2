/*
 * Checks that engine log lines reach the console window's terminal sink in the console's pattern,
 * that the sink keeps only the newest hundred, and that App logger output never arrives. The
 * fixture initialises a console, flushes pending log output and empties the sink before each test,
 * and detaches the sink from the engine logger afterwards. Tests read through Messages, which
 * flushes the log before returning the sink's contents.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <fmt/format.h>

#include "EditorTestSupport.h"
#include "Vantor/Log.h"
#include "Window/Console/ConsoleWindow.h"
#include "support/TestSupport.h"

namespace
{
    // A console initialised as at start-up: its terminal's sink is attached to
    // the engine logger for the test and detached after it.
    class ConsoleWindowTest : public ::testing::Test
    {
    protected:
        void SetUp() override
        {
            m_Console.Init();
            VantorTest::Log().Sync();
            Sink()->ClearMessages();
        }

        void TearDown() override { EditorTest::DetachFromEngineLogger(Sink()); }

        static const std::shared_ptr<UI::Term::LogSink>& Sink()
        {
            return UI::ConsoleWindow::GetTerminal().GetTerminalHelper();
        }

        // Every message logged so far has reached the terminal once this returns.
        static std::vector<UI::Term::Message> Messages()
        {
            VantorTest::Log().Sync();
            return Sink()->Messages();
        }

        UI::ConsoleWindow m_Console;
    };
}

TEST_F(ConsoleWindowTest, EngineLinesArriveWithTheConsolePattern)
{
    struct Case
    {
        spdlog::level::level_enum Level;
        const char* LevelName;
    };
    const std::vector<Case> cases = {
        {spdlog::level::trace, "trace"},
        {spdlog::level::info, "info"},
        {spdlog::level::warn, "warning"},
        {spdlog::level::err, "error"},
        {spdlog::level::critical, "critical"},
    };

    std::vector<int> lines;
    for (const Case& c : cases)
    {
        // Records the line of the logging call below, because the console pattern includes the
        // source file and line.
        lines.push_back(__LINE__ + 1);
        VANTOR_LOG_AT(CoreLogger, c.Level, "Console line {0} of {1}", c.LevelName, "Vantor");
    }

    std::vector<UI::Term::Message> messages = Messages();
    ASSERT_EQ(messages.size(), cases.size());
    for (size_t i = 0; i < cases.size(); ++i)
    {
        SCOPED_TRACE(cases[i].LevelName);
        const std::string bracket =
            fmt::format("Vantor {0} ConsoleWindowTests.cpp:{1}", cases[i].LevelName, lines[i]);
        // The expected form is "[Vantor level file:line] text", with warn spelled "warning" and
        // err spelled "error".
        EXPECT_EQ(messages[i].Text, fmt::format("[{0}] Console line {1} of Vantor", bracket, cases[i].LevelName));
        EXPECT_EQ(messages[i].Level, cases[i].Level);
        // The coloured part is the bracket's content.
        EXPECT_EQ(messages[i].Text.substr(messages[i].ColourStart, messages[i].ColourEnd - messages[i].ColourStart),
                  bracket);
    }
}

TEST_F(ConsoleWindowTest, KeepsTheNewestHundredMessagesInOrder)
{
    // 150 messages go in; the first 50 are dropped, so entry i reads "Message i+50".
    for (int i = 0; i < 150; ++i)
        VANTOR_CORE_INFO("Message {0}", i);

    std::vector<UI::Term::Message> messages = Messages();
    ASSERT_EQ(messages.size(), 100u);
    for (int i = 0; i < 100; ++i)
        EXPECT_TRUE(messages[i].Text.ends_with(fmt::format("] Message {0}", i + 50))) << messages[i].Text;
}

TEST_F(ConsoleWindowTest, AppLoggerMessagesNeverReachTheConsole)
{
    VANTOR_WARN("Only for the App logger");
    VANTOR_CORE_WARN("For the engine logger");

    std::vector<UI::Term::Message> messages = Messages();
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_TRUE(messages[0].Text.ends_with("] For the engine logger"));
}
