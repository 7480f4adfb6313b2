/*
 * Hosts the single log terminal in a namespace-level object that outlives the window. Init sets
 * its level, capacity and format, then attaches its sink to the engine's core sinks. Show draws it
 * only while open, and Shutdown detaches the sink.
 */
#include "Window/Console/ConsoleWindow.h"

#include "Vantor/Log.h"

namespace UI
{
    namespace
    {
        Term::Terminal s_Terminal{std::make_shared<terminal_commands>()};
    }

    Term::Terminal& ConsoleWindow::GetTerminal() { return s_Terminal; }

    void ConsoleWindow::Init()
    {
        s_Terminal.SetMinLogLevel(spdlog::level::trace);
        s_Terminal.SetMaxMessages(MaxMessages);
        const auto& sink = s_Terminal.GetTerminalHelper();
        sink->set_formatter(Vantor::Log::MakeFormatter(SinkPattern));
        if (Vantor::Log::CoreSinks)
        {
            // Attached once, however often the console starts.
            Vantor::Log::CoreSinks->remove_sink(sink);
            Vantor::Log::CoreSinks->add_sink(sink);
        }
    }

    void ConsoleWindow::Show()
    {
        if (Open)
            s_Terminal.Show();
    }

    void ConsoleWindow::Shutdown()
    {
        if (Vantor::Log::CoreSinks)
            Vantor::Log::CoreSinks->remove_sink(s_Terminal.GetTerminalHelper());
    }
}
