/*
 * Exercises the project manager's LoadProject against project folders written to disk by the
 * shared support helpers. After each load it inspects the globals the load rebuilds: the current
 * project, the entity pool's layers and entities, the material and texture registries, prefabs,
 * animation groups and the particle manager. Each test writes one or more projects under its own
 * m_Dir, loads them, and compares the warning log with an exact list of expected messages. The log
 * is cleared just before the step being checked, and the order of the messages is part of each
 * expectation. The LoadProject fixture adds an engine start-up step and a way to extend a
 * project's material list.
 */
#include "support/ProjectTestSupport.h"

#include <functional>
#include <set>

#include "Platform/OpenGL/SparseBindlessTextureArray.h"
#include "Vantor/Animation/AnimationManager.h"
#include "Vantor/ECS/Components/Components.h"
#include "Vantor/ECS/ParticleManager.h"
#include "Vantor/EntityPool/EntityPool.h"
#include "Vantor/Graphics/Material.h"
#include "Vantor/Prefab/PrefabManager.h"
#include "Vantor/ResourceManager/ResourceManager.h"
#include "Vantor/Scene/Scene.h"
#include "Vantor/Utilities/TypeName.h"

namespace ProjectTest
{
    namespace
    {
        using Materials = Vantor::System::ResourceManager<gv::Material, std::string>;
        using Textures = Vantor::System::ResourceManager<gv::SBTexture2D, std::string>;

        // Tests that need the engine's own registrations call StartUp first. The other tests see
        // only what their loaded projects register.
        class LoadProject : public ProjectFixture
        {
        protected:
            // What the engine has registered before the first project: the
            // renderer's "DEFAULT" with the three images of "../res", the
            // project manager's Load, then the particles' "PARTICLE_DEFAULT".
            void StartUp()
            {
                EngineStartUp(m_Dir);
                // Clearing here keeps the start-up's own warnings out of the lists the tests
                // compare.
                VantorTest::Log().Clear();
            }

            // Adds materials named Rock and Sand (with the project's images) to
            // a project written by WriteProject.
            static void AddMaterials(const fs::path& folder, const std::vector<std::string>& names)
            {
                // Each entry starts with its own ", " because it is spliced in after the DEFAULT
                // entry that is already in the list.
                std::string list;
                for (const std::string& name : names)
                    list += R"(, {"Metadata": {"Name": ")" + name + R"("}, "Material": {"Albedo Map": "white.png", )"
                            R"("Emissive Map": "black.png", "Normal Map": "normal.png", "Transparency": 1.0, )"
                            R"("Emissive": 0.0, "Roughness": 0.5, "Metalness": 0.5, "Is Transparent": false, )"
                            R"("Cast Shadow": true}})";
                std::string text = ReadFile(folder / "Materials" / "_materials.json");
                // The file written by WriteProject ends in "]}" with no trailing newline, so
                // size() - 2 falls just inside the Materials array. For {"Rock", "Sand"} the array
                // becomes [DEFAULT, Rock, Sand].
                text.insert(text.size() - 2, list);
                WriteFile(folder / "Materials" / "_materials.json", text);
            }
        };
    }

