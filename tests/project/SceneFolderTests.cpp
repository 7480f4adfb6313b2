// A scene's folder goes where its name goes: a rename moves it at once, every
// name a scene is given is free among the scenes and on disk, and no save
// empties a folder that its scene never read. Each case is judged after a
// save and a fresh load of the project.

#include "support/ProjectTestSupport.h"

#include <algorithm>
#include <functional>
#include <map>

#include <fmt/format.h>

#include "Vantor/EntityPool/EntityPool.h"
#include "Vantor/Scene/Scene.h"
#include "Vantor/Serializer/Public/JsonReader.h"
#include "RenameFallback.h"

namespace ProjectTest
{
    namespace
    {
        class SceneFolders : public ProjectFixture
        {
        protected:
            // A project P holding scenes A (current, with entity a) and B
            // (with entity b), loaded.
            void LoadProject(const std::string& name)
            {
                m_Project = m_Dir / name;
                m_ProjectFile = WriteProject(m_Project, "P", {"A", "B"}, "A", "A");
                ASSERT_TRUE(Manager().LoadProject(m_ProjectFile));
                VantorTest::Log().Clear();
            }

            fs::path Scenes() const { return m_Project / "Scenes"; }

            bool Rename(const std::string& from, const std::string& to)
            {
                return Current().RenameScene(Scenes() / from, to);
            }

            // The warnings other than the scene reader's notice for each scene
            // read.
            static std::vector<std::string> Refusals()
            {
                std::vector<std::string> refusals = Warnings();
                std::erase(refusals, SceneRead);
                return refusals;
            }

            static std::vector<std::string> Sorted(std::vector<std::string> names)
            {
                std::sort(names.begin(), names.end());
                return names;
            }

            // Every listed scene with the names of the entities its folder
            // holds, read as the project reads a scene.
            std::map<std::string, std::vector<std::string>> ScenesAndEntities()
            {
                std::map<std::string, std::vector<std::string>> found;
                for (const std::string& name : Current().SceneNames)
                {
                    Vantor::System::Scene& scene = *Current().Scenes.at(name);
                    scene.Reset();
                    Vantor::JsonReader reader("");
                    reader & scene;
                    std::vector<std::string> entities;
                    for (const std::string& layer : LayerNames())
                        for (const std::string& entity : EntityNames(layer))
                            entities.push_back(entity);
                    found[name] = Sorted(entities);
                }
                return found;
            }

            fs::path m_Project;
            fs::path m_ProjectFile;
        };

        struct SceneFolderCase
        {
            const char* Name;
            // Done to the loaded project before its save.
            std::function<void()> Steps;
            // How many warnings the steps and the save give: one per refusal.
            size_t Refused = 0;
            // After a fresh load: every listed scene, with its entities.
            std::map<std::string, std::vector<std::string>> Scenes;
            // Files of another program below "Scenes", which stay.
            std::vector<std::string> Kept{};
            // Files below the project folder that stay as the steps wrote
            // them, with their text.
            std::map<std::string, std::string> KeptAs{};
        };
    }

