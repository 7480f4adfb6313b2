#include "Vantor/Scene/Scene.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>
#include <thread>
#include <unordered_set>
#include <utility>
#include <vector>

#include "Vantor/AI/GridMesh.h"
#include "Vantor/Audio/AudioEngine.h"
#include "Vantor/ECS/ECSManager.h"
#include "Vantor/ECS/Entity.h"
#include "Vantor/ECS/ParticleManager.h"
#include "Vantor/EntityPool/EntityPool.h"
#include "Vantor/Events/EventManager.h"
#include "Vantor/Events/Events.h"
#include "Vantor/Log.h"
#include "Vantor/PhysicSystem/PhysicsEngine.h"
#include "Vantor/Profiler/Profiler.h"
#include "Vantor/Serializer/Public/EntitySerializer.h"
#include "Vantor/Serializer/Public/JsonReader.h"
#include "Vantor/Serializer/Public/JsonSerializer.h"
#include "Vantor/Serializer/Public/JsonWriter.h"
#include "Vantor/Utilities/FileSystem.h"
#include "Vantor/Utilities/FileUtilities.h"

namespace fs = std::filesystem;

namespace Vantor::System
{
    namespace
    {
        // Position that appends to any list.
        constexpr uint64_t kAppend = static_cast<uint64_t>(-1);
        // "Index" of a layer file that has none: after every real index.
        constexpr uint64_t kNoIndex = (uint64_t{1} << 60) - 1;


        struct LayerEntry
        {
            uint64_t Index = kNoIndex;
            size_t Entry = 0; // its file's place in the folder's listing
        };

        // The "Type" of a layer file's "Metadata" (empty when it has none),
        // its "Index" into index, read from the reader at the file's start.
        // A file is read as a layer when its type is kLayerType.
        constexpr std::string_view kLayerType = "Layer";

        std::string ReadMetadata(JsonReader& file, uint64_t& index)
        {
            std::string type;
            file.StartObject();
            file.Member("Metadata");
            file.StartObject();
            file.Member("Type", type);
            file.Member("Index", index);
            file.EndObject();
            return type;
        }
    }

    namespace
    {
        // The entries of a scene folder that may be layers: backups of files
        // whose read stopped early are no layers of their own; they stay
        // beside the files for the user.
        void DropBackups(std::vector<std::string>& names)
        {
            std::erase_if(names, [](const std::string& name) { return Utilities::IsBackup(name); });
        }

        // The "Index" of a layer file whose text starts with nothing but its
        // metadata, {"Metadata": {"Type": "Layer", "Index": <digits>}, ...;
        // kNotPlain for any other start. Where such a text parses, its
        // metadata reads as this, without a message.
        constexpr uint64_t kNotPlain = static_cast<uint64_t>(-1);

        uint64_t PlainLayerIndex(std::string_view text)
        {
            size_t at = 0;
            const auto skipSpace = [&] {
                while (at < text.size() && (text[at] == ' ' || text[at] == '\n' || text[at] == '\r' || text[at] == '\t'))
                    ++at;
            };
            const auto take = [&](std::string_view token) {
                skipSpace();
                if (text.substr(at, token.size()) != token)
                    return false;
                at += token.size();
                return true;
            };
            if (!(take("{") && take("\"Metadata\"") && take(":") && take("{") && take("\"Type\"") && take(":") &&
                  take("\"Layer\"") && take(",") && take("\"Index\"") && take(":")))
                return kNotPlain;
            skipSpace();
            // At most 18 digits, without a leading zero: an integer the index
            // holds as written.
            const size_t first = at;
            uint64_t index = 0;
            while (at < text.size() && text[at] >= '0' && text[at] <= '9' && at - first < 19)
                index = index * 10 + static_cast<uint64_t>(text[at++] - '0');
            const size_t digits = at - first;
            if (digits == 0 || digits > 18 || (digits > 1 && text[first] == '0') || !take("}"))
                return kNotPlain;
            skipSpace();
            if (at == text.size() || (text[at] != ',' && text[at] != '}'))
                return kNotPlain;
            return index;
        }

        // A new entity for an entity object at that nesting level; none, with
        // a warning, where the level is too deep or no entity is left (full
        // is then set).
        std::optional<ECS::Entity> NewEntityAt(uint32_t depth, bool& full)
        {
            std::optional<ECS::Entity> entity;
            if (depth > Scene::kMaxEntityDepth)
            {
                VANTOR_CORE_WARN("Scene::LoadLayer - Entities nested deeper than {0} levels: the rest of the layer is "
                                 "not loaded",
                                 Scene::kMaxEntityDepth);
                return entity;
            }
            entity.emplace("nameless");
            if (entity->ID == ECS::NULL_ENTITY)
            {
                VANTOR_CORE_WARN("Scene::LoadLayer - No entity left: the rest of the layer is not loaded");
                entity.reset();
                full = true;
            }
            return entity;
        }

