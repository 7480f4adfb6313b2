// A change of scene saves the scene it leaves, and is refused, the scene kept
// open with its edits, only while an edit is not on disk: a layer's file not
// written for want of space, at its flush or at its rename. An entry that the
// save meant to remove and could not (a stale layer file, another program's
// file or folder) holds no edit: the change goes on, with the save's warning
// naming each entry that stays and each that the next load reads as a layer,
// and the next load of the scene reads what stays beside the layers saved.

#include "support/ProjectTestSupport.h"

#include <cerrno>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "FileCallSwap.h"
#include "Vantor/EntityPool/EntityPool.h"
#include "Vantor/Scene/Scene.h"
#include "Vantor/Utilities/FileSystem.h"

namespace ProjectTest
{
    namespace
    {
        class SceneChanges : public ProjectFixture
        {
        protected:
            // Every layer of the pool with the names of its entities.
            static std::map<std::string, std::vector<std::string>> LayersRead()
            {
                std::map<std::string, std::vector<std::string>> layers;
                for (const std::string& layer : LayerNames())
                    layers[layer] = EntityNames(layer);
                return layers;
            }
        };

        struct SceneChangeCase
        {
            const char* Name;
            // Another program's files, put into the scene's folder after the
            // load (a name with a '/' puts a folder).
            std::map<std::string, std::string> Put = {};
            // Names of the entries, in whichever folder, whose removal fails
            // with "Operation not permitted".
            std::vector<std::string> Unremovable = {};
            Vantor::Utilities::SaveFaults Faults = {};
            // The warnings of the change, "{A}" standing for the scene's
            // folder.
            std::vector<std::string> Warned = {};
            bool Refused = false;
            // What the next read of the scene gives: each layer's entities.
            std::map<std::string, std::vector<std::string>> ReadBack = {};
        };
    }

