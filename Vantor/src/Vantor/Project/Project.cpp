#include "Vantor/Project/Project.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/resource.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <limits>
#include <iterator>
#include <string_view>
#include <system_error>
#include <thread>
#include <utility>
#include <vector>

#include <fmt/format.h>

#include "Vantor/AI/GridMesh.h"
#include "Vantor/Assert.h"
#include "Vantor/Blueprint/BlueprintManager.h"
#include "Vantor/ECS/ECSManager.h"
#include "Vantor/EntityPool/EntityPool.h"
#include "Vantor/Events/EventManager.h"
#include "Vantor/Events/Events.h"
#include "Vantor/Graphics/Camera.h"
#include "Vantor/Log.h"
#include "Vantor/Profiler/Profiler.h"
#include "Vantor/Scene/Scene.h"
#include "Vantor/Serializer/Public/JsonReader.h"
#include "Vantor/Serializer/Public/JsonWriter.h"
#include "Vantor/Utilities/FileSystem.h"
#include "Vantor/Utilities/FileUtilities.h"
#include "Vantor/Utilities/UniqueName.h"

namespace fs = std::filesystem;

namespace Vantor::System
{
    double g_ProjectVersion = 1.0;

    namespace
    {
        // How many files this process may have open at once.
        size_t OpenFileLimit()
        {
            struct rlimit limit = {};
            if (::getrlimit(RLIMIT_NOFILE, &limit) != 0 || limit.rlim_cur == RLIM_INFINITY)
                return std::numeric_limits<int>::max();
            return static_cast<size_t>(limit.rlim_cur);
        }

        // How many more files this process may open now: the descriptors
        // below the soft limit that are not open. Those open are counted in
        // the listing of /proc/self/fd (less the listing's own); where that
        // cannot be listed, each descriptor below the limit is asked about,
        // up to the first 65,536. A listing refused for want of a descriptor
        // leaves none free.
        size_t FreeFileCount()
        {
            const size_t limit = OpenFileLimit();
            size_t open = 0;
            if (DIR* listing = ::opendir("/proc/self/fd"))
            {
                const int own = ::dirfd(listing);
                while (const dirent* entry = ::readdir(listing))
                {
                    const std::string_view name = entry->d_name;
                    size_t descriptor = 0;
                    const auto [end, error] = std::from_chars(name.data(), name.data() + name.size(), descriptor);
                    if (error == std::errc() && end == name.data() + name.size() &&
                        descriptor != static_cast<size_t>(own) && descriptor < limit)
                        ++open;
                }
                ::closedir(listing);
            }
            else if (errno == EMFILE || errno == ENFILE)
            {
                return 0;
            }
            else
            {
                const int last = static_cast<int>(std::min<size_t>(limit, size_t{1} << 16));
                for (int descriptor = 0; descriptor < last; ++descriptor)
                    if (::fcntl(descriptor, F_GETFD) != -1)
                        ++open;
            }
            return limit > open ? limit - open : 0;
        }

        // The first most of the names, in the order given, each in double
        // quotes, then how many more there are ("and 3 more"): a message
        // stays readable when thousands are left out.
        std::string NamedInPart(const std::vector<std::string_view>& names, size_t most)
        {
            std::string text;
            const size_t shown = std::min(names.size(), most);
            for (size_t i = 0; i < shown; ++i)
                fmt::format_to(std::back_inserter(text), "{0}\"{1}\"", i > 0 ? ", " : "", names[i]);
            if (names.size() > shown)
                fmt::format_to(std::back_inserter(text), " and {0} more", names.size() - shown);
            return text;
        }

        // The last component of a folder path given with or without a
        // trailing separator, in either separator style.
        std::string LastComponent(const fs::path& folder)
        {
            return fs::path(Utilities::TrimFolder(folder.string())).filename().string();
        }