        // Reads the component records of one entity object and its children
        // ahead, in the order Scene::ReadEntity reads them; false where that
        // stops reading the layer.
        bool ReadAheadEntity(JsonReader& reader, ECS::ComponentsAhead& ahead, uint32_t depth)
        {
            if (depth > Scene::kMaxEntityDepth)
                return false;
            reader.StartObject();
            if (!ahead.Read(reader))
                return false;
            reader.Member("Children");
            size_t count = 0;
            reader.StartArray(&count);
            ahead.SetChildCount(count);
            for (size_t i = 0; i < count; ++i)
                if (!ReadAheadEntity(reader, ahead, depth + 1))
                    return false;
            reader.EndArray();
            reader.EndObject();
            return !reader.HasError();
        }
    }

    // Files read and parsed, each into its own reader, on a few helper
    // threads that log nothing. Only regular files are read: anything else
    // parses as an empty text, which is no layer. A file that cannot be read
    // is left null and marked unread, for the caller to read again where its
    // messages belong. Before a file is parsed, its start is looked at for
    // plain layer metadata. Once a helper has parsed its files it reads their
    // layers' component records ahead, through readers of its own, while the
    // calling thread makes the entities. The calling thread waits for the
    // records of a layer whose helper is past parsing; another layer is read
    // without them, and their reading stops.
    struct SceneFilesAhead::Reading
    {
        enum Stage : uint8_t
        {
            Waiting = 0,
            Read = 1,   // PlainIndex is set
            Parsed = 2, // Readers and Unread are set
        };

        // The folder read, and the names of its files.
        Utilities::HeldFolder Folder;
        std::vector<std::string> Entries;
        std::vector<Scope<JsonReader>> Readers; // kept until the helpers are done with them
        std::vector<Scope<ECS::ComponentsAhead>> Ahead;
        std::vector<char> Unread;
        std::vector<uint64_t> PlainIndex;
        std::unique_ptr<std::atomic<uint8_t>[]> Stages;
        std::unique_ptr<std::atomic<bool>[]> AheadDone; // set by a helper when the file's records are complete
        std::unique_ptr<std::atomic<bool>[]> Cancel;    // set by the calling thread when it no longer wants them
        // Set once the calling thread reads the scene: the records read ahead
        // look up registries that the work before that may still change.
        std::atomic<bool> MayReadAhead{false};
        std::vector<std::thread> Helpers;
        size_t Shares = 1;
        size_t Started = 0; // shares begun by helpers, from the first helper share
        bool CallerShare = false;
        bool Taken = false;

        // Starts the helpers. With callerShare the first share is left to
        // the thread that calls Begin.
        Reading(const Utilities::HeldFolder& folder, std::vector<std::string> entries, bool callerShare)
            : Entries(std::move(entries)), CallerShare(callerShare)
        {
            // A descriptor of its own, so that the helpers read where the
            // reading began whoever drops the folder meanwhile.
            Folder.HoldWithoutFollowing(folder, ".");
            const size_t count = Entries.size();
            Readers.resize(count);
            Ahead.resize(count);
            Unread.assign(count, 0);
            PlainIndex.assign(count, kNotPlain);
            Stages = std::make_unique<std::atomic<uint8_t>[]>(count);
            AheadDone = std::make_unique<std::atomic<bool>[]>(count);
            Cancel = std::make_unique<std::atomic<bool>[]>(count);
            Shares = std::max<size_t>(1, std::min(count, SceneReadingThreads(std::thread::hardware_concurrency())));
            MayReadAhead.store(CallerShare, std::memory_order_relaxed);
            try
            {
                Helpers.reserve(Shares);
                for (size_t first = FirstHelperShare(); first < Shares; ++first, ++Started)
                    Helpers.emplace_back(&Reading::HelperShare, this, first);
            }
            catch (const std::exception&)
            {
                // Fewer threads: Begin parses the shares not started.
            }
        }

        ~Reading() { Stop(); }

        // Lets the records be read ahead and parses what no helper does.
        void Begin()
        {
            AllowReadingAhead();
            if (CallerShare)
                ParseShare(0);
            for (size_t first = FirstHelperShare() + Started; first < Shares; ++first)
                ParseShare(first);
        }

        // The file that holds the first layer when every file starts with
        // plain layer metadata (the lowest index, the first listed among
        // equal ones); else none (Entries.size()). Waits until every file
        // is read.
        size_t FirstPlainLayer()
        {
            size_t first = Entries.size();
            for (size_t i = 0; i < Entries.size(); ++i)
            {
                WaitFor(i, Read);
                if (PlainIndex[i] == kNotPlain)
                    return Entries.size();
                if (first == Entries.size() || PlainIndex[i] < PlainIndex[first])
                    first = i;
            }
            return first;
        }

        // Waits until the file is parsed; whether it parsed.
        bool WaitParsed(size_t i)
        {
            WaitFor(i, Parsed);
            return Readers[i] && !Readers[i]->HasError();
        }

        void WaitAll()
        {
            for (size_t i = 0; i < Entries.size(); ++i)
                WaitFor(i, Parsed);
        }

