#include "Vantor/Scene/SceneFolder.h"

#include <sys/stat.h>

#include <algorithm>
#include <utility>
#include <vector>

#include <fmt/format.h>

#include "Vantor/Log.h"
#include "Vantor/Serializer/Public/JsonReader.h"
#include "Vantor/Serializer/Public/JsonWriter.h"

namespace fs = std::filesystem;

namespace Vantor::System
{
    namespace
    {
        // Copies the object the reader stands at into the writer, member by
        // member, in their order; the first member of each key that
        // `replace` takes (it returns true) is written by it instead, which
        // reads the member's value past.
        template <typename Replace>
        void CopyMembers(JsonReader& reader, JsonWriter& writer, Replace&& replace)
        {
            reader.StartObject();
            writer.StartObject();
            std::vector<std::string> replaced;
            const size_t count = reader.MemberCount();
            for (size_t i = 0; i < count; ++i)
            {
                std::string key;
                reader.MemberAt(i, key);
                writer.Key(key);
                if (std::find(replaced.begin(), replaced.end(), key) == replaced.end() && replace(key))
                    replaced.push_back(key);
                else
                    reader.Copy(writer);
            }
            reader.EndObject();
            writer.EndObject();
        }
    }

    const char* RewriteSceneDescriptor(std::string text, const fs::path& base, const fs::path& folder,
                                       const std::string& name, std::string& rewritten)
    {
        JsonReader reader(std::move(text));
        reader.StartObject();
        reader.Member("Scene");
        reader.StartObject();
        if (reader.HasError())
            return "Scene";
        for (const char* member : {"SceneName", "ScenePath"})
            if (!reader.HasMember(member))
                return member;

        // The scene folder relative to the project folder.
        const std::string project = Utilities::NormalizeFolder(base.string());
        std::string relative = Utilities::NormalizePath(folder.string());
        if (!project.empty() && relative.rfind(project, 0) == 0)
            relative = relative.substr(project.size());
        else
            relative = fs::path(Utilities::TrimFolder(folder.string())).filename().string();

        // The root's members in their order; within the first "Scene" the
        // two names take their new values, the rest is copied as it stands.
        reader.Rewind();
        JsonWriter writer;
        CopyMembers(reader, writer, [&](const std::string& key) {
            if (key != "Scene")
                return false;
            CopyMembers(reader, writer, [&](const std::string& member) {
                if (member != "SceneName" && member != "ScenePath")
                    return false;
                writer.String(member == "SceneName" ? name : relative);
                JsonWriter skipped;
                reader.Copy(skipped);
                return true;
            });
            return true;
        });
        if (reader.HasError())
            return "Scene";
        rewritten = writer.GetString();
        return nullptr;
    }

    std::string SceneDescriptor::Ready(const Utilities::HeldFolder& folder, Names names)
    {
        m_Names = std::move(names);
        m_Rewritten.clear();
        m_IsScene = false;
        m_Missing = false;
        const fs::path file = m_Names.OldName + ".json";
        const fs::path shown = m_Names.Shown / file;
        std::string text;
        switch (Utilities::ReadWholeFile(folder, file, text))
        {
        case Utilities::FileRead::Done: break;
        case Utilities::FileRead::NotAFile: m_Missing = true; return {};
        default:
            VANTOR_CORE_INFO("Project::RenameScene - Unable to open {0}", shown.string());
            return shown.string() + " cannot be read";
        }
        {
            JsonReader reader{std::string(text)};
            reader.StartObject();
            if (!reader.HasMember("Scene"))
                return {};
        }
        m_IsScene = true;
        if (const char* missing = RewriteSceneDescriptor(std::move(text), m_Names.ProjectFolder, m_Names.Folder,
                                                         m_Names.NewName, m_Rewritten))
        {
            // Under the scene's own name there is no name to take: the
            // descriptor is kept as it is.
            if (m_Names.NewName == m_Names.OldName)
                return {};
            return fmt::format("{0} has no \"{1}\" to take the name {2}", shown.string(), missing, m_Names.NewName);
        }
        const fs::path renamed = m_Names.NewName + ".json";
        if (m_Names.NewName != m_Names.OldName && Utilities::HasEntry(folder, renamed))
            return (m_Names.Shown / renamed).string() + " already exists";
        return {};
    }

