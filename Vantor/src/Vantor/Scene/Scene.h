#pragma once

#include <atomic>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "Vantor/Core.h"
#include "Vantor/ECS/Types.h"
#include "Vantor/Scene/SceneFolder.h"

namespace Vantor
{
    class JsonReader;
    class JsonWriter;
}

namespace Vantor::ECS
{
    class Entity;
    class ComponentsAhead;
}

namespace Vantor::System
{
    class EntityPool;

    // How a scene's save went (Scene::Save).
    enum class SceneSave
    {
        Done,       // every layer is in its file where the next read looks, and nothing else is left
                    // but what is kept on purpose
        NotCleaned, // every layer is in its file where the next read looks, but entries the save
                    // meant to remove stay, named in its warning: the next read reads them too
        Unsaved,    // an edit may not be on disk where the next read looks: refused, a layer file
                    // not written, or the folder moved away
    };

    // One scene of the open project. On disk a scene is a folder of layer files
    // ("<layer>.json", one per layer, holding the layer's entity trees); in
    // memory its entities live in the one entity pool, whose Layers list holds
    // the layer roots. Only the current scene has entities in the pool.
    class Scene
    {
    public:
        Scene(std::string name, System::EntityPool* pool);
        virtual ~Scene() = default;
        Scene(const Scene&) = delete;
        Scene& operator=(const Scene&) = delete;

        // Path = project folder / "Scenes" / Name.
        void SetPath(const std::filesystem::path& projectFolder);

        // Makes the folder Path, which must not exist yet (file_exists when
        // any entry is there), and takes it as the scene's own: only the
        // empty folder the make made (SceneFolder::Make).
        std::error_code MakeFolder();
        // Whether the entry at folder is the folder this scene holds (listed,
        // read or made), wherever it has been moved since.
        bool IsOwnFolder(const std::filesystem::path& folder) const;
        bool HoldsFolder() const { return m_Folder.IsHeld(); }
        // The scene's own folder: every act on it goes through this.
        SceneFolder& Folder() { return m_Folder; }
        const SceneFolder& Folder() const { return m_Folder; }
        // Removes the scene's own folder from Path with all it holds
        // (SceneFolder::Remove); a link there to its folder is removed as a
        // link, never followed. A scene that holds none (no project listed
        // it) takes the one at Path first, and nothing at Path is then
        // nothing to remove; a scene whose folder another program removed
        // has nothing to remove either. Another entry at Path (another
        // program's folder, a file, a link to another folder, or nothing
        // while the scene's folder is elsewhere), put there before or during
        // the removal, fails it with the reason naming what is there, and is
        // left as it is.
        std::error_code RemoveFolder();
        // After the scene's folder, or a file in it, was renamed from `from`
        // to `to`: what the scene keeps about its files (those it could not
        // read, those whose read stopped early or whose entities it could
        // not all make) names them where they are now.
        void EntryMoved(const std::filesystem::path& from, const std::filesystem::path& to);

        // Writes every layer of the pool to its own file in the scene folder
        // (made when missing) and removes every other entry of the folder,
        // except the files the last read could not read as layers and the
        // backups (Utilities::BackupPath) of files whose read stopped early.
        // The removal comes only after every layer's file is written and the
        // folder flushed: a file of a layer's former name, or of a removed
        // layer, holds its last saved content until then. When a layer's
        // file could not be written, or the flush failed, nothing is removed;
        // when an entry could not be removed, it stays. Either way the
        // warning "Scene::SaveLayers - Scene folder {Path} not cleaned:
        // {why}; kept: {names}" names each entry that stays, for the next
        // save to remove, and marks each that a read of the folder takes for
        // a layer (its "Metadata" "Type" is "Layer"), as "{name} (the next
        // load reads it as a layer)".
        // A layer file that the last read could not make whole because the
        // world ran out of entities is neither written nor removed. Only the
        // scene's own folder (IsOwnFolder) is written: a folder that it did
        // not read or make is left as it is, and the save refused with a
        // warning. After that one check every write and removal acts in the
        // folder held, never by Path: a folder that another program puts at
        // Path meanwhile is never written or emptied. Done when every layer
        // is in its file, no other entry is left but those kept on purpose
        // and the folder is still at Path; NotCleaned when only entries the
        // save meant to remove stay (the flush before the removal failed, as
        // a file's save whose folder flush failed is done, or an entry could
        // not be removed); Unsaved, warned, when an edit may not be on disk
        // where the next read looks.
        virtual SceneSave Save();

