#include "support/ProjectTestSupport.h"

#include <algorithm>
#include <functional>
#include <vector>

#include "Vantor/EntityPool/EntityPool.h"
#include "Vantor/Scene/Scene.h"

namespace ProjectTest
{
    namespace
    {
        class SceneOperations : public ProjectFixture
        {
        protected:
            void SetUp() override
            {
                ProjectFixture::SetUp();
                m_ProjectFile = WriteProject(m_Dir / "P", "P", {"A", "B", "C"}, "A", "B");
                ASSERT_TRUE(Manager().LoadProject(m_ProjectFile));
                VantorTest::Log().Clear();
            }

            fs::path Scenes() { return m_Dir / "P" / "Scenes"; }
            Vantor::System::Scene* SceneNamed(const std::string& name)
            {
                auto found = Current().Scenes.find(name);
                return found != Current().Scenes.end() ? found->second.get() : nullptr;
            }

            fs::path m_ProjectFile;
        };
    }

    TEST_F(SceneOperations, CreateSceneMakesNamesUniqueAndRefusesPathsAndMarks)
    {
        struct Case
        {
            std::string Requested;
            std::string Expected; // empty: refused
        };
        const Case cases[] = {
            {"Level", "Level"}, {"Level", "Level1"}, {"Level", "Level2"}, {"Level1", "Level11"}, {"A", "A1"},
            {"", ""}, {".", ""}, {"..", ""}, {"../Escape", ""}, {"x/y", ""}, {"x\\y", ""},
            // The end of a save's temporary, which no listing shows, and the
            // mark of a deleted scene.
            {"Old.saving", ""}, {".saving", ""}, {"*A", ""}, {"*", ""},
        };
        for (const Case& c : cases)
        {
            SCOPED_TRACE(c.Requested);
            VantorTest::Log().Clear();
            Vantor::System::Scene* scene = Current().CreateScene(c.Requested);
            if (c.Expected.empty())
            {
                EXPECT_EQ(scene, nullptr);
                EXPECT_EQ(Warnings(),
                          std::vector<std::string>{"Project::CreateScene - Refused scene name \"" + c.Requested + "\""});
                continue;
            }
            ASSERT_NE(scene, nullptr);
            EXPECT_EQ(scene->Name, c.Expected);
            EXPECT_EQ(SceneNamed(c.Expected), scene);
            EXPECT_EQ(Current().SceneNames.back(), c.Expected);
            EXPECT_EQ(scene->Path, Scenes() / c.Expected);
            EXPECT_TRUE(fs::is_directory(Scenes() / c.Expected));
            EXPECT_EQ(VantorTest::Log().Messages(spdlog::level::info),
                      std::vector<std::string>{"Project::CreateScene - Added scene " + c.Expected});
        }
        EXPECT_FALSE(fs::exists(m_Dir / "P" / "Escape"));
        EXPECT_FALSE(fs::exists(Scenes() / "x"));
        EXPECT_FALSE(fs::exists(Scenes() / "Old.saving"));
        EXPECT_FALSE(fs::exists(Scenes() / "*A"));
        EXPECT_EQ(Current().SceneNames,
                  (std::vector<std::string>{"A", "B", "C", "Level", "Level1", "Level2", "Level11", "A1"}));
    }

