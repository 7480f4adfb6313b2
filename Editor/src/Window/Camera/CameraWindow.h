#pragma once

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
    };
}
