#pragma once

#include "Window/Window.h"

namespace UI
{
    // Browses and edits the assets of the open project.
    class AssetManagerWindow : public Window
    {
    public:
        AssetManagerWindow() : Window("AssetManager") {}

        void Init() override;
        void Show() override;
        void Shutdown() override;
    };
}
