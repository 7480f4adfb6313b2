#include "Window/AssetManager/AssetManagerWindow.h"

namespace UI
{
    void AssetManagerWindow::ShowBlueprints() {}
    void AssetManagerWindow::ShowBlueprintGrid() {}
    void AssetManagerWindow::ShowPrefabs() {}
    void AssetManagerWindow::ShowPrefabGrid() {}
}
