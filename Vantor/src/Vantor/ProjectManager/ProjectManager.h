#pragma once

#include <filesystem>

#include "Vantor/Core.h"
#include "Vantor/Project/Project.h"

namespace Vantor::System
{
    // The process-wide owner of the open project.
    class ProjectManager
    {
    public:
        // Opens a project file and makes it the current project; true when a
        // new project was created. A rejected file leaves the current project.
        bool LoadProject(const std::filesystem::path& path);

        // The open project; null until a project was loaded.
        Scope<Project> CurrentProject;
    };

    extern Scope<ProjectManager> g_ProjectManager;
}
