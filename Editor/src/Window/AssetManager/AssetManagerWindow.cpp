#include "Window/AssetManager/AssetManagerWindow.h"

namespace UI
{
    void AssetManagerWindow::Init() {}

    void AssetManagerWindow::Show() {}

    void AssetManagerWindow::Shutdown() {}
}
