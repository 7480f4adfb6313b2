/*
 * Loads a copy of the default project, Orlinde, through the project fixture and checks what one
 * load registers in the engine's global managers: the scenes and layers of the current scene,
 * entities and their components, materials and textures, sounds, global variables, camera,
 * navigation grid, prefabs and animation groups. Most tests call Load first, so every path they
 * build from m_Folder points into the copy, not the source tree. The reload tests compare registry
 * sizes and id pools against the first load, to show that each load replaces what the last one
 * registered instead of adding to it. The last test starts the manager from a working folder that
 * holds the editor's project list, and checks the default material file it writes.
 */
#include "support/ProjectTestSupport.h"

#include <algorithm>
#include <variant>

#include "Platform/OpenGL/SparseBindlessTextureArray.h"
#include "Vantor/AI/GridMesh.h"
#include "Vantor/Animation/AnimationManager.h"
#include "Vantor/Audio/AudioEngine.h"
#include "Vantor/Audio/SoundManager.h"
#include "Vantor/Blueprint/BlueprintManager.h"
#include "Vantor/Blueprint/Utilities/VariableManager.h"
#include "Vantor/ECS/Components/Components.h"
#include "Vantor/ECS/ParticleManager.h"
#include "Vantor/EntityPool/EntityPool.h"
#include "Vantor/Graphics/Camera.h"
#include "Vantor/Graphics/Material.h"
#include "Vantor/Prefab/PrefabManager.h"
#include "Vantor/ResourceManager/ResourceManager.h"
#include "Vantor/Scene/Scene.h"
#include "Vantor/Systems/SpriteSystem.h"

namespace ProjectTest
{
    namespace
    {
        using Materials = Vantor::System::ResourceManager<gv::Material, std::string>;
        using Textures = Vantor::System::ResourceManager<gv::SBTexture2D, std::string>;

        // Reading a scene through the project always reports the scene name
        // its empty reader lacks; nothing else may be reported.
        const std::string SceneNameWarning =
            "JsonReader::Member - Unable to find member SceneName when loading std::string";

        // Fixture for the copied default project: Load copies the project, keeps its file and
        // folder, and asserts that the manager accepts it.
        class DefaultProject : public ProjectFixture
        {
        protected:
            // The fixture never calls this itself, so a test can measure engine state before the
            // project is loaded, as the reload test does.
            void Load()
            {
                m_File = CopyOrlinde("DefaultProject");
                // Keeps a trailing slash so names can be joined by plain concatenation: a file
                // D/P.json gives "D/", and m_Folder + "res/white.png" gives "D/res/white.png".
                m_Folder = m_File.parent_path().string() + "/";
                ASSERT_TRUE(Manager().LoadProject(m_File));
            }

            // The copied project file, loaded again by the reload tests.
            fs::path m_File;
            // The project folder as a string ending in a slash, used as the prefix of every
            // expected resource name.
            std::string m_Folder;
        };
    }