    TEST_F(SceneFolders, EachEntityStaysInTheFolderOfTheSceneItsNamesPutItIn)
    {
        const std::string longest(Vantor::System::Project::kMaxSceneNameBytes, 'm');
        const std::string tooLong(Vantor::System::Project::kMaxSceneNameBytes + 1, 'n');
        const std::string jLongest(Vantor::System::Project::kMaxSceneNameBytes, 'j');
        const SceneFolderCase cases[] = {
            {.Name = "NamesSwappedThroughAThird",
             .Steps =
                 [this] {
                     EXPECT_TRUE(Rename("B", "B2"));
                     EXPECT_TRUE(Rename("A", "B"));
                 },
             .Scenes = {{"B", {"a"}}, {"B2", {"b"}}}},
            {.Name = "RenameOntoAnotherProgramsFolder",
             .Steps =
                 [this] {
                     WriteFile(Scenes() / "Notes" / "todo.txt", "milk");
                     EXPECT_FALSE(Rename("A", "Notes"));
                 },
             .Refused = 1,
             .Scenes = {{"A", {"a"}}, {"B", {"b"}}, {"Notes", {}}},
             .Kept = {"Notes/todo.txt"}},
            {.Name = "CurrentSceneRenamed",
             .Steps = [this] { EXPECT_TRUE(Rename("A", "Aye")); },
             .Scenes = {{"Aye", {"a"}}, {"B", {"b"}}}},
            {.Name = "OtherSceneRenamed",
             .Steps = [this] { EXPECT_TRUE(Rename("B", "Bee")); },
             .Scenes = {{"A", {"a"}}, {"Bee", {"b"}}}},
            {.Name = "RenamedSceneOpenedBeforeASave",
             .Steps =
                 [this] {
                     EXPECT_TRUE(Rename("B", "Bee"));
                     Current().ChangeScene("Bee");
                     EXPECT_EQ(LayerNames(), std::vector<std::string>{"LB"});
                     EXPECT_NE(FindEntity("b"), nullptr);
                 },
             .Scenes = {{"A", {"a"}}, {"Bee", {"b"}}}},
            {.Name = "NewSceneUnderARenamedScenesOldName",
             .Steps =
                 [this] {
                     EXPECT_TRUE(Rename("B", "Bee"));
                     Vantor::System::Scene* made = Current().CreateScene("B");
                     ASSERT_NE(made, nullptr);
                     EXPECT_EQ(made->Name, "B");
                     Current().ChangeScene("B");
                     EXPECT_EQ(FindEntity("b"), nullptr);
                 },
             .Scenes = {{"A", {"a"}}, {"B", {}}, {"Bee", {"b"}}}},
            {.Name = "RenameToTheDeletedCurrentScenesName",
             .Steps =
                 [this] {
                     Current().DeleteScene(Scenes() / "A");
                     EXPECT_FALSE(Rename("B", "A"));
                 },
             .Refused = 1,
             .Scenes = {{"A", {"a"}}, {"B", {"b"}}}},
            {.Name = "DeletedCurrentSceneRestoredBesideAnotherProgramsFolder",
             .Steps =
                 [this] {
                     Current().DeleteScene(Scenes() / "A");
                     fs::remove_all(Scenes() / "A");
                     WriteFile(Scenes() / "A1" / "todo.txt", "milk");
                     Vantor::System::Scene* made = Current().CreateScene("A");
                     ASSERT_NE(made, nullptr);
                     EXPECT_EQ(made->Name, "A");
                 },
             // The restore says the name it takes.
             .Refused = 1,
             .Scenes = {{"A", {}}, {"A1", {}}, {"A2", {"a"}}, {"B", {"b"}}},
             .Kept = {"A1/todo.txt"}},
            {.Name = "NamesLongerThanAFolderNameMayBe",
             .Steps =
                 [&] {
                     EXPECT_EQ(Current().CreateScene(tooLong), nullptr);
                     Vantor::System::Scene* made = Current().CreateScene(longest);
                     ASSERT_NE(made, nullptr);
                     EXPECT_EQ(made->Name, longest);
                     EXPECT_FALSE(Rename("B", tooLong));
                 },
             .Refused = 2,
             .Scenes = {{"A", {"a"}}, {"B", {"b"}}, {longest, {}}}},
            // A descriptor "<name>.json" longer than a file name may be could
            // not follow the name: create, rename and import refuse it alike.
            {.Name = "NamesWhoseDescriptorCouldNotFollow",
             .Steps =
                 [this, &jLongest] {
                     WriteFile(Scenes() / "B" / "B.json", DescriptorText("B"));
                     for (const size_t bytes : {251, 255})
                     {
                         EXPECT_EQ(Current().CreateScene(std::string(bytes, 'c')), nullptr);
                         EXPECT_FALSE(Rename("B", std::string(bytes, 'r')));
                     }
                     const fs::path outside = m_Project / "Outside" / std::string(251, 'i');
                     WriteFile(outside / "L.json", LayerText(0, {"i"}));
                     Current().ImportScene(outside);
                     // The second import of the longest name would take a
                     // numbered name one byte longer.
                     const fs::path longest = m_Project / "Outside" / jLongest;
                     WriteFile(longest / "L.json", LayerText(0, {"j"}));
                     Current().ImportScene(longest);
                     Current().ImportScene(longest);
                 },
             .Refused = 6,
             .Scenes = {{"A", {"a"}}, {"B", {"b"}}, {jLongest, {"j"}}},
             .KeptAs = {{"Scenes/B/B.json", DescriptorText("B")}}},
            // Another program moves the current scene's folder aside and puts
            // its own at its path, before the rename or as it moves the
            // folder: the rename is refused and moves nothing, and the save
            // after it refuses that folder too.
            {.Name = "RenameOfAFolderPutAtTheScenesPath",
             .Steps =
                 [this] {
                     fs::rename(Scenes() / "A", m_Project / "Aside");
                     WriteFile(Scenes() / "A" / "todo.txt", "milk");
                     WriteFile(Scenes() / "A" / "A.json", DescriptorText("A"));
                     EXPECT_FALSE(Rename("A", "Aye"));
                 },
             .Refused = 2,
             .Scenes = {{"A", {}}, {"B", {"b"}}},
             .Kept = {"A/todo.txt"},
             .KeptAs = {{"Scenes/A/A.json", DescriptorText("A")}}},
            {.Name = "RenameOfALinkPutAtTheScenesPath",
             .Steps =
                 [this] {
                     fs::rename(Scenes() / "A", m_Project / "Aside");
                     WriteFile(m_Project / "Outside" / "A.json", DescriptorText("A"));
                     fs::create_directory_symlink(m_Project / "Outside", Scenes() / "A");
                     EXPECT_FALSE(Rename("A", "Aye"));
                 },
             .Refused = 2,
             .Scenes = {{"A", {}}, {"B", {"b"}}},
             .KeptAs = {{"Outside/A.json", DescriptorText("A")}}},
            {.Name = "FolderPutAtTheScenesPathAsTheRenameMovesIt",
             .Steps =
                 [this] {
                     // The first rename of the move takes the folder aside
                     // under a temporary's name.
                     const RenameFallbackScope swap(
                         [](const fs::path& to) { return Vantor::Utilities::IsSaveTemporary(to); },
                         [this] {
                             fs::rename(Scenes() / "A", m_Project / "Aside");
                             WriteFile(Scenes() / "A" / "todo.txt", "milk");
                         },
                         false);
                     EXPECT_FALSE(Rename("A", "Aye"));
                 },
             .Refused = 2,
             .Scenes = {{"A", {}}, {"B", {"b"}}},
             .Kept = {"A/todo.txt"}},
            // A change of scene whose save is refused keeps the scene open
            // with its edits, which a later save writes.
            {.Name = "ChangeOfSceneWhoseSaveIsRefused",
             .Steps =
                 [this] {
                     Pool().CreateEntity(AddLayer("LNew"), VantorTest::kEnd, "n");
                     fs::rename(Scenes() / "A", m_Project / "Aside");
                     fs::create_directory(Scenes() / "A");
                     Current().ChangeScene("B");
                     ASSERT_NE(Current().CurrentScene, nullptr);
                     EXPECT_EQ(Current().CurrentScene->Name, "A");
                     EXPECT_NE(FindEntity("n"), nullptr);
                     // The other program puts the folder back.
                     fs::remove(Scenes() / "A");
                     fs::rename(m_Project / "Aside", Scenes() / "A");
                 },
             .Refused = 2,
             .Scenes = {{"A", {"a", "n"}}, {"B", {"b"}}}},
        };
        for (const SceneFolderCase& c : cases)
        {
            SCOPED_TRACE(c.Name);
            LoadProject(c.Name);
            c.Steps();
            Current().Save();
            EXPECT_EQ(Refusals().size(), c.Refused) << ::testing::PrintToString(Refusals());
            const std::vector<std::string> listed = Sorted(Current().SceneNames);

            ASSERT_TRUE(Manager().LoadProject(m_ProjectFile));
            // Every scene listed before is there again (and the folders of
            // another program are scenes too).
            for (const std::string& name : listed)
                EXPECT_TRUE(Current().HasScene(name)) << name;
            EXPECT_EQ(ScenesAndEntities(), c.Scenes);
            for (const std::string& kept : c.Kept)
                EXPECT_EQ(ReadFile(Scenes() / kept), "milk") << kept;
            for (const auto& [file, text] : c.KeptAs)
                EXPECT_EQ(ReadFile(m_Project / file), text) << file;
        }
    }

