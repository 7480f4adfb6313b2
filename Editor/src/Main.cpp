#include "Editor.h"
#include "Platform/Window.h"

#include <cstdint>

// Hybrid-graphics drivers look these two words up in the program's exported
// symbols and, finding them set, run it on the discrete GPU.
extern "C"
{
    __attribute__((visibility("default"))) uint32_t NvOptimusEnablement = 1;
    __attribute__((visibility("default"))) int AmdPowerXpressRequestHighPerformance = 1;
}

int main(int argc, char** argv)
{
    Vantor::Platform::SetThreadDpiAwarenessContext(Vantor::Platform::DPI_AWARENESS_CONTEXT_PER_MONITOR_AWARE_V2);
    auto editor = Vantor::CreateScope<Editor>(1600, 900, 16.0f / 9.0f, "Orlinde");
    return Vantor::Application::Run(std::move(editor), nullptr, Vantor::Platform::CommandLineFromArguments(argc, argv),
                                    Vantor::Platform::SW_SHOWDEFAULT);
}
