/*
 * Loads and saves the project's settings, each from its own folder under Folder: the camera, the
 * AI grid, the materials table, the sound table and sound files, the global variables, the
 * animations and the prefabs. The JsonSerializer specialisations write and read the camera's and
 * grid's documents, and each check the document's metadata type before reading its members. The
 * table loaders read their lists entry by entry with one JsonReader, stop at the first structural
 * error, and warn once through WarnBrokenList. A loader whose global manager or object is null
 * skips that part. LoadCamera records whether Camera.json was read only in part, and SaveCamera
 * reads that flag to keep the old file before writing a new one.
 */
#include "Vantor/Project/ProjectSettings.h"

#include <string>
#include <system_error>
#include <utility>
#include <vector>

#include "Platform/OpenGL/SparseBindlessTextureArray.h"
#include "Vantor/AI/GridMesh.h"
#include "Vantor/Animation/AnimationManager.h"
#include "Vantor/Audio/AudioEngine.h"
#include "Vantor/Audio/SoundManager.h"
#include "Vantor/Blueprint/Utilities/VariableData.h"
#include "Vantor/Blueprint/Utilities/VariableManager.h"
#include "Vantor/ECS/ECSManager.h"
#include "Vantor/Graphics/Camera.h"
#include "Vantor/Graphics/Material.h"
#include "Vantor/Log.h"
#include "Vantor/Prefab/PrefabManager.h"
#include "Vantor/Profiler/Profiler.h"
#include "Vantor/Project/Project.h"
#include "Vantor/ResourceManager/ResourceManager.h"
#include "Vantor/Serializer/Public/JsonReader.h"
#include "Vantor/Serializer/Public/JsonSerializer.h"
#include "Vantor/Serializer/Public/JsonWriter.h"
#include "Vantor/Utilities/FileSystem.h"
#include "Vantor/Utilities/TypeName.h"

namespace fs = std::filesystem;

namespace Vantor
{
    namespace
    {
        // After a structural error the reader reads nothing more: the rest of
        // a list would come out as empty entries, so the list stops here.
        void WarnBrokenList(const char* caller, const fs::path& file)
        {
            VANTOR_CORE_WARN("{0} - Invalid structure in {1}: the rest of the list is skipped", caller, file.string());
        }
    }

    template <>
    bool JsonSerializer::Serialize<Graphics::Camera>(const fs::path& path, Graphics::Camera& camera)
    {
        // The document is an object holding "Metadata" with its "Type", then "Camera". Deserialize
        // checks that type through ReadDocumentType.
        JsonWriter writer;
        writer.StartObject();
        writer.Key("Metadata");
        writer.StartObject();
        writer.Key("Type");
        writer.String("Camera");
        writer.EndObject();
        writer.Key("Camera");
        writer & camera;
        writer.EndObject();
        // True only when the whole file was saved (FileSave::Done).
        return Utilities::SaveWholeFile(path, writer.GetString(), "JsonSerializer::Serialize") ==
               Utilities::FileSave::Done;
    }

    template <>
    bool JsonSerializer::Deserialize<Graphics::Camera>(const fs::path& path, Graphics::Camera& camera)
    {
        // False for a missing file, a parse error, a document of another type, or an error while
        // reading "Camera", whose members are read straight into the camera.
        if (!Utilities::Exists(path))
            return false;
        JsonReader reader(GetJson(path));
        if (reader.HasError())
            return false;
        if (ReadDocumentType(reader) != "Camera")
            return false;
        reader.Member("Camera", camera);
        reader.EndObject();
        return !reader.HasError();
    }