    // What the scene keeps about the files of its folder moves with it: a
    // file it could not read stays through the save after the rename, a
    // layer read only in part is kept beside itself before it is replaced,
    // and the descriptor named after the scene is rewritten and renamed as an
    // import names it.
    TEST_F(SceneFolders, ARenameMovesTheFolderWithWhatTheSceneKeepsAboutIt)
    {
        m_Project = m_Dir / "P";
        m_ProjectFile = WriteProject(m_Project, "P", {"A", "B"}, "A", "A");
        WriteFile(Scenes() / "A" / "notes.txt", "not a layer");
        WriteFile(Scenes() / "A" / "A.json",
                  R"({"Scene": {"SceneName": "A", "ScenePath": "Scenes/A", "Other": 1}})");
        // An entity object without "Children" stops the layer's read there.
        const std::string partial = R"({"Metadata": {"Type": "Layer", "Index": 1}, "Entities": [{"Name": "p"}]})";
        WriteFile(Scenes() / "A" / "LPart.json", partial);
        ASSERT_TRUE(Manager().LoadProject(m_ProjectFile));
        VantorTest::Log().Clear();

        ASSERT_TRUE(Current().RenameScene(Scenes() / "A", "Aye"));
        EXPECT_TRUE(Refusals().empty()) << ::testing::PrintToString(Refusals());
        EXPECT_FALSE(fs::exists(Scenes() / "A"));
        EXPECT_EQ(Current().CurrentScene->Path, Scenes() / "Aye");
        EXPECT_FALSE(fs::exists(Scenes() / "Aye" / "A.json"));
        EXPECT_EQ(ReadFile(Scenes() / "Aye" / "Aye.json"), DescriptorText("Aye"));

        Current().Save();
        const fs::path folder = Scenes() / "Aye";
        EXPECT_EQ(ReadFile(folder / "notes.txt"), "not a layer");
        EXPECT_EQ(ReadFile(folder / "LPart.json.bak"), partial);
        EXPECT_TRUE(fs::exists(folder / "Aye.json"));
        EXPECT_EQ(Refusals(),
                  (std::vector<std::string>{
                      "Scene::SaveLayers - " + (folder / "LPart.json").string() +
                          " was not read whole: the original is kept as " + (folder / "LPart.json.bak").string(),
                      "Scene::SaveLayers - " + (folder / "Aye.json").string() +
                          " is left as it is: it could not be read as a layer",
                      "Scene::SaveLayers - " + (folder / "notes.txt").string() +
                          " is left as it is: it could not be read as a layer"}));
    }