    // One load reports exactly one warning, the missing scene name, and fills the project's fields
    // from the copied file.
    TEST_F(DefaultProject, LoadsItsScenesWithNoWarning)
    {
        Load();
        const auto warnings = Warnings();
        // Counting the known warning and then the total size shows that no other warning was
        // logged; the print shows the whole list on failure.
        EXPECT_EQ(Count(warnings, SceneNameWarning), 1u);
        EXPECT_EQ(warnings.size(), 1u) << ::testing::PrintToString(warnings);

        Vantor::System::Project& project = Current();
        EXPECT_EQ(project.Name, "Orlinde");
        EXPECT_EQ(project.Folder.string(), m_Folder);
        EXPECT_EQ(Vantor::System::g_ProjectVersion, 1.0);
        // The expected names are in byte-wise order, so "Level1" comes before "Level_1" because
        // '1' sorts before '_'.
        EXPECT_EQ(project.SceneNames,
                  (std::vector<std::string>{"Credits", "Death", "Game_Ending", "Level1", "Level_1", "Level_1_Outro",
                                            "Level_2", "Level_2_Outro", "Level_3", "Level_3_Outro", "MainMenu"}));
        ASSERT_NE(project.CurrentScene, nullptr);
        ASSERT_NE(project.BeginScene, nullptr);
        EXPECT_EQ(project.CurrentScene->Name, "Level1");
        EXPECT_EQ(project.BeginScene->Name, "MainMenu");
        // Compares pointers: right after a load, NextScene is the very scene that was read, not
        // BeginScene.
        EXPECT_EQ(project.NextScene, project.CurrentScene);
        // A scene's path is the project folder, then "Scenes", then the scene name, with no
        // extension.
        EXPECT_EQ(project.CurrentScene->Path, fs::path(m_Folder) / "Scenes" / "Level1");
        // The project keeps its material names in file order, not sorted; the registry checked in
        // MaterialsAndTheirTextures lists the same names sorted.
        EXPECT_EQ(project.Materials,
                  (std::vector<std::string>{"DEFAULT", "Bolt", "Ground", "Hero", "PARTICLE_DEFAULT", "Spark", "Boss",
                                            "BossMarker", "Fireball"}));
        // The project lists bare texture file names, while the textures held by materials carry
        // full paths under "res/".
        EXPECT_EQ(project.Textures,
                  (std::vector<std::string>{"black.png", "white.png", "normal.png", "ground.png", "hero.png", "bolt.png",
                                            "spark.png", "boss.png", "fireball.png", "marker.png"}));

        // Only the current scene is read, its layers in the order of their index.
        EXPECT_EQ(LayerNames(), (std::vector<std::string>{"Ground", "Units", "Effects"}));
        // Entity names are checked per layer of the current scene, in order.
        EXPECT_EQ(EntityNames("Ground"), (std::vector<std::string>{"Floor", "Rock", "Sun"}));
        EXPECT_EQ(EntityNames("Units"), (std::vector<std::string>{"Hero", "Nameplate", "Minion"}));
        EXPECT_EQ(EntityNames("Effects"), (std::vector<std::string>{"Sparks", "Vortex"}));
    }

    // Components loaded with a scene refer to the resources the same load registered; pointers and
    // ids are compared, not copies of them.
    TEST_F(DefaultProject, EntitiesFindTheProjectsResources)
    {
        Load();
        using namespace Vantor::ECS;
        Entity* hero = FindEntity("Hero");
        ASSERT_NE(hero, nullptr);
        ASSERT_NE(hero->GetComponent<Sprite>(), nullptr);
        // Pointer equality with the registry entry: the sprite uses the registered Material object
        // itself.
        EXPECT_EQ(hero->GetComponent<Sprite>()->Material, Materials::Get("Hero"));
        EXPECT_EQ(hero->GetComponent<Sprite>()->Frames.size(), 2u);
        ASSERT_NE(hero->GetComponent<Health>(), nullptr);
        EXPECT_EQ(hero->GetComponent<Health>()->CurrentHealth, 80.0f);
        // The health bar's own sprite falls back to the DEFAULT material.
        EXPECT_EQ(hero->GetComponent<Health>()->barSprite.Material, Materials::Get("DEFAULT"));
        ASSERT_NE(hero->GetComponent<Collision>(), nullptr);
        EXPECT_EQ(hero->GetComponent<Collision>()->EntityType, EntityType::FRIENDLY);
        // The collider is a std::variant, so the shape is checked before anything reads it; Rock
        // below holds the polygon alternative with four vertices.
        ASSERT_TRUE(std::holds_alternative<CircleShape>(hero->GetComponent<Collision>()->Collider));
        ASSERT_NE(hero->GetComponent<AudioSource>(), nullptr);
        // at() throws if "Hit" was never registered, so a missing sound ends the test with an
        // exception rather than a wrong id.
        EXPECT_EQ(hero->GetComponent<AudioSource>()->soundId, Vantor::Audio::g_SoundManager->SoundIDs.at("Hit"));
        ASSERT_NE(hero->GetComponent<Animator>(), nullptr);
        const auto group = hero->GetComponent<Animator>()->group;
        // The group's presence is asserted first, so the at() on the next line cannot throw.
        ASSERT_TRUE(Vantor::System::g_AnimationManager->HasAnimationGroup(group));
        EXPECT_EQ(Vantor::System::g_AnimationManager->AnimationGroups.at(group).Name, "Hero");
        ASSERT_NE(hero->GetComponent<Script>(), nullptr);
        EXPECT_NE(hero->GetComponent<Script>()->blueprint, Vantor::NULL_BLUEPRINT);
        // The script's blueprint is the one the blueprint manager registered under "PlayerScript".
        EXPECT_EQ(hero->GetComponent<Script>()->blueprint, Vantor::g_BlueprintManager->GetBlueprintID("PlayerScript"));
        EXPECT_NE(hero->GetComponent<Player>(), nullptr);
        EXPECT_NE(hero->GetComponent<AudioListener>(), nullptr);
        EXPECT_NE(hero->GetComponent<PointLightSource>(), nullptr);

        Entity* sparks = FindEntity("Sparks");
        ASSERT_NE(sparks, nullptr);
        ASSERT_NE(sparks->GetComponent<ParticleEmitter>(), nullptr);
        EXPECT_EQ(sparks->GetComponent<ParticleEmitter>()->Material, Materials::Get("Spark"));
        EXPECT_EQ(sparks->GetComponent<ParticleEmitter>()->CurrentType, EmitterShape::SPHERE);

        Entity* rock = FindEntity("Rock");
        ASSERT_NE(rock, nullptr);
        ASSERT_TRUE(std::holds_alternative<PolygonShape>(rock->GetComponent<Collision>()->Collider));
        EXPECT_EQ(std::get<PolygonShape>(rock->GetComponent<Collision>()->Collider).Vertices.size(), 4u);

        // Both agents of the scene joined the navigation grid.
        auto& agents = Vantor::AI::g_GridMesh->agents;
        // Counting, not just finding: each agent must appear exactly once, so a duplicate entry on
        // the grid also fails.
        EXPECT_EQ(std::count(agents.begin(), agents.end(), hero->ID), 1);
        EXPECT_EQ(std::count(agents.begin(), agents.end(), FindEntity("Minion")->ID), 1);
    }

