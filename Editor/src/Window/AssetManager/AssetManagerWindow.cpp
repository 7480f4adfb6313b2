#include "Window/AssetManager/AssetManagerWindow.h"

#include <string>

#include "Platform/OpenGL/Texture.h"
#include "Vantor/ResourceManager/ResourceManager.h"

namespace UI
{
    namespace
    {
        uint32_t LoadIcon(const char* path)
        {
            gv::Texture* texture = Vantor::System::ResourceManager<gv::Texture, std::string>::Load(path);
            return texture ? texture->id : 0;
        }
    }

    void AssetManagerWindow::Init()
    {
        jsonIcon = LoadIcon("../res/icons/JSONIcon.png");
        audioIcon = LoadIcon("../res/icons/AudioIcon.png");
        imageIcon = LoadIcon("../res/icons/IMGicon.png");
        materialIcon = LoadIcon("../res/icons/MaterialIcon.png");
    }

    void AssetManagerWindow::Show()
    {
        ShowFramed("Asset Manager", false, [] {});
    }

    void AssetManagerWindow::Shutdown() {}
}
