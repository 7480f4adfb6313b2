#pragma once

#include "Window/Window.h"

namespace UI
{
    // Kept for its place in the registry; the sound interface lives in the asset manager.
    class SoundWindow : public Window
    {
    public:
        SoundWindow() : Window("Sound") {}

        void Init() override;
        void Show() override;
        void Shutdown() override;
    };
}
