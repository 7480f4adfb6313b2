/*
 * Switches the engine from one project to another and sets up the project manager at start-up.
 * Load makes the "data" folder, writes one file per registered material, notes the textures
 * registered so far and reads the project list. LoadProject refuses a file whose type is not
 * "Project" before touching anything. It then starts reading the current scene's files ahead,
 * empties the old project's scene, prefabs, blueprints, variables and animation groups, and
 * rebuilds the material and texture registries. MaterialUsers carries the material pointers held
 * outside the registry across that rebuild: Capture, then Detach once the materials are destroyed,
 * then Attach after the new project is read.
 */
#include "Vantor/ProjectManager/ProjectManager.h"

#include <algorithm>
#include <system_error>
#include <unordered_map>
#include <utility>

#include <rapidjson/document.h>
#include <rapidjson/prettywriter.h>
#include <rapidjson/stringbuffer.h>

#include "Platform/OpenGL/SparseBindlessTextureArray.h"
#include "Vantor/Animation/AnimationManager.h"
#include "Vantor/Blueprint/BlueprintManager.h"
#include "Vantor/Blueprint/Utilities/VariableManager.h"
#include "Vantor/ECS/Components/Health.h"
#include "Vantor/ECS/Components/ParticleEmitter.h"
#include "Vantor/ECS/Components/Sprite.h"
#include "Vantor/ECS/ECSManager.h"
#include "Vantor/ECS/ParticleManager.h"
#include "Vantor/EntityPool/EntityPool.h"
#include "Vantor/Graphics/Material.h"
#include "Vantor/Log.h"
#include "Vantor/Prefab/PrefabManager.h"
#include "Vantor/Profiler/Profiler.h"
#include "Vantor/Project/ProjectSettings.h"
#include "Vantor/ResourceManager/ResourceManager.h"
#include "Vantor/Scene/Scene.h"
#include "Vantor/Serializer/Public/JsonReader.h"
#include "Vantor/Serializer/Public/JsonSerializer.h"
#include "Vantor/Utilities/FileSystem.h"
#include "Vantor/Utilities/FileUtilities.h"
#include "Vantor/Utilities/TypeName.h"

namespace fs = std::filesystem;

namespace Vantor::System
{
    // Owning pointer to the process-wide project manager; the code here only declares it and never
    // creates it.
    Scope<ProjectManager> g_ProjectManager;

    using Materials = ResourceManager<gv::Material, std::string>;
    using Textures = ResourceManager<gv::SBTexture2D, std::string>;

    namespace
    {
        // The engine's own materials, made at start-up by the renderer and the
        // particle manager, with the engine's three default images.
        constexpr const char* EngineMaterials[] = {"DEFAULT", "PARTICLE_DEFAULT"};

        // The project file's "CurrentScene" when it is a usable scene name,
        // else empty; the reader is left as ReadDocumentType leaves it, and
        // nothing is logged.
        std::string PeekCurrentScene(JsonReader& reader)
        {
            // Stays empty when the project has no "CurrentScene" member, so the name then fails
            // IsSceneName.
            std::string name;
            if (reader.HasMember("Project"))
            {
                reader.Member("Project");
                reader.StartObject();
                if (reader.HasMember("CurrentScene"))
                    reader.Member("CurrentScene", name);
            }
            const bool usable = !reader.HasError() && Project::IsSceneName(name, Project::SceneNameOf::Had);
            // The rewind and second ReadDocumentType put the reader back where LoadProject's own
            // ReadDocumentType left it, so its later Member("Project") starts again from the
            // document's top.
            reader.Rewind();
            ReadDocumentType(reader);
            return usable ? name : std::string();
        }

        // Everything outside the material registry that points into it and
        // outlives a project change: components of entities kept outside the
        // scene (entities held for undo or copying) and the particle world's
        // sprites. (The animation groups go with their project.)
        // The pointers are remembered by the name they were registered under,
        // cleared while the registries are rebuilt and looked up again after.
        class MaterialUsers
        {
        public:
            void Capture()
            {
                // A reverse map from owned pointer to key, so each pointer found in a component
                // can be turned into the name it is registered under.
                std::unordered_map<const gv::Material*, std::string> names;
                for (const auto& [name, material] : Materials::Registry())
                    names.emplace(material.get(), name);
                // A null pointer is not recorded. A pointer that is not in the registry is still
                // recorded with Known false, so Detach and Attach both leave it null.
                auto remember = [&](Use use, gv::Material* material) {
                    if (material == nullptr)
                        return;
                    auto found = names.find(material);
                    use.Known = found != names.end();
                    if (use.Known)
                        use.Name = found->second;
                    m_Uses.push_back(std::move(use));
                };

                // The main world gives sprites, health-bar sprites and emitters. The particle
                // world gives only its sprites, tagged apart so Find looks them up in the particle
                // world.
                if (ECS::g_ECSManager)
                    CaptureWorld(*ECS::g_ECSManager, false, remember);
                if (ECS::g_ParticleManager && ECS::g_ParticleManager->World)
                    CaptureWorld(*ECS::g_ParticleManager->World, true, remember);
            }