    template <>
    bool JsonSerializer::Deserialize<AI::GridMesh>(const fs::path& path, AI::GridMesh& grid)
    {
        if (!Utilities::Exists(path))
            return false;
        JsonReader reader(GetJson(path));
        if (reader.HasError())
            return false;
        if (ReadDocumentType(reader) != "Grid")
            return false;

        // A missing "Grid" member only warns: the grid is still built from the values it already
        // holds, and true is returned.
        if (reader.HasMember("Grid"))
        {
            reader.Member("Grid");
            reader.StartObject();
            // The number arrays are entered directly.
            reader.Member("Grid Position");
            reader & grid.position;
            reader.Member("Cell Size");
            reader & grid.cellHalfSize;
            // Rows and columns are read into locals seeded with the current size, so a refused
            // size leaves the grid exactly as it was. Position and cell size go straight into the
            // grid.
            int32_t rows = grid.rows;
            int32_t columns = grid.columns;
            reader.Member("Rows", rows);
            reader.Member("Columns", columns);
            reader.EndObject();
            // A negative or huge count would build nothing sensible or exhaust
            // memory: the grid keeps its size.
            if (AI::GridMesh::IsValidSize(rows, columns))
            {
                grid.rows = rows;
                grid.columns = columns;
            }
            else
            {
                VANTOR_CORE_WARN("GridMesh - Refused {0} rows and {1} columns from {2}; keeping {3} by {4}", rows,
                                 columns, path.string(), grid.rows, grid.columns);
            }
        }
        else
        {
            VANTOR_CORE_WARN("JsonReader::Member - Unable to find member {0} when loading {1}", "Grid",
                             TypeName<AI::GridMesh>());
        }

        // The grid is rebuilt with whatever size it now holds. It is baked only when an ECS
        // manager exists. True whenever the file exists, parses and has the type "Grid".
        grid.CreateGrid();
        if (ECS::g_ECSManager)
            grid.Bake();
        return true;
    }
}

namespace Vantor::System
{
    using Materials = ResourceManager<gv::Material, std::string>;

    void Project::LoadCamera()
    {
        // Nothing happens without a camera or a "Camera" folder, and the in-part flag keeps its
        // last value.
        if (!Graphics::g_Camera || !Utilities::IsDirectory(Folder / "Camera"))
            return;
        const fs::path file = Folder / "Camera" / "Camera.json";
        // Set only when Deserialize failed and Camera.json is a regular file. A missing file never
        // counts as read in part, while a file of another type or a broken one does.
        m_CameraReadInPart = !JsonSerializer::Deserialize(file, *Graphics::g_Camera) && Utilities::IsRegularFile(file);
        // The frame that loads the project draws it already: its matrices
        // follow the settings just read, not those of the frame's start.
        Graphics::g_Camera->Update();
    }

    void Project::SaveCamera()
    {
        if (!Graphics::g_Camera)
            return;
        const fs::path folder = Folder / "Camera";
        std::error_code error;
        // The folder is made only when it is not a directory, and only a failed creation is
        // reported.
        if (!fs::is_directory(folder, error))
        {
            fs::create_directories(folder, error);
            if (error)
            {
                VANTOR_CORE_WARN("Project::SaveCamera - Unable to create folder {0}: {1}", folder.string(),
                                 error.message());
                return;
            }
        }
        // A file the load did not read whole is kept before it is replaced.
        if (m_CameraReadInPart && !Utilities::KeepOriginal(folder / "Camera.json", "Project::SaveCamera"))
            return;
        m_CameraReadInPart = false;
        JsonSerializer::Serialize(folder / "Camera.json", *Graphics::g_Camera);
    }

    void Project::LoadGrid()
    {
        // The result is not checked: a missing Grid.json leaves the grid unbuilt and unchanged.
        if (AI::g_GridMesh && Utilities::IsDirectory(Folder / "Grid"))
            JsonSerializer::Deserialize(Folder / "Grid" / "Grid.json", *AI::g_GridMesh);
    }