    TEST_F(SceneOperations, DeletingTheStartNextAndCurrentScenes)
    {
        Vantor::System::Project& project = Current();
        Vantor::System::Scene* a = SceneNamed("A");
        ASSERT_EQ(project.CurrentScene, a);
        ASSERT_EQ(project.BeginScene, SceneNamed("B"));

        // A scene the project does not list is left alone.
        project.DeleteScene(Scenes() / "Nope");
        EXPECT_EQ(Warnings(), std::vector<std::string>{"Project::DeleteScene - Unable to delete " +
                                                       (Scenes() / "Nope").string() + ": not a scene of P"});
        EXPECT_EQ(project.SceneNames, (std::vector<std::string>{"A", "B", "C"}));

        project.DeleteScene(Scenes() / "B");
        EXPECT_EQ(project.BeginScene, nullptr);
        EXPECT_FALSE(project.HasScene("B"));

        project.NextScene = SceneNamed("C");
        project.DeleteScene((Scenes() / "C").string() + "/");
        EXPECT_EQ(project.NextScene, a);
        EXPECT_EQ(project.SceneNames, std::vector<std::string>{"A"});

        // The current scene stays loaded and playable under a marked name.
        project.DeleteScene("..\\P\\Scenes\\A\\");
        EXPECT_EQ(project.CurrentScene, a);
        EXPECT_EQ(a->Name, "*A");
        EXPECT_EQ(SceneNamed("*A"), a);
        EXPECT_FALSE(project.HasScene("A"));
        EXPECT_TRUE(project.SceneNames.empty());
        EXPECT_EQ(LayerNames(), std::vector<std::string>{"LA"});

        // The mark is no scene name: no scene is made under it.
        VantorTest::Log().Clear();
        EXPECT_EQ(project.CreateScene("*A"), nullptr);
        EXPECT_EQ(Warnings(), std::vector<std::string>{"Project::CreateScene - Refused scene name \"*A\""});
        EXPECT_EQ(SceneNamed("*A"), a);

        // Saving lists it again, at the end, under its own name.
        fs::remove_all(Scenes() / "A");
        project.CreateScene("D");
        project.Save();
        EXPECT_EQ(a->Name, "A");
        EXPECT_EQ(SceneNamed("A"), a);
        EXPECT_FALSE(project.HasScene("*A"));
        EXPECT_EQ(project.SceneNames, (std::vector<std::string>{"D", "A"}));
        EXPECT_TRUE(fs::exists(Scenes() / "A" / "LA.json"));
        EXPECT_EQ(ReadFile(m_Dir / "P" / "Prefabs" / "Prefabs.json"), "{}");
    }

    // A scene created under the deleted scene's name keeps it: the restored
    // scene takes the next free name.
    TEST_F(SceneOperations, SavingADeletedSceneWhoseNameWasTaken)
    {
        Vantor::System::Project& project = Current();
        Vantor::System::Scene* a = SceneNamed("A");
        project.DeleteScene(Scenes() / "A");
        // The caller removes the deleted scene's folder.
        fs::remove_all(Scenes() / "A");
        Vantor::System::Scene* other = project.CreateScene("A");
        ASSERT_NE(other, nullptr);
        ASSERT_NE(other, a);
        project.Save();
        EXPECT_EQ(a->Name, "A1");
        EXPECT_EQ(a->Path, Scenes() / "A1");
        EXPECT_EQ(SceneNamed("A1"), a);
        EXPECT_EQ(SceneNamed("A"), other);
        EXPECT_EQ(project.SceneNames, (std::vector<std::string>{"B", "C", "A", "A1"}));
        EXPECT_TRUE(fs::exists(Scenes() / "A1" / "LA.json"));
    }

    // A deleted scene left behind under its mark makes room when a scene of
    // the same name is deleted while current.
    TEST_F(SceneOperations, DeletingTheCurrentSceneOfAMarkedName)
    {
        Vantor::System::Project& project = Current();
        project.DeleteScene(Scenes() / "A");
        project.ChangeScene("B");
        // The caller removes the deleted scene's folder.
        fs::remove_all(Scenes() / "A");
        Vantor::System::Scene* again = project.CreateScene("A");
        ASSERT_NE(again, nullptr);
        project.ChangeScene("A");
        project.DeleteScene(Scenes() / "A");
        EXPECT_EQ(project.CurrentScene, again);
        EXPECT_EQ(SceneNamed("*A"), again);
        EXPECT_EQ(again->Name, "*A");
        EXPECT_EQ(project.SceneNames, (std::vector<std::string>{"B", "C"}));
        project.Save();
        EXPECT_EQ(SceneNamed("A"), again);
        EXPECT_EQ(project.SceneNames, (std::vector<std::string>{"B", "C", "A"}));
    }

