#include "Vantor/Scene/SceneFolder.h"

#include <sys/stat.h>

#include <utility>

namespace fs = std::filesystem;

namespace Vantor::System
{
    bool SceneFolder::HoldListed(const Utilities::HeldFolder& scenes, const std::string& name)
    {
        return m_Held.HoldListed(scenes, name);
    }

    bool SceneFolder::HoldFollowingLinks(const fs::path& path)
    {
        return m_Held.HoldFollowingLinks(path);
    }

    std::error_code SceneFolder::Make(const fs::path& path)
    {
        return Utilities::MakeFolder(path, m_Held);
    }

    void SceneFolder::Take(Utilities::HeldFolder&& folder)
    {
        m_Held = std::move(folder);
    }

    bool SceneFolder::IsOnDisk() const
    {
        struct stat status = {};
        return m_Held.IsHeld() && ::fstat(m_Held.Descriptor(), &status) == 0 && status.st_nlink > 0;
    }

    bool SceneFolder::List(std::vector<std::string>& names, const char* caller) const
    {
        return Utilities::ListFolder(m_Held, names, caller);
    }

    Utilities::FileRead SceneFolder::Read(const fs::path& name, std::string& content) const
    {
        return Utilities::ReadWholeFile(m_Held, name, content);
    }

    bool SceneFolder::IsRegularFile(const fs::path& name) const
    {
        return Utilities::IsRegularFile(m_Held, name);
    }

    bool SceneFolder::HasEntry(const fs::path& name) const
    {
        return Utilities::HasEntry(m_Held, name);
    }

    bool SceneFolder::IsSameEntry(const fs::path& a, const fs::path& b) const
    {
        return Utilities::IsSameEntry(m_Held, a, b);
    }

    Utilities::FileSave SceneFolder::Save(const fs::path& name, std::string_view content, const char* caller,
                                          std::error_code* reason) const
    {
        return Utilities::SaveWholeFile(m_Held, name, content, caller, reason);
    }

    bool SceneFolder::KeepOriginal(const fs::path& name, const char* caller) const
    {
        return Utilities::KeepOriginal(m_Held, name, caller);
    }

    std::error_code SceneFolder::RemoveEntry(const fs::path& name) const
    {
        return Utilities::RemoveEntry(m_Held, name);
    }

    std::error_code SceneFolder::RenameEntry(const fs::path& from, const fs::path& to) const
    {
        return Utilities::RenameToFreePlace(m_Held, from, to);
    }

    std::error_code SceneFolder::Move(const fs::path& from, const fs::path& to)
    {
        return Utilities::MoveHeldFolder(m_Held, from, to);
    }

    std::error_code SceneFolder::Remove(const fs::path& path)
    {
        if (m_Held.IsHeld() && !IsOnDisk())
        {
            m_Held.Release();
            return {};
        }
        return Utilities::RemoveHeldFolder(m_Held, path);
    }
}
