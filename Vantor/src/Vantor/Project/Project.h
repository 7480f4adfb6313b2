#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "Vantor/Core.h"
#include "Vantor/Utilities/TypeName.h"

namespace Vantor
{
    class JsonReader;
}

namespace Vantor::Graphics
{
    class Camera;
}

namespace Vantor::Utilities
{
    class HeldFolder;
}

namespace Vantor::System
{
    class Scene;
    enum class SceneSave;

    // The project format version: 1.0 until a project file is read, then the
    // file's "Version".
    extern double g_ProjectVersion;

    // One open project: its scenes, the scene being edited or played, the
    // scene play starts with, and the names of its textures and materials.
    // The project manager owns the one open project.
    class Project
    {
    public:
        // States of the play state machine (PlayState).
        enum PlayStates : int32_t
        {
            Load = 1,        // 0 reads the same way
            BeginPlay = 2,
            Running = 3,
            SwitchScene = 4,
        };

        explicit Project(std::string name = std::string());
        ~Project();
        Project(const Project&) = delete;
        Project& operator=(const Project&) = delete;

        // Folder becomes the folder, normalised, with '/' appended.
        void SetFolder(const std::filesystem::path& folder);
        // The folder SetFolder keeps for that folder.
        static std::filesystem::path FolderOf(const std::filesystem::path& folder);

        // The start-of-play step of the game state: resets the current scene,
        // makes the start scene (or the current one when none is set) current
        // and next, goes back to loading it, and keeps the camera as it is
        // now for every scene of this play to begin with.
        void StartPlay();
        // One frame of the play state machine: load the current scene, begin
        // play, run the scene, switch or restart on request.
        void OnUpdate(float dt);