    TEST_F(SceneOperations, RenameScene)
    {
        Vantor::System::Project& project = Current();
        Vantor::System::Scene* b = SceneNamed("B");
        struct Case
        {
            std::string Folder, NewName;
            bool Result;
            std::vector<std::string> Warnings;
        };
        const Case cases[] = {
            {"B", "C", false, {"Project::RenameScene - Unable to rename B to \"C\""}},
            {"B", "../x", false, {"Project::RenameScene - Unable to rename B to \"../x\""}},
            {"B", "", false, {"Project::RenameScene - Unable to rename B to \"\""}},
            {"B", "Old.saving", false, {"Project::RenameScene - Unable to rename B to \"Old.saving\""}},
            {"B", "*B", false, {"Project::RenameScene - Unable to rename B to \"*B\""}},
            {"Nope", "Bee", false, {}},
            {"B", "B", true, {}},
            {"B", "Bee", true, {}},
        };
        for (const Case& c : cases)
        {
            SCOPED_TRACE(c.Folder + " -> " + c.NewName);
            VantorTest::Log().Clear();
            EXPECT_EQ(project.RenameScene(Scenes() / c.Folder, c.NewName), c.Result);
            EXPECT_EQ(Warnings(), c.Warnings);
        }
        EXPECT_EQ(project.SceneNames, (std::vector<std::string>{"A", "Bee", "C"}));
        EXPECT_EQ(SceneNamed("Bee"), b);
        EXPECT_EQ(project.BeginScene, b);
        EXPECT_EQ(b->Name, "Bee");
        EXPECT_EQ(b->Path, Scenes() / "Bee");
        EXPECT_FALSE(project.HasScene("B"));
        // The folder moved with the name, its files in it.
        EXPECT_FALSE(fs::exists(Scenes() / "B"));
        EXPECT_EQ(ReadFile(Scenes() / "Bee" / "LB.json"), LayerText(0, {"b"}));
    }

    // The rename's assertion is logged as such, and the editor goes on.
    TEST_F(SceneOperations, RenamingAnUnlistedSceneFailsWithoutStopping)
    {
        EXPECT_FALSE(Current().RenameScene(Scenes() / "Nope", "Bee"));
        EXPECT_EQ(VantorTest::Log().Messages(spdlog::level::critical),
                  std::vector<std::string>{"Assertion Failed: Project::RenameScene - Unable to rename Nope"});
        EXPECT_EQ(Current().SceneNames, (std::vector<std::string>{"A", "B", "C"}));
    }

    TEST_F(SceneOperations, ImportScene)
    {
        Vantor::System::Project& project = Current();
        const fs::path outside = m_Dir / "Outside";
        WriteFile(outside / "A" / "A.json",
                  R"({"Scene": {"SceneName": "A", "ScenePath": "Scenes\\A", "Other": 1}})");
        WriteFile(outside / "A" / "LImported.json", LayerText(0, {"imported"}));
        WriteFile(outside / "D" / "D.json", R"({"Scene": {"SceneName": "D"}})");
        WriteFile(outside / "B" / "B.json", R"({"Scene": {"SceneName": "B"}})");
        fs::create_directories(outside / "E");
        WriteFile(outside / "file.json", "{}");
        const auto before = Tree(m_Dir / "P");

        // Not a folder, or a folder that would be copied into itself.
        for (const fs::path& path : {outside / "file.json", outside / "Missing", m_Dir / "P", Scenes()})
        {
            SCOPED_TRACE(path.string());
            VantorTest::Log().Clear();
            project.ImportScene(path);
            EXPECT_EQ(Warnings(), std::vector<std::string>{"Project::ImportScene - Unable to import " + path.string()});
        }
        EXPECT_EQ(Tree(m_Dir / "P"), before);

        // A taken name gets a number; the descriptor follows the new name.
        VantorTest::Log().Clear();
        project.ImportScene(outside / "A");
        EXPECT_TRUE(Warnings().empty());
        ASSERT_TRUE(project.HasScene("A1"));
        EXPECT_EQ(project.SceneNames.back(), "A1");
        EXPECT_FALSE(fs::exists(Scenes() / "A1" / "A.json"));
        EXPECT_EQ(ReadFile(Scenes() / "A1" / "A1.json"), DescriptorText("A1"));
        EXPECT_EQ(ReadFile(Scenes() / "A1" / "LImported.json"), LayerText(0, {"imported"}));

        // A descriptor without "ScenePath" stays as it was under its own
        // name; under a taken name it cannot follow the new one, and the
        // import is refused, leaving no folder.
        project.ImportScene(outside / "D");
        EXPECT_TRUE(project.HasScene("D"));
        EXPECT_EQ(ReadFile(Scenes() / "D" / "D.json"), R"({"Scene": {"SceneName": "D"}})");
        VantorTest::Log().Clear();
        project.ImportScene(outside / "B");
        EXPECT_FALSE(project.HasScene("B1"));
        EXPECT_FALSE(fs::exists(Scenes() / "B1"));
        EXPECT_EQ(Warnings(), std::vector<std::string>{"Project::ImportScene - Unable to import " +
                                                       (outside / "B").string() + ": " +
                                                       (outside / "B" / "B.json").string() +
                                                       " has no \"ScenePath\" to take the name B1"});

        // A folder without a descriptor is copied and made nothing of.
        VantorTest::Log().Clear();
        project.ImportScene(outside / "E");
        EXPECT_FALSE(project.HasScene("E"));
        EXPECT_TRUE(fs::is_directory(Scenes() / "E"));
        EXPECT_EQ(VantorTest::Log().Messages(spdlog::level::info),
                  std::vector<std::string>{"Project::RenameScene - Unable to open " +
                                           (Scenes() / "E" / "E.json").string()});
        EXPECT_EQ(project.SceneNames, (std::vector<std::string>{"A", "B", "C", "A1", "D"}));
    }