    // A file that is not a project is refused before anything is touched:
    // the open project, its scene's entities and every registry stay.
    TEST_F(LoadProject, ARefusedFileChangesNothing)
    {
        // Project P with scene A is loaded first, so there is a live state (scene entity "a", its
        // layer, the DEFAULT material) to compare against after every refused load.
        ASSERT_TRUE(Manager().LoadProject(WriteProject(m_Dir / "P", "P", {"A"}, "A", "A")));
        // Besides a missing file, the cases are a file with no Metadata block, a file whose Type
        // is not Project, and a directory that only carries a .json name.
        WriteFile(m_Dir / "NoMetadata.json", R"({"Project": {}})");
        WriteFile(m_Dir / "Layer.json", R"({"Metadata": {"Type": "Layer", "Index": 0}, "Entities": []})");
        fs::create_directories(m_Dir / "Folder.json");

        // These snapshots are compared by identity, not value: the same Project object, the same
        // DEFAULT material and albedo texture pointers, and the same entity ID must survive each
        // refused load.
        Vantor::System::Project* project = &Current();
        const auto materials = Materials::Registry().size();
        gv::Material* fallback = Materials::Get("DEFAULT");
        gv::SBTexture2D* white = fallback->AlbedoMap;
        const auto layers = LayerNames();
        Vantor::ECS::Entity* entity = FindEntity("a");
        ASSERT_NE(entity, nullptr);
        const auto id = entity->ID;

        // Case paths are built by plain concatenation, so they name the files written above only
        // if m_Dir's text ends in a separator.
        const std::string dir = m_Dir.string();
        struct Case
        {
            std::string Path;
            std::vector<std::string> Warnings;
        };
        // A missing file and a directory produce the same three warnings, since neither can be
        // read. A readable file gets past reading and is refused only at the Type check.
        const Case cases[] = {
            {dir + "Missing.json",
             {"JsonSerialzier::GetJson - path : " + dir + "Missing.json does not exist!", Missing("Type", "std::string"),
              "Corrupted file: Type == Empty at " + dir + "Missing.json"}},
            {dir + "NoMetadata.json",
             {Missing("Type", "std::string"), "Corrupted file: Type == Empty at " + dir + "NoMetadata.json"}},
            {dir + "Layer.json", {"Corrupted file: Type == Layer at " + dir + "Layer.json"}},
            {dir + "Folder.json",
             {"JsonSerialzier::GetJson - path : " + dir + "Folder.json does not exist!", Missing("Type", "std::string"),
              "Corrupted file: Type == Empty at " + dir + "Folder.json"}},
        };
        for (const Case& c : cases)
        {
            SCOPED_TRACE(c.Path);
            // The log is cleared per case, so each comparison sees the warnings of one load only.
            VantorTest::Log().Clear();
            EXPECT_FALSE(Manager().LoadProject(c.Path));
            EXPECT_EQ(Warnings(), c.Warnings);
            EXPECT_EQ(&Current(), project);
            EXPECT_EQ(Materials::Registry().size(), materials);
            EXPECT_EQ(Materials::Get("DEFAULT"), fallback);
            EXPECT_EQ(fallback->AlbedoMap, white);
            EXPECT_EQ(LayerNames(), layers);
            // This is an ASSERT rather than an EXPECT because the next line dereferences the
            // result.
            ASSERT_NE(FindEntity("a"), nullptr);
            EXPECT_EQ(FindEntity("a")->ID, id);
        }
    }

    // The editor's built-in path is a Windows path relative to "Editor/".
    TEST_F(LoadProject, AWindowsPathNamesTheProjectAndItsFolder)
    {
        // The project is written through the absolute m_Dir path before the working directory
        // moves.
        WriteProject(m_Dir / "Orlinde", "Orlinde", {"A"}, "A", "A");
        // The guard moves the working directory into m_Dir/Editor, so "..\\Orlinde" reaches the
        // project written beside it.
        VantorTest::WorkingDirectory editor(m_Dir / "Editor");
        ASSERT_TRUE(Manager().LoadProject("..\\Orlinde\\Orlinde.json"));
        EXPECT_EQ(Current().Name, "Orlinde");
        // The backslashes come back as forward slashes, and the folder keeps its relative form
        // with a trailing separator. The scene path on the next line is built from that folder.
        EXPECT_EQ(Current().Folder.string(), "../Orlinde/");
        EXPECT_EQ(Current().CurrentScene->Path, fs::path("../Orlinde/Scenes/A"));
        EXPECT_EQ(Warnings(), std::vector<std::string>{SceneRead});
    }

