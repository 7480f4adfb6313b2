#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "Vantor/Core.h"
#include "Vantor/Project/Project.h"
#include "Vantor/Utilities/TypeName.h"

namespace Vantor
{
    class JsonReader;
}

namespace Vantor::System
{
    // One entry of the project list: "Name" and "Path".
    struct ProjectEntry
    {
        std::string Name;
        std::filesystem::path Path;
    };

    JsonReader& operator&(JsonReader& reader, ProjectEntry& entry);

    // The process-wide owner of the open project, of the project list and of
    // the names of the engine's own textures and materials.
    class ProjectManager
    {
    public:
        // Start-up: creates "data", writes the default material files, keeps
        // the names of the textures registered so far and reads
        // "data/ProjectList.json".
        void Load();
        // Writes one file per registered material into "data/Materials".
        void SaveDefaultMaterials();

        // Opens a project file and makes it the current project; true when a
        // new project was created. A file whose type is not "Project" is
        // refused before anything changes: the open project, the scene and
        // every registry stay as they were.
        bool LoadProject(const std::filesystem::path& path);

        // The open project; null until a project was loaded.
        Scope<Project> CurrentProject;
        std::vector<ProjectEntry> ProjectList;
        // Keys of the sparse textures registered at start-up.
        std::vector<std::string> DefaultTextures;
        // Names of the materials whose default file was written at start-up.
        std::vector<std::string> DefaultMaterials;
    };

    extern Scope<ProjectManager> g_ProjectManager;
}

namespace Vantor
{
    // Messages name the project manager as the class it is.
    template <>
    struct IsStructType<System::ProjectManager> : std::false_type
    {
    };
}