    // A rename the descriptor cannot follow, or whose folder cannot move,
    // changes nothing and says why in one warning: an entry that is not the
    // scene's folder at its path is named for what it is.
    TEST_F(SceneFolders, ARefusedRenameChangesNothing)
    {
        struct RefusedRenameCase
        {
            const char* Name;
            std::function<void(const fs::path& scenes)> Prepare;
            // Why B cannot become Bee, as the warning says it.
            std::function<std::string(const fs::path& scenes)> Why;
            // Another program makes the folder of the new name in the moment
            // of the move, on a file system that cannot rename without
            // replacing: its folder stays its own.
            bool OtherProgramAtTheMove = false;
        };
        // Why the folder cannot move from B to Bee.
        const auto unmoved = [](const std::string& reason) {
            return [reason](const fs::path& scenes) {
                return (scenes / "B").string() + " cannot be moved to " + (scenes / "Bee").string() + ": " + reason;
            };
        };
        const RefusedRenameCase cases[] = {
            {.Name = "DescriptorWithoutScenePath",
             .Prepare =
                 [](const fs::path& scenes) {
                     WriteFile(scenes / "B" / "B.json", R"({"Scene": {"SceneName": "B"}})");
                 },
             .Why =
                 [](const fs::path& scenes) {
                     return (scenes / "B" / "B.json").string() + " has no \"ScenePath\" to take the name Bee";
                 }},
            {.Name = "DescriptorNameTaken",
             .Prepare =
                 [](const fs::path& scenes) {
                     WriteFile(scenes / "B" / "B.json", R"({"Scene": {"SceneName": "B", "ScenePath": "Scenes/B"}})");
                     WriteFile(scenes / "B" / "Bee.json", "{}");
                 },
             .Why = [](const fs::path& scenes) { return (scenes / "B" / "Bee.json").string() + " already exists"; }},
            {.Name = "FolderPlaceTakenAtTheMove",
             .Prepare = [](const fs::path&) {},
             .Why = unmoved("File exists"),
             .OtherProgramAtTheMove = true},
            // Another entry at the scene's path, its own folder moved out of
            // the project: the refusal names what is there.
            {.Name = "OtherFolderAtThePath",
             .Prepare =
                 [](const fs::path& scenes) {
                     fs::rename(scenes / "B", scenes.parent_path() / "Aside");
                     WriteFile(scenes / "B" / "todo.txt", "milk");
                 },
             .Why = unmoved("another folder is at its place")},
            {.Name = "FileAtThePath",
             .Prepare =
                 [](const fs::path& scenes) {
                     fs::rename(scenes / "B", scenes.parent_path() / "Aside");
                     WriteFile(scenes / "B", "milk");
                 },
             .Why = unmoved("a file is at its place")},
            {.Name = "LinkToAnotherFolderAtThePath",
             .Prepare =
                 [](const fs::path& scenes) {
                     fs::rename(scenes / "B", scenes.parent_path() / "Aside");
                     WriteFile(scenes.parent_path() / "Outside" / "todo.txt", "milk");
                     fs::create_directory_symlink(scenes.parent_path() / "Outside", scenes / "B");
                 },
             .Why = unmoved("a link is at its place")},
        };
        // What is at the path: a folder's files, or a file's text.
        const auto contents = [](const fs::path& path) {
            return fs::is_directory(path) ? Tree(path) : std::map<std::string, std::string>{{"", ReadFile(path)}};
        };
        for (const RefusedRenameCase& c : cases)
        {
            SCOPED_TRACE(c.Name);
            LoadProject(c.Name);
            c.Prepare(Scenes());
            const auto before = contents(Scenes() / "B");
            VantorTest::Log().Clear();
            bool renamed = false;
            if (c.OtherProgramAtTheMove)
            {
                const RenameFallbackScope fallback(Scenes() / "Bee",
                                                   [this] { WriteFile(Scenes() / "Bee" / "todo.txt", "milk"); });
                renamed = Rename("B", "Bee");
            }
            else
                renamed = Rename("B", "Bee");

            EXPECT_FALSE(renamed);
            const std::string refusal = "Project::RenameScene - Unable to rename B to \"Bee\": " + c.Why(Scenes());
            EXPECT_EQ(Refusals(), std::vector<std::string>{refusal});
            EXPECT_EQ(contents(Scenes() / "B"), before);
            EXPECT_EQ(Current().SceneNames, (std::vector<std::string>{"A", "B"}));
            EXPECT_TRUE(Current().HasScene("B"));
            if (Current().HasScene("B"))
                EXPECT_EQ(Current().Scenes.at("B")->Path, Scenes() / "B");
            if (c.OtherProgramAtTheMove)
                EXPECT_EQ(ReadFile(Scenes() / "Bee" / "todo.txt"), "milk");
            else
                EXPECT_FALSE(fs::exists(Scenes() / "Bee"));
        }
    }

