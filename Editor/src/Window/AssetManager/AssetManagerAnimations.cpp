#include "Window/AssetManager/AssetManagerWindow.h"

namespace UI
{
    void AssetManagerWindow::ShowAnimations() {}
    void AssetManagerWindow::ShowAnimationGrid() {}
    void AssetManagerWindow::ShowAnimationGroupEditor() {}
}