        // The file's component records. A helper whose files are all parsed
        // reads them next, faster than the calling thread reads the file:
        // they are waited for. Else null, and the reading of them stops.
        ECS::ComponentsAhead* TakeAhead(size_t i)
        {
            const size_t share = i % Shares;
            bool waits = share >= FirstHelperShare() && share < FirstHelperShare() + Started;
            for (size_t j = share; j < Entries.size() && waits; j += Shares)
                waits = Stages[j].load(std::memory_order_acquire) == Parsed;
            if (!waits)
            {
                Cancel[i].store(true, std::memory_order_relaxed);
                return nullptr;
            }
            AheadDone[i].wait(false, std::memory_order_acquire);
            return Ahead[i].get();
        }

        // Stops every reading ahead and waits for the helpers.
        void Stop()
        {
            for (size_t i = 0; i < Entries.size(); ++i)
                Cancel[i].store(true, std::memory_order_relaxed);
            AllowReadingAhead();
            for (std::thread& helper : Helpers)
                if (helper.joinable())
                    helper.join();
        }

    private:
        size_t FirstHelperShare() const { return CallerShare ? 1 : 0; }

        void AllowReadingAhead()
        {
            MayReadAhead.store(true, std::memory_order_release);
            MayReadAhead.notify_all();
        }

        void WaitFor(size_t i, Stage stage)
        {
            for (uint8_t now = Stages[i].load(std::memory_order_acquire); now < stage;
                 now = Stages[i].load(std::memory_order_acquire))
                Stages[i].wait(now, std::memory_order_acquire);
        }

        void Reached(size_t i, Stage stage)
        {
            Stages[i].store(stage, std::memory_order_release);
            Stages[i].notify_all();
        }

        void ParseShare(size_t first)
        {
            for (size_t i = first; i < Entries.size(); i += Shares)
                ReadAndParse(i);
        }

        void HelperShare(size_t first)
        {
            ParseShare(first);
            MayReadAhead.wait(false, std::memory_order_acquire);
            for (size_t i = first; i < Entries.size(); i += Shares)
            {
                // The calling thread reads the file's own reader meanwhile:
                // only its document is shared.
                if (!Unread[i] && !Cancel[i].load(std::memory_order_relaxed))
                {
                    JsonReader reader(*Readers[i], JsonReader::SameDocument{});
                    if (!reader.HasError())
                        Ahead[i] = Scene::ReadComponentsAhead(reader, &Cancel[i]);
                }
                AheadDone[i].store(true, std::memory_order_release);
                AheadDone[i].notify_all();
            }
        }

        void ReadAndParse(size_t i)
        {
            std::string text;
            if (Utilities::IsRegularFile(Folder, Entries[i]))
                Unread[i] = Utilities::ReadWholeFile(Folder, Entries[i], text) != Utilities::FileRead::Done;
            if (!Unread[i])
                PlainIndex[i] = PlainLayerIndex(text);
            Reached(i, Read);
            if (!Unread[i])
                Readers[i] = CreateScope<JsonReader>(std::move(text));
            Reached(i, Parsed);
        }
    };

    namespace
    {
        // The files being read ahead, while their handle lives.
        SceneFilesAhead::Reading* g_FilesAhead = nullptr;

        // The files of the listing of folder, being read and parsed: those
        // read ahead when that was the same listing of the same folder, else
        // read now into own, the calling thread taking a share.
        SceneFilesAhead::Reading& ReadAndParseAll(const Utilities::HeldFolder& folder,
                                                  const std::vector<std::string>& entries,
                                                  Scope<SceneFilesAhead::Reading>& own)
        {
            SceneFilesAhead::Reading* reading = g_FilesAhead;
            if (reading && !reading->Taken && reading->Folder.IsSameFolder(folder) && reading->Entries == entries)
                reading->Taken = true;
            else
            {
                own = CreateScope<SceneFilesAhead::Reading>(folder, entries, true);
                reading = own.get();
            }
            reading->Begin();
            return *reading;
        }
    }

    size_t SceneReadingThreads(size_t hardwareThreads)
    {
        return std::clamp<size_t>(hardwareThreads, 1, kMostSceneReadingThreads);
    }

    SceneFilesAhead::SceneFilesAhead(const fs::path& sceneFolder)
    {
        Utilities::HeldFolder folder;
        std::vector<std::string> entries;
        if (!folder.HoldFollowingLinks(sceneFolder) || !Utilities::ListFolderQuietly(folder, entries))
            return;
        DropBackups(entries);
        m_Reading = CreateScope<Reading>(folder, std::move(entries), false);
        if (!g_FilesAhead)
            g_FilesAhead = m_Reading.get();
    }

    SceneFilesAhead::~SceneFilesAhead()
    {
        if (m_Reading && g_FilesAhead == m_Reading.get())
            g_FilesAhead = nullptr;
    }

    Scene::Scene(std::string name, System::EntityPool* pool) : Name(std::move(name)), EntityPool(pool) {}

    void Scene::SetPath(const fs::path& projectFolder)
    {
        Path = projectFolder / "Scenes" / Name;
    }

    std::error_code Scene::MakeFolder()
    {
        return m_Folder.Make(Path);
    }

    bool Scene::IsOwnFolder(const fs::path& folder) const
    {
        return m_Folder.IsAt(folder);
    }

