#pragma once

#include "Window/Window.h"

namespace UI
{
    // Frame rate, memory and profiler charts.
    class DiagnosticWindow : public Window
    {
    public:
        DiagnosticWindow() : Window("Diagnostics") {}

        void Init() override;
        void Show() override;
        void Shutdown() override;
    };
}