    // A delete removes the folder its scene holds, and nothing else: another
    // program's folder, or a link to a folder outside the project, put at the
    // scene's path before the delete or as it moves the folder, stays as it
    // is, and the scene stays listed with one warning. A scene never opened
    // holds the folder its path has at the delete; a link there goes as a
    // link. Every other entry of the project stays as it was.
    TEST_F(SceneFolders, ADeleteRemovesOnlyTheFolderTheSceneHolds)
    {
        struct DeleteCase
        {
            const char* Name;
            // "A" was read (it was current until C was opened); "B" was never
            // opened.
            std::string Scene;
            // Another program's act on the project, before the delete or, with
            // AtTheMove, as the delete moves the scene's folder.
            std::function<void(const fs::path& project)> Act;
            bool AtTheMove = false;
            // The reason a refused delete gives, naming what is at the path;
            // empty when the scene goes.
            std::string Refused{};
        };
        // Puts another program's folder at the scene's path, the scene's own
        // folder moved aside to "Aside".
        const auto folderAtThePath = [](const std::string& scene) {
            return [scene](const fs::path& project) {
                fs::rename(project / "Scenes" / scene, project / "Aside");
                WriteFile(project / "Scenes" / scene / "todo.txt", "milk");
            };
        };
        const auto linkAtThePath = [](const std::string& scene) {
            return [scene](const fs::path& project) {
                fs::rename(project / "Scenes" / scene, project / "Aside");
                WriteFile(project / "Outside" / "todo.txt", "milk");
                fs::create_directory_symlink(project / "Outside", project / "Scenes" / scene);
            };
        };
        // Fills the scene's folder with a folder and a link out of it, which
        // the removal takes as they are.
        const auto filled = [](const std::string& scene) {
            return [scene](const fs::path& project) {
                WriteFile(project / "Scenes" / scene / "Sub" / "notes.txt", "notes");
                WriteFile(project / "Outside" / "todo.txt", "milk");
                fs::create_directory_symlink(project / "Outside", project / "Scenes" / scene / "Sub" / "Out");
                fs::create_symlink(project / "Outside" / "todo.txt", project / "Scenes" / scene / "todo.txt");
            };
        };
        const DeleteCase cases[] = {
            {.Name = "ReadSceneWithItsFolder", .Scene = "A", .Act = filled("A")},
            {.Name = "NeverOpenedSceneWithItsFolder", .Scene = "B", .Act = filled("B")},
            {.Name = "FolderAtAReadScenesPath",
             .Scene = "A",
             .Act = folderAtThePath("A"),
             .Refused = "another folder is at its place"},
            {.Name = "LinkAtAReadScenesPath",
             .Scene = "A",
             .Act = linkAtThePath("A"),
             .Refused = "a link is at its place"},
            // A scene never opened holds the folder the load listed it with.
            {.Name = "LinkAtANeverOpenedScenesPath",
             .Scene = "B",
             .Act = linkAtThePath("B"),
             .Refused = "a link is at its place"},
            {.Name = "NothingAtANeverOpenedScenesPath",
             .Scene = "B",
             .Act = [](const fs::path& project) { fs::rename(project / "Scenes" / "B", project / "Aside"); },
             .Refused = "nothing is at its place"},
            {.Name = "FileAtAReadScenesPath",
             .Scene = "A",
             .Act =
                 [](const fs::path& project) {
                     fs::rename(project / "Scenes" / "A", project / "Aside");
                     WriteFile(project / "Scenes" / "A", "milk");
                 },
             .Refused = "a file is at its place"},
            {.Name = "FolderPutAtAReadScenesPathAsItMoves",
             .Scene = "A",
             .Act = folderAtThePath("A"),
             .AtTheMove = true,
             .Refused = "another folder is at its place"},
            {.Name = "FolderPutAtANeverOpenedScenesPathAsItMoves",
             .Scene = "B",
             .Act = folderAtThePath("B"),
             .AtTheMove = true,
             .Refused = "another folder is at its place"},
        };
        for (const DeleteCase& c : cases)
        {
            SCOPED_TRACE(c.Name);
            m_Project = m_Dir / c.Name;
            m_ProjectFile = WriteProject(m_Project, "P", {"A", "B", "C"}, "A", "A");
            ASSERT_TRUE(Manager().LoadProject(m_ProjectFile));
            Current().ChangeScene("C");
            const fs::path folder = Scenes() / c.Scene;
            // The scenes' folders and the other program's, as that program
            // left them: what the delete must leave, but for the scene's
            // folder when it is deleted.
            const auto watched = [this] {
                std::map<std::string, std::string> tree = Tree(m_Project);
                std::erase_if(tree, [](const auto& entry) {
                    return !entry.first.starts_with("Scenes") && !entry.first.starts_with("Aside") &&
                           !entry.first.starts_with("Outside");
                });
                return tree;
            };
            std::map<std::string, std::string> before;
            const auto act = [&] {
                c.Act(m_Project);
                before = watched();
            };
            VantorTest::Log().Clear();
            bool deleted = false;
            if (c.AtTheMove)
            {
                const auto isAside = [this](const fs::path& to) {
                    return to.parent_path() == Scenes() && Vantor::Utilities::IsSaveTemporary(to);
                };
                const RenameFallbackScope swap(isAside, act, false);
                deleted = Current().DeleteSceneAndFolder(folder);
            }
            else
            {
                act();
                deleted = Current().DeleteSceneAndFolder(folder);
            }

            EXPECT_EQ(deleted, c.Refused.empty());
            std::vector<std::string> listed = {"A", "B", "C"};
            std::vector<std::string> refusals;
            if (c.Refused.empty())
            {
                std::erase(listed, c.Scene);
                std::erase_if(before, [&c](const auto& entry) {
                    return entry.first == "Scenes/" + c.Scene || entry.first.starts_with("Scenes/" + c.Scene + "/");
                });
            }
            else
                refusals = {"Project::DeleteScene - Unable to delete " + folder.string() + ": " + c.Refused};
            EXPECT_EQ(Refusals(), refusals);
            EXPECT_EQ(Current().SceneNames, listed);
            EXPECT_EQ(Current().HasScene(c.Scene), !c.Refused.empty());
            EXPECT_EQ(watched(), before);
        }
    }
}
