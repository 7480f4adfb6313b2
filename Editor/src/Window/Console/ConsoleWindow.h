#pragma once

#include "Kits/Terminal/Terminal.h"
#include "Window/Window.h"

namespace UI
{
    // The console's command handler and log sink. It knows no commands, so
    // every line typed into the terminal is answered as not found.
    class terminal_commands : public Term::LogSink
    {
    public:
        terminal_commands() : LogSink("ImTerm Terminal") {}
    };

    // Shows the engine logger's messages in the log terminal, which draws its
    // own window "terminal".
    class ConsoleWindow : public Window
    {
    public:
        ConsoleWindow() : Window("Console") {}

        // Sets up the terminal and attaches its sink to the engine logger.
        void Init() override;
        void Show() override;
        // Detaches the sink from the engine logger, so that no message reaches
        // the terminal once the editor has shut down.
        void Shutdown() override;

        // The one terminal of the program; it lives until process exit.
        static Term::Terminal& GetTerminal();

        static constexpr std::size_t MaxMessages = 100;
        static inline const char* const SinkPattern = "[%^%n %l %s:%#%$] %v";
    };
}
