#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

#include "Vantor/Utilities/FileSystem.h"

namespace Vantor::System
{
    // The folder of one scene, held open from the moment the project lists
    // the scene (a load's listing, a create's make, an import's copy) or a
    // scene outside a project first reads it. Every act on the folder goes
    // through here and acts in the folder held, through its descriptor:
    // wherever the folder has been moved since, and whatever another program
    // puts at its path before or meanwhile. Holding nothing, every act fails
    // and nothing is written.
    class SceneFolder
    {
    public:
        // Holds the folder named name in the held "Scenes" folder, as its
        // listing found it (Utilities::HeldFolder::HoldListed); false,
        // holding nothing, when no folder is there.
        bool HoldListed(const Utilities::HeldFolder& scenes, const std::string& name);
        // Holds the folder at path, links followed, for a scene that no
        // project listed; false, holding nothing, when none is there.
        bool HoldFollowingLinks(const std::filesystem::path& path);
        // Makes the folder at path and holds it (Utilities::MakeFolder: only
        // the empty folder this make made is taken).
        std::error_code Make(const std::filesystem::path& path);
        // Holds the folder given (an import's copy, put in place).
        void Take(Utilities::HeldFolder&& folder);
        void Release() { m_Held.Release(); }

        bool IsHeld() const { return m_Held.IsHeld(); }
        // Whether the entry at path (links followed) is the folder held.
        bool IsAt(const std::filesystem::path& path) const { return m_Held.IsAt(path); }
        // Whether the folder held is still on disk under some name: one that
        // was removed is held only by its descriptor.
        bool IsOnDisk() const;
        // Where the folder was held, or last moved to.
        const std::filesystem::path& Path() const { return m_Held.Path(); }
        const Utilities::HeldFolder& Held() const { return m_Held; }

        // The entries' names, sorted, without the temporaries of saves (those
        // of ended processes removed, as a load's listing does); false, with
        // the warning "{caller} - Unable to open folder {path}", when it
        // cannot be listed.
        bool List(std::vector<std::string>& names, const char* caller) const;
        Utilities::FileRead Read(const std::filesystem::path& name, std::string& content) const;
        bool IsRegularFile(const std::filesystem::path& name) const;
        bool HasEntry(const std::filesystem::path& name) const;
        // Whether two names name one entry (a file system that ignores case).
        bool IsSameEntry(const std::filesystem::path& a, const std::filesystem::path& b) const;
        Utilities::FileSave Save(const std::filesystem::path& name, std::string_view content, const char* caller,
                                 std::error_code* reason = nullptr) const;
        bool KeepOriginal(const std::filesystem::path& name, const char* caller) const;
        std::error_code RemoveEntry(const std::filesystem::path& name) const;
        std::error_code RenameEntry(const std::filesystem::path& from, const std::filesystem::path& to) const;

        // Moves the folder held from the path from to the path to
        // (Utilities::MoveHeldFolder): from must be the folder held.
        std::error_code Move(const std::filesystem::path& from, const std::filesystem::path& to);
        // Removes the folder held, which must be at path, with all it holds
        // (Utilities::RemoveHeldFolder). A folder held that is no longer on
        // disk (another program removed it) is removed already. Another
        // entry at path fails the removal, naming what it is.
        std::error_code Remove(const std::filesystem::path& path);

    private:
        Utilities::HeldFolder m_Held;
    };
}