            // Drops every remembered pointer (called right after the registries were emptied).
            void Detach()
            {
                // Each use is looked up again by entity and kind, so an entity that lost its
                // component meanwhile is skipped rather than written through a stale address.
                for (const Use& use : m_Uses)
                    if (gv::Material** slot = Find(use))
                        *slot = nullptr;
            }

            // Points every remembered user at the material of its name now
            // registered, or at none.
            void Attach()
            {
                // Get returns null for a name the new project did not register, so such a user
                // ends with no material.
                for (const Use& use : m_Uses)
                    if (gv::Material** slot = Find(use))
                        *slot = use.Known ? Materials::Get(use.Name) : nullptr;
            }

        private:
            // Says which component field a use points to and in which world Find looks for it.
            enum class Kind
            {
                Sprite,
                HealthBar,
                Emitter,
                ParticleSprite,
            };

            // Name is only meaningful when Known is true.
            struct Use
            {
                Use(Kind what, ECS::EntityID entity) : What(what), Entity(entity) {}

                Kind What = Kind::Sprite;
                ECS::EntityID Entity = ECS::NULL_ENTITY;
                std::string Name;
                bool Known = false;
            };

            // A component type the world never registered yields nothing. Otherwise every slot of
            // the array is visited together with the entity that owns it.
            template <typename T, typename F>
            static void CaptureArray(ECS::ECSManager& world, F&& visit)
            {
                ECS::ComponentManager& components = world.GetComponentManager();
                if (!components.IsRegistered<T>())
                    return;
                ECS::ComponentArray<T>* array = components.GetComponentArray<T>();
                for (uint32_t i = 0; array && i < array->Size(); ++i)
                    visit(array->EntityAt(i), array->Slot(i));
            }

            // remember is taken by reference, so every capture appends to the same m_Uses.
            template <typename F>
            static void CaptureWorld(ECS::ECSManager& world, bool particles, F& remember)
            {
                if (particles)
                {
                    CaptureArray<ECS::Sprite>(world, [&](ECS::EntityID entity, ECS::Sprite& sprite) {
                        remember(Use{Kind::ParticleSprite, entity}, sprite.Material);
                    });
                    return;
                }
                CaptureArray<ECS::Sprite>(world, [&](ECS::EntityID entity, ECS::Sprite& sprite) {
                    remember(Use{Kind::Sprite, entity}, sprite.Material);
                });
                CaptureArray<ECS::Health>(world, [&](ECS::EntityID entity, ECS::Health& health) {
                    remember(Use{Kind::HealthBar, entity}, health.barSprite.Material);
                });
                CaptureArray<ECS::ParticleEmitter>(world, [&](ECS::EntityID entity, ECS::ParticleEmitter& emitter) {
                    remember(Use{Kind::Emitter, entity}, emitter.Material);
                });
            }

            // Null when there is no world or the type is not registered in it. Otherwise whatever
            // GetComponent gives for that entity.
            template <typename T>
            static T* Component(ECS::ECSManager* world, ECS::EntityID entity)
            {
                if (world == nullptr || !world->GetComponentManager().IsRegistered<T>())
                    return nullptr;
                return world->GetComponentManager().GetComponent<T>(entity);
            }

            // Returns the address of the Material field itself, so Detach and Attach can overwrite
            // it in place. Null when the entity no longer has that component.
            static gv::Material** Find(const Use& use)
            {
                ECS::ECSManager* main = ECS::g_ECSManager.get();
                switch (use.What)
                {
                case Kind::Sprite:
                    if (auto* sprite = Component<ECS::Sprite>(main, use.Entity))
                        return &sprite->Material;
                    break;
                case Kind::HealthBar:
                    if (auto* health = Component<ECS::Health>(main, use.Entity))
                        return &health->barSprite.Material;
                    break;
                case Kind::Emitter:
                    if (auto* emitter = Component<ECS::ParticleEmitter>(main, use.Entity))
                        return &emitter->Material;
                    break;
                case Kind::ParticleSprite:
                    if (ECS::g_ParticleManager)
                        if (auto* sprite = Component<ECS::Sprite>(ECS::g_ParticleManager->World.get(), use.Entity))
                            return &sprite->Material;
                    break;
                }
                return nullptr;
            }

            // Kept in capture order; one entity can appear several times under different kinds.
            std::vector<Use> m_Uses;
        };
    }