    // Materials are registered under their names, with textures resolved to full paths inside the
    // project copy.
    TEST_F(DefaultProject, MaterialsAndTheirTextures)
    {
        Load();
        const std::vector<std::string> names{"Bolt",   "Boss", "BossMarker",       "DEFAULT", "Fireball",
                                             "Ground", "Hero", "PARTICLE_DEFAULT", "Spark"};
        std::vector<std::string> registered;
        // Walks the registry in its own order; the expected list is sorted, unlike the project's
        // list of names.
        for (const auto& [name, material] : Materials::Registry())
            registered.push_back(name);
        EXPECT_EQ(registered, names);

        gv::Material* fallback = Materials::Get("DEFAULT");
        ASSERT_NE(fallback, nullptr);
        ASSERT_NE(fallback->AlbedoMap, nullptr);
        // Texture names are full paths: folder, then "res/", then the file.
        EXPECT_EQ(fallback->AlbedoMap->name, m_Folder + "res/white.png");
        // The fallback's albedo texture has been given a texture container.
        EXPECT_NE(fallback->AlbedoMap->container, nullptr);
        EXPECT_EQ(fallback->EmissiveMap->name, m_Folder + "res/black.png");
        EXPECT_EQ(fallback->NormalMap->name, m_Folder + "res/normal.png");

        // One row per material: its texture files and the scalar values the project file gives it.
        struct Case
        {
            const char* Name;
            const char* Albedo;
            const char* Emissive;
            float Roughness, Metalness, Emissivity, Transparency;
            bool IsTransparent, CastShadow;
        };
        // Every float here is a binary fraction such as 0.875 or 0.75, so EXPECT_EQ compares exact
        // values with no rounding.
        const Case cases[] = {
            {"Ground", "ground.png", "black.png", 0.875f, 0.0f, 0.0f, 1.0f, false, true},
            {"Hero", "hero.png", "black.png", 0.5f, 0.25f, 0.0f, 1.0f, true, true},
            {"Bolt", "bolt.png", "bolt.png", 0.5f, 0.5f, 2.0f, 1.0f, true, false},
            {"Spark", "spark.png", "spark.png", 0.5f, 0.5f, 4.0f, 0.75f, true, false},
        };
        for (const Case& c : cases)
        {
            // Labels any failure inside the loop with the material's name.
            SCOPED_TRACE(c.Name);
            gv::Material* material = Materials::Get(c.Name);
            ASSERT_NE(material, nullptr);
            ASSERT_NE(material->AlbedoMap, nullptr);
            EXPECT_EQ(material->AlbedoMap->name, m_Folder + "res/" + c.Albedo);
            ASSERT_NE(material->EmissiveMap, nullptr);
            EXPECT_EQ(material->EmissiveMap->name, m_Folder + "res/" + c.Emissive);
            // A material without its own normal map shares the fallback's texture object, compared
            // by pointer.
            EXPECT_EQ(material->NormalMap, fallback->NormalMap);
            EXPECT_EQ(material->Roughness, c.Roughness);
            EXPECT_EQ(material->Metalness, c.Metalness);
            // The material's Emissive field holds the emissivity strength, for example 4.0 for
            // Spark.
            EXPECT_EQ(material->Emissive, c.Emissivity);
            EXPECT_EQ(material->Transparency, c.Transparency);
            EXPECT_EQ(material->IsTransparent, c.IsTransparent);
            EXPECT_EQ(material->CastShadow, c.CastShadow);
        }
        // The particle manager's default material is the registered PARTICLE_DEFAULT entry, not a
        // separate copy.
        EXPECT_EQ(Vantor::ECS::g_ParticleManager->DefaultMaterial, Materials::Get("PARTICLE_DEFAULT"));
    }