    // A project file without Textures and Materials lists falls back on the names the engine
    // registered at start-up, with one warning for each missing list, while its Version is still
    // read.
    TEST_F(LoadProject, AProjectWithoutListsKeepsTheEnginesNames)
    {
        // Start-up runs inside m_Dir/Editor, the directory against which the relative "../res"
        // names it registers are written.
        VantorTest::WorkingDirectory editor(m_Dir / "Editor");
        StartUp();
        const fs::path file = WriteProject(m_Dir / "P", "P", {"A"}, "A", "A");
        // This overwrites the file WriteProject made, dropping its Textures and Materials lists
        // and raising Version from 2.0 to 3.0.
        WriteFile(file, R"({"Metadata": {"Type": "Project"}, "Project": {"Version": 3.0, "CurrentScene": "A", )"
                        R"("BeginScene": "A"}})");
        ASSERT_TRUE(Manager().LoadProject(file));
        // The engine's "../res/" images appear here by bare file name, in the same order as
        // Manager().DefaultTextures.
        EXPECT_EQ(Current().Textures, (std::vector<std::string>{"black.png", "blue.png", "white.png"}));
        EXPECT_EQ(Current().Materials, (std::vector<std::string>{"DEFAULT"}));
        EXPECT_EQ(Vantor::System::g_ProjectVersion, 3.0);
        EXPECT_EQ(Warnings(), (std::vector<std::string>{"JsonReader::Vector - Unable to find identifier Textures",
                                                        "JsonReader::Vector - Unable to find identifier Materials",
                                                        SceneRead}));
    }