        // Whether every JSON file directly in a scene folder to import (its
        // descriptor and its layers) reads and parses; else the first that
        // does not is named in the import's refusal of the folder given.
        bool SceneFilesParse(const fs::path& source, const fs::path& given)
        {
            // The folder is only read: the listing of a load would remove what
            // it holds.
            std::vector<fs::directory_entry> entries;
            if (!Utilities::ListFolderQuietly(source, entries))
            {
                VANTOR_CORE_WARN("Project::ImportScene - Unable to import {0}: unable to open folder {1}",
                                 given.string(), source.string());
                return false;
            }
            for (const fs::directory_entry& entry : entries)
            {
                // A link out of the folder is not read: the copy refuses it,
                // naming the link.
                if (entry.path().extension() != ".json" || !Utilities::IsRegularFile(entry.path()) ||
                    !Utilities::IsSameOrInside(entry.path(), source))
                    continue;
                std::string text;
                if (Utilities::ReadWholeFile(entry.path(), text) != Utilities::FileRead::Done)
                {
                    VANTOR_CORE_WARN("Project::ImportScene - Unable to import {0}: {1} cannot be read",
                                     given.string(), entry.path().string());
                    return false;
                }
                const JsonReader reader(std::move(text));
                if (reader.HasError())
                {
                    const JsonReader::ParseFailure& failure = reader.GetParseFailure();
                    VANTOR_CORE_WARN("Project::ImportScene - Unable to import {0}: {1} does not parse: line {2}, "
                                     "column {3}: {4}",
                                     given.string(), entry.path().string(), failure.Line, failure.Column,
                                     failure.What);
                    return false;
                }
            }
            return true;
        }
    }

    Project::Project(std::string name) : Name(std::move(name)) {}

    Project::~Project() = default;

    fs::path Project::FolderOf(const fs::path& folder)
    {
        // A file given without a folder lies in the working directory, never
        // in the root that an empty folder would become.
        const std::string text = folder.string();
        return Utilities::NormalizeFolder(text.empty() ? std::string(".") : text);
    }

    void Project::SetFolder(const fs::path& folder)
    {
        Folder = FolderOf(folder);
    }

    fs::path Project::ScenesFolder() const
    {
        return Folder / "Scenes";
    }

    // ---------------------------------------------------------------- loading

    JsonReader& operator&(JsonReader& reader, Project& project)
    {
        VANTOR_PROFILE_SCOPE("ENGINE", "Vantor::System::Project::Load");
        reader.StartObject();
        reader.Member("Version", g_ProjectVersion);
        reader.Vector("Textures", project.Textures);
        reader.Vector("Materials", project.Materials);
        std::string currentScene;
        std::string beginScene;
        reader.Member("CurrentScene", currentScene);
        reader.Member("BeginScene", beginScene);

        project.LoadCamera();
        project.LoadGrid();
        project.LoadMaterial();
        project.LoadAudio();
        project.LoadVariables();
        if (g_BlueprintManager)
            g_BlueprintManager->Load(project.Folder);
        project.LoadAnimations();
        project.LoadPrefabs();

        project.LoadScenes(currentScene, beginScene);
        return reader.EndObject();
    }