    std::error_code Scene::RemoveFolder()
    {
        // A scene that no project listed takes the one its path has now;
        // what is no folder there is not the scene's.
        if (!HoldsFolder() && (!Utilities::HasEntry(Path) || !m_Folder.HoldFollowingLinks(Path)))
            return {};
        return m_Folder.Remove(Path);
    }

    void Scene::EntryMoved(const fs::path& from, const fs::path& to)
    {
        // The lists hold entries of the folder as its listing named them.
        for (std::vector<fs::path>* files : {&m_Unread, &m_StoppedEarly, &m_NotMade, &m_ReportedKept})
            for (fs::path& file : *files)
            {
                if (file == from)
                    file = to;
                else if (file.parent_path() == from)
                    file = to / file.filename();
            }
    }

    // ------------------------------------------------------------------ saving

    bool Scene::IsWritableSceneFolder(const char* caller) const
    {
        if (!Utilities::IsUsableFileName(Name))
        {
            VANTOR_CORE_WARN("{0} - Refused to save scene \"{1}\": not a usable folder name", caller, Name);
            return false;
        }
        // Saving removes every foreign entry of the folder: only a folder
        // directly inside a "Scenes" folder is ever cleaned. (A deleted current
        // scene is named "*" and its old name while its Path stays.)
        if (!Utilities::IsUsableFileName(Path.filename().string()) ||
            Path.parent_path().filename() != fs::path("Scenes"))
        {
            VANTOR_CORE_WARN("{0} - Refused to save scene {1}: {2} is not its folder in the project's Scenes folder",
                             caller, Name, Path.string());
            return false;
        }
        return true;
    }

    bool Scene::IsOwnFolderOrWarn(const char* caller) const
    {
        // Saving removes what the folder holds besides the layers: a folder
        // the scene never read may hold anything, another program's files or
        // another scene's layers.
        if (IsOwnFolder(Path))
            return true;
        if (!HoldsFolder() && m_ReadFailure)
            VANTOR_CORE_WARN("{0} - Refused to save scene {1}: its folder {2} could not be read: {3}", caller, Name,
                             Path.string(), m_ReadFailure.message());
        else
            VANTOR_CORE_WARN("{0} - Refused to save scene {1}: {2} is not the folder it read or made", caller,
                             Name, Path.string());
        return false;
    }

    SceneSave Scene::Save()
    {
        if (!IsWritableSceneFolder("Scene::Save"))
            return SceneSave::Unsaved;

        // A missing folder is made, and is the scene's own; one that another
        // program makes meanwhile is not taken for it.
        if (!Utilities::HasEntry(Path))
        {
            if (const std::error_code error = MakeFolder())
            {
                VANTOR_CORE_WARN("Scene::Save - Unable to create scene folder {0}: {1}", Path.string(), error.message());
                return SceneSave::Unsaved;
            }
        }
        if (!Utilities::IsDirectory(Path))
        {
            VANTOR_CORE_WARN("Scene::Save - {0} is not a folder", Path.string());
            return SceneSave::Unsaved;
        }
        return WriteLayers();
    }

    JsonWriter& Scene::SaveLayers(JsonWriter& writer)
    {
        writer.StartObject();
        writer.Key("SceneName");
        writer.String(Name);
        WriteLayers();
        writer.EndObject();
        return writer;
    }

    bool Scene::IsAmongOwn(const fs::path& name, const std::vector<fs::path>& files) const
    {
        return std::any_of(files.begin(), files.end(), [&](const fs::path& file) {
            return m_Folder.IsSameEntry(name, file.filename());
        });
    }

