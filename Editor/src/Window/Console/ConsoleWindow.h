#pragma once

#include "Kits/Terminal/Terminal.h"
#include "Window/Window.h"

namespace UI
{
    // Shows the engine logger's messages in the log terminal.
    class ConsoleWindow : public Window
    {
    public:
        ConsoleWindow() : Window("Console") {}

        // Sets up the terminal and attaches its sink to the engine logger.
        void Init() override;
        void Show() override;
        void Shutdown() override;

        // The one terminal of the program; it lives until process exit.
        static Term::Terminal& GetTerminal();

        static constexpr std::size_t MaxMessages = 100;
        static inline const char* const SinkPattern = "[%^%n %l %s:%#%$] %v";
    };
}