    // Loading a second project destroys the first one's entities first, its
    // prefab templates with its scene's, and everything kept across the
    // change points at the new registries.
    TEST_F(LoadProject, ASecondProjectLeavesNoPointerIntoTheEmptiedRegistries)
    {
        VantorTest::WorkingDirectory editor(m_Dir / "Editor");
        StartUp();
        // This pointer is kept to show later that the engine's textures survive the change of
        // project as the same objects.
        gv::SBTexture2D* engineWhite = Textures::Get("../res/white.png");
        ASSERT_NE(engineWhite, nullptr);
        EXPECT_EQ(Manager().DefaultTextures,
                  (std::vector<std::string>{"../res/black.png", "../res/blue.png", "../res/white.png"}));

        const fs::path p = WriteProject(m_Dir / "P", "P", {"A"}, "A", "A");
        // P defines Rock and Sand but Q only Rock, so after the switch one material can be matched
        // by name and the other cannot.
        AddMaterials(m_Dir / "P", {"Rock", "Sand"});
        const fs::path q = WriteProject(m_Dir / "Q", "Q", {"B"}, "B", "B");
        AddMaterials(m_Dir / "Q", {"Rock"});
        ASSERT_TRUE(Manager().LoadProject(p));
        ASSERT_NE(FindEntity("a"), nullptr);
        // This count includes P's layer LA and its entity "a".
        const uint32_t livingWithP = Vantor::ECS::g_ECSManager->GetEntityManager().LivingCount();

        // Kept across the change: an entity held outside the scene. A prefab
        // template and an animation group are the project's: they go.
        using namespace Vantor::ECS;
        auto& prefabs = *Vantor::g_PrefabManager;
        // The template gets the three component kinds that hold a material: Sprite (Rock), the
        // Health bar sprite (Sand) and ParticleEmitter (Rock).
        Entity* boulder = prefabs.GetPrefab(prefabs.CreatePrefab(std::string("Boulder")));
        ASSERT_NE(boulder, nullptr);
        Sprite sprite;
        sprite.Material = Materials::Get("Rock");
        boulder->AddComponent(sprite);
        Health health;
        health.barSprite.Material = Materials::Get("Sand");
        boulder->AddComponent(health);
        ParticleEmitter emitter;
        emitter.Material = Materials::Get("Rock");
        boulder->AddComponent(emitter);
        g_ECSManager->DisableEntity(boulder->ID);

        auto& animations = *Vantor::System::g_AnimationManager;
        // The group's two animations point at Sand and Rock, so both would be left pointing at P's
        // materials if the group outlived the project.
        const auto walk = animations.CreateAnimationGroup("Walk");
        animations.AnimationGroups.at(walk).AddAnimation("Sand");
        animations.AnimationGroups.at(walk).AddAnimation("Rock");
        animations.AnimationGroups.at(walk).Animations[0].Material = Materials::Get("Sand");
        animations.AnimationGroups.at(walk).Animations[1].Material = Materials::Get("Rock");

        // This entity is built outside the pool and given copies of the same three components. It
        // is what the switch must keep and rebind.
        Entity held("Held");
        held.AddComponent(sprite);
        held.AddComponent(health);
        held.AddComponent(emitter);

        VantorTest::Log().Clear();
        ASSERT_TRUE(Manager().LoadProject(q));
        EXPECT_EQ(Warnings(), std::vector<std::string>{SceneRead});

        // Only the new scene's entities are in the world.
        EXPECT_EQ(LayerNames(), std::vector<std::string>{"LB"});
        EXPECT_EQ(FindEntity("a"), nullptr);
        EXPECT_NE(FindEntity("b"), nullptr);
        // The held entity came on top of the scene's two; the template went.
        EXPECT_EQ(Vantor::ECS::g_ECSManager->GetEntityManager().LivingCount(), livingWithP + 1);
        EXPECT_EQ(prefabs.GetPrefab("Boulder"), nullptr);

        // Rock is looked up again because it is now Q's material, built from Q's images. Held's
        // Sprite and ParticleEmitter point at it, while the Health bar's Sand has no match in Q
        // and is left null.
        gv::Material* rock = Materials::Get("Rock");
        ASSERT_NE(rock, nullptr);
        EXPECT_EQ(Materials::Get("Sand"), nullptr);
        EXPECT_EQ(held.GetComponent<Health>()->barSprite.Material, nullptr);
        EXPECT_EQ(held.GetComponent<ParticleEmitter>()->Material, rock);
        EXPECT_FALSE(animations.HasAnimationGroup(walk));
        EXPECT_TRUE(animations.AnimationGroups.empty());
        EXPECT_EQ(held.GetComponent<Sprite>()->Material, rock);
        EXPECT_EQ(rock->AlbedoMap->name, (m_Dir / "Q" / "res" / "white.png").string());

        // The engine's own images stay, and its particle material exists again
        // (the project defines none) with them.
        EXPECT_EQ(Textures::Get("../res/white.png"), engineWhite);
        // P's copy of white.png is no longer in the texture registry.
        EXPECT_EQ(Textures::Get((m_Dir / "P" / "res" / "white.png").string()), nullptr);
        // Q's material list has no PARTICLE_DEFAULT, so the material is rebuilt from the engine's
        // defaults: its white image and a roughness of 0.5.
        gv::Material* particles = Materials::Get("PARTICLE_DEFAULT");
        ASSERT_NE(particles, nullptr);
        EXPECT_EQ(Vantor::ECS::g_ParticleManager->DefaultMaterial, particles);
        EXPECT_EQ(particles->AlbedoMap, engineWhite);
        EXPECT_EQ(particles->Roughness, 0.5f);
    }