    SceneSave Scene::WriteLayers()
    {
        if (!EntityPool)
            return SceneSave::Done;
        // The one check of the folder: every step after it acts in the folder
        // held, never by the path, so that a folder another program puts at
        // the path meanwhile is neither written nor emptied.
        if (!IsWritableSceneFolder("Scene::SaveLayers") || !IsOwnFolderOrWarn("Scene::SaveLayers"))
            return SceneSave::Unsaved;

        // Names of all layers, so that a file name chosen for a second layer of
        // the same name does not take the name of a later layer.
        std::unordered_set<std::string> layerNames;
        for (ECS::EntityID id : EntityPool->Layers)
            if (EntityPool->HasEntity(id))
                layerNames.insert(EntityPool->GetEntity(id).Name);

        // File names in the folder held: of every layer, and of those
        // whose file could not be written.
        std::vector<fs::path> written;
        std::vector<fs::path> unwritten;
        bool refused = false;
        for (uint64_t index = 0; index < EntityPool->Layers.size(); ++index)
        {
            const ECS::EntityID id = EntityPool->Layers[index];
            if (!EntityPool->HasEntity(id))
                continue;
            ECS::Entity& root = EntityPool->GetEntity(id);
            if (!Utilities::IsUsableFileName(root.Name))
            {
                VANTOR_CORE_WARN("Scene::SaveLayers - Refused to save layer \"{0}\" of scene {1}: not a usable file name",
                                 root.Name, Name);
                refused = true;
                continue;
            }

            fs::path file = root.Name + ".json";
            if (IsAmongOwn(file, written))
            {
                // Two layers of one name: the later one gets a file of its own
                // instead of overwriting the earlier one.
                std::string fileName;
                for (uint64_t n = 1;; ++n)
                {
                    fileName = root.Name + "_" + std::to_string(n);
                    file = fileName + ".json";
                    if (!layerNames.count(fileName) && !IsAmongOwn(file, written))
                        break;
                }
                VANTOR_CORE_WARN("Scene::SaveLayers - Layer {0} saved as {1}: another layer has its file name",
                                 root.Name, file.string());
            }

            if (!WriteLayerFile(root, index, file))
                unwritten.push_back(file);
            // Written or not, the file is the layer's: the clean-up keeps it.
            written.push_back(std::move(file));
        }

        SceneSave saved = refused || !unwritten.empty() ? SceneSave::Unsaved : SceneSave::Done;
        if (refused)
        {
            // The refused layers' files cannot be told apart from stale ones.
            VANTOR_CORE_WARN("Scene::SaveLayers - Scene folder {0} not cleaned: a layer was not saved", Path.string());
        }
        else if (!RemoveStaleEntries(written, unwritten) && saved == SceneSave::Done)
            saved = SceneSave::NotCleaned;

        // Another program may have moved the folder away meanwhile: the
        // layers are in it all the same, but a load of the path would not
        // find them.
        if (!IsOwnFolder(Path))
        {
            VANTOR_CORE_WARN("Scene::SaveLayers - Scene {0} is saved in the folder it read or made, which is no "
                             "longer at {1}",
                             Name, Path.string());
            return SceneSave::Unsaved;
        }
        return saved;
    }

    bool Scene::RemoveStaleEntries(const std::vector<fs::path>& written, const std::vector<fs::path>& unwritten)
    {
        std::vector<std::string> names;
        m_Folder.List(names, "Scene::SaveLayers");
        std::vector<std::string> stale;
        for (const std::string& name : names)
        {
            if (IsAmongOwn(name, written) || Utilities::IsBackup(name))
                continue;
            // What could not be read is the user's to mend, and what the
            // world could not hold was not read: never removed.
            if (IsAmongOwn(name, m_Unread) || IsAmongOwn(name, m_NotMade))
            {
                WarnLeftAsItIs(Path / name);
                continue;
            }
            stale.push_back(name);
        }
        if (stale.empty())
            return true;

        // A stale file may hold a layer's last saved content (the file of a
        // layer's former name, or of a layer removed since): it goes only
        // once every layer is written and flushed under its new name. A
        // stale layer file read only in part keeps its original as its
        // backup first, flushed with the layers.
        if (!unwritten.empty())
        {
            std::string files;
            for (const fs::path& file : unwritten)
                files += (files.empty() ? "" : ", ") + file.string();
            WarnKept("a layer was not written (" + files + ")", stale);
            return false;
        }
        // What stays: a file whose original could not be kept, and what
        // could not be removed.
        std::vector<std::string> left;
        std::erase_if(stale, [this, &left](const std::string& name) {
            if (!IsAmongOwn(name, m_StoppedEarly))
                return false;
            if (!m_Folder.KeepOriginal(name, "Scene::SaveLayers"))
            {
                left.push_back(name);
                return true;
            }
            // Kept once: a save after a failed flush does not keep it again.
            std::erase_if(m_StoppedEarly,
                          [this, &name](const fs::path& file) { return m_Folder.IsSameEntry(file.filename(), name); });
            return false;
        });
        std::string why = "not every entry could be removed";
        if (const std::error_code error = stale.empty() ? std::error_code() : m_Folder.Flush())
        {
            why = "its flush failed (" + error.message() + ")";
            left.insert(left.end(), stale.begin(), stale.end());
        }
        else
            for (const std::string& name : stale)
                if (const std::error_code removal = m_Folder.RemoveEntry(name))
                {
                    VANTOR_CORE_WARN("Scene::SaveLayers - Unable to remove {0}: {1}", (Path / name).string(),
                                     removal.message());
                    left.push_back(name);
                }
        if (left.empty())
            return true;
        std::sort(left.begin(), left.end());
        WarnKept(why, left);
        return false;
    }

    void Scene::WarnKept(const std::string& why, const std::vector<std::string>& names) const
    {
        std::string kept;
        for (const std::string& name : names)
        {
            kept += (kept.empty() ? "" : ", ") + name;
            if (IsReadAsLayer(name))
                kept += " (the next load reads it as a layer)";
        }
        VANTOR_CORE_WARN("Scene::SaveLayers - Scene folder {0} not cleaned: {1}; kept: {2}", Path.string(), why, kept);
    }

    bool Scene::IsReadAsLayer(const std::string& name) const
    {
        std::string content;
        if (m_Folder.Read(name, content) != Utilities::FileRead::Done)
            return false;
        // The look says nothing: what the read of the file would say, it
        // says when it reads it.
        LogCapture quiet;
        JsonReader file(std::move(content));
        uint64_t index = kNoIndex;
        return ReadMetadata(file, index) == kLayerType;
    }

