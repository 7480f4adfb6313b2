#pragma once

#include "Window/Window.h"

namespace UI
{
    // The components of the selected entity or prefab.
    class InspectorWindow : public Window
    {
    public:
        InspectorWindow() : Window("Inspector") {}

        void Init() override;
        void Show() override;
        void Shutdown() override;
    };
}