    // Scene A is loaded with LA [a]; its layer is renamed LA2 and given a2,
    // then the change to B saves A while entries cannot go or a layer cannot
    // be written. Changed, B is current and LA2.json holds the edits; refused,
    // A is current with its edits, its files as they were, and a change
    // without the faults then saves them. Either way the next read of A gives
    // the layers saved and every layer file that stayed.
    TEST_F(SceneChanges, OnlyAnEditNotOnDiskKeepsTheSceneOpen)
    {
        using Faults = Vantor::Utilities::SaveFaults;
        const std::string notCleaned = "Scene::SaveLayers - Scene folder {A} not cleaned: ";
        const std::string asLayer = " (the next load reads it as a layer)";
        const std::string refusal = "Project::ChangeScene - Scene A stays open with its edits, since they could not "
                                    "be saved: B is not opened";
        const std::string notWritten = notCleaned + "a layer was not written (LA2.json); kept: LA.json" + asLayer;
        const std::vector<std::string> saved = {"a", "a2"};
        const SceneChangeCase cases[] = {
            {.Name = "StaleLayerFileThatCannotGo",
             .Unremovable = {"LA.json"},
             .Warned = {"Scene::SaveLayers - Unable to remove {A}/LA.json: Operation not permitted",
                        notCleaned + "not every entry could be removed; kept: LA.json" + asLayer},
             .ReadBack = {{"LA", {"a"}}, {"LA2", saved}}},
            {.Name = "StaleFileOfAnotherTypeThatCannotGo",
             .Put = {{"Notes.json", R"({"Metadata": {"Type": "Prefab"}})"}},
             .Unremovable = {"Notes.json"},
             .Warned = {"Scene::SaveLayers - Unable to remove {A}/Notes.json: Operation not permitted",
                        notCleaned + "not every entry could be removed; kept: Notes.json"},
             .ReadBack = {{"LA2", saved}}},
            // The read takes a file for a layer by what it holds, whatever
            // its name.
            {.Name = "LayerUnderAnotherNameThatCannotGo",
             .Put = {{"Copy.txt", LayerText(1, {"c"})}},
             .Unremovable = {"Copy.txt"},
             .Warned = {"Scene::SaveLayers - Unable to remove {A}/Copy.txt: Operation not permitted",
                        notCleaned + "not every entry could be removed; kept: Copy.txt" + asLayer},
             .ReadBack = {{"Copy", {"c"}}, {"LA2", saved}}},
            {.Name = "FolderOfAnotherProgramThatCannotGo",
             .Put = {{"Other/todo.txt", "milk"}},
             .Unremovable = {"todo.txt"},
             .Warned = {"Scene::SaveLayers - Unable to remove {A}/Other: Operation not permitted",
                        notCleaned + "not every entry could be removed; kept: Other"},
             .ReadBack = {{"LA2", saved}}},
            {.Name = "EveryKindThatCannotGo",
             .Put = {{"Notes.json", "{}"}, {"Other/todo.txt", "milk"}},
             .Unremovable = {"LA.json", "Notes.json", "todo.txt"},
             .Warned = {"Scene::SaveLayers - Unable to remove {A}/LA.json: Operation not permitted",
                        "Scene::SaveLayers - Unable to remove {A}/Notes.json: Operation not permitted",
                        "Scene::SaveLayers - Unable to remove {A}/Other: Operation not permitted",
                        notCleaned + "not every entry could be removed; kept: LA.json" + asLayer +
                            ", Notes.json, Other"},
             .ReadBack = {{"LA", {"a"}}, {"LA2", saved}}},
            // Each file written and renamed: a save done, as a file's save
            // whose folder flush fails is.
            {.Name = "FlushBeforeTheCleanUp",
             .Faults = Faults{.FolderSyncLimit = 1},
             .Warned = {notCleaned + "its flush failed (Input/output error); kept: LA.json" + asLayer},
             .ReadBack = {{"LA", {"a"}}, {"LA2", saved}}},
            {.Name = "NoSpaceForLA2",
             .Faults = Faults{.WriteLimit = 0, .FaultedSave = 1},
             .Warned = {"Scene::SaveLayer - Unable to write {A}/LA2.json: No space left on device", notWritten,
                        refusal},
             .Refused = true,
             .ReadBack = {{"LA2", saved}}},
            {.Name = "FailedFlushOfLA2",
             .Faults = Faults{.FailSync = true, .FaultedSave = 1},
             .Warned = {"Scene::SaveLayer - Unable to write {A}/LA2.json: Input/output error", notWritten, refusal},
             .Refused = true,
             .ReadBack = {{"LA2", saved}}},
            {.Name = "FailedRenameOfLA2",
             .Faults = Faults{.FailRename = true, .FaultedSave = 1},
             .Warned = {"Scene::SaveLayer - Unable to write {A}/LA2.json: Input/output error", notWritten, refusal},
             .Refused = true,
             .ReadBack = {{"LA2", saved}}},
            // Nothing is removed while a layer is not written: the stale
            // file's removal is not even tried.
            {.Name = "NoSpaceBesideAStaleLayerFileThatCannotGo",
             .Unremovable = {"LA.json"},
             .Faults = Faults{.WriteLimit = 0, .FaultedSave = 1},
             .Warned = {"Scene::SaveLayer - Unable to write {A}/LA2.json: No space left on device", notWritten,
                        refusal},
             .Refused = true,
             .ReadBack = {{"LA2", saved}}},
        };
        for (const SceneChangeCase& c : cases)
        {
            SCOPED_TRACE(c.Name);
            const fs::path folder = m_Dir / c.Name / "P" / "Scenes" / "A";
            ASSERT_TRUE(Manager().LoadProject(WriteProject(m_Dir / c.Name / "P", "P", {"A", "B"}, "A", "A")));
            const std::string before = ReadFile(folder / "LA.json");
            ASSERT_EQ(LayerNames(), std::vector<std::string>{"LA"});
            Pool().RenameEntity(Pool().Layers[0], "LA2");
            Pool().CreateEntity(Pool().Layers[0], VantorTest::kEnd, "a2");
            for (const auto& [name, content] : c.Put)
                WriteFile(folder / name, content);
            VantorTest::Log().Clear();
            {
                FileCallSwap removals(folder);
                for (const std::string& name : c.Unremovable)
                    removals.RefuseRemovalOf(name, EPERM);
                const VantorTest::SaveFaultScope faults(c.Faults);
                Current().ChangeScene("B");
            }

            std::vector<std::string> warned;
            for (std::string warning : c.Warned)
            {
                for (size_t at = warning.find("{A}"); at != std::string::npos; at = warning.find("{A}"))
                    warning.replace(at, 3, folder.string());
                warned.push_back(warning);
            }
            if (!c.Refused)
                warned.push_back(SceneRead);
            EXPECT_EQ(Warnings(), warned);
            for (const auto& [name, content] : c.Put)
                EXPECT_EQ(ReadFile(folder / name), content) << name;
            ASSERT_NE(Current().CurrentScene, nullptr);
            if (c.Refused)
            {
                EXPECT_EQ(Current().CurrentScene->Name, "A");
                EXPECT_EQ(LayersRead(), (std::map<std::string, std::vector<std::string>>{{"LA2", saved}}));
                EXPECT_EQ(ReadFile(folder / "LA.json"), before);
                EXPECT_FALSE(fs::exists(folder / "LA2.json"));

                VantorTest::Log().Clear();
                Current().ChangeScene("B");
                EXPECT_EQ(Warnings(), std::vector<std::string>{SceneRead});
            }
            EXPECT_EQ(Current().CurrentScene->Name, "B");
            EXPECT_EQ(LayerNames(), std::vector<std::string>{"LB"});

            Current().ChangeScene("A");
            EXPECT_EQ(LayersRead(), c.ReadBack);
        }
    }
}