    // Path is normalised only when Member reports that "Path" was read. The result is whatever
    // EndObject returns.
    JsonReader& operator&(JsonReader& reader, ProjectEntry& entry)
    {
        reader.StartObject();
        reader.Member("Name", entry.Name);
        if (reader.Member("Path", entry.Path))
            entry.Path = Utilities::NormalizePath(entry.Path.string());
        return reader.EndObject();
    }
}

namespace Vantor
{
    // Returns false for a missing file, a parse error or a document of another type, and then
    // leaves ProjectList untouched. A project-manager file without the "Project Manager" member
    // still returns true, with a warning.
    template <>
    bool JsonSerializer::Deserialize<System::ProjectManager>(const fs::path& path, System::ProjectManager& manager)
    {
        if (!Utilities::Exists(path))
            return false;
        JsonReader reader(GetJson(path));
        if (reader.HasError())
            return false;
        if (ReadDocumentType(reader) != "Project Manager")
            return false;

        if (reader.HasMember("Project Manager"))
        {
            reader.Member("Project Manager");
            reader.StartObject();
            reader.Vector("Project List", manager.ProjectList);
            reader.EndObject();
        }
        else
        {
            VANTOR_CORE_WARN("JsonReader::Member - Unable to find member {0} when loading {1}", "Project Manager",
                             TypeName<System::ProjectManager>());
        }
        return true;
    }
}

namespace Vantor::System
{
    // Failures to make the folder are only warned about: the error_code overloads do not throw.
    void ProjectManager::Load()
    {
        VANTOR_PROFILE_SCOPE("ENGINE", "Vantor::System::ProjectManager::Load");
        std::error_code error;
        if (!fs::is_directory("data", error))
        {
            fs::create_directories("data", error);
            if (error)
                VANTOR_CORE_WARN("ProjectManager::Load - Unable to create folder data: {0}", error.message());
        }

        // Written before the texture names are gathered. Only names whose file was written end up
        // in DefaultMaterials.
        SaveDefaultMaterials();

        // The duplicate check keeps a key from being listed twice when Load runs again. These keys
        // decide which textures survive a project change in LoadProject.
        for (const auto& [key, texture] : Textures::Registry())
            if (std::find(DefaultTextures.begin(), DefaultTextures.end(), key) == DefaultTextures.end())
                DefaultTextures.push_back(key);

        if (!JsonSerializer::Deserialize(fs::path("data/ProjectList.json"), *this))
            VANTOR_CORE_WARN("Unable to load file data/ProjectList.json");
    }

    // When the working directory cannot be read, the folder falls back to the relative path
    // "data/Materials".
    void ProjectManager::SaveDefaultMaterials()
    {
        std::error_code error;
        fs::path folder = fs::current_path(error);
        if (error)
            folder.clear();
        folder = folder / "data" / "Materials";
        if (!fs::is_directory(folder, error))
        {
            fs::create_directories(folder, error);
            if (error)
            {
                VANTOR_CORE_WARN("ProjectManager::SaveDefaultMaterials - Unable to create folder {0}: {1}",
                                 folder.string(), error.message());
                return;
            }
        }

        for (const auto& [name, material] : Materials::Registry())
        {
            // A material whose name cannot be a file name gets no file and is not listed as a
            // default material.
            if (!Utilities::IsUsableFileName(name))
                continue;
            // Each file is {"Material": {...}}, pretty-printed with a four-space indent and named
            // after the material, e.g. "DEFAULT.json".
            rapidjson::Document document;
            document.SetObject();
            rapidjson::Value object;
            material->Serialize(object, name, document.GetAllocator());
            document.AddMember("Material", object, document.GetAllocator());

            rapidjson::StringBuffer buffer;
            rapidjson::PrettyWriter<rapidjson::StringBuffer> writer(buffer);
            writer.SetIndent(' ', 4);
            document.Accept(writer);
            if (Utilities::SaveWholeFile(folder / (name + ".json"), buffer.GetString(),
                                         "ProjectManager::SaveDefaultMaterials") != Utilities::FileSave::Done)
                continue;
            DefaultMaterials.push_back(name);
            VANTOR_CORE_INFO("{0} saved to {1}", name, folder.string());
        }
    }