    void Project::LoadScenes(const std::string& currentScene, const std::string& beginScene)
    {
        // What the process may still open is counted before the scan opens
        // anything: the folders of the project loaded before are closed by
        // now, and the files the settings' loaders read are closed again.
        CountSceneBudget();

        // The "Scenes" folder is listed through its descriptor, and each
        // scene holds the folder of its name in that very folder from now on.
        // A project without a readable "Scenes" folder has no scenes to offer:
        // the scene part of the load stops here (the listing warned).
        Utilities::HeldFolder scenes;
        std::vector<std::string> names;
        if (!scenes.HoldFollowingLinks(ScenesFolder()) || !Utilities::ListFolder(scenes, names, "Project::Load()"))
        {
            if (!scenes.IsHeld())
                VANTOR_CORE_WARN("Project::Load() - Unable to open folder {0}", ScenesFolder().string());
            return;
        }

        // A scene is a folder (or a link to one), read by its whole name:
        // what a name holds after a dot is part of it.
        const auto list = [&](const std::string& name) {
            std::string why;
            if (AddScene(name, &scenes, &why))
                return true;
            VANTOR_CORE_WARN("Project::Load() - Unable to create scene from path : {0}: {1}",
                             (ScenesFolder() / name).string(), why);
            return false;
        };
        const auto found = [&names](const std::string& name) {
            return std::binary_search(names.begin(), names.end(), name);
        };

        // The current scene is listed and read before any other scene holds
        // a descriptor, so that it is never the one left out and its reader
        // finds the descriptors it needs. The start scene, which play begins
        // with, is listed next: neither is left out, whatever the budget.
        const bool currentFound = found(currentScene);
        if (currentFound && list(currentScene))
        {
            CurrentScene = Scenes.at(currentScene).get();
            NextScene = CurrentScene;
            ReadScene(*CurrentScene);
        }
        const bool beginFound = beginScene != currentScene && found(beginScene);
        if (beginFound)
            list(beginScene);

        std::vector<std::string_view> unlisted;
        for (const std::string& name : names)
        {
            if ((currentFound && name == currentScene) || (beginFound && name == beginScene))
                continue;
            if (SceneNames.size() >= m_SceneBudget)
                unlisted.push_back(name);
            else
                list(name);
        }
        // Listed in name order, the current scene among them.
        std::sort(SceneNames.begin(), SceneNames.end());
        if (!unlisted.empty())
            VANTOR_CORE_WARN("Project::Load() - {0} scenes of {1} are not listed ({2}): {3}", unlisted.size(),
                             ScenesFolder().string(), NamedInPart(unlisted, kMostScenesNamed), SceneBudgetText());

        if (!CurrentScene)
        {
            if (SceneNames.empty())
            {
                VANTOR_CORE_WARN("No Current Scene found in {0}: New Scene created", Name);
                CurrentScene = CreateScene("New_Scene");
                if (CurrentScene)
                    CurrentScene->Save();
            }
            else
            {
                VANTOR_CORE_WARN("No Current Scene found in {0}: {1} assigned as Current Scene", Name,
                                 SceneNames.front());
                auto first = Scenes.find(SceneNames.front());
                CurrentScene = first != Scenes.end() ? first->second.get() : nullptr;
            }
            if (!CurrentScene)
                return;
            NextScene = CurrentScene;
            ReadScene(*CurrentScene);
        }

        auto begin = Scenes.find(beginScene);
        if (begin != Scenes.end())
        {
            BeginScene = begin->second.get();
        }
        else
        {
            VANTOR_CORE_WARN("No Start Scene found in {0}: {1} assigned as Start Scene", Name, CurrentScene->Name);
            BeginScene = CurrentScene;
        }
    }

    size_t Project::FilesKeptFree(size_t hardwareThreads)
    {
        // Beside the scenes' folders, while a scene is read or saved:
        // - the scene reader: the folder listed, then a descriptor of the
        //   folder read and one file open for each of its threads, which are
        //   capped (SceneReadingThreads), so that a machine of hundreds of
        //   threads leaves room for the scenes; twice, for the load's reading
        //   ahead and a reading of another folder (threads + 2, twice);
        // - a save: the folder's listing, the temporary written, the folder
        //   flushed, and a backup's source, temporary and flush (8 with room);
        // - what the process opens for a moment meanwhile: the GL driver's
        //   device and cache files, the audio device, textures and sounds as
        //   they load, the helper threads' own (32).
        const size_t threads = SceneReadingThreads(hardwareThreads);
        return 2 * (threads + 2) + 8 + 32;
    }

    size_t Project::FilesKeptFree()
    {
        return FilesKeptFree(std::thread::hardware_concurrency());
    }

    size_t Project::SceneBudgetFor(size_t freeFiles, size_t heldFolders, size_t hardwareThreads)
    {
        // Half of what is free beyond the reserve goes to the scenes' folders;
        // the other half stays for what the editor opens while the project
        // is open: an import's copy holds a descriptor at each level of the
        // folder it copies, and the settings, assets and prefabs are read
        // and written again.
        const size_t reserve = FilesKeptFree(hardwareThreads);
        const size_t spare = freeFiles > reserve ? (freeFiles - reserve) / 2 : 0;
        return std::max<size_t>(1, heldFolders + spare);
    }

    void Project::CountSceneBudget()
    {
        m_FreeFiles = FreeFileCount();
        m_SceneBudget = SceneBudgetFor(m_FreeFiles, HeldSceneFolders(), std::thread::hardware_concurrency());
        m_BudgetCounted = true;
    }

    size_t Project::HeldSceneFolders() const
    {
        return static_cast<size_t>(std::count_if(Scenes.begin(), Scenes.end(),
                                                 [](const auto& scene) { return scene.second->HoldsFolder(); }));
    }

    bool Project::HasRoomForScene()
    {
        if (!m_BudgetCounted)
            CountSceneBudget();
        return HeldSceneFolders() < m_SceneBudget;
    }

    std::string Project::SceneBudgetText() const
    {
        return fmt::format("a project lists at most {0} scenes, each holding its folder open, while this process may "
                           "open {1} files",
                           m_SceneBudget, m_FreeFiles);
    }