    void Project::LoadMaterial()
    {
        VANTOR_PROFILE_SCOPE("ENGINE", "Vantor::System::Project::LoadMaterial");
        const fs::path file = Folder / "Materials" / "_materials.json";
        // A parse error or a document of another type warns, and no material is created.
        JsonReader reader(JsonSerializer::GetJson(file));
        if (reader.HasError())
        {
            VANTOR_CORE_WARN("Project::LoadMaterial - Unable to load materials.");
            return;
        }
        const std::string type = ReadDocumentType(reader);
        if (type != "Material")
        {
            VANTOR_CORE_WARN("Project::LoadMaterial - Invalid metatype : {0}", type);
            return;
        }

        std::vector<std::string> names;
        size_t count = 0;
        reader.Member("Materials");
        reader.StartArray(&count);
        // The loop stops at the declared count or at the first reader error, whichever comes
        // first.
        for (size_t i = 0; i < count && !reader.HasError(); ++i)
        {
            std::string name;
            reader.StartObject();
            reader.Member("Metadata");
            reader.StartObject();
            reader.Member("Name", name);
            reader.EndObject();
            // A broken name or metadata ends the list before a material is created for that entry.
            if (reader.HasError())
                break;

            // The material is created before its body is read. An entry without "Material" still
            // yields a material with its default values, plus a warning.
            gv::Material* material = Materials::Create(name);
            if (reader.HasMember("Material"))
            {
                reader.Member("Material");
                reader.StartObject();
                material->AlbedoMap = gv::DeserializeMaterialTexture(reader, "Albedo Map");
                material->EmissiveMap = gv::DeserializeMaterialTexture(reader, "Emissive Map");
                material->NormalMap = gv::DeserializeMaterialTexture(reader, "Normal Map");
                reader.Member("Transparency", material->Transparency);
                reader.Member("Emissive", material->Emissive);
                reader.Member("Roughness", material->Roughness);
                reader.Member("Metalness", material->Metalness);
                reader.Member("Is Transparent", material->IsTransparent);
                reader.Member("Cast Shadow", material->CastShadow);
                reader.EndObject();
            }
            else
            {
                VANTOR_CORE_WARN("JsonReader::Member - Unable to find member {0} when loading {1}", "Material",
                                 TypeName<gv::Material>());
            }
            reader.EndObject();
            // The name is kept even when the material's body hit an error, so that material still
            // takes the fallback textures below. The loop then ends.
            names.push_back(std::move(name));
        }
        reader.EndArray();
        if (reader.HasError())
            WarnBrokenList("Project::LoadMaterial", file);

        // Textures a material leaves out come from "DEFAULT", wherever it
        // stands in the table.
        gv::Material* fallback = Materials::Get("DEFAULT");
        // Without "DEFAULT", no material gets fallback textures, and the materials already created
        // stay as they are.
        if (fallback == nullptr)
        {
            VANTOR_CORE_WARN("Project::LoadMaterial - There is no default material.");
            return;
        }
        // Only maps still null after reading are filled. For example, a material with just an
        // albedo map takes DEFAULT's emissive and normal maps.
        for (const std::string& name : names)
        {
            gv::Material* material = Materials::Get(name);
            if (material == nullptr)
                continue;
            if (material->AlbedoMap == nullptr)
                material->AlbedoMap = fallback->AlbedoMap;
            if (material->EmissiveMap == nullptr)
                material->EmissiveMap = fallback->EmissiveMap;
            if (material->NormalMap == nullptr)
                material->NormalMap = fallback->NormalMap;
        }
    }