    // Sound entries, typed global variables, camera settings and grid layout as read from the
    // project file.
    TEST_F(DefaultProject, SoundsVariablesCameraAndGrid)
    {
        Load();
        auto& sounds = *Vantor::Audio::g_SoundManager;
        // The sample sounds come first; the game's cues follow (the game's tests check them).
        ASSERT_GE(sounds.SoundNames.size(), 2u);
        EXPECT_EQ(sounds.SoundNames[0], "Hit");
        EXPECT_EQ(sounds.SoundNames[1], "Theme");
        // Each sample file must appear once, so a file registered twice fails the count.
        EXPECT_EQ(std::count(sounds.SoundFiles.begin(), sounds.SoundFiles.end(), m_Folder + "Sounds/hit.wav"), 1);
        EXPECT_EQ(std::count(sounds.SoundFiles.begin(), sounds.SoundFiles.end(), m_Folder + "Sounds/theme.wav"), 1);
        // Names and files are kept side by side, one file per name.
        EXPECT_EQ(sounds.SoundFiles.size(), sounds.SoundNames.size());
        const auto& hit = Vantor::Audio::g_AudioEngine->Sounds.at(sounds.SoundIDs.at("Hit"))->Entry;
        EXPECT_EQ(hit.FilePath, fs::path(m_Folder) / "Sounds" / "hit.wav");
        EXPECT_EQ(hit.SoundBus, "SFX");
        EXPECT_TRUE(hit.Is3D);
        EXPECT_FALSE(hit.IsLooped);
        // Hit is preloaded, while Theme is streamed and not preloaded.
        EXPECT_TRUE(hit.IsPreloaded);
        const auto& theme = Vantor::Audio::g_AudioEngine->Sounds.at(sounds.SoundIDs.at("Theme"))->Entry;
        EXPECT_EQ(theme.SoundBus, "BGM");
        EXPECT_TRUE(theme.IsLooped);
        EXPECT_TRUE(theme.IsStreaming);
        EXPECT_FALSE(theme.IsPreloaded);

        using Vantor::PinType;
        using Vantor::VariableData;
        // One global variable: its name and the value it must hold, with the value's type.
        struct Case
        {
            const char* Name;
            VariableData Expected;
        };
        const Case cases[] = {
            {"GodMode", VariableData(false)},
            {"Lives", VariableData(uint8_t{3})},
            {"Score", VariableData(int32_t{0})},
            {"Seed", VariableData(int64_t{1234567890123})},
            {"PlayerSpeed", VariableData(6.5f)},
            {"PlayerName", VariableData("Orlinde")},
            {"CameraOffset", VariableData(vek::Vector2<float>{0.0f, 12.0f})},
            {"SpawnPoint", VariableData(vek::Vector3<float>{0.0f, 0.5f, 0.0f})},
            {"Tint", VariableData(vek::Vector4<float>{1.0f, 0.75f, 0.5f, 1.0f})},
        };
        // The sample variables, then the game's own fourteen (the game's tests check them).
        EXPECT_EQ(Vantor::g_VariableManager->GlobalVariables.size(), std::size(cases) + 14);
        for (const Case& c : cases)
        {
            SCOPED_TRACE(c.Name);
            const VariableData* value = Vantor::g_VariableManager->GetGlobalVariable(c.Name);
            ASSERT_NE(value, nullptr);
            // The type is compared on its own, so a value stored with a different type fails here
            // even if the numbers match.
            EXPECT_EQ(value->Type, c.Expected.Type);
            EXPECT_TRUE(value->Value == c.Expected.Value);
        }

        const auto& camera = *Vantor::Graphics::g_Camera;
        EXPECT_EQ(camera.Mode, Vantor::Graphics::CameraMode::PERSPECTIVE);
        // These are exact binary fractions as well, so equality holds without a tolerance.
        EXPECT_EQ(camera.Aspect, 1.75f);
        EXPECT_EQ(camera.FOV, 45.0f);
        EXPECT_EQ(camera.NearClip, 0.5f);
        EXPECT_EQ(camera.FarClip, 500.0f);
        EXPECT_EQ(camera.Position, glm::vec3(0.0f, 16.0f, 12.0f));
        // Only the x and w parts of the orientation are checked.
        EXPECT_EQ(camera.Orientation.x, 0.5f);
        EXPECT_EQ(camera.Orientation.w, 0.875f);
        EXPECT_EQ(camera.vignette_radius, 96.0f);
        EXPECT_EQ(camera.fogColor, glm::vec3(0.5f, 0.625f, 0.75f));
        EXPECT_EQ(camera.fog_density, 0.015625f);
        EXPECT_EQ(camera.HDR_eyeAdaptation, 0.125f);
        EXPECT_EQ(camera.HDR_eyeThreshold, 0.25f);
        EXPECT_EQ(camera.HDR_whitePoint, 2.0f);
        // The matrices already follow the file: the frame that loads the
        // project draws with them. The camera position maps to the origin.
        const glm::vec4 eye = camera.viewMatrix * glm::vec4(camera.Position, 1.0f);
        // Allows 1e-5 for float rounding in the matrix product.
        EXPECT_NEAR(glm::length(glm::vec3(eye)), 0.0f, 1e-5f);

        const auto& grid = *Vantor::AI::g_GridMesh;
        // Thirty-two cells, each twice the half size of 0.5, span 32 units, so a grid starting at
        // -16 reaches 16 on both axes.
        EXPECT_EQ(grid.position.x, -16.0f);
        EXPECT_EQ(grid.position.z, -16.0f);
        EXPECT_EQ(grid.cellHalfSize.x, 0.5f);
        EXPECT_EQ(grid.rows, 32);
        EXPECT_EQ(grid.columns, 32);
        // Cells form a nested vector, 32 by 32.
        ASSERT_EQ(grid.cells.size(), 32u);
        EXPECT_EQ(grid.cells[0].size(), 32u);
    }