    bool ProjectManager::LoadProject(const fs::path& requested)
    {
        VANTOR_PROFILE_SCOPE("ENGINE", "Vantor::System::ProjectManager::LoadProject");
        // The normalised path is what the project's folder and name are taken from below.
        const fs::path path = Utilities::NormalizePath(requested.string());

        // The file's type is checked before anything changes, so that a
        // refused file leaves the open project and every registry intact.
        JsonReader reader(JsonSerializer::GetJson(path));
        // An empty type, as from an unreadable file, is shown as "Empty" in the warning.
        const std::string type = ReadDocumentType(reader);
        if (type != "Project")
        {
            VANTOR_CORE_WARN("Corrupted file: Type == {0} at {1}", type.empty() ? std::string("Empty") : type,
                             path.string());
            return false;
        }

        // The current scene's files are read on helper threads meanwhile.
        const fs::path folder = path.parent_path();
        // Held until LoadProject returns, so the ahead-reading stays alive while the project, and
        // with it its scene, is read below.
        Scope<SceneFilesAhead> sceneFiles;
        if (const std::string scene = PeekCurrentScene(reader); !scene.empty())
            sceneFiles = CreateScope<SceneFilesAhead>(Project::FolderOf(folder) / "Scenes" / scene);

        // The old project's entities go before the registries they use: its
        // scene's, and its prefab templates, which are entities of the main
        // world too (the new project loads its own).
        if (CurrentProject)
        {
            // Scene::Reset clears the entity pool's layers and entities, and also resets audio,
            // the grid mesh, physics, event handlers and particles. With no current scene, a
            // nameless scene over g_EntityPool does the same.
            if (CurrentProject->CurrentScene)
                CurrentProject->CurrentScene->Reset();
            else
                Scene(std::string(), g_EntityPool.get()).Reset();
        }
        if (g_PrefabManager)
            g_PrefabManager->Prefabs.clear();
        // Its blueprints (with every id they held), its script variables and
        // its animation groups go too: the new project registers its own, and
        // nothing of the old one may pile up over loads in one run, nor keep
        // the value a play gave it (as when the game restarts).
        if (g_BlueprintManager)
            g_BlueprintManager->Clear();
        if (g_VariableManager)
        {
            g_VariableManager->LocalVariables.clear();
            g_VariableManager->GlobalVariables.clear();
        }
        if (g_AnimationManager)
            g_AnimationManager->Clear();

        // Captured before any registry is touched, while every pointer still names a live
        // material.
        MaterialUsers users;
        users.Capture();
        // Only the engine materials that existed before the switch are recreated afterwards.
        std::vector<std::string> engineMaterials;
        for (const char* name : EngineMaterials)
            if (Materials::Get(name) != nullptr)
                engineMaterials.emplace_back(name);

        // The engine's start-up images stay: the renderer and the engine's
        // default materials keep pointing at them.
        auto& textures = Textures::Registry();
        // erase returns the next iterator, so entries are dropped while iterating without skipping
        // any.
        for (auto it = textures.begin(); it != textures.end();)
        {
            if (std::find(DefaultTextures.begin(), DefaultTextures.end(), it->first) == DefaultTextures.end())
                it = textures.erase(it);
            else
                ++it;
        }
        // Clearing destroys every material. Detach runs right after, so no component keeps a
        // dangling pointer while the new project is read. The particle default is cleared for the
        // same reason.
        Materials::Clear();
        users.Detach();
        if (ECS::g_ParticleManager)
            ECS::g_ParticleManager->DefaultMaterial = nullptr;

        // The project is named by the file's stem, e.g. "Projects/Game/Game.json" gives "Game".
        CurrentProject = CreateScope<Project>(path.stem().string());
        CurrentProject->SetFolder(folder);
        // Only the file-name part of each default name is listed, without any folder.
        for (const std::string& name : DefaultMaterials)
            CurrentProject->Materials.push_back(fs::path(name).filename().string());
        for (const std::string& name : DefaultTextures)
            CurrentProject->Textures.push_back(fs::path(name).filename().string());

        if (reader.HasMember("Project"))
        {
            reader.Member("Project");
            reader & *CurrentProject;
        }
        else
        {
            VANTOR_CORE_WARN("JsonReader::Member - Unable to find member {0} when loading {1}", "Project",
                             TypeName<Project>());
        }
        reader.EndObject();

        // The engine's own materials exist again, whether or not the project
        // defines them, and everything kept from before finds its material.
        for (const std::string& name : engineMaterials)
        {
            // A material of that name that the project itself defined is kept as it is.
            if (Materials::Get(name) != nullptr)
                continue;
            gv::Material* material = Materials::Create(name);
            // Load returns the already registered texture for a key that survived the purge, or
            // registers a new one.
            material->AlbedoMap = Textures::Load("../res/white.png");
            material->EmissiveMap = Textures::Load("../res/black.png");
            material->NormalMap = Textures::Load("../res/blue.png");
        }
        // Null when PARTICLE_DEFAULT was neither kept nor defined by the project.
        if (ECS::g_ParticleManager)
            ECS::g_ParticleManager->DefaultMaterial = Materials::Get("PARTICLE_DEFAULT");
        // Runs last, so users whose material name the project defined are pointed at the project's
        // material.
        users.Attach();
        // True whenever the type check passed, even when the "Project" member was missing.
        return true;
    }
}