    void Project::ReadScene(Scene& scene)
    {
        // The scene takes everything from its folder; the reader's own text
        // plays no part.
        JsonReader reader("");
        reader & scene;
    }

    // ----------------------------------------------------------------- scenes

    static_assert(Project::kMaxSceneNameBytes == Utilities::kTemporaryNameRoom);

    bool Project::IsSceneName(std::string_view name, SceneNameOf of)
    {
        const size_t longest = of == SceneNameOf::Given ? kMaxSceneNameBytes : kMaxHadSceneNameBytes;
        return Utilities::IsUsableFileName(name) && name.size() <= longest && !name.ends_with(".saving") &&
               !name.starts_with('*');
    }

    namespace
    {
        // What follows a refusal of a name given (IsSceneName) when its
        // length is what refuses it: the longest a name may be.
        std::string TooLong(std::string_view name)
        {
            return name.size() > Project::kMaxSceneNameBytes
                       ? fmt::format(": a scene's name holds at most {0} bytes", Project::kMaxSceneNameBytes)
                       : std::string();
        }
    }

    Scene* Project::CreateScene(const std::string& requested)
    {
        // A name refused as it is given is never looked for on disk: "" or
        // "." would name the "Scenes" folder itself.
        if (!IsSceneName(requested))
        {
            VANTOR_CORE_WARN("Project::CreateScene - Refused scene name \"{0}\"{1}", requested, TooLong(requested));
            return nullptr;
        }
        if (!HasRoomForScene())
        {
            VANTOR_CORE_WARN("Project::CreateScene - Unable to create scene \"{0}\": {1}", requested,
                             SceneBudgetText());
            return nullptr;
        }
        std::error_code error;
        fs::create_directories(ScenesFolder(), error);
        for (;;)
        {
            // The number a taken name is given may make it too long.
            const std::string name = GetUniqueSceneName(requested);
            if (!IsSceneName(name))
            {
                VANTOR_CORE_WARN("Project::CreateScene - Refused scene name \"{0}\"{1}", name, TooLong(name));
                return nullptr;
            }
            // The folder is made before the scene is listed. A folder that
            // another program makes under the name meanwhile stays its own,
            // and the next free name is taken; the loop ends, since each turn
            // finds one more entry on disk.
            Scope<Scene> scene = CreateScope<Scene>(name, g_EntityPool.get());
            scene->SetPath(Folder);
            error = scene->MakeFolder();
            if (error == std::errc::file_exists && Utilities::HasEntry(scene->Path))
                continue;
            if (error)
            {
                VANTOR_CORE_WARN("Project::CreateScene - Unable to create folder {0}: {1}", scene->Path.string(),
                                 error.message());
                return nullptr;
            }
            return Enlist(std::move(scene));
        }
    }

    Scene* Project::Enlist(Scope<Scene> scene)
    {
        Scene* added = scene.get();
        SceneNames.push_back(added->Name);
        Scenes.emplace(added->Name, std::move(scene));
        VANTOR_CORE_INFO("Project::CreateScene - Added scene {0}", added->Name);
        return added;
    }

    Scene* Project::AddScene(const std::string& name, const Utilities::HeldFolder* scenes, std::string* why)
    {
        const auto refuse = [why](std::string reason) -> Scene* {
            if (why)
                *why = std::move(reason);
            return nullptr;
        };
        if (!IsSceneName(name, SceneNameOf::Had))
            return refuse(fmt::format("a scene cannot be named \"{0}\"", name));
        if (!IsNameFree(name, FreeOf::Scenes))
        {
            VANTOR_CORE_INFO("Project::CreateScene - Failed to add scene {0}", name);
            return refuse("a scene has its name");
        }
        Scope<Scene> scene = CreateScope<Scene>(name, g_EntityPool.get());
        scene->SetPath(Folder);
        std::error_code error;
        if (scenes && !scene->Folder().HoldListed(*scenes, name, &error))
            return refuse(error.message());
        return Enlist(std::move(scene));
    }

    std::string Project::GetUniqueSceneName(const std::string& name) const
    {
        // A name that cannot be looked at on disk ends the search: making its
        // folder then fails and says why.
        return Utilities::MakeUniqueName(
            name, [this](const std::string& candidate) { return !IsNameFree(candidate, FreeOf::ScenesAndDisk); });
    }

