#pragma once

#include <cstdint>

#include "Window/Window.h"

namespace UI
{
    // Browses and edits the assets of the open project.
    class AssetManagerWindow : public Window
    {
    public:
        AssetManagerWindow() : Window("AssetManager") {}

        // Loads the asset icons.
        void Init() override;
        void Show() override;
        void Shutdown() override;

        // Texture ids of the icons shown in the asset grids (0: none).
        uint32_t jsonIcon = 0;
        uint32_t audioIcon = 0;
        uint32_t imageIcon = 0;
        uint32_t materialIcon = 0;
        uint32_t animationIcon = 0;
    };
}
