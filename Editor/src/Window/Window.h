#pragma once

#include <cstdint>
#include <string>
#include <utility>

namespace UI
{
    // Base of every editor window. The registry creates each window once;
    // Init runs once before the first Show, Shutdown once after the last.
    class Window
    {
    public:
        explicit Window(std::string name) : Name(std::move(name)) {}

        virtual void Init() = 0;
        // Builds the window for this interface frame.
        virtual void Show() = 0;
        virtual void Shutdown() = 0;
        virtual ~Window() = default;

        Window(const Window&) = delete;
        Window& operator=(const Window&) = delete;

        // The title, used as the label of the window.
        std::string Name;
        // Show draws nothing while this is false.
        bool Open = true;
        // Window flags of the interface library.
        int32_t Flags = 0;
    };
}