    // Faults in the settings files are reported one by one and the load goes
    // on to the scenes.
    TEST_F(LoadProject, FaultySettingsDoNotStopTheLoad)
    {
        const fs::path folder = m_Dir / "P";
        const fs::path file = WriteProject(folder, "P", {"A"}, "A", "A");
        // This grid section lacks "Columns", and only that missing key is warned about.
        WriteFile(folder / "Grid" / "Grid.json", R"({"Metadata": {"Type": "Grid"}, "Grid": {"Grid Position": )"
                                                 R"([0.0, 0.0, 0.0], "Cell Size": [1.0, 1.0], "Rows": 2}})");
        std::string materials = ReadFile(folder / "Materials" / "_materials.json");
        // This splices a bare 7 and a "Late" entry in after DEFAULT. The 7 yields a missing-Name
        // warning and ends the list, so Late is never registered and nothing is registered under
        // an empty name.
        materials.insert(materials.size() - 2, R"(, 7, {"Metadata": {"Name": "Late"}})");
        WriteFile(folder / "Materials" / "_materials.json", materials);
        // The sound file declares Type "Sound" where WriteProject writes "SoundMeta".
        WriteFile(folder / "Sounds" / "_sound_meta.json", R"({"Metadata": {"Type": "Sound"}, "Sounds": []})");
        // Removing the global-variables file and the Prefabs folder adds two more faults, one per
        // settings step.
        fs::remove(folder / "Blueprints" / "_var_meta.json");
        fs::remove_all(folder / "Prefabs");

        ASSERT_TRUE(Manager().LoadProject(file));
        const std::string base = Current().Folder.string();
        // The warnings follow the order in which the settings are read: grid, materials, sounds,
        // global variables, prefabs, then the scene. The empty type in "File Type -  Not Found!"
        // leaves two spaces.
        EXPECT_EQ(Warnings(),
                  (std::vector<std::string>{
                      Missing("Columns", "int"), Missing("Name", "std::string"),
                      "Project::LoadMaterial - Invalid structure in " + base +
                          "Materials/_materials.json: the rest of the list is skipped",
                      "File Type - Sound Not Found!",
                      "JsonSerialzier::GetJson - path : " + base + "Blueprints/_var_meta.json does not exist!",
                      Missing("Type", "std::string"), "File Type -  Not Found!",
                      "PrefabManager::Load - path : " + base + "Prefabs does not exists!", SceneRead}));
        EXPECT_NE(Materials::Get("DEFAULT"), nullptr);
        EXPECT_EQ(Materials::Get("Late"), nullptr);
        EXPECT_EQ(Materials::Get(""), nullptr);
        ASSERT_NE(Current().CurrentScene, nullptr);
        EXPECT_EQ(LayerNames(), std::vector<std::string>{"LA"});
    }