        // The scene writer: "SceneName" into the writer; the layer files go to
        // the disk, into the scene's own folder only. Returns the writer.
        JsonWriter& SaveLayers(JsonWriter& writer);

        // Writes the layer root's children to Path / (root's Name + ".json")
        // with the layer's position in Layers.
        void SaveLayer(ECS::Entity& root, uint64_t index);

        // Adds a layer named `layerName` at the end of Layers and creates the
        // entities of the layer file's text below it, depth-first.
        void LoadLayer(const std::string& text, const std::string& layerName);
        // The same over a reader of a layer file, at its start, moving in the
        // component records read ahead from it, if any (and making the
        // entities from that reading alone where it is whole); false when the
        // read stopped before the end of the file.
        bool LoadLayer(JsonReader& reader, const std::string& layerName, ECS::ComponentsAhead* ahead = nullptr);
        // The component records of a layer file's entities, read ahead of
        // LoadLayer (see ECS::ComponentsAhead) from a reader at the file's
        // start, until the end or until cancel is set. Logs nothing.
        static Scope<ECS::ComponentsAhead> ReadComponentsAhead(JsonReader& reader,
                                                               const std::atomic<bool>* cancel = nullptr);

        // Clears the run-time state of the world before a scene is (re)loaded:
        // the pool's layers and entities, every sound, the navigation grid, the
        // quadtree, the event listeners and the particles.
        void Reset();

        // One frame of play: tick event, the main world's systems, the
        // particles and the particle world's systems, then the entities queued
        // for deletion during the frame.
        void OnUpdate(float dt);

        std::string Name;
        // The process's one entity pool; not owned.
        System::EntityPool* EntityPool = nullptr;
        // The scene folder.
        std::filesystem::path Path;

    private:
        // Whether Name and Path name a scene folder directly inside a project's
        // "Scenes" folder; warns under the caller's name otherwise.
        bool IsWritableSceneFolder(const char* caller) const;
        // Whether Path is the scene's own folder; warns under the caller's
        // name otherwise.
        bool IsOwnFolderOrWarn(const char* caller) const;
        // The layers' save, Save's result: the layer files and the clean-up,
        // in the folder held.
        SceneSave WriteLayers();
        // Writes one layer file, named file in the folder held; false when
        // the file could not be written (one the last read could not make
        // whole for want of entities is left as it is). A file the last
        // read did not read whole is kept as its backup first.
        bool WriteLayerFile(ECS::Entity& root, uint64_t index, const std::filesystem::path& file);
        // Removes the entries of the folder held that are neither layer files
        // now (written, names in it), nor left unread or unmade by the last
        // read, nor backups; only once no layer file is unwritten and the
        // folder is flushed, else they are kept. Those that stay are named
        // in one warning (WarnKept). Whether no such entry is left.
        bool RemoveStaleEntries(const std::vector<std::filesystem::path>& written,
                                const std::vector<std::filesystem::path>& unwritten);
        // The warning "Scene::SaveLayers - Scene folder {Path} not cleaned:
        // {why}; kept: {names}", each of the entries named in the folder held
        // that a read takes for a layer marked so.
        void WarnKept(const std::string& why, const std::vector<std::string>& names) const;
        // Whether a read of the scene's folder takes the entry named name
        // of the folder held for a layer.
        bool IsReadAsLayer(const std::string& name) const;
        // Whether the entry named name of the folder held is one of files
        // (entries of the scene's folder).
        bool IsAmongOwn(const std::filesystem::path& name, const std::vector<std::filesystem::path>& files) const;
        // That a save leaves an unread or unmade file as it is, once per file
        // and read.
        void WarnLeftAsItIs(const std::filesystem::path& file);
        void WriteEntity(JsonWriter& writer, ECS::EntityID entity);
        // Reads one entity object and its children below the parent, the
        // entity at the given nesting level (1 directly below the layer);
        // false when no entity could be created or the level is deeper than
        // kMaxEntityDepth (the rest of the layer is then dropped).
        bool ReadEntity(JsonReader& reader, ECS::EntityID parent, uint32_t depth, ECS::ComponentsAhead* ahead);
        // The same from a whole reading ahead alone, without the reader.
        bool MakeEntity(ECS::EntityID parent, uint32_t depth, ECS::ComponentsAhead& ahead);

