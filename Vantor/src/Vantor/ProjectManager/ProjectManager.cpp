#include "Vantor/ProjectManager/ProjectManager.h"

#include "Vantor/Log.h"
#include "Vantor/Utilities/FileSystem.h"

namespace Vantor::System
{
    Scope<ProjectManager> g_ProjectManager;

    bool ProjectManager::LoadProject(const std::filesystem::path& path)
    {
        // Project files are read by the project reader; until it exists every
        // file is refused, a missing one with the reader's own message.
        if (!Utilities::IsRegularFile(path))
        {
            VANTOR_CORE_WARN("Corrupted file: Type == {0} at {1}", "Empty", path.string());
            return false;
        }
        VANTOR_CORE_ERROR("ProjectManager::LoadProject - Unable to read projects yet: {0}", path.string());
        return false;
    }
}