        // Whose name IsSceneName tells: one a scene is given (by a create, a
        // rename or an import), or one a scene has (a folder a load lists,
        // the project file's current scene, a deleted scene listed again).
        enum class SceneNameOf
        {
            Given,
            Had,
        };
        // The one rule for a scene's name, which create, rename, import and
        // load all ask: a usable file name (Utilities::IsUsableFileName) of at
        // most kMaxSceneNameBytes (a name given) or kMaxHadSceneNameBytes (a
        // name had) that neither ends in ".saving" nor begins with '*'. A
        // folder of the first kind is taken for a save's temporary, which no
        // listing shows, so the next load would never find the scene; the
        // second is the mark of a deleted current scene (DeleteScene).
        static bool IsSceneName(std::string_view name, SceneNameOf of = SceneNameOf::Given);
        // The longest name a scene is given: a rename moves its folder aside
        // under a move's temporary's name, which holds the whole name
        // (Utilities::kTemporaryNameRoom) so that a rename cut short puts the
        // folder back under it.
        static constexpr size_t kMaxSceneNameBytes = 145;
        // The longest name a scene has: its descriptor "<name>.json" must fit
        // in the longest name a file may have on the file system (255 bytes).
        // A folder of a name longer than a scene is given (made before names
        // were kept to that) is listed, read, saved and deleted as any, but
        // not renamed: its move aside would not hold its whole name.
        static constexpr size_t kMaxHadSceneNameBytes = 255 - 5;
        // A new scene under a unique form of the name (GetUniqueSceneName),
        // with its folder, made before the scene is listed and held by it
        // (Scene::MakeFolder); null, with a warning, when the name is refused
        // (IsSceneName), when the project holds as many scenes as its budget
        // allows (the warning names the budget: "Project::CreateScene -
        // Unable to create scene "{name}": a project lists at most {B}
        // scenes, each holding its folder open, while this process may open
        // {L} files"), or when the folder cannot be made, the warning naming
        // what took its path or the system's error.
        Scene* CreateScene(const std::string& name);
        // The name, or the name followed directly by 1, 2, ... until no
        // scene, listing or entry of the "Scenes" folder has it.
        std::string GetUniqueSceneName(const std::string& name) const;
        bool HasScene(const std::string& name) const;
        // Saves and resets the current scene, then reads the named one. A
        // scene whose edits may not be on disk (its save refused or failed:
        // SceneSave::Unsaved) stays open with them, and the named one is not
        // read, with a warning that says so (only the editor changes scenes
        // this way; play switches scenes itself). A save that leaves only
        // entries it could not remove (NotCleaned) changes the scene all the
        // same: its warning names each entry that stays, and those the next
        // read takes for layers.
        void ChangeScene(const std::string& name);
        // Saves the current scene (and lists it again after it was deleted,
        // under its name where neither a scene nor an entry on disk other
        // than its own folder has it, else under the first free numbered
        // form, its folder made before it is listed). The scene's save
        // (Scene::Save); Unsaved when there is no current scene to save or
        // it cannot be listed again.
        SceneSave Save();
        // Copies a scene folder into the project's "Scenes" and creates it,
        // under a name free among the scenes and on disk (GetUniqueSceneName).
        // A folder whose own name is no scene name (IsSceneName), or whose
        // JSON files do not all parse, is refused, naming the name or the
        // file, before anything is copied; so is every import while the
        // project holds as many scenes as its budget allows, naming the
        // budget as CreateScene does. A link in the folder is followed
        // only where it ends inside the folder; one that leads out of it
        // refuses the import, naming the link, and nothing it names is read.
        // The copy is made whole in a temporary folder, made in the held
        // "Scenes" folder and held from then on, its descriptor made to
        // follow the scene's name as a rename's does (SceneDescriptor: one
        // that cannot refuses the import), and only then put in place, never over an entry that took
        // its place meanwhile; every step acts through the temporary's
        // descriptor (Utilities::CopyWholeFolder), and the scene holds the
        // folder made. A failure of any step leaves the project's folders as
        // they were, with the one warning "Project::ImportScene - Unable to
        // import {folder}: {why}".
        void ImportScene(const std::filesystem::path& path);
        // Gives the scene of that folder a new name, and moves its folder to
        // the new name at once, never over an entry that is there. A
        // descriptor in the folder named after the scene follows the name
        // (SceneDescriptor), as an import's does, and what the scene keeps about
        // its files follows them. False, with one warning and nothing
        // changed, when the name is refused (IsSceneName; one too long with
        // the reason "a scene's name holds at most {N} bytes") or taken by a
        // scene or an entry on disk, when the scene's own name is longer than
        // a name given ("a scene's folder of a name longer than {N} bytes
        // cannot be moved"), when the descriptor cannot follow or when the
        // folder cannot be moved; false with an assertion's message when the
        // scene is not listed. Every step is the folder's own rename
        // (SceneFolder::Rename), on the folder the scene holds (the one the
        // load listed it with, or its create or import made): another entry at
        // the scene's path refuses the rename, naming what it is, and another
        // program's folder put there during it is put back
        // (Utilities::MoveHeldFolder). A refusal that leaves the folder
        // elsewhere than its path says where it is. A rename cut short at
        // any step leaves the folder at its old name, at its new one, or
        // under a move's temporary's name that the next load puts back. A
        // scene with nothing at its path is renamed without a folder: its
        // next save makes one.
        bool RenameScene(const std::filesystem::path& folder, const std::string& newName);
        // Drops the scene of that folder from the project, and leaves the
        // folder on disk to its caller. The current scene stays loaded as
        // "*" + name.
        void DeleteScene(const std::filesystem::path& folder);
        // DeleteScene, with the scene's folder in the project's "Scenes"
        // removed first (Scene::RemoveFolder), so that the next load does not
        // find the scene again. The current scene's folder stays, as the
        // scene does; a folder of another place is never removed. False, with
        // the one warning "Project::DeleteScene - Unable to delete {folder}:
        // {why}" and the scene still listed, when the folder could not be
        // removed: another entry at the scene's path (another program's
        // folder, a file, a link, or nothing while the scene's folder is
        // elsewhere), put there before or during the removal, stays as it is,
        // and why names what it is. A delete is whole or not at all: a
        // removal that fails before anything of the folder went puts it back,
        // whole, and one that could not go back to the path is named where
        // it is: "...: {why}; the scene's folder is now {place}". Once
        // anything went (an entry that cannot be removed, a folder filled as
        // it is emptied), or when the folder could go nowhere, it stays
        // aside, where the removal decided it (the next load, in this
        // process too, removes it): the scene is dropped, true, with the
        // warning "Project::DeleteScene - {folder} is deleted, but its
        // folder, now {place}, could not be removed: {why}; the next load
        // removes it". A delete cut short leaves the scene's folder whole at
        // its path, or aside, where the next load removes it.
        bool DeleteSceneAndFolder(const std::filesystem::path& folder);
        // Writes the empty "Prefabs/Prefabs.json".
        void SerializePrefabs();

        // How many files a load keeps free beside the scenes' folders, for
        // the scene reader, a save and what the process opens meanwhile;
        // half of what is free beyond that goes to the scenes
        // (CountSceneBudget). It grows with the threads that read a scene
        // (SceneReadingThreads), which are capped, and so is it: under the
        // default limit of 1024 files a project lists hundreds of scenes
        // whatever the machine.
        static size_t FilesKeptFree();
        static size_t FilesKeptFree(size_t hardwareThreads);
        // The scenes' budget for the files free, the scenes that hold their
        // folders already and the machine's hardware threads: those held and
        // half of the files free beyond FilesKeptFree(hardwareThreads); at
        // least 1.
        static size_t SceneBudgetFor(size_t freeFiles, size_t heldFolders, size_t hardwareThreads);

        void AddTexture(std::string name);
        bool IsNewTexture(const std::string& name) const;

        // Settings loaders; each reads one file or folder of the project.
        void LoadCamera();
        void LoadGrid();
        void LoadMaterial();
        void LoadAudio();
        void LoadVariables();
        void LoadAnimations();
        void LoadPrefabs();
        void SaveCamera();

        // Whether play is not simply running the current scene: a switch is
        // requested or under way, or a scene is being read and begun.
        bool IsSwitchingScene() const
        {
            return PlayState != Running || NextScene != CurrentScene || RestartRequested;
        }