    bool Project::HasScene(const std::string& name) const
    {
        return Scenes.find(name) != Scenes.end();
    }

    bool Project::IsNameFree(const std::string& name, FreeOf where) const
    {
        return !HasScene(name) && std::find(SceneNames.begin(), SceneNames.end(), name) == SceneNames.end() &&
               (where == FreeOf::Scenes || !Utilities::HasEntry(ScenesFolder() / name));
    }

    void Project::ChangeScene(const std::string& name)
    {
        auto found = Scenes.find(name);
        if (found == Scenes.end())
        {
            VANTOR_CORE_WARN("Project::ChangeScene - No scene {0}", name);
            return;
        }
        if (CurrentScene)
        {
            // Edits that are not on disk where the next read looks are never
            // dropped: the scene stays open with them. Entries its save could
            // not remove stay, named by its warning, and hold no edit.
            if (CurrentScene->Save() == SceneSave::Unsaved)
            {
                VANTOR_CORE_WARN("Project::ChangeScene - Scene {0} stays open with its edits, since they could not "
                                 "be saved: {1} is not opened",
                                 CurrentScene->Name, name);
                return;
            }
            CurrentScene->Reset();
        }
        CurrentScene = found->second.get();
        ReadScene(*CurrentScene);
    }

    SceneSave Project::Save()
    {
        if (!CheckCurrentScene())
            return SceneSave::Unsaved;

        auto listed = std::find(SceneNames.begin(), SceneNames.end(), CurrentScene->Name);
        const bool found = listed != SceneNames.end();

        if (!CurrentScene->Name.empty() && CurrentScene->Name.front() == '*' && !RestoreDeletedScene())
            return SceneSave::Unsaved;
        if (!found)
            SceneNames.push_back(CurrentScene->Name);

        SerializePrefabs();
        return CurrentScene->Save();
    }

    bool Project::RestoreDeletedScene()
    {
        Scene& scene = *CurrentScene;
        const std::string oldName = scene.Name;
        // A scene created under the old name meanwhile keeps it, and so does
        // an entry another program made there; the restored scene takes the
        // next free name instead. Its own folder, still there, is no
        // obstacle.
        const std::string newName =
            Utilities::MakeUniqueName(oldName.substr(1), [this, &scene](const std::string& candidate) {
                const fs::path folder = ScenesFolder() / candidate;
                return !IsNameFree(candidate, FreeOf::Scenes) || !scene.Folder().IsFreeAt(folder);
            });
        if (!IsSceneName(newName, SceneNameOf::Had))
        {
            VANTOR_CORE_WARN("Project::Save - Unable to list scene {0} again: no free name", oldName.substr(1));
            return false;
        }

        const fs::path oldPath = scene.Path;
        scene.Name = newName;
        scene.SetPath(Folder);
        // Listed again only with a folder of its own: the one it holds, still
        // at the name, or one made there, the one held let go only then.
        if (const std::error_code error = scene.Folder().MakeWhereMissing(scene.Path))
        {
            VANTOR_CORE_WARN("Project::Save - Unable to create folder {0}: {1}", scene.Path.string(), error.message());
            scene.Name = oldName;
            scene.Path = oldPath;
            return false;
        }
        auto node = Scenes.extract(oldName);
        if (!node.empty())
        {
            node.key() = newName;
            Scenes.insert(std::move(node));
        }
        if (newName != oldName.substr(1))
            VANTOR_CORE_WARN("Project::Save - The name {0} is taken: the deleted scene is listed again as {1}",
                             oldName.substr(1), newName);
        return true;
    }

    void Project::DeleteScene(const fs::path& folder)
    {
        const std::string name = LastComponent(folder);
        auto listed = std::find_if(SceneNames.begin(), SceneNames.end(),
                                   [&](const std::string& candidate) { return fs::path(candidate) == fs::path(name); });
        auto entry = listed != SceneNames.end() ? Scenes.find(*listed) : Scenes.end();
        if (entry == Scenes.end())
        {
            VANTOR_CORE_WARN("Project::DeleteScene - Unable to delete {0}: not a scene of {1}", folder.string(), Name);
            return;
        }

        Scene* scene = entry->second.get();
        if (scene != CurrentScene)
        {
            // A start or requested scene that goes away is no longer asked for.
            if (BeginScene == scene)
                BeginScene = nullptr;
            if (NextScene == scene)
                NextScene = CurrentScene;
            Scenes.erase(entry);
        }
        else
        {
            // The current scene stays loaded and playable under a marked name
            // until the next Save lists it again.
            const std::string marked = "*" + scene->Name;
            auto node = Scenes.extract(entry);
            // An earlier deleted scene left under the same mark (it stopped
            // being current without being saved) is dropped for good.
            auto stale = Scenes.find(marked);
            if (stale != Scenes.end())
            {
                if (BeginScene == stale->second.get())
                    BeginScene = nullptr;
                if (NextScene == stale->second.get())
                    NextScene = CurrentScene;
                Scenes.erase(stale);
            }
            scene->Name = marked;
            node.key() = marked;
            Scenes.insert(std::move(node));
        }
        SceneNames.erase(listed);
    }

