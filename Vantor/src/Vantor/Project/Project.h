#pragma once

#include <filesystem>

namespace Vantor::System
{
    // One open project.
    class Project
    {
    public:
        // The project folder, always ending in '/'.
        std::filesystem::path Folder;
    };
}