    // Prefabs are loaded as templates kept out of the systems, and animation groups are read from
    // the project's animation files.
    TEST_F(DefaultProject, PrefabAndAnimationGroup)
    {
        Load();
        auto& prefabs = *Vantor::g_PrefabManager;
        // One prefab per file of the project's prefab folder.
        const auto prefabFiles =
            std::distance(fs::directory_iterator(m_File.parent_path() / "Prefabs"), fs::directory_iterator());
        ASSERT_EQ(prefabs.Prefabs.size(), static_cast<size_t>(prefabFiles));
        // Looks up the template by name.
        Vantor::ECS::Entity* bolt = prefabs.GetPrefab("Bolt");
        ASSERT_NE(bolt, nullptr);
        EXPECT_EQ(bolt->Name, "Bolt");
        ASSERT_NE(bolt->GetComponent<Vantor::ECS::Projectile>(), nullptr);
        EXPECT_EQ(bolt->GetComponent<Vantor::ECS::Projectile>()->LifeSpan, 2.0f);
        ASSERT_NE(bolt->GetComponent<Vantor::ECS::Sprite>(), nullptr);
        EXPECT_EQ(bolt->GetComponent<Vantor::ECS::Sprite>()->Material, Materials::Get("Bolt"));
        // The template stays out of every system.
        bool drawn = false;
        // Searches the systems for the sprite system and checks whether the template's id is among
        // its entities.
        for (auto* system : Vantor::ECS::g_ECSManager->GetSystems())
            if (auto* sprites = dynamic_cast<Vantor::ECS::SpriteSystem*>(system))
                drawn = sprites->Entities.count(bolt->ID) != 0;
        EXPECT_FALSE(drawn);

        auto& groups = Vantor::System::g_AnimationManager->AnimationGroups;
        // One group per file of the project's animation folder.
        const auto groupFiles =
            std::distance(fs::directory_iterator(m_File.parent_path() / "Animations"), fs::directory_iterator());
        ASSERT_EQ(groups.size(), static_cast<size_t>(groupFiles));
        // Groups are keyed by id, so the Hero group is found by its Name field.
        const auto hero =
            std::find_if(groups.begin(), groups.end(), [](const auto& entry) { return entry.second.Name == "Hero"; });
        ASSERT_NE(hero, groups.end());
        const Vantor::AnimationGroup& group = hero->second;
        EXPECT_EQ(group.Name, "Hero");
        ASSERT_EQ(group.Animations.size(), 2u);
        EXPECT_EQ(group.Animations[0].Name, "Idle");
        EXPECT_EQ(group.Animations[1].Name, "Hurt");
        EXPECT_EQ(group.Animations[0].Frames.size(), 2u);
        // A duration of 250 per frame, as given in the group's file.
        EXPECT_EQ(group.Animations[0].Frames[0].FrameDuration, 250.0f);
        // The second frame of Hurt is the one marked as flipped.
        EXPECT_TRUE(group.Animations[1].Frames[1].Flipped);
        EXPECT_EQ(group.Animations[0].Material, Materials::Get("Hero"));
    }