    bool Project::DeleteSceneAndFolder(const fs::path& folder)
    {
        const std::string name = LastComponent(folder);
        auto entry = Scenes.find(name);
        Scene* scene = entry != Scenes.end() ? entry->second.get() : nullptr;
        // Only a listed scene other than the current one loses its folder,
        // and only the one its name has in this project's "Scenes".
        const bool removed = scene && scene != CurrentScene &&
                             std::find(SceneNames.begin(), SceneNames.end(), name) != SceneNames.end() &&
                             scene->Path == ScenesFolder() / name;
        if (removed)
            if (const std::error_code error = scene->RemoveFolder())
            {
                // A folder that could not go back to its path says where it
                // is. One left aside is no longer listed: the removal is
                // decided there, and the next load removes what is left.
                if (scene->HoldsFolder() && scene->Folder().IsRemovalDecided())
                {
                    VANTOR_CORE_WARN("Project::DeleteScene - {0} is deleted, but its folder, now {1}, could not be "
                                     "removed: {2}; the next load removes it",
                                     scene->Path.string(), scene->Folder().Path().string(), error.message());
                    DeleteScene(folder);
                    return true;
                }
                if (scene->HoldsFolder() && scene->Folder().Path() != scene->Path)
                    VANTOR_CORE_WARN("Project::DeleteScene - Unable to delete {0}: {1}; the scene's folder is now {2}",
                                     scene->Path.string(), error.message(), scene->Folder().Path().string());
                else
                    VANTOR_CORE_WARN("Project::DeleteScene - Unable to delete {0}: {1}", scene->Path.string(),
                                     error.message());
                return false;
            }
        DeleteScene(folder);
        return true;
    }

    bool Project::RenameScene(const fs::path& folder, const std::string& newName)
    {
        const std::string oldName = LastComponent(folder);
        auto listed = std::find(SceneNames.begin(), SceneNames.end(), oldName);
        auto entry = Scenes.find(oldName);
        if (listed == SceneNames.end() || entry == Scenes.end())
        {
            // The asset manager reaches this with an editor action: the
            // assertion's message is logged and the rename fails instead of
            // stopping the editor.
            VANTOR_REPORT_ASSERTION("Project::RenameScene - Unable to rename {0}", oldName);
            return false;
        }
        if (newName == oldName)
            return true;
        if (!IsSceneName(newName) || !IsNameFree(newName, FreeOf::ScenesAndDisk))
        {
            VANTOR_CORE_WARN("Project::RenameScene - Unable to rename {0} to \"{1}\"{2}", oldName, newName,
                             TooLong(newName));
            return false;
        }
        // A rename cut short leaves the folder under a move's temporary's
        // name, which holds the old name whole only up to the longest name
        // given: a longer one, which a load lists all the same, stays.
        if (oldName.size() > kMaxSceneNameBytes)
        {
            VANTOR_CORE_WARN("Project::RenameScene - Unable to rename {0} to \"{1}\": a scene's folder of a name "
                             "longer than {2} bytes cannot be moved",
                             oldName, newName, kMaxSceneNameBytes);
            return false;
        }

        // The folder and its descriptor follow the name first, as the folder
        // the scene holds takes it; a refusal there changes nothing.
        Scene* scene = entry->second.get();
        const fs::path from = scene->Path;
        const FolderRenamed renamed = scene->Folder().Rename({.From = from,
                                                              .To = ScenesFolder() / newName,
                                                              .ProjectFolder = Folder,
                                                              .OldName = oldName,
                                                              .NewName = newName,
                                                              .Caller = "Project::RenameScene"});
        if (renamed == FolderRenamed::Refused)
            return false;

        auto node = Scenes.extract(entry);
        node.key() = newName;
        Scenes.insert(std::move(node));
        scene->Name = newName;
        scene->SetPath(Folder);
        *listed = newName;
        scene->EntryMoved(from, scene->Path);
        if (renamed == FolderRenamed::WithDescriptor)
            scene->EntryMoved(scene->Path / (oldName + ".json"), scene->Path / (newName + ".json"));
        return true;
    }

