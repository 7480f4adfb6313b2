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

    protected:
        // The common shape of Show: nothing at all while closed; otherwise the
        // window is begun under the label with the flags (a close button bound
        // to the open flag when asked for), the body is drawn only while the
        // window is visible, and the window is ended in every case.
        template <typename Body>
        void ShowFramed(const char* label, bool closeButton, Body&& body)
        {
            if (!Open)
                return;
            if (BeginFrame(label, closeButton))
                body();
            EndFrame();
        }

    private:
        bool BeginFrame(const char* label, bool closeButton);
        void EndFrame();
    };
}