    // Loading the project again frees everything the last load registered:
    // every entity (its prefab templates with its scene's), its blueprints
    // with the blueprint and element ids they held, its global variables and
    // its animation groups.
    // What one load holds stays the same over 500 loads in one run (the ids
    // alone would run out after some 35 if a load kept the last one's), and
    // the templates keep their own names.
    TEST_F(DefaultProject, LoadingItAgainFreesEverythingOfTheLastLoad)
    {
        Vantor::ECS::EntityManager& entities = Vantor::ECS::g_ECSManager->GetEntityManager();
        Vantor::BlueprintManager& blueprints = *Vantor::g_BlueprintManager;
        Vantor::System::AnimationManager& animations = *Vantor::System::g_AnimationManager;
        // Taken before Load, so whatever the fixture already holds is not counted against the
        // project.
        const uint32_t before = entities.LivingCount();
        Load();
        const uint32_t living = entities.LivingCount();
        const size_t prefabs = Vantor::g_PrefabManager->Prefabs.size();
        const size_t blueprintIds = blueprints.BlueprintIDs.UsedIDs.size();
        const size_t elementIds = blueprints.ElementIDs.UsedIDs.size();
        const size_t groups = animations.AnimationGroups.size();
        const size_t globals = Vantor::g_VariableManager->GlobalVariables.size();
        // Registries a load fills that a reload of the same project refills
        // in place (by name): they must not grow either.
        auto registered = [] {
            return std::vector<size_t>{Materials::Registry().size(), Textures::Registry().size(),
                                       Vantor::Audio::g_SoundManager->SoundIDs.size(),
                                       Vantor::Audio::g_SoundManager->SoundFiles.size(),
                                       Vantor::Audio::g_AudioEngine->Sounds.size()};
        };
        const std::vector<size_t> resources = registered();
        ASSERT_GT(prefabs, 0u);
        // More entities live than the prefab templates alone, so the scene's entities are counted
        // too.
        ASSERT_GT(living, before + prefabs);
        ASSERT_GT(blueprintIds, 0u);
        // One blueprint per used blueprint id.
        ASSERT_EQ(blueprints.Blueprints.size(), blueprintIds);
        ASSERT_GT(elementIds, 0u);
        ASSERT_GT(groups, 0u);
        ASSERT_GT(globals, 0u);
        // Loads 2 to 500 are 499 reloads, each checked against the first load.
        for (int load = 2; load <= 500; ++load)
        {
            // Clearing the log each time means every check below sees only that load's messages.
            VantorTest::Log().Clear();
            ASSERT_TRUE(Manager().LoadProject(m_File));
            ASSERT_EQ(VantorTest::Log().Messages(spdlog::level::err), std::vector<std::string>{}) << "load " << load;
            // The only warning allowed per load is the known scene name one.
            ASSERT_EQ(Warnings(), std::vector<std::string>{SceneNameWarning}) << "load " << load;
            ASSERT_EQ(entities.LivingCount(), living) << "load " << load;
            ASSERT_EQ(blueprints.BlueprintIDs.UsedIDs.size(), blueprintIds) << "load " << load;
            ASSERT_EQ(blueprints.Blueprints.size(), blueprintIds) << "load " << load;
            ASSERT_EQ(blueprints.ElementIDs.UsedIDs.size(), elementIds) << "load " << load;
            ASSERT_EQ(animations.AnimationGroups.size(), groups) << "load " << load;
            ASSERT_EQ(Vantor::g_VariableManager->GlobalVariables.size(), globals) << "load " << load;
            // All five registry sizes are compared at once as a vector.
            ASSERT_EQ(registered(), resources) << "load " << load;
        }
        EXPECT_EQ(Vantor::g_PrefabManager->Prefabs.size(), prefabs);
        EXPECT_NE(Vantor::g_PrefabManager->GetPrefab("Bolt"), nullptr);
        // No numbered copy such as "Bolt1" appears, so the template kept its own name.
        EXPECT_EQ(Vantor::g_PrefabManager->GetPrefab("Bolt1"), nullptr);
    }