    void Project::ImportScene(const fs::path& path)
    {
        const fs::path source(Utilities::TrimFolder(path.string()));

        const std::string orig = LastComponent(source);
        if (!Utilities::IsDirectory(source) || !Utilities::IsUsableFileName(orig))
        {
            VANTOR_CORE_WARN("Project::ImportScene - Unable to import {0}", path.string());
            return;
        }
        // The number a taken name is given keeps it a scene name.
        if (!IsSceneName(orig))
        {
            VANTOR_CORE_WARN("Project::ImportScene - Unable to import {0}: a scene cannot be named \"{1}\"{2}",
                             path.string(), orig, TooLong(orig));
            return;
        }
        // Each scene holds its folder open: past the budget the copy would
        // be a scene no descriptor is left for.
        if (!HasRoomForScene())
        {
            VANTOR_CORE_WARN("Project::ImportScene - Unable to import {0}: {1}", path.string(), SceneBudgetText());
            return;
        }
        // A name that cannot be looked at on disk ends the search: the copy
        // then fails and says why.
        const std::string name = GetUniqueSceneName(orig);
        if (!IsSceneName(name))
        {
            VANTOR_CORE_WARN("Project::ImportScene - Unable to import {0}: a scene cannot be named \"{1}\"{2}",
                             path.string(), name, TooLong(name));
            return;
        }
        const fs::path dest = ScenesFolder() / name;
        // A folder copied into itself would copy its own copy again.
        if (Utilities::IsSameOrInside(dest, source))
        {
            VANTOR_CORE_WARN("Project::ImportScene - Unable to import {0}", path.string());
            return;
        }
        // Every file is read before anything is copied: a refused import
        // leaves the project's folders as they were.
        if (!SceneFilesParse(source, path))
            return;

        // The copy is made whole or not at all, so a failure part-way leaves
        // no cut scene for the next load to list; its descriptor is named in
        // the copy before the copy is put in place. The copy logs nothing of
        // its own: the one warning says what failed, naming the file in the
        // folder imported.
        // It is made in the "Scenes" folder held, and held itself from the
        // moment it is made: every step of the copy, the naming and the move
        // into place act through its descriptor.
        // The descriptor follows the scene's name in the copy, as a rename's
        // does; Failure says why it could not, naming it in the folder
        // imported.
        SceneDescriptor descriptor;
        std::string failure;
        const auto nameDescriptor = [&](const Utilities::HeldFolder& made) {
            failure = descriptor.Ready(
                made, {.ProjectFolder = Folder, .Folder = dest, .Shown = source, .OldName = orig, .NewName = name});
            if (!failure.empty())
                return std::make_error_code(std::errc::invalid_argument);
            // A folder without a descriptor is copied and made nothing of.
            if (descriptor.IsMissing())
                VANTOR_CORE_INFO("Project::RenameScene - Unable to open {0}", (dest / (orig + ".json")).string());
            return descriptor.Follow(made, source, failure);
        };
        std::error_code error;
        fs::path failed;
        Utilities::HeldFolder scenes;
        Utilities::HeldFolder copied;
        Utilities::FileSave copy = Utilities::FileSave::CannotOpen;
        if (!scenes.HoldFollowingLinks(ScenesFolder()))
            error = std::error_code(errno, std::generic_category());
        else
            copy = Utilities::CopyWholeFolder(source, scenes, name, copied, nullptr, &error, &failed, nameDescriptor);
        if (copy == Utilities::FileSave::CannotOpen)
        {
            VANTOR_CORE_WARN("Project::ImportScene - Unable to import {0}: unable to create {1}: {2}", path.string(),
                             dest.string(), error.message());
            return;
        }
        if (copy == Utilities::FileSave::Failed)
        {
            if (!failure.empty())
                VANTOR_CORE_WARN("Project::ImportScene - Unable to import {0}: {1}", path.string(), failure);
            else if (error == std::errc::file_exists && failed == source)
                VANTOR_CORE_WARN("Project::ImportScene - Unable to import {0}: {1} already exists", path.string(),
                                 dest.string());
            else if (error == Utilities::LinkOutOfFolder())
                VANTOR_CORE_WARN("Project::ImportScene - Unable to import {0}: {1} leads out of the folder",
                                 path.string(), failed.string());
            else
                VANTOR_CORE_WARN("Project::ImportScene - Unable to import {0}: {1} cannot be copied: {2}",
                                 path.string(), failed.string(), error.message());
            return;
        }

        // The scene holds the folder the copy made.
        if (descriptor.IsScene())
        {
            std::string why;
            if (Scene* added = AddScene(name, nullptr, &why))
                added->Folder().Take(std::move(copied));
            else
                VANTOR_CORE_WARN("Project::ImportScene - Unable to import {0}: unable to list scene {1}: {2}",
                                 path.string(), dest.string(), why);
        }
    }