        friend JsonReader& operator&(JsonReader& reader, Scene& scene);

        // Entries of the folder that the last read found but could not read
        // as layers (not JSON, another type, folders): a save never removes
        // them, and keeps the original before writing a layer over one.
        std::vector<std::filesystem::path> m_Unread;
        // Layer files whose last read stopped early: the first save over each
        // keeps the original beside it.
        std::vector<std::filesystem::path> m_StoppedEarly;
        // Layer files whose entities the last read could not all make, the
        // world having run out of entities: no save touches them.
        std::vector<std::filesystem::path> m_NotMade;
        // Whether the last LoadLayer stopped because no entity was left.
        bool m_OutOfEntities = false;
        // Why the last read could not open or list the scene's folder (no
        // descriptor left, no permission): a save then refuses, naming it.
        std::error_code m_ReadFailure;
        // Unread or unmade entries a save has already named in its warning.
        std::vector<std::filesystem::path> m_ReportedKept;
        // The folder the scene was listed with, or last read or made: the
        // only one whose entries a save writes or removes. Another program's
        // folder at Path, one made after the scene's own was removed too, is
        // never taken for it.
        SceneFolder m_Folder;

    public:
        // Deepest entity nesting a layer file may hold. Layer files are written
        // with four spaces of indentation per level, so the saved size of a
        // chain of entities grows with the square of its depth: a small file
        // nesting thousands of levels would take gigabytes to save again.
        static constexpr uint32_t kMaxEntityDepth = 256;
    };

    // The scene reader: "SceneName" from the reader, then every layer file of
    // the scene folder, in the order of their "Index".
    JsonReader& operator&(JsonReader& reader, Scene& scene);

    // The most threads that read one scene's files at once.
    inline constexpr size_t kMostSceneReadingThreads = 64;
    // How many threads read one scene's files at once, the calling thread
    // among them: one for each hardware thread, at least 1 and at most
    // kMostSceneReadingThreads, each holding one file open at a time. A
    // project keeps that many files free for a reading
    // (Project::FilesKeptFree), whatever the machine.
    size_t SceneReadingThreads(size_t hardwareThreads);

    // The files of a scene folder, read and parsed on helper threads from the
    // moment this is made, so that the reading overlaps whatever the loading
    // thread does before it reads that scene (a project load: the previous
    // entities, the settings). The folder at the path is held when this is
    // made, and listed and read through its descriptor. While this lives,
    // the scene reader takes its files once when they were read from the
    // very folder the scene holds and its own listing of it is the same
    // list; else it reads the files itself. Nothing is logged here. Dropping
    // this waits for the helpers.
    class SceneFilesAhead
    {
    public:
        explicit SceneFilesAhead(const std::filesystem::path& sceneFolder);
        ~SceneFilesAhead();
        SceneFilesAhead(const SceneFilesAhead&) = delete;
        SceneFilesAhead& operator=(const SceneFilesAhead&) = delete;

        struct Reading;

    private:
        Scope<Reading> m_Reading;
    };
}