        std::string Name;
        Scene* CurrentScene = nullptr;
        Scene* BeginScene = nullptr;
        Scene* NextScene = nullptr;
        std::unordered_map<std::string, Scope<Scene>> Scenes;
        int32_t PlayState = Load;
        bool RestartRequested = false;
        std::filesystem::path Folder;
        std::vector<std::string> SceneNames;
        std::vector<std::string> Materials;
        std::vector<std::string> Textures;

    private:
        friend JsonReader& operator&(JsonReader& reader, Project& project);

        // The scene scan (a scene for each folder of "Scenes", or link to
        // one, named by the folder's whole name, each holding its folder from
        // then on) and the choice of the current and start scenes. The
        // budget is counted first (CountSceneBudget); the current scene is
        // listed and read before any other, the start scene is listed next,
        // both whatever the budget, and then the others by name until the
        // budget is reached; the rest are left out with the one warning
        // "Project::Load() - {N} scenes of {Scenes folder} are not listed
        // ("{name}", ...): a project lists at most {B} scenes, each holding
        // its folder open, while this process may open {L} files", naming
        // them in name order (the first kMostScenesNamed, then "and {M}
        // more"), L being the files free when the load counted. An entry
        // that gives no scene is named with the reason: "Project::Load() -
        // Unable to create scene from path : {path}: {why}".
        void LoadScenes(const std::string& currentScene, const std::string& beginScene);
        // How many scenes the load's warning names of those it leaves out.
        static constexpr size_t kMostScenesNamed = 32;
        // Lists a scene for the folder of that name that is there already (a
        // load's, an import's); null when the name is refused (IsSceneName,
        // as a name had) or a scene has it (with the info line
        // "Project::CreateScene - Failed to add scene {name}"), why (when
        // given) saying so. Given the held "Scenes" folder, the scene holds
        // the folder of that name in it, as its listing found it, and is not
        // listed when none is there or it cannot be opened, why giving the
        // system's error.
        Scene* AddScene(const std::string& name, const Utilities::HeldFolder* scenes = nullptr,
                        std::string* why = nullptr);
        // Puts a scene made for its name into Scenes and SceneNames, with
        // the info line "Project::CreateScene - Added scene {name}" that
        // every scene added logs, by a create, a load or an import alike.
        Scene* Enlist(Scope<Scene> scene);
        // The scenes' budget: how many scenes the project may hold, each
        // holding its folder open. Counted from the files this process may
        // still open (the soft RLIMIT_NOFILE less the descriptors open), by
        // SceneBudgetFor with the machine's hardware threads. A load counts
        // it as it starts; a project never loaded, at its first create or
        // import.
        void CountSceneBudget();
        // Whether one more scene may hold its folder.
        bool HasRoomForScene();
        size_t HeldSceneFolders() const;
        // "a project lists at most {B} scenes, each holding its folder open,
        // while this process may open {L} files".
        std::string SceneBudgetText() const;
        // The restore of a deleted current scene by Save: its name, or the
        // first free numbered form, with the warning "Project::Save - The name
        // {name} is taken: the deleted scene is listed again as {new}"; and
        // its folder: the one it holds, still at the name, or one made there,
        // the one held let go only once it is made. False (warned) when no
        // name can be given or the folder cannot be made.
        bool RestoreDeletedScene();
        // Reads the scene's layer files into the entity pool.
        void ReadScene(Scene& scene);
        void BeginScenePlay();
        // False (warned the first time) when there is no current scene.
        bool CheckCurrentScene();
        std::filesystem::path ScenesFolder() const;
        // Where a name must be free to be given to a scene: among the scenes
        // (no scene's key, no listed name), for a folder that is there
        // already; or on disk as well (no entry of the "Scenes" folder), for
        // every other name a scene is given.
        enum class FreeOf
        {
            Scenes,
            ScenesAndDisk,
        };
        // Whether no scene, listing or (by where) entry on disk has the name;
        // the name's form is IsSceneName's to tell.
        bool IsNameFree(const std::string& name, FreeOf where) const;

        bool m_WarnedNoScene = false;
        // The budget (CountSceneBudget) and the files free when it was
        // counted.
        size_t m_SceneBudget = 1;
        size_t m_FreeFiles = 0;
        bool m_BudgetCounted = false;
        // The camera as play started; each scene's begin play puts it back,
        // so that nothing a scene did to the camera (a death screen's or an
        // outro's view, a level's follow) shows in the next. Null before the
        // first StartPlay.
        Scope<Graphics::Camera> m_PlayCamera;
        // "Camera.json" exists but the last load did not read it whole.
        bool m_CameraReadInPart = false;
    };

    // Reads the project file's "Project" object and loads the whole project.
    JsonReader& operator&(JsonReader& reader, Project& project);
}

namespace Vantor
{
    // Messages name the project as the class it is.
    template <>
    struct IsStructType<System::Project> : std::false_type
    {
    };
}