    void Scene::WarnLeftAsItIs(const fs::path& file)
    {
        if (IsAmongOwn(file.filename(), m_ReportedKept))
            return;
        m_ReportedKept.push_back(file);
        if (IsAmongOwn(file.filename(), m_NotMade))
            VANTOR_CORE_WARN("Scene::SaveLayers - {0} is left as it is: its layer was not loaded whole, a world holds "
                             "at most {1} entities",
                             file.string(), ECS::MAX_ENTITIES);
        else
            VANTOR_CORE_WARN("Scene::SaveLayers - {0} is left as it is: it could not be read as a layer",
                             file.string());
    }

    void Scene::SaveLayer(ECS::Entity& root, uint64_t index)
    {
        if (!EntityPool || !IsWritableSceneFolder("Scene::SaveLayer"))
            return;
        if (!Utilities::IsUsableFileName(root.Name))
        {
            VANTOR_CORE_WARN("Scene::SaveLayer - Refused to save layer \"{0}\" of scene {1}: not a usable file name",
                             root.Name, Name);
            return;
        }
        if (!IsOwnFolderOrWarn("Scene::SaveLayer"))
            return;
        WriteLayerFile(root, index, root.Name + ".json");
    }

    bool Scene::WriteLayerFile(ECS::Entity& root, uint64_t index, const fs::path& file)
    {
        // A layer the world could not hold whole is no edit to save.
        if (IsAmongOwn(file, m_NotMade))
        {
            WarnLeftAsItIs(Path / file);
            return true;
        }

        JsonWriter writer;
        writer.StartObject();
        writer.Key("Metadata");
        writer.StartObject();
        writer.Key("Type");
        writer.String("Layer");
        writer.Key("Index");
        writer.Uint64(index);
        writer.EndObject();
        writer.Key("Entities");
        writer.StartArray();
        const std::vector<ECS::EntityID> children = root.GetChildren();
        for (ECS::EntityID child : children)
            if (EntityPool->HasEntity(child))
                WriteEntity(writer, child);
        writer.EndArray();
        writer.EndObject();

        // A file the program holds less of than it contains is kept before
        // it is replaced, once per read that stopped early.
        auto notReadWhole = [this, &file](std::vector<fs::path>& files) {
            auto found = std::find_if(files.begin(), files.end(), [this, &file](const fs::path& other) {
                return m_Folder.IsSameEntry(other.filename(), file);
            });
            if (found == files.end())
                return false;
            files.erase(found);
            return true;
        };
        const bool stoppedEarly = notReadWhole(m_StoppedEarly);
        const bool unread = notReadWhole(m_Unread);
        if ((stoppedEarly || unread) && !m_Folder.KeepOriginal(file, "Scene::SaveLayers"))
        {
            (unread ? m_Unread : m_StoppedEarly).push_back(Path / file);
            return false;
        }

        // The document is complete before the file is replaced, and the file
        // is replaced whole or not at all (a failure part-way is logged
        // there), in the folder held.
        std::error_code error;
        switch (m_Folder.Save(file, writer.GetString(), "Scene::SaveLayer", &error))
        {
        case Utilities::FileSave::Done: return true;
        case Utilities::FileSave::CannotOpen:
            VANTOR_CORE_WARN("NEVER SAVE: {0}: {1}", (Path / file).string(), error.message());
            return false;
        default: return false;
        }
    }

    void Scene::WriteEntity(JsonWriter& writer, ECS::EntityID id)
    {
        ECS::Entity& entity = EntityPool->GetEntity(id);
        writer.StartObject();
        writer & entity;
        writer.Key("Children");
        writer.StartArray();
        const std::vector<ECS::EntityID> children = entity.GetChildren();
        for (ECS::EntityID child : children)
            WriteEntity(writer, child);
        writer.EndArray();
        writer.EndObject();
    }

    // ----------------------------------------------------------------- loading