    void Project::LoadAudio()
    {
        VANTOR_PROFILE_SCOPE("ENGINE", "Vantor::System::Project::LoadAudio");
        const fs::path folder = Folder / "Sounds";
        const fs::path file = folder / "_sound_meta.json";
        JsonReader reader(JsonSerializer::GetJson(file));
        // A table of another type only warns; the scan of the folder below still runs.
        const std::string type = ReadDocumentType(reader);
        if (type != "SoundMeta")
        {
            VANTOR_CORE_WARN("File Type - {0} Not Found!", type);
        }
        else
        {
            size_t count = 0;
            reader.Member("Sounds");
            reader.StartArray(&count);
            for (size_t i = 0; i < count && !reader.HasError(); ++i)
            {
                Audio::SoundEntry entry;
                fs::path fileName;
                reader.StartObject();
                reader.Member("SoundName", entry.SoundName);
                reader.Member("FileName", fileName);
                reader.Member("SoundBus", entry.SoundBus);
                reader.Member("Is3D", entry.Is3D);
                reader.Member("IsLooped", entry.IsLooped);
                reader.Member("IsStreaming", entry.IsStreaming);
                reader.Member("IsPreloaded", entry.IsPreloaded);
                reader.EndObject();
                if (reader.HasError())
                    break;

                // The table's file name is normalised and taken relative to the "Sounds" folder.
                entry.FilePath = folder / Utilities::NormalizePath(fileName.string());
                // Entries are skipped when either audio global is missing or the sound name is
                // already known, so the first entry of a name wins.
                if (!Audio::g_SoundManager || !Audio::g_AudioEngine || Audio::g_SoundManager->HasSound(entry.SoundName))
                    continue;
                const std::string name = entry.SoundName;
                const int64_t id = Audio::g_AudioEngine->RegisterSound(std::move(entry));
                // The name joins SoundNames only when its id was newly added, which keeps SoundIDs
                // and SoundNames in step.
                if (Audio::g_SoundManager->SoundIDs.emplace(name, id).second)
                    Audio::g_SoundManager->SoundNames.push_back(name);
            }
            reader.EndArray();
            if (reader.HasError())
                WarnBrokenList("Project::LoadAudio", file);
        }

        // The sound files of the folder, whatever the table said.
        std::vector<fs::directory_entry> entries;
        // A folder that cannot be listed ends the load here.
        if (!Utilities::ListFolder(folder, entries, "Project::LoadAudio"))
            return;
        for (const fs::directory_entry& entry : entries)
        {
            const std::string extension = entry.path().extension().string();
            // Extensions are matched case-sensitively: ".wav", ".WAV" and ".mp3" only. For
            // example, "hit.Wav" or "a.MP3" is not added.
            if ((extension == ".wav" || extension == ".WAV" || extension == ".mp3") && Audio::g_SoundManager)
                Audio::g_SoundManager->AddSoundFile(entry.path().string());
        }
    }

    void Project::LoadVariables()
    {
        VANTOR_PROFILE_SCOPE("ENGINE", "Vantor::System::Project::LoadVariables");
        const fs::path file = Folder / "Blueprints" / "_var_meta.json";
        JsonReader reader(JsonSerializer::GetJson(file));
        const std::string type = ReadDocumentType(reader);
        // A table of another type warns and loads no variables.
        if (type != "GlobalVariables")
        {
            VANTOR_CORE_WARN("File Type - {0} Not Found!", type);
            return;
        }

        size_t count = 0;
        reader.Member("GlobalVariables");
        reader.StartArray(&count);
        for (size_t i = 0; i < count && !reader.HasError(); ++i)
        {
            std::string name;
            VariableData data(true);
            reader.StartObject();
            reader.Member("Name", name);
            reader.Member("Data", data);
            reader.EndObject();
            // A broken entry ends the list before it is handed over.
            if (reader.HasError())
                break;
            // Without a variable manager, entries are read and dropped.
            if (g_VariableManager)
                g_VariableManager->LoadGlobalVariable(std::move(name), std::move(data));
        }
        reader.EndArray();
        if (reader.HasError())
            WarnBrokenList("Project::LoadVariables", file);
    }

    void Project::LoadAnimations()
    {
        // The animation manager reads the "Animations" folder itself; without a manager nothing is
        // read.
        if (g_AnimationManager)
            g_AnimationManager->Load(Folder / "Animations");
    }

    void Project::LoadPrefabs()
    {
        // The prefab manager reads the "Prefabs" folder itself; without a manager nothing is read.
        if (g_PrefabManager)
            g_PrefabManager->Load(Folder / "Prefabs");
    }
}