    // Another project replaces what Orlinde registered: its blueprints go with
    // every blueprint and element id (handed out from 1 again), its script
    // variables with the values a play gave them, its animation groups (their
    // ids are not handed out again). Loading Orlinde again reads its variables
    // from the file, not from what the last play left.
    TEST_F(DefaultProject, AnotherProjectKeepsNothingOfItsBlueprintsVariablesOrGroups)
    {
        Load();
        Vantor::BlueprintManager& blueprints = *Vantor::g_BlueprintManager;
        Vantor::VariableManager& variables = *Vantor::g_VariableManager;
        Vantor::System::AnimationManager& animations = *Vantor::System::g_AnimationManager;
        ASSERT_NE(blueprints.GetBlueprintID("PlayerScript"), Vantor::NULL_BLUEPRINT);
        const size_t globals = variables.GlobalVariables.size();
        ASSERT_NE(variables.GetGlobalVariable("Score"), nullptr);
        // Changed as a play would, so the reload further down can show the value is read again
        // from the file, where it is 0.
        variables.GetGlobalVariable("Score")->Value = int32_t{99};
        // Adds a local variable so the test can check that loading another project clears local
        // variables too.
        variables.CreateLocalVariable(Vantor::VariableData(int32_t{3}), 7, "Ammo");
        ASSERT_FALSE(variables.LocalVariables.empty());
        // The animation id counter before switching projects; it must not be rewound.
        const uint32_t nextGroup = animations.NextID;
        ASSERT_GT(nextGroup, 0u);

        // A minimal second project written by the fixture's helper.
        const fs::path other = WriteProject(m_Dir / "Q", "Q", {"B"}, "B", "B");
        VantorTest::Log().Clear();
        ASSERT_TRUE(Manager().LoadProject(other));
        EXPECT_TRUE(blueprints.Blueprints.empty());
        EXPECT_EQ(blueprints.GetBlueprintID("PlayerScript"), Vantor::NULL_BLUEPRINT);
        EXPECT_TRUE(blueprints.BlueprintIDs.UsedIDs.empty());
        EXPECT_TRUE(blueprints.ElementIDs.UsedIDs.empty());
        EXPECT_TRUE(variables.GlobalVariables.empty());
        EXPECT_TRUE(variables.LocalVariables.empty());
        EXPECT_TRUE(animations.AnimationGroups.empty());
        // Group ids keep counting from where they were, so ids from Orlinde's groups are not
        // handed out again.
        EXPECT_EQ(animations.NextID, nextGroup);
        // Giving the ids back all at once logs no line per id.
        const auto info = VantorTest::Log().Messages(spdlog::level::info);
        // rfind with position 0 only matches at the start, so this counts lines beginning with
        // "Retrieved ID".
        EXPECT_EQ(std::count_if(info.begin(), info.end(),
                                [](const std::string& line) { return line.rfind("Retrieved ID", 0) == 0; }),
                  0);
        // After the pools are emptied, the first id each one hands out is 1.
        EXPECT_EQ(blueprints.BlueprintIDs.GenerateID(), 1u);
        EXPECT_EQ(blueprints.ElementIDs.GenerateID(), 1u);
        // The two ids just drawn are undone with Reset before Orlinde is loaded again.
        blueprints.BlueprintIDs.Reset();
        blueprints.ElementIDs.Reset();

        ASSERT_TRUE(Manager().LoadProject(m_File));
        EXPECT_EQ(variables.GlobalVariables.size(), globals);
        ASSERT_NE(variables.GetGlobalVariable("Score"), nullptr);
        // The value is back to the file's 0 even though it was set to 99 before the switch.
        EXPECT_TRUE(variables.GetGlobalVariable("Score")->Value == Vantor::VariableData(int32_t{0}).Value);
        EXPECT_NE(blueprints.GetBlueprintID("PlayerScript"), Vantor::NULL_BLUEPRINT);
        // New group ids start at or after the saved counter, so the counter must have grown by at
        // least the number of groups loaded.
        EXPECT_GE(animations.NextID, nextGroup + animations.AnimationGroups.size());
    }

