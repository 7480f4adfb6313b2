#pragma once

#include "Window/Window.h"

namespace UI
{
    // The rendered scene, where entities are picked and moved.
    class ViewPortWindow : public Window
    {
    public:
        ViewPortWindow() : Window("ViewPort") {}

        void Init() override;
        void Show() override;
        void Shutdown() override;
    };
}
