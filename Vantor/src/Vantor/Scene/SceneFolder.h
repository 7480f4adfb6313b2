#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

#include "Vantor/Utilities/FileSystem.h"

namespace Vantor::System
{
    // A scene descriptor's text with the two names of its first "Scene" set
    // to name and to folder (relative to the project folder base); every
    // other member, and each number's text, is copied as it stands. Null
    // when done; else the member it lacks ("Scene", "SceneName" or
    // "ScenePath"), and rewritten is untouched.
    const char* RewriteSceneDescriptor(std::string text, const std::filesystem::path& base,
                                       const std::filesystem::path& folder, const std::string& name,
                                       std::string& rewritten);

    // A scene's descriptor following the scene's name, as a rename of the
    // scene and an import of a scene folder both take it: the file
    // "<OldName>.json" of the scene's folder, when it holds "Scene", is
    // rewritten to name the scene NewName and its folder Folder
    // (RewriteSceneDescriptor, relative to ProjectFolder) and, under a new
    // name, renamed "<NewName>.json". A file of that name that does not hold
    // "Scene" (a layer named as the scene, say) is no descriptor, and stays
    // as it is. A descriptor that lacks "SceneName" or "ScenePath" cannot
    // take a new name: the act is refused before anything is written, so
    // that no scene is renamed while its descriptor names the old one, and
    // the user's file is never changed in part. Under the scene's own name
    // (an import that keeps the folder's name) there is no name to take,
    // and it is kept as it is.
    class SceneDescriptor
    {
    public:
        struct Names
        {
            std::filesystem::path ProjectFolder;
            std::filesystem::path Folder; // where the scene's folder is, or goes
            std::filesystem::path Shown;  // the folder as refusals name it
            std::string OldName;
            std::string NewName;
        };

        // Reads the descriptor in folder and readies its rewrite; nothing is
        // written. Empty when it can follow, or when there is none to follow;
        // else why it cannot: "{file} cannot be read" (after the info line
        // "Project::RenameScene - Unable to open {file}"), "{file} has no
        // "{member}" to take the name {NewName}" or "{new file} already
        // exists" (a file of the folder has the new name), the files named
        // under Shown.
        std::string Ready(const Utilities::HeldFolder& folder, Names names);
        // Whether no file "<OldName>.json" (or no regular file) is there.
        bool IsMissing() const { return m_Missing; }
        // Whether a descriptor (a file holding "Scene") is there.
        bool IsScene() const { return m_IsScene; }
        // Writes the descriptor made ready in folder, and renames it to
        // match, never over an entry of the new name; nothing without a
        // descriptor, or with one kept as it is. The error of the step that
        // failed, which why names: "{file} cannot be rewritten: {reason}"
        // (after the info line "Project::RenameScene - Unable to write to
        // {file}: {reason}") or "{file} cannot be renamed to {NewName}.json:
        // {reason}", the file named under shown (folder as the caller names it
        // now: a rename's folder has moved since Ready).
        std::error_code Follow(const Utilities::HeldFolder& folder, const std::filesystem::path& shown,
                               std::string& why) const;

    private:
        Names m_Names;
        std::string m_Rewritten; // empty: nothing to write
        bool m_IsScene = false;
        bool m_Missing = false;
    };

    // A scene's rename, as its folder takes it.
    struct SceneFolderRename
    {
        std::filesystem::path From; // the scene's path under its old name
        std::filesystem::path To;   // and under the new one
        std::filesystem::path ProjectFolder;
        std::string OldName;
        std::string NewName;
        const char* Caller = "";
    };

    enum class FolderRenamed
    {
        Refused,        // warned, and nothing changed
        Moved,          // the folder moved, or none was at From to move
        WithDescriptor, // and its descriptor followed the name
    };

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
        // holding nothing, when no folder is there or it cannot be opened,
        // reason (when given) saying why.
        bool HoldListed(const Utilities::HeldFolder& scenes, const std::string& name,
                        std::error_code* reason = nullptr);
        // Holds the folder at path, links followed, for a scene that no
        // project listed; false, holding nothing, when none is there.
        bool HoldFollowingLinks(const std::filesystem::path& path);
        // Makes the folder at path and holds it (Utilities::MakeFolder: only
        // the empty folder this make made is taken); what was held is let go
        // only then, and stays held when the make fails.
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
        // cannot be listed, reason (when given) saying why.
        bool List(std::vector<std::string>& names, const char* caller, std::error_code* reason = nullptr) const;
        Utilities::FileRead Read(const std::filesystem::path& name, std::string& content) const;
        bool IsRegularFile(const std::filesystem::path& name) const;
        bool HasEntry(const std::filesystem::path& name) const;
        // Whether two names name one entry (a file system that ignores case).
        bool IsSameEntry(const std::filesystem::path& a, const std::filesystem::path& b) const;
        Utilities::FileSave Save(const std::filesystem::path& name, std::string_view content, const char* caller,
                                 std::error_code* reason = nullptr) const;
        bool KeepOriginal(const std::filesystem::path& name, const char* caller) const;
        // Flushes the folder's entries to the disk (Utilities::FlushFolder).
        std::error_code Flush() const;
        std::error_code RemoveEntry(const std::filesystem::path& name) const;
        std::error_code RenameEntry(const std::filesystem::path& from, const std::filesystem::path& to) const;

        // Whether path is free for the folder held: nothing is there, or the
        // folder held is (links followed).
        bool IsFreeAt(const std::filesystem::path& path) const;
        // Make, when no entry is at path; an entry there is left as it is,
        // and what was held stays held, as it does when the make fails.
        std::error_code MakeWhereMissing(const std::filesystem::path& path);

        // Moves the folder held from the path from to the path to
        // (Utilities::MoveHeldFolder): from must be the folder held.
        std::error_code Move(const std::filesystem::path& from, const std::filesystem::path& to);
        // Moves the folder held from rename.From to rename.To as its scene
        // takes the new name, never over an entry there. Its descriptor
        // (SceneDescriptor) is read and made ready before anything moves, and
        // once the folder has moved follows the name, all in the folder
        // held; should that last step fail the folder stays
        // moved, with the warning "{Caller} - The descriptor {file} does not
        // follow the name {NewName}: {why}". Nothing at From is no folder to
        // move. Refused, with the one warning "{Caller} - Unable to rename
        // {OldName} to "{NewName}": {why}" and nothing changed, when the
        // descriptor cannot follow or the folder cannot move: another entry
        // at From (another folder, a file or a link to another folder) is
        // named as the move names it, "{From} cannot be moved to {To}: a
        // file is at its place". A folder that the refused move could not
        // put back at From (it is at "<From>.kept", or aside under a move's
        // temporary's name, which the next load puts back) is named after
        // the reason: "...: {why}; the scene's folder is now {where}".
        FolderRenamed Rename(const SceneFolderRename& rename);
        // Removes the folder held, which must be at path, with all it holds
        // (Utilities::RemoveHeldFolder). A folder held that is no longer on
        // disk (another program removed it) is removed already. Another
        // entry at path fails the removal, naming what it is. A failure
        // once anything in the folder was removed leaves it aside
        // (IsRemovalDecided), as does one whose folder could not go back:
        // the removal is decided, and the next load removes what is left.
        // One before anything was removed puts the folder back whole.
        std::error_code Remove(const std::filesystem::path& path);
        // Whether the folder held is aside under a save's temporary's name,
        // where a failed Remove left it.
        bool IsRemovalDecided() const;

    private:
        Utilities::HeldFolder m_Held;
    };
}