    // The editor's project list names the default project.
    TEST_F(DefaultProject, StartUpReadsTheEditorsProjectList)
    {
        // A working folder laid out like the editor's, with the project list copied from the
        // source tree.
        const fs::path work = m_Dir / "Editor";
        fs::create_directories(work / "data");
        fs::copy_file(fs::path(VantorTest::SourceDir()) / "Editor" / "data" / "ProjectList.json",
                      work / "data" / "ProjectList.json");
        // A non-default roughness shows that the saved file takes the material's values in memory.
        gv::Material* fallback = Materials::Create("DEFAULT");
        fallback->Roughness = 0.25f;
        VantorTest::Log().Clear();

        // Load reads "data/" relative to the working directory, so the directory is switched for
        // the call and restored afterwards.
        const fs::path previous = fs::current_path();
        fs::current_path(work);
        Manager().Load();
        fs::current_path(previous);

        EXPECT_TRUE(Warnings().empty()) << ::testing::PrintToString(Warnings());
        ASSERT_EQ(Manager().ProjectList.size(), 1u);
        EXPECT_EQ(Manager().ProjectList[0].Name, "Orlinde");
        // The path is kept relative, exactly as the list gives it.
        EXPECT_EQ(Manager().ProjectList[0].Path, fs::path("../Orlinde/Orlinde.json"));
        EXPECT_EQ(Manager().DefaultMaterials, (std::vector<std::string>{"DEFAULT"}));
        // Exact text match, including indentation, key order and the roughness of 0.25 set above.
        EXPECT_EQ(ReadFile(work / "data" / "Materials" / "DEFAULT.json"), "{\n"
                                                                          "    \"Material\": {\n"
                                                                          "        \"Name\": \"DEFAULT\",\n"
                                                                          "        \"Default File\": true,\n"
                                                                          "        \"Transparency\": 1.0,\n"
                                                                          "        \"Emissive\": 0.0,\n"
                                                                          "        \"Roughness\": 0.25,\n"
                                                                          "        \"Metalness\": 0.5,\n"
                                                                          "        \"Cast Shadow\": true\n"
                                                                          "    }\n"
                                                                          "}");
        const auto info = VantorTest::Log().Messages(spdlog::level::info);
        // The saved line names the canonical folder path, and it must be logged exactly once.
        EXPECT_EQ(Count(info, "DEFAULT saved to " + (fs::canonical(work) / "data" / "Materials").string()), 1u);
    }
}
