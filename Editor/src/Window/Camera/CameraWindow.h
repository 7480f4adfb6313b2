#pragma once

#include <string>

#include "Interface/IconGlyphs.h"
#include "Window/Window.h"

namespace UI
{
    // The camera settings of the open project.
    class CameraWindow : public Window
    {
    public:
        CameraWindow() : Window("Camera") {}

        void Init() override;
        void Show() override;
        void Shutdown() override;

    private:
        // The camera glyph, a space and the name.
        std::string m_Label = ICON_F030 " " + Name;
    };
}