    // An import whose copy cannot be made in "Scenes" (a file is there in
    // its place), or whose copy, made, cannot be listed (a scene listed under
    // its name while it was made, as only a call back into the project could
    // do), is refused with the import's own text first, then what could not
    // be made or listed and why. No scene is added; a copy made stays on
    // disk whole, for the next load to list.
    TEST_F(SceneOperations, AnImportWhoseCopyCannotBeMadeOrListedSaysWhatItImports)
    {
        const fs::path outside = m_Dir / "Outside" / "In";
        WriteFile(outside / "In.json", DescriptorText("In"));
        WriteFile(outside / "LIn.json", LayerText(0, {"in"}));
        const fs::path aside = m_Dir / "P" / "Scenes.aside";
        std::vector<std::string>& names = Current().SceneNames;
        struct ImportRefusalCase
        {
            const char* Name;
            std::function<void()> Prepare = {};
            Vantor::Utilities::SaveFaults Faults = {};
            std::string Why; // after "Unable to import {folder}: "
            bool Copied = false;
            std::function<void()> Restore = {};
        };
        const ImportRefusalCase cases[] = {
            {.Name = "ScenesIsAFile",
             .Prepare =
                 [&] {
                     fs::rename(Scenes(), aside);
                     WriteFile(Scenes(), "not a folder");
                 },
             .Why = "unable to create " + (Scenes() / "In").string() + ": Not a directory",
             .Restore =
                 [&] {
                     fs::remove(Scenes());
                     fs::rename(aside, Scenes());
                 }},
            {.Name = "NameListedWhileCopied",
             .Faults = {.BeforeReplace =
                            [&](const fs::path&) {
                                if (std::find(names.begin(), names.end(), "In") == names.end())
                                    names.push_back("In");
                            }},
             .Why = "unable to list scene " + (Scenes() / "In").string() + ": a scene has its name",
             .Copied = true,
             .Restore = [&] { std::erase(names, "In"); }},
        };
        for (const ImportRefusalCase& c : cases)
        {
            SCOPED_TRACE(c.Name);
            const auto before = Tree(Scenes());
            const std::vector<std::string> listed = names;
            if (c.Prepare)
                c.Prepare();
            VantorTest::Log().Clear();
            {
                const VantorTest::SaveFaultScope faults(c.Faults);
                Current().ImportScene(outside);
            }
            c.Restore();

            EXPECT_EQ(Warnings(), std::vector<std::string>{"Project::ImportScene - Unable to import " +
                                                           outside.string() + ": " + c.Why});
            EXPECT_FALSE(Current().HasScene("In"));
            EXPECT_EQ(names, listed);
            auto expected = before;
            if (c.Copied)
            {
                expected["In"] = "<dir>";
                expected["In/In.json"] = DescriptorText("In");
                expected["In/LIn.json"] = LayerText(0, {"in"});
            }
            EXPECT_EQ(Tree(Scenes()), expected);
            if (c.Copied)
                fs::remove_all(Scenes() / "In");
        }
    }