    JsonReader& operator&(JsonReader& reader, Scene& scene)
    {
        reader.StartObject();
        reader.Member("SceneName", scene.Name);

        // A scene of a project reads the folder it was listed with (or made
        // or read), wherever it is now; a scene that no project listed holds
        // the folder at its path first. A folder that another program
        // removed is read no more.
        SceneFolder& folder = scene.m_Folder;
        scene.m_ReadFailure.clear();
        if (folder.IsHeld() && !folder.IsOnDisk())
            folder.Release();
        if (!folder.IsHeld() && !Utilities::Exists(scene.Path))
        {
            VANTOR_CORE_WARN("Scene filepath doesn't exist: {0}", scene.Path.string());
            return reader.EndObject();
        }
        if (!folder.IsHeld() && !folder.HoldFollowingLinks(scene.Path))
        {
            scene.m_ReadFailure = std::error_code(errno, std::generic_category());
            VANTOR_CORE_WARN("Scene::LoadLayer - Unable to open folder {0}: {1}", scene.Path.string(),
                             scene.m_ReadFailure.message());
            return reader.EndObject();
        }

        // Listed and read through its descriptor; a folder that cannot be
        // listed is not the scene's own from now on, and its save says why.
        std::vector<std::string> entries;
        if (!folder.List(entries, "Scene::LoadLayer", &scene.m_ReadFailure))
            folder.Release();
        DropBackups(entries);
        scene.m_Unread.clear();
        scene.m_StoppedEarly.clear();
        scene.m_NotMade.clear();

        // A file that cannot be read is left to the listing-order pass below,
        // which reads it again and reports it where it stands among the other
        // files' messages.
        Scope<SceneFilesAhead::Reading> own;
        SceneFilesAhead::Reading& files = ReadAndParseAll(folder.Held(), entries, own);

        // When every file starts with plain layer metadata, the first layer
        // is known before the other files are parsed, and is made meanwhile.
        // Its messages are kept until the files' own messages are logged.
        const size_t early = files.FirstPlainLayer();
        std::optional<LogCapture> earlyMessages;
        bool earlyWhole = false;
        bool earlyFull = false;
        if (early < entries.size() && files.WaitParsed(early))
        {
            JsonReader& file = *files.Readers[early];
            earlyMessages.emplace();
            earlyWhole = scene.LoadLayer(file, fs::path(entries[early]).stem().string(), files.TakeAhead(early));
            earlyFull = scene.m_OutOfEntities;
            earlyMessages->Stop();
            file.Rewind();
        }
        files.WaitAll();

        std::vector<LayerEntry> layers;
        for (size_t i = 0; i < entries.size(); ++i)
        {
            const fs::path shownPath = folder.Path() / entries[i];
            if (files.Unread[i])
                files.Readers[i] = CreateScope<JsonReader>(JsonSerializer::GetJson(folder.Held(), entries[i]));
            JsonReader* file = files.Readers[i].get();
            uint64_t index = kNoIndex;
            const std::string type = ReadMetadata(*file, index);

            if (type == kLayerType)
            {
                layers.push_back(LayerEntry{index, i});
            }
            else
            {
                // A file that does not parse says where and why.
                const std::string_view shown = type.empty() ? std::string_view("Empty") : std::string_view(type);
                const JsonReader::ParseFailure& failure = file->GetParseFailure();
                if (failure.Line != 0 && folder.IsRegularFile(entries[i]))
                    VANTOR_CORE_WARN("Scene::LoadLayer - Type ({0}) is not Layer in {1}: line {2}, column {3}: {4}",
                                     shown, shownPath.string(), failure.Line, failure.Column, failure.What);
                else
                    VANTOR_CORE_WARN("Scene::LoadLayer - Type ({0}) is not Layer in {1}", shown, shownPath.string());
                scene.m_Unread.push_back(shownPath);
            }
        }

        // Equal indices keep the listing's order.
        std::stable_sort(layers.begin(), layers.end(),
                         [](const LayerEntry& a, const LayerEntry& b) { return a.Index < b.Index; });
        for (const LayerEntry& layer : layers)
        {
            bool whole = false;
            bool full = false;
            if (earlyMessages && layer.Entry == early)
            {
                earlyMessages->Release();
                whole = earlyWhole;
                full = earlyFull;
            }
            else
            {
                // The parsed file, read again from its start.
                JsonReader& file = *files.Readers[layer.Entry];
                file.Rewind();
                const std::string name = fs::path(entries[layer.Entry]).stem().string();
                whole = scene.LoadLayer(file, name, files.TakeAhead(layer.Entry));
                full = scene.m_OutOfEntities;
            }
            const fs::path path = folder.Path() / entries[layer.Entry];
            if (whole)
                continue;
            // The file is whole, the world was not big enough: what was made
            // is no reading of the file to save over it.
            if (full)
            {
                VANTOR_CORE_WARN("Scene::LoadLayer - {0} is not loaded whole: a world holds at most {1} entities. "
                                 "Saves leave the file as it is",
                                 path.string(), ECS::MAX_ENTITIES);
                scene.m_NotMade.push_back(path);
            }
            else
                scene.m_StoppedEarly.push_back(path);
        }
        files.Stop();
        return reader.EndObject();
    }

    void Scene::LoadLayer(const std::string& text, const std::string& layerName)
    {
        if (!EntityPool)
            return;
        JsonReader reader(text.c_str());
        LoadLayer(reader, layerName);
    }

    bool Scene::LoadLayer(JsonReader& reader, const std::string& layerName, ECS::ComponentsAhead* ahead)
    {
        m_OutOfEntities = false;
        if (!EntityPool)
            return false;

        uint64_t index = 0;
        ReadMetadata(reader, index);

        ECS::Entity root(layerName);
        const ECS::EntityID rootID = root.ID;
        if (rootID == ECS::NULL_ENTITY)
        {
            VANTOR_CORE_WARN("Scene::LoadLayer - Layer {0} not loaded: no entity left", layerName);
            m_OutOfEntities = true;
            return false;
        }
        EntityPool->AddLayer(std::move(root), kAppend);

        reader.Member("Entities");
        size_t count = 0;
        reader.StartArray(&count);
        if (ahead && ahead->Whole() && ahead->TopCount() == count && !reader.HasError())
        {
            // Read ahead to the file's end without a message or an error:
            // the entities are made from that reading alone.
            for (size_t i = 0; i < count; ++i)
                if (!MakeEntity(rootID, 1, *ahead))
                    return false;
            return true;
        }
        for (size_t i = 0; i < count; ++i)
            if (!ReadEntity(reader, rootID, 1, ahead))
                return false;
        reader.EndArray();
        reader.EndObject();
        return !reader.HasError();
    }