    std::error_code SceneDescriptor::Follow(const Utilities::HeldFolder& folder, const fs::path& shownFolder,
                                            std::string& why) const
    {
        if (m_Rewritten.empty())
            return {};
        const fs::path file = m_Names.OldName + ".json";
        const fs::path shown = shownFolder / file;
        std::error_code error;
        if (Utilities::SaveWholeFile(folder, file, m_Rewritten, nullptr, &error) != Utilities::FileSave::Done)
        {
            VANTOR_CORE_INFO("Project::RenameScene - Unable to write to {0}: {1}", shown.string(), error.message());
            why = fmt::format("{0} cannot be rewritten: {1}", shown.string(), error.message());
            return error;
        }
        if (m_Names.NewName == m_Names.OldName)
            return {};
        // A file of the new name made since the look is kept, and the
        // descriptor keeps its name.
        if ((error = Utilities::RenameToFreePlace(folder, file, m_Names.NewName + ".json")))
            why = fmt::format("{0} cannot be renamed to {1}.json: {2}", shown.string(), m_Names.NewName,
                              error.message());
        return error;
    }

    bool SceneFolder::HoldListed(const Utilities::HeldFolder& scenes, const std::string& name,
                                 std::error_code* reason)
    {
        return m_Held.HoldListed(scenes, name, reason);
    }

    bool SceneFolder::HoldFollowingLinks(const fs::path& path)
    {
        return m_Held.HoldFollowingLinks(path);
    }

    std::error_code SceneFolder::Make(const fs::path& path)
    {
        // What is held is let go only once the new folder is made.
        Utilities::HeldFolder made;
        if (const std::error_code error = Utilities::MakeFolder(path, made))
            return error;
        m_Held = std::move(made);
        return {};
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

    bool SceneFolder::List(std::vector<std::string>& names, const char* caller, std::error_code* reason) const
    {
        return Utilities::ListFolder(m_Held, names, caller, reason);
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

    std::error_code SceneFolder::Flush() const
    {
        return Utilities::FlushFolder(m_Held);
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

    bool SceneFolder::IsRemovalDecided() const
    {
        return IsHeld() && Utilities::IsSaveTemporary(Path().filename()) &&
               !Utilities::IsMoveTemporary(Path().filename());
    }

    bool SceneFolder::IsFreeAt(const fs::path& path) const
    {
        return !Utilities::HasEntry(path) || IsAt(path);
    }

    std::error_code SceneFolder::MakeWhereMissing(const fs::path& path)
    {
        if (Utilities::HasEntry(path))
            return {};
        return Make(path);
    }

    FolderRenamed SceneFolder::Rename(const SceneFolderRename& rename)
    {
        const fs::path& from = rename.From;
        const fs::path& to = rename.To;
        const auto refuse = [&rename](const std::string& why) {
            VANTOR_CORE_WARN("{0} - Unable to rename {1} to \"{2}\": {3}", rename.Caller, rename.OldName,
                             rename.NewName, why);
            return FolderRenamed::Refused;
        };
        const auto unmoved = [&from, &to](std::error_code error) {
            return fmt::format("{0} cannot be moved to {1}: {2}", from.string(), to.string(), error.message());
        };

        // Only the folder held moves, and only while it is at From: any
        // other entry there refuses the rename, named as the move names it.
        // Nothing there is no folder to move: the scene's next save makes
        // one.
        const bool moved = Utilities::HasEntry(from);
        if (moved)
            if (const std::error_code error = Utilities::WhyNotAt(m_Held, from))
                return refuse(unmoved(error));

        // The descriptor is ready to follow before anything moves: a
        // descriptor that cannot take the name refuses the rename.
        SceneDescriptor descriptor;
        const std::string unready = moved ? descriptor.Ready(m_Held, {.ProjectFolder = rename.ProjectFolder,
                                                                      .Folder = to,
                                                                      .Shown = from,
                                                                      .OldName = rename.OldName,
                                                                      .NewName = rename.NewName})
                                          : std::string();
        if (!unready.empty())
            return refuse(unready);

        // The folder moves at once, never over an entry that took the name
        // meanwhile, and never another program's folder that took its place
        // after the check above: that one is put back. A folder that could
        // not go back to From says where it is.
        if (moved)
            if (const std::error_code error = Move(from, to))
            {
                if (Path() != from && IsAt(Path()))
                    return refuse(fmt::format("{0}; the scene's folder is now {1}", unmoved(error), Path().string()));
                return refuse(unmoved(error));
            }
        if (!descriptor.IsScene())
            return FolderRenamed::Moved;

        // The descriptor follows in the folder held. Should that fail, the
        // scene is renamed all the same: nothing reads the descriptor but an
        // import, which names it again.
        std::string why;
        if (!descriptor.Follow(m_Held, to, why))
            return FolderRenamed::WithDescriptor;
        VANTOR_CORE_WARN("{0} - The descriptor {1} does not follow the name {2}: {3}", rename.Caller,
                         (to / (rename.OldName + ".json")).string(), rename.NewName, why);
        return FolderRenamed::Moved;
    }
}