    // An imported folder's scene is the one the next load reads back: the
    // folder's whole name is the scene's, dots and all, and its files are
    // the scene's. A name that no scene may have (one the listing hides as a
    // save's temporary, or one under a deleted scene's mark) is refused with
    // the import's one warning, and the project stays as it was.
    TEST_F(SceneOperations, AnImportedSceneIsTheOneTheNextLoadReads)
    {
        struct ImportedNameCase
        {
            const char* Name; // of the folder imported
            bool Imported;
        };
        const ImportedNameCase cases[] = {
            {"Level.2", true}, {"v1.0-final", true}, {"Old.saving", false}, {".saving", false}, {"*A", false},
        };
        for (const ImportedNameCase& c : cases)
        {
            SCOPED_TRACE(c.Name);
            const std::string name = c.Name;
            const fs::path outside = m_Dir / "Outside" / name;
            WriteFile(outside / (name + ".json"),
                      R"({"Scene": {"SceneName": ")" + name + R"(", "ScenePath": "Scenes/)" + name + R"("}})");
            WriteFile(outside / "L0.json", LayerText(0, {"imported"}));
            const std::vector<std::string> listed = Current().SceneNames;
            const auto before = Tree(m_Dir / "P");
            VantorTest::Log().Clear();

            Current().ImportScene(outside);

            if (!c.Imported)
            {
                EXPECT_EQ(Warnings(), std::vector<std::string>{"Project::ImportScene - Unable to import " +
                                                               outside.string() + ": a scene cannot be named \"" +
                                                               name + "\""});
                EXPECT_EQ(Tree(m_Dir / "P"), before);
                EXPECT_EQ(Current().SceneNames, listed);
                continue;
            }
            EXPECT_TRUE(Warnings().empty()) << ::testing::PrintToString(Warnings());
            EXPECT_EQ(Current().SceneNames.back(), name);
            const auto imported = Tree(Scenes());
            ASSERT_TRUE(Manager().LoadProject(m_ProjectFile));
            EXPECT_EQ(Tree(Scenes()), imported);
            EXPECT_TRUE(Current().HasScene(name));
            Current().ChangeScene(name);
            EXPECT_EQ(LayerNames(), std::vector<std::string>{"L0"});
            EXPECT_NE(FindEntity("imported"), nullptr);
            Current().ChangeScene("A");
        }
        EXPECT_EQ(Current().SceneNames, (std::vector<std::string>{"A", "B", "C", "Level.2", "v1.0-final"}));
    }

    TEST_F(SceneOperations, SerializePrefabsWritesAnEmptyObject)
    {
        WriteFile(m_Dir / "P" / "Prefabs" / "Prefabs.json", R"({"Old": [1, 2, 3]})");
        Current().SerializePrefabs();
        EXPECT_EQ(ReadFile(m_Dir / "P" / "Prefabs" / "Prefabs.json"), "{}");
        EXPECT_EQ(VantorTest::Log().Messages(spdlog::level::info),
                  std::vector<std::string>{"Prefabs saved to " + Current().Folder.string() + "Prefabs"});
    }

    TEST_F(SceneOperations, ChangeSceneSavesAndSwapsTheEntities)
    {
        Vantor::System::Project& project = Current();
        Vantor::System::g_EntityPool->RenameEntity(FindEntity("a")->ID, "renamed");
        project.ChangeScene("C");
        EXPECT_EQ(project.CurrentScene, SceneNamed("C"));
        EXPECT_EQ(LayerNames(), std::vector<std::string>{"LC"});
        EXPECT_NE(FindEntity("c"), nullptr);
        EXPECT_NE(ReadFile(Scenes() / "A" / "LA.json").find("\"renamed\""), std::string::npos);

        VantorTest::Log().Clear();
        project.ChangeScene("Nope");
        EXPECT_EQ(Warnings(), std::vector<std::string>{"Project::ChangeScene - No scene Nope"});
        EXPECT_EQ(project.CurrentScene, SceneNamed("C"));
    }

    // The default project is written as the scene writer writes: saving its
    // scenes and loading them again changes no byte and no entity.
    TEST_F(SceneOperations, SavingTheDefaultProjectChangesNothing)
    {
        const fs::path file = CopyOrlinde("SaveRoundTrip");
        const fs::path folder = file.parent_path();
        const auto original = Tree(folder / "Scenes");
        ASSERT_TRUE(Manager().LoadProject(file));
        const auto units = EntityNames("Units");

        Current().Save();
        EXPECT_EQ(Tree(folder / "Scenes"), original);
        Current().ChangeScene("MainMenu");
        EXPECT_EQ(LayerNames(), (std::vector<std::string>{"Background", "Interface"}));
        Current().Save();
        EXPECT_EQ(Tree(folder / "Scenes"), original);

        ASSERT_TRUE(Manager().LoadProject(file));
        EXPECT_EQ(Current().CurrentScene->Name, "Level1");
        EXPECT_EQ(EntityNames("Units"), units);
        Current().Save();
        EXPECT_EQ(Tree(folder / "Scenes"), original);
    }
}
