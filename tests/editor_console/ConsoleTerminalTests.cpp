/*
 * Tests for the log terminal and the console window around it. In the `TerminalTest` fixture, a
 * spdlog logger writes straight into the terminal's helper sink, which stores `Message` entries.
 * The tests cover the message limit, the echo and "command not found" reply of `Execute`, command
 * history, the colour range taken from the pattern, and logging from another thread while frames
 * are drawn. The `ConsoleWindow` tests use its static terminal: `Init` attaches it to the engine
 * logger and `Shutdown` detaches it, and the engine output is synced before each check.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <thread>
#include <vector>

#include <fmt/format.h>
#include <imgui.h>
#include <spdlog/logger.h>

#include "Vantor/Log.h"
#include "Window/Console/ConsoleWindow.h"
#include "support/InterfaceRig.h"
#include "support/TestSupport.h"

// The log terminal on its own (a synchronous logger feeds its sink) and the
// console window that shows it.
namespace
{
    using UI::Term::Message;
    using VantorTest::InterfaceRig;

    // Reduces messages to their text for comparison with expected lines.
    std::vector<std::string> Texts(const std::vector<Message>& messages)
    {
        std::vector<std::string> texts;
        for (const Message& message : messages)
            texts.push_back(message.Text);
        return texts;
    }

    class TerminalTest : public ::testing::Test
    {
    protected:
        // The logger is named "Vantor", and the terminal's helper is its only sink.
        TerminalTest() : Logger("Vantor", Terminal.GetTerminalHelper())
        {
            // The "%v" pattern makes each message hold only the formatted payload.
            Terminal.GetTerminalHelper()->set_pattern("%v");
            // The trace level lets every level reach the sink.
            Logger.set_level(spdlog::level::trace);
        }

        // Declared before `Logger` so it is constructed first: the logger's initializer calls
        // `Terminal.GetTerminalHelper()`.
        UI::Term::Terminal Terminal{std::make_shared<UI::terminal_commands>()};
        spdlog::logger Logger;
    };
}

TEST_F(TerminalTest, TheMessageLimitKeepsTheNewestInOrder)
{
    // Of 150 messages under a limit of 100, messages 50 to 149 remain, oldest first.
    Terminal.SetMaxMessages(100);
    for (int i = 0; i < 150; ++i)
        Logger.info("Message {0}", i);
    std::vector<std::string> expected;
    for (int i = 50; i < 150; ++i)
        expected.push_back(fmt::format("Message {0}", i));
    EXPECT_EQ(Texts(Terminal.GetTerminalHelper()->Messages()), expected);

    // A lower limit drops the oldest at once; the terminal's own lines count too.
    Terminal.SetMaxMessages(3);
    // `Execute` adds the echoed line and the reply. Under a limit of 3, only "Message 149"
    // survives from the log.
    Terminal.Execute("look");
    EXPECT_EQ(Texts(Terminal.GetTerminalHelper()->Messages()),
              (std::vector<std::string>{"Message 149", "look", "look: command not found"}));
}

TEST_F(TerminalTest, AnUnknownCommandIsEchoedAndAnsweredWithItsFirstWord)
{
    struct Case
    {
        const char* Typed;
        std::vector<std::string> Lines;
    };
    // The echo keeps the line's spaces as typed, but the reply names only the first word. Empty or
    // blank lines add nothing, not even to the history.
    const Case cases[] = {
        {.Typed = "status", .Lines = {"status", "status: command not found"}},
        {.Typed = "  spawn boss 3 ", .Lines = {"  spawn boss 3 ", "spawn: command not found"}},
        {.Typed = "", .Lines = {}},
        {.Typed = "   ", .Lines = {}},
        // The previous line stands in for "!!".
        {.Typed = "!! now", .Lines = {"  spawn boss 3  now", "spawn: command not found"}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.Typed);
        Terminal.GetTerminalHelper()->ClearMessages();
        Terminal.Execute(c.Typed);
        EXPECT_EQ(Texts(Terminal.GetTerminalHelper()->Messages()), c.Lines);
    }
    // The history holds the expanded line for "!! now", and nothing for the blank inputs.
    EXPECT_EQ(Terminal.History(), (std::vector<std::string>{"status", "  spawn boss 3 ", "  spawn boss 3  now"}));
    // The last case's reply is marked as coming from the terminal, at error level.
    const std::vector<Message> answer = Terminal.GetTerminalHelper()->Messages();
    ASSERT_EQ(answer.size(), 2u);
    EXPECT_TRUE(answer[1].FromTerminal);
    EXPECT_EQ(answer[1].Level, spdlog::level::err);
}

TEST_F(TerminalTest, ThePatternsColourMarksBoundTheColouredPart)
{
    // `%^` and `%$` bound the coloured part. `%n` gives the logger's name and `%l` the level name
    // "warning".
    Terminal.GetTerminalHelper()->set_pattern("[%^%n %l%$] %v");
    Logger.warn("careful");
    const std::vector<Message> messages = Terminal.GetTerminalHelper()->Messages();
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].Text, "[Vantor warning] careful");
    EXPECT_EQ(messages[0].Text.substr(messages[0].ColourStart, messages[0].ColourEnd - messages[0].ColourStart),
              "Vantor warning");
    EXPECT_EQ(Terminal.GetTerminalHelper()->Name(), "ImTerm Terminal");
}

TEST_F(TerminalTest, MessagesArriveFromAnotherThreadWhileTheTerminalIsDrawn)
{
    Terminal.SetMaxMessages(100);
    InterfaceRig rig;
    // The worker logs 2000 lines while the main thread draws 20 frames, so the sink is written and
    // read at the same time.
    std::thread worker([this] {
        for (int i = 0; i < 2000; ++i)
            Logger.info("Line {0}", i);
    });
    for (int frame = 0; frame < 20; ++frame)
        rig.Frame([this] { Terminal.Show(); });
    worker.join();
    rig.Frame([this] { Terminal.Show(); });
    const std::vector<Message> messages = Terminal.GetTerminalHelper()->Messages();
    // Only the newest 100 of the 2000 lines are kept, while `AddedCount` counts every line added,
    // dropped ones included.
    ASSERT_EQ(messages.size(), 100u);
    EXPECT_EQ(messages.back().Text, "Line 1999");
    EXPECT_EQ(Terminal.GetTerminalHelper()->AddedCount(), 2000u);
}

TEST(ConsoleWindow, ALineTypedIntoTheTerminalIsAnswered)
{
    UI::ConsoleWindow console;
    console.Init();
    UI::Term::Terminal& terminal = UI::ConsoleWindow::GetTerminal();
    // The terminal is static and outlives the console, so earlier messages are cleared first.
    terminal.GetTerminalHelper()->ClearMessages();
    InterfaceRig rig;
    auto body = [&] {
        ImGui::SetNextWindowPos(ImVec2(0.0f, 0.0f));
        ImGui::SetNextWindowSize(ImVec2(600.0f, 300.0f));
        console.Show();
    };
    rig.Settle(body);
    ASSERT_TRUE(rig.WindowShown("terminal"));
    ASSERT_TRUE(rig.Click("terminal", "##input", body));
    rig.Type("hello there");
    // One frame lets the typed text reach the input before Enter executes it.
    rig.Frame(body);
    rig.PressKey(ImGuiKey_Enter, body);
    console.Shutdown();

    const std::vector<Message> messages = terminal.GetTerminalHelper()->Messages();
    // Only the terminal's own lines are compared, so engine log lines that reach the sink don't
    // affect the result.
    std::vector<std::string> own;
    for (const Message& message : messages)
        if (message.FromTerminal)
            own.push_back(message.Text);
    EXPECT_EQ(own, (std::vector<std::string>{"hello there", "hello: command not found"}));
    // The level and limit checked here are the ones the console sets up in `Init`.
    EXPECT_EQ(terminal.GetMinLogLevel(), spdlog::level::trace);
    EXPECT_EQ(terminal.GetTerminalHelper()->GetMaxMessages(), 100u);

    // A closed console draws no terminal.
    console.Open = false;
    // A fresh rig has no windows left over from earlier frames, so a missing "terminal" means it
    // was not drawn.
    InterfaceRig fresh;
    fresh.Frame(body);
    EXPECT_EQ(fresh.FindWindow("terminal"), nullptr);
}

TEST(ConsoleWindow, ShutdownDetachesTheTerminalFromTheEngineLogger)
{
    UI::ConsoleWindow console;
    console.Init();
    // The sink stays valid across `Shutdown` and a new `Init`, because the terminal is static.
    const auto& sink = UI::ConsoleWindow::GetTerminal().GetTerminalHelper();
    // Syncing before clearing, and after each log line, makes pending engine output reach the sink
    // before it is cleared or read.
    VantorTest::Log().Sync();
    sink->ClearMessages();
    VANTOR_CORE_INFO("Before shutdown");
    VantorTest::Log().Sync();
    console.Shutdown();
    VANTOR_CORE_INFO("After shutdown");
    VantorTest::Log().Sync();

    const std::vector<Message> messages = sink->Messages();
    ASSERT_EQ(messages.size(), 1u);
    // The engine's pattern puts a prefix before the text, so only the ending is compared.
    EXPECT_TRUE(messages[0].Text.ends_with("] Before shutdown")) << messages[0].Text;

    // Started twice, the console still shows each message once.
    console.Init();
    // A second `Init` must not attach the sink a second time.
    console.Init();
    sink->ClearMessages();
    VANTOR_CORE_INFO("Once");
    VantorTest::Log().Sync();
    console.Shutdown();
    EXPECT_EQ(sink->Messages().size(), 1u);
}