    void Project::SerializePrefabs()
    {
        const fs::path folder = Folder / "Prefabs";
        std::error_code error;
        if (!fs::exists(folder, error))
            fs::create_directories(folder, error);
        if (Utilities::SaveWholeFile(folder / "Prefabs.json", "{}", "Project::SerializePrefabs") ==
            Utilities::FileSave::Done)
            VANTOR_CORE_INFO("Prefabs saved to {0}", folder.string());
    }

    void Project::AddTexture(std::string name)
    {
        Textures.push_back(std::move(name));
    }

    bool Project::IsNewTexture(const std::string& name) const
    {
        return std::find(Textures.begin(), Textures.end(), name) == Textures.end();
    }

    // ------------------------------------------------------------------- play

    bool Project::CheckCurrentScene()
    {
        if (CurrentScene)
            return true;
        if (!m_WarnedNoScene)
        {
            VANTOR_CORE_WARN("Project {0} has no current scene: nothing to play", Name);
            m_WarnedNoScene = true;
        }
        return false;
    }

    void Project::StartPlay()
    {
        if (!CheckCurrentScene())
            return;
        CurrentScene->Reset();
        Scene* start = BeginScene ? BeginScene : CurrentScene;
        CurrentScene = start;
        NextScene = start;
        PlayState = Load;
        if (Graphics::g_Camera)
            m_PlayCamera = CreateScope<Graphics::Camera>(*Graphics::g_Camera);
    }

    void Project::OnUpdate(float dt)
    {
        if (!CheckCurrentScene())
            return;

        switch (PlayState)
        {
        case 0:
        case Load:
            ReadScene(*CurrentScene);
            PlayState = BeginPlay;
            [[fallthrough]];
        case BeginPlay:
            BeginScenePlay();
            PlayState = Running;
            [[fallthrough]];
        case Running:
            if (NextScene != CurrentScene || RestartRequested)
                PlayState = SwitchScene;
            CurrentScene->OnUpdate(dt);
            break;
        case SwitchScene:
            CurrentScene->Reset();
            CurrentScene = NextScene;
            PlayState = Load;
            RestartRequested = false;
            break;
        default:
            break;
        }
    }

    void Project::BeginScenePlay()
    {
        if (Graphics::g_Camera)
        {
            Graphics::Camera& camera = *Graphics::g_Camera;
            if (m_PlayCamera)
                camera = *m_PlayCamera;
            camera.vignette_radius = 100.0f;
            camera.vignette_intensity = 0.1f;
            camera.vignetteColor = {0.0f, 0.0f, 0.0f};
            camera.fogColor = {0.0f, 0.0f, 0.0f};
            camera.fog_distance = 0.6f;
            camera.fog_density = 0.0f;
            camera.HDR_whitePoint = 10.0f;
        }

        if (ECS::g_ECSManager)
        {
            ECS::ComponentManager& components = ECS::g_ECSManager->GetComponentManager();
            for (ECS::System* system : ECS::g_ECSManager->GetSystems())
                system->OnBeginPlay(components);
        }

        if (AI::g_GridMesh)
        {
            AI::g_GridMesh->CreateGrid();
            if (ECS::g_ECSManager)
                AI::g_GridMesh->Bake();
        }

        if (g_EventManager)
        {
            BeginPlayEvent event;
            g_EventManager->Dispatch(BeginPlayEvent::StaticType, event);
        }
    }
}
