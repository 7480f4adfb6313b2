#pragma once

#include <cstdint>
#include <string>
#include <unordered_map>

#include "Vantor/Application.h"

struct ImFont;

namespace UI
{
    class Window;
}

// The editor application: sets up the interface library, its fonts and theme,
// the editor windows and the editor's state objects, and on its second frame
// loads the default project and starts play.
class Editor : public Vantor::Application
{
public:
    Editor(int32_t width, int32_t height, float aspect, std::string title);
    ~Editor() override;

    void OnInit() override;
    void OnUpdate() override;
    void OnPostRender() override;
    void OnShutdown() override;
    void OnEvent(Vantor::Scope<Vantor::Event>& event) override;
    Vantor::Platform::LResult WndProcHook(Vantor::Platform::WindowHandle window, Vantor::Platform::MessageId message,
                                          Vantor::Platform::WParam wParam, Vantor::Platform::LParam lParam) override;

    // The project loaded on the second frame, relative to the working directory.
    static inline const char* const DefaultProject = "..\\Orlinde\\Orlinde.json";

    // The logo image, loaded into the texture registry at start-up.
    static inline const char* const LogoPath = "../res/Palumet_logo.png";

    // Frame counting of OnUpdate: the first frame arms the second, which
    // loads the default project.
    static inline bool FirstFrame = true;
    static inline bool SecondFrame = false;

    // Window name to the window's open flag, one entry per registered window.
    std::unordered_map<std::string, bool*> WindowFlags;
    // Registry key to the registered window (the registry owns them).
    std::unordered_map<std::string, UI::Window*> Windows;
};

namespace UI
{
    // The bold interface font, pushed by the inspector blocks around their headers.
    extern ImFont* g_BoldFont;
}