    // Each case writes a project with the given scene folders and current and begin names, then
    // alters it through Prepare. It then checks the warnings, the scene list, the folders on disk
    // and which scenes become current and begin.
    TEST_F(LoadProject, SceneScan)
    {
        struct Case
        {
            const char* Name;
            std::vector<std::string> Scenes;
            std::string Current, Begin;
            std::function<void(const fs::path& folder)> Prepare;
            std::vector<std::string> Warnings; // "{F}" is the project folder
            std::vector<std::string> SceneNames;
            std::string CurrentScene, BeginScene; // empty: none
        };
        auto none = [](const fs::path&) {};
        // With no scene folders, the load creates New_Scene and uses it for both roles. With an
        // unknown current name and an empty begin name, the first listed scene, A, takes both
        // roles.
        const Case cases[] = {
            {"AllFound", {"A", "B"}, "B", "A", none, {SceneRead}, {"A", "B"}, "B", "A"},
            {"EmptyScenes", {}, "A", "A", none,
             {"No Current Scene found in EmptyScenes: New Scene created", SceneRead,
              "No Start Scene found in EmptyScenes: New_Scene assigned as Start Scene"},
             {"New_Scene"}, "New_Scene", "New_Scene"},
            {"UnknownCurrentNoBegin", {"A", "B"}, "Gone", "", none,
             {"No Current Scene found in UnknownCurrentNoBegin: A assigned as Current Scene", SceneRead,
              "No Start Scene found in UnknownCurrentNoBegin: A assigned as Start Scene"},
             {"A", "B"}, "A", "A"},
            // A scene is a folder: a file beside the folders, of a folder's
            // stem too, is reported with the reason and passed over (after
            // the current scene is read), and no folder is made for it.
            {"FolderAndFile", {"A"}, "A", "A", [](const fs::path& f) { WriteFile(f / "Scenes" / "A.json", "{}"); },
             {SceneRead, "Project::Load() - Unable to create scene from path : {F}Scenes/A.json: Not a directory"},
             {"A"}, "A", "A"},
            {"UnusableStem", {"A"}, "A", "A", [](const fs::path& f) { WriteFile(f / "Scenes" / "..x", "{}"); },
             {SceneRead, "Project::Load() - Unable to create scene from path : {F}Scenes/..x: Not a directory"},
             {"A"}, "A", "A"},
            // A folder is read by its whole name, dots and all.
            {"DottedNames", {"A", "Level.2", "v1.0-final"}, "Level.2", "v1.0-final", none, {SceneRead},
             {"A", "Level.2", "v1.0-final"}, "Level.2", "v1.0-final"},
            // A folder whose name no scene may have is reported and passed
            // over: the mark of a deleted scene, the end of a save's temporary.
            {"RefusedNames", {"A"}, "A", "A",
             [](const fs::path& f) {
                 // Neither name may be a scene's, so both are refused even though they are real
                 // folders.
                 fs::create_directories(f / "Scenes" / "*A");
                 fs::create_directories(f / "Scenes" / ".saving");
             },
             {SceneRead,
              "Project::Load() - Unable to create scene from path : {F}Scenes/*A: a scene cannot be named \"*A\"",
              "Project::Load() - Unable to create scene from path : {F}Scenes/.saving: a scene cannot be named "
              "\".saving\""},
             {"A"}, "A", "A"},
            // Without its "Scenes" folder a project has nothing to play.
            {"NoScenesFolder", {}, "A", "A", [](const fs::path& f) { fs::remove_all(f / "Scenes"); },
             {"Project::Load() - Unable to open folder {F}Scenes"}, {}, "", ""},
        };
        for (const Case& c : cases)
        {
            SCOPED_TRACE(c.Name);
            // Each case has its own folder named after it, so folders left by earlier cases cannot
            // show up in this scan.
            const fs::path folder = m_Dir / c.Name;
            const fs::path file = WriteProject(folder, c.Name, c.Scenes, c.Current, c.Begin);
            c.Prepare(folder);
            // The load makes no folder but that of a scene it creates.
            const auto entries = [&folder] {
                std::set<std::string> names;
                std::error_code error;
                for (fs::directory_iterator it(folder / "Scenes", error), end; !error && it != end; it.increment(error))
                    names.insert(it->path().filename().string());
                return names;
            };
            // The expected set is what was there before plus every scene name the load reports.
            // For EmptyScenes that adds only New_Scene, and for NoScenesFolder nothing, so the
            // load must not recreate Scenes.
            std::set<std::string> made = entries();
            made.insert(c.SceneNames.begin(), c.SceneNames.end());
            VantorTest::Log().Clear();
            ASSERT_TRUE(Manager().LoadProject(file));
            EXPECT_EQ(entries(), made);

            std::vector<std::string> expected;
            for (std::string warning : c.Warnings)
            {
                // Only the first "{F}" is replaced, which is enough because each message holds at
                // most one. The replacement is the loaded project's folder, with its trailing
                // separator.
                if (auto at = warning.find("{F}"); at != std::string::npos)
                    warning.replace(at, 3, Current().Folder.string());
                expected.push_back(warning);
            }
            EXPECT_EQ(Warnings(), expected);
            EXPECT_EQ(Current().SceneNames, c.SceneNames);
            for (const std::string& scene : c.SceneNames)
                EXPECT_TRUE(fs::is_directory(folder / "Scenes" / scene)) << scene;
            // An empty expected name stands for no scene at all, so both pointers must be null.
            if (c.CurrentScene.empty())
            {
                EXPECT_EQ(Current().CurrentScene, nullptr);
                EXPECT_EQ(Current().BeginScene, nullptr);
                continue;
            }
            ASSERT_NE(Current().CurrentScene, nullptr);
            ASSERT_NE(Current().BeginScene, nullptr);
            EXPECT_EQ(Current().CurrentScene->Name, c.CurrentScene);
            EXPECT_EQ(Current().BeginScene->Name, c.BeginScene);
            // Right after a load, the scene to change to is the current one.
            EXPECT_EQ(Current().NextScene, Current().CurrentScene);
        }
    }
}