    bool Scene::ReadEntity(JsonReader& reader, ECS::EntityID parent, uint32_t depth, ECS::ComponentsAhead* ahead)
    {
        std::optional<ECS::Entity> entity = NewEntityAt(depth, m_OutOfEntities);
        if (!entity)
            return false;

        reader.StartObject();
        ECS::ReadEntity(reader, *entity, ahead);
        const ECS::EntityID id = EntityPool->AddEntity(parent, kAppend, std::move(*entity));

        reader.Member("Children");
        size_t count = 0;
        reader.StartArray(&count);
        for (size_t i = 0; i < count; ++i)
            if (!ReadEntity(reader, id, depth + 1, ahead))
                return false;
        reader.EndArray();
        reader.EndObject();
        return true;
    }

    bool Scene::MakeEntity(ECS::EntityID parent, uint32_t depth, ECS::ComponentsAhead& ahead)
    {
        std::optional<ECS::Entity> entity = NewEntityAt(depth, m_OutOfEntities);
        if (!entity)
            return false;
        const size_t children = ECS::MakeEntity(*entity, ahead);
        const ECS::EntityID id = EntityPool->AddEntity(parent, kAppend, std::move(*entity));
        for (size_t i = 0; i < children; ++i)
            if (!MakeEntity(id, depth + 1, ahead))
                return false;
        return true;
    }

    Scope<ECS::ComponentsAhead> Scene::ReadComponentsAhead(JsonReader& reader, const std::atomic<bool>* cancel)
    {
        Scope<ECS::ComponentsAhead> ahead;
        uint32_t held = 0;
        uint32_t* const outer = std::exchange(Log::HeldBack, &held);
        try
        {
            ahead = CreateScope<ECS::ComponentsAhead>();
            reader.StartObject();
            reader.Member("Entities");
            size_t count = 0;
            reader.StartArray(&count);
            ahead->SetTopCount(count);
            size_t read = 0;
            while (read < count && !(cancel && cancel->load(std::memory_order_relaxed)) &&
                   ReadAheadEntity(reader, *ahead, 1))
                ++read;
            reader.EndArray();
            reader.EndObject();
            ahead->End(read == count && !reader.HasError() && held == 0);
        }
        catch (const std::exception&)
        {
            ahead.reset(); // out of memory: the layer is read without records
        }
        Log::HeldBack = outer;
        return ahead;
    }

    // ------------------------------------------------------------------- reset

    void Scene::Reset()
    {
        if (EntityPool)
        {
            EntityPool->Layers.clear();
            EntityPool->Entities.clear();
        }

        if (Audio::g_AudioEngine)
        {
            Audio::AudioEngine& audio = *Audio::g_AudioEngine;
            audio.StopAllChannels();
            audio.SetMasterVolume(0.5f);
            for (const auto& [bus, volume] : audio.BusVolumes)
                audio.SetBusVolume(bus, 0.5f);
        }

        if (AI::g_GridMesh)
        {
            AI::g_GridMesh->Clear();
            AI::g_GridMesh->obstacles.clear();
            // The agents' ids went with their entities.
            AI::g_GridMesh->agents.clear();
        }

        if (ECS::g_PhysicsEngine)
        {
            ECS::g_PhysicsEngine->root.Clear();
            // Ids of the last play come back for new entities.
            ECS::g_PhysicsEngine->contactPairs.clear();
        }

        if (g_EventManager)
        {
            g_EventManager->Handlers.clear();
            g_EventManager->RegisterHandlers();
        }

        if (ECS::g_ParticleManager)
            ECS::g_ParticleManager->Clear();
    }

    // ------------------------------------------------------------------- frame

    void Scene::OnUpdate(float dt)
    {
        {
            VANTOR_PROFILE_SCOPE("EVENTS", "Events");
            if (g_EventManager)
            {
                OnTickEvent tick;
                g_EventManager->Dispatch(OnTickEvent::StaticType, tick);
            }
        }

        {
            VANTOR_PROFILE_SCOPE("ECS", "ECS");
            if (ECS::g_ECSManager)
                ECS::g_ECSManager->UpdateSystems(dt);
        }

        {
            VANTOR_PROFILE_SCOPE("PARTICLES", "Particles");
            if (ECS::g_ParticleManager)
            {
                ECS::g_ParticleManager->Update(dt);
                if (ECS::g_ParticleManager->World)
                    ECS::g_ParticleManager->World->UpdateSystems(dt);
            }
        }

        if (EntityPool)
        {
            for (ECS::EntityID id : EntityPool->DeletionQueue)
                EntityPool->DeleteEntity(id);
            EntityPool->DeletionQueue.clear();
        }
    }
}
